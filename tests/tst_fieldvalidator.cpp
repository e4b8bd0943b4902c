// The text fields of a visitor refuse what the data file cannot hold, and
// never silently: the status text names the character, the field flashes.
#include "fieldvalidator.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Types each row's keys one at a time into a QLineEdit guarded by FieldValidator, then checks the
// text kept, the refused signals and the "refusalFlash" property.
class TstFieldValidator : public QObject
{
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
};

void TstFieldValidator::typing_data()
{
    QTest::addColumn<bool>("semicolonAllowed");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("said");
    const QString outside = QStringLiteral("„%1“ kann in der Datei nicht gespeichert werden");
    const QString semicolon = QStringLiteral("„;“ trennt die Felder der Datei und kann hier nicht stehen");
    QTest::newRow("code page") << false << "Müller €" << "Müller €" << QStringList();
    QTest::newRow("outside the code page") << false << "Ayşe" << "Aye" << QStringList{outside.arg("ş")};
    // The semicolon is allowed here, so only "Ł" and "ź" are refused, each with its own message in
    // typing order; "ó" stays, and the field keeps "ód".
    QTest::newRow("two outside") << true << "Łódź" << "ód" << QStringList{outside.arg("Ł"), outside.arg("ź")};
    // The emoji takes two UTF-16 units, and the message must name both as one character, not half
    // of it.
    QTest::newRow("beyond 16 bits, named whole")
        << true << QString::fromUtf8("a\U0001F600") << "a" << QStringList{outside.arg(QString::fromUtf8("\U0001F600"))};
    QTest::newRow("semicolon in a name") << false << "A;B" << "AB" << QStringList{semicolon};
    QTest::newRow("semicolon in a remark") << true << "A;B" << "A;B" << QStringList();
}

void TstFieldValidator::typing()
{
    QFETCH(bool, semicolonAllowed);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(QStringList, said);
    QLineEdit edit;
    auto *validator = new FieldValidator(semicolonAllowed ? FieldValidator::SemicolonAllowed
                                                          : FieldValidator::NoSemicolon,
                                         &edit);
    edit.setValidator(validator);
    QSignalSpy refused(validator, &FieldValidator::refused);
    // Each character as one key, as typed (a pair of surrogates is one key).
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A high surrogate starts a pair, and both units go as one key. For "a😀" (size 3): i=0
        // sends "a", i=1 sends two units, i becomes 2, and the loop ends.
        const qsizetype n = keys.at(i).isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, keys.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
    QCOMPARE(edit.text(), kept);
    QStringList got;
    // The first argument of each refused emission is its message.
    for (const QList<QVariant> &r : refused)
        got << r.at(0).toString();
    QCOMPARE(got, said);
    QCOMPARE(edit.property("refusalFlash").toBool(), !said.isEmpty());
    if (!said.isEmpty())
        QTRY_VERIFY(!edit.property("refusalFlash").toBool());
}

QTEST_MAIN(TstFieldValidator)
#include "tst_fieldvalidator.moc"
