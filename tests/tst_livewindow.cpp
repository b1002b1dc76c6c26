// The window on a game RetroArch is running: File > Connect to RetroArch,
// Save into the game, Refresh, and every refusal, against a stand-in that
// answers as RetroArch does (retroarchstandin.h). The stand-in's work RAM
// shows what reached the game: the counters' five bytes, or nothing.
#include "fixture.h"
#include "commandline.h"
#include "retroarchstandin.h"
#include "windowundertest.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;
using RetroArchStandIn::freePort;
using RetroArchStandIn::Mode;
using RetroArchStandIn::StandIn;
using Wram = std::array<quint8, 131072>;

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(ChangedAnswer)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The WRAM's addresses where `after` differs from `before`.
QList<int> changed(const Wram &before, const Wram &after)
{
    QList<int> addresses;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            addresses << int(i);
    }
    return addresses;
}

const QList<int> CounterAddresses{0x0DBE, 0x0DBF, 0x0F48, 0x1420, 0x1422};

} // namespace

class TestLiveWindow : public QObject, public WindowUnderTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { closeWindow(); }

    void connects_data();
    void connects();
    void refusals_data();
    void refusals();
    void savesIntoTheGame();
    void gameChangedMeanwhile_data();
    void gameChangedMeanwhile();
    void refreshReadsAgain();
    void waitsWithoutBlocking();
    void gameNameShownPlain();
    void closesWhileWaiting();
    void fileAndGameTakeTurns();
    void typedAddresses_data();
    void typedAddresses();
    void unstorableField();
    void fromTheCommandLine_data();
    void addressDialog_data();
    void addressDialog();
    void fromTheCommandLine();
    void everyWayInWaits_data();
    void everyWayInWaits();
    void anotherGameIsRefused_data();
    void anotherGameIsRefused();
    void refreshNamesAnotherGame();
    void outsideNamesActOnNothing_data();
    void outsideNamesActOnNothing();

private:
    // Connects through File > Connect to RetroArch, typing `address`, and
    // waits for the answer.
    void connectTo(const QString &address, int patience = 10000);
    QString address(const StandIn &standIn) const { return u"127.0.0.1:%1"_s.arg(standIn.port()); }
    QString statusLine() const { return m_window->findChild<QLabel *>(u"documentStatus"_s)->text(); }
    void waitForAnswer(int patience = 10000) { QTRY_VERIFY_WITH_TIMEOUT(!m_window->waiting(), patience); }
    // The game the window shows, or nothing while a file (or nothing) is open.
    const LiveGame *liveGame() const
    {
        const auto *game = qobject_cast<const GameDocument *>(m_window->document());
        return game ? &game->liveGame() : nullptr;
    }
};

void TestLiveWindow::init()
{
    openWindow();
    m_window->setLivePatience(100, 3);
}

void TestLiveWindow::connectTo(const QString &typed, int patience)
{
    m_prompts->addresses << typed;
    action("connectAction")->trigger();
    waitForAnswer(patience);
}

void TestLiveWindow::connects_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QList<int>>("lost");
    QTest::newRow("memory map") << Mode::MemoryMap << QList<int>{};
    QTest::newRow("system RAM") << Mode::SystemRam << QList<int>{};
    QTest::newRow("datagrams lost") << Mode::MemoryMap << QList<int>{0, 2};
    // RetroArch names a core it has no information file on, where it names the console.
    QTest::newRow("a core without its information file") << Mode::NoInfoFile << QList<int>{};
}

// The running game's counters show in the fields, as a file's would, and the
// status bar names RetroArch, the game and that the numbers are live.
void TestLiveWindow::connects()
{
    QFETCH(Mode, mode);
    QFETCH(QList<int>, lost);
    StandIn standIn(mode, lost);
    const Wram before = standIn.wram();
    connectTo(address(standIn));
    QCOMPARE(m_prompts->warnings, QStringList());
    QVERIFY(liveGame());
    QCOMPARE(texts(), (Texts{u"3"_s, u"7"_s, u"1"_s, u"15"_s}));
    const QString status = statusLine().simplified();
    const QString console = mode == Mode::NoInfoFile ? u"Snes9x 2010"_s : u"super_nes"_s;
    QVERIFY2(status.startsWith(u"RetroArch at %1 “cartridge” (%2) Live numbers, read at "_s.arg(address(standIn), console)),
             qPrintable(status));
    QVERIFY(action("refreshAction")->isEnabled());
    QCOMPARE(changed(before, standIn.wram()), QList<int>());
}

