#include <QtTest>
class TstSeatPlanRenderer : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TstSeatPlanRenderer)
#include "tst_seatplanrenderer.moc"
