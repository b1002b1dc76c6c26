#include "livegame.h"

#include "core/live/retroarchcores.h"
#include "core/formats/outsidetext.h"

#include <QStringList>

LiveGame::LiveGame(const Live::Target &target, QObject *parent) : QObject(parent), m_target(target) {}

LiveGame::~LiveGame()
{
    if (m_thread.joinable())
        m_thread.join();
}

void LiveGame::setPatience(const Live::Patience &patience)
{
    m_patience = patience;
}

template<typename Job>
void LiveGame::run(Job job)
{
    Q_ASSERT(!busy());
    m_thread = std::thread([this, job] {
        if (!m_link)
            m_link = std::make_unique<Live::RetroArchLink>(m_target);
        m_link->setPatience(m_patience);
        const Live::RetroArchLink::Written outcome = job(*m_link);
        // Handed to the window's thread; this object outlives the thread,
        // whose end its destructor waits for.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                m_thread.join();
                emit finished(outcome);
            },
            Qt::QueuedConnection);
    });
}

void LiveGame::read()
{
    run([](Live::RetroArchLink &link) { return Live::RetroArchLink::Written{link.read(), std::nullopt}; });
}

void LiveGame::write(const Core::StoredCounters &counters, const Core::StoredCounters &lastRead,
                     const Core::RetroArchCommands::Status &shown)
{
    run([counters, lastRead, shown](Live::RetroArchLink &link) { return link.write(counters, lastRead, shown); });
}

QString LiveGame::askingText(const QString &address)
{
    //: The status bar while RetroArch is asked; %1 is its address.
    return tr("Asking RetroArch at %1…").arg(Core::shownText(address));
}

QString LiveGame::gameName(const Core::RetroArchCommands::Status &status, const Core::RetroArchCommands::Status &other)
{
    const QString name = Core::shownText(status.content);
    if (status.content != other.content || status.crc == other.crc)
        return name;
    return status.crc.isEmpty()
        //: A game RetroArch runs, told from another of the same file name: %1 is its file name.
        ? tr("%1, of no CRC-32").arg(name)
        //: A game RetroArch runs, told from another of the same file name: %1 is its file name, %2 its CRC-32.
        : tr("%1, CRC-32 %2").arg(name, Core::shownText(status.crc));
}

QString LiveGame::problemText(const Live::Game &game, const QString &typedAddress,
                              const Core::RetroArchCommands::Status &shown)
{
    using Live::Problem;
    // Typed by the person or kept in the settings: shown as the names are.
    const QString address = Core::shownText(typedAddress);
    switch (game.problem) {
    case Problem::None:
        return {};
    case Problem::NoHost:
        //: %1 is RetroArch's address as typed, %2 the system's reason.
        return tr("Cannot reach RetroArch at %1: the machine cannot be found (%2).")
            .arg(address, Core::shownText(game.detail));
    case Problem::NoConnection:
        //: %1 is RetroArch's address as typed, %2 the system's reason.
        return tr("Cannot reach RetroArch at %1: this computer could not open a connection to it (%2).\n\n"
                  "Check that it is connected to the network that machine is on.")
            .arg(address, Core::shownText(game.detail));
    case Problem::NothingListens:
        return tr("Nothing listens for RetroArch's network commands at %1.\n\n"
                  "Start RetroArch there and turn its network commands on: Settings > Network > Network Commands. "
                  "Their port, 55355 unless it is set otherwise there, must be the one named here.")
            .arg(address);
    case Problem::NoAnswer:
        return tr("RetroArch at %1 did not answer, though the editor asked several times.\n\n"
                  "Check that RetroArch runs there with its network commands on (Settings > Network > Network "
                  "Commands), and that no firewall stops UDP at that port.")
            .arg(address);
    case Problem::UnfitAnswer:
        return tr("What answers at %1 does not answer as RetroArch does, so the editor reads and writes nothing "
                  "there.\n\nCheck the address and the port: RetroArch's network commands listen at the port set in "
                  "Settings > Network > Network Commands.")
            .arg(address);
    case Problem::NoGame:
        return tr("RetroArch at %1 runs no game.\n\nLoad the game in RetroArch, then connect again.").arg(address);
    case Problem::OtherConsole: {
        QStringList cores;
        for (const Core::RetroArchCommands::RetroArchCore &core : Core::RetroArchCommands::retroArchCores())
            cores << QLatin1String(core.name);
        //: %2 is the console or the core as RetroArch names it, e.g. mega_drive; super_nes stays as it is.
        //: %3 names RetroArch's cores, separated by commas.
        return tr("RetroArch at %1 runs a game of “%2”, which is neither the Super NES (“super_nes”) nor one of its "
                  "cores the editor knows.\n\nIf the core is one for the Super NES, RetroArch lacks its "
                  "information file: update them in Main Menu > Online Updater > Update Core Info Files, or play "
                  "the game with a core the editor knows: %3.")
            .arg(address, Core::shownText(game.status.system), cores.join(QStringLiteral(", ")));
    }
    case Problem::NoMemory: {
        QStringList without;
        QStringList with;
        for (const Core::RetroArchCommands::RetroArchCore &core : Core::RetroArchCommands::retroArchCores())
            (core.access ? with : without) << QLatin1String(core.name);
        //: %2 and %3 name RetroArch's cores, separated by commas.
        return tr("The core RetroArch runs at %1 shows none of the game's memory (of the cores the editor knows, %2 "
                  "do so), so the editor cannot reach the counters of the running game.\n\n"
                  "Save a state in RetroArch and open it here (File > Open) instead, or play the game with a core "
                  "that shows its memory: %3.")
            .arg(address, without.join(QStringLiteral(", ")), with.join(QStringLiteral(", ")));
    }
    case Problem::OtherGame:
        //: %1 is RetroArch's address; %2 the game it runs now, %3 the one whose numbers the window shows.
        return tr("RetroArch at %1 now runs “%2”, not “%3”, whose numbers the window shows, so nothing was written "
                  "into it.\n\nTo change the numbers of the game it runs now, read them first with File > Refresh.")
            .arg(address, gameName(game.status, shown), gameName(shown, game.status));
    case Problem::NotWritten:
        return tr("RetroArch at %1 did not write all the counters into the game, which may hold some of the new "
                  "numbers: read them again with File > Refresh.")
            .arg(address);
    case Problem::OtherValues:
        return tr("Read back after the write, the game RetroArch runs at %1 holds other numbers than were written: "
                  "the game may have changed them at once. The fields show what it holds now.")
            .arg(address);
    }
    return {};
}
