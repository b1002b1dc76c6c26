// The program's language: which catalog the environment picks, and the
// editor in German, through the real window, its messages, the changed-file
// question with its real buttons, and the command line.
#include "commandline.h"
#include "fixture.h"
#include "translations.h"
#include "windowundertest.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The variables that choice() clears and sets; initTestCase saves them and cleanup restores them,
// so no row's environment reaches the next test.
const QList<const char *> LocaleVariables{"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

} // namespace

// Gets the window under test, its recording prompts and the field and action lookups through
// private inheritance; each test opens at most one window, and cleanup closes it.
class TestLanguages : public QObject, private WindowUnderTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after every test function and every data row, so a window left open, a changed
    // environment or a German catalog never carries over.
    void cleanup();

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Elsewhere the language is the system's, not the environment's.
    void choice_data();
    void choice();
#endif

    void germanWindow();
    void germanRefusals_data();
    void germanRefusals();
    void germanQuestion();
    void germanCommandLine();

private:
    void openGermanWindow();

    // Holds only the variables that were set at start; a variable missing here is unset again in
    // cleanup.
    QMap<QByteArray, QByteArray> m_environment;
    // Each openGermanWindow replaces it, which removes the previous test's directory and the save
    // states written there.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLanguages::initTestCase()
{
    for (const char *variable : LocaleVariables) {
        // Uses qEnvironmentVariableIsSet rather than a value check, so a variable set to an empty
        // value is restored as set, not unset.
        if (qEnvironmentVariableIsSet(variable))
            m_environment.insert(variable, qgetenv(variable));
    }
}

void TestLanguages::cleanup()
{
    if (m_window)
        closeWindow();
    for (const char *variable : LocaleVariables) {
        if (m_environment.contains(variable))
            qputenv(variable, m_environment.value(variable));
        else
            qunsetenv(variable);
    }
    // Reloads the English catalog, so the next test starts in English whatever this one loaded.
    loadTranslations({u"en"_s});
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The locale variables as a desktop session sets them; unnamed ones are unset.
void TestLanguages::choice_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("language");

    QTest::newRow("nothing set") << QStringList{} << "en";
    QTest::newRow("German") << QStringList{u"LANG=de_DE.UTF-8"_s} << "de";
    // The territory, codeset and modifier are dropped to reach the de catalog.
    QTest::newRow("German of Austria, with a modifier") << QStringList{u"LANG=de_AT.UTF-8@euro"_s} << "de";
    // LC_MESSAGES outranks LANG for messages, so German wins over the English locale.
    QTest::newRow("German messages in an English locale")
        << QStringList{u"LANG=en_GB.UTF-8"_s, u"LC_MESSAGES=de_DE.UTF-8"_s} << "de";
    QTest::newRow("English") << QStringList{u"LANG=en_US.UTF-8"_s} << "en";
    QTest::newRow("a language without a catalog") << QStringList{u"LANG=fr_FR.UTF-8"_s} << "en";
    // Outside C and POSIX, LANGUAGE's list comes before LANG.
    QTest::newRow("LANGUAGE before the locale") << QStringList{u"LANG=en_US.UTF-8"_s, u"LANGUAGE=de:en"_s}
                                                << "de";
    // fr has no catalog, and en_GB reaches en before de is tried, so the result is English
    // although LANG is German.
    QTest::newRow("LANGUAGE: the first language with a catalog")
        << QStringList{u"LANG=de_DE.UTF-8"_s, u"LANGUAGE=fr:en_GB:de"_s} << "en";
    // gettext's rule: under C or POSIX, LANGUAGE does not count.
    QTest::newRow("C with LANGUAGE=de") << QStringList{u"LANG=C.UTF-8"_s, u"LANGUAGE=de"_s} << "en";
    // With LANG unset the locale is C, so LANGUAGE is ignored as in the row above.
    QTest::newRow("LANGUAGE=de alone") << QStringList{u"LANGUAGE=de"_s} << "en";
    // LC_ALL overrides LANG, and C then also disables LANGUAGE.
    QTest::newRow("LC_ALL=C over a German LANG") << QStringList{u"LC_ALL=C"_s, u"LANG=de_DE.UTF-8"_s} << "en";
    QTest::newRow("POSIX") << QStringList{u"LANG=POSIX"_s} << "en";
}

