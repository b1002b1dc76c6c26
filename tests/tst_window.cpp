// The window driven through its real menu actions and keys, with a stand-in
// for the modal dialogs.
#include "windowundertest.h"
#include "emulatorstates.h"
#include "fixture.h"

#include "core/formats/archive.h"
#include "core/formats/formats.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The system's files, noting whether the busy pointer showed each time the
// window's save state opened one.
class WatchedFiles final : public Core::FileSystem
{
public:
    std::unique_ptr<Core::PositionedFile> newFile() const override
    {
        busyWhenOpened << (QApplication::overrideCursor() != nullptr);
        return FileSystem::newFile();
    }
    mutable QList<bool> busyWhenOpened;
};

} // namespace

class TestWindow : public QObject, private WindowUnderTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsEmptyAndFixed();
    void tabOrderAndLabels();
    void menus_data();
    void menus();
    void shortcutsWorkFromEveryField_data();
    void shortcutsWorkFromEveryField();
    void about();
    void exitClosesWithoutAsking();

    void openShowsCounters();
    void openCancelKeepsEverything();
    void openFailureKeepsEverything();
    void typedInputIsHeld_data();
    void typedInputIsHeld();

    void saveBeforeOpenDoesNothing();
    void openThenSaveStoresFieldMaxima();
    void editThenSaveByKeyboard();
    void saveRefusalIsShownAndWritesNothing();
    void busyPointerWhileFilesAreUsed();

    void drops_data();
    void drops();

    void archiveStatesChosenByKeyboardAndMouse();
    void archiveStateThatFailsKeepsTheOpenOne();

private:
    // bsnes's archive with Slot 1 (the older) holding `slot1` and Slot 2
    // `slot2`, stored counters both.
    QString makeArchive(const Core::StoredCounters &slot1, const Core::StoredCounters &slot2);
    QComboBox *chooser() const { return m_window->findChild<QComboBox *>(u"stateChooser"_s); }
    QString makeFile(const Fixture::Stored &stored);
    void open(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    openWindow();
}

void TestWindow::cleanup()
{
    closeWindow();
}

QString TestWindow::makeFile(const Fixture::Stored &stored)
{
    const QString path = m_dir->filePath(u"level 1.zst"_s);
    if (!Fixture::write(path, Fixture::saveState(stored)))
        qFatal("cannot write fixture");
    return path;
}

QString TestWindow::makeArchive(const Core::StoredCounters &slot1, const Core::StoredCounters &slot2)
{
    const auto bstWith = [](const Core::StoredCounters &counters) {
        Core::Unpacked unpacked = Core::unpack(EmulatorStates::sample(u"bsnes-slot1.bst"_s));
        const qint64 wram = Core::locateWram(unpacked.content).wramOffset;
        for (const Core::CounterByte &byte : Core::CounterBytes)
            unpacked.content[qsizetype(wram + byte.wramAddress)] = char(counters[std::size_t(byte.counter)]);
        QByteArray file;
        Core::pack(unpacked.content, unpacked.container, &file);
        return file;
    };
    QByteArray archive = EmulatorStates::sample(u"bsnes.bsz"_s);
    for (const auto &[entry, counters] : {std::pair{u"Quick/Slot 1.bst"_s, slot1}, std::pair{u"Quick/Slot 2.bst"_s, slot2}}) {
        QByteArray changed;
        if (!Core::Archive::replace(archive, entry, bstWith(counters), &changed).isEmpty())
            qFatal("cannot make the archive");
        archive = changed;
    }
    const QString path = m_dir->filePath(u"game.bsz"_s);
    if (!Fixture::write(path, archive))
        qFatal("cannot write fixture");
    return path;
}

void TestWindow::open(const QString &path)
{
    m_prompts->answers << path;
    action("openAction")->trigger();
}

void TestWindow::startsEmptyAndFixed()
{
    QCOMPARE(m_window->objectName(), u"editorWindow"_s);
    QCOMPARE(m_window->windowTitle(), u"Orbandel Editor 0.2"_s);
    QCOMPARE(texts(), (Texts{"", "", "", ""}));
    QCOMPARE(QApplication::focusWidget(), field("livesField"));

    // 4020 x 2640 twips below the menu bar, and no way to change it.
    const double scale = m_window->logicalDpiX() / 1440.0;
    QCOMPARE(m_window->centralWidget()->size(), QSize(qRound(4020 * scale), qRound(2640 * scale)));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);

    QCOMPARE(m_window->font().family(), u"Arial"_s);
    QCOMPARE(m_window->font().pointSizeF(), 8.25);

    const auto *image = m_window->findChild<QLabel *>(u"picture"_s);
    QVERIFY(image);
    QCOMPARE(image->pixmap().size(), QSize(112, 152));
}

