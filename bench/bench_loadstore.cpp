// Load and store through the core, each beside its floor: the least any
// program must do for the same job.
//
// On a ZSNES state, which is changed in place, the floor opens the file,
// checks its signature and counters, writes its mapped bytes one at a time,
// puts them on disk, reads the counters back, and closes it again (see
// floor() below). These run on a 272 KiB save state and on a 1 GiB sparse one
// with the same first 272 KiB, so a cost that grows with the file shows up as
// a gap between the two sizes.
//
// Every other emulator's state is read and written whole, so its floor does
// that with plain file calls and zlib alone (see floorLoad() and
// floorStore()). These run on each state in tests/data/emulator-states, and
// on plain copies of the gzip and RZIP ones that have no plain sample.
// bsnes's own states, a loose .bst and a .bsz archive of them, are packed
// with bsnes's run-length packing instead: their floor reads and writes them
// with plain file calls and the few loops of bsnesfloor.h (see
// bsnesFloorLoad() and bsnesFloorStore()).
//
// Besides the time, each reports what it asked of the kernel per iteration,
// counted by /proc/self/io:
//   bytes_read     bytes returned by read calls (rchar)
//   reads, writes  read and write calls (syscr, syscw)
//   bytes_written  bytes passed to write calls (wchar)
// The summary after the runs sets the medians side by side as ratios.
//
// bench_loadstore --peak-all measures instead the peak memory of one load
// and one store of each state, each in a process of its own
// (bench_loadstore --peak FILE), beside the state's decompressed size.
#include "fixture.h"
#include "bsnesfloor.h"
#include "textfields.h"
#include "zlibfloor.h"

#include "core/formats/statesinfile.h"
#include "core/formats/compression.h"
#include "core/formats/formats.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Core;

namespace {

// What this process has asked of the kernel so far. Reading /proc/self/io
// is a read too: a difference of two snapshots leaves out the first one's.
struct IoCounts {
    long long rchar = 0;
    long long wchar = 0;
    long long syscr = 0;
    long long syscw = 0;
    long long ownBytes = 0; // what the read of this snapshot returned

    static IoCounts now()
    {
        IoCounts counts;
        const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return counts;
        char text[1024];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            return counts;
        text[n] = '\0';
        counts.ownBytes = n;
        const auto field = [&](const char *name) {
            const char *at = std::strstr(text, name);
            return at ? std::atoll(at + std::strlen(name)) : -1;
        };
        counts.rchar = field("rchar:");
        counts.wchar = field("wchar:");
        counts.syscr = field("syscr:");
        counts.syscw = field("syscw:");
        return counts;
    }

    static bool available() { return now().ownBytes > 0; }
};

void reportIo(benchmark::State &state, const IoCounts &before)
{
    const IoCounts after = IoCounts::now();
    if (before.ownBytes <= 0 || after.ownBytes <= 0)
        return;
    const auto perIteration = [](double value) {
        return benchmark::Counter(value, benchmark::Counter::kAvgIterations);
    };
    state.counters["bytes_read"] = perIteration(double(after.rchar - before.rchar - before.ownBytes));
    state.counters["reads"] = perIteration(double(after.syscr - before.syscr - 1));
    state.counters["bytes_written"] = perIteration(double(after.wchar - before.wchar));
    state.counters["writes"] = perIteration(double(after.syscw - before.syscw));
}

// The window's part, reduced to keeping the four texts.
class StandIn final : public TextFields
{
public:
    StandIn() { texts = {u"9"_s, u"42"_s, u"3"_s, u"80"_s}; }
};

struct StateFile {
    std::string label;
    QString path;
};

// The two save states, made afresh in a temporary folder for each run.
class SaveStates
{
public:
    SaveStates()
    {
        if (!m_dir.isValid())
            return;
        const QByteArray bytes = Fixture::saveState();
        const QString small = m_dir.filePath(u"272KiB.zst"_s);
        const QString large = m_dir.filePath(u"1GiB.zst"_s);
        if (!Fixture::write(small, bytes) || !Fixture::write(large, bytes))
            return;
        QFile grow(large);
        if (!grow.resize(qint64(1) << 30)) // the rest is a hole: no disk space
            return;
        m_files = {{"272KiB", small}, {"1GiB", large}};
    }

