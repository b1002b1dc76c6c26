// The command line, orbandel-editor [options] [FILE], through the program's
// own start (runEditor(), all that main() does) in a process of its own: the
// answers that end the program before any window, which need no display;
// Qt's own options, beside a file and alone; and the file named opened once
// the window shows, as File > Open opens a picked one.
//
// This suite starts itself again as that program: with the variable below
// set, it runs runEditor() with a stand-in for the dialogs, and once the
// window has opened the file it prints what the window shows and ends.
#include "childprocess.h"
#include "commandline.h"
#include "editormain.h"
#include "fixture.h"
#include "orbandel_version.h"
#include "windowundertest.h"

#include <QDir>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char AsEditor[] = "TST_COMMANDLINE_AS_EDITOR";
const char SettingsFolder[] = "TST_COMMANDLINE_SETTINGS";

// The program's part: runs the editor as main() does, and once the file is
// opened prints the window's state, a line each, and ends.
int runAsEditor(int argc, char *argv[])
{
    keepSettingsIn(qEnvironmentVariable(SettingsFolder));
    FakePrompts prompts;
    EditorHooks hooks;
    hooks.prompts = &prompts;
    hooks.opened = [&prompts](EditorWindow &window) {
        QStringList fields;
        for (const char *name : {"livesField", "coinsField", "dragonCoinsField", "starsField"})
            fields << window.findChild<QLineEdit *>(QLatin1String(name))->text();
        QStringList report{
            u"window: "_s + (window.isVisible() ? u"shown"_s : u"hidden"_s),
            u"fields: "_s + fields.join(u'|'),
            u"file: "_s + window.saveState().path(),
            u"style: "_s + QApplication::style()->name(),
            u"direction: "_s + (QApplication::isRightToLeft() ? u"rtl"_s : u"ltr"_s),
        };
        for (const QString &warning : std::as_const(prompts.warnings))
            report << u"warning: "_s + QString(warning).replace(u'\n', u' ');
        std::fputs(qPrintable(u"<report>\n"_s + report.join(u'\n') + u'\n'), stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    };
    return runEditor(argc, argv, hooks);
}

const QString Usage = QStringLiteral("Usage: orbandel-editor [options] [FILE]\nTry “orbandel-editor --help” for more.\n");
const QString Help = QStringLiteral(
    "Usage: orbandel-editor [options] [FILE]\n"
    "Shows the lives, coins, dragon coins and stars kept in a save state, to change them.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and end.\n"
    "  -v, --version  Show the version and end.\n"
    "  --retroarch    Show the counters of the game RetroArch is running, through\n"
    "                 its network commands: at 127.0.0.1:55355, or at HOST:PORT with\n"
    "                 --retroarch=HOST:PORT.\n"
    "\n"
    "Arguments:\n"
    "  FILE           The save state to open.\n");
const QString Version = QStringLiteral("orbandel-editor " ORBANDEL_VERSION "\n");

// In the arguments of a row: the save state the test makes, a file name that
// is not there.
const QString State = QStringLiteral("<state>");
const QString Missing = QStringLiteral("<missing>");

// Qt's own options as Qt programs take them, each with what shows that Qt
// took it where the window can show it ("style: fusion"), else empty. The
// X11 platform's options are left in the arguments by other platforms, and
// the program passes over them all the same.
struct QtOptionRow {
    const char *name;
    QStringList arguments;
    QString effect;
};
QList<QtOptionRow> qtOptionRows()
{
    return {
        {"-platform", {u"-platform"_s, u"offscreen"_s}, {}},
        {"--platform", {u"--platform"_s, u"offscreen"_s}, {}},
        {"-platformpluginpath", {u"-platformpluginpath"_s, u"no-such-folder"_s}, {}},
        {"-platformtheme", {u"-platformtheme"_s, u"no-such-theme"_s}, {}},
        {"-plugin", {u"-plugin"_s, u"no-such-plugin"_s}, {}},
        {"-style", {u"-style"_s, u"fusion"_s}, u"style: fusion"_s},
        {"-style=", {u"-style=fusion"_s}, u"style: fusion"_s},
        {"-stylesheet", {u"-stylesheet"_s, u"look.qss"_s}, {}},
        {"-stylesheet=", {u"-stylesheet=look.qss"_s}, {}},
        {"-reverse", {u"-reverse"_s}, u"direction: rtl"_s},
        {"--reverse", {u"--reverse"_s}, u"direction: rtl"_s},
        {"-session", {u"-session"_s, u"1234_abcd"_s}, {}},
        {"-qwindowgeometry", {u"-qwindowgeometry"_s, u"300x200+10+10"_s}, {}},
        {"-qwindowtitle", {u"-qwindowtitle"_s, u"A title"_s}, {}},
        {"-qwindowicon", {u"-qwindowicon"_s, u"icon.png"_s}, {}},
        {"-widgetcount", {u"-widgetcount"_s}, {}},
        {"-qmljsdebugger=", {u"-qmljsdebugger=port:3768"_s}, {}},
        {"-display", {u"-display"_s, u":99"_s}, {}},
        {"-geometry", {u"-geometry"_s, u"300x200"_s}, {}},
        {"-title", {u"-title"_s, u"A title"_s}, {}},
        {"-icon", {u"-icon"_s, u"icon.png"_s}, {}},
        {"-name", {u"-name"_s, u"editor"_s}, {}},
        {"-visual", {u"-visual"_s, u"33"_s}, {}},
        {"-nograb", {u"-nograb"_s}, {}},
        {"-dograb", {u"-dograb"_s}, {}},
        {"several at once",
         {u"-style"_s, u"fusion"_s, u"-reverse"_s, u"-session"_s, u"1234_abcd"_s, u"-display"_s, u":99"_s},
         u"direction: rtl"_s},
    };
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void start_data();
    void start();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Fixture::write(m_dir->filePath(u"level 1.zst"_s), Fixture::saveState({4, 37, 2, 2, 12})));
    QVERIFY(Fixture::write(m_dir->filePath(u"look.qss"_s), "QLineEdit { color: black; }"));
}

