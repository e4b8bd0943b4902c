/*
 * Writes and reads the door's admission journals. lineOf turns an AdmissionEvent into one
 * checksummed text line, and append writes a batch of such lines to a journal file and waits until
 * they are on the disk. read splits a journal back into events through parseLine, which drops any
 * line whose check does not match or whose fields do not parse. pathFor and journalsOf name the
 * journals of one data file, one per desk. Errors reach callers as German messages through fail
 * and journalMessage.
 */
#include "admissionjournal.h"

#include "fileerrors.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace admissionjournal {

namespace {

// parseLine compares the fifth field against the same bytes lineOf writes, so changing one of
// these words leaves lines written with the old word unreadable; kSuffix also decides which files
// journalsOf lists.
const char kAdmitted[] = "eingelassen";
const char kTakenBack[] = "zurückgenommen";
const char kSold[] = "verkauft";
const char kCancelled[] = "storniert";
const char kSuffix[] = ".einlass";

// "12,13,14": at least one seat, each from 1.
bool parseSeats(const QByteArray &text, QVector<int> *seats)
{
    QVector<int> out;
    // Empty text splits into one empty part, which fails toInt, so success always means at least
    // one seat; *seats is left untouched on any failure.
    for (const QByteArray &part : text.split(',')) {
        bool ok = false;
        const int seat = part.toInt(&ok);
        if (!ok || seat < 1)
            return false;
        out.append(seat);
    }
    *seats = std::move(out);
    return true;
}

// Fills the sale part of a nine-field line, whose seats sit in field 2 as for admissions. The
// first seat becomes e->seat, which parseSeats keeps non-empty. The price must lie in [0, 1e7),
// and a sale needs a visitor above 0, unlike an admission line.
bool parseSale(const QList<QByteArray> &fields, AdmissionEvent *e)
{
    // fields 5..8: payment, price, key, name
    if (!parseSeats(fields.at(2), &e->seats))
        return false;
    e->seat = e->seats.first();
    bool priceOk = false;
    e->sale.price = fields.at(6).toDouble(&priceOk);
    e->sale.key = QString::fromLatin1(fields.at(7));
    e->sale.visitor = e->visitor;
    e->sale.time = e->time;
    e->name = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(8)));
    return priceOk && e->sale.price >= 0 && e->sale.price < 1e7 && doorsale::isKey(e->sale.key)
        && doorsale::paymentFromName(QString::fromUtf8(fields.at(5)), &e->sale.payment) && e->visitor > 0;
}

// The CRC-16 as lowercase hex, padded with zeros to four digits: a checksum of 0x3a gives "003a".
// lineOf appends it and parseLine recomputes it over the same bytes.
QByteArray checkOf(QByteArrayView text)
{
    return QByteArray::number(qChecksum(text), 16).rightJustified(4, '0');
}

// Sets *error only when a pointer is given and returns false, so callers can end with return
// fail(...).
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QString journalMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Einlassdatei „%1“: %2").arg(QFileInfo(path).fileName(), reason);
}