    const std::vector<StateFile> &files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    std::vector<StateFile> m_files;
};

// Coins alternate between two values from one store to the next, so every
// store writes a state that differs from the one on disk.
void nextCoins(StandIn &editor, std::uint64_t iteration)
{
    editor.texts[std::size_t(Counter::Coins)] = iteration % 2 ? u"43"_s : u"42"_s;
}

// loadState or storeState, again and again on the same file, after one
// load, as the window does (a store writes only over counters it has read).
template <CounterTexts::Outcome (*Routine)(const QString &, Core::SaveState &, TextFields &)>
void throughCore(benchmark::State &state, const StateFile &file)
{
    constexpr bool storing = Routine == &storeState;
    std::uint64_t iteration = 0;
    StandIn editor;
    const std::array<QString, CounterCount> typed = editor.texts;
    if (const CounterTexts::Outcome opened = loadState(file.path, editor.document, editor); !opened.ok()) {
        state.SkipWithError(qPrintable(opened.error));
        return;
    }
    editor.texts = typed;
    const IoCounts before = IoCounts::now();
    for (auto _ : state) {
        if constexpr (storing)
            nextCoins(editor, ++iteration);
        const CounterTexts::Outcome outcome = Routine(file.path, editor.document, editor);
        if (!outcome.ok()) {
            state.SkipWithError(qPrintable(outcome.error));
            return;
        }
        benchmark::DoNotOptimize(editor.texts);
    }
    reportIo(state, before);
}

// The floors: the least any program must ask of the kernel to do the same
// job correctly. Each opens the file, takes the steps it is given, and
// closes it again:
//   Check     read the signature, then the four counters, one pread each
//             (a load is this; a store must do it before writing, to know
//             the file is a save state whose counters nobody else changed)
//   Write     one pwrite per mapped byte
//   Flush     fdatasync, so the bytes are on disk before success is told
//   ReadBack  the four counters again, to show what the file now holds
enum Step : unsigned { Check = 1, Write = 2, Flush = 4, ReadBack = 8 };

template <unsigned Steps>
void floor(benchmark::State &state, const StateFile &file)
{
    const QByteArray name = QFile::encodeName(file.path);
    // The bytes a store of StandIn's texts writes, so both leave the same file.
    const unsigned char bytes[CounterBytes.size()]{8, 42, 3, 3, 80};
    const auto readCounters = [](int fd, unsigned char *into) {
        bool ok = true;
        for (const CounterRow &row : Counters) {
            if (ok)
                ok = ::pread(fd, into++, 1, off_t(Zsnes::WramStart + row.wramAddress)) == 1;
        }
        return ok;
    };
    const IoCounts before = IoCounts::now();
    for (auto _ : state) {
        const int fd = ::open(name.constData(), ((Steps & Write) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        bool ok = fd >= 0;
        char signature[Zsnes::Signature.size()]{};
        unsigned char counters[CounterCount]{};
        if constexpr ((Steps & Check) != 0) {
            ok = ok && ::pread(fd, signature, sizeof signature, 0) == ssize_t(sizeof signature);
            ok = ok && readCounters(fd, counters);
        }
        if constexpr ((Steps & Write) != 0) {
            for (std::size_t i = 0; i < CounterBytes.size() && ok; ++i)
                ok = ::pwrite(fd, &bytes[i], 1, off_t(Zsnes::WramStart + CounterBytes[i].wramAddress)) == 1;
        }
        if constexpr ((Steps & Flush) != 0)
            ok = ok && ::fdatasync(fd) == 0;
        if constexpr ((Steps & ReadBack) != 0)
            ok = ok && readCounters(fd, counters);
        if (fd >= 0)
            ::close(fd);
        if (!ok) {
            state.SkipWithError("a raw read, write or flush failed");
            return;
        }
        benchmark::DoNotOptimize(signature);
        benchmark::DoNotOptimize(counters);
    }
    reportIo(state, before);
}

// --- Every emulator's state, read and written whole ---

// bsnes's own states, which the floor reads with bsnesfloor.h rather than zlib.
enum class BsnesState { No, Loose, Archived };

// One emulator's state, copied three times into a temporary folder: loads
// and their floor read `original`; a store and its floor each write a copy
// of their own, so neither finds counters the other wrote.
struct FormatSample {
    std::string label; // the sample's name
    QString original;
    QString storeCopy;
    QString floorCopy;
    bool inPlace = false;           // changed where its counters stand
    ZlibFloor::Container container; // how the floor packs it again
    BsnesState bsnes = BsnesState::No;
    qsizetype contentSize = 0;
};

// The state the editor opens in `bytes` as the formats layer unpacks it: of
// a ZIP archive, the state it opens first (core/openedstate.cpp takes it
// out through the states in the file before unpacking it).
Unpacked unpackedState(const QByteArray &bytes, bool *archived = nullptr)
{
    if (archived)
        *archived = StatesInFile::namesStates(bytes);
    QString why;
    const std::unique_ptr<StatesInFile> states = StatesInFile::of(bytes, archivedStates(), &why);
    if (!states)
        return {{}, {}, why};
    QByteArray state;
    if (why = states->take(states->states().at(states->preferredOrder().constFirst()).key, &state); !why.isEmpty())
        return {{}, {}, why};
    return unpack(state);
}

// The emulators' states in the project's test data, and those of them whose
// plain form is made here by unpacking a gzip or RZIP one.
const char *const Samples[] = {
    "zsnes.zst",
    "snes9x.000",
    "retroarch-snes9x-plain.state",
    "retroarch-snes9x-rzip.state",
    "retroarch-bsnes-accuracy-plain.state",
    "retroarch-bsnes-accuracy-rzip.state",
    "retroarch-bsnes-balanced-plain.state",
    "retroarch-bsnes-balanced-rzip.state",
    "retroarch-bsnes-performance-rzip.state",
    "mednafen-snes.mc0",
    "mednafen-snes_faust.mc0",
    "retroarch-bsnes115-plain.state",
    "retroarch-bsnes115-rzip.state",
    "retroarch-snes9x2002-plain.state",
    "retroarch-snes9x2002-rzip.state",
    "retroarch-mesen-s-plain.state",
    "retroarch-mesen-s-rzip.state",
    "retroarch-bsnes-hd-plain.state",
    "retroarch-bsnes-hd-rzip.state",
    "retroarch-snes9x2005-plain.state",
    "retroarch-snes9x2005-rzip.state",
    "retroarch-snes9x2005plus-plain.state",
    "retroarch-snes9x2005plus-rzip.state",
    "mesen2.mss",
    "bsnes-slot1.bst",
    "bsnes.bsz",
};
const std::pair<const char *, const char *> UnpackedSamples[] = {
    {"snes9x.000", "snes9x-plain.000"},
    {"retroarch-bsnes-performance-rzip.state", "retroarch-bsnes-performance-plain.state"},
    {"mednafen-snes.mc0", "mednafen-snes-plain.mc0"},
    {"mednafen-snes_faust.mc0", "mednafen-snes_faust-plain.mc0"},
};

class FormatSamples
{
public:
    // With `copies`, each state is written three times (see FormatSample);
    // without, only the original.
    explicit FormatSamples(bool copies = true)
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(u"store"_s) || !QDir(m_dir.path()).mkdir(u"floor"_s))
            return;
        std::vector<FormatSample> made;
        const auto add = [&](const std::string &label, const QByteArray &bytes) {
            bool archived = false;
            const Unpacked unpacked = unpackedState(bytes, &archived);
            if (!unpacked.ok())
                return false;
            const QString name = QString::fromStdString(label);
            FormatSample sample;
            sample.label = label;
            sample.original = m_dir.filePath(name);
            sample.storeCopy = m_dir.filePath(u"store/"_s + name);
            sample.floorCopy = m_dir.filePath(u"floor/"_s + name);
            sample.inPlace = locateWram(unpacked.content).emulator->inPlace
                && unpacked.compressed.compression == Compression::None;
            sample.container = ZlibFloor::containerOf(unpacked);
            if (unpacked.content.size() >= 4 && BsnesFloor::le32(unpacked.content.constData()) == BsnesFloor::Signature)
                sample.bsnes = archived ? BsnesState::Archived : BsnesState::Loose;
            sample.contentSize = unpacked.content.size();
            for (const QString &path : {sample.original, sample.storeCopy, sample.floorCopy}) {
                if (!Fixture::write(path, bytes))
                    return false;
                if (!copies)
                    break;
            }
            made.push_back(sample);
            return true;
        };
        for (const char *name : Samples) {
            const QByteArray bytes = Fixture::read(QStringLiteral(ORBANDEL_SAMPLES "/") + QString::fromLatin1(name));
            if (bytes.isEmpty() || !add(name, bytes))
                return;
        }
        for (const auto &[from, name] : UnpackedSamples) {
            const QByteArray bytes = Fixture::read(QStringLiteral(ORBANDEL_SAMPLES "/") + QString::fromLatin1(from));
            const Unpacked unpacked = unpack(bytes);
            if (!unpacked.ok() || !add(name, unpacked.content))
                return;
        }
        m_samples = std::move(made);
    }

    const std::vector<FormatSample> &samples() const { return m_samples; }

private:
    QTemporaryDir m_dir;
    std::vector<FormatSample> m_samples;
};

// The floor's view of a state: the file read whole, and its content.
struct Whole {
    QByteArray file;
    QByteArray content; // the file itself when it is plain
};

// Reads the file whole: its length from fstat, then reads until it ends.
bool readWhole(const char *name, QByteArray *into)
{
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok) {
        *into = QByteArray(qsizetype(info.st_size), Qt::Uninitialized);
        for (qsizetype done = 0; ok && done < into->size();) {
            const ssize_t n = ::read(fd, into->data() + done, std::size_t(into->size() - done));
            ok = n > 0;
            done += n;
        }
    }
    ::close(fd);
    return ok;
}

