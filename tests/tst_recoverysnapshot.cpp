// The recovery file's format: what is written comes back exactly, and any
// other bytes (another version, cut short, changed) give one of the
// format's messages instead of a state.
#include "checksum.h"
#include "recoverydata.h"
#include "recoverytexts.h"
#include "snapshot.h"

#include <QRandomGenerator>
#include <QtTest>

// Registers RecoverySnapshot with the meta-type system so roundTrip_data can use it as a column
// type.
Q_DECLARE_METATYPE(RecoverySnapshot)

namespace {

// A body with a fitting length and checksum line, as if this program had
// written it: reaches the checks behind the checksum.
QByteArray sealed(const QByteArray &body)
{
    // Builds the header line, then a line with the body's byte length and its CRC-32 as eight
    // lowercase hex digits padded with zeros, then the body. For example, a 5-byte body with
    // checksum 0x1a2b gives the line "5 00001a2b".
    return "PV-RECOVERY 1\n" + QByteArray::number(body.size()) + ' '
        + QByteArray::number(crc32Of(body), 16).rightJustified(8, '0') + '\n' + body;
}

QByteArray bodyOf(const QByteArray &file)
{
    const qsizetype first = file.indexOf('\n');
    // Returns everything after the second newline, skipping the version line and the
    // length-and-checksum line. If there is no second newline, indexOf gives -1, and mid(0)
    // returns the whole file.
    return file.mid(file.indexOf('\n', first + 1) + 1);
}

bool isFormatMessage(const QString &m)
{
    // Only these four exact texts count. A message with detail appended, such as a restore error,
    // fails every check that uses this helper.
    return m == recoverytexts::notARecoveryFile() || m == recoverytexts::otherVersion()
        || m == recoverytexts::cutShort() || m == recoverytexts::damaged();
}

void compareSnapshots(const RecoverySnapshot &a, const RecoverySnapshot &b)
{
    // Compares field by field so a failure names the field that differs. QCOMPARE returns only
    // from this helper, so the caller goes on with the test already marked failed.
    QCOMPARE(a.data, b.data);
    QCOMPARE(a.prices, b.prices);
    QCOMPARE(a.variant, b.variant);
    QCOMPARE(a.title1, b.title1);
    QCOMPARE(a.title2, b.title2);
    QCOMPARE(a.fileName, b.fileName);
    QCOMPARE(a.taken, b.taken);
}

} // namespace

class TstRecoverySnapshot : public QObject
{
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void roundTrip_data();
    void roundTrip();
    void pricesKeepTwoDecimals();
    void missingTimeIsNow();
    void rejected_data();
    void rejected();
    void everyTruncationAndBitFlip();
    void randomChangesBehindTheChecksum();
    void messages();
};

void TstRecoverySnapshot::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("crc");
    // Empty input must give 0. The 32 zero bytes are four full rounds of eight with no tail, while
    // 9 and 43 bytes leave tails of one and three.
    QTest::newRow("nothing") << QByteArray() << 0u;
    QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
    QTest::newRow("43 bytes, eight at a time and the rest")
        << QByteArray("The quick brown fox jumps over the lazy dog") << 0x414FA339u;
    QTest::newRow("32 zero bytes") << QByteArray(32, '\0') << 0x190A55ADu;
}

// The common CRC-32 check values, through the eight-byte loop and the tail.
void TstRecoverySnapshot::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, crc);
    QCOMPARE(crc32Of(bytes), crc);
}

void TstRecoverySnapshot::roundTrip_data()
{
    QTest::addColumn<RecoverySnapshot>("snapshot");
    QTest::newRow("first state") << recoveryState(false);
    QTest::newRow("line breaks, quotes, percent and umlauts") << recoveryState(true);
    RecoverySnapshot fresh;
    // VisitorList(1) and the bench-only priced seats give a small data block. Setting taken in UTC
    // makes the instant independent of the machine's time zone.
    fresh.data = serializeData(VisitorList(1), pricedSeats(hall::BenchesOnly));
    fresh.taken = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QTest::newRow("fresh start, no file name, empty titles") << fresh;
    RecoverySnapshot odd = recoveryState(false, 2);
    // The title mixes '=', ';', CR, LF, tab and the literal text %0A, and all of them must come
    // back unchanged.
    odd.title1 = QStringLiteral("= ; \r\n\t %0A");
    odd.fileName = QStringLiteral("C:\\Kasse\\Daten=neu.csv");
    odd.prices = {{0, 0.01, 100.0}};
    QTest::newRow("separators in texts, extreme prices") << odd;
}

