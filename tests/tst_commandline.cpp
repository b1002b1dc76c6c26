// The command line, orbandel-editor [FILE]: what the program does before any
// window, and the file it names opened once the window shows, as File > Open
// opens a picked one.
#include "commandline.h"
#include "orbandel_version.h"
#include "fixture.h"
#include "windowundertest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject, private WindowUnderTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void start_data();
    void start();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_workingFolder;
};

namespace {

const QString Program = QStringLiteral("/usr/bin/orbandel-editor");
const QString Usage = QStringLiteral("Usage: orbandel-editor [FILE]\nTry \"orbandel-editor --help\" for more.\n");

// In the arguments of a row: the save state the test makes, a file name that
// is not there, and a name relative to the working folder.
const QString State = QStringLiteral("<state>");
const QString Missing = QStringLiteral("<missing>");
const QString Relative = QStringLiteral("<relative>");

} // namespace

void TestCommandLine::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBANDEL_VERSION));
    m_workingFolder = QDir::currentPath();
}

void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Fixture::write(m_dir->filePath(u"level 1.zst"_qs), Fixture::saveState({4, 37, 2, 2, 12})));
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestCommandLine::cleanup()
{
    QDir::setCurrent(m_workingFolder);
    if (m_window)
        closeWindow();
}

void TestCommandLine::start_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");      // -1: the window shows
    QTest::addColumn<QString>("out");       // all of standard output
    QTest::addColumn<QString>("err");       // all of standard error
    QTest::addColumn<Texts>("shown");       // in the window's fields
    QTest::addColumn<QString>("opened");    // the file Save then writes to
    QTest::addColumn<bool>("warned");       // a refusal over the window

    const Texts empty{"", "", "", ""};
    const Texts counters{"5", "37", "2", "12"};
    QTest::newRow("no argument") << QStringList{} << -1 << "" << "" << empty << "" << false;
    QTest::newRow("one save state") << QStringList{State} << -1 << "" << "" << counters << State << false;
    QTest::newRow("a name relative to the working folder")
        << QStringList{u"level 1.zst"_qs} << -1 << "" << "" << counters << State << false;
    QTest::newRow("one save state after --") << QStringList{u"--"_qs, State} << -1 << "" << "" << counters << State
                                             << false;
    QTest::newRow("a missing file") << QStringList{Missing} << -1 << "" << "" << empty << "" << true;
    QTest::newRow("a folder") << QStringList{u"."_qs} << -1 << "" << "" << empty << "" << true;

    QTest::newRow("two files") << QStringList{State, State} << 2 << ""
                               << "orbandel-editor: Name one file at most.\n" + Usage << empty << "" << false;
    QTest::newRow("an unknown option") << QStringList{u"--lives=99"_qs, State} << 2 << ""
                                       << "orbandel-editor: Unknown option 'lives'.\n" + Usage << empty << ""
                                       << false;
    QTest::newRow("an empty name") << QStringList{QString()} << 2 << ""
                                   << "orbandel-editor: The file name is empty.\n" + Usage << empty << "" << false;
    QTest::newRow("--version") << QStringList{u"--version"_qs} << 0 << "orbandel-editor " ORBANDEL_VERSION "\n" << "" << empty << ""
                               << false;
    QTest::newRow("-v with a file") << QStringList{u"-v"_qs, State} << 0 << "orbandel-editor " ORBANDEL_VERSION "\n" << "" << empty
                                    << "" << false;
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

    const QString state = m_dir->filePath(u"level 1.zst"_qs);
    const QString missing = m_dir->filePath(u"gone.zs1"_qs);
    for (QString &argument : arguments)
        argument.replace(State, state).replace(Missing, missing);
    opened.replace(State, state);
    const QByteArray before = Fixture::read(state);

    const CommandLine line = readCommandLine(QStringList{Program} + arguments);
    QCOMPARE(line.out, out);
    QCOMPARE(line.err, err);
    if (exitCode >= 0) {
        QCOMPARE(line.exitCode, std::optional<int>(exitCode));
        QVERIFY(line.file.isEmpty());
        return;
    }
    QCOMPARE(line.exitCode, std::nullopt);
    QVERIFY(QDir::isAbsolutePath(line.file) || line.file.isEmpty());

    // The window the program would show, started the way it starts it.
    m_prompts = std::make_unique<FakePrompts>();
    m_window = std::make_unique<frmEditor>(*m_prompts);
    showAndOpen(*m_window, line.file);
    QVERIFY(m_window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_prompts->warnings.size(), warned ? 1 : 0);
    QTRY_COMPARE(texts(), shown);
    QCOMPARE(m_window->fileName(), opened);
    if (warned) {
        // The message names the file in full, and shows over the window.
        QVERIFY2(m_prompts->warnings.first().contains(QDir::toNativeSeparators(line.file)),
                 qPrintable(m_prompts->warnings.first()));
        QCOMPARE(m_prompts->lastTitle, u"Orbandel Editor 0.2"_qs);
        QVERIFY(!m_prompts->messageWithoutWindow);
        QVERIFY(m_window->isVisible());
    }
    QCOMPARE(Fixture::read(state), before);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
