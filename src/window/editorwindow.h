// The editor's one window: four counter fields, a picture (the open save
// state's own, where it keeps one) and two menus.
//
// The window only asks and shows. What it shows is a document (document.h):
// a save state's file, or the counters of a game RetroArch is running.
// Open asks for a file and loads it through CounterTexts::load, and so does a
// file dropped on the window or named on the command line; File > Connect to
// RetroArch reads a running game. Save writes the fields' texts into what is
// open, and Refresh reads it again; every change of a field runs
// CounterTexts::limitField. The busy pointer shows for the span of a load or
// a store, and while RetroArch is asked the window's commands are off.
// Whatever fails goes to the person as one warning; when another program
// (or the game) changed the counters, Save asks whether to overwrite them
// first. The status bar says what is open; File > Open Recent offers the
// files last opened or saved.
#pragma once

#include "countertexts.h"
#include "document.h"
#include "livegame.h"
#include "prompts.h"
#include "recentfiles.h"

#include "core/savestate.h"

#include <QMainWindow>

#include <array>

class QComboBox;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;

class EditorWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(Prompts &prompts, QWidget *parent = nullptr);

    // The open save state; Save writes to its file.
    const Core::SaveState &saveState() const { return m_saveState; }
    Core::SaveState &saveState() { return m_saveState; }

    // Opens a save state as File > Open opens a picked one: the same checks,
    // the same message, and the file becomes the one Save writes to only when
    // it loads. An empty name does nothing.
    void openFile(const QString &path);

    // Connects to the RetroArch at `address` ("HOST", "HOST:PORT") as File >
    // Connect to RetroArch does once it is typed: the window shows the
    // running game's counters once they are read, and keeps what it shows
    // when they cannot be.
    void connectTo(const QString &address);
    // What is open: a file, a game, or nothing.
    const Document *document() const { return m_document.get(); }
    // What RetroArch answered to the last Connect, its problem where it failed.
    const Live::Game &connectAnswer() const { return m_connectAnswer; }
    // Whether the window waits for RetroArch's answer.
    bool waiting() const { return m_connecting || (m_document && m_document->busy()); }
    // How long each try waits for RetroArch's answer and how many tries a
    // command gets, for the games connected to from now on (tests shorten them).
    void setLivePatience(int milliseconds, int tries);

protected:
    // One local file dropped anywhere on the window opens; anything else
    // (several files, a folder, a remote address, text) is refused, and the
    // status bar says why while it is over the window.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    void createMenus();
    // Places every control for the window's font and captions.
    void placeControls();
    void centreOnScreen();
    int pixels(int twips) const;

    void open();
    // Loads `path`, of a file of several states the state `key` (the one
    // saved last when empty), as openFile() does.
    void load(const QString &path, const QString &key);
    // As load(), leaving the outcome for the caller to show.
    CounterTexts::Outcome loadState(const QString &path, const QString &key);
    // Opens a file picked from File > Open Recent; one found gone leaves it.
    void openRecent(const QString &path);
    // Opens the state the person chose in the archive that is open.
    void chooseState(int index);
    // Lists the open archive's states, the open one selected; hidden for a
    // file of one state.
    void showStates();
    void save();
    void connectToRetroArch();
    // Reads what is open again.
    void refresh();
    // RetroArch's first answer to Connect: the game becomes what is open.
    void connected(const Live::RetroArchLink::Written &outcome);
    // Makes `document` what the window shows and Save writes to.
    void setDocument(std::unique_ptr<Document> document);
    // Shows what the open document answered to a request.
    void showAnswer(const Document::Answer &answer);
    void showTexts(const CounterTexts::Texts &texts);
    // Turns the commands off while RetroArch is asked, and on again.
    void enableCommands();
    // The status bar says `format` with `names` (outside text) in its %1,
    // %2, …, the names cut in the middle where the whole would not fit.
    void showFittedMessage(const QString &format, const QStringList &names);
    void about();
    void exit();
    // Shows what a load or a store left in the fields, and warns of a failure.
    void showOutcome(const CounterTexts::Outcome &outcome);
    // The open state's picture, or the drawing's own where `image` is null;
    // the window grows to show a picture whole.
    void showPicture(const QImage &image);
    // The status bar says what is open.
    void showDocumentStatus();
    void fillRecentMenu();
    CounterTexts::Texts texts() const;

    Prompts &m_prompts;
    OpenDialog m_openDialog;
    Core::SaveState m_saveState;
    // Indexed by Core::Counter.
    std::array<QLineEdit *, Core::CounterCount> m_fields{};
    std::array<QLabel *, Core::CounterCount> m_labels{};
    QLabel *m_picture = nullptr;
    QSize m_pictureSize; // of a state's picture as shown; empty for the drawing's
    QLabel *m_stateLabel = nullptr;
    QComboBox *m_stateChooser = nullptr;
    QLabel *m_documentStatus = nullptr;
    QString m_fittedMessage; // the status bar's last message of showFittedMessage()
    RecentFiles m_recent;
    QMenu *m_recentMenu = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_connectAction = nullptr;
    QAction *m_refreshAction = nullptr;

    // Replaced documents go once the event that replaced them is over.
    struct DeleteLater
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };
    std::unique_ptr<Document, DeleteLater> m_document;   // what is open
    std::unique_ptr<LiveGame, DeleteLater> m_connecting; // a game asked for the first time
    Live::Game m_connectAnswer;
    Live::Patience m_livePatience; // for the games connected to from now on
};
