// Files that are not what a save state should be, met through the window's
// real Open and Save commands: the path from the menu to the message on
// screen. Whatever the file is, the program stays up, the message names the
// file and the reason, and nothing on disk changes but the five mapped bytes
// of a save that may go ahead.
//
// The rows differ by platform where the file systems do: FIFOs, devices,
// sparse files, links and read-only mounts on Linux; read-only files, files
// another program holds open, named pipes and devices on Windows.
#include "childprocess.h"
#include "windowundertest.h"
#include "fixture.h"
#include "systemtext.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <QProcess>
#include <QUuid>

#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

enum class Kind {
    Missing,       // nothing at the path
    Folder,
    Pipe,          // a FIFO; on Windows a named pipe waiting for a client
    Device,        // a character device (the same as /dev/null; NUL on Windows)
    File,          // a save state of `size` bytes
    Unsigned,      // the same with its signature's first byte changed: not a save state
    Truncated,     // the opened save state cut down to `size` bytes in place
    SparseFile,    // `size` bytes, almost all of them a hole
    Symlink,       // a link to a realistic save state beside it
    ReadOnlyMount, // a realistic save state on a file system mounted read-only
    ReadOnlyFile,  // a realistic save state marked read-only
    HeldSharing,   // a realistic save state that another program holds open, letting others read and write
    HeldAlone,     // a realistic save state that another program holds open, letting nobody else in
};

constexpr qint64 GiB = qint64(1) << 30;
constexpr qint64 SparseHead = 16 * 1024; // the only bytes of a sparse file that hold data

const QString PlainName = QStringLiteral("state.zst");
const QString OddName = QStringLiteral("my saves ü 世界/level 1 – ☃ ünï.zst");

// Fixture counters for the hostile file, and others for the file opened
// before it, so that a failed Open visibly keeps the earlier counters.
const Fixture::Stored HostileCounters{4, 37, 2, 2, 12};
const Texts HostileShown{"5", "37", "2", "12"};
const Fixture::Stored EarlierCounters{10, 11, 1, 1, 13};
const Texts EarlierShown{"11", "11", "1", "13"};

#ifndef Q_OS_WIN
QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}
#endif

const QString NotFound = notFoundText();

// A row that needs what this machine cannot give (a device, a mount) is
// skipped with the reason, and the other rows go on. In CI (CI=true) the
// machine is made to give it all: there the same reason fails the row.
bool inCI()
{
    return qgetenv("CI") == "true";
}

#define SKIP_UNLESS_CI(reason)                                                          \
    do {                                                                                \
        if (inCI())                                                                     \
            QFAIL(qPrintable(u"CI=true, where every row must run; this one cannot: "_s \
                             + (reason)));                                              \
        QSKIP(qPrintable(reason));                                                      \
    } while (false)

#ifdef Q_OS_WIN
const QString AccessDenied = saidOf("The system does not allow the editor to do this.", ERROR_ACCESS_DENIED);
const QString SharingViolation = saidOf("Another program holds the file.", ERROR_SHARING_VIOLATION);

// Another program holding a file open with the sharing it names, as an
// emulator may while the editor works on the same file: the helper
// tests/holdfile_win.cpp, until this object goes.
class Holder
{
public:
    Holder(const QString &path, bool sharing)
    {
        if (!ChildProcess::start(m_process,
                                 QCoreApplication::applicationDirPath() + u'/' + QLatin1String(ORBANDEL_HOLDFILE),
                                 {sharing ? u"share"_s : u"alone"_s, QDir::toNativeSeparators(path)}))
            qFatal("cannot start the holder: %s", qPrintable(m_process.errorString()));
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                qFatal("the holder said nothing: %s", qPrintable(m_process.readAllStandardError()));
        }
        const QByteArray said = m_process.readLine().trimmed();
        if (said != "held")
            qFatal("the holder could not open the file: %s", said.constData());
    }
    ~Holder()
    {
        m_process.closeWriteChannel(); // the holder closes the file and leaves
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

private:
    QProcess m_process;
};
#endif

