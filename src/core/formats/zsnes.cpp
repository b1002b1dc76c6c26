#include "core/formats/zsnes.h"

#include "core/formats/formats.h"
#include "core/formats/places.h"

#include <QCoreApplication>

namespace Core {

namespace {

constexpr char Name[] = "ZSNES";

Located locate(QByteArrayView content)
{
    const QString name = QLatin1String(Name);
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

constexpr Variant Variants[]{{
    .signature = QByteArrayView(Core::Zsnes::Signature.data(), qsizetype(Core::Zsnes::Signature.size())),
    .locate = locate,
}};

// Its files are never compressed, and its WRAM stands at one place.
constexpr InPlace ChangedInPlace{.wram = Core::Zsnes::WramStart, .leastFile = Core::Zsnes::MinimumFileSize};

} // namespace

namespace Emulators {

extern const Emulator Zsnes;
const Emulator Zsnes{
    .name = Name,
    .description = QT_TRANSLATE_NOOP("Formats", "Zsnes Save State Files"),
    .patterns = "*.zs*",
    .mimeType = "application/x-zsnes-savestate",
    .extensions = "zst zs1 zs2 zs3 zs4 zs5 zs6 zs7 zs8 zs9",
    .variants = Variants,
    .inPlace = &ChangedInPlace,
    .stateFolders = stateFolders,
};

} // namespace Emulators

} // namespace Core
