// The window driven through its real menu actions and keys, with a stand-in
// for the modal dialogs.
#include "windowundertest.h"
#include "emulatorstates.h"
#include "fixture.h"
#include "zipwriter.h"

#include "core/formats/archive.h"
#include "core/formats/formats.h"
#include "orbandel_version.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <QTest>
#include <QTextDocumentFragment>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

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
    // Before exitClosesWithoutAsking: once the application is told to exit,
    // every modal dialog's loop ends as it begins.
    void desktopDialogShowsStateFolders();
    void desktopDialogShowsWhole_data();
    void desktopDialogShowsWhole();
    void desktopDialogKeepsItsSize();
    void desktopDialogLeavesAFifoAlone();
    void outsideTextsShownPlain_data();
    void outsideTextsShownPlain();
    void outsideNamesActOnNothing_data();
    void outsideNamesActOnNothing();
    void savedMessageFits();
    void exitClosesWithoutAsking();
    void refreshReadsTheFileAgain();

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

    void statusNamesTheFormat_data();
    void statusNamesTheFormat();
    void openRecent();
    void openDialogOffersStateFolders();
    void openRecentSurvivesDamagedSettings_data();
    void openRecentSurvivesDamagedSettings();
    void archiveStatesChosenByKeyboardAndMouse();
    void archiveStateThatFailsKeepsTheOpenOne();

private:
    // File > Open Recent as it shows when the File menu opens: its files'
    // texts, and whether it can be opened.
    QStringList recentMenu() const;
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
        Core::pack(unpacked.content, unpacked.compressed, &file);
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
    QTest::newRow("File") << "&File" << QStringList{"openAction &Open Ctrl+O", "openRecentAction Open &Recent ",
                                                    "saveAction &Save Ctrl+S", "connectSeparator  ",
                                                    "connectAction &Connect to RetroArch… Ctrl+Shift+O",
                                                    "refreshAction Re&fresh F5", "exitSeparator  ",
                                                    "exitAction &Exit "};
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
    QTest::keyClick(box, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_prompts->offeredAddresses, QStringList{u"127.0.0.1:55355"_s});
    QCOMPARE(box->text(), QString());
}

