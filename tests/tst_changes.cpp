// Saving while another program (the emulator, running beside the editor)
// has written newer counters into the same save state: through the real
// window with the question answered by the stand-in, and the question box
// itself as a person meets it.
#include "windowundertest.h"
#include "fixture.h"
#include "failingstep.h"
#include "systemtext.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ChangedAnswer)
Q_DECLARE_METATYPE(ChangedIn)

namespace {

const Fixture::Stored Opened{4, 37, 2, 2, 12};   // shows 5, 37, 2, 12
const Fixture::Stored Elsewhere{4, 50, 2, 2, 30}; // the emulator saved 50 coins and 30 stars

} // namespace

class TestChanges : public QObject, private WindowUnderTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void asksAgainWhenChangedDuringQuestion();
    void fileGoneDuringQuestion_data();
    void fileGoneDuringQuestion();
    void saveAfterFailedSave_data();
    void saveAfterFailedSave();
    void questionBox_data();
    void questionBox();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_failure = 0;
};

void TestChanges::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(u"slot 1.zst"_s);
    QVERIFY(Fixture::write(m_path, Fixture::saveState(Opened)));
    openWindow();
    m_prompts->answers << m_path;
    action("openAction")->trigger();
    QCOMPARE(texts(), (Texts{"5", "37", "2", "12"}));
}

void TestChanges::cleanup()
{
    closeWindow();
}

// Open, the emulator writes, 42 lives are typed, Save.
void TestChanges::answers_data()
{
    QTest::addColumn<ChangedAnswer>("answer");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Texts>("shown");

    QTest::newRow("overwrite: exactly the five bytes from the window")
        << ChangedAnswer::Overwrite << Fixture::saveState({41, 37, 2, 2, 12}) << Texts{"42", "37", "2", "12"};
    QTest::newRow("show the file's numbers: nothing written")
        << ChangedAnswer::ShowTheirs << Fixture::saveState(Elsewhere) << Texts{"5", "50", "2", "30"};
    QTest::newRow("cancel, Escape or closing: nothing written, fields kept")
        << ChangedAnswer::Cancel << Fixture::saveState(Elsewhere) << Texts{"42", "37", "2", "12"};
}

void TestChanges::answers()
{
    QFETCH(ChangedAnswer, answer);
    QFETCH(QByteArray, file);
    QFETCH(Texts, shown);

    QVERIFY(Fixture::write(m_path, Fixture::saveState(Elsewhere)));
    field("livesField")->selectAll();
    QTest::keyClicks(field("livesField"), u"42"_s);
    m_prompts->changedAnswers << answer;
    action("saveAction")->trigger();

    QCOMPARE(m_prompts->questions.size(), 1);
    const QString &question = m_prompts->questions.first();
    QVERIFY2(question.contains(QDir::toNativeSeparators(m_path)), qPrintable(question));
    QVERIFY2(question.contains(u"Coins: 50 in the file, 37 in the window"_s), qPrintable(question));
    QVERIFY2(question.contains(u"Stars: 30 in the file, 12 in the window"_s), qPrintable(question));
    QVERIFY2(!question.contains(u"Lives:"_s), qPrintable(question));
    QCOMPARE(m_prompts->lastTitle, u"Orbandel Editor 0.2"_s);
    QVERIFY(m_prompts->noFileOpenDuringQuestion);
    QVERIFY(m_prompts->warnings.isEmpty());
    QCOMPARE(Fixture::read(m_path), file);
    QCOMPARE(texts(), shown);
    QCOMPARE(m_window->saveState().path(), m_path);

    // The window now knows the file's counters, except after a cancel, when
    // the file still differs from what was opened and the next save asks again.
    const QByteArray before = Fixture::read(m_path);
    action("saveAction")->trigger();
    if (answer == ChangedAnswer::Cancel) {
        QCOMPARE(m_prompts->questions.size(), 2);
        QCOMPARE(Fixture::read(m_path), before);
    } else {
        QCOMPARE(m_prompts->questions.size(), 1);
        QVERIFY(m_prompts->warnings.isEmpty());
    }
}

