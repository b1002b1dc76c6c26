// The save state that is open: which file, in which format, and the
// counters last read from it.
//
// The emulator may write the same save state while it is open here. So the
// document remembers the counter bytes it last read from the file, and a
// store that finds other bytes there writes nothing and asks first.
#pragma once

#include "fieldmap.h"
#include "filelayer.h"

#include <QString>

#include <optional>

namespace Core {

class Document
{
public:
    explicit Document(FileLayer &files = FileLayer::system()) : m_files(&files) {}

    // The file that a store writes to: the last one that loaded. Empty until then.
    const QString &path() const { return m_path; }
    // The name of the open file's format, as messages show it.
    const QString &format() const { return m_format; }

    // The counter bytes last read from the open file: by a load, by a
    // store's read-back, and by a store that found them changed.
    const std::optional<StoredCounters> &lastRead() const { return m_lastRead; }
    void setLastRead(const StoredCounters &counters) { m_lastRead = counters; }

    // Makes `path` the open file, as a load that succeeded does.
    void setOpened(const QString &path, const QString &format, const StoredCounters &counters)
    {
        m_path = path;
        m_format = format;
        m_lastRead = counters;
    }

    FileLayer &files() const { return *m_files; }
    void setFiles(FileLayer &files) { m_files = &files; }

private:
    QString m_path;
    QString m_format;
    std::optional<StoredCounters> m_lastRead;
    FileLayer *m_files;
};

} // namespace Core
