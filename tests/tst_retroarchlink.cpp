// The counters of a running game through RetroArch's network commands,
// against a stand-in that answers on the loopback address as RetroArch 1.14
// does (tests/tst_retroarchcommands.cpp holds the answers it gave), with a
// work RAM of its own: through the memory map, through the system RAM, with
// none; and as it should not: silent, losing datagrams, answering for other
// addresses, at length, nothing listening. Whatever happens, the stand-in's
// work RAM changes in the counters' five bytes at most, and in none unless
// every read before the write succeeded.
#include "live/retroarchlink.h"

#include "retroarchstandin.h"

#include <QTest>

using namespace Live;
using namespace Core;
using namespace Qt::StringLiterals;
using RetroArchStandIn::Mode;
using RetroArchStandIn::StandIn;

namespace {

constexpr StoredCounters Cartridge{2, 7, 1, 15};
constexpr StoredCounters Typed{8, 42, 4, 80};

// The game the stand-in runs unless told otherwise, as its status names it.
RetroArchCommands::Status cartridge(const QString &system = u"super_nes"_s)
{
    return {RetroArchCommands::Status::State::Playing, system, u"cartridge"_s, u"abce0cf6"_s};
}

RetroArchLink linkTo(const StandIn &standIn)
{
    RetroArchLink link(Target{u"127.0.0.1"_s, standIn.port()});
    link.setPatience({100, 3});
    return link;
}

// The addresses of the WRAM where `after` differs from `before`.
QList<qint64> changed(const std::array<quint8, 131072> &before, const std::array<quint8, 131072> &after)
{
    QList<qint64> addresses;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            addresses << qint64(i);
    }
    return addresses;
}

const QList<qint64> CounterAddressList{0x0DBE, 0x0DBF, 0x0F48, 0x1420, 0x1422};

} // namespace

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Live::Problem)
Q_DECLARE_METATYPE(Core::RetroArchCommands::Access)

class TestRetroArchLink : public QObject
{
    Q_OBJECT

private slots:
    void targets_data();
    void targets();
    void reads_data();
    void reads();
    void nothingListens();
    void writes_data();
    void writes();
    void conflict();
    void anotherGame_data();
    void anotherGame();
};

void TestRetroArchLink::targets_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("address alone") << u"127.0.0.1"_s << true << u"127.0.0.1"_s << 55355;
    QTest::newRow("address and port") << u" 192.168.1.20:55400 "_s << true << u"192.168.1.20"_s << 55400;
    QTest::newRow("name and port") << u"steamdeck.local:55355"_s << true << u"steamdeck.local"_s << 55355;
    QTest::newRow("IPv6 alone") << u"::1"_s << true << u"::1"_s << 55355;
    QTest::newRow("IPv6 and port") << u"[fe80::1]:1234"_s << true << u"fe80::1"_s << 1234;
    QTest::newRow("port 0") << u"localhost:0"_s << false << QString() << 0;
    QTest::newRow("port past 65535") << u"localhost:65536"_s << false << QString() << 0;
    QTest::newRow("port with a sign") << u"localhost:+80"_s << false << QString() << 0;
    QTest::newRow("no host") << u":55355"_s << false << QString() << 0;
    QTest::newRow("empty") << u"  "_s << false << QString() << 0;
    QTest::newRow("a space in the host") << u"my host:1"_s << false << QString() << 0;
    QTest::newRow("a bracket not closed") << u"[::1:1"_s << false << QString() << 0;
    QTest::newRow("words after the bracket") << u"[::1]x"_s << false << QString() << 0;
}

void TestRetroArchLink::targets()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, host);
    QFETCH(int, port);

    const std::optional<Target> target = targetOf(typed);
    QCOMPARE(target.has_value(), ok);
    if (!ok)
        return;
    QCOMPARE(target->host, host);
    QCOMPARE(int(target->port), port);
    // What is shown reads back as the same target.
    const std::optional<Target> again = targetOf(textOf(*target));
    QVERIFY(again);
    QCOMPARE(again->host, host);
    QCOMPARE(int(again->port), port);
}

void TestRetroArchLink::reads_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QList<int>>("dropped");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<RetroArchCommands::Access>("access");

    using A = RetroArchCommands::Access;
    const QList<int> none;
    QTest::newRow("memory map") << Mode::MemoryMap << none << Problem::None << A::MemoryMap;
    QTest::newRow("system RAM alone") << Mode::SystemRam << none << Problem::None << A::SystemRam;
    // The status twice (its third try arrives), and a read once.
    QTest::newRow("datagrams lost") << Mode::MemoryMap << QList<int>{0, 1, 3} << Problem::None << A::MemoryMap;
    QTest::newRow("no memory shown") << Mode::NoMemory << none << Problem::NoMemory << A::SystemRam;
    QTest::newRow("no game") << Mode::Contentless << none << Problem::NoGame << A::MemoryMap;
    QTest::newRow("another console's game") << Mode::OtherConsole << none << Problem::OtherConsole << A::MemoryMap;
    // Without the core's information file RetroArch names the core (snes9x2010
    // as "Snes9x 2010") in place of the console: a core the link knows.
    QTest::newRow("a core named for the console") << Mode::NoInfoFile << none << Problem::None << A::MemoryMap;
    QTest::newRow("silent") << Mode::Silent << none << Problem::NoAnswer << A::MemoryMap;
    QTest::newRow("answers for other addresses") << Mode::OtherAddress << none << Problem::UnfitAnswer << A::MemoryMap;
    QTest::newRow("answers too long") << Mode::Long << none << Problem::UnfitAnswer << A::MemoryMap;
    QTest::newRow("a byte short") << Mode::ShortRead << none << Problem::UnfitAnswer << A::MemoryMap;
}