void TestLiveWindow::refusals_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("said");
    QTest::newRow("no game") << Mode::Contentless << u"runs no game"_s;
    QTest::newRow("another console") << Mode::OtherConsole << u"runs a game of “mega_drive”, which is neither"_s;
    QTest::newRow("no memory") << Mode::NoMemory << u"shows none of the game's memory (of the cores the editor knows, "
                                                    "bsnes, bsnes-hd beta do so)"_s;
    QTest::newRow("silent") << Mode::Silent << u"did not answer"_s;
    QTest::newRow("other addresses") << Mode::OtherAddress << u"does not answer as RetroArch does"_s;
    QTest::newRow("too long") << Mode::Long << u"does not answer as RetroArch does"_s;
}

// A refusal names the address and says what to do; the window keeps what it
// showed, and nothing reaches the game.
void TestLiveWindow::refusals()
{
    QFETCH(Mode, mode);
    QFETCH(QString, said);
    StandIn standIn(mode);
    const Wram before = standIn.wram();
    connectTo(address(standIn));
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(m_prompts->warnings.first().contains(address(standIn)), qPrintable(m_prompts->warnings.first()));
    QVERIFY2(m_prompts->warnings.first().contains(said), qPrintable(m_prompts->warnings.first()));
    QVERIFY(!liveGame());
    QCOMPARE(texts(), (Texts{QString(), QString(), QString(), QString()}));
    QVERIFY(!action("refreshAction")->isEnabled());
    // Save has nothing to write to.
    QTest::keyClicks(field("livesField"), u"9"_s);
    action("saveAction")->trigger();
    QCOMPARE(changed(before, standIn.wram()), QList<int>());
}

// Save writes the five bytes alone, and the fields show what the game holds.
void TestLiveWindow::savesIntoTheGame()
{
    StandIn standIn(Mode::SystemRam);
    const Wram before = standIn.wram();
    connectTo(address(standIn));
    field("livesField")->setText(u"9"_s);
    field("coinsField")->setText(u"42"_s);
    field("dragonCoinsField")->setText(u"4"_s);
    field("starsField")->setText(u"80"_s);
    QTest::keyClick(field("starsField"), Qt::Key_S, Qt::ControlModifier);
    waitForAnswer();
    QCOMPARE(m_prompts->warnings, QStringList());
    QCOMPARE(changed(before, standIn.wram()), CounterAddresses);
    QCOMPARE(standIn.wram()[0x0DBE], quint8(8));
    QCOMPARE(standIn.wram()[0x0DBF], quint8(42));
    QCOMPARE(standIn.wram()[0x1420], quint8(4));
    QCOMPARE(standIn.wram()[0x1422], quint8(4));
    QCOMPARE(standIn.wram()[0x0F48], quint8(80));
    QCOMPARE(texts(), (Texts{u"9"_s, u"42"_s, u"4"_s, u"80"_s}));
    // The status lines say so in place of when the numbers were read, below
    // RetroArch's address and the game's name.
    const QString status = statusLine().simplified();
    QVERIFY2(status.startsWith(u"RetroArch at %1 “cartridge” (super_nes) Written into the game at "_s
                                   .arg(address(standIn))),
             qPrintable(status));
}

void TestLiveWindow::gameChangedMeanwhile_data()
{
    QTest::addColumn<ChangedAnswer>("answer");
    QTest::addColumn<quint8>("livesInGame"); // stored, after the answer
    QTest::addColumn<QString>("livesShown");
    QTest::newRow("overwrite") << ChangedAnswer::Overwrite << quint8(8) << u"9"_s;
    QTest::newRow("show the game's") << ChangedAnswer::ShowTheirs << quint8(0) << u"1"_s;
    QTest::newRow("cancel") << ChangedAnswer::Cancel << quint8(0) << u"9"_s;
}

