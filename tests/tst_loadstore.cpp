// Loading and storing through the core against files on disk, with four
// texts in place of the window's fields, turned into counters and back as
// the window does it.
#include "failingstep.h"
#include "fixture.h"
#include "systemtext.h"
#include "textfields.h"

#include "prompts.h"

#include "core/files/positionedfile.h"
#include "core/files/windowspath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace Core;

namespace {

using CounterTexts::Outcome;

// Stands in for the window. show() puts four texts straight into the fields as if typed, in the
// order lives, coins, dragon coins, stars. Every Texts list below uses that same order.
class FakeEditor final : public TextFields
{
public:
    // The four placeholders differ from any text a load produces, so comparing against them shows
    // whether a load or a refused store wrote the fields.
    FakeEditor() { texts = {u"unsaved"_s, u"edits"_s, u"stay"_s, u"put"_s}; }
    void show(const QString &lives, const QString &coins, const QString &dc, const QString &stars)
    {
        texts = {lives, coins, dc, stars};
    }
};

using Texts = QList<QString>;

// Copies the four field texts into a plain list so a whole set of fields compares in one QCOMPARE.
Texts textsOf(const FakeEditor &editor)
{
    return Texts(editor.texts.begin(), editor.texts.end());
}

// Lists every entry of the folder, hidden and system ones included, leaving out only . and .., so
// a check for an empty folder also catches a file that a stray write left behind.
QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

class TestLoadStore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void emptyNameDoesNothing();
    void loadShowsCounters_data();
    void loadShowsCounters();
    void loadLeavesFileAsItWas();

    void storeWritesExactlyFiveBytes();
    void storeConverts_data();
    void storeConverts();
    void storeRefusesUnstorableText_data();
    void storeRefusesUnstorableText();

    void signature_data();
    void signature();
    void changedCountersAreNotWritten_data();
    void changedCountersAreNotWritten();
    void sameCountersNeedNoQuestion_data();
    void sameCountersNeedNoQuestion();
    void overwriteAfterQuestion();
    void failedStep_data();
    void failedStep();

    void extendedLengthPaths_data();
    void extendedLengthPaths();
    void longPathOpensAndSaves();

private:
    QString makeFile(const QByteArray &bytes, const QString &name = u"state.zst"_s);

    // A fresh temporary folder, made in init() and removed with its files when it is replaced or
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The fault code that failedStep() hands to FailingStep. It is set by failedStep_data(), which
    // QTest runs before the rows of failedStep().
    int m_failure = 0;
};