// Written and read back, the snapshot is the same, writing it again gives
// the same bytes, and its data give the visitors and seats that make
// exactly the saved data file again.
void TstRecoverySnapshot::roundTrip()
{
    QFETCH(RecoverySnapshot, snapshot);
    const QByteArray bytes = serializeSnapshot(snapshot);
    QVERIFY(bytes.startsWith("PV-RECOVERY 1\n"));
    RecoverySnapshot back;
    QString error;
    QVERIFY2(parseSnapshot(bytes, &back, &error), qPrintable(error));
    compareSnapshots(back, snapshot);
    // Serializing the read-back snapshot must give the same bytes again, so reading loses or
    // normalizes nothing the writer produced.
    QCOMPARE(serializeSnapshot(back), bytes);

    VisitorList visitors;
    SeatTable seats;
    QVERIFY2(restoreSnapshotData(back, visitors, seats, &error), qPrintable(error));
    QCOMPARE(serializeData(visitors, seats), snapshot.data);
    SeatTable numbered;
    // After restoring, each seat's number must equal the one placeSeats gives for the snapshot's
    // variant; the comparison starts at index 1.
    placeSeats(numbered, snapshot.variant);
    for (int i = 1; i < seats.size(); ++i)
        QCOMPARE(seats[i].number, numbered[i].number);
}

void TstRecoverySnapshot::pricesKeepTwoDecimals()
{
    RecoverySnapshot s = recoveryState(false, 1);
    s.prices = {{7.125, -0.001, 19.999}};
    RecoverySnapshot back;
    QString error;
    QVERIFY(parseSnapshot(serializeSnapshot(s), &back, &error));
    // Prices are rounded to two decimals on the way through: 7.125 becomes 7.13, -0.001 becomes
    // 0.0, and 19.999 becomes 20.0.
    QCOMPARE(back.prices, (std::array<double, 3>{{7.13, 0.0, 20.0}}));
}

void TstRecoverySnapshot::missingTimeIsNow()
{
    RecoverySnapshot s = recoveryState(false, 1);
    // An invalid time is written, so the reader must fill in the current UTC time, falling between
    // one millisecond before this point and the moment after parsing.
    s.taken = QDateTime();
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    RecoverySnapshot back;
    QString error;
    QVERIFY(parseSnapshot(serializeSnapshot(s), &back, &error));
    QVERIFY(back.taken >= before && back.taken <= QDateTime::currentDateTimeUtc());
}