void TestCommandLine::start_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");      // -1: the window shows
    QTest::addColumn<QString>("out");       // all of standard output, when it ends at once
    QTest::addColumn<QString>("err");       // all of standard error, when it ends at once
    QTest::addColumn<Texts>("shown");       // in the window's fields
    QTest::addColumn<QString>("opened");    // the file Save then writes to
    QTest::addColumn<bool>("warned");       // a refusal over the window
    QTest::addColumn<QString>("effect");    // a line of the window's report

    const Texts empty{"", "", "", ""};
    const Texts counters{"5", "37", "2", "12"};
    QTest::newRow("no argument") << QStringList{} << -1 << "" << "" << empty << "" << false << "";
    QTest::newRow("one save state") << QStringList{State} << -1 << "" << "" << counters << State << false << "";
    QTest::newRow("a name relative to the working folder")
        << QStringList{u"level 1.zst"_s} << -1 << "" << "" << counters << State << false << "";
    QTest::newRow("one save state after --")
        << QStringList{u"--"_s, State} << -1 << "" << "" << counters << State << false << "";
    QTest::newRow("a missing file") << QStringList{Missing} << -1 << "" << "" << empty << "" << true << "";
    QTest::newRow("a folder") << QStringList{u"."_s} << -1 << "" << "" << empty << "" << true << "";

    for (const QtOptionRow &row : qtOptionRows()) {
        QTest::addRow("Qt's %s alone", row.name)
            << row.arguments << -1 << "" << "" << empty << "" << false << row.effect;
        QTest::addRow("Qt's %s before a file", row.name)
            << row.arguments + QStringList{State} << -1 << "" << "" << counters << State << false << row.effect;
    }
    QTest::newRow("Qt's -style after a file")
        << QStringList{State, u"-style"_s, u"fusion"_s} << -1 << "" << "" << counters << State << false
        << "style: fusion";

    QTest::newRow("two files") << QStringList{State, State} << 2 << ""
                               << "orbandel-editor: Name one file at most.\n" + Usage << empty << "" << false << "";
    QTest::newRow("two files beside Qt's options")
        << QStringList{u"-style"_s, u"fusion"_s, State, u"-reverse"_s, State} << 2 << ""
        << "orbandel-editor: Name one file at most.\n" + Usage << empty << "" << false << "";
    QTest::newRow("an unknown option") << QStringList{u"--lives=99"_s, State} << 2 << ""
                                       << "orbandel-editor: Unknown option 'lives'.\n" + Usage << empty << ""
                                       << false << "";
    QTest::newRow("an unknown option beside Qt's")
        << QStringList{u"-reverse"_s, u"-x"_s} << 2 << "" << "orbandel-editor: Unknown option 'x'.\n" + Usage
        << empty << "" << false << "";
    QTest::newRow("an empty name") << QStringList{QString()} << 2 << ""
                                   << "orbandel-editor: The file name is empty.\n" + Usage << empty << "" << false
                                   << "";
    QTest::newRow("--retroarch with a file")
        << QStringList{u"--retroarch"_s, State} << 2 << ""
        << "orbandel-editor: Name a file or --retroarch, not both.\n" + Usage << empty << "" << false << "";
    QTest::newRow("--retroarch= with no address")
        << QStringList{u"--retroarch="_s} << 2 << ""
        << "orbandel-editor: “” is not an address of RetroArch: name HOST or HOST:PORT.\n" + Usage << empty << ""
        << false << "";
    QTest::newRow("--retroarch= with a port past 65535")
        << QStringList{u"--retroarch=localhost:65536"_s} << 2 << ""
        << "orbandel-editor: “localhost:65536” is not an address of RetroArch: name HOST or HOST:PORT.\n" + Usage
        << empty << "" << false << "";
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << Help << "" << empty << "" << false << "";
    QTest::newRow("-h beside Qt's options and a file")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"-h"_s, State} << 0 << Help << "" << empty << ""
        << false << "";
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << Version << "" << empty << "" << false << "";
    QTest::newRow("-v with a file") << QStringList{u"-v"_s, State} << 0 << Version << "" << empty << "" << false
                                    << "";
    QTest::newRow("--version after Qt's -style")
        << QStringList{u"-style"_s, u"fusion"_s, u"--version"_s} << 0 << Version << "" << empty << "" << false
        << "";
}

