#include "datafile.h"

#include "fileerrors.h"
#include "fingerprint.h"
#include "safefile.h"
#include "numformat.h"
#include "textcodec.h"
#include "textdecode.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>

using namespace datafields;

namespace {

const QLatin1String kSeparatorLine("***");
const QLatin1String kConcertPrefix("Konzert;");
const QLatin1String kSalePrefix("Verkauf;");

QString saleLine(const DoorSale &sale)
{
    return QStringLiteral("Verkauf;%1;%2;%3;%4;%5")
        .arg(sale.key)
        .arg(sale.visitor)
        .arg(doorsale::paymentName(sale.payment), QString::number(sale.price, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
             sale.time.toString(Qt::ISODateWithMs));
}

// A sale line as saleLine writes it; false for anything else.
bool readSaleLine(QStringView line, DoorSale *sale)
{
    const QList<QStringView> fields = line.split(QLatin1Char(';'));
    if (fields.size() != 6)
        return false;
    DoorSale s;
    s.key = fields.at(1).toString();
    bool idOk = false;
    s.visitor = fields.at(2).toInt(&idOk);
    bool priceOk = false;
    s.price = fields.at(4).toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&priceOk);
    s.time = QDateTime::fromString(fields.at(5).toString(), Qt::ISODateWithMs);
    if (!doorsale::isKey(s.key) || !idOk || s.visitor <= 0 || !priceOk || !(s.price >= 0 && s.price < 1e7)
        || !s.time.isValid() || !doorsale::paymentFromName(fields.at(3).toString(), &s.payment))
        return false;
    *sale = s;
    return true;
}

struct Cursor
{
    const QString &text;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= text.size(); }

    // The next line without its LF; the caller checks atEnd() first.
    QStringView readLineView()
    {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
        if (nl < 0)
            nl = text.size();
        const QStringView line = QStringView(text).sliced(pos, nl - pos);
        pos = nl + 1;
        return line;
    }
};

// The identity of a concert as the program writes it: five of the ticket
// code's letters (capitals and digits; the code's rules check the rest).
bool isConcertIdText(const QString &id)
{
    if (id.size() != 5)
        return false;
    for (QChar c : id) {
        const char16_t u = c.unicode();
        if (!((u >= '2' && u <= '9') || (u >= 'A' && u <= 'X' && u != 'I' && u != 'L' && u != 'O')))
            return false;
    }
    return true;
}

void fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

bool isOwnDataFileName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView ext = QStringView(name).mid(dot);
    if (ext.contains(QLatin1Char('\\')) || ext.contains(QLatin1Char(':')))
        return false;
    if (ext.size() != 4)
        return false;
    // Only the letters a to z are upper-cased.
    QString upper = ext.toString();
    for (QChar &c : upper) {
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return upper == QLatin1String(".CSV");
}

namespace {

char *writeInt(char *d, long long value)
{
    // 24 bytes hold any 64-bit number with its sign.
    return std::to_chars(d, d + 24, value).ptr;
}

char *writeLatin1(char *d, const char *text)
{
    while (*text)
        *d++ = *text++;
    return d;
}

} // namespace

QByteArray serializeData(const VisitorList &visitors, const SeatTable &seats, const QString &concertId,
                         const DoorSaleList &sales)
{
    // The visitor lines are written straight into one buffer, grown only
    // when a line would not fit: saving a long list otherwise spends its time
    // growing buffers. A character never takes more than one byte. The first
    // guess fits typical lines of up to 48 bytes.
    QByteArray out(8 + visitors.size() * 48 + seats.size() * 64, Qt::Uninitialized);
    char *d = out.data();
    for (qsizetype i = 1; i < visitors.size(); ++i) {
        const Visitor &p = visitors.at(i);
        const qsizetype need = 24 + 3 + 2 + 5 + p.name.size() + p.place.size() + p.remark.size();
        if (out.size() - (d - out.constData()) < need) {
            const qsizetype used = d - out.constData();
            out.resize(std::max(out.size() * 2, used + need));
            d = out.data() + used;
        }
        // A line break inside a text would cut the visitor line in two, and
        // a text such as "\n***" would end the visitor part early and make
        // the whole file unreadable: it is written as a blank.
        d = writeInt(d, p.id);
        *d++ = ';';
        d = cp1252::encodeInto(d, p.name, true);
        *d++ = ';';
        d = cp1252::encodeInto(d, p.place, true);
        *d++ = ';';
        d = cp1252::encodeInto(d, p.remark, true);
        *d++ = '\r';
        *d++ = '\n';
    }
    // "need" keeps room for this line too.
    d = writeLatin1(d, "***\r\n");
    out.truncate(d - out.constData());

    for (qsizetype i = 1; i < seats.size(); ++i) {
        const Seat &s = seats.at(i);
        char head[5 * 24];
        char *h = head;
        for (long long v : {(long long)i, (long long)s.visitorId, (long long)s.row, (long long)s.number,
                            (long long)s.category}) {
            h = writeInt(h, v);
            *h++ = ' ';
        }
        out.append(head, h - head);
        cp1252::appendEncoded(out, numformat::fixed(double(s.price), 5, 2));
        out += "\r\n";
    }
    if (!concertId.isEmpty())
        out += QByteArray(kConcertPrefix.data()) + concertId.toLatin1() + "\r\n";
    for (const DoorSale &sale : sales)
        out += saleLine(sale).toLatin1() + "\r\n";
    return out;
}

