#include <QtTest>
class TstHallLayout : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TstHallLayout)
#include "tst_halllayout.moc"
