/*
 * Turns a RecoverySnapshot into the bytes of a recovery file and back, and rebuilds visitors and
 * seats from a snapshot that was read. serializeSnapshot writes a line with the format name and
 * version, then a line with the body's length and checksum, then the body: key lines in kKeys
 * order with the data file's bytes last. parseSnapshot checks the header, length and checksum
 * before it reads the keys in that same order, so the writer and the reader must change together.
 * restoreSnapshotData lays out the seats for the variant and reads the data bytes onto fresh
 * tables, replacing the caller's tables only on success.
 */
#include "snapshot.h"

#include "checksum.h"
#include "datafile.h"
#include "halllayout.h"
#include "price.h"
#include "recoverytexts.h"

#include <cmath>

namespace {

// The keys of the body, in the order they are written and expected.
const char *const kKeys[] = {"time", "file", "title1", "title2", "variant", "prices", "data"};

QByteArray priceText(double v)
{
    // Two decimals, '.' whatever the locale; -0.00 is written as 0.00.
    const double cents = std::round(v * 100.0);
    // For example, 2.5 gives 250 cents and "2.50". A value that rounds to no cents, such as
    // -0.001, gives -0, which compares equal to 0, so 0.0 is formatted.
    return QByteArray::number(cents == 0 ? 0.0 : cents / 100.0, 'f', 2);
}

// A price as priceText writes it: optional '-', digits, '.', two digits.
bool readPrice(const QByteArray &text, double *v)
{
    const qsizetype dot = text.indexOf('.');
    // The dot needs at least one byte before it and exactly two after it, in at most 16 bytes:
    // "12.50" has its dot at 2 in 5 bytes and passes, while ".50" and "12.5" fail.
    if (dot < 1 || text.size() - dot != 3 || text.size() > 16)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        const bool digit = c >= '0' && c <= '9';
        // A '-' may stand only first, and only with a digit between it and the dot, so "-1.00"
        // passes and "-.50" fails; every other byte must be a digit.
        if (!(digit || i == dot || (i == 0 && c == '-' && dot > 1)))
            return false;
    }
    bool ok = false;
    *v = text.toDouble(&ok);
    return ok && std::isfinite(*v);
}

// A whole number written by QByteArray::number: digits only, no sign, no
// leading zeros, and not more than fits.
bool readCount(QByteArrayView text, qint64 *v)
{
    // With at most 15 digits, n * 10 + digit stays well inside qint64. "0" alone passes but "07"
    // does not, matching what QByteArray::number writes.
    if (text.isEmpty() || text.size() > 15 || (text.size() > 1 && text.front() == '0'))
        return false;
    qint64 n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    *v = n;
    return true;
}

QString fromEncoded(const QByteArray &value)
{
    // Texts were percent-encoded from UTF-8 when written, so reading undoes the two steps in
    // reverse order.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
}

// The checksum as eight lower-case hex digits.
QByteArray checksumText(QByteArrayView bytes)
{
    // crc32Of's value is written in lower-case hex and padded with leading zeros: 0x1a2b becomes
    // "00001a2b", so the header always carries exactly eight digits.
    return QByteArray::number(crc32Of(bytes), 16).rightJustified(8, '0');
}

// Stores the message only when error is given and returns false, so each check can end with return
// fail(...).
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QByteArray serializeSnapshot(const RecoverySnapshot &s)
{
    const QDateTime taken = s.taken.isValid() ? s.taken : QDateTime::currentDateTime();
    QByteArray body;
    body.reserve(s.data.size() + 512);
    body += "time=" + QByteArray::number(taken.toMSecsSinceEpoch()) + '\n';
    body += "file=" + s.fileName.toUtf8().toPercentEncoding() + '\n';
    // This line is optional and sits right after file=; parseSnapshot looks for it there and
    // nowhere else.
    if (!s.fileFingerprint.isEmpty())
        body += "filefp=" + s.fileFingerprint.toHex() + '\n';
    body += "title1=" + s.title1.toUtf8().toPercentEncoding() + '\n';
    body += "title2=" + s.title2.toUtf8().toPercentEncoding() + '\n';
    body += "variant=" + QByteArray::number(s.variant) + '\n';
    body += "prices=" + priceText(s.prices[0]) + ' ' + priceText(s.prices[1]) + ' ' + priceText(s.prices[2])
        + '\n';
    // The exact byte count of the data that follows, which the parser requires to equal the rest
    // of the body.
    body += "data=" + QByteArray::number(s.data.size()) + '\n';
    body += s.data;

    QByteArray out;
    out.reserve(body.size() + 100);
    out += kRecoveryMagic;
    out += ' ' + QByteArray::number(kRecoveryVersion) + '\n';
    // The length and the checksum cover the whole body, from time= through the last data byte.
    out += QByteArray::number(body.size()) + ' ' + checksumText(body) + '\n';
    out += body;
    return out;
}

