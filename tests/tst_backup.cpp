// Saving keeps the file's previous bytes as "<name>.bak" and saves nothing
// when that backup cannot be written; the fingerprints that tell a file read
// or written here from a changed one; the look at a file's counts.
#include "datafile.h"
#include "fileerrors.h"
#include "fingerprint.h"
#include "safefile.h"
#include "testdata.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A data file of visitors 1..count, the listed seats booked by them in turn.
QByteArray dataFile(int count, QVector<int> bookedSeats)
{
    // Index 0 holds an empty Visitor, so visitor i sits at index i and its number is i.
    VisitorList visitors{Visitor()};
    for (int i = 1; i <= count; ++i)
        visitors << person(i, QStringLiteral("Besucherin %1").arg(i), QStringLiteral("Köln"));
    // The listed seats are booked on top of the table pricedSeats() gives, so the bytes carry
    // prices as well as bookings.
    SeatTable seats = pricedSeats();
    // The k-th listed seat goes to visitor 1 + k % count; with count 3 and seats {1, 2, 40, 41}
    // that gives visitors 1, 2, 3, 1. qMax keeps the modulo away from zero when count is 0.
    for (int k = 0; k < bookedSeats.size(); ++k)
        seats[bookedSeats.at(k)].visitorId = 1 + k % qMax(count, 1);
    // saveDataKeepsBackup compares saved files against this same serializeData, so these bytes are
    // what a save of this state would write.
    return serializeData(visitors, seats);
}

} // namespace

// Every test function, and every data row, runs in a fresh temporary folder, so listings of that
// folder see only what the test made.
class TstBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keepsPreviousBytes_data();
    void keepsPreviousBytes();
    void backupThatCannotBeWritten_data();
    void backupThatCannotBeWritten();
    void saveDataKeepsBackup();

    void fingerprints();
    void readAndSaveGiveFingerprints();

    void peekCounts_data();
    void peekCounts();

private:
    // All files of a test are named inside the current temporary folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Replacing it in init destroys the previous QTemporaryDir, which removes that folder with
    // everything left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstBackup::init()
{
    // QtTest calls init before each test function and before each of its data rows, so each row
    // starts with an empty folder.
    m_dir = std::make_unique<QTemporaryDir>();
    // Without a folder no row can run, so the test stops here.
    QVERIFY(m_dir->isValid());
}

void TstBackup::keepsPreviousBytes_data()
{
    QTest::addColumn<QByteArray>("old");       // the file before; "-" for none
    QTest::addColumn<QByteArray>("oldBackup"); // "<name>.bak" before; "-" for none
    QTest::addColumn<QByteArray>("bytes");     // what is saved
    QTest::addColumn<QByteArray>("backup");    // "<name>.bak" after; "-" for none
    // With nothing on disk there is nothing to keep, and no ".bak" may appear.
    QTest::newRow("no old file, no backup") << QByteArray("-") << QByteArray("-") << QByteArray("neu")
                                            << QByteArray("-");
    // The backup keeps the old bytes exactly, line ends included.
    QTest::newRow("old file kept") << QByteArray("alt\r\n") << QByteArray("-") << QByteArray("neu")
                                   << QByteArray("alt\r\n");
    // An empty file is still a previous state: the backup exists, with zero bytes, which the
    // listing tells apart from no backup.
    QTest::newRow("empty old file kept") << QByteArray("") << QByteArray("-") << QByteArray("neu")
                                         << QByteArray("");
    // The file's current bytes replace what the backup held before.
    QTest::newRow("older backup replaced") << QByteArray("alt") << QByteArray("uralt") << QByteArray("neu")
                                           << QByteArray("alt");
    // Saving the same state twice must not make the backup a copy of it.
    QTest::newRow("same bytes keep the older backup") << QByteArray("gleich") << QByteArray("uralt")
                                                      << QByteArray("gleich") << QByteArray("uralt");
    // Many non-ASCII bytes and a closing zero byte must reach the backup unchanged and at full
    // length.
    QTest::newRow("large binary old file") << QByteArray(300000, '\xE4') + QByteArray(1, '\0')
                                           << QByteArray("-") << QByteArray("neu")
                                           << QByteArray(300000, '\xE4') + QByteArray(1, '\0');
}

void TstBackup::keepsPreviousBytes()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, oldBackup);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, backup);
    const QString file = path(QStringLiteral("daten.csv"));
    // The backup's name is exactly the file name plus ".bak"; the listings below rely on it.
    QCOMPARE(backupPath(file), file + QStringLiteral(".bak"));
    // An empty old file is "" and not "-", so it is still written.
    if (old != "-")
        QVERIFY(writeFileBytes(file, old));
    if (oldBackup != "-")
        QVERIFY(writeFileBytes(backupPath(file), oldBackup));
    QString error;
    // On failure the message from the save is printed with the check.
    QVERIFY2(writeFileKeepingBackup(file, bytes, &error), qPrintable(error));
    // In every row the file afterwards holds exactly the saved bytes.
    QCOMPARE(fileBytes(file), bytes);
    if (backup == "-") {
        // The whole listing is compared, so neither a backup nor a temporary file may be left.
        QCOMPARE(entries(m_dir->path()), QStringList{"daten.csv"});
    } else {
        QCOMPARE(entries(m_dir->path()), (QStringList{"daten.csv", "daten.csv.bak"}));
        QCOMPARE(fileBytes(backupPath(file)), backup);
    }
}

