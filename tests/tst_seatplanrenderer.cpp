#include "floorplanbits.h"
#include "halllayout.h"
#include "seatplanrenderer.h"

#include <QFile>
#include <QPainter>
#include <QResource>
#include <QtTest>

#include <cmath>

namespace {

// A point inside the seat's box, away from the centred number.
QPoint tintProbe(const Seat &seat)
{
    const QRectF box = plangeo::seatBox(seat);
    return QPoint(int(box.left() + 4), int(box.top() + 4));
}

int channelDistance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

QImage whitePlan()
{
    QImage img(plangeo::BitmapWidth, plangeo::BitmapHeight, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

// Darkest pixel in a box: where a number or label was drawn.
QRgb darkest(const QImage &img, const QRectF &box)
{
    QRgb best = qRgb(255, 255, 255);
    for (int y = int(box.top()) + 1; y < int(box.bottom()); ++y)
        for (int x = int(box.left()) + 1; x < int(box.right()); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) + qGreen(c) + qBlue(c) < qRed(best) + qGreen(best) + qBlue(best))
                best = c;
        }
    return best;
}

} // namespace

class TstSeatPlanRenderer : public QObject
{
    Q_OBJECT
private slots:
    void stateColours();
    void drawingStartsFromCleanPlan_data();
    void drawingStartsFromCleanPlan();
    void redrawnSeatsGiveTheWholeDrawing_data();
    void redrawnSeatsGiveTheWholeDrawing();
    void numbersReadOnEveryTint_data();
    void numbersReadOnEveryTint();
    void legendNamesEveryState();
    void categoriesShowAsEdges();
    void legendOfCategoriesAndNumbers();
    void notOfferedSeatsShowDash();
    void programPlanBitsMatchItsPicture();
    void brokenBitsAreRefused_data();
    void brokenBitsAreRefused();
    void rowLabels();
    void emptyTableDrawsLabelsOnly();
    void locateSeat_data();
    void locateSeat();
    void mappingIsExactInverse();
    void bandedFillGivesTheSamePixels_data();
    void bandedFillGivesTheSamePixels();
};

void TstSeatPlanRenderer::stateColours()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    seats[2].visitorId = 1;
    SeatPlanCanvas canvas(whitePlan());
    canvas.drawEverySeat(seats);
    const QImage &img = canvas.image();
    QCOMPARE(canvas.fontSize(), 20);
    // Free: white then green at half strength over white.
    QVERIFY(channelDistance(img.pixel(tintProbe(seats[1])), qRgb(128, 192, 128)) <= 6);
    // Booked: red over white.
    QVERIFY(channelDistance(img.pixel(tintProbe(seats[2])), qRgb(255, 128, 128)) <= 6);
    // Bench numbers black, chair numbers red.
    const QRgb benchInk = darkest(img, plangeo::seatBox(seats[1]));
    QVERIFY(qRed(benchInk) < 60 && qGreen(benchInk) < 60);
    const QRgb chairInk = darkest(img, plangeo::seatBox(seats[9])); // row 2 seat 1 is a chair
    QVERIFY(qRed(chairInk) > 180 && qGreen(chairInk) < 120);
}

// Each drawing starts from the clean floor plan: drawing again, or after a
// switch of the seating variant, gives exactly the picture of one drawing of
// the new state on a fresh canvas, and the floor plan itself is kept.
// A black and white plan is kept in one bit a pixel, any other in full.
void TstSeatPlanRenderer::drawingStartsFromCleanPlan_data()
{
    QTest::addColumn<QRgb>("ink");
    QTest::addColumn<bool>("asBits");
    QTest::newRow("black and white plan") << qRgb(0, 0, 0) << false;
    QTest::newRow("black and white plan read as bits") << qRgb(0, 0, 0) << true;
    QTest::newRow("coloured plan") << qRgb(20, 40, 200) << false;
}

void TstSeatPlanRenderer::redrawnSeatsGiveTheWholeDrawing_data()
{
    QTest::addColumn<QVector<int>>("changed");
    QTest::addColumn<int>("current");
    QTest::newRow("one seat in a row") << QVector<int>{40} << 0;
    QTest::newRow("first and last of a row, beside the labels") << QVector<int>{1, 8} << 0;
    QTest::newRow("neighbours, the current visitor's") << QVector<int>{100, 101, 102} << 3;
    QTest::newRow("seats far apart") << QVector<int>{5, 90, 180} << 3;
}

