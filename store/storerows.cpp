// The store's worker reading and writing the concert's rows: the whole
// concert, one step as a checked transaction, a concert copied in.
#include "storeworker.h"

#include "concertstore.h"
#include "doorsale.h"
#include "price.h"
#include "storesql.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

using namespace storesql;

// Reads every table of the concert in one read-only snapshot. It assigns *rows only after COMMIT
// went through, so on any failure the caller's rows stay as they were; a failing BEGIN or COMMIT
// counts as a lost connection.
bool StoreWorker::read(ConcertRows *rows, QString *error)
{
    if (!m_online) {
        *error = ConcertStore::offlineText();
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString sqlError;
    // One snapshot: what one transaction of another desk wrote is read all or not at all.
    if (!run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), &sqlError)) {
        *error = sqlError;
        lost();
        return false;
    }
    // Reports the query's error and ends the transaction. When the server did not answer, or the
    // ROLLBACK fails too, the connection counts as lost and the offline text replaces the
    // server's.
    const auto fail = [&](QSqlQuery &q) {
        const QSqlError e = q.lastError();
        *error = errorText(e);
        QString ignored;
        if (!serverAnswered(e) || !run(QStringLiteral("ROLLBACK"), &ignored)) {
            lost();
            *error = ConcertStore::offlineText();
        }
        return false;
    };
    ConcertRows r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The settings sit in the single concert row with id 1; columns 4 to 6, price1 to price3, fill
    // categoryPrices 0 to 2.
    if (!q.exec(QStringLiteral("SELECT title1, title2, code, seating, price1, price2, price3 FROM concert WHERE id = 1")))
        return fail(q);
    // There are tables but no concert row, so nothing was copied in yet: the empty-database text
    // is shown, whatever the ROLLBACK answers.
    if (!q.next()) {
        QString ignored;
        run(QStringLiteral("ROLLBACK"), &ignored);
        *error = ConcertStore::emptyDatabaseText();
        return false;
    }
    r.settings.title1 = q.value(0).toString();
    r.settings.title2 = q.value(1).toString();
    r.settings.concertId = q.value(2).toString();
    r.settings.variant = q.value(3).toInt();
    for (int k = 0; k < 3; ++k)
        r.settings.categoryPrices[std::size_t(k)] = price::fromCents(q.value(4 + k).toLongLong());
    if (!q.exec(QStringLiteral("SELECT seat, price FROM seat")))
        return fail(q);
    while (q.next())
        r.prices.insert(q.value(0).toInt(), float(price::fromCents(q.value(1).toLongLong())));
    if (!q.exec(QStringLiteral("SELECT seat, visitor FROM booking")))
        return fail(q);
    while (q.next())
        r.bookings.insert(q.value(0).toInt(), q.value(1).toInt());
    if (!q.exec(QStringLiteral("SELECT number, name, place, remark, position FROM visitor")))
        return fail(q);
    while (q.next()) {
        VisitorRow v;
        v.visitor.id = q.value(0).toInt();
        v.visitor.name = q.value(1).toString();
        v.visitor.place = q.value(2).toString();
        v.visitor.remark = q.value(3).toString();
        v.position = q.value(4).toInt();
        r.visitors.insert(v.visitor.id, v);
    }
    if (!q.exec(QStringLiteral("SELECT seat, admitted_at FROM admission")))
        return fail(q);
    // admitted_at is kept as the stored integer, unconverted: writeChange deletes an admission
    // only where this same value still stands.
    while (q.next())
        r.admitted.insert(q.value(0).toInt(), q.value(1).toLongLong());
    if (!q.exec(QStringLiteral("SELECT key, visitor, payment, price, sold_at, position FROM door_sale")))
        return fail(q);
    while (q.next()) {
        SaleRow s;
        s.sale.key = q.value(0).toString();
        s.sale.visitor = q.value(1).toInt();
        doorsale::paymentFromName(q.value(2).toString(), &s.sale.payment);
        s.sale.price = price::fromCents(q.value(3).toLongLong());
        // sold_at is ISO text with milliseconds, the form writeChange stores, so a sale read back
        // keeps its time to the millisecond.
        s.sale.time = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
        s.position = q.value(5).toInt();
        r.sales.insert(s.sale.key, s);
    }
    if (!run(QStringLiteral("COMMIT"), &sqlError)) {
        *error = ConcertStore::offlineText();
        lost();
        return false;
    }
    *rows = r;
    return true;
}


