// ZIP archives of any bytes, as archives of save states: listed, each state
// read, and one replaced. Nothing crashes or reads out of bounds; a refusal
// always says why; a replacement keeps every entry's name, time and place,
// and every other state's bytes.
#include "core/formats/archive.h"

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
    std::fprintf(stderr, "fuzz_archive: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const Archive::Listing listing = Archive::Reader(file).list();
    if (!listing.ok()) {
        check(!listing.error.isEmpty() && listing.states.isEmpty(), "a refusal without a reason, or with states");
        return 0;
    }
    check(!listing.states.isEmpty(), "an archive listed without states");
    QList<QByteArray> bytes;
    for (const Archive::State &state : listing.states) {
        QByteArray entry;
        const QString why = Archive::Reader(file).read(state.entry, &entry);
        check(why.isEmpty() || entry.isEmpty(), "a refused entry left bytes behind", why);
        bytes << entry;
    }
    const Archive::State &chosen = listing.states.first();
    QByteArray replaced;
    // A copy of its own, as a load hands it on: the replacement lets it go
    // while it works, which a shared input would hide.
    QByteArray own(file.constData(), file.size());
    if (!Archive::replace(std::move(own), chosen.entry, "new state", &replaced).isEmpty())
        return 0;
    const Archive::Listing again = Archive::Reader(replaced).list();
    check(again.ok(), "a replaced archive does not list", again.error);
    check(again.states.size() == listing.states.size(), "a replacement changed the states");
    for (qsizetype i = 0; i < again.states.size(); ++i) {
        check(again.states[i].entry == listing.states[i].entry && again.states[i].time == listing.states[i].time,
              "a replacement changed an entry's name, time or place", again.states[i].entry);
        QByteArray entry;
        const QString why = Archive::Reader(replaced).read(again.states[i].entry, &entry);
        if (i == 0)
            check(why.isEmpty() && entry == "new state", "the replaced state reads otherwise", why);
        else if (!bytes[i].isEmpty())
            check(why.isEmpty() && entry == bytes[i], "another state changed", again.states[i].entry);
    }
    return 0;
}
