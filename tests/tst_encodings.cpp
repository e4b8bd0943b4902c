// Reading files from today's tools: Windows-1252, UTF-8 and UTF-16 with and
// without a byte order mark, damaged ones refused whole; and what saving or
// the table export would turn into '?'.
#include "datafile.h"
#include "fileerrors.h"
#include "tableexport.h"
#include "testdata.h"
#include "textcodec.h"
#include "textdecode.h"

#include <QtTest>

using textdecode::Encoding;
// Registering the enum as a metatype lets it serve as a QTest data column and be fetched with
// QFETCH in decodeBytes.
Q_DECLARE_METATYPE(textdecode::Encoding)

namespace {

// Builds UTF-16 bytes one code unit at a time, with or without a byte order mark. Surrogates are
// written exactly as they sit in the QString, so pairs stay pairs and lone halves stay lone, which
// the damaged rows rely on.
QByteArray utf16(const QString &text, bool littleEndian, bool mark = true)
{
    // FF FE marks little endian and FE FF big endian; with mark false no bytes are added, which
    // gives the unmarked UTF-16 that should fall back to Windows-1252.
    QByteArray out = mark ? QByteArray(littleEndian ? "\xFF\xFE" : "\xFE\xFF") : QByteArray();
    for (QChar c : text) {
        // Split of a code unit: U+0141 'Ł' gives lo 0x41 and hi 0x01, written 41 01 little endian
        // and 01 41 big endian.
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

// Prepends the three-byte UTF-8 mark to bytes that are left as they are, even when they are not
// UTF-8.
QByteArray utf8Mark(const QByteArray &bytes) { return "\xEF\xBB\xBF" + bytes; }

// One "id|name|place|remark" string per visitor, so a whole list compares in one QCOMPARE with a
// readable difference. The multi-argument arg fills %2 to %4 in one pass, so a field that holds
// "%3" is not substituted again.
QStringList dump(const VisitorList &visitors)
{
    QStringList out;
    for (const Visitor &p : visitors)
        out << QStringLiteral("%1|%2|%3|%4").arg(p.id).arg(p.name, p.place, p.remark);
    return out;
}

// The state a reading lands on.
struct State
{
    // Starts with the placeholder and a second entry built by person(4, ...), so a successful read
    // must show that it replaced the list, and a failed read must show that it left it alone.
    VisitorList visitors{Visitor(), person(4, "Alt", "Altdorf", "alt")};
    SeatTable seats = pricedSeats();
};

// The own data file of the visitor "1;Müller;Köln;<bem>" with seat 2 booked,
// as text in the program's line ends.
QString ownFileText(const QString &bem)
{
    // Serializes with plain ASCII fields first, then swaps in the real ones. The file therefore
    // keeps the program's own format but can carry characters that Windows-1252 cannot hold.
    VisitorList visitors{Visitor(), person(1, "X", "Y", "Z")};
    SeatTable seats = pricedSeats();
    // Booking seat 2 gives the reading test a seat to find again.
    seats[2].visitorId = 1;
    QString text = cp1252::decode(serializeData(visitors, seats));
    // This relies on the serialized record reading exactly "1;X;Y;Z". If it does not, nothing is
    // replaced and the readings fail on the name.
    text.replace(QStringLiteral("1;X;Y;Z"), QStringLiteral("1;Müller;Köln;") + bem);
    return text;
}

} // namespace

class TstEncodings : public QObject
{
    Q_OBJECT
private slots:
    void decodeBytes_data();
    void decodeBytes();
    void carriageReturnsKeptWhenAsked();
    void utf8Validity_data();
    void utf8Validity();

    void readingEachEncoding_data();
    void readingEachEncoding();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();

    void unencodableCounts_data();
    void unencodableCounts();
    void everyCharacterCountedAsEncoded();
    void unencodableInFiles();
};

void TstEncodings::decodeBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text"); // CR dropped, as reading does
    QTest::addColumn<Encoding>("encoding");

    // Every good row expects success; bad rows carry an empty text and an arbitrary encoding,
    // since decodeBytes returns before comparing them.
    const auto row = [](const char *name, const QByteArray &b, const QString &t, Encoding e) {
        QTest::newRow(name) << b << true << t << e;
    };
    const auto bad = [](const char *name, const QByteArray &b) {
        QTest::newRow(name) << b << false << QString() << Encoding::Windows1252;
    };
    row("empty", "", "", Encoding::Windows1252);
    row("ascii", "Anna;Ort\r\n", "Anna;Ort\n", Encoding::Windows1252);
    row("1252 umlaut", "M\xFCller\r\n", "Müller\n", Encoding::Windows1252);
    // 0x81 has no letter in Windows-1252 but still reads as U+0081 rather than failing.
    row("1252 euro and undefined byte", "\x80\x81", "\u20AC\u0081", Encoding::Windows1252);
    // A lead byte with nothing after it is no valid UTF-8, so each byte is read as Windows-1252.
    row("1252 that looks like a cut UTF-8 character", "M\xC3", "MÃ", Encoding::Windows1252);
    row("1252 overlong form is no UTF-8", "\xC0\xAF", "À¯", Encoding::Windows1252);
    // ED A0 80 would encode the surrogate U+D800, so it is refused as UTF-8 and its bytes read as
    // í, U+00A0 and €.
    row("1252 surrogate in UTF-8 form", "\xED\xA0\x80", "í\u00A0\u20AC", Encoding::Windows1252);
    row("1252 starting like a UTF-8 mark", "\xEF\xBB", "ï»", Encoding::Windows1252);
    // Without a mark, UTF-16 is not recognised; its zero bytes come through as U+0000.
    row("1252 UTF-16 without mark", QByteArray("A\0n\0", 4), QString::fromUtf16(u"A\0n\0", 4),
        Encoding::Windows1252);
    row("utf8 umlaut without mark", "M\xC3\xBCller\r\n", "Müller\n", Encoding::Utf8);
    row("utf8 outside the code page", "\xC5\x81ukasz", "Łukasz", Encoding::Utf8);
    row("utf8 four bytes", "a\xF0\x9F\x8E\xB5", QString::fromUtf16(u"a\U0001F3B5"), Encoding::Utf8);
    row("utf8 mark", utf8Mark("M\xC3\xBCller\r\nB"), "Müller\nB", Encoding::Utf8);
    row("utf8 mark with ascii", utf8Mark("Anna"), "Anna", Encoding::Utf8);
    row("utf8 mark alone", utf8Mark(""), "", Encoding::Utf8);
    row("utf16le", utf16("Müller;Łukasz\r\n", true), "Müller;Łukasz\n", Encoding::Utf16LE);
    row("utf16be", utf16("Müller;Łukasz\r\n", false), "Müller;Łukasz\n", Encoding::Utf16BE);
    row("utf16le pair", utf16(QString::fromUtf16(u"\U0001F3B5!"), true), QString::fromUtf16(u"\U0001F3B5!"),
        Encoding::Utf16LE);
    // A mark alone yields empty text but still names the encoding.
    row("utf16 mark alone", "\xFE\xFF", "", Encoding::Utf16BE);
    // Once a mark names an encoding, bytes that don't fit it fail the whole read instead of
    // falling back to Windows-1252.
    bad("utf8 mark then 1252", utf8Mark("M\xFCller"));
    bad("utf8 mark then cut character", utf8Mark("M\xC3"));
    bad("utf16le cut in a character", utf16("Müller", true).chopped(1));
    bad("utf16be cut in a character", utf16("Müller", false) + 'x');
    // Removing two bytes drops the low surrogate and leaves a high one with no partner.
    bad("utf16le cut in a pair", utf16(QString::fromUtf16(u"a\U0001F3B5"), true).chopped(2));
    bad("utf16be low surrogate alone", utf16(QString(QChar(0xDC00)), false));
    bad("utf16le high surrogate before a letter", utf16(QString(QChar(0xD800)) + "a", true));
}

void TstEncodings::decodeBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    // Prefilled so that a failed decode can be shown to leave the output untouched.
    QString out = QStringLiteral("unchanged");
    QString error;
    // Starts as Utf16BE, so only rows expecting another encoding prove that decode wrote it.
    Encoding found = Encoding::Utf16BE;
    // Passing true drops carriage returns; carriageReturnsKeptWhenAsked passes false.
    QCOMPARE(textdecode::decode(bytes, &out, &error, true, &found), ok);
    bool valid = false;
    const Encoding detected = textdecode::detect(bytes, &valid);
    QCOMPARE(valid, ok);
    if (!ok) {
        QCOMPARE(error, fileerrors::unreadableEncoding());
        QCOMPARE(out, QStringLiteral("unchanged"));
        return;
    }
    QCOMPARE(out, text);
    QCOMPARE(found, encoding);
    QCOMPARE(detected, encoding);
    // The byte order mark is removed, not turned into U+FEFF.
    QVERIFY(!out.contains(QChar(0xFEFF)));
}

