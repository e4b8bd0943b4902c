#include "pricebox.h"
#include "price.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// The price box as the operator uses it: typed keys, Enter, leaving the box.
class TstPriceBox : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void typing_data();
    void typing();
    void leavingCommits();
    void refusedKeysOtherWays();
    void valueFromCode();
};

namespace {

// Compared as shown, so that a failure reads as a price.
QString euro(double v)
{
    return price::format(v);
}

// Types the text key by key, letters beyond ASCII ("ö", "€") included.
void type(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A window with the box and a second field to take the focus away.
struct Form
{
    QWidget window;
    PriceBox *box = nullptr;
    QLineEdit *other = nullptr;

    explicit Form(double max)
    {
        auto *layout = new QVBoxLayout(&window);
        box = new PriceBox(&window);
        box->setRange(0, max);
        box->setValue(20);
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
    }

    // The window active, the focus elsewhere: the box starts as the operator finds it.
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([this] { return other->hasFocus(); });
    }
};

} // namespace

void TstPriceBox::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TstPriceBox::typing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed"); // what the box holds before Enter
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("clamped");
    QTest::addColumn<int>("refusals"); // keys refused, and a commit refused after them

    const double seat = 1000, kat = 100;
    for (const QString &loc : {QStringLiteral("C"), QStringLiteral("de_DE")}) {
        auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(loc + QLatin1Char(' ') + QLatin1String(name))) << loc);
        };
        *row("comma") << seat << "12,50" << "12,50" << 12.5 << "12,50" << false << 0;
        *row("point") << seat << "12.50" << "12.50" << 12.5 << "12,50" << false << 0;
        *row("one decimal") << seat << "12,5" << "12,5" << 12.5 << "12,50" << false << 0;
        *row("point, one decimal") << seat << "7.5" << "7.5" << 7.5 << "7,50" << false << 0;
        *row("one cent") << seat << "0,01" << "0,01" << 0.01 << "0,01" << false << 0;
        *row("seat maximum") << seat << "1000" << "1000" << 1000.0 << "1000,00" << false << 0;
        *row("above seat maximum") << seat << "1000,01" << "1000,01" << 1000.0 << "1000,00" << true << 0;
        *row("category price") << kat << "22,50" << "22,50" << 22.5 << "22,50" << false << 0;
        *row("above category maximum") << kat << "100,01" << "100,01" << 100.0 << "100,00" << true << 0;
        *row("far above") << kat << "999999999" << "999999999" << 100.0 << "100,00" << true << 0;
        *row("thousands with cents") << seat << "1.000,00" << "1.000,00" << 1000.0 << "1000,00" << false << 0;
        *row("thousands") << seat << "1.000" << "1.000" << 1000.0 << "1000,00" << false << 0;
        *row("thousands above category maximum")
            << kat << "1.000,00" << "1.000,00" << 100.0 << "100,00" << true << 0;
        // A refused key at the end leaves what was meant.
        *row("third decimal") << seat << "12,505" << "12,50" << 12.5 << "12,50" << false << 1;
        *row("euro sign") << seat << "5 €" << "5" << 5.0 << "5,00" << false << 2;
        *row("letters only") << seat << "zwölf" << "20,00" << 20.0 << "20,00" << false << 5;
        // Digits typed on after a refused key are not what was meant: the
        // price stays, and the commit says so once more.
        *row("second separator") << seat << "12,5.0" << "12,50" << 20.0 << "20,00" << false << 2;
        *row("letters between") << seat << "1a2" << "12" << 20.0 << "20,00" << false << 2;
        *row("minus") << seat << "-5" << "5" << 20.0 << "20,00" << false << 2;
        *row("exponent") << seat << "1e3" << "13" << 20.0 << "20,00" << false << 2;
        *row("letters and a sign") << kat << "abc-7" << "7" << 20.0 << "20,00" << false << 5;
        *row("lone separator") << seat << "," << "," << 20.0 << "20,00" << false << 0;
        *row("same price") << seat << "20" << "20" << 20.0 << "20,00" << false << 0;
    }
}