// Writes one step as one transaction, so its rows go in all or none. The conflict is cleared
// first, so the caller sees a table only where writeChange named one; an empty change succeeds
// without a word to the server.
bool StoreWorker::commit(const RowChange &change, RowConflict *conflict, QString *error)
{
    *conflict = RowConflict();
    if (!m_online) {
        *error = ConcertStore::offlineText();
        return false;
    }
    if (change.isEmpty())
        return true;
    QString sqlError;
    if (!run(QStringLiteral("BEGIN"), &sqlError)) {
        lost();
        *error = ConcertStore::offlineText();
        return false;
    }
    // The statements' query lives until the transaction ended: freeing its
    // prepared statement inside a failed transaction fails too.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // On a refusal the transaction is rolled back. Should that fail, the connection is lost as
    // well, yet a named conflict keeps its text, so the window still learns which row another desk
    // took.
    if (!writeChange(q, change, conflict, error)) {
        QString ignored;
        if (!run(QStringLiteral("ROLLBACK"), &ignored)) {
            lost();
            if (conflict->table == RowConflict::None)
                *error = ConcertStore::offlineText();
        }
        return false;
    }
    if (!run(QStringLiteral("COMMIT"), &sqlError)) {
        // Gone while committing: whether the server took it, the plan shows
        // once the desk is connected again; nothing is sent twice.
        lost();
        *error = QStringLiteral("%1. Ob die letzte Änderung gespeichert wurde, zeigt der Plan nach dem Wiederverbinden.")
                     .arg(ConcertStore::offlineText());
        return false;
    }
    return true;
}

