/*
 * Supplies the pieces that each emulator's folder lookup is built from. Home::ofThisMachine reads
 * the environment once into a Home, so tests can pass a made-up one instead. readSettings and
 * settingsValue pull a value out of a settings file, and resolved turns it into an absolute path
 * against the home and the settings file's folder. existingFolders then keeps only the candidate
 * folders that exist, each folder once.
 */
#include "core/formats/places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace Core {

Home Home::ofThisMachine()
{
    Home home;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // Every variable passes through fromNativeSeparators, so Windows values carry "/" like the
    // program's other paths.
    const auto variable = [&](const QString &name) { return QDir::fromNativeSeparators(system.value(name)); };
#ifdef Q_OS_WIN
    home.windows = true;
    home.home = variable("USERPROFILE");
    home.appData = variable("APPDATA");
    home.localAppData = variable("LOCALAPPDATA");
    home.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    home.systemDrive = variable("SystemDrive");
    home.programFilesX86 = variable("ProgramFiles(x86)");
#else
    home.home = variable("HOME");
    home.configHome = variable("XDG_CONFIG_HOME");
    // This is the XDG default, used when the variable is unset or empty; with no HOME either,
    // configHome stays empty.
    if (home.configHome.isEmpty() && !home.home.isEmpty())
        home.configHome = home.home + QStringLiteral("/.config");
#endif
    const QStringList names = system.keys();
    for (const QString &name : names) {
        // Empty values are left out, so Home::variable returns the same empty string for a
        // variable set to nothing and for one not set.
        if (const QString value = variable(name); !value.isEmpty())
            home.environment.insert(name, value);
    }
    return home;
}

QList<StateFolder> existingFolders(const QList<StateFolder> &candidates, const Home &home)
{
    QList<StateFolder> folders;
    QStringList seen;
    for (const StateFolder &candidate : candidates) {
        if (candidate.path.isEmpty() || !QDir::isAbsolutePath(candidate.path))
            continue;
        const QString clean = QDir::cleanPath(candidate.path);
        // A folder once, by whichever name comes first: the same folder may
        // be reached through a link (EmuDeck links RetroArch's).
        const QFileInfo info(clean);
        // canonicalFilePath resolves links and is empty for a missing path, but isDir rejects such
        // paths before the empty name could be recorded.
        const QString real = info.canonicalFilePath();
        // Windows compares paths without case, so C:/Users and c:/users count as one folder.
        if (!info.isDir() || seen.contains(real, home.windows ? Qt::CaseInsensitive : Qt::CaseSensitive))
            continue;
        seen << real;
        // The cleaned name is kept rather than the canonical one, so the panel shows the path as
        // the candidate gave it.
        folders.append({candidate.emulator, clean});
    }
    return folders;
}

namespace Places {

QString readSettings(const QString &path)
{
    const QFileInfo info(path);
    // A file over 1 MiB is refused outright, and the read below is capped at the same size.
    if (path.isEmpty() || !info.isFile() || info.size() > 1024 * 1024)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(1024 * 1024));
}

QString settingsValue(const QString &text, const QString &key)
{
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        // A line beginning with "#" or ";" does not begin with such a key, so it is passed over.
        if (!line.startsWith(key))
            continue;
        QStringView rest = line.sliced(key.size());
        // The key whole: a space or "=" after it, not a longer key.
        if (!rest.isEmpty() && rest.front() != u'=' && !rest.front().isSpace())
            continue;
        rest = rest.trimmed();
        if (rest.startsWith(u'='))
            rest = rest.sliced(1).trimmed();
        // Only a pair of quotes around the whole rest is removed: "\"a b\"" gives a b, and a lone
        // leading quote stays.
        if (rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"')
            rest = rest.sliced(1, rest.size() - 2);
        // Set, even to nothing: empty, not null.
        return rest.isEmpty() ? QStringLiteral("") : rest.toString();
    }
    return {};
}

QString resolved(const QString &path, const Home &home, const QString &base)
{
    QString clean = path.trimmed();
    // Backslashes become "/" only for a Windows home, since on Linux a backslash can be part of a
    // name.
    if (home.windows)
        clean.replace(u'\\', u'/');
    if (clean.isEmpty())
        return {};
    // Only "~" and "~/…" expand; "~user" stays as written and is then taken as relative to base.
    if (clean == u'~' || clean.startsWith(QStringLiteral("~/")))
        clean = home.home + clean.sliced(1);
    // A drive-letter path such as "D:/saves" is kept as it is, even where QDir calls it relative.
    // For example, "states" with base "/home/a/.config/retroarch" gives
    // "/home/a/.config/retroarch/states".
    if (QDir::isRelativePath(clean) && !(clean.size() >= 2 && clean[1] == u':'))
        clean = base + u'/' + clean;
    return QDir::cleanPath(clean);
}

} // namespace Places

} // namespace Core