// When the backup fails the file is not touched at all, and the message
// says it was the backup.
void TstBackup::backupThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup name is a folder")
        << "folder" << "Sicherungskopie „daten.csv.bak“: Dateizugriff verweigert";
    QTest::newRow("backup name is a full device")
        << "device" << "Sicherungskopie „daten.csv.bak“ ist keine gewöhnliche Datei";
}

void TstBackup::backupThatCannotBeWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString file = path(QStringLiteral("daten.csv"));
    const QByteArray old = dataFile(3, {1, 2});
    QVERIFY(writeFileBytes(file, old));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(backupPath(file)));
        QVERIFY(writeFileBytes(backupPath(file) + QStringLiteral("/darin.txt"), "bleibt"));
    } else if (::mknod(QFile::encodeName(backupPath(file)).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        QSKIP("cannot make a full device here");
    }
    // Taken after the setup, so the failing save must leave exactly these names behind.
    const QStringList before = entries(m_dir->path());
    QString error;
    // "neu" differs from the old bytes, so any write to the file would show below.
    QVERIFY(!writeFileKeepingBackup(file, "neu", &error));
    QCOMPARE(error, message);
    // The file still holds the data written before: a failed backup stops the save before it
    // touches the file.
    QCOMPARE(fileBytes(file), old);
    QCOMPARE(entries(m_dir->path()), before); // no temporary file left
    if (kind == QLatin1String("folder"))
        QCOMPARE(entries(backupPath(file)), QStringList{"darin.txt"});

    // saveDataFile goes the same way and reports the same.
    error.clear();
    // The error was cleared first, so the comparison sees only this call's message.
    QVERIFY(!saveDataFile(file, VisitorList{Visitor(), person(1, "x")}, pricedSeats(), &error));
    QCOMPARE(error, message);
    QCOMPARE(fileBytes(file), old);
}

void TstBackup::saveDataKeepsBackup()
{
    const QString file = path(QStringLiteral("Beispieldaten.csv"));
    const VisitorList first{Visitor(), person(1, "Anna")};
    const VisitorList second{Visitor(), person(1, "Anna"), person(2, "Bert")};
    QString error;
    QVERIFY(saveDataFile(file, first, pricedSeats(), &error));
    // The first save finds no file, so it makes no backup.
    QVERIFY(!QFileInfo::exists(backupPath(file)));
    QVERIFY(saveDataFile(file, second, pricedSeats(), &error));
    // The backup holds the first state byte for byte, the state the second save replaced.
    QCOMPARE(fileBytes(backupPath(file)), serializeData(first, pricedSeats()));
    QCOMPARE(fileBytes(file), serializeData(second, pricedSeats()));
}

void TstBackup::fingerprints()
{
    const QString file = path(QStringLiteral("a.csv"));
    // An empty fingerprint means no readable file: missing, unnamed, a folder, or a device without
    // end.
    QCOMPARE(fingerprint::ofFile(file), QByteArray()); // no file
    QCOMPARE(fingerprint::ofFile(QString()), QByteArray());
    QCOMPARE(fingerprint::ofFile(m_dir->path()), QByteArray()); // a folder
    if (QFileInfo::exists(QStringLiteral("/dev/zero")))
        QCOMPARE(fingerprint::ofFile(QStringLiteral("/dev/zero")), QByteArray()); // never ends
    QVERIFY(writeFileBytes(file, ""));
    const QByteArray empty = fingerprint::ofFile(file);
    // An empty file still gets a fingerprint, so "empty file" and "no file" stay apart.
    QVERIFY(!empty.isEmpty()); // an empty file is still a file
    QCOMPARE(empty, fingerprint::ofBytes(QByteArray()));
    QVERIFY(writeFileBytes(file, "1;a;b;c\r\n"));
    const QByteArray one = fingerprint::ofFile(file);
    // The fingerprint follows the bytes: ofFile gives what ofBytes gives for the file's content.
    QCOMPARE(one, fingerprint::ofBytes("1;a;b;c\r\n"));
    QVERIFY(one != empty);
    // Same size, one byte changed, so only the content can tell the two apart.
    QVERIFY(writeFileBytes(file, "1;a;b;d\r\n")); // one byte changed, same size
    QVERIFY(fingerprint::ofFile(file) != one);
}