bool parseSnapshot(const QByteArray &bytes, RecoverySnapshot *snapshot, QString *error)
{
    // First line: the name and version of the format.
    const QByteArray magic = QByteArray(kRecoveryMagic) + ' ';
    const qsizetype firstEnd = bytes.indexOf('\n');
    if (firstEnd < 0) {
        // A file cut off inside its first line still starts like one.
        const bool prefix = magic.startsWith(bytes) || bytes.startsWith(magic);
        return fail(error, prefix ? recoverytexts::cutShort() : recoverytexts::notARecoveryFile());
    }
    const QByteArray first = bytes.left(firstEnd);
    if (!first.startsWith(magic))
        return fail(error, recoverytexts::notARecoveryFile());
    qint64 version = 0;
    // The version goes through readCount, so "PV-RECOVERY 01" or a signed number is damaged rather
    // than another version.
    if (!readCount(QByteArrayView(first).sliced(magic.size()), &version))
        return fail(error, recoverytexts::damaged());
    if (version != kRecoveryVersion)
        return fail(error, recoverytexts::otherVersion());

    // Second line: length and checksum of the rest.
    const qsizetype secondEnd = bytes.indexOf('\n', firstEnd + 1);
    if (secondEnd < 0)
        return fail(error, recoverytexts::cutShort());
    const QByteArrayView second = QByteArrayView(bytes).sliced(firstEnd + 1, secondEnd - firstEnd - 1);
    const qsizetype blank = second.indexOf(' ');
    qint64 length = 0;
    // The second line must be "<length> <8 characters>"; the eight are compared with the computed
    // lower-case checksum text below, so upper-case hex does not match.
    if (blank < 0 || !readCount(second.first(blank), &length) || second.size() - blank - 1 != 8)
        return fail(error, recoverytexts::damaged());
    const QByteArray body = bytes.mid(secondEnd + 1);
    // Fewer bytes than announced means the file ended early; more bytes, or a checksum that
    // differs, means the bytes were changed.
    if (body.size() < length)
        return fail(error, recoverytexts::cutShort());
    if (body.size() > length
        || checksumText(body) != second.sliced(blank + 1))
        return fail(error, recoverytexts::damaged());

    // The body: the keys in their order, then the data file's bytes. The
    // checksum matched, so anything wrong here is a file written otherwise.
    RecoverySnapshot s;
    qsizetype pos = 0;
    // Each key must appear once, on its own line, in kKeys order; a line with any other key at
    // that position fails.
    for (const char *key : kKeys) {
        const qsizetype end = body.indexOf('\n', pos);
        if (end < 0)
            return fail(error, recoverytexts::damaged());
        const QByteArray line = body.mid(pos, end - pos);
        pos = end + 1;
        const QByteArray prefix = QByteArray(key) + '=';
        if (!line.startsWith(prefix))
            return fail(error, recoverytexts::damaged());
        const QByteArray value = line.mid(prefix.size());
        const QByteArrayView k(key);
        qint64 n = 0;
        if (k == "time") {
            // readCount admits no sign, so a time before the epoch is refused; the time is read
            // back as UTC.
            if (!readCount(value, &n))
                return fail(error, recoverytexts::damaged());
            s.taken = QDateTime::fromMSecsSinceEpoch(n, Qt::UTC);
            if (!s.taken.isValid())
                return fail(error, recoverytexts::damaged());
        } else if (k == "file") {
            s.fileName = fromEncoded(value);
            // What the file held when the state was taken, where it is known.
            const QByteArray fp("filefp=");
            // The optional filefp line is consumed here, between file and title1, so the next
            // key's line is looked for after it.
            if (body.mid(pos, fp.size()) == fp) {
                const qsizetype fpEnd = body.indexOf('\n', pos);
                if (fpEnd < 0)
                    return fail(error, recoverytexts::damaged());
                s.fileFingerprint = QByteArray::fromHex(body.mid(pos + fp.size(), fpEnd - pos - fp.size()));
                pos = fpEnd + 1;
            }
        } else if (k == "title1") {
            s.title1 = fromEncoded(value);
        } else if (k == "title2") {
            s.title2 = fromEncoded(value);
        } else if (k == "variant") {
            // readCount admits no sign, so only 0 up to hall::AllChairs passes.
            if (!readCount(value, &n) || n > hall::AllChairs)
                return fail(error, recoverytexts::damaged());
            s.variant = int(n);
        } else if (k == "prices") {
            const QList<QByteArray> parts = value.split(' ');
            if (parts.size() != 3)
                return fail(error, recoverytexts::damaged());
            // A checksum proves only that the file is whole: a price the
            // category box could never hold was not written by the program.
            for (int i = 0; i < 3; ++i) {
                double &v = s.prices[size_t(i)];
                if (!readPrice(parts.at(i), &v) || v < 0 || v > price::MaxCategoryPrice)
                    return fail(error, recoverytexts::damaged());
            }
        } else if (k == "data") {
            // The announced count must equal every byte left in the body. Since the checksum
            // matched, a difference means the lines above were written another way.
            if (!readCount(value, &n) || n != body.size() - pos)
                return fail(error, recoverytexts::damaged());
            s.data = body.mid(pos);
        }
    }
    *snapshot = std::move(s);
    return true;
}

bool restoreSnapshotData(const RecoverySnapshot &snapshot, VisitorList &visitors, SeatTable &seats,
                         QString *error, QString *concertId, DoorSaleList *sales)
{
    // The variant is checked here too, because this function takes any snapshot, not only one
    // parseSnapshot produced.
    if (snapshot.variant < hall::BenchesOnly || snapshot.variant > hall::AllChairs)
        return fail(error, recoverytexts::damaged());
    // Everything is built in new tables and moved into the caller's only on success, so a failed
    // parse leaves visitors, seats, *concertId and *sales as they were.
    SeatTable newSeats;
    placeSeats(newSeats, snapshot.variant);
    VisitorList newVisitors(1);
    QString identity;
    DoorSaleList sold;
    if (!parseDataBytes(snapshot.data, true, newVisitors, newSeats, error, &identity, nullptr, &sold))
        return false;
    if (concertId)
        *concertId = identity;
    if (sales)
        *sales = std::move(sold);
    visitors = std::move(newVisitors);
    seats = std::move(newSeats);
    return true;
}
