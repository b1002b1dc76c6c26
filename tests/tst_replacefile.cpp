// Replacing a whole file: what the file holds after a replacement that went
// well, that failed at a step, and that was stopped at a step by the end of
// its process; what it keeps of the old file; and that nothing is made.
#include "childprocess.h"
#include "core/files/filesystem.h"
#include "systemtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

using Step = Core::FileSystem::Step;

namespace {

const char StopAt[] = "TST_REPLACEFILE_STOP_AT";

// The words the program gives for a system error code.
QString reasonFor(int code)
{
    return systemText(code);
}

const QByteArray OldBytes = QByteArray(300000, 'o') + "old end";
const QByteArray NewBytes = QByteArray(310000, 'n') + "new end";

// Ends this process at once, as a kill or a power cut would: no destructor
// runs, so QSaveFile cannot tidy up.
[[noreturn]] void endAbruptly()
{
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), 9);
#else
    ::raise(SIGKILL);
#endif
    std::abort();
}

// A layer whose step fails with a system error before doing anything, or
// whose process ends just before or just after the step.
class StoppingLayer final : public Core::FileSystem
{
public:
    enum When { FailBefore, EndBefore, EndAfter };
    StoppingLayer(Step step, When when, int systemError = 0)
        : m_step(step), m_when(when), m_systemError(systemError) {}

protected:
    QString runStep(Step step, const std::function<QString()> &work) const override
    {
        if (step != m_step)
            return work();
        switch (m_when) {
        case FailBefore:
            return reasonFor(m_systemError);
        case EndBefore:
            endAbruptly();
        case EndAfter:
            work();
            endAbruptly();
        }
        return work();
    }

private:
    Step m_step;
    When m_when;
    int m_systemError;
};

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

class TestReplaceFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void replaces();
    void keepsWhatTheOldFileHad();
    void makesNoFile();
    void failedStep_data();
    void failedStep();
    void fullDisk();
    void stoppedAtStep_data();
    void stoppedAtStep();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestReplaceFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(u"slot.state"_s);
    QVERIFY(write(m_path, OldBytes));
}

void TestReplaceFile::replaces()
{
    QCOMPARE(Core::FileSystem::system().replaceFile(m_path, NewBytes).error, QString());
    QCOMPARE(read(m_path), NewBytes);
    QCOMPARE(entries(m_dir->path()), QStringList{u"slot.state"_s});
}

// Permissions and, on Linux, the owner and group the old file had; a link
// stays a link, and the file it names is the one replaced.
void TestReplaceFile::keepsWhatTheOldFileHad()
{
    const QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(m_path, permissions));
#ifndef Q_OS_WIN
    const bool root = ::geteuid() == 0;
    // As root the owner can be anyone's; otherwise only the caller's own.
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    QCOMPARE(::chown(QFile::encodeName(m_path).constData(), owner, group), 0);
#endif
#ifdef Q_OS_WIN
    // QFile::link makes a shortcut there, which names a file only to Explorer.
    const QString link = m_path;
#else
    const QString link = m_dir->filePath(u"link.state"_s);
    QVERIFY(QFile::link(m_path, link));
#endif

    QCOMPARE(Core::FileSystem::system().replaceFile(link, NewBytes).error, QString());
    QCOMPARE(read(m_path), NewBytes);
    QCOMPARE(QFileInfo(link).isSymLink(), link != m_path);
#ifndef Q_OS_WIN
    // Windows keeps access in the folder's and the file's ACLs, which the
    // rename carries over; these bits are POSIX's.
    QCOMPARE(QFileInfo(m_path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), permissions);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &info), 0);
    QCOMPARE(info.st_uid, owner);
    QCOMPARE(info.st_gid, group);
#endif
}

void TestReplaceFile::makesNoFile()
{
    const QString missing = m_dir->filePath(u"gone.state"_s);
    const QString error = Core::FileSystem::system().replaceFile(missing, NewBytes).error;
    QVERIFY2(error.startsWith(u"The new file could not be made beside it: "_s), qPrintable(error));
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(entries(m_dir->path()), QStringList{u"slot.state"_s});
}