void TestLoadStore::init()
{
    // QTest calls init() before each row of each test function, so every row starts in an empty
    // folder and files of the same name in different rows never meet.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestLoadStore::makeFile(const QByteArray &bytes, const QString &name)
{
    const QString path = m_dir->filePath(name);
    // Writing under a name that already exists replaces that file's bytes, which later tests use
    // to play another program saving into the opened file. A fixture that cannot be written ends
    // the whole run, since no check after it would mean anything.
    if (!Fixture::write(path, bytes))
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// An empty name is a no-op in both directions: both calls report success, no field is set, and the
// folder check shows that no file was created either.
void TestLoadStore::emptyNameDoesNothing()
{
    FakeEditor editor;
    const Texts before = textsOf(editor);
    QVERIFY(loadState(QString(), editor.document, editor).ok());
    QVERIFY(storeState(QString(), editor.document, editor).ok());
    QCOMPARE(editor.textsSet, 0);
    QCOMPARE(textsOf(editor), before);
    QVERIFY(entriesOf(m_dir->path()).isEmpty());
}

void TestLoadStore::loadShowsCounters_data()
{
    // Stored holds lives, coins, dragon coins, the second dragon coin copy and stars. Lives shows
    // one more than its byte, so byte 4 shows "5", 0 shows "1" and 255 shows "256".
    QTest::addColumn<Fixture::Stored>("stored");
    QTest::addColumn<Texts>("shown");

    QTest::newRow("typical") << Fixture::Stored{4, 37, 2, 2, 12} << Texts{"5", "37", "2", "12"};
    QTest::newRow("lives byte 0 shows 1") << Fixture::Stored{0, 0, 0, 0, 0} << Texts{"1", "0", "0", "0"};
    QTest::newRow("lives byte 200 shows 201 whole") << Fixture::Stored{200, 1, 1, 1, 1} << Texts{"201", "1", "1", "1"};
    QTest::newRow("every byte 255") << Fixture::Stored{255, 255, 255, 255, 255} << Texts{"256", "255", "255", "255"};
    // Coins 150 and dragon coins 9 show as stored; a load puts no upper limit of its own on these
    // counters.
    QTest::newRow("coins 150 and dragon coins 9 unlimited here")
        << Fixture::Stored{3, 150, 9, 9, 99} << Texts{"4", "150", "9", "99"};
    // The copy byte is 4 while dragon coins is 1, yet the field shows 1, because only the first
    // copy is read.
    QTest::newRow("second dragon coin copy is not read")
        << Fixture::Stored{3, 3, 1, 4, 3} << Texts{"4", "3", "1", "3"};
}

void TestLoadStore::loadShowsCounters()
{
    QFETCH(Fixture::Stored, stored);
    QFETCH(Texts, shown);
    const QString path = makeFile(Fixture::saveState(stored));

    FakeEditor editor;
    const Outcome outcome = loadState(path, editor.document, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(textsOf(editor), shown);
}

void TestLoadStore::loadLeavesFileAsItWas()
{
    const QByteArray bytes = Fixture::saveState();
    const QString path = makeFile(bytes);
    // A load needs no write access.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    // Both the bytes and the modification time are taken before the loads and must match
    // afterwards, so a load neither writes nor rewrites the file, even the second time.
    const QDateTime modified = QFileInfo(path).lastModified();

    FakeEditor editor;
    QVERIFY(loadState(path, editor.document, editor).ok());
    QVERIFY(loadState(path, editor.document, editor).ok()); // the same file again reads afresh
    QCOMPARE(Fixture::read(path), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void TestLoadStore::storeWritesExactlyFiveBytes()
{
    // The two dragon coin copies differ before and agree after.
    const QByteArray before = Fixture::saveState({4, 37, 1, 3, 12});
    const QString path = makeFile(before);

    FakeEditor editor;
    QVERIFY(loadState(path, editor.document, editor).ok());
    // Typed lives 9 stores byte 8, and dragon coins 3 goes into both copies, which the old file
    // held as 1 and 3.
    editor.show(u"9"_s, u"42"_s, u"3"_s, u"80"_s);
    const Outcome outcome = storeState(path, editor.document, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));

    // The whole file is compared to a fixture that differs from the old one only in the counters,
    // so any byte written outside the five mapped positions fails here.
    QCOMPARE(Fixture::read(path), Fixture::saveState({8, 42, 3, 3, 80}));
    // After the store the fields show the file's counters, and for these texts that reads exactly
    // as typed.
    QCOMPARE(textsOf(editor), (Texts{"9", "42", "3", "80"}));
}

// What a field's text stores, and what the field shows once the file has
// been read back.
void TestLoadStore::storeConverts_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<Fixture::Stored>("stored");
    QTest::addColumn<Texts>("shown");

    // ".5" rounds half to even, to 0, and the field then shows "0" rather than what was typed.
    QTest::newRow("coins .5 stores 0") << Texts{"2", ".5", "0", "0"} << Fixture::Stored{1, 0, 0, 0, 0}
                                       << Texts{"2", "0", "0", "0"};
    QTest::newRow("coins 1. stores 1") << Texts{"2", "1.", "0", "0"} << Fixture::Stored{1, 1, 0, 0, 0}
                                       << Texts{"2", "1", "0", "0"};
    // Lives subtract one before storing: "1." reads as 1, stores byte 0 and shows "1" again.
    QTest::newRow("lives 1. stores 0") << Texts{"1.", "0", "0", "0"} << Fixture::Stored{0, 0, 0, 0, 0}
                                       << Texts{"1", "0", "0", "0"};
    // " 07" reads 7 and stores lives byte 6, and "7a" stops at the letter. "4 " goes into both
    // dragon coin copies, and a lone "-" reads as 0 for stars.
    QTest::newRow("texts the rule reads leniently")
        << Texts{" 07", "7a", "4 ", "-"} << Fixture::Stored{6, 7, 4, 4, 0} << Texts{"7", "7", "4", "0"};
    // Empty text reads as 0, which coins, dragon coins and stars store as it is. Lives would need
    // byte -1 and is refused, see storeRefusesUnstorableText.
    QTest::newRow("empty fields but lives store 0")
        << Texts{"99", "", "", ""} << Fixture::Stored{98, 0, 0, 0, 0} << Texts{"99", "0", "0", "0"};
}

void TestLoadStore::storeConverts()
{
    QFETCH(Texts, typed);
    QFETCH(Fixture::Stored, stored);
    QFETCH(Texts, shown);
    // The file starts with counters unlike every row's result, so each stored byte visibly
    // changes. Its two dragon coin copies also differ (2 and 1), so both must be written.
    const QString path = makeFile(Fixture::saveState({50, 50, 2, 1, 50}));

    FakeEditor editor;
    QVERIFY(loadState(path, editor.document, editor).ok());
    editor.show(typed[0], typed[1], typed[2], typed[3]);
    const Outcome outcome = storeState(path, editor.document, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(Fixture::read(path), Fixture::saveState(stored));
    // The fields show the counters read back from the file, so a lenient text such as " 07" comes
    // back as "7".
    QCOMPARE(textsOf(editor), shown);
}

void TestLoadStore::storeRefusesUnstorableText_data()
{
    QTest::addColumn<Texts>("typed");
    QTest::addColumn<QString>("reason");

    // Lives store the text minus one, so "0" needs byte -1, and "0.4" gives -0.6, which rounds to
    // -1; neither has a byte. Empty, "-" and letters all read as 0 and fail the same way.
    QTest::newRow("lives 0") << Texts{"0", "1", "1", "1"} << "lives field holds “0”";
    QTest::newRow("lives 0.4") << Texts{"0.4", "1", "1", "1"} << "lives field holds “0.4”";
    QTest::newRow("lives empty") << Texts{"", "1", "1", "1"} << "lives field is empty";
    QTest::newRow("lives minus") << Texts{"-", "1", "1", "1"} << "lives field holds “-”";
    QTest::newRow("lives letters") << Texts{"abc", "1", "1", "1"} << "lives field holds “abc”";
    // Out of a byte's reach; only text that bypassed the field limits gets here.
    QTest::newRow("coins 256") << Texts{"5", "256", "1", "1"} << "coins field holds “256”";
    // Minus three is below any byte.
    QTest::newRow("stars negative") << Texts{"5", "1", "1", "-3"} << "stars field holds “-3”";
}

void TestLoadStore::storeRefusesUnstorableText()
{
    QFETCH(Texts, typed);
    QFETCH(QString, reason);
    const QByteArray bytes = Fixture::saveState();
    // The file is a valid save state and is checked unchanged afterwards, so a refusal writes
    // nothing.
    const QString path = makeFile(bytes);

    FakeEditor editor;
    editor.show(typed[0], typed[1], typed[2], typed[3]);
    const Outcome outcome = storeState(path, editor.document, editor);
    QVERIFY(!outcome.ok());
    // The message names the file with the platform's separators and names the field with its text.
    QVERIFY2(outcome.error.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(reason), qPrintable(outcome.error));
    // A refused store leaves the fields as typed.
    QCOMPARE(textsOf(editor), typed);
    QCOMPARE(Fixture::read(path), bytes);
}


// A file is a save state by its first 21 bytes, whatever its name or size:
// at a load, and at a store into a file that was swapped for another after
// it was opened.
void TestLoadStore::signature_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isSaveState");

    // Every row built from a save state keeps these counters. The swapped-in file in signature()
    // then holds what the opened one did, so a store there raises no question about another
    // program.
    const Fixture::Stored stored{4, 37, 2, 2, 12};
    // Overwrites the start of a save state with head and leaves the rest in place, counters
    // included.
    const auto withHead = [&](const QByteArray &head, qint64 size = Fixture::RealisticSize) {
        QByteArray bytes = Fixture::saveState(stored, size);
        bytes.replace(0, head.size(), head);
        return bytes;
    };
    // Only the first 21 bytes, through "File", must match; what follows, such as the version, may
    // differ.
    QTest::newRow("version 0.6") << withHead(Fixture::header(" V0.6")) << true;
    QTest::newRow("version 143") << withHead(Fixture::header(" V143")) << true;
    QTest::newRow("exactly 8246 bytes with the signature") << Fixture::saveState(stored, 8246) << true;
    // A lower-case first letter, a changed 21st byte and a signature shifted by one byte each fail
    // the check.
    QTest::newRow("first byte wrong") << withHead("zSNES Save State File V143") << false;
    QTest::newRow("21st byte wrong") << withHead("ZSNES Save State Fil_ V143") << false;
    QTest::newRow("signature one byte late") << withHead(" ZSNES Save State File") << false;
    QTest::newRow("all zeros") << QByteArray(Fixture::RealisticSize, '\0') << false;
    QByteArray text;
    // Repeats the line until the text reaches at least 9000 bytes, none of its opening bytes
    // matching the signature.
    while (text.size() < 9000)
        text += "Notes on the second world: the secret exit is behind the waterfall.\n";
    QTest::newRow("plain text") << text << false;
}

void TestLoadStore::signature()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isSaveState);
    // The refusal lists the accepted emulators and follows "Cannot read " at a load or "Cannot
    // save " at a store.
    const QString refusal = u"file “%1”:\nIt is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes."_s.arg(QDir::toNativeSeparators(
        m_dir->filePath(u"state.zst"_s)));

    // Opening it.
    const QString path = makeFile(bytes);
    FakeEditor reader;
    const Texts untouched = textsOf(reader);
    const Outcome loaded = loadState(path, reader.document, reader);
    if (isSaveState) {
        QVERIFY2(loaded.ok(), qPrintable(loaded.error));
        QCOMPARE(textsOf(reader), (Texts{"5", "37", "2", "12"}));
    } else {
        QCOMPARE(loaded.error, u"Cannot read "_s + refusal);
        // A refused load leaves the placeholder texts.
        QCOMPARE(textsOf(reader), untouched);
    }
    QCOMPARE(Fixture::read(path), bytes);

    // Saving into it after it took the place of the save state that was opened.
    makeFile(Fixture::saveState({4, 37, 2, 2, 12}));
    FakeEditor writer;
    QVERIFY(loadState(path, writer.document, writer).ok());
    // The row's bytes go into a second file that then takes the opened file's path, a new file
    // under the same name. QFile::rename does not replace an existing target, hence the remove
    // first.
    makeFile(bytes, u"swapped"_s);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(m_dir->filePath(u"swapped"_s), path));
    writer.show(u"9"_s, u"42"_s, u"3"_s, u"80"_s);
    const Outcome stored = storeState(path, writer.document, writer);
    if (isSaveState) {
        QVERIFY2(stored.ok(), qPrintable(stored.error));
        QByteArray expected = bytes;
        // Only the five counter bytes of the swapped-in file change; its other bytes stay as the
        // row made them.
        Fixture::place(expected, {8, 42, 3, 3, 80});
        QCOMPARE(Fixture::read(path), expected);
    } else {
        // The store is refused as a load would be, the fields keep what was typed and the file is
        // untouched.
        QCOMPARE(stored.error, u"Cannot save "_s + refusal);
        QCOMPARE(textsOf(writer), (Texts{"9", "42", "3", "80"}));
        QCOMPARE(Fixture::read(path), bytes);
    }
}

