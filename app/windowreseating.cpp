// The main window's part in changing the seating: the operator's choice
// when booked seats would lose their number, and the moves accepted on the
// plan.
#include "tformmain.h"

#include "crashrecovery.h"
#include "fileerrors.h"
#include "listprintjob.h"
#include "seatplanpage.h"
#include "statusline.h"
#include "userdialogs.h"

#include <QTabWidget>

void TFormMain::wireReseating()
{
    connect(plan, &SeatPlanPage::seatingChosen, this, &TFormMain::chooseSeating);
    connect(plan, &SeatPlanPage::reseatingAccepted, this, &TFormMain::applyReseating);
    connect(plan, &SeatPlanPage::reseatListRequested, this, [this](const reseat::Proposal &proposal) {
        recovery->flushNow();
        lists->printReseatList(proposal);
    });
}

// Booked seats the chosen seating does not offer would lose their number:
// the operator decides first whether they move, stay without number, or
// the seating stays as it is.
void TFormMain::chooseSeating(int variant)
{
    if (variant == m_model.variant())
        return;
    const QString question = m_model.reseatQuestion(variant);
    if (question.isEmpty()) {
        m_model.setVariant(variant);
        return;
    }
    const int answer = m_dialogs->choose(
        this, question,
        {QStringLiteral("Umsetzen"), QStringLiteral("Trotzdem umschalten"), QStringLiteral("Abbrechen")}, 0);
    if (answer == 0) {
        tabs->setCurrentWidget(plan);
        plan->startReseating(m_model.proposeReseating(variant));
    } else if (answer == 1) {
        m_model.setVariant(variant);
    } else {
        plan->showSeating(m_model.variant());
    }
}

void TFormMain::applyReseating(const reseat::Proposal &proposal)
{
    plan->leaveReseating();
    QString error;
    if (!m_model.setVariantWithMoves(proposal, &error)) {
        m_dialogs->error(this, fileerrors::withFullStop(error));
        return;
    }
    m_status->show(QStringLiteral("%1 von %2 Plätzen umgesetzt.").arg(proposal.placedCount()).arg(proposal.seatCount()));
}
