/*
 * Turns the program's values into bound values and a PostgreSQL error's SQLSTATE into what it
 * means for a step, and builds checked UPDATEs. A CheckedColumns is filled by add; statement then
 * gives its SQL, and bind adds the values in the placeholders' order: new values, key, old values.
 */
#include "storesql.h"

#include "price.h"

namespace storesql {

QVariant text(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QVariant cents(double euro)
{
    return QVariant(qint64(price::toCents(euro)));
}

bool isConflict(const QSqlError &e)
{
    const QString state = e.nativeErrorCode();
    return state == QLatin1String("23505") || state == QLatin1String("23503") || state == QLatin1String("40001")
        || state == QLatin1String("40P01");
}

QString errorText(const QSqlError &e)
{
    const QString server = e.databaseText().trimmed();
    return server.isEmpty() ? e.text().trimmed() : server;
}

bool serverAnswered(const QSqlError &e)
{
    // Class 08 (connection) and 57 (the server shutting down) say it is gone.
    const QString state = e.nativeErrorCode();
    // Any 08 state or 57P01 counts as gone and 57014 as answered. An error without a
    // five-character code counts as gone.
    return state.size() == 5 && !state.startsWith(QLatin1String("08"))
        && (!state.startsWith(QLatin1String("57")) || state == QLatin1String("57014"));
}

void CheckedColumns::add(const char *name, const QVariant &before, const QVariant &after, bool checked)
{
    if (before == after)
        return;
    sets.append(QStringLiteral("%1 = ?").arg(QLatin1String(name)));
    setValues.append(after);
    if (checked) {
        checks.append(QStringLiteral("%1 = ?").arg(QLatin1String(name)));
        checkValues.append(before);
    }
}

QString CheckedColumns::statement(const QString &table, const QString &key) const
{
    // If name and remark changed, this gives UPDATE visitor SET name = ?, remark = ? WHERE number
    // = ? AND name = ? AND remark = ?.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3%4")
        .arg(table, sets.join(QStringLiteral(", ")), key,
             checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND ")));
}

void CheckedColumns::bind(QSqlQuery &q, const QVariantList &keyValues) const
{
    for (const QVariant &v : setValues)
        q.addBindValue(v);
    for (const QVariant &v : keyValues)
        q.addBindValue(v);
    for (const QVariant &v : checkValues)
        q.addBindValue(v);
}

} // namespace storesql