// Bytes this process has read through system calls so far.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// One line for every entry under `folder` and, for files, what they hold: a
// file that changes, appears or goes away changes the list. Large files are
// judged by size, allocated blocks and their head, so they are never read whole.
QStringList describe(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
#ifdef Q_OS_WIN
        const QFileInfo info(path);
        QString line = QDir(folder).relativeFilePath(path) + u' ';
        if (!info.exists()) {
            line += u"vanished";
        } else if (info.isDir()) {
            line += u"folder";
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(path));
            const qint64 whole = 16 * 1024 * 1024;
            const QByteArray head = file.read(std::min<qint64>(info.size(), whole));
            line += QStringLiteral("%1 bytes, %2, %3 %4")
                        .arg(info.size())
                        .arg(info.isWritable() ? u"writable" : u"read-only")
                        .arg(info.size() <= whole ? u"all" : u"head")
                        .arg(QString::fromLatin1(QCryptographicHash::hash(head, QCryptographicHash::Sha1).toHex()));
        }
        lines << line;
#else
        struct stat info {};
        if (::lstat(local(path).constData(), &info) != 0) {
            lines << path + u" vanished"_s;
            continue;
        }
        QString line = QDir(folder).relativeFilePath(path) + u' ';
        if (S_ISLNK(info.st_mode)) {
            line += u"link to "_s + QFileInfo(path).symLinkTarget();
        } else if (S_ISDIR(info.st_mode)) {
            line += u"folder";
        } else if (S_ISFIFO(info.st_mode)) {
            line += u"fifo";
        } else if (S_ISCHR(info.st_mode)) {
            line += QStringLiteral("device %1:%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
        } else if (S_ISREG(info.st_mode)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(path));
            const qint64 whole = 16 * 1024 * 1024;
            const QByteArray head = file.read(std::min<qint64>(info.st_size, whole));
            line += QStringLiteral("%1 bytes, %2 blocks, %3 %4")
                        .arg(info.st_size)
                        .arg(info.st_blocks)
                        .arg(info.st_size <= whole ? u"all" : u"head")
                        .arg(QString::fromLatin1(QCryptographicHash::hash(head, QCryptographicHash::Sha1).toHex()));
        } else {
            line += QStringLiteral("mode %1").arg(info.st_mode, 0, 8);
        }
        lines << line;
#endif
    }
    lines.sort();
    return lines;
}

QByteArray readHead(const QString &path, qint64 length)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(length) : QByteArray();
}

