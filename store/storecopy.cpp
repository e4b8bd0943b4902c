// The store's worker putting a whole concert in place of what the
// database holds, in one transaction.
#include "storeworker.h"

#include "concertstore.h"
#include "doorsale.h"
#include "price.h"
#include "storesql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace storesql;

// Returns true only after COMMIT succeeds. On every failure *error is set, and either the
// transaction is rolled back or the connection is declared lost.
bool StoreWorker::copy(const ConcertRows &rows, QString *error)
{
    if (!m_online) {
        *error = ConcertStore::offlineText();
        return false;
    }
    QString sqlError;
    // A failing BEGIN is treated as a lost connection, not as a refusal.
    if (!run(QStringLiteral("BEGIN"), &sqlError)) {
        lost();
        *error = ConcertStore::offlineText();
        return false;
    }
    // When even the ROLLBACK fails, the connection counts as lost and the offline text replaces
    // the copy error.
    const auto fail = [&](const QString &text) {
        *error = QStringLiteral("Das Konzert konnte nicht in die Datenbank kopiert werden: %1").arg(text);
        QString ignored;
        if (!run(QStringLiteral("ROLLBACK"), &ignored)) {
            lost();
            *error = ConcertStore::offlineText();
        }
        return false;
    };
    // Everything is deleted inside the transaction, so a later failure leaves the old concert as
    // it was.
    for (const char *table : {"admission", "door_sale", "booking", "visitor", "seat", "concert"}) {
        if (!run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), &sqlError))
            return fail(sqlError);
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // last_number gets the highest visitor key, or 0 with no visitors: keys 3, 7 and 12 give 12.
    qint32 highest = 0;
    for (auto it = rows.visitors.cbegin(); it != rows.visitors.cend(); ++it)
        highest = qMax(highest, it.key());
    const ConcertSettings &s = rows.settings;
    q.prepare(QStringLiteral("INSERT INTO concert (id, title1, title2, code, seating, price1, price2, price3, last_number) "
                             "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The bind order must match the eight placeholders; the concert row's id is always 1.
    for (const QVariant &v : {text(s.title1), text(s.title2), text(s.concertId), QVariant(s.variant),
                              cents(s.categoryPrices[0]), cents(s.categoryPrices[1]), cents(s.categoryPrices[2]),
                              QVariant(highest)})
        q.addBindValue(v);
    if (!exec(q, &sqlError))
        return fail(sqlError);
    // Row by row: each answer says the connection lives, however long a
    // large concert takes over a slow network.
    const auto batch = [&](const QString &sql, const QList<QVariantList> &columns) {
        // The same query object is prepared again for each table; a failed prepare reports through
        // sqlError, like a failed exec.
        if (!q.prepare(sql)) {
            sqlError = errorText(q.lastError());
            return false;
        }
        // The row count comes from the first column. Every column of a call is filled in one loop,
        // so all have the same length, and an empty first column inserts nothing.
        for (qsizetype row = 0; row < columns.first().size(); ++row) {
            for (const QVariantList &column : columns)
                q.addBindValue(column.at(row));
            if (!exec(q, &sqlError))
                return false;
        }
        return true;
    };
    QVariantList seat, price;
    for (auto it = rows.prices.cbegin(); it != rows.prices.cend(); ++it) {
        seat.append(it.key());
        price.append(cents(*it));
    }
    if (!batch(QStringLiteral("INSERT INTO seat (seat, price) VALUES (?, ?)"), {seat, price}))
        return fail(sqlError);
    QVariantList number, name, place, remark, position;
    for (const VisitorRow &v : rows.visitors) {
        number.append(v.visitor.id);
        name.append(text(v.visitor.name));
        place.append(text(v.visitor.place));
        remark.append(text(v.visitor.remark));
        position.append(v.position);
    }
    if (!batch(QStringLiteral("INSERT INTO visitor (number, name, place, remark, position) VALUES (?, ?, ?, ?, ?)"),
               {number, name, place, remark, position}))
        return fail(sqlError);
    QVariantList bookedSeat, visitor;
    for (auto it = rows.bookings.cbegin(); it != rows.bookings.cend(); ++it) {
        bookedSeat.append(it.key());
        visitor.append(*it);
    }
    if (!batch(QStringLiteral("INSERT INTO booking (seat, visitor) VALUES (?, ?)"), {bookedSeat, visitor}))
        return fail(sqlError);
    QVariantList admittedSeat, when;
    for (auto it = rows.admitted.cbegin(); it != rows.admitted.cend(); ++it) {
        // Admissions for seats without a booking are dropped silently instead of failing the copy.
        if (!rows.bookings.contains(it.key()))
            continue; // only a booked seat can be in
        admittedSeat.append(it.key());
        when.append(*it);
    }
    if (!batch(QStringLiteral("INSERT INTO admission (seat, admitted_at) VALUES (?, ?)"), {admittedSeat, when}))
        return fail(sqlError);
    QVariantList key, saleVisitor, payment, salePrice, soldAt, salePosition;
    for (const SaleRow &r : rows.sales) {
        key.append(r.sale.key);
        saleVisitor.append(r.sale.visitor);
        payment.append(doorsale::paymentName(r.sale.payment));
        salePrice.append(cents(r.sale.price));
        // Times are stored as ISO text with milliseconds.
        soldAt.append(r.sale.time.toString(Qt::ISODateWithMs));
        salePosition.append(r.position);
    }
    if (!batch(QStringLiteral("INSERT INTO door_sale (key, visitor, payment, price, sold_at, position) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {key, saleVisitor, payment, salePrice, soldAt, salePosition}))
        return fail(sqlError);
    // PostgreSQL delivers a notification only when its transaction commits, so other listeners
    // hear of the copy only if it went in.
    q.prepare(QStringLiteral("SELECT pg_notify(?, '')"));
    q.addBindValue(Channel);
    if (!exec(q, &sqlError))
        return fail(sqlError);
    // After a failed COMMIT it is unknown whether the copy went in, which the message tells the
    // user.
    if (!run(QStringLiteral("COMMIT"), &sqlError)) {
        lost();
        *error = QStringLiteral("%1. Ob das Konzert kopiert wurde, zeigt „Daten lesen“ nach dem Wiederverbinden.")
                     .arg(ConcertStore::offlineText());
        return false;
    }
    return true;
}