// Reads and decompresses a state, and finds its WRAM: a load's whole job.
bool readState(const char *name, ZlibFloor::Packing compression, Whole *whole, qint64 *wram)
{
    if (!readWhole(name, &whole->file))
        return false;
    if (compression == ZlibFloor::Packing::None) {
        whole->content = std::move(whole->file);
    } else {
        whole->content = QByteArray(ZlibFloor::contentSize(whole->file, compression), Qt::Uninitialized);
        if (!ZlibFloor::inflateInto(whole->file, compression, whole->content.data(), whole->content.size()))
            return false;
    }
    *wram = locateWram(whole->content).wramOffset;
    return *wram >= 0;
}

std::array<quint8, CounterBytes.size()> bytesAt(const QByteArray &content, qint64 wram)
{
    std::array<quint8, CounterBytes.size()> bytes{};
    for (std::size_t i = 0; i < CounterBytes.size(); ++i)
        bytes[i] = quint8(content.at(wram + CounterBytes[i].wramAddress));
    return bytes;
}

void floorLoad(benchmark::State &state, const FormatSample &sample)
{
    const QByteArray name = QFile::encodeName(sample.original);
    const IoCounts before = IoCounts::now();
    for (auto _ : state) {
        Whole whole;
        qint64 wram = -1;
        if (!readState(name.constData(), sample.container.packing, &whole, &wram)) {
            state.SkipWithError("the floor could not read the state");
            return;
        }
        const auto counters = bytesAt(whole.content, wram);
        benchmark::DoNotOptimize(counters);
    }
    reportIo(state, before);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// `bytes` written to `temporary`, put on disk (flushed twice with SyncTwice),
// renamed over `name`, and its folder put on disk.
template<bool SyncTwice>
bool replaceFile(const QByteArray &temporary, const QByteArray &name, const QByteArray &folder, const QByteArray &bytes)
{
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    if constexpr (SyncTwice)
        ok = ok && ::fdatasync(fd) == 0;
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), name.constData()) == 0;
    const int dir = ok ? ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return ok;
}

