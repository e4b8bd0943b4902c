#pragma once

#include "admissionresult.h"
#include "doorsale.h"

#include <QString>
#include <QVector>

class ConcertDocument;
namespace ticketcode {
struct Parsed;
}

// What the door does with the concert: admitting what a ticket's code
// names, taking an admission back, selling free seats. Each is a step of
// the document, on the disk (or in the database) before it counts; the
// answer says what the door shows.
class DoorActions
{
public:
    explicit DoorActions(ConcertDocument &document);

    AdmissionResult admit(const QString &codeText);
    AdmissionResult admitVisitor(int index);
    AdmissionResult takeBack(const QString &codeText);
    int sellableSeatOfCode(const QString &codeText) const;
    AdmissionResult sell(const QVector<int> &seats, DoorSale::Payment payment, const QString &name);

private:
    // Fills *refusal and says true for a code that is no code of this concert.
    bool refuseCode(const ticketcode::Parsed &parsed, AdmissionResult *refusal) const;
    AdmissionResult admitSeats(const QString &code, const QString &name, const QVector<int> &seats);
    AdmissionResult takeBackSeats(const QString &code, const QString &name, const QVector<int> &seats);
    QString seatsText(const QVector<int> &seats) const;
    QVector<int> seatsOfNumber(qint32 id) const;

    ConcertDocument &m_doc;
};
