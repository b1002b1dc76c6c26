// The emulators' state folders for the Open dialog's side panel, found in a
// made-up home of Linux or of Windows: each emulator's default, the folder
// its own settings file names instead, Flatpak's and the portable program's
// places; folders that do not exist left out, and nothing created.
#include "core/formats/formats.h"
#include "core/formats/places.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Core::Home;

namespace {

// What a row makes in the home: "folder/" for a folder, "file=content" for
// a file, "link->target" for a link to a folder; "<root>" in a content
// stands for the made-up machine's root.
using Made = QStringList;

// Every folder and file under `root`, to see that nothing was created.
QStringList tree(const QString &root)
{
    QStringList all;
    // Hidden and System are included so that dotted folders such as .config and special files
    // count. Subdirectories walks the whole tree, so anything made anywhere under the root changes
    // the list.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    // Sorting keeps the later comparison independent of the order in which the iterator visits
    // entries.
    all.sort();
    return all;
}

} // namespace

// Each folders row builds its files in a temporary folder, points a Core::Home at it and compares
// Core::stateFolders' answer with the expected list. settingsValues checks the key lookup that the
// settings-file rows rely on.
class TestStateFolders : public QObject
{
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void settingsValues_data();
    void settingsValues();
};

void TestStateFolders::folders_data()
{
    // windows decides which Home fields are filled: Linux rows get a configHome, Windows rows
    // leave it unset.
    QTest::addColumn<bool>("windows");
    QTest::addColumn<Made>("made");
    QTest::addColumn<QString>("configHome"); // under the home; ".config" when empty
    QTest::addColumn<QString>("mednafenHome"); // under the root; unset when empty
    QTest::addColumn<QStringList>("expected"); // "Emulator path", the path under the root

    // Both helpers leave configHome and mednafenHome empty. Rows that need either one are added
    // with QTest::newRow directly.
    const auto linux = [](const char *name, const Made &made, const QStringList &expected) {
        QTest::newRow(name) << false << made << QString() << QString() << expected;
    };
    const auto windows = [](const char *name, const Made &made, const QStringList &expected) {
        QTest::newRow(name) << true << made << QString() << QString() << expected;
    };

    linux("Linux: nothing there", {u"home/"_s}, {});
    // QCOMPARE compares whole lists, so this row also fixes the order in which emulators must be
    // reported: ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2.
    linux("Linux: each emulator's default",
          {u"home/.zsnes/"_s, u"home/.snes9x/savestate/"_s, u"home/.config/retroarch/states/"_s,
           u"home/.mednafen/mcs/"_s, u"home/.config/Mesen2/SaveStates/"_s},
          {u"ZSNES home/.zsnes"_s, u"Snes9x home/.snes9x/savestate"_s, u"RetroArch home/.config/retroarch/states"_s,
           u"Mednafen home/.mednafen/mcs"_s, u"Mesen 2 home/.config/Mesen2/SaveStates"_s});
    // An emulator's own folder, with no states folder in it yet.
    linux("Linux: settings folders without states folders",
          {u"home/.config/retroarch/retroarch.cfg=video_driver = \"gl\"\n"_s, u"home/.mednafen/mednafen.cfg="_s,
           u"home/.config/Mesen2/settings.json={}"_s},
          {});

    // RetroArch: savestate_directory, "~" the home, the first line counts.
    linux("RetroArch: its settings name a folder",
          {u"home/.config/retroarch/retroarch.cfg=# savestate_directory = \"~/commented\"\n"
           "savestate_directory_x = \"~/other\"\nsavestate_directory = \"~/games/states\"\n"
           "savestate_directory = \"~/second\"\n"_s,
           u"home/.config/retroarch/states/"_s, u"home/games/states/"_s, u"home/commented/"_s, u"home/other/"_s,
           u"home/second/"_s},
          {u"RetroArch home/games/states"_s});
    // "<root>" is replaced with the temporary root when the file is written, so the setting holds
    // an absolute path outside the home.
    linux("RetroArch: its settings name a folder by its whole path",
          {u"home/.config/retroarch/retroarch.cfg=savestate_directory = \"<root>/data/states\"\n"_s,
           u"data/states/"_s},
          {u"RetroArch data/states"_s});
    // "default" stands for the emulator's own folder, not a folder named default.
    linux("RetroArch: its settings say default",
          {u"home/.config/retroarch/retroarch.cfg=savestate_directory = \"default\"\n"_s,
           u"home/.config/retroarch/states/"_s},
          {u"RetroArch home/.config/retroarch/states"_s});
    // The named folder wins even when it is missing: the default exists, yet nothing is expected.
    linux("RetroArch: its settings name a folder that is not there",
          {u"home/.config/retroarch/retroarch.cfg=savestate_directory = \"~/gone\"\n"_s,
           u"home/.config/retroarch/states/"_s},
          {});
    linux("RetroArch: Flatpak's", {u"home/.var/app/org.libretro.RetroArch/config/retroarch/states/"_s},
          {u"RetroArch home/.var/app/org.libretro.RetroArch/config/retroarch/states"_s});
    // With both present, the expected order puts the system's folder before Flatpak's.
    linux("RetroArch: Flatpak's and the system's",
          {u"home/.var/app/org.libretro.RetroArch/config/retroarch/states/"_s,
           u"home/.config/retroarch/states/"_s},
          {u"RetroArch home/.config/retroarch/states"_s,
           u"RetroArch home/.var/app/org.libretro.RetroArch/config/retroarch/states"_s});
    // EmuDeck: savesPath (or emulationPath) in its settings, the current
    // file first; RetroArch's states in retroarch/states there, which is
    // Flatpak's folder by a link: shown once, by EmuDeck's name.
    linux("RetroArch: EmuDeck's saves folder on a memory card",
          {u"home/.config/EmuDeck/settings.sh=#!/bin/bash\nemulationPath=\"<root>/sd/Emulation\"\n"
           "savesPath=\"<root>/sd/Emulation/saves/\"\n"_s,
           u"home/emudeck/settings.sh=savesPath=<root>/old/saves\n"_s, u"sd/Emulation/saves/retroarch/states/"_s,
           u"old/saves/retroarch/states/"_s},
          {u"RetroArch sd/Emulation/saves/retroarch/states"_s});
    // Only the former settings file exists here, and "~" in savesPath is taken as the home.
    linux("RetroArch: EmuDeck's former settings, with its default",
          {u"home/emudeck/settings.sh=romsPath=~/Emulation/roms/\nsavesPath=~/Emulation/saves/\n"_s,
           u"home/Emulation/saves/retroarch/states/"_s},
          {u"RetroArch home/Emulation/saves/retroarch/states"_s});
    // Without savesPath, emulationPath plus saves gives the folder, with $HOME expanded to the
    // home.
    linux("RetroArch: EmuDeck's settings without savesPath",
          {u"home/.config/EmuDeck/settings.sh=emulationPath=\"$HOME/Emu\"\n"_s,
           u"home/Emu/saves/retroarch/states/"_s},
          {u"RetroArch home/Emu/saves/retroarch/states"_s});
    // ${HOME} with braces is expected to expand as $HOME does.
    linux("RetroArch: EmuDeck's folder is Flatpak's, linked",
          {u"home/.config/EmuDeck/settings.sh=savesPath=${HOME}/Emulation/saves/\n"_s,
           u"home/.var/app/org.libretro.RetroArch/config/retroarch/states/"_s,
           u"home/Emulation/saves/retroarch/states->home/.var/app/org.libretro.RetroArch/config/retroarch/states"_s},
          {u"RetroArch home/Emulation/saves/retroarch/states"_s});
    // A relative savesPath is not taken against the home: the folder it would give exists, yet
    // nothing is expected.
    linux("RetroArch: EmuDeck's settings name a relative folder",
          {u"home/.config/EmuDeck/settings.sh=savesPath=Emulation/saves\n"_s,
           u"home/Emulation/saves/retroarch/states/"_s},
          {});
    // RetroDECK: the RetroArch inside its Flatpak, by that RetroArch's settings.
    linux("RetroArch: RetroDECK's",
          {u"home/.var/app/net.retrodeck.retrodeck/config/retroarch/retroarch.cfg="
           "savestate_directory = \"<root>/home/retrodeck/states\"\n"_s,
           u"home/retrodeck/states/"_s},
          {u"RetroArch home/retrodeck/states"_s});
    // Added directly to give configHome the value "settings": the usual .config folder also
    // exists, but only the one under the given config home is expected.
    QTest::newRow("RetroArch: XDG_CONFIG_HOME elsewhere")
        << false << Made{u"home/.config/retroarch/states/"_s, u"home/settings/retroarch/states/"_s}
        << u"settings"_s << QString() << QStringList{u"RetroArch home/settings/retroarch/states"_s};

    // Mednafen: filesys.path_state, relative to its base folder.
    linux("Mednafen: its settings name a folder of its own",
          {u"home/.mednafen/mednafen.cfg=;filesys.path_state mcs\nfilesys.path_state states\n"_s,
           u"home/.mednafen/mcs/"_s, u"home/.mednafen/states/"_s},
          {u"Mednafen home/.mednafen/states"_s});
    // An absolute filesys.path_state is taken as it stands, not under .mednafen.
    linux("Mednafen: its settings name a folder by its whole path",
          {u"home/.mednafen/mednafen.cfg=filesys.path_state <root>/data/mcs\n"_s, u"data/mcs/"_s},
          {u"Mednafen data/mcs"_s});
    // MEDNAFEN_HOME replaces the .mednafen base: its mcs is expected, while the home's
    // .mednafen/mcs is not.
    QTest::newRow("Mednafen: MEDNAFEN_HOME") << false << Made{u"home/.mednafen/mcs/"_s, u"mednafen/mcs/"_s}
                                             << QString() << u"mednafen"_s
                                             << QStringList{u"Mednafen mednafen/mcs"_s};

    // Mesen 2: its preferences override the folder only when told to.
    linux("Mesen 2: its settings override the folder",
          {u"home/.config/Mesen2/settings.json={\"Preferences\": {\"OverrideSaveStateFolder\": true, "
           "\"SaveStateFolder\": \"<root>/mesen states\"}}"_s,
           u"home/.config/Mesen2/SaveStates/"_s, u"mesen states/"_s},
          {u"Mesen 2 mesen states"_s});
    // With OverrideSaveStateFolder false, the named folder is ignored even though it exists.
    linux("Mesen 2: its settings name a folder without overriding",
          {u"home/.config/Mesen2/settings.json={\"Preferences\": {\"OverrideSaveStateFolder\": false, "
           "\"SaveStateFolder\": \"<root>/mesen states\"}}"_s,
           u"home/.config/Mesen2/SaveStates/"_s, u"mesen states/"_s},
          {u"Mesen 2 home/.config/Mesen2/SaveStates"_s});
    // Truncated JSON falls back to the default folder rather than leaving Mesen 2 out.
    linux("Mesen 2: damaged settings", {u"home/.config/Mesen2/settings.json={\"Preferences\": [1, 2"_s,
                                        u"home/.config/Mesen2/SaveStates/"_s},
          {u"Mesen 2 home/.config/Mesen2/SaveStates"_s});

    // Snes9x: the desktop program's SaveStateDirectory, Flatpak's, the X11 program's folder.
    linux("Snes9x: its settings name a folder",
          {u"home/.config/snes9x/snes9x.conf=[Files]\nSaveStateDirectory = ~/snes9x states\n"_s,
           u"home/snes9x states/"_s},
          {u"Snes9x home/snes9x states"_s});
    // Flatpak's named folder and the X11 program's default are both expected, the named one first.
    linux("Snes9x: Flatpak's settings name a folder",
          {u"home/.var/app/com.snes9x.Snes9x/config/snes9x/snes9x.conf=[Files]\nSaveStateDirectory = <root>/s9x\n"_s,
           u"s9x/"_s, u"home/.snes9x/savestate/"_s},
          {u"Snes9x s9x"_s, u"Snes9x home/.snes9x/savestate"_s});
    // An empty SaveStateDirectory means beside the games, which leaves no folder to offer.
    linux("Snes9x: its settings leave it beside the games",
          {u"home/.config/snes9x/snes9x.conf=[Files]\nSaveStateDirectory = \n"_s}, {});

    // bsnes: Path/States in settings.bml; empty, as it starts, is beside the games.
    linux("bsnes: its settings name a folder",
          {u"home/.config/bsnes/settings.bml=Video\n  Driver: OpenGL\n  States: <root>/not this\nPath\n"
           "  Games: ~/games/\n  States: <root>/bsnes states/\nInput\n  States: <root>/nor this\n"_s,
           u"bsnes states/"_s, u"not this/"_s, u"nor this/"_s},
          {u"bsnes bsnes states"_s});
    // Only the bsnes settings folder exists, and it is not taken as a states folder.
    linux("bsnes: its settings leave it beside the games",
          {u"home/.config/bsnes/settings.bml=Path\n  Games: ~/games/\n  States: \n"_s, u"home/.config/bsnes/"_s},
          {});

    // Windows.
    windows("Windows: nothing there", {u"home/"_s, u"AppData/Roaming/"_s}, {});
    // The Linux-style dot folders are not expected on Windows, although home/.mednafen/mcs,
    // home/.zsnes and home/.snes9x/savestate exist.
    windows("Windows: each emulator's default",
            {u"AppData/Roaming/RetroArch/states/"_s, u"Documents/Mesen2/SaveStates/"_s,
             u"home/.mednafen/mcs/"_s, u"home/.zsnes/"_s, u"home/.snes9x/savestate/"_s},
            {u"RetroArch AppData/Roaming/RetroArch/states"_s, u"Mesen 2 Documents/Mesen2/SaveStates"_s});
    // systemDrive is root/C: and programFilesX86 is root/PF86, so "C:/RetroArch-Win64" is made as
    // a folder named C: under the root.
    windows("RetroArch: its installer's folder, and Steam's",
            {u"C:/RetroArch-Win64/states/"_s, u"PF86/Steam/steamapps/common/RetroArch/states/"_s},
            {u"RetroArch C:/RetroArch-Win64/states"_s, u"RetroArch PF86/Steam/steamapps/common/RetroArch/states"_s});
    // ":" is the folder RetroArch itself stands in.
    windows("RetroArch: a portable program's settings name its own folder",
            {u"C:/RetroArch-Win64/retroarch.cfg=savestate_directory = \":\\saves\\states\"\n"_s,
             u"C:/RetroArch-Win64/states/"_s, u"C:/RetroArch-Win64/saves/states/"_s},
            {u"RetroArch C:/RetroArch-Win64/saves/states"_s});
    // The path is written with backslashes, and Windows rows get <root> in native separators, so
    // the search is expected to accept them.
    windows("RetroArch: its settings in AppData name a folder",
            {u"AppData/Roaming/RetroArch/retroarch.cfg=savestate_directory = \"<root>\\Games\\States\"\n"_s,
             u"Games/States/"_s},
            {u"RetroArch Games/States"_s});
    // localAppData is root/AppData/Local, so this is the bsnes settings file under LocalAppData.
    windows("bsnes: its settings in LocalAppData",
            {u"AppData/Local/bsnes/settings.bml=Path\n  States: <root>/Games/bsnes/\n"_s, u"Games/bsnes/"_s},
            {u"bsnes Games/bsnes"_s});
    // MEDNAFEN_HOME goes into Home's environment map rather than the process, so this row runs the
    // same way on any platform.
    QTest::newRow("Windows: Mednafen's MEDNAFEN_HOME")
        << true << Made{u"mednafen/mcs/"_s} << QString() << u"mednafen"_s
        << QStringList{u"Mednafen mednafen/mcs"_s};
}