void TestWindow::tabOrderAndLabels()
{
    const QList<const char *> order{"livesField", "coinsField", "dragonCoinsField", "starsField", "livesField"};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget *next = field(order[i])->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || !next->isVisibleTo(m_window.get()))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), QLatin1String(order[i + 1]));
    }

    // The labels name their fields, for screen readers among others.
    QStringList buddies;
    for (const char *name : {"livesLabel", "coinsLabel", "dragonCoinsLabel", "starsLabel"}) {
        const QLabel *label = m_window->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label && label->buddy(), name);
        buddies << label->text() + u' ' + label->buddy()->objectName();
    }
    QCOMPARE(buddies, (QStringList{u"Lives: livesField"_s, u"Coins: coinsField"_s,
                                   u"Dragon Coins: dragonCoinsField"_s, u"Stars: starsField"_s}));
    // An archive's states get a row of their own, shown only for an archive.
    const QLabel *stateLabel = m_window->findChild<QLabel *>(u"stateLabel"_s);
    QVERIFY(stateLabel && stateLabel->buddy() == chooser());
    QVERIFY(stateLabel->isHidden() && chooser()->isHidden());
    QCOMPARE(m_window->findChildren<QLabel *>(QRegularExpression(u"Label$"_s)).size(), 5);
}

void TestWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "&File" << QStringList{"openAction &Open Ctrl+O", "saveAction &Save Ctrl+S",
                                                    "exitSeparator  ", "exitAction &Exit "};
    QTest::newRow("Help") << "&Help" << QStringList{"aboutAction &About "};
}

void TestWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QStringList found;
    for (QAction *top : m_window->menuBar()->actions()) {
        if (top->text() != menu)
            continue;
        for (const QAction *item : top->menu()->actions())
            found << item->objectName() + u' ' + item->text() + u' ' + item->shortcut().toString();
    }
    QCOMPARE(found, items);
}

void TestWindow::shortcutsWorkFromEveryField_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"livesField", "coinsField", "dragonCoinsField", "starsField"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindow::shortcutsWorkFromEveryField()
{
    QFETCH(QString, name);
    QLineEdit *box = m_window->findChild<QLineEdit *>(name);
    box->setFocus();
    QSignalSpy saved(action("saveAction"), &QAction::triggered);

    QTest::keyClick(box, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_prompts->asked,
             QStringList{u"All Save States (*.zs* *.00? *.state *.state? *.state.auto *.mc? *.mss *.bsz *.bst);;"
                         "Zsnes Save State Files (*.zs*);;Snes9x Save States (*.00?);;"
                         "RetroArch Save States (*.state *.state? *.state.auto);;Mednafen Save States (*.mc?);;"
                         "Mesen 2 Save States (*.mss);;bsnes Save States (*.bsz *.bst);;All Files (*)"_s});
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(box->text(), QString());
}

void TestWindow::about()
{
    action("aboutAction")->trigger();
    QCOMPARE(m_prompts->lastTitle, u"About"_s);
    QCOMPARE(m_prompts->messages.size(), 1);
    QCOMPARE(m_prompts->messages.first(), u"Orbandel Editor 0.2 by:\n"
                                           "The Orbandel Editor developers\n"
                                           "https://orbandel-editor.example/\n"
                                           "\n"
                                           "Based on sourcecode by:\n"
                                           "The Orbandel Editor 0.1 authors"_s);
}

void TestWindow::exitClosesWithoutAsking()
{
    const QByteArray bytes = Fixture::saveState();
    const QString path = makeFile({});
    open(path);
    QTest::keyClicks(field("coinsField"), u"\b\b12"_s);
    action("exitAction")->trigger();
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_prompts->warnings.isEmpty() && m_prompts->messages.isEmpty());
    QCOMPARE(Fixture::read(path), bytes);
}

void TestWindow::openShowsCounters()
{
    // Each text a load sets arrives whole and only then meets the field's limit.
    QSignalSpy lives(field("livesField"), &QLineEdit::textChanged);
    QSignalSpy dc(field("dragonCoinsField"), &QLineEdit::textChanged);
    open(makeFile({200, 150, 9, 1, 12}));
    QCOMPARE(texts(), (Texts{"99", "99", "4", "12"}));
    QCOMPARE(lives.count(), 2);
    QVERIFY(lives.contains(QVariantList{u"201"_s}));
    QVERIFY(dc.contains(QVariantList{u"9"_s}));

    open(makeFile({0, 0, 0, 0, 0}));
    QCOMPARE(texts(), (Texts{"1", "0", "0", "0"}));
    QVERIFY(m_prompts->warnings.isEmpty());
    QVERIFY(!m_prompts->busyDuringMessage);
}

