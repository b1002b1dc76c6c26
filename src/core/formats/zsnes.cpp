#include "core/formats/zsnes.h"

#include "core/formats/formats.h"
#include "core/formats/places.h"

#include <QCoreApplication>

namespace Core {

namespace {

Located locate(QByteArrayView content)
{
    const QString name = QStringLiteral("ZSNES");
    // The emulator's states are much longer, but the editor has always
    // needed them only to reach the last counter.
    if (content.size() < Zsnes::MinimumFileSize)
        return refused(name, QCoreApplication::translate(
                                 "Formats", "The %1 save state ends before the counters; a %1 save state has at least "
                                            "%2 bytes.")
                                 .arg(name)
                                 .arg(Zsnes::MinimumFileSize));
    return found(name, Zsnes::WramStart);
}

// On Linux it keeps its files, its states among them unless it was told
// to keep them beside each game, in ~/.zsnes; on Windows beside the
// program, in a folder that cannot be known.
QStringList stateFolders(const Home &home)
{
    if (home.windows)
        return {};
    return {home.home + QStringLiteral("/.zsnes")};
}

} // namespace

namespace Formats {

extern const SaveStateFormat Zsnes;
const SaveStateFormat Zsnes{
    .emulator = "ZSNES",
    .signature = QByteArrayView(Core::Zsnes::Signature.data(), qsizetype(Core::Zsnes::Signature.size())),
    .fileTypes = QT_TRANSLATE_NOOP("Formats", "Zsnes Save State Files (*.zs*)"),
    .mimeType = "application/x-zsnes-savestate",
    .extensions = "zst zs1 zs2 zs3 zs4 zs5 zs6 zs7 zs8 zs9",
    .locate = locate,
    .writing = Writing::InPlace,
    .fixedWram = Core::Zsnes::WramStart,
    .minimumSize = Core::Zsnes::MinimumFileSize,
    .stateFolders = stateFolders,
};

} // namespace Formats

} // namespace Core
