/*
 * Tests the reading and saving of the program's data files. It covers single fields and whole
 * numbers taken from a line, and the check of a file name's extension. It also covers code page
 * 1252 text in both directions, own files (visitor lines, a "***" line, then 180 seat lines),
 * import files (visitor lines only) and how each failure behaves. Every test slot runs in its own
 * temporary directory, made by init and removed by cleanup, which also unmounts a tmpfs if
 * fullDiskKeepsOldFile mounted one. Most tests start from loadedState(), so a failed read must
 * leave every field as it was and a successful one must visibly replace it. Comparisons go through
 * the dump() string lists.
 */
#include "datafile.h"
#include "visitornumbers.h"
#include "testdata.h"
#include "halllayout.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Readable forms, so that a failing comparison shows what differs.
QStringList dump(const VisitorList &visitors)
{
    // Each visitor becomes "id|name|place|remark", the placeholder at index 0 included, which
    // shows as "0|||" in the expected lists below.
    QStringList out;
    for (const Visitor &p : visitors)
        out << QStringLiteral("%1|%2|%3|%4").arg(p.id).arg(p.name, p.place, p.remark);
    return out;
}

// Every seat field goes into the line, not only the ones a file holds, so a read that touched row,
// number, category, position or type would show up too.
QStringList dump(const SeatTable &seats)
{
    QStringList out;
    for (const Seat &s : seats) {
        // The price is written with 9 significant digits, enough to tell any two different float
        // values apart; 0.05f and a neighbouring float would differ here.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(s.row)
                   .arg(s.number)
                   .arg(s.visitorId)
                   .arg(s.category)
                   .arg(double(s.price), 0, 'g', 9)
                   .arg(double(s.x0))
                   .arg(double(s.y0))
                   .arg(s.type);
    }
    return out;
}

// "***" and one line per seat: index, visitor number, row, seat number, category, "20,00".
QByteArray seatPart(const SeatTable &seats, int lines, const QByteArray &lineEnd = "\r\n")
{
    // Seat lines are numbered from 1 and read seats.at(1) up to seats.at(lines); the seat at index
    // 0 is never written. The price is always "20,00", which is what pricedSeats() saves as, as
    // savesStartStateByteExact checks byte for byte.
    QByteArray out = "***" + lineEnd;
    // With lines below 180 the part stops early; tests add their own line after seatPart(layout,
    // 16) and the rest of a full part after it.
    for (int i = 1; i <= lines; ++i) {
        const Seat &s = seats.at(i);
        out += QByteArray::number(i) + ' ' + QByteArray::number(s.visitorId) + ' '
               + QByteArray::number(s.row) + ' ' + QByteArray::number(s.number) + ' '
               + QByteArray::number(s.category) + " 20,00" + lineEnd;
    }
    return out;
}

// A loaded state that differs from a fresh start in every part a reading
// could touch.
struct State
{
    // Index 0 holds a placeholder visitor, not read from any line.
    VisitorList visitors;
    // Seat table as returned by pricedSeats(), indexed from 1 like the file's seat lines.
    SeatTable seats;
};

// Holds visitors 4 and 9 beside the placeholder, with seat 1 booked by 4 at 12.5 and seat 180
// booked by 9. A read that succeeds must replace all of this, and one that fails must leave
// exactly this.
State loadedState()
{
    State s;
    s.visitors = {Visitor(), person(4, "Alt", "Altdorf", "alt"), person(9, "Zwei", "", "")};
    s.seats = pricedSeats();
    s.seats[1].visitorId = 4;
    s.seats[1].price = 12.5f;
    s.seats[180].visitorId = 9;
    return s;
}

// The placeholder comes first, then visitors numbered 1 to count. Each has a "ß" and an en dash,
// both of which code page 1252 holds, so saving them needs no '?'.
VisitorList manyVisitors(int count)
{
    VisitorList visitors{Visitor()};
    for (int i = 1; i <= count; ++i)
        visitors << person(i, QStringLiteral("Besucher Nummer %1").arg(i), QStringLiteral("Großstadt"),
                          QStringLiteral("Tel. 0123/456789 – Mail b%1@example.org").arg(i));
    return visitors;
}

} // namespace

// Test slots for the data file functions, each run between init and cleanup. Tests that write
// files use path() inside the per-test temporary directory. fullDiskKeepsOldFile records a mount
// in m_mount so that cleanup can undo it even when the test fails halfway.
class TstDataFile : public QObject
{
    Q_OBJECT

private slots:
    void tooManyVisitorsAreRefused();
    void init();
    void cleanup();

    void nextField_data();
    void nextField();
    void nextIntField_data();
    void nextIntField();
    void extension_data();
    void extension();

    void savesStartStateByteExact();
    void roundTripInCodePage1252();
    void savingReplacesOldFile();
    void lineBreaksInTextsKeepFileReadable();
    void everyCharacterEncodedAlikeAtEveryPlace();
    void everyByteDecodedAlikeAtEveryPlace();
    void longTextsSavedWhole();

    void visitorLines_data();
    void visitorLines();
    void importLines();
    void importLeavesSeatsAlone();
    void readsNameAsImportOrOwnFile();

    void seatLines_data();
    void priceRoundingToZeroSavesAsZero();
    void seatLines();
    void badSeatPartChangesNothing_data();
    void badSeatPartChangesNothing();
    void impossibleVisitorNumber_data();
    void impossibleVisitorNumber();
    void numbersHeldTwiceAndSeatsOfNoVisitor();

    void readFailuresChangeNothing_data();
    void readFailuresChangeNothing();
    void saveFailuresKeepOldFile_data();
    void saveFailuresKeepOldFile();
    void fullDiskKeepsOldFile();

    void arbitraryBytesNeverCrash();

private:
    // Owned here: created in init, deleted and reset in cleanup, so every test slot sees an empty
    // directory.
    QTemporaryDir *m_dir = nullptr;
    // Empty unless fullDiskKeepsOldFile mounted a tmpfs. It is set only after the mount succeeded,
    // so cleanup never unmounts something it did not mount.
    QString m_mount;
    // Joins a name to the temporary directory; names with a slash reach into subfolders made by
    // the test.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

// A QVERIFY failure here fails the current test before it runs.
void TstDataFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TstDataFile::cleanup()
{
    // Unmount first: the mount point lies inside the temporary directory, which is deleted just
    // after.
    if (!m_mount.isEmpty()) {
        QProcess::execute(QStringLiteral("umount"), {m_mount});
        m_mount.clear();
    }
    delete m_dir;
    m_dir = nullptr;
}

// Each row gives the input line, the field nextField should return and what should remain of the
// line afterwards.
void TstDataFile::nextField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("rest");
    QTest::newRow("first field") << "a;b;c" << "a" << "b;c";
    QTest::newRow("no separator") << "abc" << "abc" << "";
    // Only the line's outer ends are trimmed: the blank before ';' stays in the field and the
    // blank after it stays in the rest.
    QTest::newRow("both ends trimmed, field itself not") << " \t a ; b \r" << "a " << " b";
    QTest::newRow("empty field") << ";x" << "" << "x";
    QTest::newRow("blank line") << " \t " << "" << "";
    // Characters 1 and 31 count as blanks to trim, like space and tab.
    QTest::newRow("control characters") << QString(QChar(1)) + "a;" + QChar(31) << "a" << "";
}