#ifdef Q_OS_LINUX
// A tmpfs mounted read-only in a mount namespace of its own, made and kept
// by a child process. This process reaches it through /proc/<child>/root,
// so the window opens and saves a file there while this process and the
// machine's mounts stay as they were. Root writes any file whatever its mode
// bits; a read-only mount refuses root too.
class ReadOnlyMount
{
public:
    ReadOnlyMount(const QString &mountPoint, const QString &name, const QByteArray &bytes)
    {
        int status[2];
        int hold[2];
        if (::pipe2(status, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
            qFatal("pipe: %s", std::strerror(errno));
        // Everything the child needs is made before the fork: after it, the
        // child makes system calls only.
        const QByteArray point = local(mountPoint);
        const QByteArray file = local(mountPoint + u'/' + name);
        m_child = ::fork();
        if (m_child < 0)
            qFatal("fork: %s", std::strerror(errno));
        if (m_child == 0) {
            ::close(status[0]);
            ::close(hold[1]);
            runChild(point.constData(), file.constData(), bytes, status[1], hold[0]);
        }
        ::close(status[1]);
        ::close(hold[0]);
        m_hold = hold[1];

        int report[2] = {-1, 0};
        const ssize_t got = ::read(status[0], report, sizeof report);
        ::close(status[0]);
        static const char *const steps[] = {"unshare", "make mounts private", "mount tmpfs", "write the file",
                                            "remount read-only"};
        static_assert(std::size(steps) == StepCount);
        if (got != sizeof report)
            m_error = QStringLiteral("the helper process ended early");
        else if (report[0] >= 0)
            m_error = QStringLiteral("%1: %2").arg(QLatin1String(steps[report[0]]), QLatin1String(std::strerror(report[1])));
        // A mount namespace of this test's own, with its mounts private, is
        // what the machine gives or not: unshare() needs the right to, and
        // making the mounts private needs "/" to be a mount point, which it
        // is not in a plain chroot. Past that, only a refusal is the
        // machine's; anything else is a fault.
        m_unavailable = got == sizeof report && report[0] >= 0
            && (report[0] <= MakePrivate || report[1] == EPERM || report[1] == EACCES);
        if (m_unavailable && report[0] == MakePrivate && report[1] == EINVAL)
            m_error += u" (\"/\" is not a mount point, as in a plain chroot)"_s;
        m_folder = QStringLiteral("/proc/%1/root%2").arg(m_child).arg(mountPoint);
    }

    ~ReadOnlyMount()
    {
        ::close(m_hold); // the child waits for this, then leaves and its mounts go with it
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
    }

    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;

    QString error() const { return m_error; }
    // Whether the error is the machine's: no mount namespace, or no right to mount.
    bool unavailable() const { return m_unavailable; }
    // The mount as this process sees it.
    QString folder() const { return m_folder; }

private:
    // The child's steps, in order; the child reports the one that failed.
    enum Step : int { Unshare, MakePrivate, MountTmpfs, WriteFile, RemountReadOnly, StepCount };

    [[noreturn]] static void runChild(const char *point, const char *file, const QByteArray &bytes, int status,
                                      int hold)
    {
        int step = Unshare;
        const auto fail = [&] {
            const int report[2] = {step, errno};
            [[maybe_unused]] const ssize_t n = ::write(status, report, sizeof report);
            ::_exit(1);
        };
        if (::unshare(CLONE_NEWNS) != 0)
            fail();
        step = MakePrivate;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            fail();
        step = MountTmpfs;
        if (::mount("orbandel-test", point, "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0755") != 0)
            fail();
        step = WriteFile;
        const int fd = ::open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            fail();
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                fail();
            done += n;
        }
        if (::close(fd) != 0)
            fail();
        step = RemountReadOnly;
        if (::mount(nullptr, point, nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
            fail();
        const int report[2] = {-1, 0};
        [[maybe_unused]] ssize_t n = ::write(status, report, sizeof report);
        char byte;
        while ((n = ::read(hold, &byte, 1)) != 0 && !(n < 0 && errno != EINTR)) {
        }
        ::_exit(0);
    }

    pid_t m_child = -1;
    int m_hold = -1;
    QString m_error;
    bool m_unavailable = false;
    QString m_folder;
};
#endif

} // namespace

class TestHostile : public QObject, private WindowUnderTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void open_data();
    void open();
    void save_data();
    void save();

private:
    void trigger(const char *name, const QString &answer = QString());
    void retype(const char *name, const QString &text);
    // Puts `kind` at `name` inside the test folder and returns the path to
    // hand to the window; `skip` tells why it cannot be made here.
    QString make(Kind kind, qint64 size, const QString &name, QString &skip);
    void expectProgramUp();

    // Makes a file of the Held kinds held by another program until release().
    void hold(Kind kind, const QString &path);
    void release();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder; // where the file under test lies, as this process sees it
#ifdef Q_OS_LINUX
    std::unique_ptr<ReadOnlyMount> m_mount;
#endif
#ifdef Q_OS_WIN
    std::unique_ptr<Holder> m_holder;
    HANDLE m_pipe = INVALID_HANDLE_VALUE;
#endif
};

void TestHostile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path();
    openWindow();
}

