// The counters of a running game through RetroArch's network commands,
// against a stand-in that answers on the loopback address as RetroArch 1.14
// does (tests/tst_retroarchcommands.cpp holds the answers it gave), with a
// work RAM of its own: through the memory map, through the system RAM, with
// none; and as it should not: silent, losing datagrams, answering for other
// addresses, at length, nothing listening. Whatever happens, the stand-in's
// work RAM changes in the counters' five bytes at most, and in none unless
// every read before the write succeeded.
#include "live/retroarchlink.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace Live;
using namespace Core;
using namespace Qt::StringLiterals;

namespace {

// How the stand-in behaves.
enum class Mode {
    MemoryMap,     // READ_/WRITE_CORE_MEMORY at 7E0000 on; READ_CORE_RAM too
    SystemRam,     // READ_/WRITE_CORE_RAM only, writes unanswered
    NoMemory,      // neither: "-1" to each
    Contentless,   // runs no game
    Silent,        // answers nothing
    OtherAddress,  // answers each read for the next address
    Long,          // pads each answer past what an answer may be
    ShortRead,     // answers each read with one byte fewer than asked
    RefusesWrites, // the memory map answers writes with "-1"
};

class StandIn
{
public:
    // `dropped`: the numbers of the datagrams it loses, counting from 0.
    explicit StandIn(Mode mode, QList<int> dropped = {}) : m_mode(mode), m_dropped(std::move(dropped))
    {
        for (std::size_t i = 0; i < m_wram.size(); ++i)
            m_wram[i] = quint8(i * 7 + 3);
        m_wram[0x0DBE] = 2; // lives, one below what is shown
        m_wram[0x0DBF] = 7;
        m_wram[0x0F48] = 15;
        m_wram[0x1420] = 1;
        m_wram[0x1422] = 1;
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StandIn()
    {
        m_stop = true;
        m_thread.join();
        close(m_socket);
    }
    quint16 port() const { return m_port; }
    std::array<quint8, 131072> &wram() { return m_wram; }
    int datagrams() const { return m_datagrams; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd entry{m_socket, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0)
                continue;
            char buffer[2048];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const auto got = recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (got <= 0 || m_dropped.contains(m_datagrams++))
                continue;
            QByteArray answer = answerTo(QByteArray(buffer, got).trimmed());
            if (answer.isEmpty())
                continue;
            if (m_mode == Mode::Long)
                answer += QByteArray(5000, ' ');
            sendto(m_socket, answer.constData(), answer.size(), 0, reinterpret_cast<sockaddr *>(&from), length);
        }
    }

    QByteArray answerTo(const QByteArray &command)
    {
        if (m_mode == Mode::Silent)
            return {};
        const QList<QByteArray> words = command.split(' ');
        if (words[0] == "GET_STATUS")
            return m_mode == Mode::Contentless ? "GET_STATUS CONTENTLESS"_ba
                                               : "GET_STATUS PLAYING super_nes,cartridge,crc32=abce0cf6\n"_ba;
        if (words.size() < 3)
            return {};
        const bool map = words[0].endsWith("MEMORY");
        const uint address = words[1].toUInt(nullptr, 16);
        const uint wram = map ? address - 0x7E0000 : address;
        const bool reachable = m_mode == Mode::MemoryMap || m_mode == Mode::RefusesWrites
            || m_mode == Mode::OtherAddress || m_mode == Mode::Long || m_mode == Mode::ShortRead
            || (m_mode == Mode::SystemRam && !map);
        if (words[0].startsWith("READ_")) {
            if (!reachable || wram >= m_wram.size())
                return words[0] + ' ' + words[1] + (map ? " -1 no memory map defined\n" : " -1\n");
            int count = words[2].toInt();
            if (m_mode == Mode::ShortRead)
                --count;
            const uint shown = m_mode == Mode::OtherAddress ? address + 1 : address;
            QByteArray answer = words[0] + ' ' + QByteArray::number(shown, 16);
            for (int i = 0; i < count; ++i)
                answer += ' ' + QByteArray::number(m_wram[wram + i], 16).rightJustified(2, '0').toUpper();
            return answer + '\n';
        }
        // A write.
        if (!reachable || m_mode == Mode::RefusesWrites)
            return map ? words[0] + ' ' + words[1] + " -1 no memory map defined\n" : QByteArray();
        for (qsizetype i = 2; i < words.size(); ++i)
            m_wram[wram + i - 2] = quint8(words[i].toUInt(nullptr, 16));
        return map ? words[0] + ' ' + words[1] + ' ' + QByteArray::number(words.size() - 2) + '\n' : QByteArray();
    }

    Mode m_mode;
    QList<int> m_dropped;
    int m_socket = -1;
    quint16 m_port = 0;
    std::array<quint8, 131072> m_wram{};
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_datagrams = 0;
    std::thread m_thread;
};

constexpr StoredCounters Cartridge{2, 7, 1, 15};
constexpr StoredCounters Typed{8, 42, 4, 80};

RetroArchLink linkTo(const StandIn &standIn)
{
    RetroArchLink link(Target{u"127.0.0.1"_s, standIn.port()});
    link.setPatience(100, 3);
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
    QCOMPARE(game.status.system, u"super_nes"_s);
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
    link.setPatience(2000, 3);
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
    const RetroArchLink::Written written = link.write(Typed, Cartridge);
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
    const RetroArchLink::Written written = link.write(Typed, Cartridge);
    QVERIFY(written.conflict);
    QCOMPARE(*written.conflict, (StoredCounters{1, 7, 1, 15}));
    QCOMPARE(changed(before, standIn.wram()), QList<qint64>());
}

QTEST_GUILESS_MAIN(TestRetroArchLink)
#include "tst_retroarchlink.moc"
