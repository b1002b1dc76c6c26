// A save state opened for single-byte reads or writes at fixed offsets.
//
// Opening never creates, truncates or waits: a missing file, a folder, a
// FIFO or a device is refused with a reason, and so is a file too short to
// hold every mapped byte (writing there would lengthen it). Reads and writes
// are positioned and unbuffered, so a load costs the same for any file size
// and a store touches exactly the bytes it is given.
#pragma once

#include <QString>

#include <optional>

namespace Process {

class SaveStateFile
{
public:
    enum class Mode { Read, ReadWrite };

    SaveStateFile() = default;
    ~SaveStateFile();
    SaveStateFile(const SaveStateFile &) = delete;
    SaveStateFile &operator=(const SaveStateFile &) = delete;

    // Empty on success, otherwise why the file cannot be used.
    QString open(const QString &path, Mode mode);
    std::optional<quint8> readByte(qint64 offset);
    bool writeByte(qint64 offset, quint8 value);
    // Closing can fail too (a full disk on a network share, for one).
    bool close();

    // Why the last call failed.
    QString errorString() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace Process