// Another program (the emulator, saving newer progress into the same slot)
// wrote the file after it was opened here: a store writes nothing and says
// what differs, shown as the window shows numbers.
void TestLoadStore::changedCountersAreNotWritten_data()
{
    QTest::addColumn<Fixture::Stored>("elsewhere");
    QTest::addColumn<QStringList>("listed");

    // A counter is listed when the file's value differs from the last read (4, 37, 2, 2, 12), not
    // from the window. Lives 4 stays unlisted even though the window says 9.
    QTest::newRow("coins and stars") << Fixture::Stored{4, 50, 2, 2, 30}
                                     << QStringList{"Coins: 50 in the file, 42 in the window",
                                                    "Stars: 30 in the file, 80 in the window"};
    // Lives byte 9 shows as 10.
    QTest::newRow("lives, shown one more than kept")
        << Fixture::Stored{9, 37, 2, 2, 12} << QStringList{"Lives: 10 in the file, 9 in the window"};
    // Dragon coins are listed at 3 in the file even though the window also says 3, since 2 was
    // read at the open.
    QTest::newRow("dragon coins to the window's own number")
        << Fixture::Stored{4, 37, 3, 3, 12} << QStringList{"Dragon coins: 3 in the file, 3 in the window"};
    QTest::newRow("every counter") << Fixture::Stored{0, 0, 0, 0, 0}
                                   << QStringList{"Lives: 1 in the file, 9 in the window",
                                                  "Coins: 0 in the file, 42 in the window",
                                                  "Dragon coins: 0 in the file, 3 in the window",
                                                  "Stars: 0 in the file, 80 in the window"};
}

