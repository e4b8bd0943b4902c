/*
 * Checks the ticket printing routines by writing tickets into A4 PDF files at 600 dots per inch
 * and counting their pages. When pdftoppm is installed, it also renders the pages at 50 dpi and
 * finds each ticket by its colour. Tickets are solid pictures whose colours differ by index, so
 * colourRect can box each one and fits can compare that box with the rectangle expectedRect works
 * out from the millimetre grid. printBatch puts the picture batch and the template-drawn batch
 * behind one callback, so each batch test runs both ways. Other tests cover a failing ticket,
 * cancelling, a missing device, a single ticket and the choice of remainder seats.
 */
#include "halllayout.h"
#include "imagebounds.h"
#include "testpdf.h"
#include "ticketpainter.h"
#include "ticketprinter.h"
#include "pictureprinting.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Used both as pdftoppm's -r argument and in expectedRect, so the rendered pages and the expected
// rectangles share one scale.
constexpr int Dpi = 50;          // rendering of the printed pages for checks
constexpr int TicketW = 1700;    // ticket picture in pixels
constexpr int TicketH = 780;

QRgb colourFor(int k)
{
    // Hue steps of 360/13 degrees give 13 colours, repeating from k = 13. Any twelve consecutive k
    // differ, so no two picture tickets on one sheet share a colour.
    return QColor::fromHsv((k % 13) * 360 / 13, 255, 230).rgba();
}

QImage solidTicket(int k, int w = TicketW, int h = TicketH)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colourFor(k));
    return img;
}

bool near(QRgb a, QRgb b, int tolerance = 30)
{
    // Alpha is ignored, and each channel may differ by the tolerance, which absorbs rendering and
    // anti-aliasing shifts.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Where a ticket should lie on the rendered page, in pixels.
QRectF expectedRect(double xMm, double yMm, int w = TicketW, int h = TicketH)
{
    // At 50 dpi a millimetre is about 1.97 px, so the right column at 100 mm starts near x =
    // 196.9.
    const double perMm = Dpi / 25.4;
    // A PDF dot at 600 dpi becomes 1/12 px, so matching setUp's resolution matters.
    const double perDot = double(Dpi) / 600.0;
    // Each picture pixel takes 1.333 dots: 1700 × 1.333 / 12 ≈ 188.8 px wide and 780 × 1.333 / 12
    // ≈ 86.6 px high.
    return QRectF(xMm * perMm, yMm * perMm, w * 1.333 * perDot, h * 1.333 * perDot);
}

QRect colourRect(const QImage &page, QRgb colour)
{
    // Hands boundsWhere a predicate that accepts pixels close to the colour; the result is
    // whatever bounds it gathers for them.
    return boundsWhere(page, [&](int x, int y) { return near(page.pixel(x, y), colour); });
}

// The ticket covers the expected rectangle to within a pixel at each edge.
bool fits(const QRect &found, const QRectF &expected)
{
    // QRect::right() is left + width − 1, so one is added to compare the outer edge with
    // QRectF::right(); 1.5 px covers rounding at each edge.
    return qAbs(found.left() - expected.left()) <= 1.5 && qAbs(found.top() - expected.top()) <= 1.5
        && qAbs(found.right() + 1 - expected.right()) <= 1.5
        && qAbs(found.bottom() + 1 - expected.bottom()) <= 1.5;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void setUp(QPdfWriter &pdf)
{
    // 600 dpi and zero margins make page coordinates start at the paper corner, at the scale
    // expectedRect assumes.
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QVector<QImage> renderPages(const QString &pdf, const QString &dir)
{
    QVector<QImage> pages;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // A missing tool, a timeout or a nonzero exit yields an empty list, which a page-count
    // comparison then reports.
    if (tool.isEmpty())
        return pages;
    QProcess p;
    p.start(tool, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi), pdf,
                   dir + QStringLiteral("/page")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return pages;
    QStringList files = QDir(dir).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        pages.append(QImage(dir + QLatin1Char('/') + f).convertToFormat(QImage::Format_RGB32));
    return pages;
}

bool havePdftoppm()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// A template of one colour (that of ticket 0) in dir.
QString templateFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("vorlage.png"));
    // Written once per directory; later calls in the same directory reuse the file.
    if (!QFile::exists(path))
        solidTicket(0).save(path);
    return path;
}

// A batch printed as ready pictures or drawn over one template. entry is
// asked for each ticket as paintTicket or ticketLines would be; a picture
// gets the colour it names, a drawn ticket shows the template without lines.
bool printBatch(bool drawn, const QTemporaryDir &dir, QPagedPaintDevice *device, const QVector<int> &nrs,
                const std::function<bool(int nr, int *colour, QString *error)> &entry,
                const std::function<bool(int done, int total)> &progress, QString *error,
                const std::function<void()> &abortJob = {})
{
    // Picture mode: the colour that entry names becomes a solid picture. A refusal returns before
    // any picture is made.
    if (!drawn) {
        return printTicketBatch(
            device, nrs,
            [&](int nr, QImage *ticket, QString *err) {
                int colour = 0;
                if (!entry(nr, &colour, err))
                    return false;
                *ticket = solidTicket(colour);
                return true;
            },
            progress, error, abortJob);
    }
    // Drawn mode: the lines are left untouched and the colour is dropped, so every drawn ticket
    // shows the template in colour 0.
    TicketTemplate ticketTemplate(templateFile(dir));
    return printTicketSheets(
        device, ticketTemplate, nrs,
        [&](int nr, QVector<TicketLine> *, QString *err) {
            int colour = 0;
            return entry(nr, &colour, err);
        },
        progress, error, abortJob);
}

} // namespace

