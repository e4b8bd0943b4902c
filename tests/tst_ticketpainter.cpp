#include "halllayout.h"
#include "imagebounds.h"
#include "testdata.h"
#include "ticketpainter.h"

#include <QFontMetricsF>
#include <QtTest>

namespace {

const QRgb Black = 0xFF000000;
const QRgb White = 0xFFFFFFFF;

// Bounding box of all pixels that differ from the background.
QRect inkRect(const QImage &img, QRgb background)
{
    return boundsWhere(img, [&](int x, int y) { return img.pixel(x, y) != background; });
}

// Bounding box of the pixels in which two pictures differ.
QRect diffRect(const QImage &a, const QImage &b)
{
    return boundsWhere(a, [&](int x, int y) { return a.pixel(x, y) != b.pixel(x, y); });
}

// As wide as the program's template: text stops short of the stub at the
// same share of any picture's width, and the second column must stay clear
// of it.
QImage blank(int w = 1700, int h = 500)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(White);
    return img;
}

QByteArray pngOf(QRgb colour, int w = 60, int h = 30)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace

class TstTicketPainter : public QObject
{
    Q_OBJECT

private slots:
    void textLinePlacesByItsOwnFont_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<float>("row");
        QTest::addColumn<float>("column");
        QTest::newRow("title") << 70 << 1.0f << 2.5f;
        QTest::newRow("subtitle") << 50 << 2.75f << 2.5f;
        QTest::newRow("second column") << 50 << 6.0f << 25.0f;
        QTest::newRow("origin") << 60 << 0.0f << 0.0f;
    }

    // A line moves by whole multiples of its own line height and of the
    // width of "+" in its font.
    void textLinePlacesByItsOwnFont()
    {
        QFETCH(int, size);
        QFETCH(float, row);
        QFETCH(float, column);

        QImage atOrigin = blank();
        textLine(atOrigin, QStringLiteral("HEH"), QStringLiteral("Arial"), Black, size, 0, 0);
        QImage placed = blank();
        textLine(placed, QStringLiteral("HEH"), QStringLiteral("Arial"), Black, size, row, column);

        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(size);
        const QFontMetricsF fm(f, &placed);
        const QRect a = inkRect(atOrigin, White);
        const QRect b = inkRect(placed, White);
        QVERIFY(!a.isNull());
        // The text's own box starts at the corner: "H" has its stem close to
        // the left edge and its top below the ascent line.
        QVERIFY2(a.left() < size / 5, qPrintable(QString::number(a.left())));
        QVERIFY(a.top() > 0 && a.top() < size / 2);
        // Anti-aliasing at a fractional position may widen the ink by a pixel.
        QVERIFY(qAbs(b.width() - a.width()) <= 1 && qAbs(b.height() - a.height()) <= 1);
        QVERIFY(qAbs(b.left() - a.left() - column * fm.horizontalAdvance(QLatin1Char('+'))) <= 1.0);
        QVERIFY(qAbs(b.top() - a.top() - row * fm.height()) <= 1.0);
    }

    // One column is exactly the width of "+": "+" in column 1 falls on the
    // second "+" of "++" written in column 0.
    void columnIsTheWidthOfPlus()
    {
        QImage two = blank();
        textLine(two, QStringLiteral("++"), QStringLiteral("Arial"), Black, 50, 1, 0);
        QImage single = blank();
        textLine(single, QStringLiteral("+"), QStringLiteral("Arial"), Black, 50, 1, 1);
        const QRect r2 = inkRect(two, White);
        const QRect r1 = inkRect(single, White);
        QVERIFY(qAbs(r2.right() - r1.right()) <= 1);
        QCOMPARE(r1.top(), r2.top());
    }

    void textLineUsesColourAndEmptyWritesNothing()
    {
        QImage img = blank();
        textLine(img, QString(), QStringLiteral("Arial"), Black, 70, 1, 2.5f);
        QCOMPARE(img, blank());

        const QRgb red = 0xFFCC0000;
        textLine(img, QStringLiteral("IIII"), QStringLiteral("Arial"), red, 70, 1, 2.5f);
        bool fullRed = false;
        for (int y = 0; y < img.height() && !fullRed; ++y)
            for (int x = 0; x < img.width() && !fullRed; ++x)
                fullRed = img.pixel(x, y) == red;
        QVERIFY(fullRed);
    }

    void templateErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // %1 = full file name
        QTest::newRow("missing")
            << "missing" << QStringLiteral("Datei %1 kann nicht geöffnet werden. Datei nicht gefunden");
        QTest::newRow("directory")
            << "directory" << QStringLiteral("Datei %1 kann nicht geöffnet werden. Dateizugriff verweigert");
        QTest::newRow("garbage") << "garbage" << QStringLiteral("Laden des Bitmaps fehlgeschlagen (%1).");
        QTest::newRow("empty") << "empty" << QStringLiteral("Laden des Bitmaps fehlgeschlagen (%1).");
        QTest::newRow("cut short") << "truncated" << QStringLiteral("Laden des Bitmaps fehlgeschlagen (%1).");
    }

    void templateErrors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("EKarteLeer.jpg"));
        if (kind == QLatin1String("directory"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("EKarteLeer.jpg")));
        else if (kind == QLatin1String("garbage"))
            QVERIFY(writeFileBytes(path, QByteArray("\xFF\xD8 this is no picture at all", 29)));
        else if (kind == QLatin1String("empty"))
            QVERIFY(writeFileBytes(path, QByteArray()));
        else if (kind == QLatin1String("truncated"))
            QVERIFY(writeFileBytes(path, pngOf(0xFF336699).left(40)));

        TicketTemplate ticketTemplate(path);
        QImage sentinel(7, 7, QImage::Format_RGB32);
        sentinel.fill(0xFF123456);
        QImage picture = sentinel;
        QString error;
        QVERIFY(!ticketTemplate.load(&picture, &error));
        QCOMPARE(error, expected.arg(QFileInfo(path).absoluteFilePath()));
        QCOMPARE(picture, sentinel);

        // The ticket is left as it was.
        QImage ticket = sentinel;
        error.clear();
        QVERIFY(!paintTicketImage(ticketTemplate, QStringLiteral("T"), QStringLiteral("U"), VisitorList(1),
                                     SeatTable(1), 0, &ticket, &error));
        QCOMPARE(error, expected.arg(QFileInfo(path).absoluteFilePath()));
        QCOMPARE(ticket, sentinel);
    }

    // The relative default name is reported with its full path.
    void relativeNameReportedInFull()
    {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        TicketTemplate ticketTemplate;
        QCOMPARE(ticketTemplate.path(), QStringLiteral("EKarteLeer.jpg"));
        QImage picture;
        QString error;
        const bool ok = ticketTemplate.load(&picture, &error);
        QDir::setCurrent(old);
        QVERIFY(!ok);
        QCOMPARE(error, QStringLiteral("Datei %1/EKarteLeer.jpg kann nicht geöffnet werden. Datei nicht gefunden")
                            .arg(QDir(dir.path()).canonicalPath()));
    }

    void templateKeptUntilTheFileChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("EKarteLeer.jpg"));
        const QByteArray green = pngOf(0xFF00AA00);
        QVERIFY(writeFileBytes(path, green));
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-100);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }

        TicketTemplate ticketTemplate(path);
        QImage picture;
        QString error;
        QVERIFY2(ticketTemplate.load(&picture, &error), qPrintable(error));
        QCOMPARE(picture.pixel(5, 5), 0xFF00AA00u);

        // Same size and time: the decoded picture is reused, the file is not read.
        QByteArray garbage(green.size(), 'x');
        QVERIFY(writeFileBytes(path, garbage));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        QVERIFY2(ticketTemplate.load(&picture, &error), qPrintable(error));
        QCOMPARE(picture.pixel(5, 5), 0xFF00AA00u);

        // A new time: read again.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp.addSecs(1), QFileDevice::FileModificationTime));
        }
        QVERIFY(!ticketTemplate.load(&picture, &error));
        QVERIFY(error.startsWith(QStringLiteral("Laden des Bitmaps fehlgeschlagen")));

        // A new picture of another size shows with the next load.
        QVERIFY(writeFileBytes(path, pngOf(0xFF0000CC, 80, 40)));
        QVERIFY2(ticketTemplate.load(&picture, &error), qPrintable(error));
        QCOMPARE(picture.size(), QSize(80, 40));
        QCOMPARE(picture.pixel(5, 5), 0xFF0000CCu);

        // A removed file is an error, whatever was kept.
        QVERIFY(QFile::remove(path));
        QVERIFY(!ticketTemplate.load(&picture, &error));
        QVERIFY(error.endsWith(QStringLiteral("Datei nicht gefunden")));
    }

    // Painting works on a copy: a later ticket does not show the text of an
    // earlier one, and the ticket has the template's size.
    void ticketIsPaintedOnACopy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("EKarteLeer.jpg"));
        QVERIFY(writeFileBytes(path, pngOf(White, 1700, 780)));
        TicketTemplate ticketTemplate(path);

        SeatTable seats = pricedSeats(hall::AllChairs, 20, 20, 20);
        VisitorList visitors(2);
        visitors[1].id = 1;
        visitors[1].name = QStringLiteral("Meier");
        seats[5].visitorId = 1;

        QImage first;
        QString error;
        QVERIFY(paintTicketImage(ticketTemplate, QStringLiteral("Konzert"), QStringLiteral("Ort"), visitors,
                                    seats, 1, &first, &error));
        QCOMPARE(first.size(), QSize(1700, 780));
        QVERIFY(!inkRect(first, White).isNull());

        QImage empty;
        QVERIFY(paintTicketImage(ticketTemplate, QString(), QString(), visitors, seats, 99, &empty, &error));
        QVERIFY(inkRect(empty, White).isNull());
    }

    // The titles are written once and kept with the template; every ticket
    // must still come out exactly as if each of its lines were written on a
    // fresh template, also after the titles or the file change.
    void keptTitlesGiveTheSameTicket()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("EKarteLeer.jpg"));
        QVERIFY(writeFileBytes(path, pngOf(White, 1700, 780)));
        TicketTemplate ticketTemplate(path);

        SeatTable seats = pricedSeats(hall::AllChairs, 20, 15, 10);
        VisitorList visitors(3);
        visitors[1].id = 1;
        visitors[1].name = QStringLiteral("Meier");
        visitors[2].id = 2;
        visitors[2].name = QStringLiteral("Özdemir, Ayşe");
        seats[5].visitorId = 1;
        seats[6].visitorId = 2;
        seats[7].visitorId = 2;

        const auto lineByLine = [&](const QString &t1, const QString &t2, int nr,
                                    QRgb background = White) {
            QImage ref;
            ref.loadFromData(pngOf(background, 1700, 780));
            ref = ref.convertToFormat(QImage::Format_RGB32);
            for (const TicketLine &line : ticketLayout(t1, t2, visitors, seats, nr))
                textLine(ref, line.text, QStringLiteral("Arial"), Black, line.size, line.row,
                         line.column);
            return ref;
        };
        const auto ticket = [&](const QString &t1, const QString &t2, int nr) {
            QImage out;
            QString error;
            if (!paintTicketImage(ticketTemplate, t1, t2, visitors, seats, nr, &out, &error))
                qWarning() << error;
            return out;
        };

        const QString konzert = QStringLiteral("Adventskonzert");
        const QString ort = QStringLiteral("Auenkapelle 19 Uhr");
        // Qt draws the very first large letters of a process a shade
        // differently from all later ones; one ticket drawn and thrown away
        // keeps that out of the comparisons.
        lineByLine(konzert, ort, 1);
        QCOMPARE(ticket(konzert, ort, 1), lineByLine(konzert, ort, 1));
        QCOMPARE(ticket(konzert, ort, 2), lineByLine(konzert, ort, 2));
        QCOMPARE(ticket(konzert, ort, -40), lineByLine(konzert, ort, -40));
        // A changed title, an emptied one, and back.
        QCOMPARE(ticket(QStringLiteral("Neujahrskonzert"), ort, 2),
                 lineByLine(QStringLiteral("Neujahrskonzert"), ort, 2));
        QCOMPARE(ticket(konzert, QString(), 1), lineByLine(konzert, QString(), 1));
        QCOMPARE(ticket(konzert, ort, 1), lineByLine(konzert, ort, 1));

        // A new template file shows with the next ticket, titles and all.
        QVERIFY(writeFileBytes(path, pngOf(0xFF0000CC, 1700, 780)));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                  QFileDevice::FileModificationTime));
        }
        QCOMPARE(ticket(konzert, ort, 1), lineByLine(konzert, ort, 1, 0xFF0000CC));
    }

    // The template of the program and the ticket of a visitor with eleven
    // seats: every line stays inside the inner frame, left of the stub.
    void linesStayInsideTheFrame()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("EKarteLeer.jpg"));
        QVERIFY(QFile::copy(QStringLiteral(PV_TICKET_TEMPLATE), path));
        TicketTemplate ticketTemplate(path);
        QImage empty;
        QString error;
        QVERIFY2(ticketTemplate.load(&empty, &error), qPrintable(error));
        QVERIFY(empty.width() <= 1772 && empty.height() <= 815);

        SeatTable seats = pricedSeats(hall::AllChairs, 20, 20, 20);
        VisitorList visitors(2);
        visitors[1].id = 1;
        visitors[1].name = QStringLiteral("Jürgensen-Hagedorn, Mareike");
        for (int i = 80; i < 91; ++i) { // row 7, seats 1 to 11
            seats[i].visitorId = 1;
            seats[i].price = 100.0f;
        }
        QImage ticket;
        QVERIFY(paintTicketImage(ticketTemplate, QStringLiteral("Solvane Konzert"),
                                    QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"), visitors,
                                    seats, 1, &ticket, &error));
        const QRect written = diffRect(empty, ticket);
        const QRect inner(40, 40, 1480 - 40 - 10, 780 - 80); // inner frame, left of the stub
        QVERIFY2(inner.contains(written),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(written.x()).arg(written.y())
                                .arg(written.width()).arg(written.height())));
    }
};

QTEST_MAIN(TstTicketPainter)
#include "tst_ticketpainter.moc"
