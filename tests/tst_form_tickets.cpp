// Ticket preview and printing, driven through the real window into PDF files.
#include "windowcontrols.h"
#include "formfixture.h"
#include "workingdir.h"
#include "testpdf.h"

#include "halllayout.h"
#include "wholenumberbox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

// Each slot builds its own FormFixture and works the real window through its controls. It then
// checks the fixture's recorded error boxes and print dialogs, the visitor preview image and the
// pages of the PDF that printing is sent to.
class TstFormTickets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectingPaintsPreview();
    void brokenTemplateKeepsTicket_data();
    void brokenTemplateKeepsTicket();
    void singleTicket();
    void singleTicketWithoutVisitor();
    void noPrinterThenFile();
    void printersComeFromTheSeam();
    void visitorBatchPages_data();
    void visitorBatchPages();
    void visitorBatchNameOrderAndState();
    void cancelledDialogDoesNothing_data();
    void cancelledDialogDoesNothing();
    void remainderTickets_data();
    void remainderTickets();
    void seatPricesSurviveBatch();

private:
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    QString m_pdf;
    // Must be called before a print button is clicked so the output lands in m_pdf; passing an
    // empty name instead gives a printer that cannot start a job, as noPrinterThenFile relies on.
    void toPdf(TFormMain &w) { printIntoPdf(w, m_pdf); }
};

// QtTest runs init before every test function, so each test gets a fresh working folder holding
// the template, entered as the current directory, with m_pdf pointing at karten.pdf inside it.
void TstFormTickets::init()
{
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
    m_pdf = m_folder->dir.filePath(QStringLiteral("karten.pdf"));
}

// Dropping the folder object here, after every test function, keeps PDFs and changed templates
// from reaching the next test.
void TstFormTickets::cleanup()
{
    m_folder.reset();
}

void TstFormTickets::selectingPaintsPreview()
{
    FormFixture f;
    TFormMain &w = *f.form;
    // Before any visitor exists there is nothing to paint, so both the model's preview and the
    // label's pixmap are null.
    QVERIFY(f.form->visitors->previewTicket().isNull());
    QVERIFY(control<QLabel>(&w, "ticketPreview")->pixmap().isNull());
    const QImage blank(QStringLiteral("EKarteLeer.jpg"));

    f.newVisitor(QStringLiteral("Anna"));
    f.newVisitor(QStringLiteral("Bernd"));
    QVERIFY(f.dialogs.errors.isEmpty());
    // The painted ticket keeps the template's pixel size, so the blank template read from the
    // working folder is the reference.
    QCOMPARE(f.form->visitors->previewTicket().size(), blank.size());
    QVERIFY(!control<QLabel>(&w, "ticketPreview")->pixmap().isNull());

    // Each selection paints the selected visitor's own ticket.
    f.setUp([&](BookingState &s) { s.seats[3].visitorId = 1; });
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    const QImage anna = f.form->visitors->previewTicket();
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(2);
    const QImage bernd = f.form->visitors->previewTicket();
    QVERIFY(anna != bernd);
    // The blank is converted to the ticket's format first, so the comparison fails on content
    // rather than on pixel format alone.
    QVERIFY(anna != blank.convertToFormat(anna.format()));
    // The preview shows the whole ticket within the control's area, also
    // after the window has been resized.
    QCOMPARE(control<QLabel>(&w, "ticketPreview")->pixmap().size(), bernd.size().scaled(control<QLabel>(&w, "ticketPreview")->size(), Qt::KeepAspectRatio));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int before = control<QLabel>(&w, "ticketPreview")->width();
    w.resize(900, 700);
    // Layout after a resize happens in later events, so the width is polled with QTRY_VERIFY
    // instead of read at once.
    QTRY_VERIFY(control<QLabel>(&w, "ticketPreview")->width() > before);
    QCOMPARE(control<QLabel>(&w, "ticketPreview")->pixmap().size(), bernd.size().scaled(control<QLabel>(&w, "ticketPreview")->size(), Qt::KeepAspectRatio));
    // After the resize the height is the limiting side, so the scaled pixmap fills the label from
    // top to bottom.
    QCOMPARE(control<QLabel>(&w, "ticketPreview")->pixmap().height(), control<QLabel>(&w, "ticketPreview")->height());
}

void TstFormTickets::brokenTemplateKeepsTicket_data()
{
    QTest::addColumn<bool>("garbled");
    // Two ways the template can break, each with its own expected message: the file is gone, or it
    // exists but holds bytes that are not an image.
    QTest::newRow("missing") << false;
    QTest::newRow("not a picture") << true;
}

