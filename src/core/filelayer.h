// The file system as loads and stores reach it.
//
// The program uses the system's own. Tests put a layer of their own in its
// place, one whose files fail at a chosen step, so that each way a store can
// fail is seen to leave the file and the window as they should be.
#pragma once

#include "savestatefile.h"

#include <memory>

namespace Core {

class FileLayer
{
public:
    virtual ~FileLayer() = default;

    // The layer of the system the program runs on.
    static FileLayer &system();

    // A save-state file, not yet open.
    virtual std::unique_ptr<SaveStateFile> newFile() const;
};

} // namespace Core