void TestLoadStore::changedCountersAreNotWritten()
{
    QFETCH(Fixture::Stored, elsewhere);
    QFETCH(QStringList, listed);
    const QString path = makeFile(Fixture::saveState({4, 37, 2, 2, 12}));
    FakeEditor editor;
    QVERIFY(loadState(path, editor.document, editor).ok());
    // Written under the same name, so the opened file now holds these counters.
    const QByteArray newer = Fixture::saveState(elsewhere);
    makeFile(newer);
    editor.show(u"9"_s, u"42"_s, u"3"_s, u"80"_s);

    const Outcome outcome = storeState(path, editor.document, editor);
    // A changed file is not an error: ok() is false, error is empty and changedInFile carries the
    // four counters found in the file.
    QVERIFY(!outcome.ok());
    QVERIFY(outcome.error.isEmpty());
    QVERIFY(outcome.changedInFile);
    QCOMPARE(*outcome.changedInFile, (StoredCounters{elsewhere.lives, elsewhere.coins, elsewhere.dragonCoins,
                                                     elsewhere.stars}));
    // What the window asks then.
    const QString question = Prompts::changedQuestion(path, editor.document.lastRead(), *outcome.changedInFile,
                                                      editor.texts);
    QVERIFY2(question.contains(u"Another program has changed file “%1”"_s.arg(QDir::toNativeSeparators(path))),
             qPrintable(question));
    // Only the counter rows of the question are compared, in their order.
    const QStringList rows = question.split(u'\n').filter(u" in the file, "_s);
    QCOMPARE(rows, listed);
    // Nothing was written, and the typed texts remain.
    QCOMPARE(Fixture::read(path), newer);
    QCOMPARE(textsOf(editor), (Texts{"9", "42", "3", "80"}));
}