void TestHostile::cleanup()
{
    closeWindow();
    release();
#ifdef Q_OS_LINUX
    m_mount.reset();
#endif
#ifdef Q_OS_WIN
    if (m_pipe != INVALID_HANDLE_VALUE)
        CloseHandle(m_pipe);
    m_pipe = INVALID_HANDLE_VALUE;
    // A file left read-only would stay behind when the folder goes.
    for (QDirIterator it(m_dir->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner);
#endif
    m_dir.reset();
}

void TestHostile::hold([[maybe_unused]] Kind kind, [[maybe_unused]] const QString &path)
{
#ifdef Q_OS_WIN
    if (kind == Kind::HeldSharing || kind == Kind::HeldAlone)
        m_holder = std::make_unique<Holder>(path, kind == Kind::HeldSharing);
#endif
}

void TestHostile::release()
{
#ifdef Q_OS_WIN
    m_holder.reset();
#endif
}

void TestHostile::trigger(const char *name, const QString &answer)
{
    if (!answer.isNull())
        m_prompts->answers << answer;
    action(name)->trigger();
}

void TestHostile::retype(const char *name, const QString &text)
{
    field(name)->selectAll();
    QTest::keyClicks(field(name), text);
}

QString TestHostile::make(Kind kind, qint64 size, const QString &name, [[maybe_unused]] QString &skip)
{
    QString path = QDir(m_folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The path may hold what an earlier step put there.
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);

    const auto writeFile = [](const QString &at, const QByteArray &bytes) {
        if (!Fixture::write(at, bytes))
            qFatal("cannot write %s", qPrintable(at));
    };
    switch (kind) {
    case Kind::Missing:
        break;
    case Kind::Folder:
        QDir().mkpath(path);
        break;
#ifdef Q_OS_WIN
    case Kind::Pipe:
        // Named pipes live in a name space of their own, never in a folder.
        path = u"\\\\.\\pipe\\orbandel-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_pipe = CreateNamedPipeW(reinterpret_cast<const wchar_t *>(path.utf16()), PIPE_ACCESS_DUPLEX,
                                  PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
        if (m_pipe == INVALID_HANDLE_VALUE)
            qFatal("CreateNamedPipe: %lu", GetLastError());
        break;
    case Kind::Device:
        path = u"\\\\.\\NUL"_s;
        break;
#else
    case Kind::Pipe:
        if (::mkfifo(local(path).constData(), 0644) != 0)
            qFatal("mkfifo: %s", std::strerror(errno));
        break;
    case Kind::Device:
        // The null device made here, or where that is not allowed (without
        // root), a link to the system's own: the program follows links, so
        // it meets a device either way.
        if (::mknod(local(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0
            && ::symlink("/dev/null", local(path).constData()) != 0)
            skip = u"cannot make a character device here: "_s + QLatin1String(std::strerror(errno));
        break;
#endif
    case Kind::File:
    case Kind::HeldSharing:
    case Kind::HeldAlone:
        writeFile(path, Fixture::saveState(HostileCounters, size));
        break;
    case Kind::ReadOnlyFile:
        writeFile(path, Fixture::saveState(HostileCounters, size));
        if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther))
            qFatal("cannot make %s read-only", qPrintable(path));
        break;
    case Kind::Unsigned: {
        QByteArray bytes = Fixture::saveState(HostileCounters, size);
        bytes[0] = 'z';
        writeFile(path, bytes);
        break;
    }
    case Kind::Truncated:
        qFatal("only an opened file can be truncated");
    case Kind::SparseFile: {
        writeFile(path, Fixture::saveState(HostileCounters, SparseHead));
        if (!QFile::resize(path, size))
            qFatal("cannot lengthen %s", qPrintable(path));
        break;
    }
    case Kind::Symlink: {
        const QString target = QDir(m_folder).filePath(u"target.zst"_s);
        writeFile(target, Fixture::saveState(HostileCounters));
        if (!QFile::link(u"target.zst"_s, path))
            qFatal("cannot link %s", qPrintable(path));
        break;
    }
    case Kind::ReadOnlyMount: {
#ifndef Q_OS_LINUX
        qFatal("read-only mounts are made on Linux only");
#else
        const QString point = m_dir->filePath(u"read-only"_s);
        QDir().mkpath(point);
        m_mount = std::make_unique<ReadOnlyMount>(point, name, Fixture::saveState(HostileCounters));
        if (m_mount->unavailable())
            skip = u"cannot make a read-only mount here: "_s + m_mount->error();
        else if (!m_mount->error().isEmpty())
            qFatal("cannot make a read-only mount: %s", qPrintable(m_mount->error()));
        m_folder = m_mount->folder();
        path = QDir(m_folder).filePath(name);
#endif
        break;
    }
    }
    return path;
}

void TestHostile::expectProgramUp()
{
    QVERIFY(m_window->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!m_prompts->busyDuringMessage);
    QVERIFY(m_prompts->messages.isEmpty());
}

// Open: a refusal keeps the earlier file, its counters and the name Save
// writes to; a save state that can be read shows its counters. Open never
// changes anything on disk, and reads no more than the counters' bytes.
void TestHostile::open_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // empty when the file opens

    QTest::newRow("missing file") << Kind::Missing << 0LL << PlainName << NotFound;
    QTest::newRow("missing file, spaces and non-ASCII in the path") << Kind::Missing << 0LL << OddName << NotFound;
    QTest::newRow("folder") << Kind::Folder << 0LL << PlainName << "It is a folder, not a save state.";
#ifdef Q_OS_WIN
    QTest::newRow("named pipe") << Kind::Pipe << 0LL << PlainName << "It is a pipe or socket, not a save state.";
    QTest::newRow("device NUL") << Kind::Device << 0LL << PlainName << "It is a device, not a save state.";
#else
    QTest::newRow("fifo") << Kind::Pipe << 0LL << PlainName << "It is a pipe or socket, not a save state.";
    QTest::newRow("character device") << Kind::Device << 0LL << PlainName << "It is a device, not a save state.";
#endif
    QTest::newRow("0 bytes") << Kind::File << 0LL << PlainName
                             << "The file is 0 bytes long; a save state has at least 8246 bytes.";
    QTest::newRow("1 byte") << Kind::File << 1LL << PlainName
                            << "The file is 1 byte long; a save state has at least 8246 bytes.";
    QTest::newRow("8245 bytes, one short of the dragon coin copy")
        << Kind::File << 8245LL << PlainName << "The file is 8245 bytes long; a save state has at least 8246 bytes.";
    QTest::newRow("8246 bytes, just long enough") << Kind::File << 8246LL << PlainName << "";
    QTest::newRow("not a save state") << Kind::Unsigned << Fixture::RealisticSize << PlainName
                                      << "It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes.";
    QTest::newRow("1 GiB sparse file") << Kind::SparseFile << GiB << PlainName << "";
    QTest::newRow("spaces and non-ASCII in the path") << Kind::File << Fixture::RealisticSize << OddName << "";
    QTest::newRow("read-only file") << Kind::ReadOnlyFile << Fixture::RealisticSize << PlainName << "";
#ifdef Q_OS_WIN
    QTest::newRow("held open by another program that lets others read and write")
        << Kind::HeldSharing << Fixture::RealisticSize << PlainName << "";
    QTest::newRow("held open by another program that lets nobody else in")
        << Kind::HeldAlone << Fixture::RealisticSize << PlainName << SharingViolation;
    QTest::newRow("held by another program, spaces and non-ASCII in the path")
        << Kind::HeldSharing << Fixture::RealisticSize << OddName << "";
#else
    QTest::newRow("symbolic link to a save state") << Kind::Symlink << 0LL << PlainName << "";
#endif
#ifdef Q_OS_LINUX
    QTest::newRow("read-only mount") << Kind::ReadOnlyMount << 0LL << PlainName << "";
#endif
}