// Drawing only the seats a change touched gives exactly the picture of
// drawing every seat anew: no box is painted twice over itself, no edge of
// a neighbour or a row label is lost.
void TstSeatPlanRenderer::redrawnSeatsGiveTheWholeDrawing()
{
    QFETCH(QVector<int>, changed);
    QFETCH(int, current);
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    seats[41].visitorId = 3;
    seats[101].visitorId = 7;
    SeatPlanCanvas partly(floorplanbits::read(floorplanbits::write(whitePlan())));
    partly.drawEverySeat(seats, current);
    for (int round = 0; round < 3; ++round) { // booked, moved, freed again
        for (int seat : changed)
            seats[seat].visitorId = round == 0 ? 3 : round == 1 ? 7 : 0;
        partly.drawSeats(seats, changed, current);
        SeatPlanCanvas whole(floorplanbits::read(floorplanbits::write(whitePlan())));
        whole.drawEverySeat(seats, current);
        QCOMPARE(partly.image(), whole.image());
    }
}

void TstSeatPlanRenderer::drawingStartsFromCleanPlan()
{
    QFETCH(QRgb, ink);
    QFETCH(bool, asBits);
    QImage floor = whitePlan();
    for (int y = 0; y < floor.height(); y += 50) // lines under the seats
        for (int x = 0; x < floor.width(); ++x)
            floor.setPixel(x, y, ink);
    for (int x = 0; x < floor.width(); x += 3) // and across them
        for (int y = 0; y < floor.height(); ++y)
            floor.setPixel(x, y, ink);
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    seats[12].visitorId = 3;
    const QImage given = asBits ? floorplanbits::read(floorplanbits::write(floor)) : floor;
    QCOMPARE(given.format(), asBits ? QImage::Format_Mono : QImage::Format_ARGB32);
    SeatPlanCanvas canvas(given);
    const QImage *shown = &canvas.image();
    for (int i = 0; i < 5; ++i)
        canvas.drawEverySeat(seats, i % 2 ? 3 : 0);
    renumberSeats(seats, hall::BenchesOnly);
    canvas.drawEverySeat(seats);
    QCOMPARE(&canvas.image(), shown); // the window keeps showing the same picture

    SeatPlanCanvas fresh(given);
    fresh.drawEverySeat(seats);
    QCOMPARE(canvas.image(), fresh.image());
    // The floor plan's lines still show beside the seats.
    QCOMPARE(canvas.image().pixel(780, 1100), ink);
    // An empty seat table after a full one leaves the bare floor plan where
    // the seats were (the row labels are drawn whatever the table holds).
    canvas.drawEverySeat(SeatTable());
    for (int i = 1; i < seats.size(); ++i) {
        const QRect box = plangeo::seatBox(seats[i]).toAlignedRect();
        QCOMPARE(canvas.image().copy(box).convertToFormat(QImage::Format_RGB32),
                 floor.copy(box).convertToFormat(QImage::Format_RGB32));
    }
}

