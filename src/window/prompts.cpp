#include "prompts.h"

#include "settings.h"

#include "core/formats/outsidetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QUrl>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

namespace {

// A line for each counter that changed since `known` (each, without it):
// "Lives: 3 in the file, 5 in the window", in `row`'s words.
QString changedRows(const std::optional<Core::StoredCounters> &known, const Core::StoredCounters &now,
                    const CounterTexts::Texts &typed, const QString &rowText)
{
    QStringList rows;
    for (const Core::CounterRow &row : Core::Counters) {
        const auto index = std::size_t(row.counter);
        if (known && (*known)[index] == now[index])
            continue;
        const QString name = QCoreApplication::translate("Counters", row.name);
        rows << rowText.arg(name.left(1).toUpper() + name.mid(1), CounterTexts::shownText(row, now[index]),
                            typed[index].trimmed());
    }
    return rows.join(u'\n');
}

} // namespace

QString Prompts::changedQuestion(const QString &path, const std::optional<Core::StoredCounters> &known,
                                 const Core::StoredCounters &inFile, const CounterTexts::Texts &typed)
{
    return tr("Another program has changed file “%1” since it was opened here:\n\n%2\n\n"
              "Overwrite the file's numbers with the window's, show the file's numbers instead, or cancel?")
        .arg(Core::shownText(QDir::toNativeSeparators(path)), changedRows(known, inFile, typed, tr("%1: %2 in the file, %3 in the window")));
}

QString Prompts::changedInGameQuestion(const QString &address, const Core::StoredCounters &known,
                                       const Core::StoredCounters &inGame, const CounterTexts::Texts &typed)
{
    //: %1 is RetroArch's address, e.g. 127.0.0.1:55355; %2 the counters that changed, a line each.
    return tr("The game RetroArch runs at %1 has changed since its numbers were read here:\n\n%2\n\n"
              "Overwrite the game's numbers with the window's, show the game's numbers instead, or cancel?")
        .arg(Core::shownText(address), changedRows(known, inGame, typed, tr("%1: %2 in the game, %3 in the window")));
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

// Widens the side panel to its longest name, and the file list's columns
// after the name (size, type, date) to what they show, and gives the dialog
// a size that holds them, in the dialog's own font.
QSize wholeSize(QFileDialog &dialog)
{
    const QFontMetrics metrics(dialog.font());
    int panelWidth = 0;
    if (auto *panel = dialog.findChild<QListView *>(QStringLiteral("sidebar"))) {
        const QFontMetrics panelMetrics(panel->font());
        int widest = 0;
        for (int row = 0; row < panel->model()->rowCount(); ++row) {
            widest = std::max(widest, panelMetrics.horizontalAdvance(
                                          panel->model()->index(row, 0).data(Qt::DisplayRole).toString()));
        }
        const int room = panel->iconSize().width() + 2 * panel->frameWidth()
            + panel->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * metrics.averageCharWidth();
        panelWidth = widest + room;
        // Once the dialog is laid out: the panel is never narrower than that.
        QTimer::singleShot(0, &dialog, [&dialog, panelWidth] {
            auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
            QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
            if (sizes.size() == 2 && sizes[0] < panelWidth) {
                const int total = sizes[0] + sizes[1];
                splitter->setSizes({panelWidth, std::max(1, total - panelWidth)});
            }
        });
    }
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // The name takes what the others leave.
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < list->header()->count(); ++column)
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Room for a name, a size, a file type and a date beside the panel.
    return {panelWidth + 90 * metrics.averageCharWidth(), 30 * metrics.height()};
}

// `size`, no larger than the screen the dialog opens on leaves free.
QSize onScreen(const QSize &size, const QWidget &dialog)
{
    const QScreen *screen = dialog.screen();
    return screen ? size.boundedTo(screen->availableSize() * 9 / 10) : size;
}

const QString OpenDialogSizeKey = QStringLiteral("openDialogSize");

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
    // The size the person gave it last time, kept with File > Open Recent's
    // list; the first time, one that shows its names and columns whole.
    const std::unique_ptr<QSettings> settings = Settings::open();
    const QSize whole = wholeSize(dialog);
    const QSize kept = settings ? settings->value(OpenDialogSizeKey).toSize() : QSize();
    dialog.resize(onScreen(kept.isValid() && !kept.isEmpty() ? kept : whole, dialog));
    const int result = dialog.exec();
    if (settings) {
        settings->setValue(OpenDialogSizeKey, dialog.size());
        settings->sync();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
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

ChangedAnswer DesktopPrompts::askChanged(QWidget *parent, const QString &title, const QString &text, ChangedIn where)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    showPlain(box);
    QPushButton *overwrite = box.addButton(tr("&Overwrite"), QMessageBox::DestructiveRole);
    QPushButton *showFile = box.addButton(where == ChangedIn::File ? tr("&Show File's Numbers")
                                                                   : tr("&Show Game's Numbers"),
                                          QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ChangedAnswer::Overwrite;
    if (box.clickedButton() == showFile)
        return ChangedAnswer::ShowTheirs;
    return ChangedAnswer::Cancel;
}

std::optional<QString> DesktopPrompts::askAddress(QWidget *parent, const QString &title, const QString &typed)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("addressDialog"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(tr("The address of the machine RetroArch runs on (127.0.0.1 for this one), and the port "
                           "of its network commands after a colon where it is not 55355.\n\n"
                           "In RetroArch, turn them on first: Settings > Network > Network Commands."));
    dialog.setTextValue(typed);
    dialog.setOkButtonText(tr("&Connect"));
    // The explanation in lines of a readable length, not one line as wide
    // as the screen.
    if (auto *label = dialog.findChild<QLabel *>())
        label->setWordWrap(true);
    dialog.setMinimumWidth(50 * dialog.fontMetrics().averageCharWidth());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString OpenDialog::filter()
{
    // Each emulator's own filter, of the kinds of file the list gives.
    QStringList emulators;
    QStringList patterns;
    for (const Core::FileKind &kind : Core::fileKinds()) {
        emulators << QStringLiteral("%1 (%2)").arg(kind.description, kind.patterns.join(u' '));
        patterns << kind.patterns;
    }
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
