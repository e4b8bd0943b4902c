// The main window's part at the door: the admission page wired to the
// concert and to the ticket printer.
#include "tformmain.h"

#include "admissionpage.h"
#include "appsettings.h"
#include "crashrecovery.h"
#include "listprintjob.h"
#include "statusline.h"
#include "ticketprintjob.h"

#include <QTabWidget>

// "Einlass": codes and names in, the door's answer out. This desk's name
// is kept between runs and names its journal.
void TFormMain::buildAdmission()
{
    admission = new AdmissionPage(m_model, this);
    tabs->addTab(admission, QStringLiteral("Einlass"));
    const QString desk = AppSettings().desk();
    if (m_model.setDesk(desk))
        admission->setDesk(desk);
    connect(admission, &AdmissionPage::codeEntered, this,
            [this](const QString &text) { admission->showResult(m_model.admit(text), text); });
    connect(admission, &AdmissionPage::saleConfirmed, this,
            [this](const QVector<int> &seats, DoorSale::Payment payment, const QString &name, bool printTickets) {
                const AdmissionResult result = m_model.sell(seats, payment, name);
                admission->showResult(result, QString());
                if (result.outcome == AdmissionResult::Sold && printTickets)
                    tickets->printVisitorTicket(m_model.visitorCount());
            });
    connect(admission, &AdmissionPage::visitorChosen, this, [this](int index) {
        admission->showResult(m_model.admitVisitor(index), m_model.ticketCode(index));
    });
    connect(admission, &AdmissionPage::takeBackRequested, this,
            [this](const QString &code) { admission->showResult(m_model.takeBack(code), QString()); });
    connect(admission, &AdmissionPage::deskTyped, this, &TFormMain::changeDesk);
    connect(admission, &AdmissionPage::accountPrintRequested, recovery, &CrashRecovery::flushNow);
    connect(admission, &AdmissionPage::accountPrintRequested, lists, &ListPrintJob::printAccount);
    connect(&m_model, &ConcertDocument::changed, admission, [this](const DocumentChange &change) {
        // An answer shown stays only until the concert changes here: the
        // page's own steps show their answer after the change they make.
        // Another door's admissions arrive all evening and leave it be.
        if (!change.elsewhere)
            admission->clearResult();
        admission->updateFigures();
    });
}

void TFormMain::changeDesk(const QString &desk)
{
    if (desk == m_model.desk())
        return;
    if (!m_model.setDesk(desk)) {
        m_status->show(QStringLiteral("Dieser Name kann nicht Teil eines Dateinamens sein: %1").arg(desk));
        admission->setDesk(m_model.desk());
        return;
    }
    AppSettings().setDesk(desk);
    m_status->show(desk.isEmpty() ? QStringLiteral("Einlass an der Hauptkasse")
                                  : QStringLiteral("Einlass an: %1").arg(desk));
}