// The emulator writes again while the question waits: the overwrite the
// person chose is for counters that are gone, so the window asks again
// with the newest ones instead of writing blind.
void TestChanges::asksAgainWhenChangedDuringQuestion()
{
    QVERIFY(Fixture::write(m_path, Fixture::saveState(Elsewhere)));
    m_prompts->duringQuestion = [this] {
        if (m_prompts->questions.size() == 1)
            QVERIFY(Fixture::write(m_path, Fixture::saveState({4, 60, 2, 2, 40})));
    };
    m_prompts->changedAnswers << ChangedAnswer::Overwrite << ChangedAnswer::Overwrite;
    action("saveAction")->trigger();

    QCOMPARE(m_prompts->questions.size(), 2);
    QVERIFY2(m_prompts->questions.last().contains(u"Coins: 60 in the file, 37 in the window"_s),
             qPrintable(m_prompts->questions.last()));
    QCOMPARE(Fixture::read(m_path), Fixture::saveState(Opened));
    QCOMPARE(texts(), (Texts{"5", "37", "2", "12"}));
}

// While the question waits, the file is deleted, cut short or replaced by
// something that is not a save state. Either answer that touches the file
// then gives the usual message for such a file and changes nothing: no
// field, no byte, and the window still names the file.
void TestChanges::fileGoneDuringQuestion_data()
{
    QTest::addColumn<ChangedAnswer>("answer");
    QTest::addColumn<QString>("becomes"); // "missing", or the file's new bytes' kind
    QTest::addColumn<QString>("message");

    const QString gone = notFoundText();
    const QString cut = u"The file is 8000 bytes long; a save state has at least 8246 bytes."_s;
    const QString other = u"It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes."_s;
    for (const auto &[answer, name, verb] : {std::tuple{ChangedAnswer::Overwrite, "overwrite", "save"},
                                             std::tuple{ChangedAnswer::ShowTheirs, "show the file's numbers", "read"}}) {
        const QString start = u"Cannot %1 file “%2”:\n"_s.arg(QLatin1String(verb));
        QTest::addRow("%s: deleted", name) << answer << "missing" << start + gone;
        QTest::addRow("%s: cut short", name) << answer << "short" << start + cut;
        QTest::addRow("%s: not a save state", name) << answer << "other" << start + other;
    }
}

void TestChanges::fileGoneDuringQuestion()
{
    QFETCH(ChangedAnswer, answer);
    QFETCH(QString, becomes);
    QFETCH(QString, message);

    QVERIFY(Fixture::write(m_path, Fixture::saveState(Elsewhere)));
    QByteArray bytes; // what the file holds once the question is answered
    if (becomes == u"short")
        bytes = Fixture::saveState(Elsewhere, 8000);
    else if (becomes == u"other")
        bytes = QByteArray(Fixture::RealisticSize, 'x');
    m_prompts->duringQuestion = [&] {
        QVERIFY(QFile::remove(m_path));
        if (!bytes.isNull())
            QVERIFY(Fixture::write(m_path, bytes));
    };
    field("livesField")->selectAll();
    QTest::keyClicks(field("livesField"), u"42"_s);
    m_prompts->changedAnswers << answer;
    action("saveAction")->trigger();

    QCOMPARE(m_prompts->questions.size(), 1);
    QCOMPARE(m_prompts->warnings, QStringList{message.arg(QDir::toNativeSeparators(m_path))});
    QCOMPARE(texts(), (Texts{"42", "37", "2", "12"}));
    QCOMPARE(QFile::exists(m_path), !bytes.isNull());
    QCOMPARE(Fixture::read(m_path), bytes);
    QCOMPARE(m_window->saveState().path(), m_path);
}

