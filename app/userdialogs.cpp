#include "userdialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

bool MessageBoxDialogs::confirm(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, QString(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

void MessageBoxDialogs::error(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QString(), message, QMessageBox::Ok);
}

void MessageBoxDialogs::information(QWidget *parent, const QString &message)
{
    QMessageBox::information(parent, QString(), message, QMessageBox::Ok);
}

UserDialogs::SaveAnswer MessageBoxDialogs::askSaveBeforeClose(QWidget *parent, const QString &question)
{
    const auto answer = QMessageBox::question(parent, QString(), question,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return Save;
    if (answer == QMessageBox::No)
        return Discard;
    return Cancel;
}

QString MessageBoxDialogs::openFileName(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString MessageBoxDialogs::saveFileName(QWidget *parent, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
}

bool MessageBoxDialogs::print(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
