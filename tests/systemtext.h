// What the program says when the system refuses a file, for the tests to
// expect: on Windows the system's own words (which differ between Windows
// versions and Wine), in the form the program gives them.
#pragma once

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>

inline QString systemText(DWORD code)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return reason.endsWith(u'.') ? reason : reason + u'.';
}

inline QString notFoundText()
{
    return systemText(ERROR_FILE_NOT_FOUND);
}
#else
inline QString notFoundText()
{
    return QStringLiteral("No such file or directory.");
}
#endif
