// Loading and storing through Process against files on disk, with a stand-in
// for the window that records what the routines do to it.
#include "fixture.h"
#include "process.h"
#include "systemtext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace Process;

namespace {

// Keeps the four field texts in an array indexed by Counter and counts what a routine does to
// them. busyDepth rises on setBusy(true) and falls on setBusy(false), so 0 after a routine means
// every busy-on had its busy-off. busyCalls counts both kinds of call, and textsSet counts writes
// through setFieldText.
class FakeEditor final : public Editor
{
public:
    // Words rather than numbers, so any field a routine writes shows up as a change against a
    // snapshot taken before it ran.
    std::array<QString, CounterCount> texts{u"unsaved"_qs, u"edits"_qs, u"stay"_qs, u"put"_qs};
    int busyDepth = 0;
    int busyCalls = 0;
    int textsSet = 0;

    // The Counter's value is the array index; setFieldText writes the same slot that fieldText
    // reads.
    QString fieldText(Counter counter) const override { return texts[std::size_t(counter)]; }
    void setFieldText(Counter counter, const QString &text) override
    {
        texts[std::size_t(counter)] = text;
        ++textsSet;
    }
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        ++busyCalls;
    }
    // Sets all four texts without counting them in textsSet, as typing would, in the order lives,
    // coins, dragon coins, stars that every Texts list in these tests uses.
    void show(const QString &lives, const QString &coins, const QString &dc, const QString &stars)
    {
        texts = {lives, coins, dc, stars};
    }
};

using Texts = QList<QString>;

// A QList copy lets QCOMPARE print both sides when fields differ.
Texts textsOf(const FakeEditor &editor)
{
    return Texts(editor.texts.begin(), editor.texts.end());
}

// Hidden and system entries are listed too, leaving out only . and .., so a temporary or stray
// file left by a routine changes the list.
QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

// Each test works in a fresh temporary folder, which init makes before every test function and
// every data row.
class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void emptyNameDoesNothing();
    void loadShowsCounters_data();
    void loadShowsCounters();
    void loadLeavesFileAsItWas();
    void refusals_data();
    void refusals();

    void storeWritesExactlyFiveBytes();
    void storeConverts_data();
    void storeConverts();
    void storeRefusesUnstorableText_data();
    void storeRefusesUnstorableText();
#ifndef Q_OS_WIN
    void failedWriteIsReported();
#endif

private:
    QString makeFile(const QByteArray &bytes, const QString &name = u"state.zst"_qs);

    // Held by pointer so init can replace it; destroying the old QTemporaryDir removes its folder
    // and what is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Fails the test at once if the folder could not be made, since every path below lies in it.
    QVERIFY(m_dir->isValid());
}