// Only the four counters read from the file decide; everything else the
// other program wrote is left as it is, since only the mapped bytes change.
void TestLoadStore::sameCountersNeedNoQuestion_data()
{
    QTest::addColumn<Fixture::Stored>("opened");
    QTest::addColumn<QByteArray>("elsewhere"); // empty: nothing wrote the file
    QTest::addColumn<Texts>("typed");

    const Fixture::Stored stored{4, 37, 2, 2, 12};
    // Every byte after the signature is inverted, then the four counters are put back with the
    // second dragon coin copy left inverted. Only unread bytes then differ from the opened file.
    QByteArray rewritten = Fixture::saveState(stored);
    for (qsizetype i = qsizetype(Core::Zsnes::Signature.size()); i < rewritten.size(); ++i)
        rewritten[i] = char(~rewritten[i]);
    Fixture::Stored rewrittenCopy = stored;
    rewrittenCopy.dragonCopy = Fixture::storedIn(rewritten).dragonCopy;
    Fixture::place(rewritten, rewrittenCopy);

    QTest::newRow("every other byte rewritten") << stored << rewritten << Texts{"9", "42", "3", "80"};
    QByteArray copyOnly = Fixture::saveState(stored);
    // Changes only the second dragon coin copy, which a load does not read.
    copyOnly[Fixture::At::DragonCopy - 1] = 4;
    QTest::newRow("only the unread dragon coin copy changed") << stored << copyOnly << Texts{"9", "42", "3", "80"};
    // Nothing rewrote the file. The window lowers coins from 150 to 99, which is stored without a
    // question because the file still holds what was read.
    QTest::newRow("coins 150 shown lowered to 99")
        << Fixture::Stored{4, 150, 2, 2, 12} << QByteArray() << Texts{"5", "99", "2", "12"};
}

