#include "prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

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
    //: The file dialog's filter: the pattern in brackets stays as it is.
    return tr("Zsnes Save State Files (*.zs*)");
}

QString OpenDialog::ask(QWidget *parent, const QString &openFile) const
{
    const QString directory = openFile.isEmpty() ? QString() : QFileInfo(openFile).absolutePath();
    return m_prompts.openFileName(parent, directory, filter());
}