void TestLanguages::choice()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, language);

    // Clears all four first, so the host's own locale never mixes into a row.
    for (const char *variable : LocaleVariables)
        qunsetenv(variable);
    // Splits at the first '=' only: "LANGUAGE=fr:en_GB:de" gives the name "LANGUAGE" and the value
    // "fr:en_GB:de".
    for (const QString &setting : environment)
        qputenv(qPrintable(setting.section(u'=', 0, 0)), setting.section(u'=', 1).toUtf8());

    QCOMPARE(loadTranslations(systemLanguages()), language);
    const bool german = language == u"de";
    // Checks that the catalog is really installed for the program's texts, not just reported by
    // loadTranslations.
    QCOMPARE(QCoreApplication::translate("EditorWindow", "&File"), german ? u"&Datei"_s : u"&File"_s);
    // Qt's own texts, for the standard buttons, come in the same language.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), german ? u"Abbrechen"_s : u"Cancel"_s);
}
#endif

void TestLanguages::openGermanWindow()
{
    // The full locale name de_DE must fall back to the de catalog.
    QCOMPARE(loadTranslations({u"de_DE"_s}), u"de"_s);
    m_dir = std::make_unique<QTemporaryDir>();
    openWindow();
}

// German menus with their access keys, German labels that fit before their
// fields, and the same title as in English.
void TestLanguages::germanWindow()
{
    openGermanWindow();
    // The program's name and version are not translated.
    QCOMPARE(m_window->windowTitle(), u"Orbandel Editor 0.2"_s);

    QStringList menus;
    for (QAction *top : m_window->menuBar()->actions()) {
        QStringList items;
        for (const QAction *item : top->menu()->actions())
            items << item->text();
        // A separator's text is empty, so in the expected list ", ," marks each of the two
        // separators in the File menu.
        menus << top->text() + u": "_s + items.join(u", "_s);
    }
    QCOMPARE(menus, (QStringList{u"&Datei: &Öffnen, &Zuletzt geöffnet, &Speichern, , Mit RetroArch &verbinden…, &Aktualisieren, , &Beenden"_s,
                                 u"&Hilfe: Ü&ber"_s}));

    QStringList captions;
    for (const char *name : {"livesField", "coinsField", "dragonCoinsField", "starsField"}) {
        QLineEdit *box = field(name);
        // Several labels may match the name pattern; the buddy test keeps only the one captioning
        // this field, so captions follow the field order.
        for (const QLabel *label : m_window->findChildren<QLabel *>(QRegularExpression(u"Label$"_s))) {
            if (label->buddy() != box)
                continue;
            captions << label->text();
            // The whole caption shows, clear of its field.
            QCOMPARE(label->size(), label->sizeHint());
            // The right edge must lie strictly left of the field, so a caption touching its field
            // fails and names itself.
            QVERIFY2(label->geometry().right() < box->x(), qPrintable(label->text()));
        }
    }
    QCOMPARE(captions, (QStringList{u"Leben:"_s, u"Münzen:"_s, u"Drachenmünzen:"_s, u"Sterne:"_s}));

    action("aboutAction")->trigger();
    QCOMPARE(m_prompts->lastTitle, u"Über"_s);
    // Only the first line of the About text is compared.
    QCOMPARE(m_prompts->messages.value(0).section(u'\n', 0, 0), u"Orbandel Editor 0.2 von:"_s);

    action("openAction")->trigger();
    // The prompt records the filter string it was asked to show; no answer is queued here.
    QCOMPARE(m_prompts->asked, QStringList{u"Alle Speicherstände (*.zs* *.00? *.state *.state? *.state.auto *.mc? *.mss "
                         "*.bsz *.bst);;"
                         "ZSNES-Speicherstände (*.zs*);;Snes9x-Speicherstände (*.00?);;"
                         "RetroArch-Speicherstände (*.state *.state? *.state.auto);;Mednafen-Speicherstände (*.mc?);;"
                         "Mesen-2-Speicherstände (*.mss);;bsnes-Speicherstände (*.bsz *.bst);;Alle Dateien (*)"_s});

    // What was recognised, and the file then offered again.
    const QString path = m_dir->filePath(u"Spielstand 1.zst"_s);
    QVERIFY(Fixture::write(path, Fixture::saveState()));
    m_window->openFile(path);
    // The status bar names the recognised format and whether it was compressed.
    QCOMPARE(m_window->findChild<QLabel *>(u"documentStatus"_s)->text(), u"ZSNES, nicht komprimiert"_s);
    // The recent list is rebuilt when the File menu is about to show, so the signal is emitted by
    // hand before its items are read.
    emit m_window->findChild<QMenu *>(u"fileMenu"_s)->aboutToShow();
    QStringList recent;
    for (const QAction *item : m_window->findChild<QMenu *>(u"recentMenu"_s)->actions())
        recent << item->text();
    // The empty string is the separator before the entry that clears the list; the &1 prefix gives
    // the first file an access key.
    QCOMPARE(recent, (QStringList{u"&1 Spielstand 1.zst"_s, QString(), u"Liste &leeren"_s}));
}

