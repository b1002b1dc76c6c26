#include "document.h"

#include "busypointer.h"
#include "outsidenames.h"
#include "prompts.h"

#include "core/formats/outsidetext.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString shortTime(const QTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

} // namespace

// A file ---------------------------------------------------------------------

FileDocument::FileDocument(Core::SaveState &state, const Core::Picture &picture, QObject *parent)
    : Document(parent), m_state(state), m_picture(picture)
{
}

void FileDocument::refresh()
{
    CounterTexts::Outcome outcome;
    {
        const BusyPointer busy;
        outcome = CounterTexts::load(m_state.path(), m_state, m_state.stateKey());
    }
    Answer answer;
    answer.shown = outcome.shown;
    answer.read = outcome.ok();
    answer.warning = outcome.ok() ? outcome.notice : outcome.error;
    if (outcome.ok())
        m_picture = outcome.picture;
    emit answered(answer);
}

void FileDocument::save(const CounterTexts::Texts &typed)
{
    const QString path = m_state.path();
    CounterTexts::Outcome outcome;
    {
        const BusyPointer busy;
        outcome = CounterTexts::store(path, m_state, typed);
    }
    Answer answer;
    m_theirs = outcome.changedInFile;
    if (outcome.changedInFile) {
        answer.conflict = Prompts::changedQuestion(path, m_state.lastRead(), *outcome.changedInFile, typed);
        answer.conflictIn = ChangedIn::File;
        emit answered(answer);
        return;
    }
    answer.shown = outcome.shown;
    answer.warning = outcome.error;
    if (outcome.ok()) {
        const QString file = QFileInfo(path).fileName();
        const QString time = shortTime(QTime::currentTime());
        const QList<Core::StateInFile> &all = m_state.states();
        const auto open = std::find_if(all.cbegin(), all.cend(), [this](const Core::StateInFile &state) {
            return state.key == m_state.stateKey();
        });
        if (open == all.cend())
            //: The status bar after a save: %1 is the file's name, %2 the time.
            answer.saved = StatusSentence{tr("Saved “%1” at %2.").arg(u"%1"_s, time), {file}};
        else
            //: The status bar after a save into an archive: %1 is the state's name,
            //: e.g. Slot 1, %2 the archive's file name, %3 the time.
            answer.saved = StatusSentence{tr("Saved “%1” in “%2” at %3.").arg(u"%1"_s, u"%2"_s, time),
                                          {open->name, file}};
    }
    emit answered(answer);
}

void FileDocument::overwrite(const CounterTexts::Texts &typed)
{
    // Write over exactly what the person was shown; if the file changes
    // again meanwhile, the next round asks again.
    if (m_theirs)
        m_state.setLastRead(*m_theirs);
    save(typed);
}

void FileDocument::showTheirs()
{
    refresh();
}

Document::Description FileDocument::describe(const QFontMetrics &metrics, int room, const QWidget *) const
{
    const QString format = m_state.emulatorName();
    const QString compression = m_state.compression();
    // The format's name, then how it is compressed: on a line of its own
    // where one line would be wider than the room.
    const QString line = compression.isEmpty()
        //: The status bar: %1 names the save state's format, e.g. "RetroArch (Snes9x)".
        ? tr("%1, not compressed").arg(format)
        //: The status bar: %1 names the save state's format, %2 its compression, e.g. "RZIP".
        : tr("%1, compressed (%2)").arg(format, compression);
    const qsizetype comma = line.indexOf(u", "_s, format.size());
    if (metrics.horizontalAdvance(line) > room && comma > 0)
        return {line.left(comma + 1) + u'\n' + line.mid(comma + 2), {}};
    return {line, {}};
}

// A game ---------------------------------------------------------------------

GameDocument::GameDocument(std::unique_ptr<LiveGame> game, const Live::Game &first, QObject *parent)
    : Document(parent), m_game(std::move(game)), m_last(first), m_readAt(QTime::currentTime())
{
    connect(m_game.get(), &LiveGame::finished, this, &GameDocument::answeredBy);
}

QString GameDocument::waitingText() const
{
    return LiveGame::askingText(m_game->address());
}

void GameDocument::refresh()
{
    m_request = Request::Refresh;
    m_game->read();
}

