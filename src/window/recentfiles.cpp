#include "recentfiles.h"

#include "outsidenames.h"
#include "settings.h"

#include "core/formats/outsidetext.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <shlobj.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString Key = QStringLiteral("recentFiles");

// Names of one file compare alike as the file system compares them.
constexpr Qt::CaseSensitivity PathCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentFiles::RecentFiles() : m_settings(Settings::open()) {}

RecentFiles::~RecentFiles() = default;

QStringList RecentFiles::files() const
{
    // A value of another type (a damaged file, another program's key) reads
    // as no list at all.
    const QVariant value = m_settings ? m_settings->value(Key) : QVariant(m_thisRun);
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QString)
        return {};
    QStringList files;
    for (const QString &path : value.toStringList()) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || files.contains(path, PathCase))
            continue;
        files << path;
        if (files.size() == Most)
            break;
    }
    return files;
}

void RecentFiles::add(const QString &path)
{
    const QString file = absolute(path);
    QStringList files = this->files();
    files.removeIf([&](const QString &known) { return known.compare(file, PathCase) == 0; });
    files.prepend(file);
    write(files.mid(0, Most));
}

void RecentFiles::remove(const QString &path)
{
    const QString file = absolute(path);
    QStringList files = this->files();
    files.removeIf([&](const QString &known) { return known.compare(file, PathCase) == 0; });
    write(files);
}

void RecentFiles::clear()
{
    write({});
}

void RecentFiles::write(const QStringList &files)
{
    if (!m_settings) {
        m_thisRun = files;
        return;
    }
    // A settings file that cannot be written keeps the list for this run:
    // QSettings holds what it could not write.
    if (files.isEmpty())
        m_settings->remove(Key);
    else
        m_settings->setValue(Key, files);
    m_settings->sync();
}

void RecentFiles::fillMenu(QMenu *menu, const std::function<void(const QString &)> &open)
{
    menu->clear();
    const QStringList files = this->files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &path = files[i];
        // The name made visible and cut in the middle to half the screen.
        QString name = fittedName(QFileInfo(path).fileName(), menu->fontMetrics(),
                                  menu->screen()->availableGeometry().width() / 2);
        name.replace(u'&', QStringLiteral("&&"));
        //: A file in File > Open Recent: %1 is its number, which opens it
        //: from the keyboard; %2 is the file's name.
        QAction *action = menu->addAction(tr("&%1 %2").arg(i + 1).arg(name));
        action->setObjectName(QStringLiteral("recentFileAction"));
        action->setData(path);
        action->setStatusTip(Core::shownText(QDir::toNativeSeparators(path)));
        // A tool tip that looks like markup is shown as markup: the path goes
        // as escaped text, so that it shows as it is.
        action->setToolTip(wholeToolTip({QDir::toNativeSeparators(path)}, menu));
        QObject::connect(action, &QAction::triggered, menu, [open, path] { open(path); });
    }
    menu->addSeparator();
    QAction *clear = menu->addAction(tr("&Clear Menu"));
    clear->setObjectName(QStringLiteral("clearRecentAction"));
    // The menu is filled anew when it opens next; its actions stay until then.
    QObject::connect(clear, &QAction::triggered, menu, [this, menu] {
        this->clear();
        menu->setEnabled(false);
    });
    menu->setEnabled(!files.isEmpty());
}