void TestWindow::about()
{
    action("aboutAction")->trigger();
    QCOMPARE(m_prompts->lastTitle, u"About"_s);
    QCOMPARE(m_prompts->messages.size(), 1);
    // The third line is the build's web address; the tests' builds name none.
    const QString address = QStringLiteral(ORBANDEL_HOMEPAGE);
    QCOMPARE(m_prompts->messages.first(), u"Orbandel Editor 0.2 by:\n"
                                           "The Orbandel Editor developers\n"_s
                                              + (address.isEmpty() ? u"This build names no web address."_s : address)
                                              + u"\n"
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

// Refresh (F5) reads the open file again: what another program saved shows,
// and Save then writes over it without asking. With nothing open it is off.
void TestWindow::refreshReadsTheFileAgain()
{
    QVERIFY(!action("refreshAction")->isEnabled());
    const QString path = makeFile({4, 37, 2, 2, 12});
    open(path);
    QVERIFY(action("refreshAction")->isEnabled());
    QVERIFY(Fixture::write(path, Fixture::saveState({6, 50, 2, 2, 12})));
    QTest::keyClick(field("coinsField"), Qt::Key_F5);
    QCOMPARE(texts(), (Texts{u"7"_s, u"50"_s, u"2"_s, u"12"_s}));
    field("coinsField")->setText(u"60"_s);
    action("saveAction")->trigger();
    QCOMPARE(m_prompts->questions, QStringList());
    QCOMPARE(m_prompts->warnings, QStringList());
    QCOMPARE(Fixture::storedIn(Fixture::read(path)).coins, quint8(60));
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
    QCOMPARE(m_window->statusBar()->currentMessage(),
             u"Nothing to save: open a save state first (File > Open)."_s);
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
    // The status bar says what was saved, and when, until the next file opens.
    const QString saved = m_window->statusBar()->currentMessage();
    QVERIFY2(QRegularExpression(u"^Saved “level 1\\.zst” at \\d.*\\.$"_s).match(saved).hasMatch(), qPrintable(saved));
    open(path);
    QCOMPARE(m_window->statusBar()->currentMessage(), QString());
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
    QTest::addColumn<QString>("why"); // in the status bar while it is over the window

    const Qt::DropActions fileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const Texts earlier{"11", "11", "1", "13"};
    QTest::newRow("one local save state") << Carried::StateFile << fileManager << true
                                          << Texts{"5", "37", "2", "12"} << false << QString();
    QTest::newRow("one local save state, link only") << Carried::StateFile << Qt::DropActions(Qt::LinkAction)
                                                     << true << Texts{"5", "37", "2", "12"} << false << QString();
    QTest::newRow("one local file that is missing") << Carried::MissingFile << fileManager << true << earlier
                                                    << true << QString();
    // A folder is refused while it is dragged, as it can never be opened.
    QTest::newRow("one local folder") << Carried::Folder << fileManager << false << earlier << false
                                      << u"A folder cannot be opened: drop one save state from it."_s;
    QTest::newRow("two local files") << Carried::TwoFiles << fileManager << false << earlier << false
                                     << u"Drop one save state at a time."_s;
    QTest::newRow("a remote file") << Carried::RemoteFile << fileManager << false << earlier << false
                                   << u"Only a file on this computer can be opened: copy it here first."_s;
    QTest::newRow("plain text naming a save state") << Carried::Text << fileManager << false << earlier << false
                                                    << u"Only a save state's file can be dropped here."_s;
    // A move would let the file manager delete the file once it is dropped.
    QTest::newRow("one local save state, move only") << Carried::StateFile << Qt::DropActions(Qt::MoveAction)
                                                     << false << earlier << false
                                                     << u"The file can only be dropped as a copy or a link, never moved."_s;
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
    QFETCH(QString, why);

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
    QCOMPARE(m_window->statusBar()->currentMessage(), why);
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

void TestWindow::statusNamesTheFormat_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("status");

    const QByteArray plain = Fixture::saveState();
    QTest::newRow("plain") << plain << u"ZSNES, not compressed"_s;
    QTest::newRow("gzip") << EmulatorStates::gzipWithZlib(plain) << u"ZSNES, compressed (gzip)"_s;
}

void TestWindow::statusNamesTheFormat()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, status);

    const auto *label = m_window->findChild<QLabel *>(u"documentStatus"_s);
    QVERIFY(label);
    QCOMPARE(label->text(), QString());
    const QString path = m_dir->filePath(u"slot.zst"_s);
    QVERIFY(Fixture::write(path, file));
    open(path);
    QCOMPARE(label->text(), status);
    QVERIFY(label->isVisible());
    QVERIFY(m_window->statusBar()->isAncestorOf(label));

    // A file that cannot be opened leaves the open one named.
    open(m_dir->filePath(u"gone.zst"_s));
    QCOMPARE(m_prompts->warnings.size(), 1);
    QCOMPARE(label->text(), status);
}

QStringList TestWindow::recentMenu() const
{
    auto *file = m_window->findChild<QMenu *>(u"fileMenu"_s);
    auto *recent = m_window->findChild<QMenu *>(u"recentMenu"_s);
    emit file->aboutToShow();
    QStringList shown;
    for (const QAction *item : recent->actions()) {
        if (item->objectName() == u"recentFileAction"_s)
            shown << item->text() + u' ' + item->statusTip();
    }
    if (!recent->isEnabled())
        shown << u"(disabled)"_s;
    return shown;
}

