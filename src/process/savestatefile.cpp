/*
 * Carries out a save state's flush, close and single-byte reads, and words its refusals with byte
 * numbers counted from one. A static table holds one system error code per Step, set through
 * setFailure and shared by every SaveStateFile. A nonzero code makes failing() report that step as
 * failed with the code's system message. The read-back step fails this way only after flush has
 * succeeded.
 */
#include "savestatefile.h"

#include <QCoreApplication>

namespace Process {

// Zero in a slot means that step runs normally.
std::array<int, 3> SaveStateFile::s_failures{};

void SaveStateFile::setFailure(Step step, int systemError)
{
    s_failures[std::size_t(step)] = systemError;
}

bool SaveStateFile::failing(Step step)
{
    const int code = s_failures[std::size_t(step)];
    if (code == 0)
        return false;
    m_error = systemError(code);
    return true;
}

bool SaveStateFile::flush()
{
    if (failing(Step::Flush) || !syncToDisk())
        return false;
    m_flushed = true;
    return true;
}

bool SaveStateFile::close()
{
    // The handle is closed before the table is consulted, so a close set to fail still releases
    // it.
    const bool closed = closeHandle();
    return !failing(Step::Close) && closed;
}

std::optional<quint8> SaveStateFile::readByte(qint64 offset)
{
    if (m_flushed && failing(Step::ReadBack))
        return std::nullopt;
    char byte = 0;
    if (!read(offset, &byte, 1))
        return std::nullopt;
    return quint8(byte);
}

QString SaveStateFile::folderRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is a folder, not a save state.");
}

QString SaveStateFile::pipeRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is a pipe or socket, not a save state.");
}

QString SaveStateFile::deviceRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is a device, not a save state.");
}

QString SaveStateFile::otherRefusal()
{
    return QCoreApplication::translate("SaveStateFile", "It is not a regular file.");
}

QString SaveStateFile::endedBefore(qint64 offset)
{
    // Offsets count from zero, the message from one: offset 0 is reported as byte 1.
    return QCoreApplication::translate("SaveStateFile", "The file ended before byte %1.").arg(offset + 1);
}

QString SaveStateFile::notWritten(qint64 offset)
{
    return QCoreApplication::translate("SaveStateFile", "Byte %1 could not be written.").arg(offset + 1);
}

} // namespace Process
