/*
 * Gives the program one shared file layer for the whole run and makes save-state files for it.
 */
#include "filelayer.h"

namespace Core {

FileLayer &FileLayer::system()
{
    static FileLayer layer;
    return layer;
}

std::unique_ptr<SaveStateFile> FileLayer::newFile() const
{
    return std::make_unique<SaveStateFile>();
}

} // namespace Core
