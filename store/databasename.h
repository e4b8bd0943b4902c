#pragma once

#include <QString>

class QSqlDatabase;

// A concert's name that is no file but a PostgreSQL database, in libpq's
// URI form: "postgresql://kasse@pfarrhaus/konzert",
// "postgresql:///konzert?host=/run/postgresql".
namespace databasename {

bool isDatabaseName(const QString &name);

// Sets up db (a QPSQL connection) for the URI, read by libpq itself. A
// password in the name is refused: it would be kept wherever the name is.
// *local: the connection goes through a Unix socket on this machine.
bool configure(QSqlDatabase &db, const QString &uri, bool *local, QString *error);

} // namespace databasename