// The player lost lives since the numbers were read: the window says so and
// asks, as for a file, and writes nothing unless told to.
void TestLiveWindow::gameChangedMeanwhile()
{
    QFETCH(ChangedAnswer, answer);
    QFETCH(quint8, livesInGame);
    QFETCH(QString, livesShown);
    StandIn standIn(Mode::MemoryMap);
    connectTo(address(standIn));
    standIn.wram()[0x0DBE] = 0;
    const Wram before = standIn.wram();
    field("livesField")->setText(u"9"_s);
    m_prompts->changedAnswers << answer;
    action("saveAction")->trigger();
    waitForAnswer();
    QCOMPARE(m_prompts->questions,
             QStringList{u"The game RetroArch runs at %1 has changed since its numbers were read here:\n\n"
                         "Lives: 1 in the game, 9 in the window\n\n"
                         "Overwrite the game's numbers with the window's, show the game's numbers instead, "
                         "or cancel?"_s.arg(address(standIn))});
    QCOMPARE(m_prompts->changedIn, QList<ChangedIn>{ChangedIn::Game});
    QCOMPARE(m_prompts->warnings, QStringList());
    QCOMPARE(standIn.wram()[0x0DBE], livesInGame);
    const QList<int> written = changed(before, standIn.wram());
    QVERIFY(written.isEmpty() || written == QList<int>{0x0DBE});
    QCOMPARE(texts().first(), livesShown);
}

// Refresh (F5) reads the game again; a read that fails says when the fields
// were read, and they keep those numbers.
void TestLiveWindow::refreshReadsAgain()
{
    auto standIn = std::make_unique<StandIn>(Mode::MemoryMap);
    const QString at = address(*standIn);
    connectTo(at);
    standIn->wram()[0x0DBF] = 55;
    QTest::keyClick(field("livesField"), Qt::Key_F5);
    waitForAnswer();
    QCOMPARE(texts(), (Texts{u"3"_s, u"55"_s, u"1"_s, u"15"_s}));
    QCOMPARE(m_prompts->warnings, QStringList());

    standIn.reset(); // RetroArch quits
    action("refreshAction")->trigger();
    waitForAnswer();
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(m_prompts->warnings.first().contains(u"The fields show what the game held at "_s),
             qPrintable(m_prompts->warnings.first()));
    QCOMPARE(texts(), (Texts{u"3"_s, u"55"_s, u"1"_s, u"15"_s}));
    QVERIFY(liveGame());
}

// While RetroArch is asked, the window goes on handling events, with the
// commands that would start another request off, and on again after.
void TestLiveWindow::waitsWithoutBlocking()
{
    StandIn standIn(Mode::Silent);
    m_window->setLivePatience(300, 3);
    m_window->connectTo(address(standIn));
    QVERIFY(m_window->waiting());
    for (const char *name : {"openAction", "saveAction", "connectAction", "refreshAction"})
        QVERIFY2(!action(name)->isEnabled(), name);
    bool ticked = false;
    QTimer::singleShot(50, [&ticked] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 500);
    QVERIFY(m_window->waiting());
    waitForAnswer();
    for (const char *name : {"openAction", "saveAction", "connectAction"})
        QVERIFY2(action(name)->isEnabled(), name);
    QCOMPARE(m_prompts->warnings.size(), 1);
}

// The game's name comes from RetroArch: too long for the status bar, it is
// cut there and shown whole in the tooltip, as text, never as markup.
void TestLiveWindow::gameNameShownPlain()
{
    StandIn standIn(Mode::MemoryMap);
    const QString name = u"<b>Game</b> <img src=x> &amp; a name far too long for the window's status bar"_s;
    standIn.setContent(name.toUtf8());
    connectTo(address(standIn));
    auto *status = m_window->findChild<QLabel *>(u"documentStatus"_s);
    QCOMPARE(status->textFormat(), Qt::PlainText);
    QVERIFY2(status->text().contains(u"<b>Game</b>"_s), qPrintable(status->text()));
    QVERIFY(status->text().contains(u"…"_s));
    QVERIFY2(status->toolTip().contains(name.toHtmlEscaped()), qPrintable(status->toolTip()));
    QVERIFY(!status->toolTip().contains(u"<b>"_s));
}

