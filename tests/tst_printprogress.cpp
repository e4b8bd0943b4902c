// The progress dialog of a batch print: counting, cancelling, and the
// window staying alive while the tickets are printed.
#include "windowcontrols.h"
#include "formfixture.h"
#include "workingdir.h"
#include "testpdf.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Counts the paint events of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Calls step() on every pass of the event loop the batch runs through
// processEvents(); step() returns false once it is done.
void whileBatchRuns(const std::function<bool()> &step, QObject *owner)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, step] {
        if (!step())
            timer->stop();
    });
    timer->start();
}

QPushButton *cancelButton(QProgressDialog *dialog)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("Abbrechen"))
            return b;
    }
    return nullptr;
}

} // namespace

class TstPrintProgress : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void countsAndCancels_data();
    void countsAndCancels();
    void runsToTheEndWhenNotCancelled();

private:
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
    QString m_pdf;
    void toPdf(TFormMain &w) { printIntoPdf(w, m_pdf); }
};

void TstPrintProgress::init()
{
    m_folder = std::make_unique<WorkingDirWithTemplate>();
    QVERIFY(m_folder->enter());
    m_pdf = m_folder->dir.filePath(QStringLiteral("karten.pdf"));
}

void TstPrintProgress::cleanup()
{
    m_folder.reset();
}

void TstPrintProgress::countsAndCancels_data()
{
    QTest::addColumn<bool>("visitors"); // "Kartendruck", else "Restkartendruck"
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("cancelAt");
    QTest::newRow("Restkartendruck, 180 free seats") << false << 180 << 37;
    QTest::newRow("Kartendruck, 40 visitors") << true << 40 << 13;
}

// The operator watches the count, sees the window repaint, and presses
// "Abbrechen": the job is aborted, no error is shown and no further ticket
// is painted or printed.
void TstPrintProgress::countsAndCancels()
{
    QFETCH(bool, visitors);
    QFETCH(int, total);
    QFETCH(int, cancelAt);

    FormFixture f;
    TFormMain &w = *f.form;
    if (visitors) {
        for (int i = 1; i <= total; ++i)
            f.newVisitor(QStringLiteral("Gast %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    toPdf(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    PaintCounter windowPaints;
    w.installEventFilter(&windowPaints);

    QStringList labels;
    bool sawDialog = false;
    bool clicked = false;
    int paintsBeforeCancel = 0;
    int valueAtCancel = -1;
    whileBatchRuns(
        [&]() {
            auto *dialog = w.findChild<QProgressDialog *>();
            if (!dialog)
                return true;
            if (labels.isEmpty() || labels.last() != dialog->labelText())
                labels << dialog->labelText();
            if (dialog->value() < cancelAt)
                return true;
            if (!sawDialog) {
                // The dialog appears once the job has run for a moment; wait
                // that long once, then ask the window to repaint.
                QThread::msleep(600);
                sawDialog = true;
                w.update();
                return true;
            }
            if (!dialog->isVisible())
                return true;
            QPushButton *cancel = cancelButton(dialog);
            if (!cancel)
                return true;
            paintsBeforeCancel = windowPaints.paints;
            valueAtCancel = dialog->value();
            QTest::mouseClick(cancel, Qt::LeftButton);
            clicked = true;
            return false;
        },
        &w);

    // Printed tickets carry the concert's code, which the preview then shows
    // too: the concert gets its identity first, and the preview follows.
    w.model().ensureConcertId();
    const int current = w.model().currentIndex();
    w.model().setCurrent(0);
    w.model().setCurrent(current);
    const QImage before = f.form->visitors->previewTicket();
    f.dialogs.printAnswer = true;
    QTest::mouseClick(visitors ? control<QPushButton>(&w, "printAllButton") : control<QPushButton>(&w, "printRemainderButton"), Qt::LeftButton);

    QVERIFY(clicked);
    QVERIFY2(labels.contains(QStringLiteral("Karte %1 von %2").arg(cancelAt).arg(total)),
             qPrintable(labels.join(QStringLiteral(", "))));
    // Every ticket up to the cancel was counted, in order.
    for (int k = 1; k <= valueAtCancel; ++k)
        QVERIFY(labels.contains(QStringLiteral("Karte %1 von %2").arg(k).arg(total)));
    QVERIFY(!labels.contains(QStringLiteral("Karte %1 von %2").arg(valueAtCancel + 1).arg(total)));
    // The window repainted while the batch ran.
    QVERIFY(paintsBeforeCancel > 0);
    // Nothing goes on after the cancel, and the job printed into a file
    // leaves no half-printed file.
    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(f.dialogs.errors.isEmpty());
    // The preview shows the current visitor's ticket as before the batch.
    QVERIFY(f.form->visitors->previewTicket() == before);
    // The dialog is gone with the batch.
    QVERIFY(!w.findChild<QProgressDialog *>() || !w.findChild<QProgressDialog *>()->isVisible());
}

void TstPrintProgress::runsToTheEndWhenNotCancelled()
{
    FormFixture f;
    TFormMain &w = *f.form;
    toPdf(w);
    QStringList labels;
    whileBatchRuns(
        [&]() {
            if (auto *dialog = w.findChild<QProgressDialog *>())
                labels << dialog->labelText();
            return true;
        },
        &w);
    QVERIFY(w.tickets->printRemainderTickets());
    QVERIFY(labels.contains(QStringLiteral("Karte 180 von 180")));
    QCOMPARE(pdfPageCount(m_pdf), 15);
}

QTEST_MAIN(TstPrintProgress)
#include "tst_printprogress.moc"
