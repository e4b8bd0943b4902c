// Tickets drawn straight onto the page against the ticket pictures of
// before, long lines kept off the stub, and the printed PDF's text.
#include "halllayout.h"
#include "imagebounds.h"
#include "testdata.h"
#include "testpdf.h"
#include "ticketdraw.h"
#include "ticketpainter.h"
#include "ticketprinter.h"
#include "pictureprinting.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QtTest>

namespace {

constexpr int Dpi = 600;
const QString Titel1 = QStringLiteral("Solvane Konzert");
const QString Titel2 = QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm");
const QString LongName = QStringLiteral("Kirchenchor Süderlügum e.V. (Frau Bärbel Öhlschläger)");

QImage page600(const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(Dpi / 0.0254));
    img.setDotsPerMeterY(qRound(Dpi / 0.0254));
    return img;
}

QRect diffRect(const QImage &a, const QImage &b, const QRect &within)
{
    const QRect r = boundsWhere(a.copy(within), [&](int x, int y) {
        return a.pixel(within.x() + x, within.y() + y) != b.pixel(within.x() + x, within.y() + y);
    });
    return r.isNull() ? r : r.translated(within.topLeft());
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void setUp(QPdfWriter &pdf)
{
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The state of the program's sheet test: visitors with one, two and eleven
// seats, a long name, and the free seats.
struct Evening
{
    SeatTable seats = pricedSeats(hall::AllChairs, 20, 15, 10);
    VisitorList visitors = VisitorList(5);
    Evening()
    {
        visitors[1] = person(1, QStringLiteral("Müller, Anna"));
        visitors[2] = person(2, QStringLiteral("Jürgensen-Hagedorn, Mareike"));
        visitors[3] = person(3, LongName);
        visitors[4] = person(4, QStringLiteral("Özdemir"));
        seats[5].visitorId = 1;
        for (int i = 80; i < 91; ++i) // row 7, seats 1 to 11
            seats[i].visitorId = 2;
        seats[100].visitorId = 3;
        seats[101].visitorId = 3;
        seats[170].visitorId = 4;
        seats[170].price = 100.0f;
    }
    QVector<TicketLine> lines(int nr) const { return ticketLayout(Titel1, Titel2, visitors, seats, nr); }
};

// One sheet: the four visitors and eight remainder tickets, the last seat
// ("Reihe 15 Platz 11") among them.
const QVector<int> SheetNrs{1, 2, 3, 4, -1, -9, -10, -64, -99, -150, -179, -180};

} // namespace

class TstTicketDrawing : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_template;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_template = m_dir.filePath(QStringLiteral("EKarteLeer.jpg"));
        QVERIFY(QFile::copy(QStringLiteral(PV_TICKET_TEMPLATE), m_template));
    }

    // Every line of every ticket of a sheet, drawn alone both ways into its
    // cell at 600 dpi: written on the picture which is then scaled, and
    // drawn as text over the scaled template. Its ink lies at the same place
    // within two pixels at each edge.
    void linesLieWhereThePictureHasThem()
    {
        TicketTemplate ticketTemplate(m_template);
        QImage plain;
        QString error;
        QVERIFY2(ticketTemplate.load(&plain, &error), qPrintable(error));
        const Evening evening;
        const QRectF cell = ticketprint::cellRect(0, plain.size());
        const QSize cellSize = cell.size().toSize() + QSize(2, 2);

        QImage empty = page600(cellSize);
        {
            QPainter p(&empty);
            ticketprint::drawTicket(p, 0, plain, {});
        }
        for (int nr : SheetNrs) {
            for (const TicketLine &line : evening.lines(nr)) {
                QImage picture = plain.copy();
                textLine(picture, line.text, ticketdraw::fontFamily(), ticketdraw::Ink, line.size,
                         line.row, line.column);
                QImage old = page600(cellSize);
                QImage direct = page600(cellSize);
                {
                    QPainter p(&old);
                    ticketprint::drawPicture(p, 0, picture);
                }
                {
                    QPainter p(&direct);
                    ticketprint::drawTicket(p, 0, plain, {line});
                }
                const QRect a = diffRect(old, empty, empty.rect());
                const QRect b = diffRect(direct, empty, empty.rect());
                const QString what = QStringLiteral("ticket %1 \"%2\": picture %3, direct %4")
                                         .arg(nr).arg(line.text, describe(a), describe(b));
                QVERIFY2(!a.isNull() && !b.isNull(), qPrintable(what));
                QVERIFY2(qAbs(a.left() - b.left()) <= 2 && qAbs(a.right() - b.right()) <= 2
                             && qAbs(a.top() - b.top()) <= 2 && qAbs(a.bottom() - b.bottom()) <= 2,
                         qPrintable(what));
            }
        }
    }

    // A whole sheet both ways, in strips of one row of tickets: outside the
    // text the pixels are the template's, the same both ways.
    void templatePixelsEqualOnAWholeSheet()
    {
        TicketTemplate ticketTemplate(m_template);
        const Evening evening;
        QImage plain;
        QString error;
        QVERIFY2(ticketTemplate.load(&plain, &error), qPrintable(error));
        const int pageWidth = qCeil(210 * Dpi / 25.4);
        const int rowHeight = qCeil(46 * Dpi / 25.4);

        for (int row = 0; row < 6; ++row) {
            QImage old = page600(QSize(pageWidth, rowHeight));
            QImage direct = old;
            QImage empty = old;
            QVector<QRect> textBoxes;
            for (int column = 0; column < 2; ++column) {
                const int pos = column * 6 + row;
                const int nr = SheetNrs.at(pos);
                QImage ticket;
                QVERIFY2(paintTicketImage(ticketTemplate, Titel1, Titel2, evening.visitors, evening.seats, nr,
                                             &ticket, &error),
                         qPrintable(error));
                QPainter po(&old);
                po.translate(0, -ticketprint::cellOrigin(pos).y());
                ticketprint::drawPicture(po, pos, ticket);
                QPainter pd(&direct);
                pd.translate(0, -ticketprint::cellOrigin(pos).y());
                ticketprint::drawTicket(pd, pos, plain, evening.lines(nr));
                QPainter pe(&empty);
                pe.translate(0, -ticketprint::cellOrigin(pos).y());
                ticketprint::drawTicket(pe, pos, plain, {});
            }
            // Where the text was written on the picture, widened by the two
            // pixels the direct text may lie apart and the pixel the scaling
            // blends in.
            const QRect textInk = diffRect(old, empty, old.rect());
            QVERIFY(!textInk.isNull());
            for (int y = 0; y < old.height(); ++y) {
                const QRgb *o = reinterpret_cast<const QRgb *>(old.constScanLine(y));
                const QRgb *d = reinterpret_cast<const QRgb *>(direct.constScanLine(y));
                const QRgb *e = reinterpret_cast<const QRgb *>(empty.constScanLine(y));
                for (int x = 0; x < old.width(); ++x) {
                    if (o[x] == d[x])
                        continue;
                    // A difference needs text nearby in one of the two.
                    bool nearText = false;
                    for (int dy = -3; dy <= 3 && !nearText; ++dy) {
                        const int yy = y + dy;
                        if (yy < 0 || yy >= old.height())
                            continue;
                        const QRgb *o2 = reinterpret_cast<const QRgb *>(old.constScanLine(yy));
                        const QRgb *d2 = reinterpret_cast<const QRgb *>(direct.constScanLine(yy));
                        const QRgb *e2 = reinterpret_cast<const QRgb *>(empty.constScanLine(yy));
                        for (int xx = qMax(0, x - 3); xx <= qMin(old.width() - 1, x + 3) && !nearText; ++xx)
                            nearText = o2[xx] != e2[xx] || d2[xx] != e2[xx];
                    }
                    if (!nearText)
                        QFAIL(qPrintable(QStringLiteral("row %1: template differs at %2,%3").arg(row).arg(x).arg(y)));
                }
                Q_UNUSED(e);
            }
        }
    }

    void longLinesStopBeforeTheStub_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("name that fits") << QStringLiteral("Müller, Anna") << 60 << false << false;
        QTest::newRow("title that fits") << Titel2 << 50 << false << false;
        QTest::newRow("name made smaller") << QStringLiteral("Jürgensen-Hagedorn, Mareike und Hans-Peter Jürgensen")
                                           << 60 << true << false;
        QTest::newRow("long name") << LongName << 60 << true << false;
        QTest::newRow("long title") << LongName << 70 << true << false;
        QTest::newRow("longer name") << LongName + QStringLiteral(" und Herr Hans-Jürgen Öhlschläger")
                                     << 60 << true << true;
        QTest::newRow("one word without blanks") << QString(120, QLatin1Char('W')) << 60 << true << true;
    }

    // The program's template: whatever is written ends left of the
    // perforation (x = 1480), on the picture and in the placed layout alike.
    void longLinesStopBeforeTheStub()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(bool, smaller);
        QFETCH(bool, shortened);
        const float row = 3.5f;
        const float column = 2.5f;

        const ticketdraw::PlacedLine placed =
            ticketdraw::placeLine(text, ticketdraw::fontFamily(), size, row, column, ticketdraw::textEnd(1700));
        QString drawn;
        for (const ticketdraw::Piece &piece : placed.pieces)
            drawn += piece.text;
        QCOMPARE(placed.font.pixelSize() < size, smaller);
        QVERIFY(placed.font.pixelSize() >= qCeil(size * ticketdraw::SmallestShare));
        QCOMPARE(drawn.endsWith(QChar(0x2026)), shortened);
        if (!shortened)
            QCOMPARE(drawn, text);
        else
            QVERIFY(text.startsWith(drawn.chopped(1)));
        QVERIFY(placed.box.right() <= ticketdraw::TextEnd);

        // The same line with its nominal size keeps its baseline.
        const ticketdraw::PlacedLine nominal =
            ticketdraw::placeLine(QStringLiteral("H"), ticketdraw::fontFamily(), size, row, column, 1e6);
        QCOMPARE(placed.pieces.first().baseline, nominal.pieces.first().baseline);

        QImage plain(QStringLiteral(PV_TICKET_TEMPLATE));
        plain = plain.convertToFormat(QImage::Format_RGB32);
        QImage ticket = plain;
        textLine(ticket, text, ticketdraw::fontFamily(), ticketdraw::Ink, size, row, column);
        const QRect ink = diffRect(ticket, plain, ticket.rect());
        QVERIFY(!ink.isNull());
        QVERIFY2(ink.right() < 1480 - 20, qPrintable(describe(ink)));
    }

    // No room left of the stub, or the tiniest size: nothing runs past the
    // end, nothing breaks.
    void lineWithoutRoom()
    {
        const QString family = ticketdraw::fontFamily();
        const ticketdraw::PlacedLine beyond = ticketdraw::placeLine(LongName, family, 60, 3.5f, 60.0f, 1440);
        QVERIFY(beyond.pieces.isEmpty());
        const ticketdraw::PlacedLine tiny = ticketdraw::placeLine(LongName, family, 1, 1.0f, 2.5f, 10);
        QCOMPARE(tiny.font.pixelSize(), 1);
        QVERIFY(tiny.box.right() <= 10);
        QImage img(1700, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        const QImage before = img;
        textLine(img, LongName, family, ticketdraw::Ink, 60, 1.0f, 60.0f);
        QCOMPARE(img, before);
    }

    // Padding blanks take a digit's width: the same price ends at the same
    // place whether seat and row have one digit or two.
    void pricesStandInOneColumn()
    {
        const QStringList texts{QStringLiteral("Reihe  1 Platz  5  20,00€"),
                                QStringLiteral("Reihe 12 Platz  5  20,00€"),
                                QStringLiteral("Reihe  1 Platz 11  20,00€"),
                                QStringLiteral("Reihe 15 Platz 11  20,00€")};
        QVector<int> rights;
        for (const QString &text : texts) {
            QImage img(1700, 200, QImage::Format_RGB32);
            img.fill(Qt::white);
            textLine(img, text, ticketdraw::fontFamily(), ticketdraw::Ink, 50, 1, 2.5f);
            const QRect ink = boundsWhere(img, [&](int x, int y) { return img.pixel(x, y) != 0xFFFFFFFFu; });
            rights.append(ink.right());
        }
        for (int r : rights)
            QVERIFY2(qAbs(r - rights.first()) <= 1, qPrintable(QStringLiteral("%1 against %2").arg(r).arg(rights.first())));
    }

    // The sheet printed into a PDF: the template stored once, every
    // ticket's text there to be found, the same pages as the pictures gave.
    void printedPdfHoldsTextAndOneTemplate()
    {
        TicketTemplate ticketTemplate(m_template);
        Evening evening;
        QVector<int> nrs = SheetNrs;
        nrs.append(-2); // a second sheet with one ticket
        const QString file = m_dir.filePath(QStringLiteral("sheet.pdf"));
        QString error;
        bool ok;
        {
            QPdfWriter pdf(file);
            setUp(pdf);
            ok = printTicketSheets(
                &pdf, ticketTemplate, nrs,
                [&](int nr, QVector<TicketLine> *lines, QString *) {
                    *lines = evening.lines(nr);
                    return true;
                },
                {}, &error);
        }
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(pdfPageCount(file), 2);
        const QByteArray bytes = fileBytes(file);
        QCOMPARE(bytes.count("/Subtype /Image"), 1);

        // Set in a face with Arial's widths, as the tickets were laid out,
        // and carried in the file.
        bool pdffonts = false;
        const QVector<PdfFont> fonts = pdfFonts(file, &pdffonts);
        if (pdffonts) {
            QVERIFY(!fonts.isEmpty());
            static const QRegularExpression arialWidths(QStringLiteral("^(LiberationSans|Arial(MT)?)(-\\w+)?$"));
            for (const PdfFont &font : fonts)
                QVERIFY2(arialWidths.match(font.name).hasMatch() && font.embedded, qPrintable(font.name));
        }

        // In the order drawn, ticket after ticket; the blanks that pad a
        // number are gaps on the page, which the text gives as one blank.
        const QString text = pdfRawText(file);
        if (text.isEmpty())
            QSKIP("pdftotext not installed: text not checked");
        QVERIFY(text.contains(QStringLiteral("NN Reihe 15 Platz 11 10,00€ Summe 10,00€")));
        QString expected;
        for (int nr : nrs) {
            for (const TicketLine &line : evening.lines(nr))
                expected += line.text + QLatin1Char(' ');
        }
        QCOMPARE(text, expected.simplified());
    }

    // One ticket alone, and a template that cannot be read: reported before
    // any page is begun.
    void singleTicketAndMissingTemplate()
    {
        Evening evening;
        TicketTemplate ticketTemplate(m_template);
        const QString file = m_dir.filePath(QStringLiteral("one.pdf"));
        QString error;
        bool ok;
        {
            QPdfWriter pdf(file);
            setUp(pdf);
            ok = printTicket(&pdf, ticketTemplate, evening.lines(2), &error);
        }
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(pdfPageCount(file), 1);
        const QString text = pdfRawText(file);
        // The first of the visitor's two tickets: ten seats, no sum.
        if (!text.isEmpty()) {
            QVERIFY(text.contains(QStringLiteral("Reihe 7 Platz 10 15,00€")));
            QVERIFY(text.contains(QStringLiteral("Karte 1 von 2")));
            QVERIFY(!text.contains(QStringLiteral("Platz 11")));
        }

        TicketTemplate missing(m_dir.filePath(QStringLiteral("fehlt.jpg")));
        const QString none = m_dir.filePath(QStringLiteral("none.pdf"));
        int asked = 0;
        {
            QPdfWriter pdf(none);
            setUp(pdf);
            QVERIFY(!printTicket(&pdf, missing, evening.lines(1), &error));
            QVERIFY(error.endsWith(QStringLiteral("Datei nicht gefunden")));
            error.clear();
            QVERIFY(!printTicketSheets(
                &pdf, missing, {1, 2},
                [&](int, QVector<TicketLine> *, QString *) {
                    ++asked;
                    return true;
                },
                {}, &error));
            QVERIFY(error.endsWith(QStringLiteral("Datei nicht gefunden")));
        }
        QCOMPARE(asked, 0);
        QVERIFY(!QFile::exists(none));
    }
};

QTEST_MAIN(TstTicketDrawing)
#include "tst_ticketdrawing.moc"
