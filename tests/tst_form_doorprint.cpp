// "Sitzplan drucken" and "Einlassliste drucken" through the real window:
// the table's menu, the print dialog, the one printer of the run, the
// progress of a long list, and what happens when there is no printer.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testpdf.h"
#include "workingdir.h"

#include "listprintjob.h"
#include "sansface.h"

#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace {

// The example data's visitors in name order.
const QStringList exampleNames{"Müller, Anna", "Nielsen, Sören", "Ohm, Familie", "Schröder, Jürgen", "Weiß, Käthe"};

// The word as printed: whole, or its first letters (one at least) and "…".
QString wholeOrShortened(const QString &word)
{
    QStringList forms{QRegularExpression::escape(word)};
    for (int n = 1; n < word.size(); ++n)
        forms << QRegularExpression::escape(word.left(n) + u'…');
    return QStringLiteral("(?:%1)").arg(forms.join(u'|'));
}

QAction *printAction(TFormMain &w, bool plan)
{
    return plan ? control<QAction>(&w, "printSeatPlanAction") : control<QAction>(&w, "printDoorListAction");
}

void addPrintouts()
{
    QTest::addColumn<bool>("plan");
    QTest::newRow("Sitzplan drucken") << true;
    QTest::newRow("Einlassliste drucken") << false;
}

} // namespace

class TstFormDoorPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuOffersPrintoutsAfterItsEntries();
    void exampleDataPrinted_data() { addPrintouts(); }
    void exampleDataPrinted();
    void cancelledDialogPrintsNothing_data() { addPrintouts(); }
    void cancelledDialogPrintsNothing();
    void noPrinterThenFile_data() { addPrintouts(); }
    void noPrinterThenFile();
    void longDoorListCountsAndCancels();

private:
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    QString m_pdf;
};

void TstFormDoorPrint::init()
{
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
    m_pdf = m_folder->dir.filePath(QStringLiteral("tuer.pdf"));
}

void TstFormDoorPrint::cleanup()
{
    m_folder.reset();
}

void TstFormDoorPrint::menuOffersPrintoutsAfterItsEntries()
{
    FormFixture f;
    QStringList texts;
    for (const QAction *a : control<QMenu>(f.form, "tableMenu")->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"Namen sortieren", "Tabelle drucken", "Sitzplan drucken", "Einlassliste drucken",
                                 "Abrechnung drucken"}));
}

