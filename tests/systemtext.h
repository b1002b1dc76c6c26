// What the program says when the system refuses a file, for the tests to
// expect: a sentence of the editor's own, then the system's words in
// brackets (on Windows its own words, which differ between Windows versions
// and Wine).
#pragma once

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

// The system's own words for `code`, ending in a full stop.
inline QString systemText(int code)
{
#ifdef Q_OS_WIN
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
#else
    QString reason = QString::fromLocal8Bit(std::strerror(code));
#endif
    return reason.endsWith(u'.') ? reason : reason + u'.';
}

// `sentence`, the editor's own, with the system's words for `code` after it.
inline QString saidOf(const char *sentence, int code)
{
    return QString::fromUtf8(sentence) + QStringLiteral(" (") + systemText(code) + u')';
}

inline QString notFoundText()
{
#ifdef Q_OS_WIN
    return saidOf("The file or its folder is not there.", ERROR_FILE_NOT_FOUND);
#else
    return saidOf("The file or its folder is not there.", ENOENT);
#endif
}

// A disk that failed: the tests' stand-in layers fail with this code.
#ifdef Q_OS_WIN
constexpr int DiskFault = ERROR_IO_DEVICE;
#else
constexpr int DiskFault = EIO;
#endif

inline QString diskFaultText()
{
    return saidOf("The disk or the network could not be read or written.", DiskFault);
}
