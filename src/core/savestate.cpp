#include "core/savestate.h"

#include "core/openedstate.h"
#include "core/formats/outsidetext.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <memory>

namespace Core {

namespace {

QString nativePath(const QString &path)
{
    return shownText(QDir::toNativeSeparators(path));
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("SaveState", "Cannot read file “%1”:\n%2").arg(nativePath(path), reason);
}

QString readBackFailed(const QString &path, const QString &why)
{
    return QCoreApplication::translate("SaveState", "The counters were saved, but reading them back failed.\n")
           + cannotRead(path, why);
}

} // namespace

QString cannotSave(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("SaveState", "Cannot save file “%1”:\n%2").arg(nativePath(path), reason);
}

Loaded SaveState::load(const QString &path, const QString &key)
{
    const std::unique_ptr<PositionedFile> file = m_files->newFile();
    if (QString why = file->open(path, PositionedFile::Mode::Read); !why.isEmpty())
        return {cannotRead(path, why)};
    const Opening opening = openState(*file, path, *m_files, key);
    if (!opening.error.isEmpty())
        return {cannotRead(path, opening.error)};
    const CountersRead read = opening.state->counters();
    if (!read.ok())
        return {cannotRead(path, read.error)};
    if (QString why = opening.state->close(); !why.isEmpty())
        return {cannotRead(path, why)};

    m_path = path;
    m_emulatorName = opening.state->emulatorName();
    m_compression = opening.state->compression();
    m_states = opening.states;
    m_stateKey = opening.key;
    m_lastRead = read.counters;
    QString notice;
    if (!opening.skipped.isEmpty()) {
        const auto open = std::find_if(m_states.cbegin(), m_states.cend(),
                                       [&](const StateInFile &state) { return state.key == m_stateKey; });
        //: %1 is the archive's path; %2 names the state that opened, e.g. Slot 1; %3 says why the others did not.
        notice = QCoreApplication::translate("SaveState",
                                             "In file “%1” the state saved last cannot be opened; "
                                             "“%2” is open instead.\n%3")
                     .arg(nativePath(path), shownText(open != m_states.cend() ? open->name : m_stateKey),
                          opening.skipped.join(u'\n'));
    }
    return {{}, *read.counters, opening.state->picture(), notice};
}

Stored SaveState::store(const QString &path, const StoredCounters &counters)
{
    const std::unique_ptr<PositionedFile> file = m_files->newFile();
    // Opened for writing even when it is written whole: a file this user may
    // not write is refused the same way in every format.
    if (QString why = file->open(path, PositionedFile::Mode::ReadWrite); !why.isEmpty())
        return {cannotSave(path, why)};
    // The state that loaded, when this is the file it came from.
    const Opening opening = openState(*file, path, *m_files, path == m_path ? m_stateKey : QString());
    if (!opening.error.isEmpty())
        return {cannotSave(path, opening.error)};
    OpenedState &state = *opening.state;

    // Another program may have saved newer progress since the counters were
    // read; then nothing is written until the person says so. The file
    // closes on the way out, before anyone is asked.
    const CountersRead before = state.counters();
    if (!before.ok())
        return {cannotSave(path, before.error)};
    if (before.counters != m_lastRead)
        return {{}, *before.counters};

    const CountersWritten written = state.write(counters);
    if (!written.error.isEmpty()) {
        // Some bytes may have changed all the same: what the file holds now,
        // where it is known, is not another program's.
        if (written.fileHolds)
            m_lastRead = written.fileHolds;
        return {cannotSave(path, written.error)};
    }

    // The read-back, so the window shows what the file holds now. The bytes
    // are on disk by now: should the read-back fail, a later store must
    // still take them for this program's own.
    m_lastRead = counters;
    const CountersRead after = state.readBack();
    if (after.counters)
        m_lastRead = after.counters;
    if (!after.ok())
        return {readBackFailed(path, after.error)};
    return {{}, {}, *after.counters};
}

} // namespace Core
