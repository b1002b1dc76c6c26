// The person's settings, an INI file: ~/.config/orbandel-editor/
// orbandel-editor.ini on Linux ($XDG_CONFIG_HOME where it is set), and
// %APPDATA%\orbandel-editor\orbandel-editor.ini on Windows. It keeps File >
// Open Recent's list (recentfiles.h), the Open dialog's size (prompts.cpp)
// and the address of the RetroArch last connected to. Tests point it at a
// folder of their own (setFolder).
//
// The settings are a help, never a condition: a settings file that cannot
// be read or written, or holds something else, is as none, or keeps what
// changes for this run only, and nothing stops. Anything at the settings
// file's place that is not a regular file (a FIFO, a device, a folder) is
// never opened.
#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace Settings {

// The folder that holds the settings' folder; an empty one is the person's
// own (the default). Takes effect for what is opened after it.
void setFolder(const QString &folder);
// The settings file opened now.
QString file();
// That file as QSettings, or null where its place holds something else
// than a regular file (which is then never opened).
std::unique_ptr<QSettings> open();
// Qt's own dialogs keep what they remember (the Open dialog's last folder,
// its history, side panel and column widths) as the settings of
// "QtProject": in ~/.config/QtProject.conf, shared by every Qt program, or
// in Windows' registry (HKEY_CURRENT_USER\Software\QtProject). On Linux
// this points them at QtProject.conf beside the settings file, so the editor
// writes nothing anywhere else; where that name holds something else than a
// regular file, at a folder of this run's own. Windows' registry stays
// where it is. Call it before a dialog is made.
void keepQtSettingsBeside();

// The address of the RetroArch last connected to, as typed; empty where
// there is none.
QString retroArchAddress();
void setRetroArchAddress(const QString &address);

} // namespace Settings