void TestWindow::openCancelKeepsEverything()
{
    const QString path = makeFile({4, 37, 2, 2, 12});
    open(path);
    QTest::keyClicks(field("starsField"), u"\b\b3"_s);
    open(QString()); // cancelled
    QCOMPARE(texts(), (Texts{"5", "37", "2", "3"}));
    QCOMPARE(m_window->saveState().path(), path);
    QVERIFY(m_prompts->warnings.isEmpty());
}

void TestWindow::openFailureKeepsEverything()
{
    const QString path = makeFile({4, 37, 2, 2, 12});
    open(path);
    const QString missing = m_dir->filePath(u"gone.zs1"_s);
    open(missing);
    QCOMPARE(texts(), (Texts{"5", "37", "2", "12"}));
    QCOMPARE(m_window->saveState().path(), path);
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY(m_prompts->warnings.first().contains(QDir::toNativeSeparators(missing)));
    QVERIFY(!m_prompts->busyDuringMessage);
    QVERIFY(!QFileInfo::exists(missing));
}

void TestWindow::typedInputIsHeld_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lives held to two characters") << "livesField" << "123" << "12";
    QTest::newRow("dragon coins held to one character") << "dragonCoinsField" << "12" << "1";
    QTest::newRow("dragon coins 9 becomes 4") << "dragonCoinsField" << "9" << "4";
    QTest::newRow("coins minus five becomes 0") << "coinsField" << "-5" << "0";
    QTest::newRow("stars lone minus stays") << "starsField" << "-" << "-";
    QTest::newRow("stars 7a stays") << "starsField" << "7a" << "7a";
    QTest::newRow("lives 0 stays") << "livesField" << "0" << "0";
}

void TestWindow::typedInputIsHeld()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit *box = m_window->findChild<QLineEdit *>(name);
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), expected);
}

