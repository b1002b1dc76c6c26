// ZIP archives of any bytes, as archives of save states: listed, each state
// read, and one replaced. Nothing crashes or reads out of bounds; a refusal
// always says why; a replacement keeps every entry's name, time and place,
// and every other state's bytes; and a stored state given its own bytes
// again leaves the archive as it was, byte for byte, whatever form its
// headers and data descriptor take.
#include "core/formats/archive.h"
#include "core/formats/bytes.h"
#include "core/formats/formats.h"
#include "core/formats/zipsplice.h"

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

// Where the central directory keeps the entry at `index` (as a plain, not
// ZIP64, end record names it), its compression method and where its local
// header starts; nothing where that cannot be told so.
struct CentralRecord
{
    qsizetype at = -1;
    int method = -1;
    qsizetype local = -1;
    qsizetype localEnd = -1; // of its local header, with its name and extra fields
};

CentralRecord centralRecordOf(const QByteArray &file, qint64 index)
{
    const qsizetype end = file.lastIndexOf("PK\x05\x06");
    if (end < 0 || end + 22 > file.size())
        return {};
    qint64 at = Bytes::readLe32(file, end + 16);
    for (qint64 i = 0;; ++i) {
        if (at < 0 || at + 46 > end || Bytes::readLe32(file, qsizetype(at)) != 0x02014b50)
            return {};
        const auto le16 = [&](qint64 offset) {
            return int(quint8(file[qsizetype(at + offset)])) | int(quint8(file[qsizetype(at + offset + 1)])) << 8;
        };
        if (i == index) {
            const quint32 local = Bytes::readLe32(file, qsizetype(at + 42));
            if (local == 0xffffffff || local + 30 > quint32(end))
                return {};
            const auto localLe16 = [&](qsizetype offset) {
                return int(quint8(file[qsizetype(local) + offset])) | int(quint8(file[qsizetype(local) + offset + 1])) << 8;
            };
            return {qsizetype(at), le16(10), qsizetype(local), qsizetype(local) + 30 + localLe16(26) + localLe16(28)};
        }
        at += 46 + le16(28) + le16(30) + le16(32);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const Archive::Listing listing = Archive::Reader(file).list(archivedStates());
    if (!listing.error.isEmpty()) {
        check(listing.states.isEmpty(), "a refusal with states");
        return 0;
    }
    if (listing.states.isEmpty())
        return 0;
    QList<QByteArray> bytes;
    for (const StateInFile &state : listing.states) {
        QByteArray entry;
        const QString why = Archive::Reader(file).read(state.key, &entry);
        check(why.isEmpty() || entry.isEmpty(), "a refused entry left bytes behind", why);
        bytes << entry;
    }
    const StateInFile &chosen = listing.states.first();
    // Its own bytes again: a stored entry's every byte stays, its data
    // descriptor and what lies after it above all, but for its local header
    // and its directory record's CRC-32 and sizes, which are written as its
    // bytes say (a local header may have said otherwise).
    if (!bytes.first().isEmpty()) {
        QString why;
        const qint64 index = Archive::Reader(file).indexOf(chosen.key, &why);
        const CentralRecord record = index >= 0 ? centralRecordOf(file, index) : CentralRecord();
        QByteArray same;
        if (record.method == 0 && Archive::spliceEntry(file, index, bytes.first(), &same).isEmpty()) {
            check(same.size() == file.size(), "a stored state given its own bytes changed the archive's size",
                  chosen.key);
            for (qsizetype i = 0; i < file.size(); ++i) {
                const bool written = (i >= record.local && i < record.localEnd)
                    || (i >= record.at + 16 && i < record.at + 28);
                if (!written)
                    check(same[i] == file[i], "a stored state given its own bytes changed the archive elsewhere",
                          chosen.key + QStringLiteral(" at %1").arg(i));
            }
        }
    }
    QByteArray replaced;
    // A copy of its own, as a load hands it on: the replacement lets it go
    // while it works, which a shared input would hide.
    QByteArray own(file.constData(), file.size());
    if (!Archive::replace(std::move(own), chosen.key, "new state", &replaced).isEmpty())
        return 0;
    const Archive::Listing again = Archive::Reader(replaced).list(archivedStates());
    check(again.error.isEmpty(), "a replaced archive does not list", again.error);
    check(again.states.size() == listing.states.size(), "a replacement changed the states");
    for (qsizetype i = 0; i < again.states.size(); ++i) {
        check(again.states[i].key == listing.states[i].key && again.states[i].time == listing.states[i].time,
              "a replacement changed an entry's name, time or place", again.states[i].key);
        QByteArray entry;
        const QString why = Archive::Reader(replaced).read(again.states[i].key, &entry);
        if (i == 0)
            check(why.isEmpty() && entry == "new state", "the replaced state reads otherwise", why);
        else if (!bytes[i].isEmpty())
            check(why.isEmpty() && entry == bytes[i], "another state changed", again.states[i].key);
    }
    return 0;
}
