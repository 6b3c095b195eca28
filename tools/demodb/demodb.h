#pragma once
// The demo database maker: creates an SQLite database file with the program's
// schema (db/schema.sql, embedded) and generated demo data, and the statistics
// database beside it (db/estadisticas.sql).
//
// The data are generated from a fixed seed, so the same options always give the
// same database: tests rely on the counts below.
#include <QString>
#include <cstdint>

struct sqlite3;

namespace demodb {

struct Options {
    int orders = 2000;              // purchase orders (TC "OC")
    int articles = 50;              // V_MA_ARTICULOS rows (codes "0001" up)
    std::uint64_t seed = 20240611;  // generator seed
    bool replace = false;           // an existing file is replaced; otherwise it is an error
};

// Fixed parts of every demo database.
inline constexpr int kAccounts = 300;        // MA_CUENTAS and VT_CLIENTES rows
inline constexpr int kDeposits = 5;          // V_TA_DEPOSITO "   1".."   5"
inline constexpr int kBusinessUnits = 3;     // V_TA_UNIDADNEGOCIO "   1".."   3"
inline constexpr int kSuppliers = 40;        // VT_PROVEEDORES: the accounts 100001.. (every tenth dropped)
inline constexpr int kContacts = 12;         // MA_CONTACTOS "C001".."C012"
inline constexpr int kRequisitions = 6;     // SolicitudCpra "000100000001X".. (the last one ordered)
inline constexpr int kFamilies = 4;          // V_TA_FAMILIAS "01".."04"
inline constexpr int kSubFamilies = 6;       // and below them "0101", "010101", "0102", "0201", "0301", "030101"
inline constexpr const char *kDemoUser = "DEMO";
inline constexpr const char *kDemoPassword = "demo";
inline constexpr const char *kFirstDate = "2024-01-01";  // vouchers are dated over two years
inline constexpr const char *kLastDate = "2025-12-31";
inline constexpr int kStatisticsTimeOut = 45;

// Vouchers of the other purchase types generated beside the orders.
inline int invoicesFor(int orders) { return orders / 5; }       // TC "FC"
inline int deliveryNotesFor(int orders) { return orders / 10; } // TC "RM"

// Creates the database file at `path` (its folder must exist). On failure returns
// false with the reason in `error`, and leaves no file behind.
bool create(const QString &path, const Options &options, QString *error = nullptr);

// Creates the statistics database (TA_CONFIGURACION with TimeOut = 45) at `path`.
// An existing file is replaced only with `replace`; otherwise it is an error. On
// failure returns false with the reason in `error`, and leaves no file behind.
bool createStatistics(const QString &path, bool replace = false, QString *error = nullptr);

// Opens an SQLite database file with the SQL Server functions and the collation
// the schema needs; nullptr (and the reason in `error`) on failure. Close it with
// sqlite3_close.
sqlite3 *openDatabase(const QString &path, QString *error = nullptr, bool readOnly = false);

} // namespace demodb
