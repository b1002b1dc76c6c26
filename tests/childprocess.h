// Starting the test program again as a child, the way the suites that watch
// a whole process do (the command line, a replacement stopped midway).
#pragma once

#include <QDebug>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ChildProcess {

// Whether this Windows program runs under Wine.
inline bool underWine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// Starts `process` and waits until it runs. Wine's CreateProcess now and then
// fails with ERROR_INTERNAL_ERROR ("Internal error") when the new process
// dies while Wine sets it up, on a loaded machine, before any of its own code
// has run; Windows has no such failure. Under Wine such a start is tried
// again, a few times, and each retry is said. Any other failure, and every
// failure on Windows and Linux, is the caller's to report.
inline bool start(QProcess &process, const QString &program, const QStringList &arguments)
{
    constexpr int Tries = 3;
    for (int tried = 1;; ++tried) {
        process.start(program, arguments);
        if (process.waitForStarted())
            return true;
        if (tried == Tries || process.error() != QProcess::FailedToStart || !underWine())
            return false;
        qWarning().noquote() << "Wine could not start the child process (" + process.errorString()
                                    + "); starting it again";
    }
}

} // namespace ChildProcess