class TstTicketPrinter : public QObject
{
    Q_OBJECT

private slots:
    void gridCells()
    {
        // mm times the single-precision 23.622047, stored as single precision.
        QCOMPARE(ticketprint::cellOrigin(0), QPointF(0, 0));
        // Index 1 is the second cell of the left column, 46 mm down; the float casts mirror
        // single-precision storage.
        QCOMPARE(ticketprint::cellOrigin(1), QPointF(0, float(46 * double(23.622047f))));
        QCOMPARE(ticketprint::cellOrigin(5).y(), qreal(float(230 * double(23.622047f))));
        // Index 6 starts the right column at 100 mm, back at the top.
        QCOMPARE(ticketprint::cellOrigin(6), QPointF(float(100 * double(23.622047f)), 0));
        QCOMPARE(ticketprint::cellOrigin(11),
                 QPointF(float(100 * double(23.622047f)), float(230 * double(23.622047f))));
    }

    void batch_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        for (const bool drawn : {false, true}) {
            const char *way = drawn ? "drawn" : "pictures";
            // The document is begun and ended, with no ticket.
            QTest::addRow("%s, none", way) << drawn << 0 << 1;
            // Twelve fit one sheet, thirteen need a second, and twenty-four fill exactly two
            // without a third.
            QTest::addRow("%s, seven", way) << drawn << 7 << 1;
            QTest::addRow("%s, twelve", way) << drawn << 12 << 1;
            QTest::addRow("%s, thirteen", way) << drawn << 13 << 2;
            QTest::addRow("%s, twenty-four", way) << drawn << 24 << 2;
        }
    }

    // Twelve to a sheet, the left column first; a new sheet only when
    // another ticket follows.
    void batch()
    {
        QFETCH(bool, drawn);
        QFETCH(int, count);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("batch.pdf"));

        QVector<int> nrs;
        // Negative numbers let the paint order be checked against the given list. entry turns nr
        // −107 back into colour 7, the ticket's index.
        for (int i = 0; i < count; ++i)
            nrs.append(-(100 + i));
        QVector<int> painted;
        QVector<QPair<int, int>> told;
        // A preset value shows that success leaves the error string alone.
        QString error = QStringLiteral("stale");
        int aborted = 0;
        bool ok;
        {
            // Scoped so the writer is destroyed and the file finished before pdfPageCount reads
            // it.
            QPdfWriter pdf(file);
            setUp(pdf);
            ok = printBatch(
                drawn, dir, &pdf, nrs,
                [&](int nr, int *colour, QString *) {
                    painted.append(nr);
                    *colour = -nr - 100;
                    return true;
                },
                [&](int done, int total) {
                    told.append({done, total});
                    return true;
                },
                &error, [&] { ++aborted; });
        }
        QVERIFY(ok);
        QCOMPARE(error, QStringLiteral("stale"));
        QCOMPARE(aborted, 0);
        QCOMPARE(painted, nrs);
        // Progress comes once per ticket as (done, total), with done counting from 1.
        QCOMPARE(told.size(), count);
        for (int i = 0; i < told.size(); ++i)
            QCOMPARE(told[i], qMakePair(i + 1, count));
        QCOMPARE(pdfPageCount(file), pages);

        if (!havePdftoppm())
            QSKIP("pdftoppm not installed: positions not checked");
        const QVector<QImage> rendered = renderPages(file, dir.path());
        QCOMPARE(rendered.size(), pages);
        QVector<QVector<QRectF>> expectedOnPage(pages);
        for (int i = 0; i < count; ++i) {
            // Cells 0–5 fill the left column and 6–11 the right. Ticket 20 is cell 8 on page 1, at
            // x = 100 mm and y = 46 × 2 = 92 mm.
            const int onPage = i % 12;
            const QRectF want = expectedRect(onPage < 6 ? 0 : 100, 46 * (onPage % 6));
            const QImage &page = rendered[i / 12];
            // Drawn tickets all show the one template: each is looked for
            // around its own place only.
            const QRect around = want.toAlignedRect().adjusted(-3, -3, 3, 3);
            // The search window reaches 3 px beyond the expected cell, so same-coloured neighbours
            // cannot widen the box.
            const QRect found = colourRect(page.copy(around), colourFor(drawn ? 0 : i)).translated(around.topLeft());
            QVERIFY2(fits(found, want), qPrintable(QStringLiteral("ticket %1 at %2").arg(i).arg(describe(found))));
            expectedOnPage[i / 12].append(want);
        }
        // Nothing else on the sheets: no stray marks, no empty sheet at the end.
        for (int p = 0; p < pages; ++p) {
            const QImage &page = rendered[p];
            // Only the first page may be empty; that is the zero-ticket case.
            QVERIFY2(p == 0 || !expectedOnPage[p].isEmpty(), "empty sheet");
            // Every second pixel is sampled, and tickets are widened by 2 px so their soft edges
            // do not count as marks.
            for (int y = 0; y < page.height(); y += 2) {
                for (int x = 0; x < page.width(); x += 2) {
                    bool inTicket = false;
                    for (const QRectF &r : expectedOnPage[p])
                        inTicket = inTicket || r.adjusted(-2, -2, 2, 2).contains(x, y);
                    if (!inTicket && !near(page.pixel(x, y), 0xFFFFFFFF, 8))
                        QFAIL(qPrintable(QStringLiteral("mark at %1,%2 on page %3").arg(x).arg(y).arg(p + 1)));
                }
            }
        }
    }

    void paintingFailureAbortsTheJob_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<int>("failAt");
        for (const bool drawn : {false, true}) {
            const char *way = drawn ? "drawn" : "pictures";
            QTest::addRow("%s, first ticket", way) << drawn << 0;
            QTest::addRow("%s, fifth ticket", way) << drawn << 4;
            QTest::addRow("%s, first of the second sheet", way) << drawn << 12;
        }
    }

    void paintingFailureAbortsTheJob()
    {
        QFETCH(bool, drawn);
        QFETCH(int, failAt);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("batch.pdf"));
        // Any text would do; it must reach error unchanged.
        const QString message = QStringLiteral("Laden des Bitmaps fehlgeschlagen (/tmp/EKarteLeer.jpg).");
        QVector<int> nrs;
        for (int i = 1; i <= 20; ++i)
            nrs.append(i);
        int painted = 0, told = 0, aborted = 0;
        QString error;
        bool ok;
        {
            QPdfWriter pdf(file);
            setUp(pdf);
            ok = printBatch(
                drawn, dir, &pdf, nrs,
                [&](int, int *colour, QString *err) {
                    // The call with zero-based index failAt fails, so painted ends at failAt + 1.
                    if (painted++ == failAt) {
                        *err = message;
                        return false;
                    }
                    *colour = painted;
                    return true;
                },
                [&](int, int) {
                    ++told;
                    return true;
                },
                &error, [&] { ++aborted; });
        }
        QVERIFY(!ok);
        QCOMPARE(error, message);
        QCOMPARE(painted, failAt + 1);
        // Progress is reported only for tickets painted before the failure.
        QCOMPARE(told, failAt);
        QCOMPARE(aborted, 1);
        // No sheet is begun for the ticket that failed.
        QCOMPARE(pdfPageCount(file), 1);
    }

    void progressCancels_data()
    {
        QTest::addColumn<bool>("drawn");
        QTest::newRow("pictures") << false;
        QTest::newRow("drawn") << true;
    }

    void progressCancels()
    {
        QFETCH(bool, drawn);
        QTemporaryDir dir;
        QVector<int> nrs{1, 2, 3, 4, 5, 6, 7, 8};
        int painted = 0, aborted = 0;
        QString error = QStringLiteral("stale");
        // No scope here: only the results are checked, not the file.
        QPdfWriter pdf(dir.filePath(QStringLiteral("batch.pdf")));
        setUp(pdf);
        const bool ok = printBatch(
            drawn, dir, &pdf, nrs,
            [&](int nr, int *colour, QString *) {
                ++painted;
                *colour = nr;
                return true;
            },
            [&](int done, int) { return done < 3; }, &error, [&] { ++aborted; });
        QVERIFY(!ok);
        QVERIFY(error.isEmpty());
        QCOMPARE(painted, 3);
        QCOMPARE(aborted, 1);
    }

    // A device that cannot be opened is reported; nothing is painted.
    void noPrinter()
    {
        QTemporaryDir dir;
        // The directory does not exist, so the writer cannot open its file.
        QPdfWriter pdf(QStringLiteral("/nonexistent-directory/sub/batch.pdf"));
        setUp(pdf);
        for (const bool drawn : {false, true}) {
            int painted = 0;
            QString error;
            QVERIFY(!printBatch(
                drawn, dir, &pdf, {1, 2},
                [&](int, int *, QString *) {
                    ++painted;
                    return true;
                },
                {}, &error));
            QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));
            QCOMPARE(painted, 0);
        }

        QString error;
        QVERIFY(!printOneTicket(&pdf, solidTicket(1), &error));
        QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));

        error.clear();
        // A null device gets the same message as one that cannot open.
        QVERIFY(!printOneTicket(nullptr, solidTicket(1), &error));
        QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));

        TicketTemplate ticketTemplate(templateFile(dir));
        for (QPagedPaintDevice *device : {static_cast<QPagedPaintDevice *>(&pdf), static_cast<QPagedPaintDevice *>(nullptr)}) {
            error.clear();
            // Also tried with an empty line list, on both devices.
            QVERIFY(!printTicket(device, ticketTemplate, {}, &error));
            QCOMPARE(error, QStringLiteral("Kein Drucker verfügbar."));
        }
    }

    void printOneCard_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("ticket") << QSize(TicketW, TicketH);
        // A picture of another size keeps the same per-pixel scale instead of being fitted to the
        // cell.
        QTest::newRow("other template") << QSize(1000, 600);
    }

    // The single ticket lies at the top-left corner, at the batch's scale.
    void printOneCard()
    {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("one.pdf"));
        QString error;
        bool ok;
        {
            QPdfWriter pdf(file);
            setUp(pdf);
            ok = printOneTicket(&pdf, solidTicket(3, size.width(), size.height()), &error);
        }
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(pdfPageCount(file), 1);
        if (!havePdftoppm())
            QSKIP("pdftoppm not installed: position not checked");
        const QVector<QImage> pages = renderPages(file, dir.path());
        QCOMPARE(pages.size(), 1);
        const QRect found = colourRect(pages[0], colourFor(3));
        QVERIFY2(fits(found, expectedRect(0, 0, size.width(), size.height())), qPrintable(describe(found)));
    }

    void remainderSeats_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QVector<int>>("booked");
        QTest::addColumn<int>("expectedCount");
        QTest::newRow("Nur Bänke") << int(hall::BenchesOnly) << QVector<int>{} << 112;
        // Four seats are booked but only two disappear (112 → 110), so two of them lie outside
        // what the bench variant numbers.
        QTest::newRow("Nur Bänke, booked") << int(hall::BenchesOnly) << QVector<int>{1, 9, 12, 150} << 110;
        QTest::newRow("Min. Bestuhlung") << int(hall::FewChairs) << QVector<int>{} << 126;
        QTest::newRow("Max. Bestuhlung") << int(hall::AllChairs) << QVector<int>{} << 180;
        QTest::newRow("Max. Bestuhlung, booked")
            << int(hall::AllChairs) << QVector<int>{1, 9, 12, 150, 180} << 175;
        QTest::newRow("all booked") << int(hall::AllChairs) << [] {
            QVector<int> all;
            for (int i = 1; i <= 180; ++i)
                all.append(i);
            return all;
        }() << 0;
    }

    // Free seats that the seating variant offers, in seat order.
    void remainderSeats()
    {
        QFETCH(int, variant);
        QFETCH(QVector<int>, booked);
        QFETCH(int, expectedCount);
        SeatTable seats;
        // Seats are placed for all chairs first, then numbered for the tested variant.
        placeSeats(seats, hall::AllChairs);
        for (int i : booked)
            seats[i].visitorId = 3;
        renumberSeats(seats, variant);

        const QVector<int> free = remainderSeatIndices(seats);
        QCOMPARE(free.size(), expectedCount);
        for (int k = 0; k < free.size(); ++k) {
            const Seat &s = seats[free[k]];
            // Index 0 is never returned; seats are indexed from 1.
            QVERIFY(free[k] >= 1);
            QVERIFY(k == 0 || free[k] > free[k - 1]);
            QVERIFY(s.number > 0);
            QCOMPARE(s.visitorId, 0);
            // The bench variant yields only seats of type B, in rows up to 12.
            if (variant == hall::BenchesOnly) {
                QCOMPARE(s.type, QStringLiteral("B"));
                QVERIFY(s.row <= 12);
            }
        }
        for (int i : booked)
            QVERIFY(!free.contains(i));
    }
};

QTEST_MAIN(TstTicketPrinter)
#include "tst_ticketprinter.moc"