// Files opened and saved, newest first, each once; a pick opens it; the
// list outlives the window; a file that is gone leaves it when the menu
// opens; Clear Menu empties it.
void TestWindow::openRecent()
{
    QCOMPARE(recentMenu(), QStringList{u"(disabled)"_s});
    const QString first = makeFile({4, 37, 2, 2, 12});
    const QString second = m_dir->filePath(u"second & last.zs1"_s);
    const QString third = m_dir->filePath(u"third.zs2"_s);
    QVERIFY(Fixture::write(second, Fixture::saveState({1, 2, 3, 3, 4})));
    QVERIFY(Fixture::write(third, Fixture::saveState({9, 9, 1, 1, 9})));
    const auto entry = [](int number, const QString &name, const QString &path) {
        return u"&%1 %2 %3"_s.arg(number).arg(name, QDir::toNativeSeparators(path));
    };

    open(first);
    open(second);
    open(m_dir->filePath(u"gone.zst"_s)); // refused, so not offered
    open(third);
    open(second);
    QCOMPARE(recentMenu(), (QStringList{entry(1, u"second && last.zs1"_s, second), entry(2, u"third.zs2"_s, third),
                                        entry(3, u"level 1.zst"_s, first)}));

    // Picked from the menu, the file opens and comes first.
    auto *recent = m_window->findChild<QMenu *>(u"recentMenu"_s);
    recent->actions().at(2)->trigger();
    QCOMPARE(m_window->saveState().path(), first);
    QCOMPARE(texts(), (Texts{"5", "37", "2", "12"}));
    const QStringList picked{entry(1, u"level 1.zst"_s, first), entry(2, u"second && last.zs1"_s, second),
                             entry(3, u"third.zs2"_s, third)};
    QCOMPARE(recentMenu(), picked);

    // The list outlives the window.
    m_window.reset();
    m_window = std::make_unique<EditorWindow>(*m_prompts);
    recent = m_window->findChild<QMenu *>(u"recentMenu"_s);
    QVERIFY(recent->isEnabled());
    QCOMPARE(recentMenu(), picked);

    // A file gone is still offered, as one on a drive that is not there
    // now would be; picked, it says so and leaves the menu.
    QVERIFY(QFile::remove(third));
    QCOMPARE(recentMenu(), picked);
    recent->actions().at(2)->trigger();
    QCOMPARE(m_prompts->warnings.size(), 2);
    QVERIFY2(m_prompts->warnings.last().startsWith(u"Cannot read file “"_s + QDir::toNativeSeparators(third)),
             qPrintable(m_prompts->warnings.last()));
    QVERIFY(m_prompts->warnings.last().endsWith(u"\n\nThe file is gone, so it leaves File > Open Recent."_s));
    QCOMPARE(recentMenu(), (QStringList{entry(1, u"level 1.zst"_s, first), entry(2, u"second && last.zs1"_s, second)}));
    QSettings settings(Settings::file(), QSettings::IniFormat);
    QCOMPARE(settings.value(u"recentFiles"_s).toStringList(), (QStringList{first, second}));

    // One whose folder is not there either (a card taken out) stays.
    const QString onCard = m_dir->filePath(u"card/slot.zst"_s);
    QVERIFY(QDir().mkpath(m_dir->filePath(u"card"_s)));
    QVERIFY(Fixture::write(onCard, Fixture::saveState({9, 9, 1, 1, 9})));
    open(onCard);
    QVERIFY(QDir(m_dir->filePath(u"card"_s)).removeRecursively());
    QVERIFY(recentMenu().first().startsWith(u"&1 slot.zst "_s));
    recent->actions().at(0)->trigger();
    QCOMPARE(m_prompts->warnings.size(), 3);
    QVERIFY(!m_prompts->warnings.last().contains(u"Open Recent"_s));
    QCOMPARE(recentMenu().size(), 3);
    QVERIFY(recentMenu().first().startsWith(u"&1 slot.zst "_s));

    // Cleared, the menu offers nothing; a save offers its file again.
    recent->actions().at(1)->trigger();
    QCOMPARE(m_window->saveState().path(), first);
    m_window->findChild<QAction *>(u"clearRecentAction"_s)->trigger();
    QVERIFY(!recent->isEnabled());
    QCOMPARE(recentMenu(), QStringList{u"(disabled)"_s});
    action("saveAction")->trigger();
    QCOMPARE(recentMenu(), QStringList{entry(1, u"level 1.zst"_s, first)});
    QCOMPARE(m_prompts->warnings.size(), 3);
}