// Read, check the counters are the ones last written, change the five bytes,
// compress at the layer's settings, write a new file beside the old one, put
// it on disk, rename it over the old one, put the folder on disk, and read
// the new file back as a load does. With SyncTwice the new file is flushed a
// second time before the rename, as QSaveFile's commit does after the
// flush of the core's own (whose failure QSaveFile would not report): not a
// floor, but what the store's flushes cost on this disk.
template <bool SyncTwice>
void floorStore(benchmark::State &state, const FormatSample &sample)
{
    const QByteArray name = QFile::encodeName(sample.floorCopy);
    const QByteArray temporary = name + ".new";
    const QByteArray folder = QFile::encodeName(QFileInfo(sample.floorCopy).absolutePath());
    const ZlibFloor::Packing compression = sample.container.packing;
    std::optional<std::array<quint8, CounterBytes.size()>> expected;
    std::uint64_t iteration = 0;
    const auto fail = [&](const char *why) { state.SkipWithError(why); };
    const IoCounts before = IoCounts::now();
    for (auto _ : state) {
        Whole whole;
        qint64 wram = -1;
        if (!readState(name.constData(), compression, &whole, &wram))
            return fail("the floor could not read the state");
        if (expected && bytesAt(whole.content, wram) != *expected)
            return fail("the floor found counters it had not written");
        // The same bytes a store of StandIn's texts writes.
        const std::array<quint8, CounterBytes.size()> bytes{8, quint8(++iteration % 2 ? 43 : 42), 3, 3, 80};
        for (std::size_t i = 0; i < CounterBytes.size(); ++i)
            whole.content[qsizetype(wram + CounterBytes[i].wramAddress)] = char(bytes[i]);
        QByteArray packed;
        if (!ZlibFloor::deflateInto(whole.content, sample.container, &packed))
            return fail("zlib could not compress");
        whole = {};

        if (!replaceFile<SyncTwice>(temporary, name, folder, packed))
            return fail("a write, flush or rename failed");
        packed = {};

        if (!readState(name.constData(), compression, &whole, &wram))
            return fail("the floor could not read the state back");
        expected = bytesAt(whole.content, wram);
        if (*expected != bytes)
            return fail("the floor read back other counters");
        benchmark::DoNotOptimize(expected);
    }
    reportIo(state, before);
}

// --- bsnes's own states ---

// The floor's view of a bsnes state: the file read whole, where the .bst
// lies in it, and its serializer unpacked.
struct BsnesWhole {
    QByteArray file;
    BsnesFloor::Entry entry;
    QByteArray serializer;
};

// Reads the file whole, finds the .bst (an archive's entry the editor
// opens), and unpacks its serializer: a load's whole job. With `checkCrc`,
// an archive's entry is checked against its CRC-32 too.
bool readBsnes(const char *name, BsnesState kind, BsnesWhole *whole, bool checkCrc = false)
{
    if (!readWhole(name, &whole->file))
        return false;
    whole->entry = BsnesFloor::wholeFile(whole->file);
    if (kind == BsnesState::Archived
        && (!BsnesFloor::findEntry(whole->file, &whole->entry)
            || (checkCrc && !BsnesFloor::crcMatches(whole->file, whole->entry))))
        return false;
    return BsnesFloor::unpackSerializer(whole->file.constData() + whole->entry.at, whole->entry.size,
                                        &whole->serializer)
        && whole->serializer.size() >= BsnesFloor::WramInSerializer + NeededWram;
}

