/*
 * Records admissions given or taken back at the door. Through the base class, it writes them to
 * the door journal before they count, then applies them through its SeatChanges and reports each
 * admitted seat as an admission change.
 */
#include "admissioncommand.h"

#include "visitorbytes.h"

AdmissionCommand::AdmissionCommand(ConcertDocument *document, const QString &text, const QString &code,
                                   const QVector<SeatAdmission> &admissions)
    : ConcertCommand(document, text)
    , m_code(code)
{
    m_seats.admissions = admissions;
}

bool AdmissionCommand::writeAhead(bool forward, QString *error)
{
    return writeAdmissions(m_code, m_seats.admissions, forward, error);
}

DocumentChange AdmissionCommand::change() const
{
    DocumentChange c(DocumentChange::Admissions);
    for (const SeatAdmission &a : m_seats.admissions)
        c.seats.append(a.seat);
    return c;
}

qint64 AdmissionCommand::bytes() const
{
    return ConcertCommand::bytes() + m_seats.bytes() + textBytes(m_code);
}
