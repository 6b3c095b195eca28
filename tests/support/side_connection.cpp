/*
 * Each helper opens its own connection to the file, runs one statement and closes it: the first
 * three through the program's ADO layer with the SQLite provider, the last two straight through
 * the engine's C API.
 */
#include "support/side_connection.h"

#include "platform/ado/ado.h"

#include <sqlite3.h>

namespace testsupport {

namespace {

ado::ConnectionPtr openOn(const QString &file)
{
    auto c = ado::Connection::create();
    c->Open(QStringLiteral("Provider=SQLite;Data Source=") + file + QLatin1Char(';'));
    return c;
}

// Null shows as "<null>" so it differs from an empty text.
QString textOf(const vb::Variant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

} // namespace

void execOn(const QString &file, const QString &sql)
{
    auto c = openOn(file);
    c->Execute(sql);
    c->Close();
}

QStringList rowsOf(const QString &file, const QString &sql)
{
    auto c = openOn(file);
    ado::RecordsetPtr rs = c->Execute(sql);
    QStringList out;
    // A statement that yields no recordset leaves it closed, and the result is an empty list. A
    // row 1, Null, "a" becomes "1|<null>|a".
    while (rs->State() == ado::adStateOpen && !rs->EOF()) {
        QStringList cols;
        for (int i = 0; i < rs->fields().Count(); ++i)
            cols << textOf(rs->fields().Item(i).Value());
        out << cols.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    c->Close();
    return out;
}

QString valueOf(const QString &file, const QString &sql)
{
    auto c = openOn(file);
    ado::RecordsetPtr rs = c->Execute(sql);
    QString out;
    if (rs->State() == ado::adStateOpen && !rs->EOF())
        out = textOf(rs->fields().Item(0).Value());
    c->Close();
    return out;
}

bool execNativeOn(const QString &file, const QString &sql, QString *error)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK;
    char *mensaje = nullptr;
    // Skipped when the open failed; the message then comes from sqlite3_errmsg, and is empty on
    // success.
    ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &mensaje) == SQLITE_OK;
    if (error)
        *error = QString::fromUtf8(mensaje ? mensaje : (ok ? "" : sqlite3_errmsg(db)));
    sqlite3_free(mensaje);
    sqlite3_close(db);
    return ok;
}

QString storedNative(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString out;
    // A stored integer 5 gives "5 (other)", the text '5' gives "5 (text)"; with no row or a
    // failing query the result stays empty.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
              + QString::fromLatin1(sqlite3_column_type(st, 0) == SQLITE_TEXT ? " (text)" : " (other)");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace testsupport