// Closed while RetroArch is asked, the window goes once the request's
// tries are over, and its answer is dropped.
void TestLiveWindow::closesWhileWaiting()
{
    StandIn standIn(Mode::Silent);
    m_window->setLivePatience(200, 2);
    m_window->connectTo(address(standIn));
    QVERIFY(m_window->waiting());
    QElapsedTimer timer;
    timer.start();
    m_window.reset();
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QTest::qWait(50); // the answer, had it been posted, would come now
    QVERIFY(m_prompts->warnings.isEmpty());
    openWindow(); // for cleanup()
}

// A file opened after connecting is what Save writes to, and the game is
// left alone; connecting again closes the file.
void TestLiveWindow::fileAndGameTakeTurns()
{
    StandIn standIn(Mode::MemoryMap);
    const Wram before = standIn.wram();
    connectTo(address(standIn));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"game.zs1"_s);
    QVERIFY(Fixture::write(path, Fixture::saveState({4, 50, 2, 2, 12})));
    m_window->openFile(path);
    QVERIFY(!liveGame());
    field("coinsField")->setText(u"60"_s);
    action("saveAction")->trigger();
    QCOMPARE(m_prompts->warnings, QStringList());
    QCOMPARE(Fixture::storedIn(Fixture::read(path)).coins, quint8(60));
    QCOMPARE(changed(before, standIn.wram()), QList<int>());

    connectTo(address(standIn));
    QVERIFY(liveGame());
    QCOMPARE(m_window->saveState().path(), QString());
    QCOMPARE(texts(), (Texts{u"3"_s, u"7"_s, u"1"_s, u"15"_s}));
    // Offered again: the address last connected to.
    action("connectAction")->trigger();
    QCOMPARE(m_prompts->offeredAddresses.last(), address(standIn));
}

void TestLiveWindow::typedAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("a space in the name") << u"my machine"_s << u"“my machine” is not an address"_s;
    QTest::newRow("port 0") << u"127.0.0.1:0"_s << u"“127.0.0.1:0” is not an address"_s;
    QTest::newRow("empty") << u" "_s << u"“” is not an address"_s;
    QTest::newRow("no such machine") << u"no-such-machine.invalid:55355"_s
                                     << u"Cannot reach RetroArch at no-such-machine.invalid:55355: the machine "
                                        "cannot be found"_s;
    // Found, but no socket may be connected to it: the system keeps the
    // broadcast address from a socket that did not ask for it.
    QTest::newRow("a broadcast address") << u"255.255.255.255:55355"_s
                                         << u"Cannot reach RetroArch at 255.255.255.255:55355: this computer could "
                                            "not open a connection to it"_s;
    QTest::newRow("nothing listens") << u"127.0.0.1:%1"_s.arg(freePort())
                                     << u"Nothing listens for RetroArch's network commands at 127.0.0.1:"_s;
}

void TestLiveWindow::typedAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    // A name is looked up through the system's resolver, which may wait for
    // name servers that do not answer (a package builder's, say) before it
    // gives up; the window goes on drawing meanwhile.
    connectTo(typed, 60000);
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(m_prompts->warnings.first().startsWith(said), qPrintable(m_prompts->warnings.first()));
    QVERIFY(!liveGame());
}

// A field whose number has no stored form: nothing reaches the game.
void TestLiveWindow::unstorableField()
{
    StandIn standIn(Mode::MemoryMap);
    const Wram before = standIn.wram();
    connectTo(address(standIn));
    field("livesField")->setText(u"0"_s);
    action("saveAction")->trigger();
    QVERIFY(!m_window->waiting());
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(m_prompts->warnings.first().startsWith(u"Cannot write into the game RetroArch runs at %1: The lives "_s
                                                        .arg(address(standIn))),
             qPrintable(m_prompts->warnings.first()));
    QCOMPARE(changed(before, standIn.wram()), QList<int>());
}