void TstFormTickets::brokenTemplateKeepsTicket()
{
    QFETCH(bool, garbled);
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    const QImage before = f.form->visitors->previewTicket();
    // The pixmap's cache key proves afterwards that the label still shows the very same pixmap,
    // not a fresh copy of it.
    const qint64 previewKey = control<QLabel>(&w, "ticketPreview")->pixmap().cacheKey();
    QVERIFY(!before.isNull());

    // The template is looked up in the current directory, which init made the working folder; the
    // messages name it by its absolute path.
    const QString full = QDir::current().absoluteFilePath(QStringLiteral("EKarteLeer.jpg"));
    QVERIFY(QFile::remove(full));
    QString expected = QStringLiteral("Datei %1 kann nicht geöffnet werden. Datei nicht gefunden.").arg(full);
    if (garbled) {
        QFile bad(full);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("kein Bild");
        bad.close();
        expected = QStringLiteral("Laden des Bitmaps fehlgeschlagen (%1).").arg(full);
    }

    f.newVisitor(QStringLiteral("Bernd"));
    QVERIFY(!f.dialogs.errors.isEmpty());
    QCOMPARE(f.dialogs.errors.first(), expected);
    // A failed template load leaves the last good ticket in both the model and the label.
    QCOMPARE(f.form->visitors->previewTicket(), before);
    QCOMPARE(control<QLabel>(&w, "ticketPreview")->pixmap().cacheKey(), previewKey);

    // Reading a file paints the preview once; its failure is one error box.
    QVERIFY(w.actions->saveData());
    // The data is saved first so the read button has a file to load, and the error list is cleared
    // so only the read's messages are counted.
    f.dialogs.errors.clear();
    QTest::mouseClick(control<QPushButton>(&w, "readButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors, QStringList{expected});

    // The single ticket is not printed either.
    toPdf(w);
    f.dialogs.errors.clear();
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors, QStringList{expected});
    // No PDF may appear: the print is dropped before any output file is written.
    QVERIFY(!QFile::exists(m_pdf));
}

void TstFormTickets::singleTicket()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    // Seat 170 goes to visitor 1; the printed text is then expected to name row 15.
    f.setUp([&](BookingState &s) { s.seats[170].visitorId = 1; });
    toPdf(w);
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.errors.isEmpty());
    // A single ticket is printed without a print dialog, unlike the batches, which expect exactly
    // one.
    QCOMPARE(f.dialogs.printDialogs, 0);
    QCOMPARE(pdfPageCount(m_pdf), 1);
    // The ticket goes to the printer as text, with the titles of the fields.
    const QString text = pdfRawText(m_pdf);
    QVERIFY2(text.contains(QStringLiteral("Solvane Konzert")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Anna")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Reihe 15")), qPrintable(text));
}

void TstFormTickets::singleTicketWithoutVisitor()
{
    FormFixture f;
    TFormMain &w = *f.form;
    toPdf(w);
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    // Without a current visitor the click only sets a status message: no error box, no file, no
    // preview.
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Kein Besucher ausgewählt."));
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(f.form->visitors->previewTicket().isNull());
}

void TstFormTickets::noPrinterThenFile()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    // A printer that cannot start a job, as on a system without printers:
    // the operator is told and nothing is printed.
    printIntoPdf(w, QString());
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    // The single ticket and then the batch each report the missing printer once, giving two
    // messages in all.
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Kein Drucker verfügbar.")});
    QTest::mouseClick(control<QPushButton>(&w, "printAllButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors.size(), 2);
    // The failed batch leaves visitor 1 as the current one.
    QCOMPARE(f.state.currentIndex, 1);

    // Then the print dialog's choice of a file takes effect.
    f.dialogs.errors.clear();
    toPdf(w);
    QTest::mouseClick(control<QPushButton>(&w, "printAllButton"), Qt::LeftButton);
    QVERIFY2(f.dialogs.errors.isEmpty(), qPrintable(f.dialogs.errors.join(u'|')));
    // After the batch succeeds, printing the single ticket into the same file still leaves one
    // page.
    QCOMPARE(pdfPageCount(m_pdf), 1);
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(pdfPageCount(m_pdf), 1);
}

// Every printer of the window comes from the provider it was given, and the
// suite itself runs where no print server answers, so a mistake fails
// instead of printing on a real printer.
void TstFormTickets::printersComeFromTheSeam()
{
    // CUPS_SERVER must be set and must name a path that does not exist, so nothing can reach a
    // real print server.
    const QByteArray server = qgetenv("CUPS_SERVER");
    QVERIFY2(!server.isEmpty() && !QFileInfo::exists(QString::fromLocal8Bit(server)),
             "the tests must run with CUPS pointed where no server is");

    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    // No printer is made until printing is asked for; the count is read from the tests' provider.
    QCOMPARE(f.printers.made, 0);
    // Unpointed, a printer from the tests' provider cannot start a job.
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.errors, QStringList{QStringLiteral("Kein Drucker verfügbar.")});
    QVERIFY(f.printers.made >= 1);
    const int made = f.printers.made;
    QCOMPARE(w.tickets->printer()->outputFormat(), QPrinter::PdfFormat);
    // A stuck printer is replaced through the provider too.
    QVERIFY(f.printers.made > made || w.tickets->printer()->printerState() != QPrinter::Active);
    QCOMPARE(w.tickets->printer()->outputFileName(), unusablePrinterFile());
}