namespace {

// Sets environment variables for as long as it lives.
class Environment
{
public:
    void set(const char *name, const QString &value)
    {
        if (!m_old.contains(name))
            m_old.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value.toLocal8Bit());
    }
    ~Environment()
    {
        for (auto it = m_old.cbegin(); it != m_old.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> m_old;
};

} // namespace

// File > Open shows the state folders of this machine's emulators as they
// stand when it opens: a folder made since shows, one gone does not.
void TestWindow::openDialogOffersStateFolders()
{
    const QString root = QDir(m_dir->path()).canonicalPath();
    Environment environment;
#ifdef Q_OS_WIN
    environment.set("APPDATA", QDir::toNativeSeparators(root + u"/AppData"_s));
    const QString retroArch = root + u"/AppData/RetroArch/states"_s;
#else
    environment.set("HOME", root);
    environment.set("XDG_CONFIG_HOME", root + u"/settings"_s);
    const QString retroArch = root + u"/settings/retroarch/states"_s;
#endif
    environment.set("MEDNAFEN_HOME", QDir::toNativeSeparators(root + u"/mednafen"_s));
    const QString mednafen = root + u"/mednafen/mcs"_s;
    const auto offered = [this] {
        m_prompts->places.clear();
        action("openAction")->trigger();
        QStringList places;
        for (const Core::StateFolder &place : std::as_const(m_prompts->places))
            places << place.emulator + u' ' + place.path;
        return places;
    };

    QCOMPARE(offered(), QStringList());
    QVERIFY(QDir().mkpath(retroArch));
    QVERIFY(QDir().mkpath(mednafen));
    QCOMPARE(offered(), (QStringList{u"RetroArch "_s + retroArch, u"Mednafen "_s + mednafen}));
    QVERIFY(QDir(retroArch).removeRecursively());
    QCOMPARE(offered(), QStringList{u"Mednafen "_s + mednafen});
}

// Qt's own dialog, whatever the desktop, with the state folders in its side
// panel after the usual places, each named by its emulator.
void TestWindow::desktopDialogShowsStateFolders()
{
    const QString root = QDir(m_dir->path()).canonicalPath();
    const QList<Core::StateFolder> places{{u"RetroArch"_s, root + u"/a/states"_s},
                                          {u"Mednafen"_s, root + u"/b/mcs"_s},
                                          {u"RetroArch"_s, root + u"/c/saved"_s}};
    for (const Core::StateFolder &place : places)
        QVERIFY(QDir().mkpath(place.path));
    QStringList named;
    QList<QUrl> urls;
    bool qtsOwn = false;
    ModalAnswer answer([&](QWidget *box) {
        auto *dialog = qobject_cast<QFileDialog *>(box);
        if (!dialog)
            return;
        qtsOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
        urls = dialog->sidebarUrls();
        auto *panel = dialog->findChild<QListView *>(u"sidebar"_s);
        for (int row = 0; panel && row < panel->model()->rowCount(); ++row)
            named << panel->model()->index(row, 0).data().toString();
        dialog->reject();
    });
    DesktopPrompts desktop;
    QCOMPARE(desktop.openFileName(m_window.get(), root, OpenDialog::filter(), places), QString());
    QVERIFY(answer.answered());
    QVERIFY(qtsOwn);
    QCOMPARE(urls.mid(urls.size() - 3), (QList<QUrl>{QUrl::fromLocalFile(places[0].path),
                                                     QUrl::fromLocalFile(places[1].path),
                                                     QUrl::fromLocalFile(places[2].path)}));
    QCOMPARE(named.mid(named.size() - 3),
             (QStringList{u"RetroArch (states)"_s, u"Mednafen"_s, u"RetroArch (saved)"_s}));
}

// Qt's dialog opens at a size that shows the side panel's names and the
// file list's columns whole: the size of a state, its file type, its date.
void TestWindow::desktopDialogShowsWhole_data()
{
    QTest::addColumn<qreal>("scale"); // of the application's font

    QTest::newRow("the default font") << 1.0;
    QTest::newRow("a larger font") << 1.3;
}

void TestWindow::desktopDialogShowsWhole()
{
    QFETCH(qreal, scale);

    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * scale);
    QApplication::setFont(larger);
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    // Its size is the one a person gave it last, where there is one.
    QSettings(Settings::file(), QSettings::IniFormat).remove(u"openDialogSize"_s);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString root = QDir(folder.path()).canonicalPath();
    const QList<Core::StateFolder> places{{u"RetroArch"_s, root + u"/retroarch/states"_s},
                                          {u"Mednafen"_s, root + u"/mednafen/mcs"_s}};
    for (const Core::StateFolder &place : places)
        QVERIFY(QDir().mkpath(place.path));
    ZipWriter::Entry slot;
    slot.name = "bsnes/quick/slot-1.bst";
    slot.data = QByteArray(274432, 's');
    const QByteArray archive = ZipWriter::zipOf({slot});
    QVERIFY(Fixture::write(root + u"/a game with a long name.bsz"_s, archive));
    QVERIFY(Fixture::write(root + u"/level 1.zst"_s, QByteArray(274432, 'z')));

    QStringList cut;
    ModalAnswer answer([&](QWidget *box) {
        auto *dialog = qobject_cast<QFileDialog *>(box);
        if (!dialog)
            return;
        auto *list = dialog->findChild<QTreeView *>(u"treeView"_s);
        auto *panel = dialog->findChild<QListView *>(u"sidebar"_s);
        QVERIFY(list && panel);
        // The file list fills as Qt's file system model reads the folder:
        // the two state folders and the two states.
        QVERIFY(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 4; }));
        QTest::qWait(100);
        for (int row = 0; row < panel->model()->rowCount(); ++row) {
            const QModelIndex place = panel->model()->index(row, 0);
            const QString name = place.data().toString();
            if (panel->visualRect(place).width() < panel->fontMetrics().horizontalAdvance(name)
                                                        + panel->iconSize().width())
                cut << u"the side panel's "_s + name;
        }
        // Wider than the screen leaves free it is not made: there, a column
        // may give way.
        const bool asWideAsItMay = dialog->width() >= dialog->screen()->availableSize().width() * 9 / 10 - 1;
        int columns = 0;
        for (int column = 0; column < list->header()->count() && !asWideAsItMay; ++column) {
            if (list->header()->isSectionHidden(column))
                continue;
            columns += list->header()->sectionSize(column);
            if (list->header()->sectionSize(column) < static_cast<QAbstractItemView *>(list)->sizeHintForColumn(column))
                cut << u"the column "_s + list->model()->headerData(column, Qt::Horizontal).toString();
        }
        if (columns > list->viewport()->width())
            cut << u"the file list, %1 pixels wide for columns of %2"_s.arg(list->viewport()->width()).arg(columns);
        dialog->reject();
    });
    DesktopPrompts desktop;
    QCOMPARE(desktop.openFileName(m_window.get(), root, OpenDialog::filter(), places), QString());
    QVERIFY(answer.answered());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