// The example data through the menu into a PDF: one page each, the text
// searchable, the visitors in name order on the list and by surname on
// their seats, the titles on the page. The file is the one the tickets
// go to: the window has one printer.
void TstFormDoorPrint::exampleDataPrinted()
{
    QFETCH(bool, plan);
    FormFixture f;
    TFormMain &w = *f.form;
    QString error;
    QVERIFY2(f.model.read(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), &error), qPrintable(error));
    QCOMPARE(f.model.visitorCount(), 5);
    control<QLineEdit>(&w, "titleEdit1")->setText(QStringLiteral("Adventskonzert"));
    control<QLineEdit>(&w, "titleEdit2")->setText(QStringLiteral("Sonntag, 14. Dezember, 17 Uhr"));
    printIntoPdf(w, m_pdf);
    const QByteArray before = f.model.serialized();

    printAction(w, plan)->trigger();
    QCOMPARE(f.dialogs.printDialogs, 1);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
    QCOMPARE(pdfPageCount(m_pdf), 1);
    const QString text = pdfRawText(m_pdf);
    QVERIFY2(text.contains(QStringLiteral("Adventskonzert")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Sonntag, 14. Dezember, 17 Uhr")));
    if (plan) {
        // Surname first, then the given name, each shortened to the seat
        // where it is too wide (tst_planprint measures where).
        for (const QString &name : exampleNames) {
            const QString surname = name.section(u',', 0, 0);
            const QString given = name.section(u',', 1).trimmed();
            const QRegularExpression shown(QStringLiteral("(?:^| )%1 %2(?: |$)")
                                               .arg(wholeOrShortened(surname), wholeOrShortened(given)));
            QVERIFY2(text.contains(shown), qPrintable(name + QStringLiteral(" in ") + text));
        }
    } else {
        int at = -1;
        for (const QString &name : exampleNames) {
            const int next = text.indexOf(name);
            QVERIFY2(next > at, qPrintable(name + QStringLiteral(" in ") + text));
            at = next;
        }
        QVERIFY(text.contains(QStringLiteral("Seite 1 von 1")));
    }
    // Set in the program's face, carried in the file: the same printout on
    // every machine.
    const QString family = QFontInfo(sansface::font()).family();
    QVERIFY2(sansface::families().contains(family),
             qPrintable(family + QStringLiteral(" is none of the program's faces; scripts/deps.sh installs them")));
    bool pdffonts = false;
    const QVector<PdfFont> fonts = pdfFonts(m_pdf, &pdffonts);
    QVERIFY2(pdffonts, "pdffonts is not installed");
    QVERIFY(!fonts.isEmpty());
    for (const PdfFont &font : fonts) {
        QVERIFY2(font.name.startsWith(QString(family).remove(u' ')), qPrintable(font.name));
        QVERIFY2(font.embedded, qPrintable(font.name));
    }
    // Printing changes nothing of the data.
    QCOMPARE(f.model.serialized(), before);
}

void TstFormDoorPrint::cancelledDialogPrintsNothing()
{
    QFETCH(bool, plan);
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    printIntoPdf(w, m_pdf);
    f.dialogs.printAnswer = false;
    QVERIFY(!(plan ? w.lists->printSeatPlan() : w.lists->printDoorList()));
    QCOMPARE(f.dialogs.printDialogs, 1);
    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(f.dialogs.errors.isEmpty());
}

// Without a printer the operator is told as for tickets; the print
// dialog's next choice of a file then works.
void TstFormDoorPrint::noPrinterThenFile()
{
    QFETCH(bool, plan);
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    f.setUp([&](BookingState &s) { s.seats[1].visitorId = f.state.visitors[1].id; });
    printIntoPdf(w, QString());
    printAction(w, plan)->trigger();
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Kein Drucker verfügbar.")});
    // The tickets see the same: one printer for everything.
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors.size(), 2);

    f.dialogs.errors.clear();
    printIntoPdf(w, m_pdf);
    printAction(w, plan)->trigger();
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
    QCOMPARE(pdfPageCount(m_pdf), 1);
    QVERIFY(pdfRawText(m_pdf).contains(QStringLiteral("Anna")));
}

// A long list shows "Besucher n von m"; "Abbrechen" stops it and leaves
// no half-written file.
void TstFormDoorPrint::longDoorListCountsAndCancels()
{
    FormFixture f;
    TFormMain &w = *f.form;
    VisitorList visitors{Visitor()};
    const int total = 3000;
    for (int i = 1; i <= total; ++i) {
        Visitor p;
        p.id = i;
        p.name = QStringLiteral("Gast %1").arg(i, 4, 10, QLatin1Char('0'));
        visitors << p;
    }
    BookingState state = f.model.state();
    state.visitors = visitors;
    f.model.restore(state, f.model.title1(), f.model.title2(), f.model.fileName(), f.model.knownFiles());
    printIntoPdf(w, m_pdf);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList labels;
    bool waited = false;
    bool clicked = false;
    auto *timer = new QTimer(&w);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, &w, [&] {
        auto *dialog = w.findChild<QProgressDialog *>();
        if (!dialog || dialog->value() < 1)
            return;
        if (labels.isEmpty() || labels.last() != dialog->labelText())
            labels << dialog->labelText();
        if (!waited) {
            // The dialog shows once the list has run for half a second.
            QThread::msleep(600);
            waited = true;
            return;
        }
        if (!dialog->isVisible())
            return;
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("Abbrechen")) {
                QTest::mouseClick(b, Qt::LeftButton);
                clicked = true;
                timer->stop();
            }
        }
    });
    timer->start();
    QVERIFY(!w.lists->printDoorList());
    timer->stop();

    QVERIFY(clicked);
    QVERIFY2(!labels.isEmpty() && labels.first() == QStringLiteral("Besucher 1 von %1").arg(total),
             qPrintable(labels.join(u'|')));
    QVERIFY(!labels.contains(QStringLiteral("Besucher %1 von %1").arg(total)));
    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(f.dialogs.errors.isEmpty());
    // The printer is good for the next printout.
    QVERIFY(w.lists->printDoorList());
    QVERIFY(pdfPageCount(m_pdf) > 1);
}

QTEST_MAIN(TstFormDoorPrint)
#include "tst_form_doorprint.moc"