// Builds the row's home, searches it, and checks three things: the folders found, that each lies
// under the root, and that the tree is unchanged afterwards, so the search creates nothing.
void TestStateFolders::folders()
{
    QFETCH(bool, windows);
    QFETCH(Made, made);
    QFETCH(QString, configHome);
    QFETCH(QString, mednafenHome);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // canonicalPath resolves links in the temporary path, so the startsWith check and the cut
    // below match the paths the search returns.
    const QString root = QDir(dir.path()).canonicalPath();
    for (const QString &item : made) {
        // Link items are checked first; otherwise an item holding "->" but no "=" would be made as
        // a folder.
        if (item.contains(u"->"_s)) {
#ifdef Q_OS_WIN
            // QFile::link makes a shortcut there, a file: a link to a folder
            // takes rights the tests do not have.
            QSKIP("Links to folders are made on Linux alone");
#endif
            // The part before "->" is the link and the part after it is its target, both taken
            // under the root.
            const QString link = root + u'/' + item.section(u"->"_s, 0, 0);
            QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
            QVERIFY(QFile::link(root + u'/' + item.section(u"->"_s, 1), link));
            continue;
        }
        // The part before the first "=" is the path; an item with no "=" is kept whole and names a
        // folder.
        const QString path = root + u'/' + item.section(u'=', 0, 0);
        if (!item.contains(u'=')) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Everything after the first "=" is kept, so a content such as "savestate_directory = …"
        // keeps its own "=".
        QString content = item.section(u'=', 1);
        // Windows rows get the root with backslashes, as a Windows settings file would hold it.
        content.replace(u"<root>"_s, windows ? QDir::toNativeSeparators(root) : root);
        file.write(content.toUtf8());
    }

    Home home;
    home.windows = windows;
    home.home = root + u"/home"_s;
    if (!windows)
        home.configHome = home.home + u'/' + (configHome.isEmpty() ? u".config"_s : configHome);
    home.appData = root + u"/AppData/Roaming"_s;
    home.localAppData = root + u"/AppData/Local"_s;
    home.documents = root + u"/Documents"_s;
    home.systemDrive = root + u"/C:"_s;
    home.programFilesX86 = root + u"/PF86"_s;
    if (!mednafenHome.isEmpty())
        home.environment.insert(u"MEDNAFEN_HOME"_s, root + u'/' + mednafenHome);

    // The snapshot is taken after the row's items are made and before the search, so anything the
    // search creates shows up in the last comparison.
    const QStringList before = tree(root);
    QStringList found;
    for (const Core::StateFolder &folder : Core::stateFolders(home)) {
        // Each found path must lie under the root. The cut then drops the root and its slash: with
        // root "/tmp/x", "/tmp/x/home/.zsnes" becomes "home/.zsnes".
        QVERIFY2(folder.path.startsWith(root + u'/'), qPrintable(folder.path));
        found << folder.emulator + u' ' + folder.path.mid(root.size() + 1);
    }
    QCOMPARE(found, expected);
    QCOMPARE(tree(root), before);
}

