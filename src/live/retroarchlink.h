// The counters of a game that RetroArch is running, read and written through
// its network commands (core/live/retroarchcommands.h), at the address the
// player gave. Every command is tried a few times, since UDP may lose a
// datagram, and waits a short while for each answer; an answer that does not
// fit the command is dropped as if it had not come. Nothing is written
// unless every read before it succeeded, and never more than the counters'
// five bytes.
#pragma once

#include "core/counters.h"
#include "core/live/retroarchcommands.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Live {

class UdpPeer;

// Where RetroArch listens: a host (name or address) and a port.
struct Target
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = Core::RetroArchCommands::DefaultPort;
};

// The target a player typed: "HOST", "HOST:PORT", "[IPv6]:PORT" or an IPv6
// address alone; nothing where the text is none of these.
std::optional<Target> targetOf(const QString &text);
// As a player would type it again.
QString textOf(const Target &target);

// What went wrong, for the window to say.
enum class Problem {
    None,
    NoHost,         // the host could not be looked up; `detail` says why
    NoConnection,   // no socket to the host could be made; `detail` says why
    NothingListens, // the machine says nothing listens at the port
    NoAnswer,       // no answer within the tries
    UnfitAnswer,    // only answers that do not fit what was asked
    NoGame,         // RetroArch runs no game
    OtherConsole,   // RetroArch runs a game of another console, or with a core unknown; `status.system` names it
    NoMemory,       // the core shows RetroArch none of the game's memory
    OtherGame,      // RetroArch runs another game than the one written for; `status` names it
    NotWritten,     // a write was answered as not made in full
    OtherValues,    // read back, the game holds other values than those written
};

struct Game
{
    Problem problem = Problem::None;
    QString detail;
    Core::RetroArchCommands::Status status;
    Core::RetroArchCommands::Access access = Core::RetroArchCommands::Access::MemoryMap;
    Core::StoredCounters counters{};
};

// How long each try of a command waits for RetroArch's answer, and how
// many tries a command gets.
struct Patience
{
    int milliseconds = 300;
    int tries = 3;
};

class RetroArchLink
{
public:
    // A game is taken where RetroArch's status names the console, or a core
    // for it by the name the core gives itself (RetroArchCommands::
    // acceptedConsoles()); a game of anything else is refused.
    explicit RetroArchLink(const Target &target);
    ~RetroArchLink();
    RetroArchLink(RetroArchLink &&) noexcept;
    RetroArchLink &operator=(RetroArchLink &&) noexcept;

    const Target &target() const { return m_target; }

    // The game's status and its counters: through the memory map where the
    // core has one, else through its system RAM.
    Game read();

    // Writes `counters` if RetroArch still runs the game `shown` names
    // (Core::RetroArchCommands::sameGame) and it still holds `lastRead`.
    // Another game gets nothing (Problem::OtherGame). Where the game holds
    // other counters (the player lost a life meanwhile), writes nothing and
    // returns what it holds in `conflict`. On success, `game` holds what the
    // game holds now, read back.
    struct Written
    {
        Game game;
        std::optional<Core::StoredCounters> conflict;
    };
    Written write(const Core::StoredCounters &counters, const Core::StoredCounters &lastRead,
                  const Core::RetroArchCommands::Status &shown);

    // Tests shorten it.
    void setPatience(const Patience &patience) { m_patience = patience; }

private:
    enum class Outcome { Answered, Silent, Refused, Unfit };
    template<typename Fits>
    Outcome ask(const QByteArray &command, Fits fits);
    Game readCounters(Core::RetroArchCommands::Access access);
    Problem problemOf(Outcome outcome) const;

    Target m_target;
    QStringList m_consoles;
    std::unique_ptr<UdpPeer> m_peer;
    Patience m_patience;
};

} // namespace Live