// Sends a step's statements through the one query q in a fixed order, stopping at the first that
// fails or finds a row not as expected; commit then rolls back. The order is settings, removed
// admissions and sales, the checks behind new bookings, changed then new bookings, visitors, seat
// prices, new sales and admissions, and last the notification.
bool StoreWorker::writeChange(QSqlQuery &q, const RowChange &c, RowConflict *conflict, QString *error)
{
    // Runs q; a row not as expected (no row hit, a key taken) is the
    // conflict named by table and key.
    // A statement that cannot even be prepared (a lock it waits for in
    // vain, the connection gone) fails its step with the prepare's error.
    bool prepared = true;
    QSqlError prepareError;
    // A failed prepare is remembered instead of returned, so each call site binds its values as
    // usual and step reports the prepare's error without running anything.
    const auto prep = [&](const QString &sql) {
        prepared = q.prepare(sql);
        if (!prepared)
            prepareError = q.lastError();
    };
    // Names the table and key another desk changed and returns false, so a caller can return its
    // result directly.
    const auto changedElsewhere = [&](RowConflict::Table table, qint64 key) {
        conflict->table = table;
        conflict->key = key;
        *error = QStringLiteral("changed elsewhere");
        return false;
    };
    // Sorts a failure: a state isConflict knows names table and key, then falls through to the
    // server's text; no answer gives the offline text; 55P03 and 57014 (lock_timeout or
    // statement_timeout ran out) ask for another try; anything else shows the server's text, or
    // Qt's where it said nothing. needsRow demands exactly one row hit: an UPDATE or DELETE
    // comparing old values hits none once another desk changed them.
    const auto step = [&](QSqlQuery &q, RowConflict::Table table, qint64 key, bool needsRow) {
        if (!prepared || !q.exec()) {
            const QSqlError e = prepared ? q.lastError() : prepareError;
            if (isConflict(e)) {
                conflict->table = table;
                conflict->key = key;
            } else if (!serverAnswered(e)) {
                *error = ConcertStore::offlineText();
                return false;
            } else if (e.nativeErrorCode() == QLatin1String("55P03") || e.nativeErrorCode() == QLatin1String("57014")) {
                *error = QStringLiteral("Die Datenbank ist gerade belegt; nichts geändert. Bitte noch einmal versuchen.");
                return false;
            }
            *error = e.databaseText().isEmpty() ? e.text() : QStringLiteral("Die Datenbank lehnt die Änderung ab: %1")
                                                                     .arg(e.databaseText().trimmed());
            return false;
        }
        answered();
        if (needsRow && q.numRowsAffected() != 1)
            return changedElsewhere(table, key);
        return true;
    };

    // Only differing settings are written, each checked to still hold its old value: title1 alone
    // going from "A" to "B" gives UPDATE concert SET title1 = ? WHERE id = 1 AND title1 = ?, bound
    // "B" then "A".
    if (c.settings) {
        const ConcertSettings &b = *c.settings->before;
        const ConcertSettings &a = *c.settings->after;
        CheckedColumns columns;
        columns.add("title1", text(b.title1), text(a.title1));
        columns.add("title2", text(b.title2), text(a.title2));
        columns.add("code", text(b.concertId), text(a.concertId));
        columns.add("seating", b.variant, a.variant);
        columns.add("price1", cents(b.categoryPrices[0]), cents(a.categoryPrices[0]));
        columns.add("price2", cents(b.categoryPrices[1]), cents(a.categoryPrices[1]));
        columns.add("price3", cents(b.categoryPrices[2]), cents(a.categoryPrices[2]));
        if (!columns.isEmpty()) {
            prep(columns.statement(QStringLiteral("concert"), QStringLiteral("id = 1")));
            columns.bind(q, {});
            if (!step(q, RowConflict::Settings, 0, true))
                return false;
        }
    }
    // Admissions and sales that go, before the bookings they hang on.
    for (auto it = c.admitted.cbegin(); it != c.admitted.cend(); ++it) {
        // Only rows that existed before are deleted; one replaced, with both before and after, is
        // deleted here and inserted again near the end.
        if (!it->before)
            continue;
        // The time must match too, so an admission another desk removed or recorded anew hits no
        // row and is a conflict on that seat.
        prep(QStringLiteral("DELETE FROM admission WHERE seat = ? AND admitted_at = ?"));
        q.addBindValue(it.key());
        q.addBindValue(*it->before);
        if (!step(q, RowConflict::Admission, it.key(), true))
            return false;
    }
    for (auto it = c.sales.cbegin(); it != c.sales.cend(); ++it) {
        if (!it->before)
            continue;
        prep(QStringLiteral("DELETE FROM door_sale WHERE key = ?"));
        q.addBindValue(it.key());
        // RowConflict's key is a number, so a sale's conflict is named by the sale's visitor
        // rather than its text key.
        if (!step(q, RowConflict::Sale, it->before->sale.visitor, true))
            return false;
    }
    // New bookings count only in the seating they were made in, and only for
    // a visitor there is: both rows are held until the end, so another desk
    // can change neither meanwhile.
    QSet<qint32> bookers;
    QSet<qint32> moving; // visitors this change takes bookings from
    for (auto it = c.bookings.cbegin(); it != c.bookings.cend(); ++it) {
        if (it->after)
            bookers.insert(*it->after);
        if (it->before)
            moving.insert(*it->before);
    }
    // FOR SHARE keeps the concert row unchanged until this transaction ends; no row means the
    // seating changed elsewhere. A SELECT's row is read with next(), so needsRow is false.
    if (!bookers.isEmpty()) {
        prep(QStringLiteral("SELECT 1 FROM concert WHERE id = 1 AND seating = ? FOR SHARE"));
        q.addBindValue(c.seating);
        if (!step(q, RowConflict::Settings, 0, false))
            return false;
        if (!q.next())
            return changedElsewhere(RowConflict::Settings, 0);
    }
    for (qint32 visitor : std::as_const(bookers)) {
        // A visitor this step adds is there once its row is; one whose
        // bookings move (a number without a visitor, from an old file) too.
        const auto added = c.visitors.constFind(visitor);
        if ((added != c.visitors.cend() && !added->before) || moving.contains(visitor))
            continue;
        // FOR KEY SHARE keeps other desks from deleting this visitor or changing its number until
        // the end, while they may still edit its name or remark.
        prep(QStringLiteral("SELECT 1 FROM visitor WHERE number = ? FOR KEY SHARE"));
        q.addBindValue(visitor);
        if (!step(q, RowConflict::Visitor, visitor, false))
            return false;
        if (!q.next())
            return changedElsewhere(RowConflict::Visitor, visitor);
    }
    // A booking changes only where the seat still belongs to its old visitor: seat 12 going from 5
    // to 7 runs UPDATE booking SET visitor = 7 WHERE seat = 12 AND visitor = 5.
    for (auto it = c.bookings.cbegin(); it != c.bookings.cend(); ++it) {
        if (!it->before)
            continue;
        if (it->after) {
            prep(QStringLiteral("UPDATE booking SET visitor = ? WHERE seat = ? AND visitor = ?"));
            q.addBindValue(*it->after);
        } else {
            prep(QStringLiteral("DELETE FROM booking WHERE seat = ? AND visitor = ?"));
        }
        q.addBindValue(it.key());
        q.addBindValue(*it->before);
        if (!step(q, RowConflict::Booking, it.key(), true))
            return false;
    }
    for (auto it = c.bookings.cbegin(); it != c.bookings.cend(); ++it) {
        if (it->before || !it->after)
            continue;
        prep(QStringLiteral("INSERT INTO booking (seat, visitor) VALUES (?, ?)"));
        q.addBindValue(it.key());
        q.addBindValue(*it->after);
        if (!step(q, RowConflict::Booking, it.key(), false))
            return false;
    }
    for (auto it = c.visitors.cbegin(); it != c.visitors.cend(); ++it) {
        const qint32 nr = it.key();
        // A removed visitor is deleted only while name, place and remark still hold their old
        // values; its position is not compared.
        if (it->before && !it->after) {
            const Visitor &v = it->before->visitor;
            prep(QStringLiteral("DELETE FROM visitor WHERE number = ? AND name = ? AND place = ? AND remark = ?"));
            q.addBindValue(nr);
            q.addBindValue(text(v.name));
            q.addBindValue(text(v.place));
            q.addBindValue(text(v.remark));
            if (!step(q, RowConflict::Visitor, nr, true))
                return false;
            // Its bookings went earlier in this step; one still there was
            // made at another desk meanwhile.
            prep(QStringLiteral("SELECT 1 FROM booking WHERE visitor = ? LIMIT 1"));
            q.addBindValue(nr);
            if (!step(q, RowConflict::Visitor, nr, false))
                return false;
            if (q.next())
                return changedElsewhere(RowConflict::Visitor, nr);
        } else if (!it->before && it->after) {
            const Visitor &v = it->after->visitor;
            prep(QStringLiteral("INSERT INTO visitor (number, name, place, remark, position) VALUES (?, ?, ?, ?, ?)"));
            q.addBindValue(nr);
            q.addBindValue(text(v.name));
            q.addBindValue(text(v.place));
            q.addBindValue(text(v.remark));
            q.addBindValue(it->after->position);
            if (!step(q, RowConflict::Visitor, nr, false))
                return false;
        } else if (it->before && it->after) {
            const VisitorRow &b = *it->before;
            const VisitorRow &a = *it->after;
            CheckedColumns columns;
            columns.add("name", text(b.visitor.name), text(a.visitor.name));
            columns.add("place", text(b.visitor.place), text(a.visitor.place));
            columns.add("remark", text(b.visitor.remark), text(a.visitor.remark));
            // The order is the last desk's that set it: not checked.
            columns.add("position", b.position, a.position, false);
            // Nothing differs, so no statement is sent. Only position differing gives UPDATE
            // visitor SET position = ? WHERE number = ?, unchecked yet still needing one row, so a
            // visitor deleted elsewhere is a conflict.
            if (columns.isEmpty())
                continue;
            prep(columns.statement(QStringLiteral("visitor"), QStringLiteral("number = ?")));
            // {nr} is bound between the new values and the old ones, matching SET …, WHERE number
            // = ?, AND … in the statement.
            columns.bind(q, {nr});
            if (!step(q, RowConflict::Visitor, nr, true))
                return false;
        }
    }
    for (auto it = c.prices.cbegin(); it != c.prices.cend(); ++it) {
        if (!it->before || !it->after)
            continue; // the hall's seats are always there
        // The old price in cents must still stand, so a price another desk set meanwhile hits no
        // row and is a Price conflict on that seat.
        prep(QStringLiteral("UPDATE seat SET price = ? WHERE seat = ? AND price = ?"));
        q.addBindValue(cents(*it->after));
        q.addBindValue(it.key());
        q.addBindValue(cents(*it->before));
        if (!step(q, RowConflict::Price, it.key(), true))
            return false;
    }
    for (auto it = c.sales.cbegin(); it != c.sales.cend(); ++it) {
        if (!it->after)
            continue;
        const DoorSale &s = it->after->sale;
        prep(QStringLiteral(
            "INSERT INTO door_sale (key, visitor, payment, price, sold_at, position) VALUES (?, ?, ?, ?, ?, ?)"));
        q.addBindValue(s.key);
        q.addBindValue(s.visitor);
        q.addBindValue(doorsale::paymentName(s.payment));
        q.addBindValue(cents(s.price));
        q.addBindValue(s.time.toString(Qt::ISODateWithMs));
        q.addBindValue(it->after->position);
        if (!step(q, RowConflict::Sale, s.visitor, false))
            return false;
    }
    for (auto it = c.admitted.cbegin(); it != c.admitted.cend(); ++it) {
        if (!it->after)
            continue;
        prep(QStringLiteral("INSERT INTO admission (seat, admitted_at) VALUES (?, ?)"));
        q.addBindValue(it.key());
        q.addBindValue(*it->after);
        if (!step(q, RowConflict::Admission, it.key(), false))
            return false;
    }
    // PostgreSQL delivers a notification only when its transaction commits, so other desks hear of
    // this step only once it is in, and a rolled-back step sends nothing. A failure here names no
    // table.
    prep(QStringLiteral("SELECT pg_notify(?, '')"));
    q.addBindValue(Channel);
    return step(q, RowConflict::None, 0, false);
}