void TstDataFile::nextField()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, rest);
    // nextField takes the line by reference and cuts the field and its separator off the front.
    QCOMPARE(::nextField(line, QLatin1Char(';')), field);
    QCOMPARE(line, rest);
}

// Each row gives the line, the value returned and the rest left in the line. The value is 0
// whenever the field is not one whole number, and the field is consumed all the same.
void TstDataFile::nextIntField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("rest");
    QTest::newRow("decimal") << "42;Name" << 42 << "Name";
    QTest::newRow("whole line") << "  17  " << 17 << "";
    QTest::newRow("signs") << "-8;" << -8 << "";
    QTest::newRow("plus") << "+8" << 8 << "";
    // '$', 'x', 'X', '0x' and '0X' all start hexadecimal digits, with a sign allowed before them.
    QTest::newRow("dollar hex") << "$1F;x" << 31 << "x";
    QTest::newRow("x hex") << "x1f" << 31 << "";
    QTest::newRow("X hex") << "X10" << 16 << "";
    QTest::newRow("0x hex") << "0xFf" << 255 << "";
    QTest::newRow("0X hex") << "0X10" << 16 << "";
    QTest::newRow("negative hex") << "-$10" << -16 << "";
    QTest::newRow("largest") << "2147483647" << 2147483647 << "";
    // The 32-bit limits are both accepted; one past them, decimal or hexadecimal, gives 0 like any
    // other bad field.
    QTest::newRow("smallest") << "-2147483648" << int(std::numeric_limits<qint32>::min()) << "";
    QTest::newRow("too large") << "2147483648" << 0 << "";
    QTest::newRow("hex too large") << "$80000000" << 0 << "";
    QTest::newRow("letters") << "x;Muster" << 0 << "Muster";
    // "7 " is not trimmed inside the line, so the blank makes it no whole number, whereas "  17  "
    // alone is trimmed at both line ends.
    QTest::newRow("trailing blank in field") << "7 ;a" << 0 << "a";
    QTest::newRow("empty") << ";a" << 0 << "a";
    QTest::newRow("sign only") << "-" << 0 << "";
    QTest::newRow("prefix only") << "$" << 0 << "";
    // Without a prefix the digits are decimal, so the hex letter spoils the field.
    QTest::newRow("decimal with hex letter") << "1a" << 0 << "";
    // 5000 nines overflow any integer type, so they must read as 0 and not wrap around.
    QTest::newRow("many digits") << QString(5000, QLatin1Char('9')) << 0 << "";
}

void TstDataFile::nextIntField()
{
    QFETCH(QString, line);
    QFETCH(int, value);
    QFETCH(QString, rest);
    QCOMPARE(::nextIntField(line, QLatin1Char(';')), value);
    QCOMPARE(line, rest);
}

// Only a last extension of ".csv", in any letter case, counts as the program's own format. '/',
// '\\' and ':' all end the part that is searched for it.
void TstDataFile::extension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");
    QTest::newRow("liste.CSV") << "liste.CSV" << true;
    QTest::newRow("liste.Csv") << "liste.Csv" << true;
    QTest::newRow("liste.csv") << "liste.csv" << true;
    QTest::newRow("full path") << "/home/a.b/Beispieldaten.csv" << true;
    QTest::newRow("liste.txt") << "liste.txt" << false;
    QTest::newRow("liste") << "liste" << false;
    QTest::newRow("liste.csv.bak") << "liste.csv.bak" << false;
    QTest::newRow("dot in a folder only") << "C:\\daten.csv\\liste" << false;
    QTest::newRow("drive after dot") << "a.csv:x" << false;
    QTest::newRow("folder with slash") << "/tmp/x.csv/liste" << false;
    QTest::newRow("longer extension") << "liste.csvx" << false;
    // A name that is nothing but ".csv" still counts as own.
    QTest::newRow("only the extension") << ".csv" << true;
}

void TstDataFile::extension()
{
    QFETCH(QString, name);
    QFETCH(bool, own);
    QCOMPARE(isOwnDataFileName(name), own);
}

// With only the placeholder there are no visitor lines, so the file starts straight with "***".
void TstDataFile::savesStartStateByteExact()
{
    const SeatTable seats = pricedSeats();
    const QString file = path(QStringLiteral("Beispieldaten.csv"));
    QString error;
    QVERIFY2(saveDataFile(file, VisitorList{Visitor()}, seats, &error), qPrintable(error));
    const QByteArray bytes = fileBytes(file);
    QCOMPARE(bytes, seatPart(seats, 180));
    // The first seat line reads index 1, visitor 0, row 1, number 1, category 1, price 20,00.
    QVERIFY(bytes.startsWith("***\r\n1 0 1 1 1 20,00\r\n2 0 1 2 1 20,00\r\n"));
    QVERIFY(bytes.endsWith("\r\n180 0 15 11 3 20,00\r\n"));
    // 181 line ends, "***" plus 180 seats. The two counts being equal means every '\n' has its
    // '\r' before it.
    QCOMPARE(bytes.count('\n'), 181);
    QCOMPARE(bytes.count("\r\n"), 181);
}

