/*
 * Parses and prints the player's target text, and drives RetroArch's network commands over one
 * UdpPeer to read and write a game's counters. ask() sends a command, waits for an answer that
 * fits it and retries. read() checks the status before reading the counters, through the memory
 * map first and then the system RAM. write() first reads everything, writes only if the game and
 * its counters are unchanged, then reads the values back.
 */
#include "live/retroarchlink.h"

#include "live/udppeer.h"

#include "core/live/retroarchcores.h"

#include <QElapsedTimer>

#include <algorithm>

namespace Live {

using namespace Core::RetroArchCommands;

namespace {

// A host name or address: no spaces or control characters, and no longer
// than a name may be.
bool isHost(const QString &host)
{
    // A name longer than 253 characters is refused. Any character up to space, and DEL, is
    // refused; every other character passes.
    return !host.isEmpty() && host.size() <= 253
        && std::all_of(host.begin(), host.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() != 0x7f; });
}

std::optional<quint16> portOf(const QString &text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok, 10);
    // Each character must be a digit, so text that toUInt still takes, such as a sign, yields
    // nothing. Port 0 and values above 65535 yield nothing too.
    if (!ok || port == 0 || port > 65535 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return quint16(port);
}

} // namespace

std::optional<Target> targetOf(const QString &text)
{
    const QString typed = text.trimmed();
    Target target;
    QString host = typed;
    if (typed.startsWith(u'[')) {
        // "[IPv6]" or "[IPv6]:PORT".
        const qsizetype close = typed.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        // For "[::1]:55355", close is 4, so host is "::1" and after is ":55355".
        host = typed.sliced(1, close - 1);
        const QString after = typed.sliced(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return std::nullopt;
            const std::optional<quint16> port = portOf(after.sliced(1));
            if (!port)
                return std::nullopt;
            target.port = *port;
        }
    } else if (typed.count(u':') == 1) {
        const qsizetype colon = typed.indexOf(u':');
        host = typed.first(colon);
        const std::optional<quint16> port = portOf(typed.sliced(colon + 1));
        if (!port)
            return std::nullopt;
        target.port = *port;
    }
    // Several colons and no brackets: an IPv6 address alone.
    if (!isHost(host))
        return std::nullopt;
    target.host = host;
    return target;
}

QString textOf(const Target &target)
{
    // A host with a colon gets brackets, so targetOf reads it back as host and port rather than as
    // a bare IPv6 address. For example, ::1 and 55355 give "[::1]:55355".
    const QString host = target.host.contains(u':') ? u'[' + target.host + u']' : target.host;
    return QStringLiteral("%1:%2").arg(host).arg(target.port);
}

// The peer looks the host up and connects at once. Its failure is kept and only reported by
// read().
RetroArchLink::RetroArchLink(const Target &target)
    : m_target(target), m_consoles(Core::RetroArchCommands::acceptedConsoles()), m_peer(std::make_unique<UdpPeer>(target.host, target.port))
{
}

RetroArchLink::~RetroArchLink() = default;
RetroArchLink::RetroArchLink(RetroArchLink &&) noexcept = default;
RetroArchLink &RetroArchLink::operator=(RetroArchLink &&) noexcept = default;

template<typename Fits>
RetroArchLink::Outcome RetroArchLink::ask(const QByteArray &command, Fits fits)
{
    bool sawUnfit = false;
    for (int attempt = 0; attempt < m_patience.tries; ++attempt) {
        // Late answers to earlier tries are dropped first so they cannot pass for this try's
        // answer. A failed send uses up a try, while a refusal ends the whole ask.
        m_peer->drain();
        switch (m_peer->send(command)) {
        case UdpPeer::Sent::Sent:
            break;
        case UdpPeer::Sent::Refused:
            return Outcome::Refused;
        case UdpPeer::Sent::Failed:
            continue;
        }
        QElapsedTimer waited;
        waited.start();
        // left is recomputed from one timer after each receive, so unfit answers never stretch a
        // try. With 300 ms and a stray datagram at 120 ms, the next wait is about 180 ms.
        for (qint64 left = m_patience.milliseconds; left > 0; left = m_patience.milliseconds - waited.elapsed()) {
            QByteArray answer;
            const UdpPeer::Received received = m_peer->receive(&answer, int(left));
            if (received == UdpPeer::Received::Refused)
                return Outcome::Refused;
            if (received == UdpPeer::Received::Datagram) {
                if (fits(answer))
                    return Outcome::Answered;
                sawUnfit = true;
            }
        }
    }
    // Unfit only where some datagram came and none fit, across all tries.
    return sawUnfit ? Outcome::Unfit : Outcome::Silent;
}