// The size a person gives the dialog is the one it opens at next time, kept
// in the editor's settings; Qt's own settings of the dialog go beside them.
void TestWindow::desktopDialogKeepsItsSize()
{
    const QString root = QDir(m_dir->path()).canonicalPath();
    QSize given;
    QSize shown;
    for (QSize *size : {&given, &shown}) {
        ModalAnswer answer([&](QWidget *box) {
            auto *dialog = qobject_cast<QFileDialog *>(box);
            if (!dialog)
                return;
            if (size == &given)
                dialog->resize(dialog->size() - QSize(31, 17));
            *size = dialog->size();
            dialog->reject();
        });
        DesktopPrompts desktop;
        QCOMPARE(desktop.openFileName(m_window.get(), root, OpenDialog::filter(), {}), QString());
        QVERIFY(answer.answered());
    }
    QCOMPARE(shown, given);
#ifndef Q_OS_WIN
    const QDir settings = QFileInfo(Settings::file()).dir();
    QVERIFY2(settings.exists(u"QtProject.conf"_s), qPrintable(settings.entryList().join(u", "_s)));
#endif
}

// Qt's dialog writes what it remembers as it closes: a FIFO at that place
// would stop the editor there, waiting for a reader.
void TestWindow::desktopDialogLeavesAFifoAlone()
{
#ifdef Q_OS_WIN
    QSKIP("Qt keeps its dialog's settings in the registry on Windows");
#else
    const QString fifo = QFileInfo(Settings::file()).absolutePath() + u"/QtProject.conf"_s;
    QVERIFY(QDir().mkpath(QFileInfo(fifo).absolutePath()));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Settings::keepQtSettingsBeside();
    ModalAnswer answer([](QWidget *box) {
        if (auto *dialog = qobject_cast<QFileDialog *>(box))
            dialog->reject();
    });
    DesktopPrompts desktop;
    QCOMPARE(desktop.openFileName(m_window.get(), m_dir->path(), OpenDialog::filter(), {}), QString());
    QVERIFY(answer.answered());
    QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
#endif
}

namespace {

enum class Damage { Garbage, WrongType, NotAList, RelativeAndEmpty, TooMany, FolderInstead, Unwritable, Fifo };

} // namespace

void TestWindow::openRecentSurvivesDamagedSettings_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QStringList>("before"); // what the menu offers at start
    QTest::addColumn<bool>("kept");          // the file opened is offered after a restart

    QTest::newRow("binary garbage") << Damage::Garbage << QStringList() << true;
    QTest::newRow("a value of another type") << Damage::WrongType << QStringList() << true;
    QTest::newRow("a number") << Damage::NotAList << QStringList() << true;
    QTest::newRow("relative and empty names") << Damage::RelativeAndEmpty << QStringList{u"<state>"_s} << true;
    QTest::newRow("more than the menu holds") << Damage::TooMany << QStringList{u"<8 states>"_s} << true;
    QTest::newRow("a folder where the file goes") << Damage::FolderInstead << QStringList() << false;
    QTest::newRow("a file where its folder goes") << Damage::Unwritable << QStringList() << false;
#ifndef Q_OS_WIN
    // Opened, a FIFO would wait for a writer: the window would never show.
    QTest::newRow("a FIFO where the file goes") << Damage::Fifo << QStringList() << false;
#endif
}

