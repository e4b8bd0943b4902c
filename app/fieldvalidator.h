#pragma once

#include "textcodec.h"

#include <QValidator>

class UserDialogs;
class QWidget;

// Refuses, as they are typed, characters the data file cannot hold: any the
// Windows code page lacks, and for name and place the field separator ';'.
// A refusal is never silent: refused() carries the status line's text
// naming the character ("„ş“ kann in der Datei nicht gespeichert werden"),
// and the field it guards (its parent, when that is a widget) flashes.
class FieldValidator : public QValidator
{
    Q_OBJECT
public:
    enum Semicolon { NoSemicolon, SemicolonAllowed };
    FieldValidator(Semicolon semicolon, QObject *parent);
    State validate(QString &input, int &pos) const override;

    // The status text for a refused character c.
    static QString refusalText(const QString &c);

signals:
    void refused(const QString &statusText) const;

private:
    Semicolon m_semicolon;
};

// Shows for a moment that a field refused a keystroke: its background turns
// red and back. The property "refusalFlash" is true meanwhile.
void flashRefusal(QWidget *field);

// Asks before a file is written in which characters would become '?' (they
// came in through a file); true when there are none or the operator agrees.
bool confirmLosingCharacters(QWidget *parent, UserDialogs &dialogs, const cp1252::Unencodable &lost);