bool saveDataFile(const QString &path, const VisitorList &visitors, const SeatTable &seats,
              QString *error, QByteArray *fingerprint, const QString &concertId, const DoorSaleList &sales)
{
    const QByteArray bytes = serializeData(visitors, seats, concertId, sales);
    if (!writeFileKeepingBackup(path, bytes, error))
        return false;
    if (fingerprint)
        *fingerprint = fingerprint::ofBytes(bytes);
    return true;
}

cp1252::Unencodable unencodableInData(const VisitorList &visitors)
{
    cp1252::Unencodable u;
    for (qsizetype i = 1; i < visitors.size(); ++i) {
        const Visitor &p = visitors.at(i);
        u.add(p.name);
        u.add(p.place);
        u.add(p.remark);
    }
    return u;
}

bool parseDataBytes(const QByteArray &bytes, bool ownFormat, VisitorList &visitors,
                    SeatTable &seats, QString *error, QString *concertId, QVector<qint32> *seatNumbers,
                    DoorSaleList *sales)
{
    QString text;
    if (!textdecode::decode(bytes, &text, error, true))
        return false;
    return parseDataText(text, ownFormat, visitors, seats, error, concertId, seatNumbers, sales);
}

namespace {

// Far more than a hall of 180 seats will ever see (100,000 visitors take
// 6 MB of file); a file within the size limit could otherwise hold tens of
// millions of empty visitor lines and take gigabytes.
constexpr qsizetype MaxVisitors = 200000;

bool tooManyVisitors(QString *error)
{
    if (error)
        *error = QStringLiteral("Mehr als %1 Besucher: das ist keine Datei dieses Programms").arg(MaxVisitors);
    return false;
}

} // namespace

