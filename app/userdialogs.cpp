/*
 * Implements the dialog seam with the standard Qt boxes. Each method opens one modal QMessageBox,
 * QFileDialog, QPrintDialog or QInputDialog, parented to the given widget, and turns its outcome
 * into a plain value. A question left by Escape or closing gets its negative answer: No, Cancel,
 * the last button, an empty file name or false.
 */
#include "userdialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

bool MessageBoxDialogs::confirm(QWidget *parent, const QString &question)
{
    // No is the default button, so Enter without a choice, or Escape, answers false.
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
    // Escape and closing the box give Cancel, the default, so closing never discards unsaved data.
    const auto answer = QMessageBox::question(parent, QString(), question,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        return Save;
    if (answer == QMessageBox::No)
        return Discard;
    return Cancel;
}

int MessageBoxDialogs::choose(QWidget *parent, const QString &question, const QStringList &buttons,
                              int defaultButton)
{
    QMessageBox box(QMessageBox::Question, QString(), question, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        // Only the last button gets the reject role; it is also made the escape button below.
        const bool cancels = i == buttons.size() - 1;
        made.append(box.addButton(buttons.at(i), cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    if (defaultButton >= 0 && defaultButton < made.size())
        box.setDefaultButton(static_cast<QPushButton *>(made.at(defaultButton)));
    if (!made.isEmpty())
        box.setEscapeButton(made.last());
    box.exec();
    // A box closed without a button click gives a null clickedButton, which indexOf finds nowhere
    // (-1); that is mapped to the last, cancelling index. With no buttons at all the result is -1.
    const int chosen = int(made.indexOf(box.clickedButton()));
    return chosen < 0 ? int(buttons.size()) - 1 : chosen;
}

QString MessageBoxDialogs::openFileName(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString MessageBoxDialogs::saveFileName(QWidget *parent, const QString &filter)
{
    // A name typed without its ending gets the filter's (".csv"): saved
    // under "neu" the data would read back as a visitor list.
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is the text between the first "*." and the next ')': "Konzertdaten (*.csv)" gives
    // "csv". A filter without "*." gives an empty suffix, and no default ending is set.
    const QString suffix = filter.section(QStringLiteral("*."), 1, 1).section(QLatin1Char(')'), 0, 0);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool MessageBoxDialogs::print(QWidget *parent, QPrinter *printer)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool MessageBoxDialogs::password(QWidget *parent, const QString &question, QString *typed)
{
    bool ok = false;
    *typed = QInputDialog::getText(parent, QString(), question, QLineEdit::Password, QString(), &ok);
    return ok;
}