// Settings that cannot be read, or hold something else, or cannot be
// written: the window starts, opens and saves as ever, with no message.
void TestWindow::openRecentSurvivesDamagedSettings()
{
    QFETCH(Damage, damage);
    QFETCH(QStringList, before);
    QFETCH(bool, kept);

    const QString state = makeFile({4, 37, 2, 2, 12});
    const QString folder = m_settings->filePath(u"orbandel-editor"_s);
    const QString ini = folder + u"/orbandel-editor.ini"_s;
    QStringList many;
    for (int i = 0; i < 10; ++i) {
        many << m_dir->filePath(u"slot %1.zst"_s.arg(i));
        QVERIFY(Fixture::write(many.last(), Fixture::saveState()));
    }
    QByteArray written;
    switch (damage) {
    case Damage::Garbage:
        for (int i = 0; i < 4096; ++i)
            written += char((i * 7919) % 251);
        written.prepend("[General]\nrecentFiles=@Variant(\0\0\0\x7f\0\0\0\x0eQFooBar");
        break;
    case Damage::WrongType:
        written = "[General]\nrecentFiles=@Rect(1 2 3 4)\n";
        break;
    case Damage::NotAList:
        written = "[General]\nrecentFiles=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n";
        break;
    case Damage::RelativeAndEmpty:
        written = "[General]\nrecentFiles=, level 1.zst, ../x.zst, " + state.toUtf8() + "\n";
        break;
    case Damage::TooMany:
        written = "[General]\nrecentFiles=" + many.join(u", "_s).toUtf8() + "\n";
        break;
    case Damage::FolderInstead:
        QVERIFY(QDir().mkpath(ini));
        break;
    case Damage::Unwritable:
        QVERIFY(Fixture::write(folder, "not a folder"));
        break;
    case Damage::Fifo:
#ifndef Q_OS_WIN
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
#endif
        break;
    }
    if (!written.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(Fixture::write(ini, written));
    }
    for (QString &entry : before) {
        if (entry == u"<state>"_s)
            entry = u"&1 level 1.zst "_s + QDir::toNativeSeparators(state);
    }
    if (before == QStringList{u"<8 states>"_s}) {
        before.clear();
        for (int i = 0; i < 8; ++i)
            before << u"&%1 slot %2.zst "_s.arg(i + 1).arg(i) + QDir::toNativeSeparators(many[i]);
    }

    m_window.reset();
    m_window = std::make_unique<EditorWindow>(*m_prompts);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(recentMenu(), before.isEmpty() ? QStringList{u"(disabled)"_s} : before);

    const QString other = m_dir->filePath(u"other.zs3"_s);
    QVERIFY(Fixture::write(other, Fixture::saveState({1, 2, 3, 3, 4})));
    open(other);
    action("saveAction")->trigger();
    QCOMPARE(texts(), (Texts{"2", "2", "3", "4"}));
    QCOMPARE(recentMenu().first(), u"&1 other.zs3 "_s + QDir::toNativeSeparators(other));
    QVERIFY(m_prompts->warnings.isEmpty() && m_prompts->messages.isEmpty());

    m_window.reset();
    m_window = std::make_unique<EditorWindow>(*m_prompts);
    QCOMPARE(recentMenu().first() == u"&1 other.zs3 "_s + QDir::toNativeSeparators(other), kept);
    if (damage == Damage::TooMany)
        QCOMPARE(recentMenu().size(), 8);
    if (damage == Damage::Fifo)
        QVERIFY(!QFileInfo(ini).isFile() && QFileInfo(ini).exists());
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
    QCOMPARE(m_window->saveState().stateKey(), u"Quick/Slot 1.bst"_s);

    const QByteArray before = Fixture::read(path);
    field("starsField")->setText(u"33"_s);
    action("saveAction")->trigger();
    QVERIFY2(m_prompts->warnings.isEmpty(), qPrintable(m_prompts->warnings.join(u'\n')));
    QCOMPARE(texts(), (Texts{"5", "37", "2", "33"}));
    QVERIFY2(m_window->statusBar()->currentMessage().startsWith(u"Saved “Slot 1” in “game.bsz” at "_s),
             qPrintable(m_window->statusBar()->currentMessage()));
    const QByteArray after = Fixture::read(path);
    QByteArray slot2Before, slot2After;
    QVERIFY(Core::Archive::Reader(before).read(u"Quick/Slot 2.bst"_s, &slot2Before).isEmpty());
    QVERIFY(Core::Archive::Reader(after).read(u"Quick/Slot 2.bst"_s, &slot2After).isEmpty());
    QCOMPARE(slot2After, slot2Before);

    chooser()->showPopup();
    QAbstractItemView *list = chooser()->view();
    QTRY_VERIFY(list->isVisible());
    const QRect item = list->visualRect(chooser()->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(texts(), (Texts{"10", "50", "3", "60"}));
    QCOMPARE(m_window->saveState().stateKey(), u"Quick/Slot 2.bst"_s);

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
    QCOMPARE(m_window->saveState().stateKey(), u"Quick/Slot 2.bst"_s);

    // The state saved last damaged: the archive opens at the other, says
    // so, and still lists both.
    const QString newestDamaged = makeArchive({4, 37, 2, 12}, {9, 50, 3, 60});
    QVERIFY(Core::Archive::replace(Fixture::read(newestDamaged), u"Quick/Slot 2.bst"_s, "not a state", &damaged)
                .isEmpty());
    QVERIFY(Fixture::write(newestDamaged, damaged));
    open(newestDamaged);
    QCOMPARE(m_prompts->warnings.size(), 2);
    QVERIFY2(m_prompts->warnings.last().contains(u"“Slot 1” is open instead.\nThe archive's state “Slot 2”: "_s),
             qPrintable(m_prompts->warnings.last()));
    QCOMPARE(chooser()->count(), 2);
    QVERIFY2(chooser()->currentText().startsWith(u"Slot 1 ("_s), qPrintable(chooser()->currentText()));
    QCOMPARE(texts(), (Texts{"5", "37", "2", "12"}));
}

void TestWindow::outsideTextsShownPlain_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bold") << u"<b>level 1.zst"_s;
    // Shown as markup, the box would load the picture it names.
    QTest::newRow("a picture") << u"<img src=picture.png>.bsz"_s;
    QTest::newRow("an entity") << u"a &amp; b.zs1"_s;
}