Problem RetroArchLink::problemOf(Outcome outcome) const
{
    switch (outcome) {
    case Outcome::Answered:
        return Problem::None;
    case Outcome::Silent:
        return Problem::NoAnswer;
    case Outcome::Refused:
        return Problem::NothingListens;
    case Outcome::Unfit:
        return Problem::UnfitAnswer;
    }
    return Problem::NoAnswer;
}

Game RetroArchLink::readCounters(Access access)
{
    Game game;
    game.access = access;
    // Each byte is asked for alone. The first failure returns with the counters read so far, so
    // callers must check problem first. status is left for the caller to fill.
    for (const Core::CounterRow &row : Core::Counters) {
        const auto address = quint32(row.wramAddress);
        ReadAnswer answer;
        const Outcome outcome = ask(Core::RetroArchCommands::read(access, address, 1), [&](QByteArrayView datagram) {
            answer = readAnswer(datagram, access, address, 1);
            return answer.kind != ReadAnswer::Kind::Unfit;
        });
        if (outcome != Outcome::Answered) {
            game.problem = problemOf(outcome);
            return game;
        }
        if (answer.kind == ReadAnswer::Kind::NoMemory) {
            game.problem = Problem::NoMemory;
            return game;
        }
        game.counters[std::size_t(row.counter)] = static_cast<quint8>(answer.bytes.at(0));
    }
    return game;
}

Game RetroArchLink::read()
{
    Game game;
    // The peer failed when it was built. found() tells a failed lookup from a failed socket, and
    // the system's words go to detail.
    if (!m_peer->isOpen()) {
        game.problem = m_peer->found() ? Problem::NoConnection : Problem::NoHost;
        game.detail = m_peer->error();
        return game;
    }
    Status status;
    const Outcome outcome = ask(Core::RetroArchCommands::status(), [&](QByteArrayView datagram) {
        status = statusAnswer(datagram);
        return status.state != Status::State::Unfit;
    });
    if (outcome != Outcome::Answered) {
        game.problem = problemOf(outcome);
        return game;
    }
    if (status.state == Status::State::Contentless) {
        game.status = status;
        game.problem = Problem::NoGame;
        return game;
    }
    // Another console's game has other memory at these addresses.
    if (!m_consoles.contains(status.system)) {
        game.status = status;
        game.problem = Problem::OtherConsole;
        return game;
    }
    // The console's addresses where the core declares a memory map; else
    // its system RAM, which is the WRAM.
    game = readCounters(Access::MemoryMap);
    if (game.problem == Problem::NoMemory)
        game = readCounters(Access::SystemRam);
    game.status = status;
    return game;
}

RetroArchLink::Written RetroArchLink::write(const Core::StoredCounters &counters,
                                             const Core::StoredCounters &lastRead, const Status &shown)
{
    Written written;
    // Nothing is written unless this full read succeeds.
    written.game = read();
    if (written.game.problem != Problem::None)
        return written;
    // Another game may hold the same bytes there, and other things in them.
    if (!sameGame(written.game.status, shown)) {
        written.game.problem = Problem::OtherGame;
        return written;
    }
    // The counters changed since the player last read them, so nothing is written and the caller
    // gets the current values.
    if (written.game.counters != lastRead) {
        written.conflict = written.game.counters;
        return written;
    }
    const Access access = written.game.access;
    const Status status = written.game.status;
    // A write through the system RAM has no answer: the read-back tells
    // whether it arrived, and it is made again while it did not.
    const int rounds = writeIsAnswered(access) ? 1 : m_patience.tries;
    for (int round = 0; round < rounds; ++round) {
        for (const Core::CounterByte &byte : Core::CounterBytes) {
            const auto address = quint32(byte.wramAddress);
            const QByteArray value(1, char(counters[std::size_t(byte.counter)]));
            const QByteArray command = Core::RetroArchCommands::write(access, address, value);
            if (!writeIsAnswered(access)) {
                // Only a refusal stops an unanswered write. A send that merely failed is left for
                // the read-back to catch.
                if (m_peer->send(command) == UdpPeer::Sent::Refused) {
                    written.game.problem = Problem::NothingListens;
                    return written;
                }
                continue;
            }
            WriteAnswer answer;
            const Outcome outcome = ask(command, [&](QByteArrayView datagram) {
                answer = writeAnswer(datagram, access, address, 1);
                return answer.kind != WriteAnswer::Kind::Unfit;
            });
            if (outcome != Outcome::Answered || answer.kind != WriteAnswer::Kind::Written) {
                written.game.problem = outcome == Outcome::Answered ? Problem::NotWritten : problemOf(outcome);
                return written;
            }
        }
        // The read-back uses the writes' access, and status is restored because readCounters does
        // not set it.
        written.game = readCounters(access);
        written.game.status = status;
        if (written.game.problem != Problem::None || written.game.counters == counters)
            return written;
    }
    // Every round's read-back differed from the values written.
    written.game.problem = Problem::OtherValues;
    return written;
}

} // namespace Live