// Contrast ratio of two colours after the usual relative luminance formula.
static double contrast(QRgb a, QRgb b)
{
    auto lum = [](QRgb c) {
        auto lin = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
    };
    const double la = lum(a), lb = lum(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The number on a booked or the current visitor's seat reads on its tint (at
// least 4.5 : 1, the usual floor for small text), for chairs and benches; the
// current visitor's seats are told apart by colour.
void TstSeatPlanRenderer::numbersReadOnEveryTint_data()
{
    QTest::addColumn<int>("seat");
    QTest::addColumn<int>("guest");
    QTest::addColumn<int>("current");
    QTest::newRow("booked chair") << 9 << 4 << 0;
    QTest::newRow("booked bench") << 1 << 4 << 0;
    QTest::newRow("current visitor's chair") << 9 << 4 << 4;
    QTest::newRow("current visitor's bench") << 1 << 4 << 4;
}

void TstSeatPlanRenderer::numbersReadOnEveryTint()
{
    QFETCH(int, seat);
    QFETCH(int, guest);
    QFETCH(int, current);
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    seats[seat].visitorId = guest;
    SeatPlanCanvas canvas(whitePlan());
    canvas.drawEverySeat(seats, current);
    const QImage &img = canvas.image();
    const QRgb tint = img.pixel(tintProbe(seats[seat]));
    const QRgb ink = darkest(img, plangeo::seatBox(seats[seat]));
    QVERIFY2(contrast(tint, ink) >= 4.5, qPrintable(QStringLiteral("%1 on %2").arg(ink, 0, 16).arg(tint, 0, 16)));
    // The box shows the colour the legend gives for its state.
    const int entry = current == guest ? 2 : 1;
    const QColor shown = SeatPlanCanvas::legend().at(entry).colour;
    QVERIFY(channelDistance(tint, shown.rgb()) <= 6);
}

void TstSeatPlanRenderer::legendNamesEveryState()
{
    const QVector<PlanLegendEntry> legend = SeatPlanCanvas::legend();
    QStringList texts;
    for (const PlanLegendEntry &e : legend)
        texts << e.text;
    QCOMPARE(texts, QStringList({"frei", "belegt", "Plätze des Besuchers", "nicht angeboten"}));
    for (int i = 0; i < legend.size(); ++i)
        for (int j = i + 1; j < legend.size(); ++j)
            QVERIFY(channelDistance(legend[i].colour.rgb(), legend[j].colour.rgb()) > 60);
}

// Each category has its edge inside the box, clear of the tint and the
// number; a box the seating does not offer has none.
void TstSeatPlanRenderer::categoriesShowAsEdges()
{
    SeatTable seats;
    placeSeats(seats, hall::BenchesOnly);
    seats[1].visitorId = 3;
    const int probes[] = {1, 2, 70, 125}; // row 1 booked and free, row 6, row 11
    SeatPlanCanvas canvas(whitePlan());
    canvas.drawEverySeat(seats);
    const QImage &img = canvas.image();
    for (int i : probes) {
        const QRectF box = plangeo::seatBox(seats[i]);
        const QRgb edge = img.pixel(int(box.left()) + 1, int(box.center().y()));
        const QColor expected = SeatPlanCanvas::categoryColor(seats[i].category);
        QVERIFY2(channelDistance(edge, expected.rgb()) <= 6, qPrintable(QString::number(i)));
        const QRgb tint = img.pixel(tintProbe(seats[i]));
        QVERIFY(channelDistance(tint, SeatPlanCanvas::legend().at(seats[i].visitorId > 0 ? 1 : 0).colour.rgb()) <= 6);
    }
    // Row 13 has no seat on benches: its boxes stay white to the edge.
    const QRectF plain = plangeo::seatBox(seats[150]);
    QVERIFY(channelDistance(img.pixel(int(plain.left()) + 1, int(plain.center().y())), qRgb(255, 255, 255)) <= 3);

    // The three edges differ from each other and from the tints.
    for (int a = 1; a <= 3; ++a) {
        for (int b = a + 1; b <= 3; ++b)
            QVERIFY(channelDistance(SeatPlanCanvas::categoryColor(a).rgb(), SeatPlanCanvas::categoryColor(b).rgb()) > 100);
        for (const PlanLegendEntry &e : SeatPlanCanvas::legend())
            QVERIFY(channelDistance(SeatPlanCanvas::categoryColor(a).rgb(), e.colour.rgb()) > 100);
    }
    QVERIFY(!SeatPlanCanvas::categoryColor(0).isValid());
    QVERIFY(!SeatPlanCanvas::categoryColor(4).isValid());
}

void TstSeatPlanRenderer::legendOfCategoriesAndNumbers()
{
    const PlanLegend legend = planLegend({20.0, 12.5, 1000.0});
    QCOMPARE(legend.states.size(), SeatPlanCanvas::legend().size());
    QStringList categories;
    for (int k = 0; k < legend.categories.size(); ++k) {
        categories << legend.categories.at(k).text;
        QCOMPARE(legend.categories.at(k).colour, SeatPlanCanvas::categoryColor(k + 1));
    }
    QCOMPARE(categories, QStringList({"Kat. 1: 20,00 €", "Kat. 2: 12,50 €", "Kat. 3: 1000,00 €"}));
    // The numbers' colours as the plan draws them on free seats.
    SeatTable seats;
    placeSeats(seats, hall::BenchesOnly);
    QCOMPARE(legend.numbers.size(), 3);
    QCOMPARE(legend.numbers.at(0).colour, SeatPlanCanvas::numberColor(seats[1]));  // a bench
    QCOMPARE(legend.numbers.at(1).colour, SeatPlanCanvas::numberColor(seats[9]));  // a chair
    QCOMPARE(legend.numbers.at(2).colour, SeatPlanCanvas::numberColor(seats[21])); // not offered
    QVERIFY(legend.numbers.at(0).text.contains(QStringLiteral("Bank")));
    QVERIFY(legend.numbers.at(1).text.contains(QStringLiteral("Stuhl")));
}

void TstSeatPlanRenderer::notOfferedSeatsShowDash()
{
    SeatTable seats;
    placeSeats(seats, hall::BenchesOnly);
    seats[9].visitorId = 2; // a booked chair the variant does not offer stays red
    SeatPlanCanvas canvas(whitePlan());
    canvas.drawEverySeat(seats);
    const QImage &img = canvas.image();
    // Chair not offered: tinted with white only, so it stays white.
    QVERIFY(channelDistance(img.pixel(tintProbe(seats[21])), qRgb(255, 255, 255)) <= 3);
    QVERIFY(channelDistance(img.pixel(tintProbe(seats[9])), qRgb(255, 128, 128)) <= 6);
    // The dash is red and flat: ink only in a thin horizontal band.
    const QRectF box = plangeo::seatBox(seats[21]);
    int inkRows = 0;
    for (int y = int(box.top()) + 1; y < int(box.bottom()); ++y) {
        bool ink = false;
        for (int x = int(box.left()) + 1; x < int(box.right()); ++x) {
            const QRgb c = img.pixel(x, y);
            ink = ink || (qRed(c) > 150 && qGreen(c) < 100);
        }
        inkRows += ink;
    }
    QVERIFY(inkRows >= 1 && inkRows <= 5);
}

// The program reads the floor plan as bits; drawn on, it must give the
// same pixels as the PNG it was made from.
void TstSeatPlanRenderer::programPlanBitsMatchItsPicture()
{
    const QImage picture(QStringLiteral(PV_FLOORPLAN_PNG));
    QVERIFY(!picture.isNull());
    const QImage bits = floorplanbits::read(QResource(QStringLiteral(":/floorplan.pbm")).uncompressedData());
    QCOMPARE(bits.size(), QSize(plangeo::BitmapWidth, plangeo::BitmapHeight));
    SeatPlanCanvas fromPicture(picture);
    SeatPlanCanvas fromBits(bits);
    QCOMPARE(fromBits.image(), fromPicture.image());
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    seats[40].visitorId = 2;
    fromPicture.drawEverySeat(seats, 2);
    fromBits.drawEverySeat(seats, 2);
    QCOMPARE(fromBits.image(), fromPicture.image());
}

void TstSeatPlanRenderer::brokenBitsAreRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = "P4\n9 2\n" + QByteArray(4, '\0');
    QVERIFY(!floorplanbits::read(good).isNull());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other kind") << QByteArray("P5\n9 2\n" + QByteArray(4, '\0'));
    QTest::newRow("rows cut short") << good.left(good.size() - 1);
    QTest::newRow("no height") << QByteArray("P4\n9\n");
    QTest::newRow("zero width") << QByteArray("P4\n0 2\n" + QByteArray(4, '\0'));
    QTest::newRow("huge size") << QByteArray("P4\n999999 999999\n");
}

void TstSeatPlanRenderer::brokenBitsAreRefused()
{
    QFETCH(QByteArray, data);
    QVERIFY(floorplanbits::read(data).isNull());
}

void TstSeatPlanRenderer::rowLabels()
{
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    SeatPlanCanvas canvas(whitePlan());
    canvas.drawEverySeat(seats);
    for (int r = 1; r <= 15; ++r) {
        const QPointF a = hall::rowAnchor(r);
        QRectF left(1 + a.x() * 2.2 - 2 * plangeo::BoxEdge, 8 + a.y() * 2.2 - plangeo::BoxEdge, plangeo::BoxEdge,
                    plangeo::BoxEdge);
        QRectF right = left.translated((hall::rowSeatCount(r) + 1) * plangeo::BoxEdge, 0);
        for (const QRectF &box : {left, right}) {
            const QRgb ink = darkest(canvas.image(), box);
            QVERIFY2(qRed(ink) > 150 && qGreen(ink) < 120, qPrintable(QStringLiteral("row %1").arg(r)));
        }
    }
}

void TstSeatPlanRenderer::emptyTableDrawsLabelsOnly()
{
    SeatTable seats;
    SeatPlanCanvas canvas(whitePlan());
    canvas.drawEverySeat(seats);
    QCOMPARE(canvas.fontSize(), 12); // the canvas's default, untouched by seats
    SeatTable built;
    placeSeats(built, hall::AllChairs);
    QCOMPARE(canvas.image().pixel(tintProbe(built[1])), qRgb(255, 255, 255));
}

void TstSeatPlanRenderer::locateSeat_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("expected");
    QTest::newRow("seat 1 centre") << 133.25f << 467.25f << 1;
    QTest::newRow("seat 1 just inside left") << 125.6f << 460.0f << 1;
    QTest::newRow("on the left edge") << 125.5f << 460.0f << -1;
    QTest::newRow("common edge of 1 and 2") << 141.0f << 460.0f << -1;
    QTest::newRow("seat 2 just right of edge") << 141.1f << 460.0f << 2;
    QTest::newRow("bottom edge") << 133.0f << 475.0f << -1;
    QTest::newRow("just above bottom edge") << 133.0f << 474.9f << 1;
    QTest::newRow("placeholder window is no seat") << 20.0f << 10.0f << -1;
    QTest::newRow("seat 180") << 255.0f << 62.0f << 180;
    QTest::newRow("outside the hall") << 400.0f << 500.0f << -1;
}