void TstEncodings::carriageReturnsKeptWhenAsked()
{
    // One input per path: plain ASCII read as Windows-1252, unmarked UTF-8, and UTF-16 with a
    // mark.
    for (const QByteArray &bytes : {QByteArray("a\r\nb"), QByteArray("\xC3\xA4\r\nb"), utf16("a\r\nb", true)}) {
        QString out;
        QVERIFY(textdecode::decode(bytes, &out, nullptr, false));
        QVERIFY2(out.endsWith(QStringLiteral("\r\nb")), qPrintable(out));
    }
}

// The validity test decides between UTF-8 and Windows-1252; it must agree
// with the standard's limits at each edge.
void TstEncodings::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("U+0080") << QByteArray("\xC2\x80") << true;
    // C0 and C1 leads could only encode values below 0x80.
    QTest::newRow("C1 lead, overlong") << QByteArray("\xC1\xBF") << false;
    QTest::newRow("U+0800") << QByteArray("\xE0\xA0\x80") << true;
    // After E0 the second byte must be at least A0, or the value would fit in two bytes.
    QTest::newRow("E0 overlong") << QByteArray("\xE0\x9F\xBF") << false;
    QTest::newRow("U+D7FF") << QByteArray("\xED\x9F\xBF") << true;
    QTest::newRow("U+D800") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("U+FFFF") << QByteArray("\xEF\xBF\xBF") << true;
    QTest::newRow("U+10000") << QByteArray("\xF0\x90\x80\x80") << true;
    QTest::newRow("F0 overlong") << QByteArray("\xF0\x8F\xBF\xBF") << false;
    QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // F4 90 starts a value above U+10FFFF.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
    QTest::newRow("missing continuation") << QByteArray("\xE2\x82z") << false;
    // The multibyte part sits after 8 and 40 ASCII bytes, so the check is exercised away from the
    // start of the buffer too.
    QTest::newRow("cut at the end after 8 ascii") << QByteArray("abcdefgh\xE2\x82") << false;
    QTest::newRow("long ascii then valid") << QByteArray(40, 'a') + "\xE2\x82\xAC" << true;
}