QString TestProcess::makeFile(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir->filePath(name);
    // qFatal ends the whole run: a test whose file could not be written would check nothing.
    if (!Fixture::write(path, bytes))
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// With an empty path both routines report success yet call no busy, write no field, change no text
// and make no file.
void TestProcess::emptyNameDoesNothing()
{
    FakeEditor editor;
    const Texts before = textsOf(editor);
    QVERIFY(LoadState(QString(), editor).ok());
    QVERIFY(StoreState(QString(), editor).ok());
    QCOMPARE(editor.busyCalls, 0);
    QCOMPARE(editor.textsSet, 0);
    QCOMPARE(textsOf(editor), before);
    QVERIFY(entriesOf(m_dir->path()).isEmpty());
}

// A Stored value is five bytes: lives, coins, two dragon coin copies, stars. Shown lives are the
// byte plus one (4 shows "5", 255 shows "256"), and only the first dragon coin copy is shown: {3,
// 3, 1, 4, 3} shows "1".
void TestProcess::loadShowsCounters_data()
{
    QTest::addColumn<Fixture::Stored>("stored");
    QTest::addColumn<Texts>("shown");

    QTest::newRow("typical") << Fixture::Stored{4, 37, 2, 2, 12} << Texts{"5", "37", "2", "12"};
    QTest::newRow("lives byte 0 shows 1") << Fixture::Stored{0, 0, 0, 0, 0} << Texts{"1", "0", "0", "0"};
    QTest::newRow("lives byte 200 shows 201 whole") << Fixture::Stored{200, 1, 1, 1, 1} << Texts{"201", "1", "1", "1"};
    QTest::newRow("every byte 255") << Fixture::Stored{255, 255, 255, 255, 255} << Texts{"256", "255", "255", "255"};
    QTest::newRow("coins 150 and dragon coins 9 unlimited here")
        << Fixture::Stored{3, 150, 9, 9, 99} << Texts{"4", "150", "9", "99"};
    QTest::newRow("second dragon coin copy is not read")
        << Fixture::Stored{3, 3, 1, 4, 3} << Texts{"4", "3", "1", "3"};
}

void TestProcess::loadShowsCounters()
{
    QFETCH(Fixture::Stored, stored);
    QFETCH(Texts, shown);
    const QString path = makeFile(Fixture::saveState(stored));

    FakeEditor editor;
    const Outcome outcome = LoadState(path, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(textsOf(editor), shown);
    // Two busy calls ending at depth 0 means one on and one off around the load.
    QCOMPARE(editor.busyCalls, 2);
    QCOMPARE(editor.busyDepth, 0);
}

// The file is made read-only, loaded twice, and must keep both its bytes and its modification
// time.
void TestProcess::loadLeavesFileAsItWas()
{
    const QByteArray bytes = Fixture::saveState();
    const QString path = makeFile(bytes);
    // A load needs no write access.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    const QDateTime modified = QFileInfo(path).lastModified();

    FakeEditor editor;
    QVERIFY(LoadState(path, editor).ok());
    QVERIFY(LoadState(path, editor).ok()); // the same file again reads afresh
    QCOMPARE(Fixture::read(path), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

// Files that are not save states this program can edit: for a load and a
// store alike, a message that names the file and the reason, no field
// changes, no file changes and no file appears.
void TestProcess::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing" << notFoundText();
    QTest::newRow("folder") << "folder" << "folder";
#ifndef Q_OS_WIN
    QTest::newRow("fifo") << "fifo" << "pipe";
#endif
    QTest::newRow("character device") << "device" << "device";
    QTest::newRow("empty file") << "0" << "0 bytes long";
    QTest::newRow("one byte") << "1" << "1 byte long";
    QTest::newRow("one byte short of the last counter") << "8245" << "8245 bytes long";
}

// Each kind sets up the path: a folder, a FIFO or a device in its place, nothing for "missing", or
// a save state of the length in kind. Both routines then run on it, each with a fresh editor
// holding valid text.
void TestProcess::refusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QString path = m_dir->filePath(u"state.zst"_qs);
    QByteArray bytes;
    if (kind == u"folder") {
        QVERIFY(QDir(m_dir->path()).mkdir(u"state.zst"_qs));
#ifdef Q_OS_WIN
    } else if (kind == u"device") {
        path = u"\\\\.\\NUL"_qs;
#else
    } else if (kind == u"fifo") {
        // The mode 0600 lets only the owner read and write the FIFO; the expected reason names it
        // a pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"device") {
        path = u"/dev/null"_qs;
#endif
    } else if (kind != u"missing") {
        bytes = Fixture::saveState({}, kind.toLongLong());
        makeFile(bytes);
    }
    // Snapshot of the folder, compared after both routines ran, to show neither made or left a
    // file.
    const QStringList entries = entriesOf(m_dir->path());

    // LoadState and StoreState share one signature, so one loop checks each against the same path
    // and reason.
    for (const auto routine : {&LoadState, &StoreState}) {
        FakeEditor editor;
        editor.show(u"5"_qs, u"6"_qs, u"1"_qs, u"7"_qs);
        const Texts before = textsOf(editor);
        const Outcome outcome = routine(path, editor);
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.error.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
        QCOMPARE(textsOf(editor), before);
        QCOMPARE(editor.busyDepth, 0);
    }
    QCOMPARE(entriesOf(m_dir->path()), entries);
    // bytes stays null unless the test wrote the file itself, so only then are its contents
    // compared.
    if (!bytes.isNull())
        QCOMPARE(Fixture::read(path), bytes);
}

// Loaded from {4, 37, 1, 3, 12} with 9, 42, 3, 80 typed, the file becomes {8, 42, 3, 3, 80}: lives
// minus one, both dragon coin copies 3. The whole file is compared, so no other byte may change,
// and the fields keep what was typed.
void TestProcess::storeWritesExactlyFiveBytes()
{
    // The two dragon coin copies differ before and agree after.
    const QByteArray before = Fixture::saveState({4, 37, 1, 3, 12});
    const QString path = makeFile(before);

    FakeEditor editor;
    QVERIFY(LoadState(path, editor).ok());
    editor.show(u"9"_qs, u"42"_qs, u"3"_qs, u"80"_qs);
    const Outcome outcome = StoreState(path, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));

    QCOMPARE(Fixture::read(path), Fixture::saveState({8, 42, 3, 3, 80}));
    QCOMPARE(textsOf(editor), (Texts{"9", "42", "3", "80"}));
    QCOMPARE(editor.busyDepth, 0);
}

// What a field's text stores, and what the field shows once the file has
// been read back.
void TestProcess::storeConverts_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<Fixture::Stored>("stored");
    QTest::addColumn<Texts>("shown");

    QTest::newRow("coins .5 stores 0") << Texts{"2", ".5", "0", "0"} << Fixture::Stored{1, 0, 0, 0, 0}
                                       << Texts{"2", "0", "0", "0"};
    QTest::newRow("coins 1. stores 1") << Texts{"2", "1.", "0", "0"} << Fixture::Stored{1, 1, 0, 0, 0}
                                       << Texts{"2", "1", "0", "0"};
    QTest::newRow("lives 1. stores 0") << Texts{"1.", "0", "0", "0"} << Fixture::Stored{0, 0, 0, 0, 0}
                                       << Texts{"1", "0", "0", "0"};
    QTest::newRow("texts the rule reads leniently")
        << Texts{" 07", "7a", "4 ", "-"} << Fixture::Stored{6, 7, 4, 4, 0} << Texts{"7", "7", "4", "0"};
    QTest::newRow("empty fields but lives store 0")
        << Texts{"99", "", "", ""} << Fixture::Stored{98, 0, 0, 0, 0} << Texts{"99", "0", "0", "0"};
}

