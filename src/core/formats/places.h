// Where the emulators keep their save states on this machine, for the Open
// dialog's side panel: each emulator of the list says where it keeps them
// (Emulator::stateFolders), from the emulator's own settings
// file where that names a folder, else the emulator's default on Linux or
// on Windows. Only folders that exist are given; nothing is created, and a
// settings file that cannot be read is as none.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace Core {

// The folders a person's programs keep their files in: this machine's, or
// made up by a test.
struct Home
{
    bool windows = false;
    QString home;             // $HOME; on Windows %USERPROFILE%
    QString configHome;       // $XDG_CONFIG_HOME, or ~/.config
    QString appData;          // Windows: %APPDATA% (roaming)
    QString localAppData;     // Windows: %LOCALAPPDATA%
    QString documents;        // Windows: the Documents folder
    QString systemDrive;      // Windows: %SystemDrive%, as "C:"
    QString programFilesX86;  // Windows: %ProgramFiles(x86)%
    // The environment's variables an emulator reads where it keeps its
    // files ("MEDNAFEN_HOME"), as names and values; a variable set to
    // nothing is as one not set.
    QHash<QString, QString> environment;

    // The value of the environment's variable `name`, with "/" separators;
    // empty where it is not set.
    QString variable(const QString &name) const { return environment.value(name); }

    static Home ofThisMachine();
};

struct StateFolder
{
    QString emulator; // as the list names it
    QString path;     // absolute, with "/" separators
};

// Of the folders `candidates` names (each emulator's, in the list's order;
// formats.h's stateFolders() gives them), those that exist, each folder once
// by whichever name comes first.
QList<StateFolder> existingFolders(const QList<StateFolder> &candidates, const Home &home);

// What the emulators' own files say, for their entries.
namespace Places {

// A small text file's content (a settings file is a few KiB); empty when it
// is missing, no regular file, or larger than 1 MiB.
QString readSettings(const QString &path);

// The value of `key` in a settings file of lines "key = value" or "key
// value" (comments begin with "#" or ";"), without its quotes; the first
// line that sets it, as the emulators read them; a null string where none does.
QString settingsValue(const QString &text, const QString &key);

// `path` with a leading "~" as the home folder, and "/" separators (a
// Windows home's settings write "\\"); relative to `base` where it is
// relative; empty for an empty path.
QString resolved(const QString &path, const Home &home, const QString &base);

} // namespace Places

} // namespace Core
