#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the store's statements share: the notification channel, the schema's
// version, how texts and prices are bound, and what a server's error means.
namespace storesql {

constexpr int SchemaVersion = 1;
inline const QString Channel = QStringLiteral("platzverwaltung");

// Qt sends a null QString as NULL; the program's empty texts are texts.
QVariant text(const QString &s);
QVariant cents(double euro);
// Server errors that say a row was not as this desk thought: another desk
// was quicker (a key taken, a row a key refers to gone).
bool isConflict(const QSqlError &e);
// What the server said, or Qt's text where it said nothing.
QString errorText(const QSqlError &e);
// A statement that answered at all: the server is there, whatever it said.
bool serverAnswered(const QSqlError &e);

// An UPDATE of the columns a step changed, each checked to hold its old
// value still (unless told not to): "a = ?, b = ?" and "a = ? AND b = ?".
struct CheckedColumns
{
    QStringList sets, checks;
    QVariantList setValues, checkValues;

    void add(const char *name, const QVariant &before, const QVariant &after, bool checked = true);
    bool isEmpty() const { return sets.isEmpty(); }
    // "UPDATE <table> SET … WHERE <key> AND …", the key's values between.
    QString statement(const QString &table, const QString &key) const;
    void bind(QSqlQuery &q, const QVariantList &keyValues) const;
};

} // namespace storesql