void TstSeatPlanRenderer::locateSeat()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(int, expected);
    SeatTable seats;
    placeSeats(seats, hall::AllChairs);
    QCOMPARE(::locateSeat(seats, x, y), expected);
}

void TstSeatPlanRenderer::mappingIsExactInverse()
{
    const QSizeF control(404, 513);
    const QRectF fitted = plangeo::fittedBitmapRect(control);
    QVERIFY(qAbs(fitted.height() - 513) < 1e-9);
    QVERIFY(qAbs(fitted.left() - (404 - 794 * 513.0 / 1123) / 2) < 1e-9);
    for (const QPointF layout : {QPointF(0, 0), QPointF(125.5, 459.5), QPointF(300, 20)}) {
        const QPointF back = plangeo::controlToLayout(plangeo::layoutToControl(layout, control), control);
        QVERIFY(qAbs(back.x() - layout.x()) < 1e-9 && qAbs(back.y() - layout.y()) < 1e-9);
    }
}

QTEST_MAIN(TstSeatPlanRenderer)
// Seat boxes are filled in bands for speed; on a busy background, at half
// opacity, the pixels must be those of one fill: every seat box of every
// seating variant, and a few boxes of odd shape and place.
void TstSeatPlanRenderer::bandedFillGivesTheSamePixels_data()
{
    QTest::addColumn<QVector<QRectF>>("boxes");
    QTest::addColumn<double>("opacity");
    for (int variant = 0; variant < 3; ++variant) {
        SeatTable seats;
        placeSeats(seats, variant);
        QVector<QRectF> boxes;
        for (int i = 1; i < seats.size(); ++i)
            boxes << plangeo::seatBox(seats[i]);
        QTest::addRow("seats of variant %d", variant) << boxes << 0.5;
    }
    QTest::newRow("odd boxes") << QVector<QRectF>{QRectF(10, 20, 34, 34), QRectF(3.5, 100.25, 2.6, 99.9),
                                                  QRectF(5.2, 7.1, 30, 0.6), QRectF(509.2, 545.900024, 34.1, 34.1),
                                                  QRectF(-7.3, -4.6, 20, 40), QRectF(780.5, 1100.3, 30, 30)}
                               << 0.5;
    QTest::newRow("opaque") << QVector<QRectF>{QRectF(304.6, 486.5, 34.1, 34.1)} << 1.0;
}

void TstSeatPlanRenderer::bandedFillGivesTheSamePixels()
{
    QFETCH(QVector<QRectF>, boxes);
    QFETCH(double, opacity);
    QImage background(plangeo::BitmapWidth, plangeo::BitmapHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));

    QImage whole = background;
    QImage banded = background;
    QPainter a(&whole);
    QPainter b(&banded);
    for (QPainter *p : {&a, &b}) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setOpacity(opacity);
    }
    const QColor colours[] = {Qt::white, QColor(0x00, 0x80, 0x00), QColor(0xFF, 0x00, 0x00)};
    for (const QRectF &box : boxes) {
        for (const QColor &c : colours) {
            a.fillRect(box, c);
            fillInBands(b, box, c);
        }
    }
    // The painter's own state is left as it was.
    QCOMPARE(b.hasClipping(), false);
    QCOMPARE(b.opacity(), opacity);
    a.end();
    b.end();
    QVERIFY(whole != background);
    QCOMPARE(banded, whole);
}

#include "tst_seatplanrenderer.moc"
