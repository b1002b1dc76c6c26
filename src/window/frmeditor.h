// The editor's one window: four counter fields, a picture and two menus.
//
// The window only asks and shows. Open asks for a file and hands its name to
// Process::LoadState, and so does a file dropped on the window or named on
// the command line; Save hands the open file's name to Process::StoreState;
// every change of a field runs Process::LimitField. Whatever those routines
// report goes to the person as one warning; when another program changed the
// file's counters, Save asks whether to overwrite them first.
#pragma once

#include "process.h"
#include "prompts.h"

#include <QMainWindow>

#include <array>

class QLineEdit;

class frmEditor final : public QMainWindow, public Process::Editor
{
    Q_OBJECT

public:
    explicit frmEditor(Prompts &prompts, QWidget *parent = nullptr);

    QString fieldText(Process::Counter counter) const override;
    void setFieldText(Process::Counter counter, const QString &text) override;
    void setBusy(bool busy) override;

    // The file that Save writes to: the last one opened.
    const QString &fileName() const { return OSdlg.FileName(); }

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
    void centreOnScreen();
    int pixels(int twips) const;

    void open();
    void save();
    void about();
    void exit();
    void report(const Process::Outcome &outcome);

    Prompts &m_prompts;
    OpenDialog OSdlg;
    QLineEdit *txtLives = nullptr;
    QLineEdit *txtCoins = nullptr;
    QLineEdit *txtDc = nullptr;
    QLineEdit *txtStars = nullptr;
    std::array<QLineEdit *, Process::CounterCount> m_fields{};
};