void TestHostile::open()
{
    QFETCH(Kind, kind);
    QFETCH(qint64, size);
    QFETCH(QString, name);
    QFETCH(QString, reason);

    const QString earlier = m_dir->filePath(u"earlier.zst"_s);
    QVERIFY(Fixture::write(earlier, Fixture::saveState(EarlierCounters)));
    trigger("openAction", earlier);
    QCOMPARE(texts(), EarlierShown);

    QString skip;
    const QString path = make(kind, size, name, skip);
    if (!skip.isEmpty())
        SKIP_UNLESS_CI(skip);
    const QStringList before = describe(m_folder);
    const qint64 readBefore = bytesReadSoFar();
    hold(kind, path);
    trigger("openAction", path);
    release();
    const qint64 read = bytesReadSoFar() - readBefore;

    expectProgramUp();
    if (reason.isEmpty()) {
        QVERIFY2(m_prompts->warnings.isEmpty(), qPrintable(m_prompts->warnings.join(u'\n')));
        QCOMPARE(texts(), HostileShown);
        QCOMPARE(m_window->saveState().path(), path);
    } else {
        QCOMPARE(m_prompts->warnings.size(), 1);
        const QString &warning = m_prompts->warnings.first();
        QCOMPARE(warning, u"Cannot read file “"_s + QDir::toNativeSeparators(path) + u"”:\n"_s + reason);
        QCOMPARE(texts(), EarlierShown);
        QCOMPARE(m_window->saveState().path(), earlier);
    }
    QVERIFY2(read < 1024 * 1024, qPrintable(QStringLiteral("Open read %1 bytes").arg(read)));
    QCOMPARE(describe(m_folder), before);
}