// Writes visitors and seats with characters inside and outside the code page, reads them back into
// a start state, and saves again to see the result stays the same.
void TstDataFile::roundTripInCodePage1252()
{
    VisitorList visitors{Visitor()};
    visitors << person(1, QStringLiteral("Müller"), QStringLiteral("Köln"), QStringLiteral("5 € ß; Gruß"))
            << person(7, QStringLiteral("Łukasz"), QStringLiteral("Žatec"), QStringLiteral(""))
            << person(-3, QStringLiteral("A;B"), QStringLiteral("Dorf"), QStringLiteral("r"));
    SeatTable seats = pricedSeats();
    // Seats 2 and 17 are booked with prices of different widths. 0.05 and 1.25 test the decimals
    // after the comma.
    seats[17].visitorId = 7;
    seats[17].price = 8.5f;
    seats[2].visitorId = 1;
    seats[2].price = 120.0f;
    seats[3].price = 0.05f;
    seats[4].price = 1.25f;

    const QString file = path(QStringLiteral("liste.csv"));
    QString error;
    QVERIFY2(saveDataFile(file, visitors, seats, &error), qPrintable(error));
    const QByteArray bytes = fileBytes(file);
    // "Ł" has no byte in code page 1252 and becomes '?', while "Ž" is byte 0x8E. The literal is
    // split after "\x8E" because otherwise the hex escape would swallow the following "a".
    QVERIFY(bytes.startsWith("1;M\xFCller;K\xF6ln;5 \x80 \xDF; Gru\xDF\r\n"
                             "7;?ukasz;\x8E" "atec;\r\n"
                             "-3;A;B;Dorf;r\r\n***\r\n"));
    // Prices take two decimals with a comma and at least five characters: 120,00 fills six, 1,25
    // gets one padding blank after the separating blank.
    QVERIFY(bytes.contains("\r\n2 1 1 2 1 120,00\r\n"));
    QVERIFY(bytes.contains("\r\n4 0 1 4 1  1,25\r\n"));
    QVERIFY(bytes.contains("\r\n17 7 2 9 1  8,50\r\n")); // two blanks: width 5

    // A start state, not loadedState(), so the seat comparison also shows that prices read back to
    // the very floats that were saved.
    State s; // read into a fresh start state
    s.visitors = VisitorList{Visitor()};
    s.seats = pricedSeats();
    QVERIFY2(readDataFile(file, s.visitors, s.seats, &error), qPrintable(error));
    VisitorList expected = visitors;
    expected[2].name = QStringLiteral("?ukasz"); // not in the code page
    expected[3].name = QStringLiteral("A");      // ';' in the name splits it
    expected[3].place = QStringLiteral("B");
    expected[3].remark = QStringLiteral("Dorf;r");
    // The saved line "-3;A;B;Dorf;r" splits into name "A", place "B" and remark "Dorf;r", because
    // the remark takes the rest of the line.
    QCOMPARE(dump(s.visitors), dump(expected));
    QCOMPARE(dump(s.seats), dump(seats));

    // The same bytes again after a second save: nothing drifts.
    QVERIFY(saveDataFile(file, s.visitors, s.seats, &error));
    // The re-read list equals the first one: "?ukasz" is written as '?' again, and the split name
    // stays split the same way.
    QVERIFY(readDataFile(file, s.visitors, s.seats, &error));
    QCOMPARE(dump(s.visitors), dump(expected));
}

void TstDataFile::lineBreaksInTextsKeepFileReadable()
{
    // Visitor 1's texts hold a lone "\n" and a "\r\n" followed by "***". Written unchanged, they
    // would start a new line and end the visitor part early.
    const VisitorList visitors{Visitor(), person(1, "zwei\nZeilen", "Ort", "x\r\n***"),
                             person(2, "b", "c", "d")};
    SeatTable seats = pricedSeats();
    seats[3].visitorId = 2;
    const QByteArray bytes = serializeData(visitors, seats);
    // Each line break character becomes one blank: "\n" gives one, "\r\n" gives two, so "***"
    // stays inside the remark.
    QVERIFY(bytes.startsWith("1;zwei Zeilen;Ort;x  ***\r\n2;b;c;d\r\n***\r\n"));
    State s = loadedState();
    QString error;
    // The second argument true reads the bytes as an own file, with visitors, "***" and seats.
    QVERIFY2(parseDataBytes(bytes, true, s.visitors, s.seats, &error), qPrintable(error));
    QCOMPARE(dump(s.visitors), (QStringList{"0|||", "1|zwei Zeilen|Ort|x  ***", "2|b|c|d"}));
    QCOMPARE(dump(s.seats), dump(seats));
}

// Long texts are encoded several characters at a time; each character must
// still come out as it does alone, wherever it stands in a text.
void TstDataFile::everyCharacterEncodedAlikeAtEveryPlace()
{
    const QString plain = QStringLiteral("abcdefghijklmnopq");
    // Every 16-bit code unit except the surrogate halves, which are only tested as a pair below.
    for (uint u = 0; u <= 0xFFFF; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const QChar c{char16_t(u)}; // QChar(u, 0) would take u as the low byte only
        // Both values of the blanks flag are checked, so each character must agree with its single
        // form under either setting.
        for (bool blanks : {false, true}) {
            char alone[1];
            // encodeInto returns the end of what it wrote; one byte per character means the end
            // lies exactly one past the start.
            QVERIFY(cp1252::encodeInto(alone, QStringView(&c, 1), blanks) == alone + 1);
            // The character is placed at offsets 0 to 9 of a 17-character text, so it falls at
            // every position of the several-at-a-time encoding.
            for (int at = 0; at < 10; ++at) {
                QString text = plain;
                text[at] = c;
                QByteArray expected = plain.toLatin1();
                expected[at] = alone[0];
                QByteArray out;
                cp1252::appendEncoded(out, text, blanks);
                // QFAIL only on a mismatch, naming code point and offset, instead of a QCOMPARE
                // for each of the more than a million cases.
                if (out != expected)
                    QFAIL(qPrintable(QStringLiteral("U+%1 at %2").arg(u, 4, 16, QLatin1Char('0')).arg(at)));
            }
        }
    }
    // A pair of surrogates is one character, written as one '?'.
    for (int at = 0; at < 6; ++at) {
        QString text = plain;
        // U+1F3B5 lies outside the 16-bit range and is stored as two surrogates, which must give
        // one '?' and not two.
        text.insert(at, QString::fromUcs4(U"\U0001F3B5"));
        QByteArray expected = plain.toLatin1();
        expected.insert(at, '?');
        QCOMPARE(cp1252::encode(text), expected);
    }
    // Spot checks of the single characters.
    QCOMPARE(cp1252::encode(QStringLiteral("\u00e4\u20ac\u0152\u00a0\u0080\u0142\u007f\t")),
             QByteArray("\xE4\x80\x8C\xA0?" "?\x7F\t"));
}

// Reading decodes many bytes at a time too.
void TstDataFile::everyByteDecodedAlikeAtEveryPlace()
{
    // 40 bytes, with the byte under test at offsets 0 to 33.
    const QByteArray plain(40, 'a');
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        for (bool dropCr : {false, true}) {
            const QString alone = cp1252::decode(one, dropCr);
            // With dropCr set, a carriage return vanishes; every other byte gives exactly one
            // character.
            QCOMPARE(alone.size(), dropCr && b == '\r' ? 0 : 1);
            for (int at = 0; at < 34; ++at) {
                QByteArray bytes = plain;
                bytes[at] = char(b);
                // The expected text is the plain 'a's around the single-byte result, and it is one
                // character shorter when a CR was dropped.
                const QString expected = QString(at, QLatin1Char('a')) + alone
                    + QString(plain.size() - at - 1, QLatin1Char('a'));
                if (cp1252::decode(bytes, dropCr) != expected)
                    QFAIL(qPrintable(QStringLiteral("byte %1 at %2").arg(b).arg(at)));
            }
        }
    }
    // 0x81 has no code page 1252 character and comes out as U+0081, while 0x9F is "Ÿ".
    QCOMPARE(cp1252::decode("\x80\xE4\x81\x9F"), QStringLiteral("\u20ac\u00e4\u0081\u0178"));
    // Dropping the CRs turns CRLF line ends into plain LFs, including within a longer line.
    QCOMPARE(cp1252::decode("Zeile eins ist lang\r\nzwei\r\n", true),
             QStringLiteral("Zeile eins ist lang\nzwei\n"));
}