void TestRetroArchLink::reads()
{
    QFETCH(Mode, mode);
    QFETCH(QList<int>, dropped);
    QFETCH(Problem, problem);
    QFETCH(RetroArchCommands::Access, access);

    StandIn standIn(mode, dropped);
    RetroArchLink link = linkTo(standIn);
    const Game game = link.read();
    QCOMPARE(game.problem, problem);
    if (problem != Problem::None)
        return;
    QCOMPARE(game.access, access);
    QCOMPARE(game.counters, Cartridge);
    QCOMPARE(game.status.system, mode == Mode::NoInfoFile ? u"Snes9x 2010"_s : u"super_nes"_s);
    QCOMPARE(game.status.content, u"cartridge"_s);
}

// A port where nothing listens: the system says so at once, and the link
// does not wait out its tries.
void TestRetroArchLink::nothingListens()
{
    quint16 port = 0;
    {
        const StandIn closed(Mode::Silent);
        port = closed.port();
    }
    RetroArchLink link(Target{u"127.0.0.1"_s, port});
    link.setPatience({2000, 3});
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(link.read().problem, Problem::NothingListens);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void TestRetroArchLink::writes_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QList<int>>("dropped");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<bool>("writes");

    const QList<int> none;
    QTest::newRow("memory map") << Mode::MemoryMap << none << Problem::None << true;
    QTest::newRow("memory map, a write lost") << Mode::MemoryMap << QList<int>{7} << Problem::None << true;
    QTest::newRow("system RAM") << Mode::SystemRam << none << Problem::None << true;
    // Its writes have no answer: the read-back finds the first one lost,
    // and they are made again. (The status, the memory map's refusal and
    // four reads come first.)
    QTest::newRow("system RAM, a write lost") << Mode::SystemRam << QList<int>{6} << Problem::None << true;
    QTest::newRow("writes refused") << Mode::RefusesWrites << none << Problem::NotWritten << false;
    QTest::newRow("no memory") << Mode::NoMemory << none << Problem::NoMemory << false;
    QTest::newRow("no game") << Mode::Contentless << none << Problem::NoGame << false;
    QTest::newRow("another console's game") << Mode::OtherConsole << none << Problem::OtherConsole << false;
    QTest::newRow("silent") << Mode::Silent << none << Problem::NoAnswer << false;
    QTest::newRow("answers for other addresses") << Mode::OtherAddress << none << Problem::UnfitAnswer << false;
    QTest::newRow("a byte short") << Mode::ShortRead << none << Problem::UnfitAnswer << false;
}

void TestRetroArchLink::writes()
{
    QFETCH(Mode, mode);
    QFETCH(QList<int>, dropped);
    QFETCH(Problem, problem);
    QFETCH(bool, writes);

    StandIn standIn(mode, dropped);
    const std::array<quint8, 131072> before = standIn.wram();
    RetroArchLink link = linkTo(standIn);
    const RetroArchLink::Written written = link.write(Typed, Cartridge, cartridge());
    QCOMPARE(written.game.problem, problem);
    QVERIFY(!written.conflict);
    const QList<qint64> addresses = changed(before, standIn.wram());
    if (!writes) {
        QCOMPARE(addresses, QList<qint64>());
        return;
    }
    QCOMPARE(addresses, CounterAddressList);
    QCOMPARE(written.game.counters, Typed);
    QCOMPARE(standIn.wram()[0x1422], quint8(4));
}

// The game's counters changed since they were shown: nothing is written,
// and what the game holds now comes back.
void TestRetroArchLink::conflict()
{
    StandIn standIn(Mode::MemoryMap);
    standIn.wram()[0x0DBE] = 1; // a life lost meanwhile
    const std::array<quint8, 131072> before = standIn.wram();
    RetroArchLink link = linkTo(standIn);
    const RetroArchLink::Written written = link.write(Typed, Cartridge, cartridge());
    QVERIFY(written.conflict);
    QCOMPARE(*written.conflict, (StoredCounters{1, 7, 1, 15}));
    QCOMPARE(changed(before, standIn.wram()), QList<qint64>());
}

void TestRetroArchLink::anotherGame_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("crc");
    QTest::newRow("another file") << "another game"_ba << "12345678"_ba;
    QTest::newRow("another file of the same CRC") << "cartridge (copy)"_ba << "abce0cf6"_ba;
    QTest::newRow("the same name, another CRC") << "cartridge"_ba << "abce0cf7"_ba;
    QTest::newRow("the same name, no CRC") << "cartridge"_ba << ""_ba;
}

// RetroArch was given another game since the counters were read, which holds
// the same five bytes there: it is refused, named, and nothing is written.
void TestRetroArchLink::anotherGame()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, crc);
    StandIn standIn(Mode::MemoryMap);
    standIn.setContent(content, crc);
    const std::array<quint8, 131072> before = standIn.wram();
    RetroArchLink link = linkTo(standIn);
    const RetroArchLink::Written written = link.write(Typed, Cartridge, cartridge());
    QCOMPARE(written.game.problem, Problem::OtherGame);
    QVERIFY(!written.conflict);
    QCOMPARE(written.game.status.content, QString::fromUtf8(content));
    QCOMPARE(changed(before, standIn.wram()), QList<qint64>());
}

QTEST_GUILESS_MAIN(TestRetroArchLink)
#include "tst_retroarchlink.moc"