// Save writes to the file that was opened. Between Open and Save the file
// may go, shrink or become something else; a save that cannot go ahead
// leaves everything on disk as it found it and keeps what was typed.
void TestHostile::save_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("afterOpen"); // the kind replaces the opened save state just before Save
    QTest::addColumn<QString>("reason"); // empty when the save goes ahead

    QTest::newRow("deleted after open") << Kind::Missing << 0LL << PlainName << true << NotFound;
    QTest::newRow("deleted after open, spaces and non-ASCII in the path")
        << Kind::Missing << 0LL << OddName << true << NotFound;
    QTest::newRow("truncated to 5000 bytes after open")
        << Kind::Truncated << 5000LL << PlainName << true
        << "The file is 5000 bytes long; a save state has at least 8246 bytes.";
    QTest::newRow("replaced by a folder after open")
        << Kind::Folder << 0LL << PlainName << true << "It is a folder, not a save state.";
#ifndef Q_OS_WIN
    QTest::newRow("replaced by a fifo after open")
        << Kind::Pipe << 0LL << PlainName << true << "It is a pipe or socket, not a save state.";
    QTest::newRow("replaced by a character device after open")
        << Kind::Device << 0LL << PlainName << true << "It is a device, not a save state.";
#endif
    QTest::newRow("replaced by 0 bytes after open")
        << Kind::File << 0LL << PlainName << true << "The file is 0 bytes long; a save state has at least 8246 bytes.";
    QTest::newRow("replaced by 1 byte after open")
        << Kind::File << 1LL << PlainName << true << "The file is 1 byte long; a save state has at least 8246 bytes.";
    QTest::newRow("replaced by 8245 bytes after open")
        << Kind::File << 8245LL << PlainName << true
        << "The file is 8245 bytes long; a save state has at least 8246 bytes.";
    QTest::newRow("replaced by a file that is not a save state after open")
        << Kind::Unsigned << Fixture::RealisticSize << PlainName << true << "It is not a save state of ZSNES, Snes9x, RetroArch, Mednafen, Mesen 2 or bsnes.";
    QTest::newRow("8246 bytes, just long enough") << Kind::File << 8246LL << PlainName << false << "";
    QTest::newRow("1 GiB sparse file") << Kind::SparseFile << GiB << PlainName << false << "";
    QTest::newRow("spaces and non-ASCII in the path")
        << Kind::File << Fixture::RealisticSize << OddName << false << "";
#ifdef Q_OS_WIN
    QTest::newRow("read-only file") << Kind::ReadOnlyFile << Fixture::RealisticSize << PlainName << false << AccessDenied;
    QTest::newRow("held open by another program that lets others read and write")
        << Kind::HeldSharing << Fixture::RealisticSize << PlainName << false << "";
    QTest::newRow("held open by another program that lets nobody else in")
        << Kind::HeldAlone << Fixture::RealisticSize << PlainName << false << SharingViolation;
#else
    QTest::newRow("symbolic link to a save state") << Kind::Symlink << 0LL << PlainName << false << "";