// With CheckCrc, an archive's entry is checked against its CRC-32 as well,
// as libzip checks it when the editor reads it: not the floor the targets
// are set against, but shown beside it for what that check costs.
template <bool CheckCrc>
void bsnesFloorLoad(benchmark::State &state, const FormatSample &sample)
{
    const QByteArray name = QFile::encodeName(sample.original);
    const IoCounts before = IoCounts::now();
    for (auto _ : state) {
        BsnesWhole whole;
        if (!readBsnes(name.constData(), sample.bsnes, &whole, CheckCrc)) {
            state.SkipWithError("the floor could not read the state");
            return;
        }
        const auto counters = bytesAt(whole.serializer, BsnesFloor::WramInSerializer);
        benchmark::DoNotOptimize(counters);
    }
    reportIo(state, before);
}

// floorStore() for a bsnes state: read and unpack it, check the counters
// are the ones last written, change the five bytes, pack the serializer
// again, make the new .bst (for an archive, the whole archive with that
// entry replaced), write it beside the old file, put it on disk, rename it
// over the old one, put the folder on disk, and read the new file back as a
// load does.
template <bool SyncTwice>
void bsnesFloorStore(benchmark::State &state, const FormatSample &sample)
{
    const QByteArray name = QFile::encodeName(sample.floorCopy);
    const QByteArray temporary = name + ".new";
    const QByteArray folder = QFile::encodeName(QFileInfo(sample.floorCopy).absolutePath());
    constexpr qint64 Wram = BsnesFloor::WramInSerializer;
    std::optional<std::array<quint8, CounterBytes.size()>> expected;
    std::uint64_t iteration = 0;
    const auto fail = [&](const char *why) { state.SkipWithError(why); };
    const IoCounts before = IoCounts::now();
    for (auto _ : state) {
        BsnesWhole whole;
        if (!readBsnes(name.constData(), sample.bsnes, &whole))
            return fail("the floor could not read the state");
        if (expected && bytesAt(whole.serializer, Wram) != *expected)
            return fail("the floor found counters it had not written");
        // The same bytes a store of StandIn's texts writes.
        const std::array<quint8, CounterBytes.size()> bytes{8, quint8(++iteration % 2 ? 43 : 42), 3, 3, 80};
        for (std::size_t i = 0; i < CounterBytes.size(); ++i)
            whole.serializer[qsizetype(Wram + CounterBytes[i].wramAddress)] = char(bytes[i]);
        const QByteArray serializer = BsnesFloor::packSerializer(whole.serializer.constData(), whole.serializer.size());
        whole.serializer = {};
        QByteArray packed = sample.bsnes == BsnesState::Archived
            ? BsnesFloor::newArchive(whole.file, whole.entry, serializer)
            : BsnesFloor::newState(whole.file.constData(), serializer);
        whole = {};

        if (!replaceFile<SyncTwice>(temporary, name, folder, packed))
            return fail("a write, flush or rename failed");
        packed = {};

        if (!readBsnes(name.constData(), sample.bsnes, &whole))
            return fail("the floor could not read the state back");
        expected = bytesAt(whole.serializer, Wram);
        if (*expected != bytes)
            return fail("the floor read back other counters");
        benchmark::DoNotOptimize(expected);
    }
    reportIo(state, before);
}

// --- Peak memory ---

// A field of /proc/self/status in KiB, or -1.
long statusKiB(const char *field)
{
    const QByteArray status = Fixture::read(u"/proc/self/status"_s);
    const qsizetype at = status.indexOf(field);
    return at < 0 ? -1 : std::atol(status.constData() + at + std::strlen(field));
}

struct Peak {
    long added = -1; // KiB
    long code = -1;  // KiB
    qsizetype content = 0;
    bool reset = false;
};

