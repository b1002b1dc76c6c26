// A file opened for reads and writes at fixed offsets: what a load and a
// store of a save state changed in place need of it.
//
// Opening never creates, truncates or waits: a missing file, a folder, a
// pipe or a device is refused with a reason. Reads and writes are positioned
// and unbuffered, so a load costs the same for any file size and a store
// touches exactly the bytes it is given. Whether what was opened is a save
// state this program edits (its length, its signature) is decided by the
// caller, the same on every platform; this class only opens, reads, writes,
// flushes and closes.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace Core {

class PositionedFile
{
public:
    enum class Mode { Read, ReadWrite };

    PositionedFile() = default;
    virtual ~PositionedFile();
    PositionedFile(const PositionedFile &) = delete;
    PositionedFile &operator=(const PositionedFile &) = delete;

    // Empty on success, otherwise why the file cannot be used. Only a
    // regular file is opened.
    QString open(const QString &path, Mode mode);
    // The length of the open file, as it was when it was opened.
    qint64 size() const { return m_size; }

    // Reads `length` bytes at `offset` into `data`; false, with errorString()
    // set, when the file ends first or the read fails.
    virtual bool read(qint64 offset, char *data, qint64 length);
    std::optional<quint8> readByte(qint64 offset);
    virtual bool writeByte(qint64 offset, quint8 value);
    // Puts every byte written so far on stable storage.
    virtual bool flush();
    // Closing can fail too (a full disk on a network share, for one).
    virtual bool close();

    // Why the last call failed.
    QString errorString() const { return m_error; }

    // A system error code (an errno value, or a Windows error code) in words:
    // a sentence of the editor's own, in the user's language, then the
    // system's text.
    static QString systemError(int code);
    // The system's own words for an error code, in the system's language
    // (an errno value's, or a Windows error's, Windows Sockets' included);
    // empty where it has none.
    static QString systemText(int code);
    // What a system error comes down to, as the editor says it.
    enum class Failure { Denied, Missing, Full, ReadOnly, InUse, Device, Other };
    static QString explained(Failure failure, int code, const QString &systemText);

protected:
    // For a file system that stands in for the real one: the reason the last call failed.
    void setErrorString(const QString &error) { m_error = error; }

private:

    // Texts shared by every platform's implementation.
    static QString folderRefusal();
    static QString pipeRefusal();
    static QString deviceRefusal();
    static QString otherRefusal();
    static QString endedBefore(qint64 offset);
    static QString notWritten(qint64 offset);

#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    qint64 m_size = 0;
    QString m_error;
};

} // namespace Core
