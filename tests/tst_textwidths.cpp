// Widths of texts as the table's columns are fitted to them: close to the
// drawn width for names, exact for scripts that are shaped.
#include "textwidths.h"

#include <QFontMetrics>
#include <QtTest>

#include <cmath>

class TstTextWidths : public QObject
{
    Q_OBJECT

private slots:
    void closeToDrawnWidth_data();
    void closeToDrawnWidth();
    void shapedScriptsMeasuredWhole_data();
    void shapedScriptsMeasuredWhole();
};

void TstTextWidths::closeToDrawnWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << QStringLiteral("Müller, Anna");
    QTest::newRow("accents") << QStringLiteral("Öztürk-Dubois, Élodie Zoë");
    QTest::newRow("seats") << QStringLiteral(" 1/ 3  1/ 4 12/10 ");
    QTest::newRow("number") << QStringLiteral("007");
    QTest::newRow("kerned pairs") << QStringLiteral("AVAWAY To Ty");
    QTest::newRow("Greek and Cyrillic") << QStringLiteral("Παπαδόπουλος Иванова");
    QTest::newRow("long") << QStringLiteral("Maximiliane von Hohenzollern-Sigmaringen, Tel. 0461 123456");
}

// Never narrower than the drawn text by more than rounding, never wider
// than kerning can explain.
void TstTextWidths::closeToDrawnWidth()
{
    QFETCH(QString, text);
    for (const int size : {8, 9, 12, 20}) {
        QFont font;
        font.setPointSize(size);
        TextWidths widths(font);
        const int drawn = QFontMetrics(font).horizontalAdvance(text);
        const int estimated = widths(text);
        QVERIFY2(estimated >= drawn - 2, qPrintable(QStringLiteral("%1 pt: %2 < %3").arg(size).arg(estimated).arg(drawn)));
        QVERIFY2(estimated <= drawn * 1.1 + 2, qPrintable(QStringLiteral("%1 pt: %2 > %3").arg(size).arg(estimated).arg(drawn)));
        // Measured again from the characters kept.
        QCOMPARE(widths(text), estimated);
    }
    QCOMPARE(TextWidths(QFont())(QString()), 0);
}

void TstTextWidths::shapedScriptsMeasuredWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Arabic") << QStringLiteral("محمد علي");
    QTest::newRow("Hebrew in a Latin name") << QStringLiteral("Cohen שלום");
    QTest::newRow("Chinese") << QStringLiteral("王小明");
    QTest::newRow("beyond the basic plane") << QStringLiteral("Anna 😀");
}

void TstTextWidths::shapedScriptsMeasuredWhole()
{
    QFETCH(QString, text);
    const QFont font;
    TextWidths widths(font);
    QCOMPARE(widths(text), int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))));
}

QTEST_MAIN(TstTextWidths)
#include "tst_textwidths.moc"
