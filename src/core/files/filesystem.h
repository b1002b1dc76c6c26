// The file system as loads and stores reach it.
//
// The program uses the system's own. Tests put a layer of their own in its
// place, one whose files or steps fail, or whose process ends, at a chosen
// point, so that each way a store can fail is seen to leave the file and the
// window as they should be.
#pragma once

#include "core/files/positionedfile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace Core {

class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // The layer of the system the program runs on.
    static FileSystem &system();

    // A save-state file, not yet open.
    virtual std::unique_ptr<PositionedFile> newFile() const;

    // The steps of replacing a whole file, in order.
    enum class Step { Create, Write, Sync, Rename, SyncFolder };

    struct Replaced {
        QString error;        // which step failed and why; empty on success
        bool tookItsPlace = false; // the new file took the old one's place
    };
    // Replaces the existing file `path` with `bytes` (see replacement.h). A
    // step before Rename that fails leaves the file as it was and no
    // temporary file behind.
    Replaced replaceFile(const QString &path, const QByteArray &bytes) const;

protected:
    // Runs one step of replaceFile, `work`, which gives an empty text on
    // success and otherwise the reason it failed.
    virtual QString runStep(Step step, const std::function<QString()> &work) const;
};

} // namespace Core