void GameDocument::save(const CounterTexts::Texts &typed)
{
    QString why;
    const std::optional<Core::StoredCounters> counters = CounterTexts::storedCounters(typed, &why);
    if (!counters) {
        Answer answer;
        //: %1 is RetroArch's address, e.g. 127.0.0.1:55355; %2 says which field holds what.
        answer.warning =
            tr("Cannot write into the game RetroArch runs at %1: %2").arg(Core::shownText(m_game->address()), why);
        emit answered(answer);
        return;
    }
    m_saving = *counters;
    m_typed = typed;
    m_request = Request::Save;
    m_game->write(m_saving, m_last.counters, m_last.status);
}

void GameDocument::overwrite(const CounterTexts::Texts &)
{
    // Write over exactly what the person was shown (the conflict, now the
    // last read); if the game changes again meanwhile, the next round asks
    // again.
    m_request = Request::Save;
    m_game->write(m_saving, m_last.counters, m_last.status);
}

void GameDocument::showTheirs()
{
    emit answered(shownAnswer(Live::Game(m_last), false));
}

void GameDocument::answeredBy(const Live::RetroArchLink::Written &outcome)
{
    const Request request = std::exchange(m_request, Request::None);
    const QString address = m_game->address();
    const Live::Game &game = outcome.game;

    if (request == Request::Save && outcome.conflict) {
        Answer answer;
        answer.conflict = Prompts::changedInGameQuestion(address, m_last.counters, *outcome.conflict, m_typed);
        answer.conflictIn = ChangedIn::Game;
        m_last.counters = *outcome.conflict;
        emit answered(answer);
        return;
    }

    if (game.problem != Live::Problem::None) {
        const QString text = LiveGame::problemText(game, address, m_last.status);
        Answer answer;
        // Read back after the write, it holds other numbers: they show.
        if (request == Request::Save && game.problem == Live::Problem::OtherValues)
            answer = shownAnswer(game, false);
        answer.warning = text;
        if (request == Request::Refresh)
            //: After a failed Refresh; %1 is when the fields' numbers were read.
            answer.warning += u"\n\n"_s + tr("The fields show what the game held at %1.").arg(shortTime(m_readAt));
        m_last.problem = game.problem;
        emit answered(answer);
        return;
    }

    const Core::RetroArchCommands::Status before = m_last.status;
    Answer answer = shownAnswer(game, request == Request::Save);
    if (request == Request::Refresh && !Core::RetroArchCommands::sameGame(before, game.status)) {
        //: After Refresh found another game: %1 is RetroArch's address, %2 the game it runs now,
        //: %3 the one whose numbers the window showed.
        answer.message = tr("RetroArch at %1 now runs “%2”, no longer “%3”: the fields show the numbers of the game "
                            "it runs now.")
                             .arg(Core::shownText(address), LiveGame::gameName(game.status, before),
                                  LiveGame::gameName(before, game.status));
    }
    emit answered(answer);
}

Document::Answer GameDocument::shownAnswer(const Live::Game &game, bool written)
{
    m_last = game;
    m_readAt = QTime::currentTime();
    m_written = written;
    Answer answer;
    answer.shown = CounterTexts::shownTexts(game.counters);
    answer.read = true;
    return answer;
}

Document::Description GameDocument::describe(const QFontMetrics &metrics, int room, const QWidget *where) const
{
    // A line each, cut in the middle where it would be wider than the room;
    // the lines in full as the tooltip. The address, the game's name and the
    // console come from outside (the settings, RetroArch): each is made
    // visible where it stands.
    const QStringList lines{
        //: The status bar of a running game, first line: %1 is RetroArch's address.
        tr("RetroArch at %1").arg(Core::visibleText(m_game->address())),
        //: The status bar of a running game, second line: %1 is the game's file name as RetroArch reports it,
        //: %2 the console as RetroArch names it (super_nes).
        tr("“%1” (%2)").arg(Core::visibleText(m_last.status.content), Core::visibleText(m_last.status.system)),
        m_written
            //: The status bar of a running game after Save wrote into it, third line: %1 is the time.
            ? tr("Written into the game at %1").arg(shortTime(m_readAt))
            //: The status bar of a running game, third line: %1 is the time.
            : tr("Live numbers, read at %1").arg(shortTime(m_readAt)),
    };
    QStringList shown;
    for (const QString &line : lines)
        shown << metrics.elidedText(line, Qt::ElideMiddle, room);
    // Shown as it is, never as markup (a tooltip guesses rich text), as
    // Open Recent's paths are, and never wider than the screen.
    return {shown.join(u'\n'), shown == lines ? QString() : wholeToolTip(lines, where)};
}
