#include "prompts.h"

#include "core/formats/formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QListView>
#include <QMessageBox>
#include <QUrl>
#include <QPushButton>

QString Prompts::changedQuestion(const QString &path, const std::optional<Core::StoredCounters> &known,
                                 const Core::StoredCounters &inFile, const CounterTexts::Texts &typed)
{
    QStringList rows;
    for (const Core::CounterRow &row : Core::Counters) {
        const auto index = std::size_t(row.counter);
        if (known && (*known)[index] == inFile[index])
            continue;
        const QString name = QCoreApplication::translate("Counters", row.name);
        rows << tr("%1: %2 in the file, %3 in the window")
                    .arg(name.left(1).toUpper() + name.mid(1), CounterTexts::shownText(row, inFile[index]),
                         typed[index].trimmed());
    }
    return tr("Another program has changed file “%1” since it was opened here:\n\n%2\n\n"
              "Overwrite the file's numbers with the window's, show the file's numbers instead, or cancel?")
        .arg(QDir::toNativeSeparators(path), rows.join(u'\n'));
}

namespace {

// The role under which the side panel of Qt's own dialog keeps each
// place's address (its QUrlModel::UrlRole).
constexpr int PlaceUrlRole = Qt::UserRole + 1;

// Names the side panel's state folders by their emulators, "RetroArch", or
// "RetroArch (states)" for one of several of the same emulator; the panel
// names a place by its folder's name, and names it so again whenever the
// folder changes, so the names are set again then.
void nameStateFolders(QFileDialog &dialog, const QList<Core::StateFolder> &places)
{
    auto *panel = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    QAbstractItemModel *model = panel ? panel->model() : nullptr;
    if (!model)
        return;
    QHash<QString, QString> names;
    for (const Core::StateFolder &place : places) {
        const bool several = std::count_if(places.begin(), places.end(), [&](const Core::StateFolder &other) {
                                 return other.emulator == place.emulator;
                             }) > 1;
        //: A state folder in the Open dialog's side panel: %1 is the emulator, %2 the folder's name.
        names.insert(QUrl::fromLocalFile(place.path).toString(),
                     several ? DesktopPrompts::tr("%1 (%2)").arg(place.emulator, QFileInfo(place.path).fileName())
                             : place.emulator);
    }
    const auto name = [model, names] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const auto known = names.constFind(index.data(PlaceUrlRole).toUrl().toString());
            if (known != names.cend() && index.data(Qt::DisplayRole).toString() != *known)
                model->setData(index, *known, Qt::DisplayRole);
        }
    };
    name();
    QObject::connect(model, &QAbstractItemModel::dataChanged, panel, name);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, panel, name);
}

} // namespace

QString DesktopPrompts::openFileName(QWidget *parent, const QString &directory, const QString &filter,
                                     const QList<Core::StateFolder> &places)
{
    QFileDialog dialog(parent, tr("Open"), directory, filter);
    dialog.setObjectName(QStringLiteral("openDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QList<QUrl> panel = dialog.sidebarUrls();
    for (const Core::StateFolder &place : places) {
        const QUrl url = QUrl::fromLocalFile(place.path);
        if (!panel.contains(url))
            panel << url;
    }
    dialog.setSidebarUrls(panel);
    nameStateFolders(dialog, places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

namespace {

// Every text a box shows names files, states and reasons that come from
// outside the program: shown as they are, never taken for markup.
void showPlain(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void DesktopPrompts::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    showPlain(box);
    box.exec();
}

void DesktopPrompts::message(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    showPlain(box);
    box.exec();
}

ChangedAnswer DesktopPrompts::askChanged(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    showPlain(box);
    QPushButton *overwrite = box.addButton(tr("&Overwrite"), QMessageBox::DestructiveRole);
    QPushButton *showFile = box.addButton(tr("&Show File's Numbers"), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ChangedAnswer::Overwrite;
    if (box.clickedButton() == showFile)
        return ChangedAnswer::ShowFile;
    return ChangedAnswer::Cancel;
}

QString OpenDialog::filter()
{
    // Each emulator's own filter, as its entry in the list of formats gives it.
    QStringList emulators;
    for (const Core::SaveStateFormat *format : Core::saveStateFormats()) {
        if (format->fileTypes)
            emulators << QCoreApplication::translate("Formats", format->fileTypes);
    }
    QStringList patterns;
    for (const QString &filter : emulators)
        patterns << filter.section(u'(', -1).chopped(1);
    QStringList filters{tr("All Save States (%1)").arg(patterns.join(u' '))};
    filters << emulators;
    filters << tr("All Files (*)");
    return filters.join(u";;");
}

QList<Core::StateFolder> OpenDialog::places()
{
    return Core::stateFolders(Core::Home::ofThisMachine());
}

QString OpenDialog::ask(QWidget *parent, const QString &openFile) const
{
    const QString directory = openFile.isEmpty() ? QString() : QFileInfo(openFile).absolutePath();
    return m_prompts.openFileName(parent, directory, filter(), places());
}