void TestWindow::saveBeforeOpenDoesNothing()
{
    QTest::keyClicks(field("livesField"), u"0"_s);
    action("saveAction")->trigger();
    QVERIFY(m_prompts->warnings.isEmpty());
    QVERIFY(!m_prompts->busyDuringMessage);
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

// Counters above their range are held to the maximum when loaded, so saving
// at once stores the maxima; the second dragon coin copy follows the first.
void TestWindow::openThenSaveStoresFieldMaxima()
{
    const QString path = makeFile({200, 150, 9, 7, 120});
    open(path);
    action("saveAction")->trigger();
    QVERIFY(m_prompts->warnings.isEmpty());
    QVERIFY(m_prompts->questions.isEmpty()); // a field lowered at load is no other program's change
    QCOMPARE(Fixture::read(path), Fixture::saveState({98, 99, 4, 4, 99}));
    QCOMPARE(texts(), (Texts{"99", "99", "4", "99"}));
}

// Keys go where a person's would: to whichever field has the focus.
void TestWindow::editThenSaveByKeyboard()
{
    const QString path = makeFile({4, 37, 2, 2, 12});
    open(path);
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    const auto type = [](const QString &keys) { QTest::keyClicks(QApplication::focusWidget(), keys); };

    QCOMPARE(QApplication::focusWidget(), field("livesField"));
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field("coinsField"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(u".5"_s);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field("dragonCoinsField"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(u"3"_s);
    press(Qt::Key_S, Qt::ControlModifier);

    QVERIFY(m_prompts->warnings.isEmpty());
    QCOMPARE(Fixture::read(path), Fixture::saveState({4, 0, 3, 3, 12}));
    QCOMPARE(texts(), (Texts{"5", "0", "3", "12"})); // what the file holds, not what was typed
}

void TestWindow::saveRefusalIsShownAndWritesNothing()
{
    const QString path = makeFile({4, 37, 2, 2, 12});
    const QByteArray bytes = Fixture::read(path);
    open(path);
    field("livesField")->selectAll();
    QTest::keyClicks(field("livesField"), u"0"_s);
    action("saveAction")->trigger();

    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY(m_prompts->warnings.first().contains(QDir::toNativeSeparators(path)));
    QVERIFY(m_prompts->warnings.first().contains(u"lives"_s));
    QCOMPARE(m_prompts->lastTitle, u"Orbandel Editor 0.2"_s);
    QCOMPARE(Fixture::read(path), bytes);
    QCOMPARE(texts(), (Texts{"0", "37", "2", "12"}));
}

namespace {

enum class Carried { StateFile, MissingFile, Folder, TwoFiles, RemoteFile, Text };

} // namespace

// A load and a store show the busy pointer while they use the file, and
// put it back before anything is said; a save with nothing open uses no file.
void TestWindow::busyPointerWhileFilesAreUsed()
{
    WatchedFiles files;
    m_window->saveState().setFiles(files);
    action("saveAction")->trigger();
    QVERIFY(files.busyWhenOpened.isEmpty());

    const QString path = makeFile({4, 37, 2, 2, 12});
    open(path);
    QCOMPARE(files.busyWhenOpened, QList<bool>{true});
    QVERIFY(!QApplication::overrideCursor());
    action("saveAction")->trigger();
    QCOMPARE(files.busyWhenOpened, (QList<bool>{true, true}));
    QVERIFY(!QApplication::overrideCursor());

    open(m_dir->filePath(u"missing.zst"_s));
    QCOMPARE(files.busyWhenOpened, (QList<bool>{true, true, true}));
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY(!m_prompts->busyDuringMessage);
    m_window->saveState().setFiles(Core::FileSystem::system());
}

void TestWindow::drops_data()
{
    QTest::addColumn<Carried>("carried");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<bool>("taken");      // no-drop pointer when false
    QTest::addColumn<Texts>("shown");
    QTest::addColumn<bool>("warned");

    const Qt::DropActions fileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const Texts earlier{"11", "11", "1", "13"};
    QTest::newRow("one local save state") << Carried::StateFile << fileManager << true
                                          << Texts{"5", "37", "2", "12"} << false;
    QTest::newRow("one local save state, link only") << Carried::StateFile << Qt::DropActions(Qt::LinkAction)
                                                     << true << Texts{"5", "37", "2", "12"} << false;
    QTest::newRow("one local file that is missing") << Carried::MissingFile << fileManager << true << earlier
                                                    << true;
    // A folder is refused while it is dragged, as it can never be opened.
    QTest::newRow("one local folder") << Carried::Folder << fileManager << false << earlier << false;
    QTest::newRow("two local files") << Carried::TwoFiles << fileManager << false << earlier << false;
    QTest::newRow("a remote file") << Carried::RemoteFile << fileManager << false << earlier << false;
    QTest::newRow("plain text naming a save state") << Carried::Text << fileManager << false << earlier << false;
    // A move would let the file manager delete the file once it is dropped.
    QTest::newRow("one local save state, move only") << Carried::StateFile << Qt::DropActions(Qt::MoveAction)
                                                     << false << earlier << false;
}

// Drags arrive as the platform delivers them: at the window's top-level
// QWindow, over a field, which passes them on to the window.
void TestWindow::drops()
{
    QFETCH(Carried, carried);
    QFETCH(Qt::DropActions, offered);
    QFETCH(bool, taken);
    QFETCH(Texts, shown);
    QFETCH(bool, warned);

    const QString earlier = m_dir->filePath(u"earlier.zs1"_s);
    QVERIFY(Fixture::write(earlier, Fixture::saveState({10, 11, 1, 1, 13})));
    open(earlier);
    const QString state = makeFile({4, 37, 2, 2, 12});
    const QByteArray before = Fixture::read(state);
    const QString missing = m_dir->filePath(u"gone.zs2"_s);

    QMimeData data;
    switch (carried) {
    case Carried::StateFile:
        // File managers offer the path as text beside the address.
        data.setUrls({QUrl::fromLocalFile(state)});
        data.setText(state);
        break;
    case Carried::MissingFile:
        data.setUrls({QUrl::fromLocalFile(missing)});
        break;
    case Carried::Folder:
        data.setUrls({QUrl::fromLocalFile(m_dir->path())});
        break;
    case Carried::TwoFiles:
        data.setUrls({QUrl::fromLocalFile(state), QUrl::fromLocalFile(earlier)});
        break;
    case Carried::RemoteFile:
        data.setUrls({QUrl(u"sftp://saves.example/level%201.zst"_s)});
        break;
    case Carried::Text:
        data.setText(state);
        break;
    }

    QWindow *window = m_window->windowHandle();
    const QPoint over = field("livesField")->mapTo(m_window.get(), field("livesField")->rect().center());
    const Qt::DropAction proposed = (offered & Qt::MoveAction) ? Qt::MoveAction : Qt::LinkAction;
    QDragEnterEvent enter(over, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(over + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(window, &move);
    QCOMPARE(enter.isAccepted(), taken);
    QCOMPARE(move.isAccepted(), taken);
    if (taken)
        QVERIFY(move.dropAction() != Qt::MoveAction);

    QDropEvent drop(over + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(move.dropAction());
    QApplication::sendEvent(window, &drop);
    QCOMPARE(drop.isAccepted(), taken);
    if (taken)
        QCOMPARE(drop.dropAction(), (offered & Qt::CopyAction) ? Qt::CopyAction : Qt::LinkAction);

    QTRY_COMPARE(texts(), shown);
    QTRY_COMPARE(m_prompts->warnings.size(), warned ? 1 : 0);
    const bool loaded = taken && !warned;
    QCOMPARE(m_window->saveState().path(), loaded ? state : earlier);
    if (warned)
        QVERIFY(m_prompts->warnings.first().contains(QDir::toNativeSeparators(missing)));
    QCOMPARE(Fixture::read(state), before);
}

// The archive opens on the state saved last; another is chosen with the
// keyboard and with the mouse, and a save changes the chosen one alone.
void TestWindow::archiveStatesChosenByKeyboardAndMouse()
{
    const QString path = makeArchive({4, 37, 2, 12}, {9, 50, 3, 60});
    open(path);
    QVERIFY(m_prompts->warnings.isEmpty());
    QVERIFY(chooser()->isVisible());
    QCOMPARE(chooser()->accessibleName(), u"Save state in the archive"_s);
    QCOMPARE(chooser()->count(), 2);
    QVERIFY2(chooser()->currentText().startsWith(u"Slot 2 ("_s), qPrintable(chooser()->currentText()));
    QCOMPARE(texts(), (Texts{"10", "50", "3", "60"}));
    // The row fits in the window, below everything else.
    QVERIFY(m_window->centralWidget()->rect().contains(chooser()->geometry()));
    QVERIFY(chooser()->geometry().top() > field("starsField")->geometry().bottom());

    chooser()->setFocus();
    QTest::keyClick(chooser(), Qt::Key_Up);
    QVERIFY2(chooser()->currentText().startsWith(u"Slot 1 ("_s), qPrintable(chooser()->currentText()));
    QCOMPARE(texts(), (Texts{"5", "37", "2", "12"}));
    QCOMPARE(m_window->saveState().entry(), u"Quick/Slot 1.bst"_s);

    const QByteArray before = Fixture::read(path);
    field("starsField")->setText(u"33"_s);
    action("saveAction")->trigger();
    QVERIFY2(m_prompts->warnings.isEmpty(), qPrintable(m_prompts->warnings.join(u'\n')));
    QCOMPARE(texts(), (Texts{"5", "37", "2", "33"}));
    const QByteArray after = Fixture::read(path);
    QByteArray slot2Before, slot2After;
    QVERIFY(Core::Archive::read(before, u"Quick/Slot 2.bst"_s, &slot2Before).isEmpty());
    QVERIFY(Core::Archive::read(after, u"Quick/Slot 2.bst"_s, &slot2After).isEmpty());
    QCOMPARE(slot2After, slot2Before);

    chooser()->showPopup();
    QAbstractItemView *list = chooser()->view();
    QTRY_VERIFY(list->isVisible());
    const QRect item = list->visualRect(chooser()->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(texts(), (Texts{"10", "50", "3", "60"}));
    QCOMPARE(m_window->saveState().entry(), u"Quick/Slot 2.bst"_s);

    // A file of one state hides the row again.
    open(makeFile({4, 37, 2, 2, 12}));
    QVERIFY(chooser()->isHidden());
}

// A state that cannot be read leaves the one that is open, in the fields
// and in the list.
void TestWindow::archiveStateThatFailsKeepsTheOpenOne()
{
    const QString path = makeArchive({4, 37, 2, 12}, {9, 50, 3, 60});
    open(path);
    QByteArray damaged;
    QVERIFY(Core::Archive::replace(Fixture::read(path), u"Quick/Slot 1.bst"_s, "not a state", &damaged).isEmpty());
    QVERIFY(Fixture::write(path, damaged));

    chooser()->setFocus();
    QTest::keyClick(chooser(), Qt::Key_Up);
    QCOMPARE(m_prompts->warnings.size(), 1);
    QVERIFY2(m_prompts->warnings.first().contains(u"The archive's state “Slot 1”"_s), qPrintable(m_prompts->warnings.first()));
    QVERIFY2(chooser()->currentText().startsWith(u"Slot 2 ("_s), qPrintable(chooser()->currentText()));
    QCOMPARE(texts(), (Texts{"10", "50", "3", "60"}));
    QCOMPARE(m_window->saveState().entry(), u"Quick/Slot 2.bst"_s);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
