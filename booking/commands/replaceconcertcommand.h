#pragma once

#include "concertcommand.h"
#include "concertfiles.h"

#include <memory>

// The whole concert, as a reading or an imported list replaces it: the
// bookings are implicitly shared with the states before and after, so only
// what the reading changed takes memory of its own.
struct WholeConcert
{
    BookingState state;
    ConcertFiles::Snapshot files;
};

// A data file read, or a visitor list read in: undoing it gives back the
// bookings, the concert's file and what was known of files before it.
class ReplaceConcertCommand : public ConcertCommand
{
public:
    ReplaceConcertCommand(ConcertDocument *document, const QString &text, std::shared_ptr<const WholeConcert> before,
                          std::shared_ptr<const WholeConcert> after);

    DocumentChange change() const override { return DocumentChange(DocumentChange::Everything); }
    qint64 bytes() const override;
    ConcertCommand *clone() const override { return new ReplaceConcertCommand(*this); }

protected:
    void apply(bool forward) override;

private:
    std::shared_ptr<const WholeConcert> m_before, m_after;
};
