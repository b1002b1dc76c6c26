// The real window for tests: shown and active on the offscreen platform, with
// a stand-in for its modal dialogs, and its controls found by their names.
#pragma once

#include "editorwindow.h"
#include "prompts.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <functional>
#include <memory>

using Texts = QList<QString>;

// Whether this process holds a save state open (a name matching *.zs*);
// known on Linux only, false elsewhere.
inline bool anyStateFileOpen()
{
#ifdef Q_OS_LINUX
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &entry : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(entry.symLinkTarget()).suffix().startsWith(QLatin1String("zs")))
            return true;
    }
#endif
    return false;
}

// Whether `text` holds a character that acts on the text around it: a
// control (a tab, a line break), a line or paragraph separator, or a mark
// that reorders text, as an outside name may hold them.
inline bool actsOnText(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029 || u == 0x061c || u == 0x200e
            || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
    });
}

// The size at which the tooltip `tip` of `widget` shows.
inline QSize shownToolTipSize(const QString &tip, QWidget *widget)
{
    QToolTip::showText(widget->mapToGlobal(QPoint(1, 1)), tip, widget);
    QSize size;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            size = top->size();
    }
    QToolTip::hideText();
    return size;
}

// Points the program's settings (File > Open Recent) at `folder`, never at
// the person's own; call it before a window is made.
inline void keepSettingsIn(const QString &folder)
{
    Settings::setFolder(folder);
    Settings::keepQtSettingsBeside();
}

// Answers the open dialog and the changed-file question from lists and
// records every message instead of showing it.
class FakePrompts final : public Prompts
{
public:
    QStringList answers;           // next file names to pick; empty text cancels
    QStringList asked;             // the filter of every open dialog shown
    QList<Core::StateFolder> places; // the side panel's state folders, at the last one
    QStringList warnings;
    QStringList messages;
    QList<ChangedAnswer> changedAnswers; // next answers; none left answers Cancel
    QStringList questions;               // every changed-file question asked
    QString lastTitle;
    bool busyDuringMessage = false;
    bool messageWithoutWindow = false; // a message came while its window was not shown

    QString openFileName(QWidget *, const QString &, const QString &filter,
                         const QList<Core::StateFolder> &statePlaces) override
    {
        asked << filter;
        places = statePlaces;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        note(parent, title);
        warnings << text;
    }
    void message(QWidget *parent, const QString &title, const QString &text) override
    {
        note(parent, title);
        messages << text;
    }
    ChangedAnswer askChanged(QWidget *parent, const QString &title, const QString &text, ChangedIn where) override
    {
        note(parent, title);
        questions << text;
        changedIn << where;
        if (duringQuestion)
            duringQuestion();
        // A file that stayed open while the person decides would show here.
        noFileOpenDuringQuestion = noFileOpenDuringQuestion && !anyStateFileOpen();
        return changedAnswers.isEmpty() ? ChangedAnswer::Cancel : changedAnswers.takeFirst();
    }
    std::optional<QString> askAddress(QWidget *parent, const QString &title, const QString &typed) override
    {
        note(parent, title);
        offeredAddresses << typed;
        if (addresses.isEmpty())
            return std::nullopt;
        return addresses.takeFirst();
    }
    QList<ChangedIn> changedIn;       // where each changed-file question said the counters changed
    QStringList addresses;            // next addresses typed to connect to RetroArch; none left cancels
    QStringList offeredAddresses;     // what each address dialog offered
    bool noFileOpenDuringQuestion = true;
    std::function<void()> duringQuestion; // what happens while the person decides

private:
    void note(QWidget *parent, const QString &title)
    {
        lastTitle = title;
        busyDuringMessage = busyDuringMessage || QApplication::overrideCursor() != nullptr;
        messageWithoutWindow = messageWithoutWindow || !parent || !parent->isVisible();
    }
};

// Answers the next modal box from inside the event loop that shows it, as a
// person would: it looks for the box every 10 ms and hands it to `answer`.
// A box that `answer` leaves open is closed at once, and one that does not
// show within five seconds is given up on, so that a test whose box is never
// answered, or never comes, fails at once instead of hanging the suite until
// its timeout. Check answered() afterwards.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget *box)> answer) : m_answer(std::move(answer))
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

    // The box showed, and `answer` closed it.
    bool answered() const { return m_answered; }

private:
    void look()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) {
            if (m_clock.elapsed() > 5000)
                m_timer.stop();
            return;
        }
        m_timer.stop();
        m_answer(box);
        m_answered = box->isHidden();
        if (m_answered)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
        else
            box->close();
    }

    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_answered = false;
};

// Tests that drive the window mix this in, call openWindow() from init() and
// closeWindow() from cleanup(). Each window starts with settings of its own,
// in a folder that lasts until the next openWindow().
class WindowUnderTest
{
protected:
    void openWindow()
    {
        m_settings = std::make_unique<QTemporaryDir>();
        QVERIFY(m_settings->isValid());
        keepSettingsIn(m_settings->path());
        m_prompts = std::make_unique<FakePrompts>();
        m_window = std::make_unique<EditorWindow>(*m_prompts);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Every path through the window must have put the busy pointer back.
    void closeWindow()
    {
        m_window.reset();
        QVERIFY(!QApplication::overrideCursor());
    }

    QLineEdit *field(const char *name) const { return m_window->findChild<QLineEdit *>(QLatin1String(name)); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }

    // Lives, coins, dragon coins, stars.
    Texts texts() const
    {
        return {field("livesField")->text(), field("coinsField")->text(), field("dragonCoinsField")->text(), field("starsField")->text()};
    }

    std::unique_ptr<QTemporaryDir> m_settings;
    std::unique_ptr<FakePrompts> m_prompts;
    std::unique_ptr<EditorWindow> m_window;
};
