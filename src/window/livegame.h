// A game that RetroArch is running, reached through its network commands at
// the address the player gave (live/retroarchlink.h). Each read or write runs
// on a thread of its own, one at a time, so the window goes on drawing while
// the host is looked up and RetroArch answers; the answer comes back to the
// window's thread as finished().
#pragma once

#include "live/retroarchlink.h"

#include <QObject>

#include <memory>
#include <thread>

class LiveGame final : public QObject
{
    Q_OBJECT

public:
    explicit LiveGame(const Live::Target &target, QObject *parent = nullptr);
    // Waits for a read or write under way: each is bounded by its tries.
    ~LiveGame() override;

    const Live::Target &target() const { return m_target; }
    // As the player would type it again: "127.0.0.1:55355".
    QString address() const { return Live::textOf(m_target); }
    bool busy() const { return m_thread.joinable(); }

    // Reads the game's status and counters; finished() gives them, in `game`.
    void read();
    // Writes `counters` if RetroArch still runs the game `shown` names and
    // it still holds `lastRead`, as RetroArchLink::write; finished() gives
    // the outcome.
    void write(const Core::StoredCounters &counters, const Core::StoredCounters &lastRead,
               const Core::RetroArchCommands::Status &shown);

    // How long each try waits for an answer, and how many tries each command
    // gets (tests shorten them).
    void setPatience(const Live::Patience &patience);

    // The status bar while RetroArch at `address` is asked.
    static QString askingText(const QString &address);
    // What the person is told of `game`'s problem at `address`, as a
    // sentence or two that say what to do; `shown` is the game whose
    // numbers the window shows, where there is one.
    static QString problemText(const Live::Game &game, const QString &address,
                               const Core::RetroArchCommands::Status &shown = {});
    // The game `status` names, as the person is told of it: its file name
    // as RetroArch reports it, with its CRC-32 where `other` has the same name.
    static QString gameName(const Core::RetroArchCommands::Status &status,
                            const Core::RetroArchCommands::Status &other = {});

signals:
    void finished(const Live::RetroArchLink::Written &outcome);

private:
    template<typename Job>
    void run(Job job);

    Live::Target m_target;
    // Made on the first request's thread: making it looks the host up.
    std::unique_ptr<Live::RetroArchLink> m_link;
    Live::Patience m_patience;
    std::thread m_thread;
};