void TestCommandLine::start()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(Texts, shown);
    QFETCH(QString, opened);
    QFETCH(bool, warned);
    QFETCH(QString, effect);

    const QString state = m_dir->filePath(u"level 1.zst"_s);
    const QString missing = m_dir->filePath(u"gone.zs1"_s);
    for (QString &argument : arguments)
        argument.replace(State, state).replace(Missing, missing);
    opened.replace(State, state);
    const QByteArray before = Fixture::read(state);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(AsEditor), u"1"_s);
    environment.insert(QString::fromLatin1(SettingsFolder), m_dir->filePath(u"settings"_s));
    // No platform to be had unless the arguments name one: the answers that
    // end the program must need none, and a window needs the offscreen one.
    const bool namesPlatform = arguments.contains(u"-platform"_s) || arguments.contains(u"--platform"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, exitCode >= 0 || namesPlatform ? u"no-such-platform"_s
                                                                             : u"offscreen"_s);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(m_dir->path());
    QVERIFY2(ChildProcess::start(program, QCoreApplication::applicationFilePath(), arguments),
             qPrintable(program.errorString()));
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not end");
    }
    const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput()).remove(u'\r');
    const QString printedErr = QString::fromLocal8Bit(program.readAllStandardError()).remove(u'\r');
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(Fixture::read(state), before);

    if (exitCode >= 0) {
        QCOMPARE(program.exitCode(), exitCode);
        QCOMPARE(printed, out);
        QCOMPARE(printedErr, err);
        return;
    }
    QVERIFY2(program.exitCode() == 0, qPrintable(printedErr));
    QVERIFY2(printed.startsWith(u"<report>\n"_s), qPrintable(printed + printedErr));
    const QStringList report = printed.split(u'\n');
    QVERIFY(report.contains(u"window: shown"_s));
    QCOMPARE(report.filter(QRegularExpression(u"^fields: "_s)), QStringList{u"fields: "_s + shown.join(u'|')});
    QCOMPARE(report.filter(QRegularExpression(u"^file: "_s)), QStringList{u"file: "_s + opened});
    const QStringList warnings = report.filter(QRegularExpression(u"^warning: "_s));
    if (warned) {
        // The message names the file in full.
        QCOMPARE(warnings.size(), 1);
        const QString named = QDir::toNativeSeparators(QDir(m_dir->path()).absoluteFilePath(arguments.last()));
        QVERIFY2(warnings.first().contains(QDir::cleanPath(named)) || warnings.first().contains(named),
                 qPrintable(warnings.first()));
    } else {
        QCOMPARE(warnings, QStringList());
    }
    if (!effect.isEmpty())
        QVERIFY2(report.contains(effect), qPrintable(printed));
    else
        QVERIFY2(report.contains(u"direction: ltr"_s), qPrintable(printed));
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(AsEditor))
        return runAsEditor(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestCommandLine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
