/*
 * Replaces a whole save state on disk through QSaveFile, in five steps: create, write, sync,
 * rename and folder sync. Each step goes through the virtual runStep, so a derived layer can take
 * part in any step. Each failure reason is turned into a sentence that names its step. The layer
 * itself is one static instance for the whole run, and it hands out PositionedFile objects for
 * reads and writes in place.
 */
#include "core/files/filesystem.h"

#include "core/files/replacement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>


namespace Core {

namespace {

// Puts a step's reason inside a sentence saying which step failed, so a message tells the user
// whether the old file is still in place.
QString stepFailed(FileSystem::Step step, const QString &why)
{
    switch (step) {
    case FileSystem::Step::Create:
        return QCoreApplication::translate("FileSystem", "The new file could not be made beside it: %1").arg(why);
    case FileSystem::Step::Write:
        return QCoreApplication::translate("FileSystem", "Writing the new file failed: %1").arg(why);
    case FileSystem::Step::Sync:
        return QCoreApplication::translate("FileSystem", "The new file could not be put on the disk: %1").arg(why);
    case FileSystem::Step::Rename:
        return QCoreApplication::translate("FileSystem", "The new file could not take the old one's place: %1").arg(why);
    case FileSystem::Step::SyncFolder:
        return QCoreApplication::translate(
                   "FileSystem", "The new file is in place, but its folder could not be put on the disk: %1")
            .arg(why);
    }
    // Reached only for a value outside the enum; the reason is then returned bare.
    return why;
}

} // namespace

FileSystem &FileSystem::system()
{
    static FileSystem layer;
    return layer;
}

std::unique_ptr<PositionedFile> FileSystem::newFile() const
{
    return std::make_unique<PositionedFile>();
}

// The system's layer just runs the step. Since this is virtual, a derived layer can fail a step or
// stop at it instead.
QString FileSystem::runStep(Step, const std::function<QString()> &work) const
{
    return work();
}

FileSystem::Replaced FileSystem::replaceFile(const QString &path, const QByteArray &bytes) const
{
    // QSaveFile would make a file that is not there; a store never does.
    if (!QFileInfo::exists(path))
        return {stepFailed(Step::Create, Replacement::noSuchFile())};

    // Until commit() the old file is untouched, and the temporary file goes
    // when `file` does.
    QSaveFile file(path);
    // An empty reason stays empty, which means success. Any other reason is wrapped in its step's
    // sentence.
    const auto run = [this](Step step, const std::function<QString()> &work) {
        const QString why = runStep(step, work);
        return why.isEmpty() ? why : stepFailed(step, why);
    };
    // Each step returns on its first failure, so later steps never run. A write is never committed
    // after a failed open, for one.
    if (QString why = run(Step::Create, [&] {
            if (!file.open(QIODevice::WriteOnly))
                return file.errorString();
            return Replacement::keepOwner(file, path);
        });
        !why.isEmpty()) {
        return {why};
    }
    if (QString why = run(Step::Write, [&] {
            // A short write is a failure too: 10 bytes written of 12 gives the file's error
            // string.
            return file.write(bytes) == bytes.size() ? QString() : file.errorString();
        });
        !why.isEmpty()) {
        return {why};
    }
    if (QString why = run(Step::Sync, [&] { return Replacement::syncFile(file); }); !why.isEmpty())
        return {why};
    // commit() is where the new file takes the old one's name; a failure here leaves tookItsPlace
    // false.
    if (QString why = run(Step::Rename, [&] { return file.commit() ? QString() : file.errorString(); });
        !why.isEmpty()) {
        return {why};
    }
    // By this point the rename has happened, so tookItsPlace is true even if the folder sync
    // fails. Its reason, if any, travels with it.
    return {run(Step::SyncFolder, [&] { return Replacement::syncFolder(QFileInfo(path).absolutePath()); }), true};
}

} // namespace Core
