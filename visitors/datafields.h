#pragma once

#include <QString>
#include <QStringView>

// The fields of the data file's lines as the text-file layer reads them:
// whole numbers, prices and the fields between separators, and the reader's
// messages about them.

// Trims characters of code 32 or less from both ends of line, then cuts off
// and returns the text before the first sep (removing it and sep from line),
// or the whole line when it holds no sep (leaving line empty).
QString nextField(QString &line, QChar sep);

// Cuts off the next field like nextField and returns it as a whole number:
// an optional sign, then decimal digits, or hexadecimal digits after "$",
// "x" or "0x". A field that is empty, holds anything else or does not fit
// a 32-bit signed integer gives 0.
qint32 nextIntField(QString &line, QChar sep);

namespace datafields {

bool isBlankOrControl(QChar c);

enum class IntRead { Ok, NotANumber, OutOfRange };

// A whole number as the text-file layer reads it: leading blanks, an
// optional sign, decimal digits or hexadecimal ones after "$", "x" or "0x".
// A number beyond 32 bits is told apart from text that is no number.
IntRead readInt32(QStringView s, qint32 *out);

// "Zeile 7: Besuchernummer „99999999999“ ist zu groß (höchstens …)".
QString visitorNumberOutOfRange(qsizetype line, QStringView text);

// A price the program could never have written: below 0 or above the
// highest a seat can get. Compared in whole cents, as saving rounds. Empty
// for a possible price.
QString impossiblePrice(qsizetype line, QStringView text, float value);

// A price as the text-file layer converts it: blanks at both ends, an
// optional sign, digits with ',' as decimal separator, an optional exponent.
// Values beyond single precision are refused; tiny ones become 0.
bool parsePrice(QStringView text, float *out);

// nextField on a view of the line: the same fields without copying the
// rest of the line after each one.
QStringView nextField(QStringView &line, QChar sep);

} // namespace datafields
