/*
 * Guards a text field as it is typed: validate finds the earliest character the data file cannot
 * take, reports it once through refused, flashes the parent field and returns Invalid, so the
 * keystroke is rejected. flashRefusal and confirmLosingCharacters are the helpers for the flash
 * and for the question asked before saving.
 */
#include "fieldvalidator.h"

#include "userdialogs.h"

#include <QPalette>
#include <QTimer>
#include <QWidget>

FieldValidator::FieldValidator(Semicolon semicolon, QObject *parent)
    : QValidator(parent)
    , m_semicolon(semicolon)
{
}

QString FieldValidator::refusalText(const QString &c)
{
    if (c == QLatin1String(";"))
        return QStringLiteral("„;“ trennt die Felder der Datei und kann hier nicht stehen");
    return QStringLiteral("„%1“ kann in der Datei nicht gespeichert werden").arg(c);
}

QValidator::State FieldValidator::validate(QString &input, int &) const
{
    // With SemicolonAllowed the search for ';' is skipped, so only unencodable characters count.
    qsizetype at = m_semicolon == NoSemicolon ? input.indexOf(QLatin1Char(';')) : -1;
    const qsizetype unencodable = cp1252::firstUnencodable(input);
    // The earlier problem is named: in "a;ş" the ';' at 1 comes before the unencodable character
    // at 2, so the text is about ';'.
    if (unencodable >= 0 && (at < 0 || unencodable < at))
        at = unencodable;
    if (at < 0)
        return Acceptable;
    // A character outside the code page may be a surrogate pair: named whole.
    const qsizetype length = input.at(at).isHighSurrogate() && at + 1 < input.size() ? 2 : 1;
    emit refused(refusalText(input.mid(at, length)));
    // Only a widget parent flashes; refused is emitted either way.
    if (auto *field = qobject_cast<QWidget *>(parent()))
        flashRefusal(field);
    return Invalid;
}

void flashRefusal(QWidget *field)
{
    // The property keeps a second refusal within the 400 ms from saving the red palette as
    // "before", which would leave the field red.
    if (!field->property("refusalFlash").toBool()) {
        field->setProperty("refusalFlash", true);
        const QPalette before = field->palette();
        QPalette red = before;
        red.setColor(QPalette::Base, QColor(255, 170, 170));
        field->setPalette(red);
        // With the field as context the reset is dropped if the field is destroyed first.
        QTimer::singleShot(400, field, [field, before] {
            field->setPalette(before);
            field->setProperty("refusalFlash", false);
        });
    }
}

bool confirmLosingCharacters(QWidget *parent, UserDialogs &dialogs, const cp1252::Unencodable &lost)
{
    if (lost.count == 0)
        return true;
    return dialogs.confirm(parent, QStringLiteral("%1 Zeichen können in dieser Datei nicht gespeichert werden und werden "
                                                  "zu „?“ (zum Beispiel in „%2“). Trotzdem sichern?")
                                       .arg(lost.count)
                                       .arg(lost.example));
}