// What Open and Save refuse, in German, naming the file.
void TestLanguages::germanRefusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("typedLives");  // typed before a save; empty: only open
    QTest::addColumn<QString>("message");     // %1: the file

    QByteArray plain = Fixture::saveState();
    // Overwrites the first five bytes, so the length stays valid but the data is no longer
    // recognised as any format.
    plain.replace(0, 5, "zsnes");
    QTest::newRow("not a save state") << plain << "" << "Die Datei „%1“ lässt sich nicht lesen:\n"
                                                        "Das ist kein Speicherstand von ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 oder bsnes.";
    // One byte gives the singular "Byte"; 8245, one short of the 8246-byte minimum, gives the
    // plural.
    QTest::newRow("1 byte") << Fixture::saveState({}, 1) << ""
                            << "Die Datei „%1“ lässt sich nicht lesen:\n"
                               "Die Datei ist 1 Byte lang; ein Speicherstand hat mindestens 8246 Bytes.";
    QTest::newRow("8245 bytes") << Fixture::saveState({}, 8245) << ""
                                << "Die Datei „%1“ lässt sich nicht lesen:\n"
                                   "Die Datei ist 8245 Bytes lang; ein Speicherstand hat mindestens 8246 Bytes.";
    // 0 is outside the allowed 1 to 99, so opening succeeds and only the save is refused.
    QTest::newRow("0 lives") << Fixture::saveState() << "0"
                             << "Die Datei „%1“ lässt sich nicht speichern:\n"
                                "Das Feld „Leben“ enthält „0“, was sich nicht speichern lässt; "
                                "es muss eine Zahl von 1 bis 99 enthalten.";
}

void TestLanguages::germanRefusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, typedLives);
    QFETCH(QString, message);

    openGermanWindow();
    const QString path = m_dir->filePath(u"Spielstand 1.zst"_s);
    QVERIFY(Fixture::write(path, bytes));
    // Queues the path as the answer to the open dialog that the next line triggers.
    m_prompts->answers << path;
    action("openAction")->trigger();
    if (!typedLives.isEmpty()) {
        // Selects the old value so the typed text replaces it instead of being added to it.
        field("livesField")->selectAll();
        QTest::keyClicks(field("livesField"), typedLives);
        action("saveAction")->trigger();
    }
    // Exactly one warning, with %1 replaced by the path in native separators.
    QCOMPARE(m_prompts->warnings, QStringList{message.arg(QDir::toNativeSeparators(path))});
    QCOMPARE(m_prompts->lastTitle, u"Orbandel Editor 0.2"_s);
    // In every row the file on disk is left byte for byte as written.
    QCOMPARE(Fixture::read(path), bytes);
}

