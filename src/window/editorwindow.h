// The editor's one window: four counter fields, a picture (the open save
// state's own, where it keeps one) and two menus.
//
// The window only asks and shows. It holds the save state that is open.
// Open asks for a file and loads it through CounterTexts::load, and so does a
// file dropped on the window or named on the command line; Save stores the
// fields' texts into the open file through CounterTexts::store; every change
// of a field runs CounterTexts::limitField. The busy pointer shows for the
// span of a load or a store. Whatever fails goes to the person as one
// warning; when another program changed the file's counters, Save asks
// whether to overwrite them first. The status bar names what was
// recognised; File > Open Recent offers the files last opened or saved.
#pragma once

#include "countertexts.h"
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
    // The status bar says what was saved, and when.
    void showSaved();
    void about();
    void exit();
    // Shows what a load or a store left in the fields, and warns of a failure.
    void showOutcome(const CounterTexts::Outcome &outcome);
    // The open state's picture, or the drawing's own where `image` is null;
    // the window grows to show a picture whole.
    void showPicture(const QImage &image);
    // The status bar names the open state's format and its compression.
    void showRecognised();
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
    QLabel *m_recognised = nullptr;
    RecentFiles m_recent;
    QMenu *m_recentMenu = nullptr;
};
