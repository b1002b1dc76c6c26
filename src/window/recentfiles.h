// File > Open Recent: the files last opened or saved, newest first, kept in
// the person's settings, an INI file: ~/.config/orbandel-editor/
// orbandel-editor.ini on Linux ($XDG_CONFIG_HOME where it is set), and
// %APPDATA%\orbandel-editor\orbandel-editor.ini on Windows. Tests point it at
// a folder of their own (setSettingsFolder).
//
// The settings are a help, never a condition: a settings file that cannot
// be read, holds something else or cannot be written gives an empty list, or
// keeps the list for this run only, and nothing stops. Anything at the
// settings file's place that is not a regular file (a FIFO, a device, a
// folder) is never opened: the list is then kept for this run only.
//
// A file in the list stays there until it is opened and found gone, or the
// menu is cleared: one on a drive that is not there now, or on a share that
// is down, is still offered, and nothing is looked up when the menu opens.
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;

class RecentFiles
{
    Q_DECLARE_TR_FUNCTIONS(RecentFiles)

public:
    // The most the menu offers.
    static constexpr qsizetype Most = 8;

    RecentFiles();
    ~RecentFiles();

    // The folder that holds the settings' folder; an empty one is the
    // person's own (the default). Takes effect for lists made after it.
    static void setSettingsFolder(const QString &folder);
    // The settings file a list made now reads and writes.
    static QString settingsFile();
    // That file as QSettings, or null where its place holds something else
    // than a regular file (which is then never opened).
    static std::unique_ptr<QSettings> openSettings();
    // Qt's own dialogs keep what they remember (the Open dialog's last
    // folder, its history, side panel and column widths) as the settings of
    // "QtProject": in ~/.config/QtProject.conf, shared by every Qt program,
    // or in Windows' registry (HKEY_CURRENT_USER\Software\QtProject). On
    // Linux this points them at QtProject.conf beside the settings file, so
    // the editor writes nothing anywhere else; where that name holds
    // something else than a regular file, at a folder of this run's own.
    // Windows' registry stays where it is. Call it before a dialog is made.
    static void keepQtSettingsBeside();

    // The files as the settings keep them, newest first: absolute paths, each
    // once, at most Most of them; anything else there is left out.
    QStringList files() const;
    // Puts `path` first, ahead of the files before it, and writes the list.
    void add(const QString &path);
    // Takes `path` out of the list, and writes the list.
    void remove(const QString &path);
    void clear();

    // Fills `menu` anew: the files, numbered, each opening through `open`,
    // then "Clear Menu"; the menu is enabled only when it offers a file.
    void fillMenu(QMenu *menu, const std::function<void(const QString &)> &open);

private:
    void write(const QStringList &files);

    // Null where the settings file's place holds something else than a
    // regular file; the list is then kept here, for this run.
    std::unique_ptr<QSettings> m_settings;
    QStringList m_thisRun;
};
