#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <shlobj.h>
#endif

using namespace Qt::StringLiterals;

namespace Settings {

namespace {

const QString RetroArchAddressKey = QStringLiteral("retroArchAddress");

QString &settingsFolder()
{
    static QString folder;
    return folder;
}

// Where QSettings keeps a person's INI files.
QString defaultSettingsFolder()
{
#ifdef Q_OS_WIN
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

// Only looked at, never opened, unless it is a regular file or nothing yet:
// opening a FIFO would wait for a writer that never comes.
bool mayOpen(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

} // namespace

void setFolder(const QString &folder)
{
    settingsFolder() = folder;
}

QString file()
{
    const QString folder = settingsFolder().isEmpty() ? defaultSettingsFolder() : settingsFolder();
    return folder + u"/orbandel-editor/orbandel-editor.ini"_s;
}

std::unique_ptr<QSettings> open()
{
    const QString path = file();
    if (!mayOpen(path))
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void keepQtSettingsBeside()
{
#ifdef Q_OS_WIN
    // Qt keeps them in the registry there, wherever a path points.
#else
    const QString folder = QFileInfo(file()).absolutePath();
    if (mayOpen(folder + u"/QtProject.conf"_s)) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
        return;
    }
    static QTemporaryDir thisRun;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, thisRun.path());
#endif
}

QString retroArchAddress()
{
    const std::unique_ptr<QSettings> settings = open();
    return settings ? settings->value(RetroArchAddressKey).toString() : QString();
}

void setRetroArchAddress(const QString &address)
{
    if (const std::unique_ptr<QSettings> settings = open())
        settings->setValue(RetroArchAddressKey, address);
}

} // namespace Settings
