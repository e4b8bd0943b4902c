#pragma once

#include <QByteArrayView>

// CRC-32 (the polynomial of zip and PNG) of the bytes: finds every cut and
// every burst of changed bits up to 32 long, and costs a fraction of a
// cryptographic hash, which matters since the recovery file is written
// after every change.
quint32 crc32Of(QByteArrayView bytes);