// Texts far longer than usual lines make the save buffer grow on the way.
void TstDataFile::longTextsSavedWhole()
{
    // Names of 30000 to 120000 "ä" and remarks over 5000 characters ending in "€", each far longer
    // than a visitor line normally is.
    VisitorList visitors{Visitor()};
    for (int i = 1; i <= 4; ++i)
        visitors << person(i, QString(30000 * i, QChar(u'\u00e4')), QStringLiteral("Ort %1").arg(i),
                          QString(5000, QLatin1Char('x')) + QStringLiteral("\u20ac"));
    const SeatTable seats = pricedSeats();
    const QByteArray bytes = serializeData(visitors, seats);
    State s = loadedState();
    QString error;
    // Read as an own file into loadedState(); the whole lists must match, not just their start.
    QVERIFY2(parseDataBytes(bytes, true, s.visitors, s.seats, &error), qPrintable(error));
    QCOMPARE(dump(s.visitors), dump(visitors));
    QCOMPARE(dump(s.seats), dump(seats));
}

void TstDataFile::savingReplacesOldFile()
{
    const QString file = path(QStringLiteral("daten.txt"));
    // 10000 bytes of 'x' stand as the old content that the save must replace.
    QVERIFY(writeFileBytes(file, QByteArray(10000, 'x')));
    const VisitorList visitors{Visitor(), person(1, "a", "b", "c")};
    QString error;
    // Saved in the own format whatever the extension.
    QVERIFY2(saveDataFile(file, visitors, pricedSeats(), &error), qPrintable(error));
    const QByteArray bytes = fileBytes(file);
    // The ".txt" name does not change the format: visitor line, "***" and seat lines as for a
    // ".csv" file.
    QVERIFY(bytes.startsWith("1;a;b;c\r\n***\r\n1 0 1 1 1 20,00\r\n"));
    QCOMPARE(bytes, serializeData(visitors, pricedSeats()));
    // The replaced bytes are kept beside the file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList{"daten.txt", "daten.txt.bak"}));
    QCOMPARE(fileBytes(file + ".bak"), QByteArray(10000, 'x'));
}

// Each row is a single visitor line in an own file, with the visitor it should become written as
// id|name|place|remark.
void TstDataFile::visitorLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected"); // Id|Name|Ort|Bem
    QTest::newRow("four fields") << QByteArray("1;Muster;Dorf;Loge") << "1|Muster|Dorf|Loge";
    QTest::newRow("three fields") << QByteArray("5;Muster;Dorf") << "5|Muster|Dorf|";
    // A number that is not whole reads as 0, as nextIntField gives, and the line still counts.
    QTest::newRow("number not whole") << QByteArray("x;Muster;Dorf;") << "0|Muster|Dorf|";
    // The remark is the rest after the third field, separators included.
    QTest::newRow("separator in name") << QByteArray("1;A;B;Dorf;r") << "1|A|B|Dorf;r";
    // The expected text ends in a blank that visitorLines trims away before comparing.
    QTest::newRow("no separator") << QByteArray("42") << "42||| ";
    QTest::newRow("no separator, text") << QByteArray("Muster") << "0|||";
    QTest::newRow("empty line") << QByteArray("") << "0|||";
    // The name and place lose their leading blanks and the tab but keep the blanks before ';'. The
    // remark keeps its leading blanks, since it is the untouched rest, and loses only the trailing
    // ones at the line's end.
    QTest::newRow("blanks trimmed") << QByteArray("  3;  Name ;\tOrt ;  Bem  ")
                                    << "3|Name |Ort |  Bem";
    QTest::newRow("hex number") << QByteArray("$10;a;b;c") << "16|a|b|c";
    // Bytes 0xFC, 0x80 and 0x9C decode to "ü", "€" and "œ".
    QTest::newRow("cp1252 text") << QByteArray("2;J\xFCrgen;\x80;\x9C") << "2|Jürgen|€|œ";
}

void TstDataFile::visitorLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    State s = loadedState();
    const SeatTable seats = pricedSeats();
    QString error;
    // The line is followed by a complete seat part, so the read succeeds and the visitor list is
    // only the placeholder and this one line, with loadedState()'s visitors 4 and 9 gone.
    QVERIFY2(parseDataBytes(line + "\r\n" + seatPart(seats, 180), true, s.visitors, s.seats, &error),
             qPrintable(error));
    QCOMPARE(s.visitors.size(), 2);
    QCOMPARE(dump(s.visitors).at(1), expected.trimmed());
}

void TstDataFile::importLines()
{
    State s = loadedState();
    // The placeholder is marked so the test can see whether an import keeps it.
    s.visitors[0].name = QStringLiteral("kept");
    // Import lines are name, place, remark and the rest. They are numbered 1, 2, 3 in order, and
    // the rest is put after the remark as " : <rest> Karten". An empty line and a last line with
    // no line end count too.
    const QByteArray file = "Muster;Dorf;Tel. 12;4\r\n"
                            "Muster;Dorf;;2;x\n"
                            "Muster;Dorf\r\n"
                            "\r\n"
                            "  Name ; Ort ;Bem ;  3  \r\n"
                            "M\xFCller;\x80;a;b";
    QString error;
    QVERIFY2(parseDataBytes(file, false, s.visitors, s.seats, &error), qPrintable(error));
    // The placeholder keeps "kept" while loadedState()'s visitors 4 and 9 are replaced. In "  Name
    // ; Ort ;Bem ;  3  " the rest keeps its leading blanks, giving ":   3".
    QCOMPARE(dump(s.visitors), (QStringList{"0|kept||",
                                           "1|Muster|Dorf|Tel. 12 : 4 Karten",
                                           "2|Muster|Dorf| : 2;x Karten",
                                           "3|Muster|Dorf| :  Karten",
                                           "4||| :  Karten",
                                           "5|Name |Ort |Bem  :   3 Karten",
                                           "6|Müller|€|a : b Karten"}));
}

void TstDataFile::importLeavesSeatsAlone()
{
    State s = loadedState();
    const SeatTable before = s.seats;
    QString error;
    // Read as an import (false), so "***" and "1 5 1 1 1 1,00" are merely two more visitor lines.
    QVERIFY(parseDataBytes(QByteArray("a;b;c;1\n***\n1 5 1 1 1 1,00\n"), false, s.visitors, s.seats,
                           &error));
    // The placeholder and three lines make 4; the final "\n" does not add an empty fourth line.
    QCOMPARE(s.visitors.size(), 4); // "***" and the seat line are visitors too
    QCOMPARE(dump(s.seats), dump(before));

    // An empty import leaves just the placeholder.
    QVERIFY(parseDataBytes(QByteArray(), false, s.visitors, s.seats, &error));
    QCOMPARE(s.visitors.size(), 1);
}