// Each row types its texts over a loaded file, stores it, and checks the stored bytes and what the
// fields show afterwards. For example, " 07" as lives stores 6 and shows "7", "7a" as coins stores
// 7, and "-" as stars stores 0.
void TestProcess::storeConverts()
{
    QFETCH(Texts, typed);
    QFETCH(Fixture::Stored, stored);
    QFETCH(Texts, shown);
    // Every starting byte differs from the byte each row expects stored, so a counter left
    // unwritten fails the comparison.
    const QString path = makeFile(Fixture::saveState({50, 50, 2, 1, 50}));

    FakeEditor editor;
    QVERIFY(LoadState(path, editor).ok());
    editor.show(typed[0], typed[1], typed[2], typed[3]);
    const Outcome outcome = StoreState(path, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(Fixture::read(path), Fixture::saveState(stored));
    QCOMPARE(textsOf(editor), shown);
}

void TestProcess::storeRefusesUnstorableText_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QString>("reason");

    QTest::newRow("lives 0") << Texts{"0", "1", "1", "1"} << "lives field holds \"0\"";
    QTest::newRow("lives 0.4") << Texts{"0.4", "1", "1", "1"} << "lives field holds \"0.4\"";
    QTest::newRow("lives empty") << Texts{"", "1", "1", "1"} << "lives field is empty";
    QTest::newRow("lives minus") << Texts{"-", "1", "1", "1"} << "lives field holds \"-\"";
    QTest::newRow("lives letters") << Texts{"abc", "1", "1", "1"} << "lives field holds \"abc\"";
    // Out of a byte's reach; only text that bypassed the field limits gets here.
    QTest::newRow("coins 256") << Texts{"5", "256", "1", "1"} << "coins field holds \"256\"";
    QTest::newRow("stars negative") << Texts{"5", "1", "1", "-3"} << "stars field holds \"-3\"";
}

// No load comes first here: the refused store must call no busy, leave the typed texts as they
// were and leave the file unchanged. "-" is refused as lives yet stores 0 as stars in
// storeConverts.
void TestProcess::storeRefusesUnstorableText()
{
    QFETCH(Texts, typed);
    QFETCH(QString, reason);
    const QByteArray bytes = Fixture::saveState();
    const QString path = makeFile(bytes);

    FakeEditor editor;
    editor.show(typed[0], typed[1], typed[2], typed[3]);
    const Outcome outcome = StoreState(path, editor);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
    QCOMPARE(textsOf(editor), typed);
    QCOMPARE(editor.busyCalls, 0);
    QCOMPARE(Fixture::read(path), bytes);
}

#ifndef Q_OS_WIN
// A write that fails part-way (here: a file size limit below the dragon
// coins' position, which holds for root too) is reported with how far it
// got, and the reload that follows does not hide it.
void TestProcess::failedWriteIsReported()
{
    const QString path = makeFile(Fixture::saveState({4, 37, 2, 2, 12}));
    FakeEditor editor;
    QVERIFY(LoadState(path, editor).ok());
    editor.show(u"9"_qs, u"42"_qs, u"3"_qs, u"80"_qs);

    // Zero-initialised so the struct holds no indeterminate values before getrlimit fills it.
    struct rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit low = old;
    // Only the soft limit is lowered, to 7000 bytes; with the hard limit unchanged, the setrlimit
    // below that restores the old value succeeds without privilege.
    low.rlim_cur = 7000;
    // Ignoring SIGXFSZ makes a write past the limit fail with an error the store can report,
    // instead of the signal ending the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const Outcome outcome = StoreState(path, editor);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(u"File too large"_qs), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(u"Only 2 of the 5 bytes were written"_qs), qPrintable(outcome.error));
    QCOMPARE(editor.busyDepth, 0);
    // The failed write must leave the file at its full size, neither grown nor cut short.
    QCOMPARE(QFileInfo(path).size(), Fixture::RealisticSize);
}
#endif

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