void TstFormTickets::visitorBatchPages_data()
{
    QTest::addColumn<int>("visitors");
    QTest::addColumn<int>("pages");
    // The rows imply up to 12 tickets per sheet: none still yields one page, 12 fill exactly one,
    // and 13 spill onto a second.
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("12, no empty sheet") << 12 << 1;
    QTest::newRow("13") << 13 << 2;
}

void TstFormTickets::visitorBatchPages()
{
    QFETCH(int, visitors);
    QFETCH(int, pages);
    FormFixture f;
    TFormMain &w = *f.form;
    for (int i = 0; i < visitors; ++i)
        f.newVisitor(QStringLiteral("Gast %1").arg(i + 1));
    toPdf(w);
    QTest::mouseClick(control<QPushButton>(&w, "printAllButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.dialogs.printDialogs, 1);
    QCOMPARE(pdfPageCount(m_pdf), pages);
}

void TstFormTickets::visitorBatchNameOrderAndState()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Zeder"));
    f.newVisitor(QStringLiteral("Anna"));
    f.newVisitor(QStringLiteral("Muster"));
    f.setUp([&](BookingState &s) { s.seats[20].visitorId = 3; });
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1); // Zeder is current
    toPdf(w);

    // The fields show each visitor as its ticket is printed.
    QStringList shown;
    // Every text the name field shows during the batch is recorded, in order.
    QObject::connect(control<QLineEdit>(&w, "nameEdit"), &QLineEdit::textChanged, &w, [&shown](const QString &t) { shown << t; });
    QTest::mouseClick(control<QPushButton>(&w, "printAllButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(pdfPageCount(m_pdf), 1);
    QStringList printed = shown;
    // removeDuplicates keeps first occurrences, so the first three entries give the order in which
    // visitors were printed: by name, not by number.
    printed.removeDuplicates();
    QCOMPARE(printed.mid(0, 3), (QStringList{"Anna", "Muster", "Zeder"}));

    // Back in number order, with the visitor current before shown as current.
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Zeder"));
    QCOMPARE(f.state.visitors[2].name, QStringLiteral("Anna"));
    QCOMPARE(f.state.visitors[3].name, QStringLiteral("Muster"));
    QCOMPARE(f.state.currentIndex, 1);
    QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), 1);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Zeder"));
    QCOMPARE(control<WholeNumberBox>(&w, "idBox")->value(), 1);
    // Zeder holds no seat, since seat 20 went to visitor 3, so the seat list shows only its
    // heading.
    QCOMPARE(control<QPlainTextEdit>(&w, "seatListView")->toPlainText(), QStringLiteral("Reihe Platz Kategorie  Preis €"));
    // An edit after the batch must land on visitor 1 only, proving the fields are bound to Zeder
    // and not to the last ticket printed.
    control<QLineEdit>(&w, "remarkEdit")->setText(QStringLiteral("danach"));
    QCOMPARE(f.state.visitors[1].remark, QStringLiteral("danach"));
    QVERIFY(f.state.visitors[2].remark.isEmpty() && f.state.visitors[3].remark.isEmpty());
}

void TstFormTickets::cancelledDialogDoesNothing_data()
{
    QTest::addColumn<bool>("remainder");
    QTest::newRow("Kartendruck") << false;
    QTest::newRow("Restkartendruck") << true;
}

