// A load (and a store) as the window makes it, on files of any bytes and any length. An uncompressed file
// shorter than the last mapped byte is refused with a message giving its
// length. A file that does not begin with the ZSNES signature is refused
// (by a store too) and no field changes, unless it is another emulator's
// state; then storing the texts its load showed changes its decompressed
// content in the second dragon coin copy alone. A ZSNES state shows its
// counters as the bytes at the mapped positions say (lives one more). A load
// and a refused store never change the file. Storing the texts a load showed
// writes the same bytes back, except that the second dragon coin copy takes
// the first one's value.
//
// The first input byte says how the file is made: an even byte takes the
// rest of the input as the whole file (mostly short ones); an odd byte
// repeats the rest over a file long enough to hold every counter, plus up
// to 63 bytes, so the counters' bytes come from the input, and when its
// second bit is set the file then begins with the signature.
#include "core/formats/statesinfile.h"
#include "core/formats/compression.h"
#include "core/formats/formats.h"
#include "fixture.h"
#include "textfields.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace Core;
using CounterTexts::Outcome;

namespace {

void check(bool ok, const char *what, const QString &detail = QString())
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_loadstate: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

// One file for the whole run, in the folder TMPDIR names.
const QString &statePath()
{
    static const QString path = [] {
        const char *tmp = std::getenv("TMPDIR");
        QByteArray folder = QByteArray(tmp && *tmp ? tmp : "/tmp") + "/fuzz_loadstate-XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        static QByteArray removeAtExit[2];
        removeAtExit[0] = folder + "/level 1.zst";
        removeAtExit[1] = folder;
        std::atexit([] {
            ::unlink(removeAtExit[0].constData());
            ::rmdir(removeAtExit[1].constData());
        });
        return QFile::decodeName(removeAtExit[0]);
    }();
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "cannot write the state file");
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        check(n > 0, "cannot write the state file");
        done += n;
    }
    ::close(fd);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "cannot read the state file back");
    return file.readAll();
}

QByteArray fileFrom(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return {};
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if ((data[0] & 1) == 0 || rest.isEmpty())
        return rest;
    const qsizetype length = std::max<qsizetype>(rest.size(), Zsnes::MinimumFileSize) + (data[0] >> 2);
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = rest[i % rest.size()];
    if (data[0] & 2)
        bytes.replace(qsizetype(0), qsizetype(Zsnes::Signature.size()), Zsnes::Signature.data(),
                      qsizetype(Zsnes::Signature.size()));
    return bytes;
}

} // namespace

// The messages in English as the program shows them: counts take their
// plural forms from the English catalog, which needs an application.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString &path = statePath();
    const QByteArray bytes = fileFrom(data, size);
    writeFile(path, bytes);

    TextFields editor;
    const std::array<QString, CounterCount> untouched{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    editor.texts = untouched;
    const Outcome loaded = loadState(path, editor.document, editor);
    check(readFile(path) == bytes, "a load changed the file");

    // Short and uncompressed, unless its format compresses its own values or
    // it is an archive of states: those say themselves what is wrong.
    const Recognised recognised = recognise(bytes);
    if (bytes.size() < Zsnes::MinimumFileSize && compressionOf(bytes) == Compression::None
        && !(recognised && recognised.variant->unpack) && !StatesInFile::namesStates(bytes)) {
        const QString expected = QStringLiteral("Cannot read file “%1”:\nThe file is %2 %3 long; a save state has at "
                                                "least 8246 bytes.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(bytes.size())
                                     .arg(bytes.size() == 1 ? u"byte"_s : u"bytes"_s);
        check(loaded.error == expected, "a short file's message", loaded.error);
        check(editor.texts == untouched, "a refused load changed a field");
        return 0;
    }

    if (!bytes.startsWith(QByteArrayView(Zsnes::Signature.data(), qsizetype(Zsnes::Signature.size())))) {
        const QString native = QDir::toNativeSeparators(path);
        if (!loaded.ok()) {
            check(loaded.error.startsWith(u"Cannot read file “"_s + native + u"”:\n"_s), "a refusal's message",
                  loaded.error);
            check(editor.texts == untouched, "a refused load changed a field");
            editor.texts = {u"5"_s, u"5"_s, u"1"_s, u"5"_s};
            const Outcome stored = storeState(path, editor.document, editor);
            check(stored.error.startsWith(u"Cannot save file “"_s + native + u"”:\n"_s),
                  "a store into a file that is refused", stored.error);
            check(readFile(path) == bytes, "a refused store changed the file");
            return 0;
        }
        // Another emulator's state: what its load showed goes back unchanged.
        const Unpacked before = unpack(bytes);
        const Located located = locateWram(before.content);
        check(located.ok(), "a loaded state has no work RAM", located.error);
        const Outcome stored = storeState(path, editor.document, editor);
        check(stored.ok(), "the loaded texts could not be stored", stored.error);
        const Unpacked after = unpack(readFile(path));
        QByteArray expected = before.content;
        const qsizetype copy = qsizetype(located.wramOffset + rowOf(Counter::DragonCoins).copyAddress);
        expected[copy] = expected[qsizetype(located.wramOffset + rowOf(Counter::DragonCoins).wramAddress)];
        check(after.content == expected, "a store changed more than the counters");
        check(after.compressed.compression == before.compressed.compression, "a store changed the container");
        return 0;
    }

    check(loaded.ok(), "a save state was refused", loaded.error);
    const Fixture::Stored inFile = Fixture::storedIn(bytes);
    const std::array<QString, CounterCount> shown{QString::number(inFile.lives + 1), QString::number(inFile.coins),
                                                  QString::number(inFile.dragonCoins), QString::number(inFile.stars)};
    for (std::size_t i = 0; i < shown.size(); ++i)
        check(editor.texts[i] == shown[i], "a field shows another number than its byte", editor.texts[i]);

    const Outcome stored = storeState(path, editor.document, editor);
    check(stored.ok(), "the loaded texts could not be stored", stored.error);
    check(editor.texts == shown, "the fields changed on the way back");
    QByteArray expected = bytes;
    expected[Fixture::At::DragonCopy - 1] = char(inFile.dragonCoins);
    check(readFile(path) == expected, "storing the loaded texts changed other bytes");
    return 0;
}
