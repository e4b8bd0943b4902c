#pragma once

#include <QString>
#include <QVector>

// The modules of a QR symbol for a short text (libqrencode, error
// correction level Q: a quarter of the symbol may be soiled or torn).
struct QrSymbol
{
    int size = 0;          // modules per side, without the quiet zone
    QVector<bool> dark;    // size * size, row by row

    bool isDark(int x, int y) const { return dark.at(y * size + x); }
    bool isNull() const { return size == 0; }

    // Empty for a text libqrencode cannot encode.
    static QrSymbol encode(const QString &text);
};
