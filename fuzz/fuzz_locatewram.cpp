// locateWram on content of any bytes, covering each format's parser. Nothing
// crashes or reads out of bounds; a refusal always says why; content without
// a known signature gets the one message that names the emulators; found
// WRAM lies inside the content (all of it, or up to the last counter for a
// format written in place); changing the five counter bytes never moves it;
// and the format's picture, where it keeps one, lies whole inside what it read.
#include "core/formats/formats.h"
#include "core/formats/wram.h"
#include "core/counters.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Core;

namespace {

void check(bool ok, const char *what, const QString &detail = QString())
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_locatewram: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const Located located = locateWram(content);
    if (!located.ok()) {
        check(!located.error.isEmpty(), "a refusal without a reason");
        check(located.wramOffset == -1, "a refusal with a WRAM position");
        check(located.emulator || located.error == notASaveState(), "an unknown file with another message",
              located.error);
        return 0;
    }
    check(located.emulator && !located.name.isEmpty(), "WRAM found in a format without a name");
    const qint64 held = located.emulator->inPlace ? Wram::NeededSize : Wram::Size;
    check(located.wramOffset >= 0 && located.wramOffset + held <= content.size(), "WRAM beyond the content");

    if (located.variant->picture) {
        const Picture picture = located.variant->picture(content);
        if (!picture.isNull()) {
            check(picture.width > 0 && picture.height > 0 && picture.width <= int(MaximumPictureSide)
                      && picture.height <= int(MaximumPictureSide),
                  "a picture of no size, or too large");
            check(picture.offset >= 0 && picture.offset <= picture.bytes.size(), "a picture past the end of its bytes");
            // The window takes the pixels as they stand: they must all be there.
            check(picture.layout == PixelLayout::Rgb32 || picture.layout == PixelLayout::Rgb888,
                  "a picture in a layout the window does not take");
            const qint64 depth = picture.layout == PixelLayout::Rgb32 ? 4 : 3;
            check(picture.data().size() >= qint64(picture.width) * picture.height * depth,
                  "a picture past the end of its bytes");
        }
    }

    for (const CounterByte &byte : CounterBytes)
        content[located.wramOffset + byte.wramAddress] = char(~content[located.wramOffset + byte.wramAddress]);
    const Located changed = locateWram(content);
    check(changed.ok() && changed.variant == located.variant && changed.wramOffset == located.wramOffset,
          "changing the counters moved the WRAM", changed.error);
    return 0;
}