void TestStateFolders::settingsValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Taken together, the rows expect quotes removed, spaces around the value trimmed, the first
    // match taken, and commented lines and longer keys skipped.
    QTest::newRow("key = \"value\"") << u"a = \"1\"\nkey = \"the value\"\n"_s << u"key"_s << u"the value"_s;
    QTest::newRow("key value") << u"key   some value  \n"_s << u"key"_s << u"some value"_s;
    QTest::newRow("key=value") << u"key=v"_s << u"key"_s << u"v"_s;
    QTest::newRow("Windows line ends") << u"key = \"v\"\r\nother = 1\r\n"_s << u"key"_s << u"v"_s;
    QTest::newRow("a longer key") << u"keys = 1\nkey_2 = 2\n"_s << u"key"_s << QString();
    QTest::newRow("a comment") << u"# key = 1\n; key = 2\n"_s << u"key"_s << QString();
    QTest::newRow("the first of two") << u"key = 1\nkey = 2\n"_s << u"key"_s << u"1"_s;
    // An empty quoted value gives an empty but non-null string, while a missing key gives a null
    // one.
    QTest::newRow("empty") << u"key = \"\"\n"_s << u"key"_s << u""_s;
    QTest::newRow("missing") << u"other = 1\n"_s << u"key"_s << QString();
}

void TestStateFolders::settingsValues()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString found = Core::Places::settingsValue(text, key);
    QCOMPARE(found, value);
    // QCOMPARE treats an empty QString and a null one as equal, so nullness is compared separately
    // to tell "empty" from "missing".
    QCOMPARE(found.isNull(), value.isNull());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestStateFolders)
#include "tst_statefolders.moc"
