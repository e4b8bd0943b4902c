/*
 * Turns each control character and line or paragraph separator into one blank, so the text keeps
 * its length.
 */
#include "printable.h"

QString printable(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return s;
}