// One load and one store of a copy of `path` in this process, which has done
// nothing else: the peak resident memory they add. The peak is the kernel's
// high-water mark of the resident size (VmHWM), which Linux resets to the
// present size on writing 5 to clear_refs; where it cannot, the peak so far
// stands as the baseline. (getrusage's ru_maxrss would not do: it keeps the
// peak of the process that started this one, from before the exec.)
std::optional<Peak> measurePeak(const QString &path)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QFileInfo(path).fileName());
    if (!dir.isValid() || !QFile::copy(path, copy)) {
        std::fprintf(stderr, "Cannot copy %s to measure it.\n", qPrintable(path));
        return std::nullopt;
    }
    StandIn editor;
    Peak peak;
    // The editor loads the ZIP library when it first meets an archive, once
    // a process; other formats' libraries are loaded at start. Loaded before
    // the baseline here, so that every state's peak is its own.
    QString unused;
    (void)StatesInFile::of(QByteArray("PK\x05\x06", 4), archivedStates(), &unused);
    if (const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC); fd >= 0) {
        peak.reset = ::write(fd, "5", 1) == 1;
        ::close(fd);
    }
    const long baseline = statusKiB("VmHWM:");
    const long fileBefore = statusKiB("RssFile:");
    if (baseline < 0 || fileBefore < 0) {
        std::fprintf(stderr, "/proc/self/status gives no peak resident size.\n");
        return std::nullopt;
    }

    CounterTexts::Outcome outcome = loadState(copy, editor.document, editor);
    if (outcome.ok()) {
        nextCoins(editor, editor.texts[std::size_t(Counter::Coins)] == u"42"_s ? 1 : 0);
        outcome = storeState(copy, editor.document, editor);
    }
    peak.added = statusKiB("VmHWM:") - baseline;
    // Pages of the program and its libraries that ran for the first time
    // stay resident: a part of the peak that does not grow with the state.
    peak.code = statusKiB("RssFile:") - fileBefore;
    if (!outcome.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(outcome.changedInFile ? QStringLiteral("the file's counters changed") : outcome.error));
        return std::nullopt;
    }
    peak.content = unpackedState(Fixture::read(path)).content.size();
    return peak;
}

void printPeak(const std::string &label, const Peak &peak)
{
    const double ratio = double(peak.added) * 1024 / double(peak.content);
    std::printf("  %-42s %10ld %10ld %10lld %8.2fx  (target < 4x: %s)%s\n", label.c_str(), peak.added, peak.code,
                static_cast<long long>(peak.content) / 1024, ratio, ratio < 4 ? "met" : "MISSED",
                peak.reset ? "" : "  (not reset: the baseline is the peak so far)");
}

void printPeakHeader()
{
    std::printf("  %-42s %10s %10s %10s %9s\n", "state", "peak KiB", "code KiB", "size KiB", "ratio");
}

// --peak FILE: one state, told in words.
int peakOf(const QString &path)
{
    const std::optional<Peak> peak = measurePeak(path);
    if (!peak)
        return 1;
    printPeakHeader();
    printPeak(QFileInfo(path).fileName().toStdString(), *peak);
    return 0;
}

// --peak-raw FILE: one state, in numbers, for peakOfAll.
int peakRaw(const QString &path)
{
    const std::optional<Peak> peak = measurePeak(path);
    if (!peak)
        return 1;
    std::printf("%ld %ld %lld %d\n", peak->added, peak->code, static_cast<long long>(peak->content), int(peak->reset));
    return 0;
}

// Runs this program with --peak-raw FILE in a process of its own.
std::optional<Peak> peakInChild(const char *self, const QByteArray &path)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    char *const argv[] = {const_cast<char *>(self), const_cast<char *>("--peak-raw"),
                          const_cast<char *>(path.constData()), nullptr};
    pid_t child = 0;
    const bool started = ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; started && (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    if (!started || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    Peak peak;
    long long content = 0;
    int reset = 0;
    if (std::sscanf(text.c_str(), "%ld %ld %lld %d", &peak.added, &peak.code, &content, &reset) != 4)
        return std::nullopt;
    peak.content = qsizetype(content);
    peak.reset = reset != 0;
    return peak;
}

// --peak-all: each state's peak, the median of a few fresh processes (a
// single one moves by up to 150 KiB from run to run, with where the heap and
// the libraries' pages happen to fall).
int peakOfAll(const char *self)
{
    constexpr int Runs = 5;
    const FormatSamples states(false);
    if (states.samples().empty()) {
        std::fprintf(stderr, "Cannot copy the emulators' states to measure.\n");
        return 1;
    }
    std::printf("Peak memory of one load and one store in a fresh process (medians of %d):\n", Runs);
    printPeakHeader();
    int failed = 0;
    for (const FormatSample &sample : states.samples()) {
        std::vector<Peak> peaks;
        for (int run = 0; run < Runs; ++run) {
            if (const std::optional<Peak> peak = peakInChild(self, QFile::encodeName(sample.original)))
                peaks.push_back(*peak);
        }
        if (peaks.size() != Runs) {
            std::fprintf(stderr, "The peak of %s could not be measured.\n", sample.label.c_str());
            ++failed;
            continue;
        }
        const auto median = [&](long Peak::*field) {
            std::vector<long> values;
            for (const Peak &peak : peaks)
                values.push_back(peak.*field);
            std::nth_element(values.begin(), values.begin() + Runs / 2, values.end());
            return values[Runs / 2];
        };
        Peak peak = peaks.front();
        peak.added = median(&Peak::added);
        peak.code = median(&Peak::code);
        for (const Peak &each : peaks)
            peak.reset = peak.reset && each.reset;
        printPeak(sample.label, peak);
        std::fflush(stdout);
    }
    std::printf("  (peak: the largest resident size during the load and the store, less the\n"
                "   resident size just before; code: the part of it that is the program's and\n"
                "   its libraries' code run for the first time; size: the state's content,\n"
                "   decompressed; ratio: peak over size)\n");
    return failed == 0 ? 0 : 1;
}

// Prints the usual table, then the medians of the runs side by side.
class SummaryReporter final : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single)
                m_medians[run.run_name.function_name] = run;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream &out = GetOutputStream();
        out << "\nSummary (medians; a ratio is the first time over the second)\n";
        bool complete = true;
        for (const char *size : {"272KiB", "1GiB"}) {
            complete &= ratio(out, "load", "floor_read", size, 1.5);
            // A correct store checks, writes, flushes and reads back, so its
            // floor does all four; the writes alone are shown for comparison.
            complete &= ratio(out, "store", "floor_store", size, 1.5);
            complete &= ratio(out, "store", "floor_write", size, 0);
            complete &= difference(out, "floor_store", "floor_store_unflushed", size, "the flush alone");
        }
        for (const char *kind : {"load", "store", "floor_read", "floor_write", "floor_store"})
            complete &= sizes(out, kind, 1.1);
        complete &= counter(out, "load/272KiB", "bytes_read", "bytes read per load", 0, 4096);
        complete &= counter(out, "load/1GiB", "bytes_read", "bytes read per load", 0, 4096);
        complete &= counter(out, "floor_read/272KiB", "bytes_read", "bytes read per raw load", 25, 25);
        complete &= counter(out, "store/272KiB", "writes", "write calls per store", 5, 5);
        complete &= counter(out, "store/272KiB", "bytes_written", "bytes written per store", 5, 5);
        complete &= counter(out, "store/1GiB", "writes", "write calls per store", 5, 5);
        if (!complete)
            out << "(some runs are missing: the summary is partial)\n";
        formatTable(out);
    }

    // The states a run measured, in the order they ran first.
    void setSamples(std::vector<std::string> labels) { m_samples = std::move(labels); }