void TstFormTickets::cancelledDialogDoesNothing()
{
    QFETCH(bool, remainder);
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Zeder"));
    f.newVisitor(QStringLiteral("Anna"));
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);
    const QImage ticket = f.form->visitors->previewTicket();
    toPdf(w);
    // The fixture's print dialog now answers as cancelled; the batch must then print nothing and
    // leave the visitors, the current one and the preview untouched.
    f.dialogs.printAnswer = false;
    QTest::mouseClick(remainder ? control<QPushButton>(&w, "printRemainderButton") : control<QPushButton>(&w, "printAllButton"), Qt::LeftButton);
    QCOMPARE(f.dialogs.printDialogs, 1);
    QVERIFY(!QFile::exists(m_pdf));
    QCOMPARE(f.state.visitors[1].name, QStringLiteral("Zeder"));
    QCOMPARE(f.state.visitors[2].name, QStringLiteral("Anna"));
    QCOMPARE(f.state.currentIndex, 1);
    QCOMPARE(control<QLineEdit>(&w, "nameEdit")->text(), QStringLiteral("Zeder"));
    QCOMPARE(f.form->visitors->previewTicket(), ticket);
}

void TstFormTickets::remainderTickets_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("booked");
    QTest::addColumn<int>("pages");
    // Columns are hall variant, seats booked beforehand and expected pages; 36 booked seats take
    // three sheets of 12 off the 15 printed when all are free.
    QTest::newRow("all seats free") << int(hall::AllChairs) << 0 << 15;
    QTest::newRow("36 booked") << int(hall::AllChairs) << 36 << 12;
    QTest::newRow("only benches") << int(hall::BenchesOnly) << 0 << 10;
    QTest::newRow("only benches, 4 booked") << int(hall::BenchesOnly) << 4 << 9;
    QTest::newRow("few chairs") << int(hall::FewChairs) << 0 << 11;
}

void TstFormTickets::remainderTickets()
{
    QFETCH(int, variant);
    QFETCH(int, booked);
    QFETCH(int, pages);
    FormFixture f;
    TFormMain &w = *f.form;
    control<QComboBox>(&w, "variantBox")->setCurrentIndex(variant);
    // Book bench seats of row 1 onwards, which every variant offers.
    int done = 0;
    // Seat entries whose number is 0 are skipped, so only real seats are booked, up to the
    // requested count; 99 is not one of this test's visitors.
    for (int i = 1; i <= 180 && done < booked; ++i) {
        if (f.state.seats[i].number > 0) {
            f.setUp([&](BookingState &s) { s.seats[i].visitorId = 99; });
            ++done;
        }
    }
    toPdf(w);
    QTest::mouseClick(control<QPushButton>(&w, "printRemainderButton"), Qt::LeftButton);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(pdfPageCount(m_pdf), pages);
    // The preview keeps showing the current visitor (none here), not the
    // free seats' tickets that went to the printer.
    QVERIFY(f.form->visitors->previewTicket().isNull());
}

void TstFormTickets::seatPricesSurviveBatch()
{
    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Zeder"));
    f.newVisitor(QStringLiteral("Anna"));
    f.setUp([&](BookingState &s) { s.seats[10].visitorId = 1; });
    f.setUp([&](BookingState &s) { s.seats[11].visitorId = 2; });
    // Prices set for single seats through the price panel.
    control<QPushButton>(&w, "seatPriceButton")->click();
    f.clickSeat(10);
    control<PriceBox>(&w, "seatPriceBox")->setValue(35);
    f.clickSeat(11);
    control<PriceBox>(&w, "seatPriceBox")->setValue(8);
    f.clickSeat(12);
    control<PriceBox>(&w, "seatPriceBox")->setValue(12);
    control<QPushButton>(&w, "seatPriceButton")->click();
    // Prices are held as float, hence the float literals.
    QCOMPARE(f.state.seats[10].price, 35.0f);
    QCOMPARE(f.state.seats[11].price, 8.0f);
    control<WholeNumberBox>(&w, "visitorNumberBox")->setValue(1);

    toPdf(w);
    QTest::mouseClick(control<QPushButton>(&w, "printAllButton"), Qt::LeftButton);
    QCOMPARE(f.state.seats[10].price, 35.0f);
    QCOMPARE(f.state.seats[11].price, 8.0f);
    QCOMPARE(f.state.seats[12].price, 12.0f);
    // With Zeder current after the batch, the seat list shows seat 10's own price, formatted with
    // a comma.
    QVERIFY(control<QPlainTextEdit>(&w, "seatListView")->toPlainText().contains(QStringLiteral("35,00")));
    QTest::mouseClick(control<QPushButton>(&w, "printRemainderButton"), Qt::LeftButton);
    // Printing the free seats does not reset the price set for the unbooked seat 12.
    QCOMPARE(f.state.seats[12].price, 12.0f);
    QVERIFY(f.dialogs.errors.isEmpty());
}

QTEST_MAIN(TstFormTickets)
#include "tst_form_tickets.moc"