// The same bytes under two names: readDataFile chooses own file or import from the extension
// alone.
void TstDataFile::readsNameAsImportOrOwnFile()
{
    const SeatTable seats = pricedSeats();
    const QByteArray bytes = "5;Muster;Dorf;Loge\r\n" + seatPart(seats, 180);
    QVERIFY(writeFileBytes(path("liste.Csv"), bytes));
    QVERIFY(writeFileBytes(path("liste.csv.bak"), bytes));
    QString error;

    State own = loadedState();
    QVERIFY2(readDataFile(path("liste.Csv"), own.visitors, own.seats, &error), qPrintable(error));
    QCOMPARE(dump(own.visitors).mid(1), QStringList{"5|Muster|Dorf|Loge"});
    QCOMPARE(dump(own.seats), dump(seats));

    State imported = loadedState();
    QVERIFY2(readDataFile(path("liste.csv.bak"), imported.visitors, imported.seats, &error),
             qPrintable(error));
    // Placeholder, the visitor line, the "***" line and the 180 seat lines, all read as visitors.
    QCOMPARE(imported.visitors.size(), 1 + 1 + 1 + 180);
    // As an import the number "5" becomes the name, and numbering starts again at 1.
    QCOMPARE(dump(imported.visitors).at(1), QStringLiteral("1|5|Muster|Dorf : Loge Karten"));
    // An import never touches seats, so loadedState()'s bookings stay.
    QCOMPARE(dump(imported.seats), dump(loadedState().seats));
}

void TstDataFile::priceRoundingToZeroSavesAsZero()
{
    // Found by fuzzing: "-0,001" was saved as "-0,00", which reads back as a
    // zero saved as " 0,00", so saving what was read changed the file.
    SeatTable seats = pricedSeats();
    seats[17].price = -0.001f;
    seats[18].price = -0.0f;
    // A single default-built visitor, the placeholder, and no visitor lines.
    const VisitorList visitors(1);
    const QByteArray saved = serializeData(visitors, seats);
    // Both prices reach the file as a plain zero padded to five characters, with no minus sign.
    QVERIFY(saved.contains("\r\n17 0 2 9 1  0,00\r\n"));
    QVERIFY(saved.contains("\r\n18 0 2 10 1  0,00\r\n"));
    State s = loadedState();
    QString error;
    QVERIFY2(parseDataBytes(saved, true, s.visitors, s.seats, &error), qPrintable(error));
    // Saving what was read gives the same bytes again.
    QCOMPARE(serializeData(s.visitors, s.seats), saved);
}

void TstDataFile::seatLines_data()
{
    // Each row gives that text, the visitor number and the price seat 17 should get. Only these
    // two come from its line, and row, number and category stay as in the layout.
    QTest::addColumn<QByteArray>("seventeen"); // the text standing for seat 17's line
    QTest::addColumn<int>("visitor");
    QTest::addColumn<float>("euro");
    QTest::newRow("booked at 8,50") << QByteArray("17 3 2 5 2  8,50\r\n") << 3 << 8.5f;
    // The index 99 and the row, number and category 9 are read but not used: only the line's
    // position in the file decides the seat.
    QTest::newRow("stated index ignored") << QByteArray("99 4 9 9 9 1,00\r\n") << 4 << 1.0f;
    QTest::newRow("LF only, no CR") << QByteArray("17 3 2 5 2 7,25\n") << 3 << 7.25f;
    QTest::newRow("blank lines before") << QByteArray("\r\n \r\n\t\r\n17 3 2 5 2 1,5\r\n") << 3
                                        << 1.5f;
    // The numbers are read as tokens separated by blanks and line ends, so one seat may spread
    // over several lines.
    QTest::newRow("numbers over several lines") << QByteArray("17 3\r\n2\r\n\r\n5 2 2,5\r\n") << 3
                                                << 2.5f;
    QTest::newRow("tabs between numbers") << QByteArray("17\t3\t2\t5\t2 3,00\r\n") << 3 << 3.0f;
    QTest::newRow("trailing blanks") << QByteArray("17 3 2 5 2  8,50   \r\n") << 3 << 8.5f;
    QTest::newRow("sign and exponent") << QByteArray("17 3 2 5 2 +2,5e1\r\n") << 3 << 25.0f;
    QTest::newRow("negative exponent") << QByteArray("17 3 2 5 2 125E-2\r\n") << 3 << 1.25f;
    QTest::newRow("minus zero") << QByteArray("17 3 2 5 2 -0,00\r\n") << 3 << -0.0f;
    // -0,004 is accepted, while -0,01 in badSeatPartChangesNothing is refused as below 0.
    QTest::newRow("below half a cent under 0") << QByteArray("17 3 2 5 2 -0,004\r\n") << 3 << -0.004f;
    QTest::newRow("highest price") << QByteArray("17 3 2 5 2 1000,00\r\n") << 3 << 1000.0f;
    QTest::newRow("highest visitor number") << QByteArray("17 2147483647 2 5 2 1,00\r\n") << 2147483647 << 1.0f;
    QTest::newRow("lowest visitor number") << QByteArray("17 -2147483648 2 5 2 1,00\r\n") << int(-2147483648LL) << 1.0f;
    QTest::newRow("no decimals") << QByteArray("17 3 2 5 2 12\r\n") << 3 << 12.0f;
    QTest::newRow("no integer part") << QByteArray("17 3 2 5 2 ,75\r\n") << 3 << 0.75f;
    // A value too small for a float becomes 0 and is not an error, unlike 1e39 which is too large.
    QTest::newRow("tiny becomes zero") << QByteArray("17 3 2 5 2 1e-400\r\n") << 3 << 0.0f;
    QTest::newRow("hex visitor number") << QByteArray("17 $1F 2 5 2 1,00\r\n") << 31 << 1.0f;
    QTest::newRow("negative visitor number") << QByteArray("17 -4 2 5 2 1,00\r\n") << -4 << 1.0f;
    // The CR in the middle of the price is removed before the price is parsed, leaving "4,00".
    QTest::newRow("stray CR dropped") << QByteArray("17 3 2 5 2 4,\r00\r\n") << 3 << 4.0f;
}

void TstDataFile::seatLines()
{
    QFETCH(QByteArray, seventeen);
    QFETCH(int, visitor);
    QFETCH(float, euro);
    const SeatTable layout = pricedSeats();
    // Seats 1 to 16 come from the layout. Cutting the length of seatPart(layout, 17) off a full
    // part leaves exactly the lines of seats 18 to 180.
    QByteArray part = seatPart(layout, 16);
    part += seventeen;
    part += seatPart(layout, 180).mid(seatPart(layout, 17).size());
    // Whatever follows the 180th seat line is never read, so these lines cause no error.
    part += "lines after the last seat are not read\r\nx y z\r\n";

    State s = loadedState();
    QString error;
    QVERIFY2(parseDataBytes("1;a;b;c\r\n" + part, true, s.visitors, s.seats, &error),
             qPrintable(error));
    SeatTable expected = layout; // row, number, category, position stay
    expected[17].visitorId = visitor;
    expected[17].price = euro;
    QCOMPARE(dump(s.seats), dump(expected));
    QCOMPARE(dump(s.visitors), (QStringList{"0|||", "1|a|b|c"}));
}