// Each step that fails says so; before the rename the old file stays as it
// was, and no temporary file is left behind.
void TestReplaceFile::failedStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("making the new file") << int(Step::Create) << u"The new file could not be made beside it: "_s
                                         << false;
    QTest::newRow("writing it") << int(Step::Write) << u"Writing the new file failed: "_s << false;
    QTest::newRow("putting it on the disk") << int(Step::Sync) << u"The new file could not be put on the disk: "_s
                                            << false;
    QTest::newRow("the rename") << int(Step::Rename) << u"The new file could not take the old one's place: "_s
                                << false;
    QTest::newRow("flushing the folder")
        << int(Step::SyncFolder) << u"The new file is in place, but its folder could not be put on the disk: "_s
        << true;
}

void TestReplaceFile::failedStep()
{
    QFETCH(int, step);
    QFETCH(QString, message);
    QFETCH(bool, replaced);
#ifdef Q_OS_WIN
    const int failure = ERROR_IO_DEVICE;
#else
    const int failure = EIO;
#endif
    const StoppingLayer layer(Step(step), StoppingLayer::FailBefore, failure);
    const Core::FileSystem::Replaced outcome = layer.replaceFile(m_path, NewBytes);
    QCOMPARE(outcome.error, message + reasonFor(failure));
    QCOMPARE(outcome.tookItsPlace, replaced);
    QCOMPARE(read(m_path), replaced ? NewBytes : OldBytes);
    QCOMPARE(entries(m_dir->path()), QStringList{u"slot.state"_s});
}

// A disk that fills up while the new file is written: a file size limit
// below the new file's size makes the write fail for real.
void TestReplaceFile::fullDisk()
{
#ifdef Q_OS_WIN
    QSKIP("a file size limit is a POSIX facility");
#else
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit low = old;
    low.rlim_cur = rlim_t(OldBytes.size() + 1000);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &low);
    const QString error = Core::FileSystem::system().replaceFile(m_path, NewBytes).error;
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(error.startsWith(u"Writing the new file failed: "_s)
                 || error.startsWith(u"The new file could not be put on the disk: "_s),
             qPrintable(error));
    QCOMPARE(read(m_path), OldBytes);
    QCOMPARE(entries(m_dir->path()), QStringList{u"slot.state"_s});
#endif
}

// The process ends just before or just after each step, in a process of its
// own (this program again): the file is then the old one or the new one,
// whole, never anything between. A temporary file may be left beside it, as
// after any crash; it is never the file.
void TestReplaceFile::stoppedAtStep_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("after");
    QTest::addColumn<bool>("replaced");

    const struct {
        const char *name;
        Step step;
    } steps[]{{"making the new file", Step::Create}, {"writing it", Step::Write},
              {"putting it on the disk", Step::Sync}, {"the rename", Step::Rename},
              {"flushing the folder", Step::SyncFolder}};
    for (const auto &s : steps) {
        QTest::addRow("before %s", s.name) << int(s.step) << false << (s.step > Step::Rename);
        QTest::addRow("after %s", s.name) << int(s.step) << true << (s.step >= Step::Rename);
    }
}

void TestReplaceFile::stoppedAtStep()
{
    QFETCH(int, step);
    QFETCH(bool, after);
    QFETCH(bool, replaced);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(StopAt), u"%1 %2 %3"_s.arg(step).arg(int(after)).arg(m_path));
    child.setProcessEnvironment(environment);
    QVERIFY2(ChildProcess::start(child, QCoreApplication::applicationFilePath(), {}),
             qPrintable(child.errorString()));
    QVERIFY(child.waitForFinished(60000));
    // Killed on POSIX; on Windows a process ended by TerminateProcess has
    // the code it was given.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() == 9,
             child.readAllStandardError().constData());

    QCOMPARE(read(m_path), replaced ? NewBytes : OldBytes);
    for (const QString &name : entries(m_dir->path())) {
        if (name != u"slot.state")
            QVERIFY2(name.startsWith(u"slot.state."_s), qPrintable(name));
    }
}

// The child's part of stoppedAtStep: "STEP AFTER PATH".
int replaceAndStop(const QString &how)
{
    const int step = how.section(u' ', 0, 0).toInt();
    const bool after = how.section(u' ', 1, 1).toInt() != 0;
    const QString path = how.section(u' ', 2);
    const StoppingLayer layer(Step(step), after ? StoppingLayer::EndAfter : StoppingLayer::EndBefore);
    layer.replaceFile(path, NewBytes);
    return 0; // not reached: the layer ended the process
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(StopAt)) {
        QCoreApplication app(argc, argv);
        return replaceAndStop(qEnvironmentVariable(StopAt));
    }
    QCoreApplication app(argc, argv);
    TestReplaceFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replacefile.moc"