// Another program changed the counters: the German question through the
// window, and the real question box with German buttons, Qt's among them.
void TestLanguages::germanQuestion()
{
    openGermanWindow();
    const QString path = m_dir->filePath(u"Spielstand 1.zst"_s);
    // Only the second counter differs between the two writes, 37 then 50, so the question names
    // the coins alone.
    QVERIFY(Fixture::write(path, Fixture::saveState({4, 37, 2, 2, 12})));
    m_prompts->answers << path;
    action("openAction")->trigger();
    QVERIFY(Fixture::write(path, Fixture::saveState({4, 50, 2, 2, 12})));
    action("saveAction")->trigger();
    QCOMPARE(m_prompts->questions,
             QStringList{u"Ein anderes Programm hat die Datei „%1“ geändert, seit sie hier geöffnet wurde:\n\n"
                         "Münzen: 50 in der Datei, 37 im Fenster\n\n"
                         "Die Zahlen der Datei mit denen des Fensters überschreiben, stattdessen die Zahlen "
                         "der Datei zeigen oder abbrechen?"_s.arg(QDir::toNativeSeparators(path))});

    QStringList buttons;
    // Called with each modal widget shown; it records a message box's button texts and closes it
    // with Cancel.
    const ModalAnswer person([&buttons](QWidget *shown) {
        auto *box = qobject_cast<QMessageBox *>(shown);
        if (!box)
            return;
        for (const QAbstractButton *button : box->buttons())
            buttons << button->text();
        box->done(QMessageBox::Cancel);
    });
    // The desktop prompts, not the recording ones, so the real message box is built.
    DesktopPrompts prompts;
    // Closing with QMessageBox::Cancel must come back as ChangedAnswer::Cancel.
    QCOMPARE(prompts.askChanged(m_window.get(), u"Orbandel Editor 0.2"_s, u"Geändert?"_s, ChangedIn::File),
             ChangedAnswer::Cancel);
    // Fails if no modal box was shown, which would otherwise leave buttons empty.
    QVERIFY(person.answered());
    // Sorted because the button order depends on the platform's dialog layout.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{u"&Zahlen der Datei zeigen"_s, u"Abbrechen"_s, u"Ü&berschreiben"_s}));
}

// The usage message in German, Qt's part (an unknown option) included.
void TestLanguages::germanCommandLine()
{
    // No window is needed; the command line is read with the German catalog alone.
    QCOMPARE(loadTranslations({u"de"_s}), u"de"_s);
    // The same usage text follows every error message.
    const QString usage = u"Aufruf: orbandel-editor [Optionen] [DATEI]\n„orbandel-editor --help“ zeigt mehr.\n"_s;
    QCOMPARE(readCommandLine({u"orbandel-editor"_s, u"a.zst"_s, u"b.zst"_s}).err,
             u"orbandel-editor: Höchstens eine Datei angeben.\n"_s + usage);
    // The unknown-option text comes from Qt's catalog, not the program's.
    QCOMPARE(readCommandLine({u"orbandel-editor"_s, u"--lives=99"_s}).err,
             u"orbandel-editor: Unbekannte Option 'lives'.\n"_s + usage);
    // Given a full path, the program still names itself by its bare name.
    const QString help = readCommandLine({u"/usr/bin/orbandel-editor"_s, u"--help"_s}).out;
    QVERIFY2(help.startsWith(u"Aufruf: orbandel-editor [Optionen] [DATEI]\n"_s), qPrintable(help));
    QVERIFY2(help.contains(u"  -v, --version  Die Version zeigen und beenden.\n"_s), qPrintable(help));
}

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