void TstPriceBox::typing()
{
    QFETCH(QString, locale);
    QFETCH(double, max);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(bool, clamped);
    QFETCH(int, refusals);
    QLocale::setDefault(QLocale(locale));

    Form f(max);
    QVERIFY(f.ready());
    QSignalSpy changed(f.box, &PriceBox::valueChanged);
    QSignalSpy clamps(f.box, &PriceBox::clamped);
    QSignalSpy refused(f.box, &PriceBox::refused);
    QCOMPARE(f.box->text(), QStringLiteral("20,00"));

    // The window puts the focus into the box; typing replaces the price.
    f.box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(f.box->hasFocus());
    type(f.box, keys);
    QCOMPARE(f.box->text(), typed);
    QCOMPARE(changed.count(), 0); // nothing is stored while typing
    QTest::keyClick(f.box, Qt::Key_Return);

    QCOMPARE(euro(f.box->value()), euro(stored));
    QCOMPARE(f.box->text(), shown);
    QCOMPARE(changed.count(), stored != 20.0 ? 1 : 0);
    QCOMPARE(clamps.count(), clamped ? 1 : 0);
    if (clamped)
        QCOMPARE(clamps.at(0).at(0).toDouble(), max);
    QCOMPARE(refused.count(), refusals);
    for (const QList<QVariant> &r : refused)
        QCOMPARE(r.at(0).toString(), QStringLiteral("Preis in Euro und Cent, zum Beispiel 12,50"));
    QCOMPARE(f.box->property("refusalFlash").toBool(), refusals > 0);
    if (refusals > 0)
        QTRY_VERIFY(!f.box->property("refusalFlash").toBool()); // and back
}

// Leaving the box commits what was typed, clamped like Enter; so does the
// window's explicit commit when the operator moves to another seat.
void TstPriceBox::leavingCommits()
{
    Form f(1000);
    QVERIFY(f.ready());
    QSignalSpy changed(f.box, &PriceBox::valueChanged);
    QSignalSpy clamps(f.box, &PriceBox::clamped);
    QSignalSpy entered(f.box, &PriceBox::focusEntered);
    QSignalSpy left(f.box, &PriceBox::focusLeft);

    f.box->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(entered.count(), 1);
    type(f.box, QStringLiteral("8,5"));
    f.other->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(left.count(), 1);
    QCOMPARE(euro(f.box->value()), euro(8.5));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clamps.count(), 0);

    f.box->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(entered.count(), 2);
    type(f.box, QStringLiteral("5000"));
    f.other->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(left.count(), 2);
    QCOMPARE(f.box->value(), 1000.0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(clamps.count(), 1);
    QCOMPARE(clamps.at(0).at(0).toDouble(), 1000.0);

    // Over the maximum again: the value stays, but the operator still hears of it.
    f.box->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(entered.count(), 3);
    type(f.box, QStringLiteral("2000"));
    f.box->interpretText();
    QCOMPARE(f.box->value(), 1000.0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(clamps.count(), 2);
    f.other->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(left.count(), 3);
    QCOMPARE(clamps.count(), 2); // nothing left to clamp
}

// A price typed on after a refused key is not taken on leaving the box
// either; a pasted text the box cannot take changes nothing; after the box
// was emptied the refusal before no longer counts.
void TstPriceBox::refusedKeysOtherWays()
{
    Form f(1000);
    QVERIFY(f.ready());
    QSignalSpy changed(f.box, &PriceBox::valueChanged);
    QSignalSpy refused(f.box, &PriceBox::refused);

    f.box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(f.box->hasFocus());
    type(f.box, QStringLiteral("-5"));
    f.other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(f.other->hasFocus());
    QCOMPARE(f.box->value(), 20.0);
    QCOMPARE(f.box->text(), QStringLiteral("20,00"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(refused.count(), 2);

    f.box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(f.box->hasFocus());
    auto *edit = f.box->findChild<QLineEdit *>();
    QVERIFY(edit);
    edit->selectAll();
    edit->insert(QStringLiteral("abc-7")); // as a paste does
    QCOMPARE(f.box->text(), QStringLiteral("20,00"));
    QCOMPARE(refused.count(), 3);

    // "x" refused, the box emptied by hand, then a price typed afresh.
    type(f.box, QStringLiteral("x"));
    QTest::keyClick(f.box, Qt::Key_Backspace); // the selected price goes
    QCOMPARE(f.box->text(), QString());
    type(f.box, QStringLiteral("7,5"));
    QTest::keyClick(f.box, Qt::Key_Return);
    QCOMPARE(f.box->value(), 7.5);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(refused.count(), 4);
}

// Prices set by the window show with a comma and two decimals, float noise
// of a seat's stored price included; no signal but valueChanged.
void TstPriceBox::valueFromCode()
{
    Form f(100);
    QSignalSpy changed(f.box, &PriceBox::valueChanged);
    QSignalSpy clamps(f.box, &PriceBox::clamped);
    f.box->setValue(double(19.99f));
    QCOMPARE(f.box->text(), QStringLiteral("19,99"));
    QCOMPARE(euro(f.box->value()), euro(19.99));
    f.box->setValue(15);
    QCOMPARE(f.box->text(), QStringLiteral("15,00"));
    f.box->setValue(15.0000001);
    QCOMPARE(changed.count(), 2);
    f.box->setValue(250);
    QCOMPARE(f.box->text(), QStringLiteral("100,00"));
    QCOMPARE(clamps.count(), 0);
}

QTEST_MAIN(TstPriceBox)
#include "tst_pricebox.moc"
