// Another program that holds a file open, for the tests of what the editor
// does then: opens the file for reading and writing, as an emulator keeps a
// save state, says "held" on its standard output, and keeps the file open
// until its standard input ends.
//
//   holdfile share PATH   lets others read, write and delete the file meanwhile
//   holdfile alone PATH   lets nobody else open it
//
// Plain Win32, no Qt, so that it runs beside the tests without more DLLs.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3
        || (std::wcscmp(argv[1], L"share") != 0 && std::wcscmp(argv[1], L"alone") != 0)) {
        std::fputs("usage: holdfile share|alone PATH\n", stderr);
        return 2;
    }
    const DWORD sharing = std::wcscmp(argv[1], L"share") == 0
        ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
        : 0;
    HANDLE file = CreateFileW(argv[2], GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("error %lu\n", GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);

    char buffer[64];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got != 0) {
    }
    CloseHandle(file);
    return 0;
}