bool parseDataText(const QString &text, bool ownFormat, VisitorList &visitors, SeatTable &seats,
                   QString *error, QString *concertId, QVector<qint32> *seatNumbers, DoorSaleList *sales)
{
    Cursor in{text};

    VisitorList read;
    read.reserve(std::min<qsizetype>(text.count(QLatin1Char('\n')), MaxVisitors) + 2);
    read.append(visitors.isEmpty() ? Visitor() : visitors.at(0));

    if (!ownFormat) {
        while (!in.atEnd()) {
            QStringView line = in.readLineView();
            Visitor p;
            p.name = nextField(line, QLatin1Char(';')).toString();
            p.place = nextField(line, QLatin1Char(';')).toString();
            p.remark = nextField(line, QLatin1Char(';')).toString();
            p.remark += QStringLiteral(" : ");
            p.remark += line;
            p.remark += QStringLiteral(" Karten");
            p.id = qint32(read.size());
            read.append(std::move(p));
            if (read.size() > MaxVisitors + 1)
                return tooManyVisitors(error);
        }
        visitors = std::move(read);
        if (concertId)
            concertId->clear();
        if (sales)
            sales->clear();
        return true;
    }

    for (qsizetype lineNumber = 1;; ++lineNumber) {
        // A file without the separator line ends here instead of going on
        // with empty visitors.
        if (in.atEnd()) {
            fail(error, fileerrors::readBeyondEnd());
            return false;
        }
        QStringView line = in.readLineView();
        if (line == kSeparatorLine)
            break;
        Visitor p;
        // Text that is no number reads as 0, as it always did; a number too
        // long for the program would read as 0 too, and the seats booked
        // for it would then count as free: such a file is refused.
        const QStringView idText = nextField(line, QLatin1Char(';'));
        if (readInt32(idText, &p.id) == IntRead::OutOfRange) {
            fail(error, visitorNumberOutOfRange(lineNumber, idText));
            return false;
        }
        p.name = nextField(line, QLatin1Char(';')).toString();
        p.place = nextField(line, QLatin1Char(';')).toString();
        p.remark = line.toString();
        read.append(std::move(p));
        if (read.size() > MaxVisitors + 1)
            return tooManyVisitors(error);
    }

    // The i-th seat line belongs to seat i whatever index it states; its
    // numbers may be spread over several lines, and blank lines are skipped.
    const qsizetype seatCount = qMax<qsizetype>(seats.size() - 1, 0);
    QVector<qint32> visitor(seatCount);
    QVector<float> euro(seatCount);
    QVector<qint32> number(seatCount);
    const QChar *const begin = text.constData();
    const QChar *const end = begin + text.size();
    const QChar *p = begin + qMin(in.pos, text.size());
    // Counted only for a message: reading a good file counts no lines.
    const auto lineOf = [begin](const QChar *at) {
        return QStringView(begin, at).count(QLatin1Char('\n')) + 1;
    };
    for (qsizetype i = 0; i < seatCount; ++i) {
        qint32 numbers[5] = {0, 0, 0, 0, 0};
        for (int k = 0; k < 5; ++k) {
            qint32 &number = numbers[k];
            while (p < end && isBlankOrControl(*p))
                ++p;
            if (p == end) {
                // Past the end the numbers read as 0 and the price text is
                // empty, which is what the operator is told about.
                fail(error, fileerrors::invalidFloat(QString()));
                return false;
            }
            const QChar *start = p;
            while (p < end && !isBlankOrControl(*p))
                ++p;
            const IntRead read = readInt32(QStringView(start, p), &number);
            if (read == IntRead::OutOfRange && k == 1) {
                fail(error, visitorNumberOutOfRange(lineOf(start), QStringView(start, p)));
                return false;
            }
            if (read != IntRead::Ok) {
                fail(error, fileerrors::invalidNumericInput());
                return false;
            }
        }
        const QChar *start = p;
        while (p < end && *p != QLatin1Char('\n'))
            ++p;
        const QStringView priceText(start, p);
        if (p < end)
            ++p;
        float price = 0.0f;
        if (!parsePrice(priceText, &price)) {
            fail(error, fileerrors::invalidFloat(priceText.toString()));
            return false;
        }
        const QString impossible = impossiblePrice(lineOf(priceText.constData()), priceText, price);
        if (!impossible.isEmpty()) {
            fail(error, impossible);
            return false;
        }
        visitor[i] = numbers[1];
        number[i] = numbers[3];
        euro[i] = price;
    }

    // After the seats: the concert's identity and the sales at the door, on
    // lines of their own. Anything else there is left alone, as it always was.
    QString identity;
    bool identitySeen = false;
    DoorSaleList sold;
    for (Cursor rest{text, p - begin}; !rest.atEnd();) {
        const QStringView line = rest.readLineView().trimmed();
        if (!identitySeen && line.startsWith(kConcertPrefix)) {
            identitySeen = true;
            const QString id = line.sliced(kConcertPrefix.size()).toString();
            if (isConcertIdText(id))
                identity = id;
        } else if (line.startsWith(kSalePrefix)) {
            DoorSale sale;
            // A sale is counted once, however often its line stands there.
            if (readSaleLine(line, &sale)
                && std::none_of(sold.cbegin(), sold.cend(), [&sale](const DoorSale &d) { return d.key == sale.key; }))
                sold.append(sale);
        }
    }

    visitors = std::move(read);
    for (qsizetype i = 0; i < seatCount; ++i) {
        seats[i + 1].visitorId = visitor.at(i);
        seats[i + 1].price = euro.at(i);
    }
    if (seatNumbers)
        *seatNumbers = std::move(number);
    if (concertId)
        *concertId = identity;
    if (sales)
        *sales = std::move(sold);
    return true;
}

bool readDataFile(const QString &path, VisitorList &visitors, SeatTable &seats, QString *error,
              QByteArray *fingerprint, QString *concertId, QVector<qint32> *seatNumbers, DoorSaleList *sales)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return false;
    if (!parseDataBytes(bytes, isOwnDataFileName(path), visitors, seats, error, concertId, seatNumbers, sales))
        return false;
    if (fingerprint)
        *fingerprint = fingerprint::ofBytes(bytes);
    return true;
}

bool peekDataFile(const QString &path, qsizetype seatCount, DataFileCounts *counts, QString *error)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return false;
    VisitorList visitors(1);
    SeatTable seats(qMax<qsizetype>(seatCount, 0) + 1);
    DataFileCounts c;
    if (!parseDataBytes(bytes, true, visitors, seats, error, &c.concertId))
        return false;
    c.visitors = int(visitors.size() - 1);
    for (qsizetype i = 1; i < seats.size(); ++i)
        c.occupiedSeats += seats.at(i).visitorId > 0 ? 1 : 0;
    if (counts)
        *counts = c;
    return true;
}
