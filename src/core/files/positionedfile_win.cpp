// The save-state file on Windows: CreateFileW, ReadFile and WriteFile at an
// OVERLAPPED offset, FlushFileBuffers. Paths go to the wide-character calls
// in their extended form (\\?\), so any name the file system holds opens,
// at any length.
#include "core/files/positionedfile.h"
#include "core/files/windowspath.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <string>

namespace Core {

namespace {

HANDLE handleOf(void *handle)
{
    return static_cast<HANDLE>(handle);
}

OVERLAPPED at(qint64 offset)
{
    OVERLAPPED position{};
    position.Offset = DWORD(quint64(offset) & 0xffffffffu);
    position.OffsetHigh = DWORD(quint64(offset) >> 32);
    return position;
}

} // namespace

QString PositionedFile::systemText(int code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason;
    if (length != 0 && text != nullptr)
        reason = QString::fromWCharArray(text, int(length)).trimmed();
    if (text != nullptr)
        LocalFree(text);
    return reason;
}

QString PositionedFile::systemError(int code)
{
    const QString reason = systemText(code);
    Failure failure = Failure::Other;
    switch (DWORD(code)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        failure = Failure::Denied;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        failure = Failure::Missing;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        failure = Failure::Full;
        break;
    case ERROR_WRITE_PROTECT:
        failure = Failure::ReadOnly;
        break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        failure = Failure::InUse;
        break;
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_SEM_TIMEOUT:
        failure = Failure::Device;
        break;
    default:
        break;
    }
    return explained(failure, code, reason);
}

PositionedFile::~PositionedFile()
{
    if (m_handle != nullptr)
        CloseHandle(handleOf(m_handle));
}

QString PositionedFile::open(const QString &path, Mode mode)
{
    const std::wstring name = extendedLengthPath(path).toStdWString();

    // A folder cannot be opened as a file at all; say what it is rather than
    // that access was denied. Devices and pipes have no attributes to look
    // at: they are judged once open. A path that is not there is left to
    // CreateFileW, whose reason then is the one given.
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &attributes)
        && (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return m_error = folderRefusal();

    // An existing file only, never created or truncated. Every kind of
    // sharing is allowed, so that an emulator may keep the file open, and
    // may write to it, rename it or delete it while it is open here. A named
    // pipe's server is not allowed to act in this program's name.
    const DWORD access = mode == Mode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    HANDLE handle = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return m_error = systemError(int(GetLastError()));

    // What was opened, judged by what it is, without reading from it: a pipe
    // or a device would make a read wait, or have effects of its own.
    QString why;
    SetLastError(NO_ERROR);
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info))
            why = systemError(int(GetLastError()));
        else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            why = folderRefusal();
        else
            m_size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        break;
    }
    case FILE_TYPE_PIPE:
        why = pipeRefusal();
        break;
    case FILE_TYPE_CHAR:
        why = deviceRefusal();
        break;
    default:
        why = GetLastError() != NO_ERROR ? systemError(int(GetLastError())) : otherRefusal();
        break;
    }
    if (!why.isEmpty()) {
        CloseHandle(handle);
        m_size = 0;
        return m_error = why;
    }
    m_handle = handle;
    m_error.clear();
    return {};
}

bool PositionedFile::read(qint64 offset, char *data, qint64 length)
{
    while (length > 0) {
        OVERLAPPED position = at(offset);
        const DWORD wanted = DWORD(std::min<qint64>(length, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(handleOf(m_handle), data, wanted, &got, &position)) {
            const DWORD error = GetLastError();
            m_error = error == ERROR_HANDLE_EOF ? endedBefore(offset) : systemError(int(error));
            return false;
        }
        if (got == 0) {
            m_error = endedBefore(offset);
            return false;
        }
        data += got;
        offset += got;
        length -= got;
    }
    return true;
}

bool PositionedFile::writeByte(qint64 offset, quint8 value)
{
    const unsigned char byte = value;
    OVERLAPPED position = at(offset);
    DWORD written = 0;
    if (!WriteFile(handleOf(m_handle), &byte, 1, &written, &position)) {
        m_error = systemError(int(GetLastError()));
        return false;
    }
    if (written == 1)
        return true;
    m_error = notWritten(offset);
    return false;
}

bool PositionedFile::flush()
{
    if (FlushFileBuffers(handleOf(m_handle)))
        return true;
    m_error = systemError(int(GetLastError()));
    return false;
}

bool PositionedFile::close()
{
    if (m_handle == nullptr)
        return true;
    HANDLE handle = handleOf(m_handle);
    m_handle = nullptr;
    if (CloseHandle(handle))
        return true;
    m_error = systemError(int(GetLastError()));
    return false;
}

} // namespace Core