void TestLiveWindow::fromTheCommandLine_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("address"); // <port> stands for the stand-in's
    QTest::newRow("--retroarch=HOST:PORT") << u"--retroarch=127.0.0.1:<port>"_s << u"127.0.0.1:<port>"_s;
    QTest::newRow("--retroarch=[IPv6]:PORT") << u"--retroarch=[::1]:55400"_s << u"[::1]:55400"_s;
    QTest::newRow("--retroarch alone") << u"--retroarch"_s << u"127.0.0.1:55355"_s;
    QTest::newRow("--retroarch=HOST") << u"--retroarch=localhost"_s << u"localhost:55355"_s;
}

// orbandel-editor --retroarch[=HOST:PORT] connects once the window shows.
void TestLiveWindow::fromTheCommandLine()
{
    QFETCH(QString, argument);
    QFETCH(QString, address);
    StandIn standIn(Mode::MemoryMap);
    const QString port = QString::number(standIn.port());
    const CommandLine line = readCommandLine({u"orbandel-editor"_s, argument.replace(u"<port>"_s, port)});
    QVERIFY(!line.exitCode);
    QCOMPARE(line.retroArch, address.replace(u"<port>"_s, port));
    QCOMPARE(line.file, QString());
    if (!line.retroArch.endsWith(port))
        return; // RetroArch's own port, where no stand-in listens
    showAndOpen(*m_window, line);
    QTRY_VERIFY_WITH_TIMEOUT(liveGame() && !m_window->waiting(), 10000);
    QCOMPARE(texts(), (Texts{u"3"_s, u"7"_s, u"1"_s, u"15"_s}));
}

void TestLiveWindow::addressDialog_data()
{
    QTest::addColumn<QString>("keys"); // typed over what is offered; "" leaves it
    QTest::addColumn<bool>("escape");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("Enter takes what is offered") << QString() << false << std::optional<QString>(u"127.0.0.1:55355"_s);
    QTest::newRow("typed") << u"steamdeck.local:55400"_s << false << std::optional<QString>(u"steamdeck.local:55400"_s);
    QTest::newRow("Escape") << u"192.168.1.20"_s << true << std::optional<QString>();
}

// The desktop's own dialog: what it offers, what Enter and Escape answer.
void TestLiveWindow::addressDialog()
{
    QFETCH(QString, keys);
    QFETCH(bool, escape);
    QFETCH(std::optional<QString>, answer);
    QString offered;
    const ModalAnswer person([&](QWidget *box) {
        auto *line = box->findChild<QLineEdit *>();
        if (!line)
            return;
        offered = line->text();
        if (!keys.isEmpty()) {
            line->selectAll();
            QTest::keyClicks(line, keys);
        }
        QTest::keyClick(line, escape ? Qt::Key_Escape : Qt::Key_Return);
    });
    DesktopPrompts prompts;
    QCOMPARE(prompts.askAddress(m_window.get(), u"Connect to RetroArch"_s, u"127.0.0.1:55355"_s), answer);
    QVERIFY(person.answered());
    QCOMPARE(offered, u"127.0.0.1:55355"_s);
}

void TestLiveWindow::everyWayInWaits_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("the first Connect") << u"connect"_s;
    QTest::newRow("Refresh") << u"refresh"_s;
    QTest::newRow("Save") << u"save"_s;
}

