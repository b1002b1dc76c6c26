// File > Open Recent: the files last opened or saved, newest first, kept in
// the person's settings (settings.h). A settings file that cannot be read
// gives an empty list; one that cannot be written, or is no regular file,
// keeps the list for this run only.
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