// Names of files and of an archive's states, and reasons, come from
// outside: every box, the status bar, the State row and Open Recent show
// them as they are, never as markup.
void TestWindow::outsideTextsShownPlain()
{
    QFETCH(QString, name);

    // Windows allows no < or > in a file's name: there the file is named
    // with brackets instead, and the archive's state keeps the markup.
    QString fileName = name;
#ifdef Q_OS_WIN
    fileName.replace(u'<', u'[').replace(u'>', u']');
#endif
    const QString damaged = m_dir->filePath(fileName);
    QVERIFY(Fixture::write(damaged, "not a save state"));
    QString shown;
    bool plain = false;
    ModalAnswer answer([&](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            shown = message->text();
            plain = message->textFormat() == Qt::PlainText;
            message->accept();
        }
    });
    DesktopPrompts desktop;
    EditorWindow window(desktop);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFile(damaged);
    QVERIFY(answer.answered());
    QVERIFY2(shown.startsWith(u"Cannot read file “"_s + QDir::toNativeSeparators(damaged) + u"”:\n"_s), qPrintable(shown));
    QVERIFY(plain);

    // A state of an archive named with markup, in the State row, and the
    // archive in Open Recent.
    const QByteArray state = EmulatorStates::sample(u"bsnes-slot1.bst"_s);
    ZipWriter::Entry first;
    first.name = u"Managed/%1.bst"_s.arg(name).toUtf8();
    first.data = state;
    ZipWriter::Entry second;
    second.name = "Quick/Slot 1.bst";
    second.data = state;
    const QString archive = m_dir->filePath(fileName + u".bsz"_s);
    QVERIFY(Fixture::write(archive, ZipWriter::zipOf({first, second})));
    open(archive);
    QVERIFY(m_prompts->warnings.isEmpty());
    QVERIFY2(chooser()->itemText(0).startsWith(name + u" ("_s), qPrintable(chooser()->itemText(0)));
    auto *status = m_window->findChild<QLabel *>(u"documentStatus"_s);
    QCOMPARE(status->textFormat(), Qt::PlainText);
    recentMenu();
    const QAction *recent = m_window->findChild<QAction *>(u"recentFileAction"_s);
    QVERIFY(recent);
    QVERIFY(recent->text().endsWith(QString(fileName + u".bsz"_s).replace(u'&', u"&&"_s)));
    const QString tip = recent->toolTip();
    QCOMPARE(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip,
             QDir::toNativeSeparators(archive));
}

void TestWindow::outsideNamesActOnNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a right-to-left override") << u"evil\u202Egnp.exe"_s;
    QTest::newRow("a line separator") << u"first\u2028second"_s;
    QTest::newRow("a tab") << u"name\tafter"_s;
    QTest::newRow("3,000 characters") << QString(3000, u'x');
}