void TstDataFile::badSeatPartChangesNothing_data()
{
    QTest::addColumn<QByteArray>("seventeen");
    QTest::addColumn<QString>("message");
    // The price is the rest of the line after the category, so its leading blank appears in the
    // message and a missing price shows as ''.
    QTest::newRow("point as separator") << QByteArray("17 3 2 5 2 8.50\r\n")
                                        << "' 8.50' ist kein gültiger Gleitkommawert";
    QTest::newRow("no price") << QByteArray("17 3 2 5 2\r\n") << "'' ist kein gültiger Gleitkommawert";
    QTest::newRow("price over single precision")
        << QByteArray("17 3 2 5 2 1e39\r\n") << "' 1e39' ist kein gültiger Gleitkommawert";
    QTest::newRow("price with letters") << QByteArray("17 3 2 5 2 20,00 EUR\r\n")
                                        << "' 20,00 EUR' ist kein gültiger Gleitkommawert";
    QTest::newRow("thousands separator") << QByteArray("17 3 2 5 2 1.000,00\r\n")
                                         << "' 1.000,00' ist kein gültiger Gleitkommawert";
    QTest::newRow("exponent without digits") << QByteArray("17 3 2 5 2 1e\r\n")
                                             << "' 1e' ist kein gültiger Gleitkommawert";
    QTest::newRow("not a number") << QByteArray("17 drei 2 5 2 8,50\r\n")
                                  << "Ungültige numerische Eingabe";
    // A category beyond 32 bits fails as a bad numeric input, without a line number.
    QTest::newRow("number too large") << QByteArray("17 3 2 5 9999999999 8,50\r\n")
                                      << "Ungültige numerische Eingabe";
    QTest::newRow("decimal in a number") << QByteArray("17,0 3 2 5 2 8,50\r\n")
                                         << "Ungültige numerische Eingabe";
    // Numbers the program never writes, refused with the line (seat 17 stands
    // on line 19, after one visitor and "***").
    QTest::newRow("negative price") << QByteArray("17 3 2 5 2 -999,99\r\n")
                                    << "Zeile 19: Preis „-999,99“ ist kleiner als 0";
    QTest::newRow("a cent below 0") << QByteArray("17 3 2 5 2 -0,01\r\n")
                                    << "Zeile 19: Preis „-0,01“ ist kleiner als 0";
    QTest::newRow("a cent above the highest price")
        << QByteArray("17 3 2 5 2 1000,01\r\n") << "Zeile 19: Preis „1000,01“ ist höher als der höchste Preis 1000,00";
    // 3,4e38 still fits in a float, so it passes the parse and is refused by the upper limit of
    // 1000,00.
    QTest::newRow("price of 39 digits") << QByteArray("17 3 2 5 2 3,4e38\r\n")
                                        << "Zeile 19: Preis „3,4e38“ ist höher als der höchste Preis 1000,00";
    QTest::newRow("price on a later line") << QByteArray("17 3\r\n2\r\n5 2 -1\r\n")
                                           << "Zeile 21: Preis „-1“ ist kleiner als 0";
    QTest::newRow("booking beyond 32 bits")
        << QByteArray("17 99999999999 2 5 2 8,50\r\n")
        << "Zeile 19: Besuchernummer „99999999999“ ist zu groß (höchstens 2147483647)";
    QTest::newRow("hexadecimal booking beyond 32 bits")
        << QByteArray("17 $1FFFFFFFF 2 5 2 8,50\r\n")
        << "Zeile 19: Besuchernummer „$1FFFFFFFF“ ist zu groß (höchstens 2147483647)";
    QTest::newRow("booking below 32 bits")
        << QByteArray("17 -2147483649 2 5 2 8,50\r\n")
        << "Zeile 19: Besuchernummer „-2147483649“ ist zu klein (mindestens -2147483648)";
    // The category is missing on its own line, so "18" from the next line is taken as category and
    // that line's rest becomes the price.
    QTest::newRow("missing number takes next line")
        << QByteArray("17 3 2 5\r\n18 0 2 6 2 20,00\r\n")
        << "' 0 2 6 2 20,00' ist kein gültiger Gleitkommawert";
}

void TstDataFile::badSeatPartChangesNothing()
{
    QFETCH(QByteArray, seventeen);
    QFETCH(QString, message);
    const SeatTable layout = pricedSeats();
    QByteArray part = seatPart(layout, 16) + seventeen
                      + seatPart(layout, 180).mid(seatPart(layout, 17).size());
    State s = loadedState();
    const State before = s;
    QString error;
    // The visitor line before the seats is valid, yet after the failure loadedState()'s visitors
    // are still the ones compared below.
    QVERIFY(!parseDataBytes("1;a;b;c\r\n" + part, true, s.visitors, s.seats, &error));
    QCOMPARE(error, message);
    QCOMPARE(dump(s.visitors), dump(before.visitors));
    QCOMPARE(dump(s.seats), dump(before.seats));
}

// Each row is the visitor part put in front of a full seat part, with the message expected, or an
// empty message when the file should read.
void TstDataFile::impossibleVisitorNumber_data()
{
    QTest::addColumn<QByteArray>("visitors");
    QTest::addColumn<QString>("message"); // empty: reads
    // The line number counts visitor lines from 1: the number beyond 32 bits is on the second.
    QTest::newRow("beyond 32 bits") << QByteArray("1;a;b;c\r\n99999999999;Bert;Ort;\r\n")
                                    << "Zeile 2: Besuchernummer „99999999999“ ist zu groß (höchstens 2147483647)";
    QTest::newRow("below 32 bits") << QByteArray("-2147483649;Bert;Ort;\r\n")
                                   << "Zeile 1: Besuchernummer „-2147483649“ ist zu klein (mindestens -2147483648)";
    QTest::newRow("hexadecimal beyond") << QByteArray("1;a;b;c\r\n2;d;e;f\r\n0x100000000;Bert\r\n")
                                        << "Zeile 3: Besuchernummer „0x100000000“ ist zu groß (höchstens 2147483647)";
    // What earlier versions read stays readable: no number reads as 0.
    QTest::newRow("no number") << QByteArray("1;a;b;c\r\nabc;Bert;Ort;\r\n") << QString();
    QTest::newRow("highest") << QByteArray("2147483647;Bert;Ort;\r\n") << QString();
    // -$7FFFFFFF is -2147483647 and lies within range.
    QTest::newRow("sign and hexadecimal") << QByteArray("-$7FFFFFFF;Bert;Ort;\r\n") << QString();
}

