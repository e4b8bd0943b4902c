// The data file, the booking figures, the visitor order and the question
// before closing with unsaved changes.
#include "tformmain.h"

#include "collation.h"
#include "datafile.h"
#include "fileerrors.h"
#include "safefile.h"
#include "sorting.h"
#include "summary.h"
#include "wholenumberbox.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

bool TFormMain::SaveData()
{
    // The bytes written are also what later tells whether anything changed,
    // so the list is put into its file form only once.
    const QByteArray bytes = serializeData(m_state.Persons, m_state.Seats);
    QString error;
    if (!writeFileSafely(Edit1->text(), bytes, &error)) {
        showError(error);
        return false;
    }
    m_savedFingerprint = bytes;
    return true;
}

bool TFormMain::ReadData()
{
    QString error;
    if (!::ReadData(Edit1->text(), m_state.Persons, m_state.Seats, &error)) {
        showError(error); // nothing in memory has changed
        return false;
    }
    markSaved();
    // With the same count of visitors as before the number shown stays the
    // same, but the new visitor at that place still has to be shown.
    selectVisitor(m_state.Persons.size() - 1);
    if (m_state.CurrentGuest == 0)
        clearVisitorFields();
    return true;
}

void TFormMain::Button1Click()
{
    // The second reading brings the spin box to the last visitor when the
    // first was held down by the box's old upper bound.
    if (!ReadData())
        return;
    Belegt();
    ReadData();
}

void TFormMain::Button3Click()
{
    SaveData();
}

void TFormMain::Edit1DblClick()
{
    const QString name =
        m_dialogs->openFileName(this, QStringLiteral("CSV-Datei (*.csv);;TXT-Datei (*.TXT)"));
    if (name.isEmpty())
        return;
    Edit1->setText(name);
    if (!ReadData())
        return;
    Belegt();
    ReadData();
}

void TFormMain::Belegt()
{
    Memo1->setPlainText(bookingSummary(m_state.Seats, m_state.Persons).join(u'\n'));
}

void TFormMain::SortPersonName()
{
    // The shown visitor stays the current one at its new place.
    int follow = m_state.CurrentGuest;
    ::SortPersonName(m_state.Persons, userCollator(), &follow);
    if (follow != m_state.CurrentGuest && isVisitorIndex(follow))
        setCurrentQuietly(follow);
}

void TFormMain::SortPersonID()
{
    int follow = m_state.CurrentGuest;
    ::SortPersonID(m_state.Persons, &follow);
    if (follow != m_state.CurrentGuest && isVisitorIndex(follow))
        setCurrentQuietly(follow);
}

void TFormMain::EditNameDblClick() { SortPersonName(); }
void TFormMain::SpinBox1DblClick() { SortPersonID(); }

void TFormMain::markSaved()
{
    m_savedFingerprint = serializeData(m_state.Persons, m_state.Seats);
}

bool TFormMain::hasUnsavedChanges() const
{
    return serializeData(m_state.Persons, m_state.Seats) != m_savedFingerprint;
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (!hasUnsavedChanges()) {
        event->accept();
        return;
    }
    switch (m_dialogs->askSaveBeforeClose(this, QStringLiteral("Daten wurden geändert. Vor dem Beenden sichern?"))) {
    case UserDialogs::Save:
        if (SaveData())
            event->accept();
        else
            event->ignore();
        break;
    case UserDialogs::Discard: event->accept(); break;
    case UserDialogs::Cancel: event->ignore(); break;
    }
}