// Loops over partial writes and retries on EINTR. A write of zero bytes is reported as EIO, so a
// caller finds an errno to report in both failure cases.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Fsyncs the folder so that the directory entry of a newly created journal is on the disk as well
// as its contents; on failure errno says why.
bool syncFolderOf(const QString &path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Accepts a line only if exactly four characters follow its last ';' and they equal checkOf of
// everything before that ';'. Five fields make an admission or taking back, nine a sale; *event
// changes only on success.
bool parseLine(QByteArrayView line, AdmissionEvent *event)
{
    const qsizetype lastSep = line.lastIndexOf(';');
    if (lastSep < 0 || line.size() - lastSep - 1 != 4)
        return false;
    if (checkOf(line.first(lastSep)) != line.sliced(lastSep + 1))
        return false;
    const QList<QByteArray> fields = line.first(lastSep).toByteArray().split(';');
    if (fields.size() != 5 && fields.size() != 9)
        return false;
    AdmissionEvent e;
    e.time = QDateTime::fromString(QString::fromLatin1(fields.at(0)), Qt::ISODateWithMs);
    e.code = QString::fromLatin1(fields.at(1));
    bool visitorOk = false;
    e.visitor = fields.at(3).toInt(&visitorOk);
    if (!e.time.isValid() || !visitorOk)
        return false;
    if (fields.size() == 9) {
        if (fields.at(4) == kSold)
            e.action = AdmissionEvent::Sold;
        else if (fields.at(4) == kCancelled)
            e.action = AdmissionEvent::SaleCancelled;
        else
            return false;
        if (!parseSale(fields, &e))
            return false;
        *event = e;
        return true;
    }
    // An admission's seat is one number from 1; its visitor may be any integer.
    bool seatOk = false;
    e.seat = fields.at(2).toInt(&seatOk);
    if (fields.at(4) == kAdmitted)
        e.action = AdmissionEvent::Admitted;
    else if (fields.at(4) == QByteArray(kTakenBack))
        e.action = AdmissionEvent::TakenBack;
    else
        return false;
    if (!seatOk || e.seat < 1)
        return false;
    *event = e;
    return true;
}

} // namespace

// Checks UTF-16 code units, so only ASCII a-z and 0-9 pass: "tuer2" is accepted, "Tuer2" and ""
// are not.
bool isDeskName(const QString &desk)
{
    if (desk.isEmpty() || desk.size() > 20)
        return false;
    for (QChar c : desk) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

// For data file "k.dat" and desk "tuer2" this gives "k.dat.einlass-tuer2"; an empty desk gives
// "k.dat.einlass", the main journal.
QString pathFor(const QString &dataFile, const QString &desk)
{
    QString path = dataFile + QLatin1String(kSuffix);
    if (!desk.isEmpty())
        path += QLatin1Char('-') + desk;
    return path;
}

QStringList journalsOf(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    const QString own = info.fileName() + QLatin1String(kSuffix);
    QDir dir = info.absoluteDir();
    // Pipes and devices are listed too: reading refuses them with a message
    // instead of leaving them unseen.
    // Compared as text, not as a pattern: a file name may hold "[", "*" or "?".
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    QStringList paths;
    for (const QString &name : names) {
        // Keeps the main journal and each "<own>-<desk>" whose tail is a valid desk name, so
        // "k.dat.einlass-tuer2" is listed but "k.dat.einlass-alt.bak" is not; the order stays the
        // one from entryList.
        if (name == own || (name.startsWith(own + QLatin1Char('-')) && isDeskName(name.mid(own.size() + 1))))
            paths.append(dir.filePath(name));
    }
    return paths;
}

QByteArray lineOf(const AdmissionEvent &e)
{
    // With the offset from UTC, so desks in other settings, and the night the
    // clocks go back, still order their lines right.
    QByteArray text = e.time.toOffsetFromUtc(e.time.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1();
    text += ';' + e.code.toLatin1() + ';';
    if (e.isSale()) {
        QByteArrayList seats;
        for (int seat : e.seats)
            seats.append(QByteArray::number(seat));
        // The seats go into one field as "12,13", which parseSeats reads back.
        text += seats.join(',') + ';' + QByteArray::number(e.visitor) + ';';
        text += e.action == AdmissionEvent::Sold ? QByteArray(kSold) : QByteArray(kCancelled);
        // The price always has two decimals, 40 as "40.00".
        text += ';' + doorsale::paymentName(e.sale.payment).toUtf8() + ';' + QByteArray::number(e.sale.price, 'f', 2);
        // Only the name is percent-encoded, which keeps a ';' or newline in it from splitting the
        // line.
        text += ';' + e.sale.key.toLatin1() + ';' + e.name.toUtf8().toPercentEncoding();
        // The check covers everything before its own ';', the same span parseLine recomputes.
        return text + ';' + checkOf(text) + '\n';
    }
    text += QByteArray::number(e.seat) + ';' + QByteArray::number(e.visitor) + ';';
    text += e.action == AdmissionEvent::Admitted ? QByteArray(kAdmitted) : QByteArray(kTakenBack);
    return text + ';' + checkOf(text) + '\n';
}

bool append(const QString &path, const QVector<AdmissionEvent> &events, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Records whether the file was there before the open creates it; the folder is synced only for
    // a new file.
    bool existed = false;
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(error, journalMessage(path, fileerrors::notRegularFile(QFileInfo(path).fileName())));
        existed = true;
    } else if (errno != ENOENT) {
        return fail(error, journalMessage(path, fileerrors::fromErrno(errno)));
    }
    // No link is followed and no pipe waited on, should one appear after the look.
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(error, journalMessage(path, fileerrors::fromErrno(errno)));
    const auto closeFailing = [&](int err) {
        ::close(fd);
        return fail(error, journalMessage(path, fileerrors::fromErrno(err)));
    };
    // The fstat after the open decides; its size is also the length a failed write is cut back to.
    if (::fstat(fd, &st) != 0)
        return closeFailing(errno);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, journalMessage(path, fileerrors::notRegularFile(QFileInfo(path).fileName())));
    }
    QByteArray bytes;
    // A non-empty journal that does not end in a newline holds a line cut short. One '\n' closes
    // it, so the first new line starts on a line of its own.
    if (st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) != 1)
            return closeFailing(errno ? errno : EIO);
        if (last != '\n')
            bytes += '\n';
    }
    // All lines are built first and written as one buffer, so the undo below covers the whole
    // batch.
    for (const AdmissionEvent &e : events)
        bytes += lineOf(e);
    // Lines that did not all reach the disk do not count: the journal goes
    // back to what it held, so no reading finds some of them.
    const auto undoWrite = [&](int err) {
        (void)::ftruncate(fd, st.st_size);
        (void)::fsync(fd);
        return closeFailing(err);
    };
    // A failed write or fsync cuts the file back to its earlier size before reporting the first
    // error.
    if (!writeAll(fd, bytes))
        return undoWrite(errno);
    if (::fsync(fd) != 0)
        return undoWrite(errno);
    if (::close(fd) != 0)
        return fail(error, journalMessage(path, fileerrors::fromErrno(errno)));
    if (!existed && !syncFolderOf(path))
        return fail(error, journalMessage(path, fileerrors::fromErrno(errno)));
    return true;
}