#endif
#ifdef Q_OS_LINUX
    QTest::newRow("read-only mount") << Kind::ReadOnlyMount << 0LL << PlainName << false << "The disk or the file can only be read. (Read-only file system.)";
#endif
}

void TestHostile::save()
{
    QFETCH(Kind, kind);
    QFETCH(qint64, size);
    QFETCH(QString, name);
    QFETCH(bool, afterOpen);
    QFETCH(QString, reason);

    QString skip;
    const QString path = make(afterOpen ? Kind::File : kind, afterOpen ? Fixture::RealisticSize : size, name, skip);
    if (!skip.isEmpty())
        SKIP_UNLESS_CI(skip);
    trigger("openAction", path);
    QVERIFY2(m_prompts->warnings.isEmpty(), qPrintable(m_prompts->warnings.join(u'\n')));
    QCOMPARE(texts(), HostileShown);

    // Lives 9 stores 8; dragon coins go to both copies; stars stay.
    retype("livesField", u"9"_s);
    retype("coinsField", u"42"_s);
    retype("dragonCoinsField", u"3"_s);
    const Texts typed{"9", "42", "3", "12"};
    QCOMPARE(texts(), typed);

    if (afterOpen) {
        if (kind == Kind::Truncated) {
            QVERIFY(QFile::resize(path, size));
        } else {
            QCOMPARE(make(kind, size, name, skip), path);
            if (!skip.isEmpty())
                SKIP_UNLESS_CI(skip);
        }
    }
#ifdef Q_OS_WIN
    if (kind == Kind::ReadOnlyFile) {
        const HANDLE probe = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                         GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe);
            QSKIP("this system lets this user write a file marked read-only (Wine run as root does)");
        }
    }
#else
    struct stat info {};
    const bool exists = ::stat(local(path).constData(), &info) == 0;
    const blkcnt_t blocksBefore = exists ? info.st_blocks : -1;
#endif
    const QStringList before = describe(m_folder);
    const QStringList entriesBefore = QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    hold(kind, path);
    trigger("saveAction");
    release();

    expectProgramUp();
    QCOMPARE(m_window->saveState().path(), path);
    if (!reason.isEmpty()) {
        QCOMPARE(m_prompts->warnings.size(), 1);
        const QString &warning = m_prompts->warnings.first();
        QCOMPARE(warning, u"Cannot save file “"_s + QDir::toNativeSeparators(path) + u"”:\n"_s + reason);
        QCOMPARE(texts(), typed);
        QCOMPARE(describe(m_folder), before);
        return;
    }

    QVERIFY2(m_prompts->warnings.isEmpty(), qPrintable(m_prompts->warnings.join(u'\n')));
    QCOMPARE(texts(), typed); // read back from the file
    QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), entriesBefore);
    const Fixture::Stored saved{8, 42, 3, 3, HostileCounters.stars};
    switch (kind) {
    case Kind::SparseFile: {
        // The same size and the same blocks: the save wrote into the head and
        // nowhere else, and filled no part of the hole.
        QCOMPARE(QFileInfo(path).size(), size);
#ifndef Q_OS_WIN
        QCOMPARE(::stat(local(path).constData(), &info), 0);
        QCOMPARE(info.st_blocks, blocksBefore);
#endif
        QCOMPARE(readHead(path, 2 * SparseHead), Fixture::saveState(saved, SparseHead) + QByteArray(SparseHead, '\0'));
        break;
    }
#ifndef Q_OS_WIN
    case Kind::Symlink: {
        struct stat link {};
        QCOMPARE(::lstat(local(path).constData(), &link), 0);
        QVERIFY(S_ISLNK(link.st_mode));
        QCOMPARE(QFileInfo(path).symLinkTarget(), m_dir->filePath(u"target.zst"_s));
        QCOMPARE(Fixture::read(m_dir->filePath(u"target.zst"_s)), Fixture::saveState(saved));
        break;
    }
#endif
    default:
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(Fixture::read(path), Fixture::saveState(saved, size));
        break;
    }
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