private:
    // Each emulator's state: load and store beside their floors.
    void formatTable(std::ostream &out)
    {
        bool header = false;
        for (const std::string &label : m_samples) {
            const Run *load = find("load/" + label);
            const Run *loadFloor = find("floor_load/" + label);
            const Run *store = find("store/" + label);
            const Run *storeFloor = find("floor_store/" + label);
            const Run *twice = find("floor_store_synced_twice/" + label);
            if (!load && !store)
                continue;
            if (!header) {
                out << "\nEach emulator's state (medians in us; target <= 1.5x)\n  " << std::left << std::setw(42)
                    << "state" << std::right << std::setw(10) << "load" << std::setw(10) << "floor" << std::setw(8)
                    << "ratio" << std::setw(10) << "store" << std::setw(10) << "floor" << std::setw(8) << "ratio"
                    << std::setw(10) << "2 syncs" << std::setw(8) << "ratio" << '\n';
                header = true;
            }
            out << "  " << std::left << std::setw(42) << label << std::right;
            const auto pair = [&](const Run *a, const Run *b) {
                const auto time = [&](const Run *run) {
                    if (run)
                        out << std::setw(10) << std::fixed << std::setprecision(1) << run->GetAdjustedRealTime();
                    else
                        out << std::setw(10) << "-";
                };
                time(a);
                time(b);
                if (a && b) {
                    const double r = a->GetAdjustedRealTime() / b->GetAdjustedRealTime();
                    out << std::setw(7) << std::setprecision(2) << r << (r <= 1.5 ? ' ' : '!');
                } else {
                    out << std::setw(8) << "-";
                }
            };
            pair(load, loadFloor);
            pair(store, storeFloor);
            if (twice && store) {
                out << std::setw(10) << std::setprecision(1) << twice->GetAdjustedRealTime() << std::setw(7)
                    << std::setprecision(2) << store->GetAdjustedRealTime() / twice->GetAdjustedRealTime() << ' ';
            }
            out << '\n';
        }
        if (header) {
            out << "  (! marks a ratio above 1.5x; 2 syncs: the store's floor with the new file flushed twice,\n"
                   "   as QSaveFile's commit flushes it again, and the store over it, for comparison)\n";
        }
    }

    const Run *find(const std::string &name) const
    {
        const auto it = m_medians.find(name);
        return it == m_medians.end() ? nullptr : &it->second;
    }

    static const char *verdict(bool met) { return met ? "met" : "MISSED"; }

    bool ratio(std::ostream &out, const std::string &kind, const std::string &floor, const std::string &size,
               double target)
    {
        const Run *a = find(kind + '/' + size);
        const Run *b = find(floor + '/' + size);
        if (!a || !b)
            return false;
        const double r = a->GetAdjustedRealTime() / b->GetAdjustedRealTime();
        out << "  " << std::left << std::setw(46) << (kind + " / " + floor + " at " + size) << std::right
            << std::fixed << std::setprecision(2) << r << 'x';
        if (target > 0)
            out << "  (target <= " << target << "x: " << verdict(r <= target) << ')';
        else
            out << "  (no target: for comparison)";
        out << '\n';
        return true;
    }

    // What one step costs: the time of a floor less the same floor without it.
    bool difference(std::ostream &out, const std::string &with, const std::string &without, const std::string &size,
                    const std::string &what)
    {
        const Run *a = find(with + '/' + size);
        const Run *b = find(without + '/' + size);
        if (!a || !b)
            return false;
        const double us = a->GetAdjustedRealTime() - b->GetAdjustedRealTime(); // the runs are in microseconds
        out << "  " << std::left << std::setw(46) << (what + " at " + size) << std::right << std::fixed
            << std::setprecision(1) << us << " us  (" << std::setprecision(0)
            << 100.0 * us / a->GetAdjustedRealTime() << "% of " << with << ")\n";
        return true;
    }

    bool sizes(std::ostream &out, const std::string &kind, double target)
    {
        const Run *a = find(kind + "/1GiB");
        const Run *b = find(kind + "/272KiB");
        if (!a || !b)
            return false;
        const double r = a->GetAdjustedRealTime() / b->GetAdjustedRealTime();
        out << "  " << std::left << std::setw(46) << (kind + " at 1GiB / at 272KiB") << std::right << std::fixed
            << std::setprecision(2) << r << "x  (target <= " << target << "x: " << verdict(r <= target)
            << ")\n";
        return true;
    }

    bool counter(std::ostream &out, const std::string &name, const std::string &key, const std::string &what,
                 double low, double high)
    {
        const Run *run = find(name);
        if (!run || !run->counters.count(key))
            return false;
        const double value = run->counters.at(key).value;
        out << "  " << std::left << std::setw(46) << (what + " (" + name + ")") << std::right
            << std::setprecision(0) << std::fixed << value << "    (target " << low;
        if (high != low)
            out << ".." << high;
        out << ": " << verdict(value >= low && value <= high) << ")\n";
        return true;
    }

    std::map<std::string, Run> m_medians;
    std::vector<std::string> m_samples;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0)
        return peakOf(QFile::decodeName(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--peak-raw") == 0)
        return peakRaw(QFile::decodeName(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "--peak-all") == 0)
        return peakOfAll(argv[0]);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!IoCounts::available())
        std::fprintf(stderr, "/proc/self/io cannot be read: no byte or call counts.\n");

    const SaveStates states;
    if (states.files().empty()) {
        std::fprintf(stderr, "Cannot make the save states to measure.\n");
        return 1;
    }
    // Each floor runs right before what it is the floor of; with
    // --benchmark_enable_random_interleaving the repetitions mix anyway.
    const auto add = [](const std::string &name, auto function, const auto &file) {
        benchmark::RegisterBenchmark(name.c_str(), function, file)->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    for (const StateFile &file : states.files()) {
        const std::pair<const char *, void (*)(benchmark::State &, const StateFile &)> kinds[]{
            {"floor_read", floor<Check>},
            {"load", throughCore<loadState>},
            {"floor_write", floor<Write>},
            {"floor_store_unflushed", floor<Check | Write | ReadBack>},
            {"floor_store", floor<Check | Write | Flush | ReadBack>},
            {"store", throughCore<storeState>},
        };
        for (const auto &[kind, function] : kinds)
            add(std::string(kind) + '/' + file.label, function, file);
    }

    const FormatSamples formats;
    if (formats.samples().empty()) {
        std::fprintf(stderr, "Cannot copy the emulators' states to measure.\n");
        return 1;
    }
    std::vector<std::string> labels;
    for (const FormatSample &sample : formats.samples()) {
        const std::string &label = sample.label;
        labels.push_back(label);
        const StateFile original{label, sample.original};
        if (sample.inPlace) {
            const StateFile floorCopy{label, sample.floorCopy};
            add("floor_load/" + label, floor<Check>, original);
            add("load/" + label, throughCore<loadState>, original);
            add("floor_store/" + label, floor<Check | Write | Flush | ReadBack>, floorCopy);
        } else if (sample.bsnes != BsnesState::No) {
            add("floor_load/" + label, bsnesFloorLoad<false>, sample);
            if (sample.bsnes == BsnesState::Archived)
                add("floor_load_crc_checked/" + label, bsnesFloorLoad<true>, sample);
            add("load/" + label, throughCore<loadState>, original);
            add("floor_store/" + label, bsnesFloorStore<false>, sample);
            add("floor_store_synced_twice/" + label, bsnesFloorStore<true>, sample);
        } else {
            add("floor_load/" + label, floorLoad, sample);
            add("load/" + label, throughCore<loadState>, original);
            add("floor_store/" + label, floorStore<false>, sample);
            add("floor_store_synced_twice/" + label, floorStore<true>, sample);
        }
        add("store/" + label, throughCore<storeState>, StateFile{label, sample.storeCopy});
    }

    SummaryReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.setSamples(std::move(labels));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
