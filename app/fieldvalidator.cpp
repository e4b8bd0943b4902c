#include "fieldvalidator.h"

#include "userdialogs.h"

FieldValidator::FieldValidator(Semicolon semicolon, QObject *parent)
    : QValidator(parent)
    , m_semicolon(semicolon)
{
}

QValidator::State FieldValidator::validate(QString &input, int &) const
{
    if (m_semicolon == NoSemicolon && input.contains(QLatin1Char(';')))
        return Invalid;
    return cp1252::canEncodeAll(input) ? Acceptable : Invalid;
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
