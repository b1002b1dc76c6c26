// The editor's one window: four counter fields, a picture and two menus.
//
// The window only asks and shows. It holds the document, the save state that
// is open. Open asks for a file and hands its name to Core::loadState, and so
// does a file dropped on the window or named on the command line; Save hands
// the document's file to Core::storeState; every change of a field runs
// Core::limitField. Whatever those routines
// report goes to the person as one warning; when another program changed the
// file's counters, Save asks whether to overwrite them first.
#pragma once

#include "document.h"
#include "loadstore.h"
#include "prompts.h"

#include <QMainWindow>

#include <array>

class QLabel;
class QLineEdit;

class EditorWindow final : public QMainWindow, private Core::Fields
{
    Q_OBJECT

public:
    explicit EditorWindow(Prompts &prompts, QWidget *parent = nullptr);

    // The open save state; Save writes to its file.
    const Core::Document &document() const { return m_document; }
    Core::Document &document() { return m_document; }

    // Opens a save state as File > Open opens a picked one: the same checks,
    // the same message, and the file becomes the one Save writes to only when
    // it loads. An empty name does nothing.
    void openFile(const QString &path);

protected:
    // One local file dropped anywhere on the window opens; anything else
    // (several files, a remote address, text) is refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    void createMenus();
    // Places every control for the window's font and captions.
    void placeControls();
    void centreOnScreen();
    int pixels(int twips) const;

    void open();
    void save();
    void about();
    void exit();
    void report(const Core::Outcome &outcome);

    QString text(Core::Counter counter) const override;
    void setText(Core::Counter counter, const QString &text) override;
    void setBusy(bool busy) override;

    Prompts &m_prompts;
    OpenDialog m_openDialog;
    Core::Document m_document;
    // Indexed by Core::Counter.
    std::array<QLineEdit *, Core::CounterCount> m_fields{};
    std::array<QLabel *, Core::CounterCount> m_labels{};
    QLabel *m_picture = nullptr;
};
