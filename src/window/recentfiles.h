// File > Open Recent: the files last opened or saved, newest first, kept in
// the person's settings (an INI file: QSettings' user scope, so
// ~/.config/orbandel-editor/ on Linux and %APPDATA%\orbandel-editor\ on
// Windows). Tests point QSettings' INI path at a folder of their own.
//
// The settings are a help, never a condition: a settings file that cannot
// be read, holds something else or cannot be written gives an empty list, or
// keeps the list for this run only, and nothing stops.
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <functional>

class QMenu;

class RecentFiles
{
    Q_DECLARE_TR_FUNCTIONS(RecentFiles)

public:
    // The most the menu offers.
    static constexpr qsizetype Most = 8;

    RecentFiles();

    // The files as the settings keep them, newest first: absolute paths, each
    // once, at most Most of them; anything else there is left out.
    QStringList files() const;
    // Puts `path` first, ahead of the files before it, and writes the list.
    void add(const QString &path);
    // Leaves out the files that no longer exist, writes the list if that
    // changed it, and gives what is left.
    QStringList existing();
    void clear();

    // Fills `menu` anew: the existing files, numbered, each opening through
    // `open`, then "Clear Menu"; the menu is enabled only when it offers a file.
    void fillMenu(QMenu *menu, const std::function<void(const QString &)> &open);

private:
    void write(const QStringList &files);

    QSettings m_settings;
};