void TestLoadStore::sameCountersNeedNoQuestion()
{
    QFETCH(Fixture::Stored, opened);
    QFETCH(QByteArray, elsewhere);
    QFETCH(Texts, typed);
    const QString path = makeFile(Fixture::saveState(opened));
    FakeEditor editor;
    QVERIFY(loadState(path, editor.document, editor).ok());
    if (!elsewhere.isEmpty())
        makeFile(elsewhere);
    // The expectation starts from the file as it is now, the other program's bytes included.
    const QByteArray before = Fixture::read(path);
    editor.show(typed[0], typed[1], typed[2], typed[3]);

    const Outcome outcome = storeState(path, editor.document, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QByteArray expected = before;
    const auto number = [&](int i) { return quint8(typed[i].toInt()); };
    // Lives store typed minus one and dragon coins go to both copies, so typed 9, 42, 3, 80
    // expects bytes 8, 42, 3, 3, 80 in the current file.
    Fixture::place(expected, {quint8(number(0) - 1), number(1), number(2), number(2), number(3)});
    QCOMPARE(Fixture::read(path), expected);
}

// The window writes over the other program's counters by remembering what
// the question showed and storing again; a second save then asks nothing,
// and a file changed once more asks again.
void TestLoadStore::overwriteAfterQuestion()
{
    const QString path = makeFile(Fixture::saveState({4, 37, 2, 2, 12}));
    FakeEditor editor;
    QVERIFY(loadState(path, editor.document, editor).ok());
    // Another program raises coins to 50 and stars to 30, while the window types lives 42 over the
    // opened counters.
    makeFile(Fixture::saveState({4, 50, 2, 2, 30}));
    editor.show(u"42"_s, u"37"_s, u"2"_s, u"12"_s);

    Outcome outcome = storeState(path, editor.document, editor);
    QVERIFY(outcome.changedInFile);
    // Taking the file's counters as the last read answers the question. The next store sees no
    // change and writes the window's coins 37 and stars 12 over 50 and 30, with lives 42 as byte
    // 41.
    editor.document.setLastRead(*outcome.changedInFile);
    outcome = storeState(path, editor.document, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(Fixture::read(path), Fixture::saveState({41, 37, 2, 2, 12}));

    // A second save with nothing else writing needs no question, and lives 43 stores byte 42.
    editor.show(u"43"_s, u"37"_s, u"2"_s, u"12"_s);
    outcome = storeState(path, editor.document, editor);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(Fixture::read(path), Fixture::saveState({42, 37, 2, 2, 12}));

    // Another change, stars 12 to 13, raises the question again, and the file keeps the other
    // program's bytes.
    makeFile(Fixture::saveState({42, 37, 2, 2, 13}));
    outcome = storeState(path, editor.document, editor);
    QVERIFY(outcome.changedInFile);
    QCOMPARE(Fixture::read(path), Fixture::saveState({42, 37, 2, 2, 13}));
}

// Each step of a store that can fail after the file was opened for writing
// (see FailingStep): the save is reported as failed with the reason, and the
// fields keep what was typed. Whatever reached the file is this program's
// own: a second save writes without asking about "another program's" changes.
void TestLoadStore::failedStep_data()
{
    QTest::addColumn<int>("step"); // a FailingStep::Step
    QTest::addColumn<QString>("error");

    // The flush, read-back and close rows quote diskFaultText() for this fault in their messages.
    const int failure = DiskFault;
    const QString reason = diskFaultText();
#ifndef Q_OS_WIN
    // The write stops after 2 of the 5 counter bytes, and the message carries its own reason and
    // the count written.
    QTest::newRow("a write, part-way") << int(FailingStep::Write)
                                       << u"Cannot save file “%1”:\nThe system could not read or write the file. (File too large.)\nOnly 2 of the 5 bytes were written."_s;
#endif
    // The bytes reached the file but their flush failed, so the save is reported as failed with a
    // warning about the disk.
    QTest::newRow("the flush") << int(FailingStep::Flush)
                               << u"Cannot save file “%1”:\n"_s + reason
                                      + u"\nThe bytes were written but may not have reached the disk."_s;
    // The bytes were flushed before the read-back failed, so the message says the counters were
    // saved.
    QTest::newRow("the read-back") << int(FailingStep::ReadBack)
                                   << u"The counters were saved, but reading them back failed.\n"
                                      "Cannot read file “%1”:\n"_s + reason;
    // Once the bytes are flushed and read back the save is done; a close
    // that fails then is a read-back that failed, not a save.
    QTest::newRow("the close") << int(FailingStep::Close)
                               << u"The counters were saved, but reading them back failed.\n"
                                  "Cannot read file “%1”:\n"_s + reason;
    // Kept in a member because the rows carry only the step and the message; failedStep() reads it
    // for every row.
    m_failure = failure;
}

void TestLoadStore::failedStep()
{
    QFETCH(int, step);
    QFETCH(QString, error);
    const QString path = makeFile(Fixture::saveState({4, 37, 2, 2, 12}));
    FakeEditor editor;
    QVERIFY(loadState(path, editor.document, editor).ok());
    editor.show(u"9"_s, u"42"_s, u"3"_s, u"80"_s);

    Outcome outcome;
    {
        // The FailingStep lives only inside this block, so the second store below runs without it.
        const FailingStep failure(editor.document, FailingStep::Step(step), m_failure);
        outcome = storeState(path, editor.document, editor);
    }

    QCOMPARE(outcome.error, error.arg(QDir::toNativeSeparators(path)));
    // A failed step is not reported as a change by another program.
    QVERIFY(!outcome.changedInFile);
    QCOMPARE(textsOf(editor), (Texts{"9", "42", "3", "80"}));
    // The file keeps its size, even after a write that stopped part-way.
    QCOMPARE(QFileInfo(path).size(), Fixture::RealisticSize);

    // The retry succeeds without a question, because whatever the failed store left in the file
    // counts as this program's own. All five bytes are then written.
    const Outcome again = storeState(path, editor.document, editor);
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(Fixture::read(path), Fixture::saveState({8, 42, 3, 3, 80}));
}

// Windows' file calls get every absolute path in the form they take at any
// length; the conversion is plain string work, tried on every platform.
void TestLoadStore::extendedLengthPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extended");

    // 280 characters, so the row using it exceeds 260.
    const QString longFolder = QString(280, u'd');
    QTest::newRow("drive, Qt's separators") << u"C:/Users/ann/slot.zs1"_s << uR"(\\?\C:\Users\ann\slot.zs1)"_s;
    QTest::newRow("drive, Windows' separators") << uR"(d:\saves\slot.zst)"_s << uR"(\\?\d:\saves\slot.zst)"_s;
    QTest::newRow("drive root") << u"C:/"_s << uR"(\\?\C:\)"_s;
    QTest::newRow("longer than 260") << u"C:/"_s + longFolder + u"/slot.zst"_s
                                     << uR"(\\?\C:\)"_s + longFolder + uR"(\slot.zst)"_s;
    // The extended form takes every name literally: these are resolved first.
    QTest::newRow("dot and dot-dot") << u"C:/a/./b/../slot.zst"_s << uR"(\\?\C:\a\slot.zst)"_s;
    // Doubled separators collapse and a trailing one is dropped, though a bare drive root keeps
    // its backslash.
    QTest::newRow("doubled and trailing separators") << uR"(C:\a\\b\)"_s << uR"(\\?\C:\a\b)"_s;
    QTest::newRow("dot-dot stops at the drive") << u"C:/../slot.zst"_s << uR"(\\?\C:\slot.zst)"_s;
    QTest::newRow("share") << uR"(\\server\share\saves\slot.zs1)"_s << uR"(\\?\UNC\server\share\saves\slot.zs1)"_s;
    QTest::newRow("share, Qt's separators") << u"//server/share/slot.zs1"_s << uR"(\\?\UNC\server\share\slot.zs1)"_s;
    // The server and share form the root, and a dot-dot cannot climb above it.
    QTest::newRow("dot-dot stops at the share") << u"//server/share/a/../../slot.zs1"_s
                                                << uR"(\\?\UNC\server\share\slot.zs1)"_s;
    // As they are: already extended, devices, what names no file on a share,
    // and relative paths, which only get Windows' separators.
    QTest::newRow("already extended") << uR"(\\?\C:\a\..\b)"_s << uR"(\\?\C:\a\..\b)"_s;
    QTest::newRow("already extended share") << uR"(\\?\UNC\server\share\x)"_s << uR"(\\?\UNC\server\share\x)"_s;
    QTest::newRow("device") << uR"(\\.\NUL)"_s << uR"(\\.\NUL)"_s;
    QTest::newRow("named pipe") << uR"(\\.\pipe\emulator)"_s << uR"(\\.\pipe\emulator)"_s;
    QTest::newRow("server without share") << uR"(\\server)"_s << uR"(\\server)"_s;
    QTest::newRow("server, empty share") << uR"(\\server\\x)"_s << uR"(\\server\\x)"_s;
    QTest::newRow("relative") << u"saves/slot.zs1"_s << uR"(saves\slot.zs1)"_s;
    QTest::newRow("relative to the drive's root") << uR"(\saves\slot.zs1)"_s << uR"(\saves\slot.zs1)"_s;
    // A drive letter with no separator after it is relative to that drive's current folder and
    // stays unchanged.
    QTest::newRow("relative to a drive's folder") << u"C:slot.zs1"_s << u"C:slot.zs1"_s;
    // Only an ASCII letter makes a drive, so this path counts as relative and gets Windows'
    // separators only.
    QTest::newRow("a letter beyond ASCII is no drive") << u"\u00c4:/slot.zs1"_s << u"\u00c4:\\slot.zs1"_s;
}

void TestLoadStore::extendedLengthPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, extended);
    QCOMPARE(extendedLengthPath(path), extended);
}

// A save state deep in folders, its whole path well beyond Windows' 260
// characters, opens and saves like any other.
void TestLoadStore::longPathOpensAndSaves()
{
    QString folder = m_dir->path();
    // Appends until the folder alone passes 300 characters, beyond Windows' 260 even before the
    // file name.
    while (folder.size() <= 300)
        folder += u"/a folder of saves with a rather long name"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/level 1.zs1"_s;
    QVERIFY(Fixture::write(path, Fixture::saveState({4, 37, 2, 2, 12})));

    FakeEditor editor;
    const Outcome loaded = loadState(path, editor.document, editor);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(textsOf(editor), (Texts{"5", "37", "2", "12"}));
    editor.show(u"9"_s, u"42"_s, u"3"_s, u"80"_s);
    const Outcome stored = storeState(path, editor.document, editor);
    QVERIFY2(stored.ok(), qPrintable(stored.error));
    // The same five bytes change as they would for a short path.
    QCOMPARE(Fixture::read(path), Fixture::saveState({8, 42, 3, 3, 80}));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestLoadStore)
#include "tst_loadstore.moc"