bool read(const QString &path, Contents *contents, QString *error)
{
    QByteArray bytes;
    QString readError;
    if (!readWholeFile(path, &bytes, &readError, kMaxReadSize, Links::Refuse))
        return fail(error, journalMessage(path, readError));
    Contents c;
    qsizetype pos = 0;
    int lineNumber = 0;
    while (pos < bytes.size()) {
        ++lineNumber;
        const qsizetype end = bytes.indexOf('\n', pos);
        const bool whole = end >= 0;
        const QByteArrayView line = QByteArrayView(bytes).sliced(pos, (whole ? end : bytes.size()) - pos);
        pos = whole ? end + 1 : bytes.size();
        if (line.isEmpty())
            continue; // the end of a line cut short, closed by the next writer
        AdmissionEvent e;
        if (!whole) {
            c.problems.append(journalMessage(path, QStringLiteral("Zeile %1 ist unvollständig und wird übersprungen")
                                                       .arg(lineNumber)));
        } else if (!parseLine(line, &e)) {
            c.problems.append(journalMessage(path, QStringLiteral("Zeile %1 ist beschädigt und wird übersprungen")
                                                       .arg(lineNumber)));
        } else {
            c.events.append(e);
        }
    }
    *contents = std::move(c);
    return true;
}

} // namespace admissionjournal
