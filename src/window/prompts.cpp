#include "prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QString DesktopPrompts::openFileName(QWidget *parent, const QString &directory, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QObject::tr("Open"), directory, filter);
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

QString OpenDialog::filter()
{
    return QStringLiteral("Zsnes Save State Files (*.zs*)");
}

QString OpenDialog::ShowOpen(QWidget *parent) const
{
    const QString directory = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    return m_prompts.openFileName(parent, directory, filter());
}