// An archive's state, and the archive, named with what would act on the
// text around it: in the State row, its tooltip, the status bar after a
// save and a message, nothing in the name acts on the editor's own text,
// the date stays in the row, and the window and the tooltip stay within
// the screen.
void TestWindow::outsideNamesActOnNothing()
{
    QFETCH(QString, name);
    // A file's name holds at most 255 bytes, and Windows allows no control in one.
    QString fileName = name.left(200);
#ifdef Q_OS_WIN
    fileName.replace(u'\t', u'_');
#endif
    const QByteArray state = EmulatorStates::sample(u"bsnes-slot1.bst"_s);
    ZipWriter::Entry named;
    named.name = u"Managed/%1.bst"_s.arg(name).toUtf8();
    named.data = state;
    named.dosDate = 0x5d8e; // a day after Slot 1: the state saved last
    ZipWriter::Entry slot;
    slot.name = "Quick/Slot 1.bst";
    slot.data = state;
    const QString archive = m_dir->filePath(fileName + u".bsz"_s);
    QVERIFY(Fixture::write(archive, ZipWriter::zipOf({slot, named})));
    open(archive);
    QCOMPARE(m_prompts->warnings, QStringList());
    const QRect screen = m_window->screen()->availableGeometry();
    // The window as its layout makes it (the offscreen platform may not
    // resize the frame at once), with the State row inside it.
    const int width = std::max(m_window->centralWidget()->width(), chooser()->geometry().right() + 1);
    QVERIFY2(width <= screen.width(), qPrintable(QString::number(width)));
    QCOMPARE(chooser()->count(), 2);
    const QString row = chooser()->currentText();
    QVERIFY2(!actsOnText(row), qPrintable(row));
    const QString date = QLocale().toString(QDateTime(QDate(2026, 12, 14), QTime(12, 0)), QLocale::ShortFormat);
    QVERIFY2(row.endsWith(u" (%1)"_s.arg(date)), qPrintable(row));
    const QString tip = chooser()->itemData(chooser()->currentIndex(), Qt::ToolTipRole).toString();
    if (!tip.isEmpty()) {
        QVERIFY(!actsOnText(QTextDocumentFragment::fromHtml(tip).toPlainText().remove(u'\n')));
        const QSize size = shownToolTipSize(tip, chooser());
        QVERIFY2(size.width() <= screen.width() && size.height() <= screen.height(),
                 qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
    }

    field("livesField")->setText(u"9"_s);
    action("saveAction")->trigger();
    QCOMPARE(m_prompts->warnings, QStringList());
    const QString saved = m_window->statusBar()->currentMessage();
    QVERIFY2(!actsOnText(saved), qPrintable(saved));
    QVERIFY2(QRegularExpression(u"^Saved “.*” in “.*” at \\d.*\\.$"_s).match(saved).hasMatch(), qPrintable(saved));
    QVERIFY2(m_window->statusBar()->fontMetrics().horizontalAdvance(saved) <= m_window->statusBar()->width() - 18,
             qPrintable(saved));

    // A message names a file as it names a state.
    const QString damaged = m_dir->filePath(fileName + u".zst"_s);
    QVERIFY(Fixture::write(damaged, "not a save state"));
    m_window->openFile(damaged);
    QCOMPARE(m_prompts->warnings.size(), 1);
    const QString message = m_prompts->warnings.first();
    QVERIFY2(message.startsWith(u"Cannot read file “"_s), qPrintable(message));
    QVERIFY2(!actsOnText(message.section(u'”', 0, 0)), qPrintable(message));
}

// The status bar's word after a save fits the window: the file's name is cut
// in its middle where it is too long, the time stays, and the tooltip says
// the name whole.
void TestWindow::savedMessageFits()
{
    const QString fileName = u"My Game (USA) (Rev 1) - slot 3 quicksave.zs3"_s;
    const QString path = m_dir->filePath(fileName);
    QVERIFY(Fixture::write(path, Fixture::saveState({4, 37, 2, 2, 12})));
    open(path);
    action("saveAction")->trigger();
    QCOMPARE(m_prompts->warnings, QStringList());
    const QString saved = m_window->statusBar()->currentMessage();
    QVERIFY2(QRegularExpression(u"^Saved “My .*….*\\.zs3” at \\d.*\\.$"_s).match(saved).hasMatch(),
             qPrintable(saved));
    QVERIFY2(m_window->statusBar()->fontMetrics().horizontalAdvance(saved) <= m_window->statusBar()->width() - 18,
             qPrintable(saved));
    QCOMPARE(QTextDocumentFragment::fromHtml(m_window->statusBar()->toolTip()).toPlainText(), fileName);
    // The next message takes the tooltip with it.
    m_window->statusBar()->showMessage(u"another"_s);
    QCOMPARE(m_window->statusBar()->toolTip(), QString());
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