// The fingerprint of what was read or written is what is on disk then; a
// reading that fails leaves the fingerprint alone.
void TstBackup::readAndSaveGiveFingerprints()
{
    const QString file = path(QStringLiteral("daten.csv"));
    QByteArray fp;
    QString error;
    // The last argument receives the fingerprint of the bytes just written.
    QVERIFY(saveDataFile(file, VisitorList{Visitor(), person(1, "Anna")}, pricedSeats(), &error, &fp));
    QCOMPARE(fp, fingerprint::ofFile(file));

    // Another program wrote the file anew, in UTF-8.
    QVERIFY(writeFileBytes(file, cp1252::decode(dataFile(2, {5})).toUtf8()));
    VisitorList visitors{Visitor()};
    SeatTable seats = pricedSeats();
    QByteArray read;
    QVERIFY2(readDataFile(file, visitors, seats, &error, &read), qPrintable(error));
    // The fingerprint is of the file's UTF-8 bytes as they lie on disk, not of the data after
    // decoding.
    QCOMPARE(read, fingerprint::ofFile(file));
    QVERIFY(read != fp);

    QVERIFY(writeFileBytes(file, "\xFF\xFE" "a")); // UTF-16 cut in a character
    // Any write to the out value, even an empty one, would change this marker.
    QByteArray untouched = "vorher";
    QVERIFY(!readDataFile(file, visitors, seats, &error, &untouched));
    QCOMPARE(error, fileerrors::unreadableEncoding());
    QCOMPARE(untouched, QByteArray("vorher"));
}

void TstBackup::peekCounts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // "-" for no file, "/" for a folder
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("visitors");
    QTest::addColumn<int>("occupied");
    QTest::addColumn<QString>("message");
    // Five visitors and seven booked seats; by turn the seats go to visitors 1, 2, 3, 4, 5, 1, 2.
    const QByteArray five = dataFile(5, {1, 2, 3, 40, 41, 42, 180});
    QTest::newRow("data file") << "d.csv" << five << true << 5 << 7 << "";
    // The name ending does not decide how the file is read; the content does.
    QTest::newRow("data file named .txt") << "d.txt" << five << true << 5 << 7 << "";
    // The file starts with the byte pair FF FE. Each decoded character takes one UTF-16 unit, so
    // the data part is twice the byte count of the data file.
    QTest::newRow("data file in UTF-16")
        << "d.csv" << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(cp1252::decode(five).utf16()), five.size() * 2)
        << true << 5 << 7 << "";
    // Seats 4 and 5 are free in the data file. In this copy seat 4 is booked by visitor 9, who is
    // not among the five, and seat 5 by -3. Only seat 4 counts, so 7 occupied seats become 8.
    QByteArray gone = five;
    gone.replace("\r\n4 0 ", "\r\n4 9 ").replace("\r\n5 0 ", "\r\n5 -3 ");
    // A booking of a visitor no longer listed still holds its seat; a
    // negative number does not.
    QTest::newRow("booking of a gone visitor") << "d.csv" << gone << true << 5 << 8 << "";
    // A file with no visitors and no bookings is still readable, with both counts 0.
    QTest::newRow("no visitors") << "d.csv" << dataFile(0, {}) << true << 0 << 0 << "";
    // A visitor list has no seat part, so the look runs past its end.
    QTest::newRow("visitor list") << "d.csv" << QByteArray("Anna;Ort;;2\r\n") << false << 0 << 0
                                  << fileerrors::readBeyondEnd();
    QTest::newRow("empty file") << "d.csv" << QByteArray() << false << 0 << 0 << fileerrors::readBeyondEnd();
    // Half the file ends inside the seat lines, where an empty field fails as a number.
    QTest::newRow("cut seat part") << "d.csv" << five.left(five.size() / 2) << false << 0 << 0
                                   << "'' ist kein gültiger Gleitkommawert";
    // The byte pair FE FF and one byte more: an odd length no UTF-16 text can have.
    QTest::newRow("damaged UTF-16") << "d.csv" << QByteArray("\xFE\xFF\x00", 3) << false << 0 << 0
                                    << fileerrors::unreadableEncoding();
    QTest::newRow("no file") << "d.csv" << QByteArray("-") << false << 0 << 0 << fileerrors::fileNotFound();
    QTest::newRow("folder") << "d.csv" << QByteArray("/") << false << 0 << 0
                            << fileerrors::notRegularFile(QStringLiteral("d.csv"));
}

void TstBackup::peekCounts()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(int, visitors);
    QFETCH(int, occupied);
    QFETCH(QString, message);
    const QString file = path(name);
    // "/" makes a folder under the file name, and "-" leaves the name unused.
    if (bytes == "/")
        QVERIFY(QDir().mkpath(file));
    else if (bytes != "-")
        QVERIFY(writeFileBytes(file, bytes));
    DataFileCounts counts;
    // A failing look must leave the counts untouched, so this mark has to survive it.
    counts.visitors = -1;
    QString error;
    QCOMPARE(peekDataFile(file, 180, &counts, &error), readable);
    if (readable) {
        QCOMPARE(counts.visitors, visitors);
        QCOMPARE(counts.occupiedSeats, occupied);
    } else {
        QCOMPARE(error, message);
        QCOMPARE(counts.visitors, -1);
    }
    // Looking never writes: the file keeps its bytes.
    if (bytes != "-" && bytes != "/")
        QCOMPARE(fileBytes(file), bytes); // only looked at
}

// A test main without a GUI; all checks run on files and data alone.
QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