void TstRecoverySnapshot::rejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The rows below edit this file by replace(), which leaves the bytes unchanged when nothing
    // matches. They therefore rely on the written body holding texts such as variant=2,
    // prices=18.00 and time=1.
    const QByteArray good = serializeSnapshot(recoveryState(false, 2));
    const QByteArray body = bodyOf(good);
    const QString cut = recoverytexts::cutShort();
    const QString damaged = recoverytexts::damaged();

    // Too few bytes to hold the first line count as cut short, not as another kind of file.
    QTest::newRow("empty file") << QByteArray() << cut;
    QTest::newRow("cut in the first line") << QByteArray("PV-RECO") << cut;
    // A data file does not begin with the header, so it is not a recovery file at all.
    QTest::newRow("a data file") << QByteArray("1;Müller;Kiel;\r\n***\r\n") << recoverytexts::notARecoveryFile();
    QTest::newRow("version 2") << QByteArray(good).replace("PV-RECOVERY 1\n", "PV-RECOVERY 2\n")
                               << recoverytexts::otherVersion();
    // Version 10 counts as another version rather than version 1, and whatever follows the header
    // does not matter.
    QTest::newRow("version 10") << QByteArray("PV-RECOVERY 10\n12 ab\nzukunft") << recoverytexts::otherVersion();
    // A header whose version is not a number is damaged, not another version.
    QTest::newRow("no version number") << QByteArray("PV-RECOVERY eins\n") << damaged;
    QTest::newRow("no checksum line") << QByteArray("PV-RECOVERY 1\n") << cut;
    QTest::newRow("checksum line cut") << good.left(good.indexOf('\n') + 20) << cut;
    // One byte fewer than the stated length is cut short, while one byte more is damaged.
    QTest::newRow("last byte missing") << good.chopped(1) << cut;
    QTest::newRow("a byte too many") << good + 'x' << damaged;
    // This edit keeps the length but no longer matches the checksum.
    QTest::newRow("data changed") << QByteArray(good).replace("\r\n***\r\n", "\r\n**+\r\n") << damaged;

    // Written with a fitting checksum, but not as this version writes it.
    QTest::newRow("variant 3") << sealed(QByteArray(body).replace("variant=2", "variant=3")) << damaged;
    QTest::newRow("variant -1") << sealed(QByteArray(body).replace("variant=2", "variant=-1")) << damaged;
    // A price must use a point, have exactly two decimals and be finite.
    QTest::newRow("price with comma") << sealed(QByteArray(body).replace("prices=18.00", "prices=18,00")) << damaged;
    // Dropping "18.00 " leaves two prices where three are written.
    QTest::newRow("two prices") << sealed(QByteArray(body).replace("prices=18.00 ", "prices=")) << damaged;
    QTest::newRow("price of three decimals") << sealed(QByteArray(body).replace("18.00", "18.000")) << damaged;
    QTest::newRow("price not finite") << sealed(QByteArray(body).replace("18.00", "1e999.00")) << damaged;
    QTest::newRow("time not a number") << sealed(QByteArray(body).replace("time=1", "time=x")) << damaged;
    // Swapping title1 and title2 keeps every key present, so it is the order of the keys that gets
    // refused.
    QTest::newRow("keys swapped") << sealed(QByteArray(body).replace("title1=", "titleX=").replace("title2=", "title1=").replace("titleX=", "title2="))
                                  << damaged;
    // Prepending 9 to the data length makes it claim more bytes than follow.
    QTest::newRow("data length too large") << sealed(QByteArray(body).replace("data=", "data=9")) << damaged;
    // Cutting the body just before data= keeps every earlier key but drops the data.
    QTest::newRow("data line missing") << sealed(body.left(body.indexOf("data="))) << damaged;
    QTest::newRow("empty body") << sealed(QByteArray()) << damaged;
}

void TstRecoverySnapshot::rejected()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The target starts filled with another state and must still hold it afterwards, so a refused
    // parse leaves the snapshot untouched.
    RecoverySnapshot s = recoveryState(true, 1);
    QString error;
    QVERIFY(!parseSnapshot(bytes, &s, &error));
    QCOMPARE(error, message);
    compareSnapshots(s, recoveryState(true, 1));
}

// Whatever a crash or the disk does to a file: each cut and each single
// changed bit is noticed, with one of the format's messages.
void TstRecoverySnapshot::everyTruncationAndBitFlip()
{
    const RecoverySnapshot original = recoveryState(true, 2);
    const QByteArray good = serializeSnapshot(original);
    RecoverySnapshot s = original;
    QString error;
    // Every prefix from 0 bytes up to one byte short is tried, so the whole file is never parsed
    // here.
    for (qsizetype n = 0; n < good.size(); ++n) {
        error.clear();
        QVERIFY2(!parseSnapshot(good.left(n), &s, &error), qPrintable(QString::number(n)));
        QVERIFY2(isFormatMessage(error), qPrintable(error));
    }
    int flips = 0;
    for (qsizetype i = 0; i < good.size(); ++i) {
        // Each of a byte's eight bits is flipped on a fresh copy, so each try has exactly one
        // changed bit, and flips ends at eight times the file size.
        for (int bit = 0; bit < 8; ++bit, ++flips) {
            QByteArray bad = good;
            bad[i] = char(bad.at(i) ^ (1 << bit));
            error.clear();
            QVERIFY2(!parseSnapshot(bad, &s, &error), qPrintable(QStringLiteral("byte %1 bit %2").arg(i).arg(bit)));
            QVERIFY2(isFormatMessage(error), qPrintable(error));
        }
    }
    // s has gone through every refused parse, so it must still equal the original.
    compareSnapshots(s, original);
    qInfo("%lld truncations and %d bit flips of a file of %lld bytes rejected", qint64(good.size()), flips,
          qint64(good.size()));
}

