#pragma once
// The columns of a table read with the SQLite C API, kept once read, so that a
// benchmark's reference runs the very statement the connection's adapter runs.
#include "platform/ado/tsql_adapter.h"

#include <QHash>
#include <QString>
#include <memory>
#include <sqlite3.h>

class PragmaSchema : public ado::tsql::SchemaSource {
public:
    explicit PragmaSchema(sqlite3 *db) : db_(db) {}
    std::shared_ptr<const ado::tsql::TableColumns> columns(const QString &table) override
    {
        if (known_.contains(table))
            return known_.value(table);
        auto cols = std::make_shared<ado::tsql::TableColumns>();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            cols->names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))).toUpper();
            cols->types.push_back(ado::tsql::columnTypeOf(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))));
        }
        sqlite3_finalize(st);
        if (cols->names.isEmpty())
            return nullptr;
        known_.insert(table, cols);
        return cols;
    }
private:
    sqlite3 *db_;
    QHash<QString, std::shared_ptr<const ado::tsql::TableColumns>> known_;
};
