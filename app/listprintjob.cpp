#include "listprintjob.h"

#include "batchprogress.h"
#include "collation.h"
#include "doorlist.h"
#include "fileerrors.h"
#include "planprint.h"
#include "userdialogs.h"

#include <QFile>
#include <QPrinter>
#include <QWidget>

ListPrintJob::ListPrintJob(ConcertDocument &model, UserDialogs &dialogs, Printer printer, Titles titles,
                           QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_dialogs(dialogs)
    , m_printer(std::move(printer))
    , m_titles(std::move(titles))
    , m_window(window)
{
}

QPrinter *ListPrintJob::askPrinter()
{
    // One copy unless the operator asks for more: a choice of copies made
    // for an earlier printout does not carry over unseen.
    QPrinter *p = m_printer();
    p->setCollateCopies(true);
    p->setCopyCount(1);
    return m_dialogs.print(m_window, p) ? p : nullptr;
}

void ListPrintJob::giveUp(QPrinter *printer, const QString &error)
{
    // Qt cannot drop a PDF job it has begun; a cancelled or failed printout
    // into a file leaves no half-written file behind. The printer, stuck in
    // its job, is replaced the next time it is asked for.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        QFile::remove(printer->outputFileName());
    if (!error.isEmpty())
        m_dialogs.error(m_window, fileerrors::withFullStop(error));
}

bool ListPrintJob::printSeatPlan()
{
    QPrinter *p = askPrinter();
    if (!p)
        return false;
    PlanPrintData data;
    data.seats = m_model.seats();
    data.visitors = m_model.visitors();
    const QPair<QString, QString> titles = m_titles();
    data.title1 = titles.first;
    data.title2 = titles.second;
    data.price1 = m_model.categoryPrice(1);
    data.price2 = m_model.categoryPrice(2);
    data.price3 = m_model.categoryPrice(3);
    QString error;
    if (!::printSeatPlan(p, data, &error)) {
        giveUp(p, error);
        return false;
    }
    return true;
}

bool ListPrintJob::printDoorList()
{
    QPrinter *p = askPrinter();
    if (!p)
        return false;
    const QVector<DoorListRow> rows = doorListRows(m_model.visitors(), m_model.seats(), userCollator());
    const QPair<QString, QString> titles = m_titles();
    BatchProgress progress(m_window, QStringLiteral("Einlassliste"), QStringLiteral("Besucher %1 von %2"),
                           int(rows.size()));
    QString error;
    const bool ok = ::printDoorList(
        p, rows, titles.first, titles.second, [&progress](int done, int total) { return progress.step(done, total); },
        &error, [p] { p->abort(); });
    if (!ok)
        giveUp(p, error);
    return ok;
}