// Bodies changed at random but sealed with a fitting checksum: the reader
// behind the checksum never crashes, and what it accepts can be restored
// or is refused with a message.
void TstRecoverySnapshot::randomChangesBehindTheChecksum()
{
    const QByteArray body = bodyOf(serializeSnapshot(recoveryState(false, 3)));
    // The fixed seed makes the 3000 rounds the same on every run, so a failure can be repeated.
    QRandomGenerator rng(1607);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bad = body;
        // Each round makes one to four edits: overwrite a byte with any value, remove one to eight
        // bytes, or insert one of eight characters that include the format's separators.
        const int changes = 1 + int(rng.bounded(4));
        for (int c = 0; c < changes; ++c) {
            const qsizetype at = qsizetype(rng.bounded(quint32(bad.size())));
            switch (rng.bounded(3)) {
            case 0: bad[at] = char(rng.bounded(256)); break;
            case 1: bad.remove(at, 1 + qsizetype(rng.bounded(8))); break;
            default: bad.insert(at, "\n=9;% -."[rng.bounded(8)]); break;
            }
        }
        RecoverySnapshot s;
        QString error;
        // A refusal must use a format message, and an accepted snapshot must have a variant from 0
        // to 2.
        if (!parseSnapshot(sealed(bad), &s, &error)) {
            QVERIFY2(isFormatMessage(error), qPrintable(error));
            continue;
        }
        ++accepted;
        QVERIFY(s.variant >= 0 && s.variant <= 2);
        VisitorList visitors;
        SeatTable seats;
        // An accepted snapshot either restores to a full seat table of hall::SeatCount + 1 entries
        // or fails with a non-empty message.
        if (restoreSnapshotData(s, visitors, seats, &error))
            QCOMPARE(seats.size(), hall::SeatCount + 1);
        else
            QVERIFY(!error.isEmpty());
    }
    qInfo("3000 changed bodies, %d accepted", accepted);
}

void TstRecoverySnapshot::messages()
{
    const QDateTime local(QDate(2024, 9, 8), QTime(18, 5, 59), Qt::LocalTime);
    const QString question = QStringLiteral("Das Programm wurde nicht ordentlich beendet. Ungesicherte Änderungen "
                                            "vom 08.09.2024 18:05 wiederherstellen?");
    // The question shows the time to the minute, so 18:05:59 appears as 18:05.
    QCOMPARE(recoverytexts::restoreQuestion(local), question);
    // The file keeps the time as an instant; the question shows local time.
    RecoverySnapshot s = recoveryState(false, 1);
    s.taken = local;
    RecoverySnapshot back;
    QString error;
    QVERIFY(parseSnapshot(serializeSnapshot(s), &back, &error));
    QCOMPARE(recoverytexts::restoreQuestion(back.taken), question);

    // damagedFile wraps the reason and the name the file was kept under into one sentence, with
    // the reason in parentheses.
    QCOMPARE(recoverytexts::damagedFile(recoverytexts::cutShort(), QStringLiteral("pv-1-kept-20240908-180559")),
             QStringLiteral("Die Wiederherstellungsdatei kann nicht gelesen werden (Wiederherstellungsdatei "
                            "unvollständig). Sie wurde als „pv-1-kept-20240908-180559“ aufbewahrt."));
    QCOMPARE(recoverytexts::autosaveFailed(QStringLiteral("Dateizugriff verweigert")),
             QStringLiteral("Automatische Sicherung nicht möglich: Dateizugriff verweigert"));
}

// QTEST_MAIN picks the application class from the Qt modules linked in.
QTEST_MAIN(TstRecoverySnapshot)
#include "tst_recoverysnapshot.moc"