void TstEncodings::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(textdecode::isValidUtf8(bytes.constData(), bytes.size()), valid);
    // A valid one decodes to the same text as Qt's own decoder gives.
    if (valid) {
        QString out;
        QVERIFY(textdecode::decode(bytes, &out, nullptr));
        QCOMPARE(out, QString::fromUtf8(bytes));
    }
}

// Own data file and import in each encoding: the same visitors, the seats
// of the file, and never the mark in the first field.
void TstEncodings::readingEachEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ownFormat");
    QTest::addColumn<QString>("bem"); // what the remark reads as

    // The Windows-1252 rows need text it can hold: encoding Ł or 🎵 would write '?'.
    const QString own = ownFileText(QStringLiteral("Łukasz 🎵"));
    const QString own1252 = ownFileText(QStringLiteral("Grüße"));
    // An import line: name, place, remark and a count. The read below expects the count appended
    // to the remark as " : 2 Karten" and no seat booked.
    const QString list = QStringLiteral("Müller;Köln;Łukasz 🎵;2\r\n");
    const QString list1252 = QStringLiteral("Müller;Köln;Grüße;2\r\n");
    const QString bemList = QStringLiteral("Łukasz 🎵 : 2 Karten");
    QTest::newRow("own 1252") << cp1252::encode(own1252) << true << "Grüße";
    QTest::newRow("own utf8") << own.toUtf8() << true << "Łukasz 🎵";
    QTest::newRow("own utf8 mark") << utf8Mark(own.toUtf8()) << true << "Łukasz 🎵";
    QTest::newRow("own utf16le") << utf16(own, true) << true << "Łukasz 🎵";
    QTest::newRow("own utf16be") << utf16(own, false) << true << "Łukasz 🎵";
    QTest::newRow("list 1252") << cp1252::encode(list1252) << false << "Grüße : 2 Karten";
    QTest::newRow("list utf8") << list.toUtf8() << false << bemList;
    QTest::newRow("list utf8 mark") << utf8Mark(list.toUtf8()) << false << bemList;
    QTest::newRow("list utf16le") << utf16(list, true) << false << bemList;
    QTest::newRow("list utf16be") << utf16(list, false) << false << bemList;
}