void TstDataFile::impossibleVisitorNumber()
{
    QFETCH(QByteArray, visitors);
    QFETCH(QString, message);
    State s = loadedState();
    const State before = s;
    QString error;
    const bool read = parseDataBytes(visitors + seatPart(pricedSeats(), 180), true, s.visitors, s.seats, &error);
    // Success and an empty expected message must agree; on failure, message and unchanged state
    // are checked as well.
    QCOMPARE(read, message.isEmpty());
    if (!read) {
        QCOMPARE(error, message);
        QCOMPARE(dump(s.visitors), dump(before.visitors));
        QCOMPARE(dump(s.seats), dump(before.seats));
    }
}

// Numbers held twice and seats of no visitor read as they are, and are
// counted for the status line; a shared number is told.
void TstDataFile::numbersHeldTwiceAndSeatsOfNoVisitor()
{
    SeatTable layout = pricedSeats();
    // Seat 1 has number 5, held by both Anna and Bert. Seats 2 and 3 have 9, which no visitor has.
    // Seat 5 has a negative number.
    layout[1].visitorId = 5; // Anna's and Bert's number
    layout[2].visitorId = 9; // no visitor's
    layout[3].visitorId = 9;
    layout[4].visitorId = 7; // Carl's
    layout[5].visitorId = -2; // not booked
    const QByteArray bytes = "5;Anna;;\r\n5;Bert;;\r\n7;Carl;;\r\n7;Dora;;\r\n7;Emil;;\r\n8;Fritz;;\r\n"
                             + seatPart(layout, 180);
    State s = loadedState();
    QString error;
    // The repeated numbers and seat numbers without a visitor are not errors; the read succeeds
    // and keeps them.
    QVERIFY2(parseDataBytes(bytes, true, s.visitors, s.seats, &error), qPrintable(error));
    QCOMPARE(s.seats[2].visitorId, 9);
    // Numbers 5 and 7 are held more than once; it is the numbers that are counted, not the
    // visitors holding them.
    QCOMPARE(visitornumbers::duplicateCount(s.visitors), 2);
    // Only seats 2 and 3: seat 5's -2 is not counted, and seat 4's 7 belongs to Carl.
    QCOMPARE(visitornumbers::seatsOfNoVisitor(s.visitors, s.seats), 2);
    QCOMPARE(visitornumbers::readingNote(s.visitors, s.seats),
             QStringLiteral("2 Besuchernummern kommen doppelt vor; 2 Plätze gehören keinem Besucher"));
    // isShared takes a visitor's index in the list: 1 is Anna, 5 is Emil with 7, and 6 is Fritz,
    // the only one with 8.
    QVERIFY(visitornumbers::isShared(s.visitors, 1));
    QVERIFY(visitornumbers::isShared(s.visitors, 5));
    QVERIFY(!visitornumbers::isShared(s.visitors, 6));
    QVERIFY(!visitornumbers::isShared(s.visitors, 0)); // the placeholder
    // The question names the other holder of visitor 1's number, Bert.
    QCOMPARE(visitornumbers::sharedNumberQuestion(s.visitors, 1),
             QStringLiteral("Die Besuchernummer 5 hat auch „Bert“. Die Plätze dieser Nummer können auch zu „Bert“ "
                            "gehören und werden beim Löschen frei. Trotzdem löschen?"));

    // Keeps the placeholder and Anna. Clearing seats 2 to 4 removes every seat of no visitor, so
    // the note is empty.
    s.visitors.resize(2); // Anna alone
    s.seats[2].visitorId = 0;
    s.seats[3].visitorId = 0;
    s.seats[4].visitorId = 0;
    QCOMPARE(visitornumbers::readingNote(s.visitors, s.seats), QString());
    s.seats[4].visitorId = 7;
    s.visitors.append(person(5, QStringLiteral("Bert")));
    // One shared number and one orphaned seat give the singular wording.
    QCOMPARE(visitornumbers::readingNote(s.visitors, s.seats),
             QStringLiteral("1 Besuchernummer kommt doppelt vor; 1 Platz gehört keinem Besucher"));
}

void TstDataFile::readFailuresChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written first unless empty
    QTest::addColumn<QString>("message");
    const SeatTable seats = pricedSeats();
    QTest::newRow("missing file") << "fehlt.csv" << QByteArray() << "Datei nicht gefunden";
    QTest::newRow("missing import") << "fehlt.txt" << QByteArray() << "Datei nicht gefunden";
    // The directory "ordner.csv" is made by the test itself.
    QTest::newRow("directory") << "ordner.csv" << QByteArray() << "„ordner.csv“ ist keine gewöhnliche Datei";
    // A path through the regular file "regulaer" cannot exist and is refused as an invalid name,
    // not as a missing file.
    QTest::newRow("below a regular file") << "regulaer/x.csv" << QByteArray()
                                          << "Ungültiger Dateiname";
    // Without a "***" line the visitor part runs to the end of the file.
    QTest::newRow("no separator line") << "ohne.csv" << QByteArray("1;a;b;c\r\n2;d;e;f\r\n")
                                       << "Versuch hinter dem Dateiende zu lesen";
    QTest::newRow("visitors only, no line end") << "ohne2.csv" << QByteArray("1;a;b;c")
                                                << "Versuch hinter dem Dateiende zu lesen";
    // One seat line short: the 180th seat's numbers and price are missing.
    QTest::newRow("too few seat lines") << "kurz.csv" << "1;a;b;c\r\n" + seatPart(seats, 179)
                                        << "'' ist kein gültiger Gleitkommawert";
    QTest::newRow("separator line only") << "leer.csv" << QByteArray("***\r\n")
                                         << "'' ist kein gültiger Gleitkommawert";
    QTest::newRow("last line cut in the numbers")
        << "schnitt.csv" << seatPart(seats, 179) + "180 0 15"
        << "'' ist kein gültiger Gleitkommawert";
    // A last line ending after the category has no price at all.
    QTest::newRow("last line cut before the price")
        << "preis.csv" << seatPart(seats, 179) + "180 0 15 11 3"
        << "'' ist kein gültiger Gleitkommawert";
}

void TstDataFile::readFailuresChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // Made for every row, so the directory and the regular file exist whatever the row tests.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ordner.csv")));
    QVERIFY(writeFileBytes(path("regulaer"), "data"));
    if (!content.isEmpty())
        QVERIFY(writeFileBytes(path(name), content));

    State s = loadedState();
    const State before = s;
    QString error;
    QVERIFY(!readDataFile(path(name), s.visitors, s.seats, &error));
    QCOMPARE(error, message);
    QCOMPARE(dump(s.visitors), dump(before.visitors));
    QCOMPARE(dump(s.seats), dump(before.seats));
    // A failed read must not have written to the file either.
    if (!content.isEmpty())
        QCOMPARE(fileBytes(path(name)), content);
}