// While RetroArch is asked, no way leads to a file or another game: not
// Open, Connect or Refresh, not Open Recent (which the File menu fills anew
// each time it opens), not an archive's State row, not a file named by a
// caller. The window never waits for the request's thread, and once the
// answer has come every command is on again.
void TestLiveWindow::everyWayInWaits()
{
    QFETCH(QString, request);
    StandIn standIn(Mode::MemoryMap);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"recent.zs1"_s);
    QVERIFY(Fixture::write(path, Fixture::saveState({4, 50, 2, 2, 12})));
    const QString open = dir.filePath(u"open.zs1"_s);
    QVERIFY(Fixture::write(open, Fixture::saveState({6, 20, 3, 3, 40})));
    m_window->openFile(path); // both in Open Recent
    m_window->openFile(open);
    QCOMPARE(m_window->saveState().path(), open);
    if (request != u"connect"_s)
        connectTo(address(standIn));
    // Each command answered late: a request takes a while.
    standIn.setDelay(80);
    m_window->setLivePatience(2000, 3);
    if (request == u"connect"_s) {
        m_window->connectTo(address(standIn));
    } else if (request == u"refresh"_s) {
        QTest::keyClick(field("livesField"), Qt::Key_F5);
    } else {
        field("livesField")->setText(u"9"_s);
        QTest::keyClick(field("livesField"), Qt::Key_S, Qt::ControlModifier);
    }
    QVERIFY(m_window->waiting());

    auto *fileMenu = m_window->findChild<QMenu *>(u"fileMenu"_s);
    auto *recentMenu = m_window->findChild<QMenu *>(u"recentMenu"_s);
    emit fileMenu->aboutToShow();
    QVERIFY(!recentMenu->isEnabled());
    for (const char *name : {"openAction", "saveAction", "connectAction", "refreshAction"})
        QVERIFY2(!action(name)->isEnabled(), name);
    // Picked all the same, as a menu still open when the request began would let it.
    const QString shownPath = m_window->saveState().path();
    const Texts shown = texts();
    QAction *recent = nullptr;
    for (QAction *offered : recentMenu->actions()) {
        if (offered->data().toString() == path)
            recent = offered;
    }
    QVERIFY(recent);
    recent->trigger();
    m_window->openFile(path);
    QTest::keyClick(field("livesField"), Qt::Key_O, Qt::ControlModifier);
    // Nothing opened, and the request goes on: its thread was not waited for.
    QCOMPARE(m_window->saveState().path(), shownPath);
    QCOMPARE(texts(), shown);
    QVERIFY(m_window->waiting());
    if (request != u"connect"_s)
        QVERIFY(liveGame() && liveGame()->busy());
    QVERIFY(m_prompts->asked.isEmpty()); // no Open dialog

    waitForAnswer();
    QVERIFY(liveGame());
    QCOMPARE(m_window->saveState().path(), QString());
    QCOMPARE(m_prompts->warnings, QStringList());
    for (const char *name : {"openAction", "saveAction", "connectAction", "refreshAction"})
        QVERIFY2(action(name)->isEnabled(), name);
    emit fileMenu->aboutToShow();
    QVERIFY(recentMenu->isEnabled());
    // Save works again.
    standIn.setDelay(0);
    field("coinsField")->setText(u"42"_s);
    action("saveAction")->trigger();
    waitForAnswer();
    QCOMPARE(m_prompts->warnings, QStringList());
    QCOMPARE(standIn.wram()[0x0DBF], quint8(42));
}

void TestLiveWindow::anotherGameIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("crc");
    QTest::addColumn<QString>("said");
    QTest::newRow("another file") << "another game"_ba << "12345678"_ba
                                  << u"now runs “another game”, not “cartridge”, whose numbers the window shows"_s;
    QTest::newRow("the same name, another CRC")
        << "cartridge"_ba << "12345678"_ba
        << u"now runs “cartridge, CRC-32 12345678”, not “cartridge, CRC-32 abce0cf6”, whose numbers"_s;
}

