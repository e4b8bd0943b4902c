#include "qrsymbol.h"

#include <qrencode.h>

QrSymbol QrSymbol::encode(const QString &text)
{
    QrSymbol symbol;
    const QByteArray bytes = text.toUtf8();
    // Case-sensitive: capitals and digits then take the compact alphanumeric
    // mode, and 14 of them fit the smallest symbol of 21 modules.
    QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1);
    if (!code)
        return symbol;
    symbol.size = code->width;
    symbol.dark.resize(qsizetype(code->width) * code->width);
    for (int i = 0; i < symbol.dark.size(); ++i)
        symbol.dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return symbol;
}
