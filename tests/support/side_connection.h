#pragma once
// Looking at a database file from outside the code under test: each call opens
// a connection of its own to the file (the embedded engine), runs one statement
// and closes it, as another workstation would.
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs a statement that returns no rows.
void execOn(const QString &file, const QString &sql);
// The rows of a query, each as its columns joined with "|" (Null as "<null>").
QStringList rowsOf(const QString &file, const QString &sql);
// The first column of the first row ("<null>" for Null, "" when no row).
QString valueOf(const QString &file, const QString &sql);

// Runs a statement through the engine's own API, past the program's SQL dialect
// (a trigger, a pragma); false with the engine's message in `error` when it fails.
bool execNativeOn(const QString &file, const QString &sql, QString *error = nullptr);
// What the engine itself stores in the first cell of a query, read read-only
// through its own API: the text, then " (text)" when it is stored as a text or
// " (other)"; "" when no row.
QString storedNative(const QString &file, const char *sql);

} // namespace testsupport