void TstEncodings::readingEachEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ownFormat);
    QFETCH(QString, bem);
    State s;
    QString error;
    QVERIFY2(parseDataBytes(bytes, ownFormat, s.visitors, s.seats, &error), qPrintable(error));
    // Only the placeholder and the file's visitor remain; the earlier entry with id 4 is gone.
    QCOMPARE(dump(s.visitors), (QStringList{"0|||", "1|Müller|Köln|" + bem}));
    if (ownFormat) {
        QCOMPARE(s.seats[2].visitorId, 1);
        QCOMPARE(s.seats[1].visitorId, 0);
    } else {
        QCOMPARE(s.seats[2].visitorId, 0);
    }
}

void TstEncodings::damagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ownFormat");
    const QString own = ownFileText(QStringLiteral("Łukasz"));
    QTest::newRow("own utf16le cut") << utf16(own, true).chopped(1) << true;
    QTest::newRow("own utf16be, one byte more") << utf16(own, false) + '\n' << true;
    // Behind the UTF-8 mark, Windows-1252's ü is the byte FC, which no UTF-8 sequence allows.
    QTest::newRow("own utf8 mark, 1252 inside") << utf8Mark(cp1252::encode(ownFileText("Grüße"))) << true;
    QTest::newRow("list utf16le cut in a pair") << utf16(QString::fromUtf16(u"A;B;C;1\r\n\U0001F3B5"), true).chopped(2)
                                               << false;
    QTest::newRow("list utf8 mark, cut character") << utf8Mark("M\xC3\xBCller;K\xC3") << false;
}

void TstEncodings::damagedFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ownFormat);
    State s;
    // A copy taken before reading, so that visitors, bookings and prices can be compared after the
    // failure.
    const State before = s;
    QString error;
    QVERIFY(!parseDataBytes(bytes, ownFormat, s.visitors, s.seats, &error));
    QCOMPARE(error, fileerrors::unreadableEncoding());
    QCOMPARE(dump(s.visitors), dump(before.visitors));
    for (qsizetype i = 0; i < s.seats.size(); ++i)
        QVERIFY(s.seats[i].visitorId == before.seats[i].visitorId && s.seats[i].price == before.seats[i].price);
}