// RetroArch was given another game since its numbers were read, and it holds
// the same five bytes there: Save refuses it, naming both, writes nothing,
// and the fields keep what was typed.
void TestLiveWindow::anotherGameIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, crc);
    QFETCH(QString, said);
    StandIn standIn(Mode::MemoryMap);
    connectTo(address(standIn));
    standIn.setContent(content, crc);
    const Wram before = standIn.wram();
    field("livesField")->setText(u"9"_s);
    action("saveAction")->trigger();
    waitForAnswer();
    QCOMPARE(m_prompts->questions, QStringList());
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(m_prompts->warnings.first().contains(said), qPrintable(m_prompts->warnings.first()));
    QVERIFY2(m_prompts->warnings.first().contains(address(standIn)), qPrintable(m_prompts->warnings.first()));
    QCOMPARE(changed(before, standIn.wram()), QList<int>());
    QCOMPARE(texts().first(), u"9"_s);
    QVERIFY(!m_window->statusBar()->currentMessage().startsWith(u"Written"_s));

    // Read again, it is the game the window shows, and Save writes into it.
    action("refreshAction")->trigger();
    waitForAnswer();
    field("livesField")->setText(u"9"_s);
    action("saveAction")->trigger();
    waitForAnswer();
    QCOMPARE(m_prompts->warnings.size(), 1);
    QCOMPARE(standIn.wram()[0x0DBE], quint8(8));
}

// Refresh that finds another game shows its numbers, and says that it is another.
void TestLiveWindow::refreshNamesAnotherGame()
{
    StandIn standIn(Mode::MemoryMap);
    connectTo(address(standIn));
    QCOMPARE(m_prompts->messages, QStringList());
    standIn.setContent("another game", "12345678");
    standIn.wram()[0x0DBF] = 33;
    action("refreshAction")->trigger();
    waitForAnswer();
    QCOMPARE(texts(), (Texts{u"3"_s, u"33"_s, u"1"_s, u"15"_s}));
    QCOMPARE(m_prompts->messages,
             QStringList{u"RetroArch at %1 now runs “another game”, no longer “cartridge”: the fields show the "
                         "numbers of the game it runs now."_s.arg(address(standIn))});
    QVERIFY2(statusLine().contains(u"“another game”"_s), qPrintable(statusLine()));
    // The same game read again says nothing.
    action("refreshAction")->trigger();
    waitForAnswer();
    QCOMPARE(m_prompts->messages.size(), 1);
}

void TestLiveWindow::outsideNamesActOnNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a right-to-left override") << u"evil\u202Egnp.exe"_s;
    QTest::newRow("a line separator") << u"first\u2028second"_s;
    // A tab or a line break never comes: an answer with a control is not RetroArch's.
    QTest::newRow("3,900 bytes") << QString(3900, u'x');
}

// The game's name, from RetroArch, in the status lines, their tooltip and
// the refusal's message: nothing in it acts on the text after it, the window
// stays as wide as it was, and the tooltip within the screen.
void TestLiveWindow::outsideNamesActOnNothing()
{
    QFETCH(QString, name);
    const int width = m_window->width();
    StandIn standIn(Mode::MemoryMap);
    standIn.setContent(name.toUtf8());
    connectTo(address(standIn));
    QCOMPARE(m_prompts->warnings, QStringList());
    auto *status = m_window->findChild<QLabel *>(u"documentStatus"_s);
    QVERIFY2(!actsOnText(status->text().remove(u'\n')), qPrintable(status->text()));
    QVERIFY(status->text().endsWith(u"Live numbers, read at "_s + QLocale().toString(QTime::currentTime(), QLocale::ShortFormat))
            || status->text().contains(u"Live numbers, read at "_s));
    QCOMPARE(m_window->width(), width);
    const QRect screen = m_window->screen()->availableGeometry();
    if (!status->toolTip().isEmpty()) {
        QVERIFY(!actsOnText(QTextDocumentFragment::fromHtml(status->toolTip()).toPlainText().remove(u'\n')));
        const QSize tip = shownToolTipSize(status->toolTip(), status);
        QVERIFY2(tip.width() <= screen.width() && tip.height() <= screen.height(),
                 qPrintable(u"%1x%2"_s.arg(tip.width()).arg(tip.height())));
    }

    standIn.setContent("another game");
    field("livesField")->setText(u"9"_s);
    action("saveAction")->trigger();
    waitForAnswer();
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(!actsOnText(m_prompts->warnings.first().remove(u'\n')), qPrintable(m_prompts->warnings.first()));
    QVERIFY2(m_prompts->warnings.first().size() < 600, qPrintable(m_prompts->warnings.first()));
}

QTEST_MAIN(TestLiveWindow)
#include "tst_livewindow.moc"
