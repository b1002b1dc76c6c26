#include "prompts.h"

#include "core/formats/formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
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
    return tr("Another program has changed file %1 since it was opened here:\n\n%2\n\n"
              "Overwrite the file's numbers with the window's, show the file's numbers instead, or cancel?")
        .arg(QDir::toNativeSeparators(path), rows.join(u'\n'));
}

QString DesktopPrompts::openFileName(QWidget *parent, const QString &directory, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, tr("Open"), directory, filter);
}

void DesktopPrompts::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

void DesktopPrompts::message(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

ChangedAnswer DesktopPrompts::askChanged(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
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

QString OpenDialog::ask(QWidget *parent, const QString &openFile) const
{
    const QString directory = openFile.isEmpty() ? QString() : QFileInfo(openFile).absolutePath();
    return m_prompts.openFileName(parent, directory, filter());
}
