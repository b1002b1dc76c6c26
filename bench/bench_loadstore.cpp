// Load and store through the core, each beside its floor: the least any
// program must do for the same job, which is to open the file, check its
// signature and counters, write its mapped bytes one at a time, put them on
// disk, read the counters back, and close it again (see floor() below).
//
// Every benchmark runs on a 272 KiB save state and on a 1 GiB sparse one with
// the same first 272 KiB, so a cost that grows with the file shows up as a
// gap between the two sizes. Besides the time, each reports what it asked of
// the kernel per iteration, counted by /proc/self/io:
//   bytes_read     bytes returned by read calls (rchar)
//   reads, writes  read and write calls (syscr, syscw)
//   bytes_written  bytes passed to write calls (wchar)
// The summary after the runs sets the medians side by side as ratios.
#include "fixture.h"
#include "loadstore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <map>
#include <string>
#include <vector>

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
class StandIn final : public Fields
{
public:
    Document document;
    std::array<QString, CounterCount> texts{u"9"_qs, u"42"_qs, u"3"_qs, u"80"_qs};

    QString text(Counter counter) const override { return texts[std::size_t(counter)]; }
    void setText(Counter counter, const QString &text) override { texts[std::size_t(counter)] = text; }
    void setBusy(bool) override {}
};

struct SaveState {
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
        const QString small = m_dir.filePath(u"272KiB.zst"_qs);
        const QString large = m_dir.filePath(u"1GiB.zst"_qs);
        if (!Fixture::write(small, bytes) || !Fixture::write(large, bytes))
            return;
        QFile grow(large);
        if (!grow.resize(qint64(1) << 30)) // the rest is a hole: no disk space
            return;
        m_files = {{"272KiB", small}, {"1GiB", large}};
    }

    const std::vector<SaveState> &files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    std::vector<SaveState> m_files;
};

// loadState or storeState, again and again on the same file, after one
// load, as the window does (a store writes only over counters it has read).
template <Outcome (*Routine)(const QString &, Document &, Fields &)>
void throughCore(benchmark::State &state, const SaveState &file)
{
    StandIn editor;
    const std::array<QString, CounterCount> typed = editor.texts;
    if (const Outcome opened = loadState(file.path, editor.document, editor); !opened.ok()) {
        state.SkipWithError(qPrintable(opened.error));
        return;
    }
    editor.texts = typed;
    const IoCounts before = IoCounts::now();
    for (auto _ : state) {
        const Outcome outcome = Routine(file.path, editor.document, editor);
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
void floor(benchmark::State &state, const SaveState &file)
{
    const QByteArray name = QFile::encodeName(file.path);
    // The bytes a store of StandIn's texts writes, so both leave the same file.
    const unsigned char bytes[FieldMap.size()]{8, 42, 3, 3, 80};
    const auto readCounters = [](int fd, unsigned char *into) {
        bool ok = true;
        for (const FieldMapEntry &entry : FieldMap) {
            if (entry.read && ok)
                ok = ::pread(fd, into++, 1, off_t(Zsnes::offsetOf(entry))) == 1;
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
            for (std::size_t i = 0; i < FieldMap.size() && ok; ++i)
                ok = ::pwrite(fd, &bytes[i], 1, off_t(Zsnes::offsetOf(FieldMap[i]))) == 1;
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
    }

private:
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
};

} // namespace

int main(int argc, char **argv)
{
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
    for (const SaveState &file : states.files()) {
        const std::pair<const char *, void (*)(benchmark::State &, const SaveState &)> kinds[]{
            {"floor_read", floor<Check>},
            {"load", throughCore<loadState>},
            {"floor_write", floor<Write>},
            {"floor_store_unflushed", floor<Check | Write | ReadBack>},
            {"floor_store", floor<Check | Write | Flush | ReadBack>},
            {"store", throughCore<storeState>},
        };
        for (const auto &[kind, function] : kinds) {
            const std::string name = std::string(kind) + '/' + file.label;
            benchmark::RegisterBenchmark(name.c_str(), function, file)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }

    SummaryReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