// A save that failed once the file was open for writing: whatever it wrote
// is the person's own, so a second Save writes without asking about
// "another program's" changes (see FailingStep for how each step fails).
void TestChanges::saveAfterFailedSave_data()
{
    QTest::addColumn<int>("step"); // a FailingStep::Step
    QTest::addColumn<QString>("error");

    m_failure = DiskFault;
    const QString reason = diskFaultText();
#ifndef Q_OS_WIN
    QTest::newRow("a write") << int(FailingStep::Write) << u"The system could not read or write the file. (File too large.)"_s;
#endif
    QTest::newRow("the flush") << int(FailingStep::Flush) << reason;
    QTest::newRow("the read-back") << int(FailingStep::ReadBack) << reason;
    QTest::newRow("the close") << int(FailingStep::Close) << reason;
}

void TestChanges::saveAfterFailedSave()
{
    QFETCH(int, step);
    QFETCH(QString, error);

    field("livesField")->selectAll();
    QTest::keyClicks(field("livesField"), u"42"_s);
    field("starsField")->selectAll();
    QTest::keyClicks(field("starsField"), u"80"_s);
    {
        const FailingStep failure(m_window->saveState(), FailingStep::Step(step), m_failure);
        action("saveAction")->trigger();
    }
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(m_prompts->warnings.first().contains(error), qPrintable(m_prompts->warnings.first()));

    action("saveAction")->trigger();
    QCOMPARE(m_prompts->questions, QStringList());
    QCOMPARE(m_prompts->warnings.size(), 1);
    QCOMPARE(Fixture::read(m_path), Fixture::saveState({41, 37, 2, 2, 80}));
    QCOMPARE(texts(), (Texts{"42", "37", "2", "80"}));
}

// The real question box: Cancel is the default, and Escape or closing the
// box answers it too; each other button gives its own answer.
void TestChanges::questionBox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<ChangedAnswer>("answer");
    QTest::addColumn<ChangedIn>("where");

    const auto file = ChangedIn::File;
    QTest::newRow("Enter takes the default") << "enter" << ChangedAnswer::Cancel << file;
    QTest::newRow("Escape") << "escape" << ChangedAnswer::Cancel << file;
    QTest::newRow("closing the box") << "close" << ChangedAnswer::Cancel << file;
    QTest::newRow("Cancel button") << "Cancel" << ChangedAnswer::Cancel << file;
    QTest::newRow("Overwrite button") << "&Overwrite" << ChangedAnswer::Overwrite << file;
    QTest::newRow("Show File's Numbers button") << "&Show File's Numbers" << ChangedAnswer::ShowTheirs << file;
    // Of a running game, the box offers the game's numbers, never a file's.
    QTest::newRow("game: Show Game's Numbers") << "&Show Game's Numbers" << ChangedAnswer::ShowTheirs << ChangedIn::Game;
    QTest::newRow("game: Enter takes the default") << "enter" << ChangedAnswer::Cancel << ChangedIn::Game;
}

void TestChanges::questionBox()
{
    QFETCH(QString, how);
    QFETCH(ChangedAnswer, answer);
    QFETCH(ChangedIn, where);

    QString shownText;
    const ModalAnswer person([&](QWidget *shown) {
        auto *box = qobject_cast<QMessageBox *>(shown);
        if (!box)
            return; // not answered: the box is closed, and the test fails below
        shownText = box->text();
        if (how == u"enter") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == u"escape") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (how == u"close") {
            box->close();
        } else {
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == how)
                    button->click();
            }
        }
    });
    DesktopPrompts prompts;
    QCOMPARE(prompts.askChanged(m_window.get(), u"Orbandel Editor 0.2"_s, u"Changed?"_s, where), answer);
    QVERIFY(person.answered());
    QCOMPARE(shownText, u"Changed?"_s);
}

QTEST_MAIN(TestChanges)
#include "tst_changes.moc"
