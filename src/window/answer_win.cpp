// The command line's answers on Windows. The program is built as a Windows
// (GUI) program, so it has no console of its own and whatever it writes to
// standard output or error is lost: a message box shows the same text,
// unless the program was started from a console or with its output taken
// by another program (through pipes or files), which then gets the text.
#include "commandline.h"

#include "orbandel_version.h"

#include <windows.h>

#include <cstdio>

namespace {

bool outputIsSeen()
{
    if (GetConsoleWindow())
        return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
}

} // namespace

void showAnswer(const CommandLine &line)
{
    if (outputIsSeen()) {
        std::fputs(line.out.toLocal8Bit().constData(), stdout);
        std::fputs(line.err.toLocal8Bit().constData(), stderr);
        std::fflush(stdout);
        return;
    }
    const QString text = line.out + line.err;
    const QString title = QStringLiteral(ORBANDEL_PRODUCT_NAME);
    const UINT icon = line.err.isEmpty() ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                reinterpret_cast<const wchar_t *>(title.utf16()), MB_OK | MB_TOPMOST | MB_SETFOREGROUND | icon);
}