void TstEncodings::unencodableCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::newRow("empty") << "" << 0 << -1;
    QTest::newRow("umlauts and sharp s") << "Müller Weiß Ä" << 0 << -1;
    // The characters Windows-1252 places at 0x80–0x9F count as encodable.
    QTest::newRow("letters of 0x80-0x9F") << "€ Œœ Šš Žž Ÿ ƒ „“ – …" << 0 << -1;
    QTest::newRow("controls and line breaks") << "a\tb\r\nc\x7f" << 0 << -1;
    // '?' itself is encodable, which is why the check below subtracts the '?' the text already
    // holds.
    QTest::newRow("question mark itself") << "wer?" << 0 << -1;
    QTest::newRow("Polish L") << "Łukasz" << 1 << 0;
    QTest::newRow("two in one name") << "Łódź" << 2 << 0;
    // U+0081 counts as unencodable, although decoding the byte 0x81 yields it.
    QTest::newRow("undefined C1 code") << QString::fromUtf16(u"a\u0081") << 1 << 1;
    // A surrogate pair counts once, and its index is in UTF-16 units.
    QTest::newRow("pair is one character") << QString::fromUtf16(u"x\U0001F3B5y") << 1 << 1;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "a" << 1 << 0;
    QTest::newRow("Cyrillic word") << "Иван" << 4 << 0;
}

void TstEncodings::unencodableCounts()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, first);
    QCOMPARE(cp1252::unencodableCount(text), count);
    QCOMPARE(cp1252::firstUnencodable(text), qsizetype(first));
    QCOMPARE(cp1252::canEncodeAll(text), count == 0);
    // The count is what the encoder really writes as '?'.
    QCOMPARE(int(cp1252::encode(text).count('?') - text.count(QLatin1Char('?'))), count);
}

// The typing test and the encoder must never disagree about a character.
void TstEncodings::everyCharacterCountedAsEncoded()
{
    // Covers every UTF-16 code unit, including each surrogate on its own. '?' is skipped because
    // encoding it yields "?" even though it is encodable.
    for (uint u = 0; u <= 0xFFFF; ++u) {
        if (u == '?')
            continue;
        const QChar c{char16_t(u)};
        const bool asQuestionMark = cp1252::encode(QString(c)) == "?";
        if (cp1252::canEncode(c) == asQuestionMark)
            QFAIL(qPrintable(QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'))));
    }
}

// For the question before saving or exporting: the count over all fields
// and the first field holding such a character, as the file would show it.
void TstEncodings::unencodableInFiles()
{
    const VisitorList visitors{person(0, "Ł placeholder"), person(1, "Anna", "Ort", "gut"),
                             person(2, "Bert", "Łódź", "x"), person(3, "Cem", "Ankara", "🎵 Ğ")};
    const cp1252::Unencodable data = unencodableInData(visitors);
    // Ł and ź in "Łódź" plus 🎵 and Ğ make 4. The example is the whole first field that holds one
    // of them.
    QCOMPARE(data.count, 4); // the placeholder is never saved
    QCOMPARE(data.example, QStringLiteral("Łódź"));
    const QByteArray saved = serializeData(visitors, pricedSeats());
    // No other field writes a '?', so the saved bytes must hold exactly the counted number.
    QCOMPARE(int(saved.count('?')), data.count);

    const cp1252::Unencodable none = unencodableInData({Visitor(), person(1, "Müller", "Köln", "€ 5")});
    QCOMPARE(none.count, 0);
    QCOMPARE(none.example, QString());

    const QVector<QStringList> rows{{"1", "Anna", "Ärger"}, {"2", "Łukasz", "Иван"}, {"3", "Ğ", "x"}};
    // Shown in the order remark, name: the first shown cell counts first.
    const cp1252::Unencodable table = unencodableInTable(rows, {2, 1});
    QCOMPARE(table.count, 6);
    QCOMPARE(table.example, QStringLiteral("Иван"));
    QCOMPARE(int(tableText(rows, {2, 1}).count('?')), table.count);
    // A column not shown is not written.
    QCOMPARE(unencodableInTable(rows, {0, 2}).count, 4);
}

// Runs under QCoreApplication, since nothing here shows a widget.
QTEST_GUILESS_MAIN(TstEncodings)
#include "tst_encodings.moc"