void TstDataFile::saveFailuresKeepOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // "ordner.csv" is a directory here, holding "alt.csv", which must survive.
    QTest::newRow("directory as target") << "ordner.csv" << "Dateizugriff verweigert";
    QTest::newRow("below a regular file") << "regulaer/daten.csv" << "Ungültiger Dateiname";
    QTest::newRow("missing folder") << "fehlt/daten.csv" << "Datei nicht gefunden";
    // 304 characters, beyond the 255-byte limit usual for a single file name.
    QTest::newRow("name too long") << QString(300, QLatin1Char('n')) + ".csv" << "Ungültiger Dateiname";
    // An empty target stays empty and is not joined to the directory, which would name the
    // directory itself.
    QTest::newRow("empty name") << "" << "Ungültiger Dateiname";
    // A device keeps nothing of what it is given: no save goes there.
    QTest::newRow("device") << "full" << "„full“ ist keine gewöhnliche Datei";
}

void TstDataFile::saveFailuresKeepOldFile()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QDir dir(m_dir->path());
    QVERIFY(dir.mkdir(QStringLiteral("ordner.csv")));
    QVERIFY(writeFileBytes(path("ordner.csv/alt.csv"), "alt"));
    QVERIFY(writeFileBytes(path("regulaer"), "regular file"));

    // An empty target is passed on as it is.
    QString file = target.isEmpty() ? target : path(target);
    const bool device = target == QLatin1String("full");
    if (device) {
        // A node of the full device of our own, so that a fault here could
        // never replace the system's /dev/full.
        if (::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            file = QStringLiteral("/dev/full");
        if (!QFileInfo::exists(file))
            QSKIP("no full device here");
    }
    // Taken after the device node was made, so the node is part of what must stay.
    const QStringList entriesBefore = entries(m_dir->path());

    State s = loadedState();
    // Fifty visitors make sure that the save has real content to write, not just the placeholder.
    s.visitors = manyVisitors(50);
    const State before = s;
    QString error;
    QVERIFY(!saveDataFile(file, s.visitors, s.seats, &error));
    QCOMPARE(error, message);
    QCOMPARE(dump(s.visitors), dump(before.visitors));
    QCOMPARE(fileBytes(path("regulaer")), QByteArray("regular file"));
    QCOMPARE(fileBytes(path("ordner.csv/alt.csv")), QByteArray("alt"));
    // A save that fails must also remove any temporary file it made.
    QCOMPARE(entries(m_dir->path()), entriesBefore); // no temporary file left
    QCOMPARE(entries(path("ordner.csv")), QStringList{"alt.csv"});
    if (device) {
        // The device itself must not have been replaced by a file.
        struct stat st;
        // Still a character device after the failed save, not a regular file that was put in its
        // place.
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QVERIFY(S_ISCHR(st.st_mode));
    }
}

void TstDataFile::fullDiskKeepsOldFile()
{
    // A small file system of its own; needs the right to mount one.
    const QString mountPoint = path(QStringLiteral("klein"));
    // The mount point is inside the temporary directory, so cleanup's unmount must come before the
    // directory is deleted.
    QVERIFY(QDir().mkpath(mountPoint));
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint});
    // No right to mount, a timeout or a failing mount command all skip the test instead of failing
    // it.
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit
        || mount.exitCode() != 0)
        QSKIP("cannot mount a small tmpfs here");
    // Recorded only now, so cleanup unmounts only a mount that happened.
    m_mount = mountPoint;

    const QString file = mountPoint + QStringLiteral("/Beispieldaten.csv");
    // The start-state file, a few kilobytes, fits into the 64 KiB file system.
    const QByteArray old = serializeData(VisitorList{Visitor()}, pricedSeats());
    QVERIFY(writeFileBytes(file, old));

    const VisitorList visitors = manyVisitors(2000); // far more than 64 KiB
    // Checks the premise: the new content alone is larger than the whole file system.
    QVERIFY(serializeData(visitors, pricedSeats()).size() > 64 * 1024);
    QString error;
    QVERIFY(!saveDataFile(file, visitors, pricedSeats(), &error));
    QCOMPARE(error, QStringLiteral("Zu wenig Speicherplatz"));
    QCOMPARE(fileBytes(file), old);
    // The new file did not fit: a failed save made no backup either.
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{"Beispieldaten.csv"});
}

void TstDataFile::arbitraryBytesNeverCrash()
{
    // Pieces of valid and invalid files thrown together; every outcome is
    // either a full success or an unchanged state with a message.
    const QByteArray pieces[] = {"1;a;b;c\r\n", "***\r\n", "***", "\r\n", "\n", "\r", " ", "\t",
                                 "17", "-", "$", "0x", "x", "8,50", "8.50", "e", "E9", ";",
                                 "\x80\x81\xFF", QByteArray(1, '\0'), "9999999999", "1e-50"};
    const SeatTable layout = pricedSeats();
    // A fixed seed makes every run throw together the same 3000 inputs.
    QRandomGenerator rng(7);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        if (round % 3 == 0)
            bytes = "***\r\n" + seatPart(layout, 180).mid(5, int(rng.bounded(4000)));
        const int count = int(rng.bounded(60));
        for (int k = 0; k < count; ++k)
            bytes += pieces[rng.bounded(int(std::size(pieces)))];
        State s = loadedState();
        const State before = s;
        QString error;
        // Even rounds read as own file, odd rounds as import; combined with the rounds of 3, every
        // pairing occurs.
        const bool ok = parseDataBytes(bytes, round % 2 == 0, s.visitors, s.seats, &error);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            QCOMPARE(dump(s.visitors), dump(before.visitors));
            QCOMPARE(dump(s.seats), dump(before.seats));
        } else {
            // Success keeps at least the placeholder and never changes the number of seats.
            QVERIFY(!s.visitors.isEmpty());
            QCOMPARE(s.seats.size(), before.seats.size());
        }
    }
}

// Empty lines within the size limit would each become a visitor and take
// gigabytes: a file with more visitors than any hall sees is refused, and
// nothing changes.
void TstDataFile::tooManyVisitorsAreRefused()
{
    // 200001 empty lines, one above the limit of 200000 visitors.
    const QByteArray lines = QByteArray("\r\n").repeated(200001);
    for (const bool own : {true, false}) {
        State s = loadedState();
        const State before = s;
        QString error;
        // The own file gets a "***" line so that it is refused for its visitor count and not for a
        // missing separator. The import needs none.
        QVERIFY(!parseDataBytes(own ? lines + "***\r\n" : lines, own, s.visitors, s.seats, &error));
        QCOMPARE(error, QStringLiteral("Mehr als 200000 Besucher: das ist keine Datei dieses Programms"));
        QCOMPARE(dump(s.visitors), dump(before.visitors));
        QCOMPARE(dump(s.seats), dump(before.seats));
    }
}

// Builds a main that runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TstDataFile)
#include "tst_datafile.moc"
