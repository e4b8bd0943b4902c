#pragma once

#include "textcodec.h"

#include <QValidator>

class UserDialogs;
class QWidget;

// Refuses, as they are typed, characters the data file cannot hold: any the
// Windows code page lacks, and for name and place the field separator ';'.
class FieldValidator : public QValidator
{
public:
    enum Semicolon { NoSemicolon, SemicolonAllowed };
    FieldValidator(Semicolon semicolon, QObject *parent);
    State validate(QString &input, int &pos) const override;

private:
    Semicolon m_semicolon;
};

// Asks before a file is written in which characters would become '?' (they
// came in through a file); true when there are none or the operator agrees.
bool confirmLosingCharacters(QWidget *parent, UserDialogs &dialogs, const cp1252::Unencodable &lost);
