#include "demodb/demodb.h"

#include "demodb/estadisticas_sql.h"
#include "demodb/schema_sql.h"
#include "dorvzel2/clsutil.h"
#include "platform/ado/tsql_adapter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTime>
#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <vector>

namespace demodb {
namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool fail(QString *error, const QString &text)
{
    setError(error, text);
    return false;
}

// Small deterministic generator (splitmix64): the same seed gives the same data on
// every platform, which the standard distributions do not promise.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    bool oneIn(int n) { return below(n) == 0; }
private:
    std::uint64_t state_;
};

// A code in the stored form of a code column: right-aligned with blanks.
QString code(int number, int width = 4)
{
    return QString::number(number).rightJustified(width, QLatin1Char(' '));
}

QString zeros(int number, int width)
{
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

// An article code as the family stores it: a code of digits right-aligned to 25.
QString articleCode(int number, int width) { return zeros(number, width).rightJustified(25, QLatin1Char(' ')); }

// One prepared INSERT; values are bound in column order, then the row is written.
// A statement that failed to prepare makes every run fail with the engine's message.
class Insert {
public:
    Insert(sqlite3 *db, const char *sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Insert() { sqlite3_finalize(stmt_); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    Insert &text(const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(stmt_, ++index_, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &textOrNull(const QString &value) { return value.isNull() ? null() : text(value); }
    Insert &integer(qint64 value) { sqlite3_bind_int64(stmt_, ++index_, value); return *this; }
    Insert &real(double value) { sqlite3_bind_double(stmt_, ++index_, value); return *this; }
    Insert &null() { sqlite3_bind_null(stmt_, ++index_); return *this; }
    // Writes the bound row; false (with the engine's message in `error`) on failure.
    bool run(QString *error)
    {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        index_ = 0;
        if (rc == SQLITE_DONE)
            return true;
        setError(error, QString::fromUtf8(sqlite3_errmsg(db_)));
        return false;
    }
private:
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    int index_ = 0;
};

bool exec(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    setError(error, QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    return false;
}

// ------------------------------------------------------------------ fixed rows

struct Account {
    QString code;
    QString optionalCode;
    QString name;
    QString cuit;
    QString contact;
};

const std::array<const char *, 10> kTrades = {
    "DISTRIBUIDORA", "FERRETERIA", "INSUMOS", "COMERCIAL", "METALURGICA",
    "PAPELERA", "TRANSPORTES", "QUIMICA", "MADERERA", "ELECTRICIDAD"};
const std::array<const char *, 15> kSurnames = {
    "GARCIA", "FERNANDEZ", "LOPEZ", "MARTINEZ", "GONZALEZ", "RODRIGUEZ", "PEREZ",
    "MUÑOZ", "ROMERO", "O'HIGGINS", "SOSA", "ALVAREZ", "TORRES", "PEÑA", "DÍAZ"};
const std::array<const char *, 4> kCompanyForms = {"S.A.", "S.R.L.", "HNOS.", "Y CIA."};
const std::array<const char *, 8> kFirstNames = {
    "JUAN", "MARIA", "CARLOS", "ANA", "JORGE", "LAURA", "PABLO", "SILVIA"};

// The program users: name, password, administrator flag, business unit.
struct User {
    const char *name;
    const char *password;
    bool administrator;
    int unit;
};
const std::array<User, 5> kUsers = {{
    {kDemoUser, kDemoPassword, true, 1},
    {"O'BRIEN", "obrien", false, 2},
    {"COMPRAS1", "compras1", false, 1},
    {"COMPRAS2", "compras2", false, 3},
    {"SUPERVISOR", "supervisor", true, 1},
}};

std::vector<Account> makeAccounts()
{
    std::vector<Account> accounts;
    accounts.reserve(kAccounts);
    for (int i = 0; i < kAccounts; ++i) {
        Account a;
        a.code = QString::number(100001 + i);
        a.optionalCode = QStringLiteral("P") + zeros(i + 1, 4);
        a.name = QStringLiteral("%1 %2 %3")
                     .arg(QString::fromUtf8(kTrades[i % kTrades.size()]),
                          QString::fromUtf8(kSurnames[(i / kTrades.size()) % kSurnames.size()]),
                          QString::fromUtf8(kCompanyForms[i % kCompanyForms.size()]));
        a.cuit = QStringLiteral("30") + zeros(70000000 + i * 137, 8) + QString::number(i % 10);
        a.contact = QStringLiteral("%1 %2")
                        .arg(QString::fromUtf8(kFirstNames[i % kFirstNames.size()]),
                             QString::fromUtf8(kSurnames[(i * 7) % kSurnames.size()]));
        accounts.push_back(a);
    }
    return accounts;
}

bool insertAccounts(sqlite3 *db, const std::vector<Account> &accounts, QString *error)
{
    Insert master(db, "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Nombre, Descripcion, Titulo, Cuit, Confidencial)"
                      " VALUES (?, ?, ?, ?, 0, ?, ?)");
    Insert clients(db, "INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO, NUMERO_DOCUMENTO, Dada_De_Baja)"
                       " VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < int(accounts.size()); ++i) {
        const Account &a = accounts[i];
        const bool confidential = i == int(accounts.size()) - 1;  // the last account
        if (!master.text(a.code).text(a.optionalCode).text(a.name).text(a.name).text(a.cuit)
                 .integer(confidential ? 1 : 0).run(error))
            return false;
        if (!clients.text(a.code).text(a.name).text(a.contact).text(a.cuit)
                 .integer(i % 50 == 49 ? 1 : 0).run(error))
            return false;
    }
    // Two summary (title) accounts of the chart, which vouchers never use.
    Insert titles(db, "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Nombre, Descripcion, Titulo)"
                      " VALUES (?, NULL, ?, ?, 1)");
    for (const auto &[c, name] : {std::pair{"1", "ACTIVO"}, std::pair{"2", "PASIVO"}}) {
        if (!titles.text(QString::fromLatin1(c)).text(QString::fromLatin1(name))
                 .text(QString::fromLatin1(name)).run(error))
            return false;
    }
    return true;
}

bool insertCodeTables(sqlite3 *db, QString *error)
{
    Insert units(db, "INSERT INTO V_TA_UNIDADNEGOCIO (Codigo, Descripcion, razon_social, Cuit, PDV) VALUES (?, ?, ?, ?, ?)");
    const std::array<std::array<const char *, 3>, kBusinessUnits> unitRows = {{
        {"CASA CENTRAL", "ORBELIA DEMO S.A.", "30712345679"},
        {"SUCURSAL NORTE", "ORBELIA NORTE S.R.L.", "30712345687"},
        {"SUCURSAL SUR", nullptr, nullptr},
    }};
    for (int i = 0; i < kBusinessUnits; ++i) {
        const auto &u = unitRows[i];
        units.text(code(i + 1)).text(QString::fromUtf8(u[0]));
        u[1] ? units.text(QString::fromUtf8(u[1])) : units.null();
        u[2] ? units.text(QString::fromUtf8(u[2])) : units.null();
        if (!units.text(zeros(i + 1, 4)).run(error))
            return false;
    }

    Insert deposits(db, "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Unidad, Confidencial) VALUES (?, ?, ?, ?)");
    const std::array<const char *, kDeposits> depositNames = {
        "DEPOSITO CENTRAL", "DEPOSITO NORTE", "DEPOSITO SUR", "MERCADERIA EN TRANSITO", "DEPOSITO RESERVADO"};
    for (int i = 0; i < kDeposits; ++i) {
        const bool confidential = i == kDeposits - 1;
        if (!deposits.text(code(i + 1)).text(QString::fromUtf8(depositNames[i]))
                 .text(code(i < 3 ? i + 1 : 1)).integer(confidential ? 1 : 0).run(error))
            return false;
    }

    Insert sellers(db, "INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES (?, ?)");
    Insert families(db, "INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES (?, ?)");
    Insert cashBoxes(db, "INSERT INTO V_TA_CAJAS (IDCajas, Descripcion) VALUES (?, ?)");
    const std::array<const char *, 4> sellerNames = {"ROBERTO SUAREZ", "LUCIA BENITEZ", "MARTIN ACOSTA", "PAULA RIOS"};
    const std::array<const char *, kFamilies> familyNames = {"BULONERIA", "HERRAMIENTAS", "PINTURERIA", "ELECTRICIDAD"};
    static_assert(sellerNames.size() == familyNames.size(), "a seller and a family are written together");
    for (size_t i = 0; i < familyNames.size(); ++i) {
        if (!sellers.text(code(int(i) + 1)).text(QString::fromUtf8(sellerNames[i])).run(error)
            || !families.text(zeros(int(i) + 1, 2)).text(QString::fromUtf8(familyNames[i])).run(error))
            return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (!cashBoxes.text(code(i + 1)).text(QStringLiteral("CAJA %1").arg(i + 1)).run(error))
            return false;
    }
    // Sub-families: a family's code extends the code of the family it belongs to.
    const std::array<std::array<const char *, 2>, kSubFamilies> subFamilies = {{
        {"0101", "TORNILLOS"}, {"010101", "TORNILLOS PARKER"}, {"0102", "TUERCAS"},
        {"0201", "HERRAMIENTAS MANUALES"}, {"0301", "LATEX"}, {"030101", "LATEX INTERIOR"},
    }};
    for (const auto &f : subFamilies)
        if (!families.text(QString::fromLatin1(f[0])).text(QString::fromUtf8(f[1])).run(error))
            return false;

    // Warehouse positions and cost centres, coded by their place in a hierarchy.
    Insert positions(db, "INSERT INTO MA_POSICIONES (IDPOSICION, Descripcion, IdDeposito) VALUES (?, ?, ?)");
    const std::array<const char *, 6> positionCodes = {"A", "A01", "A0101", "A0102", "B", "B01"};
    for (const char *p : positionCodes)
        if (!positions.text(QString::fromLatin1(p)).text(QStringLiteral("POSICION ") + QString::fromLatin1(p))
                 .text(code(1)).run(error))
            return false;
    Insert costCentres(db, "INSERT INTO TA_CCOSTO (CODIGO, Descripcion) VALUES (?, ?)");
    const std::array<std::array<const char *, 2>, 5> centres = {{
        {"1", "ADMINISTRACION"}, {"101", "CONTADURIA"}, {"102", "SISTEMAS"}, {"2", "PRODUCCION"}, {"201", "PLANTA"},
    }};
    for (const auto &c : centres)
        if (!costCentres.text(QString::fromLatin1(c[0])).text(QString::fromUtf8(c[1])).run(error))
            return false;

    // The customs dispatch of two lots, one of them without its origin.
    Insert dispatches(db, "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES (?, ?, ?, ?)");
    if (!dispatches.text(QStringLiteral("L0001")).text(QStringLiteral("ADUANA BS AS")).text(QStringLiteral("DESPACHO 1"))
             .text(code(1)).run(error)
        || !dispatches.text(QStringLiteral("L0002")).null().text(QString()).text(code(2)).run(error))
        return false;

    return true;
}

// Articles: a description, a price per price class, a reorder point and a
// stock that put the rows at every stock level (no reorder point with and
// without stock, above, at and below the reorder point).
bool insertArticles(sqlite3 *db, int count, QString *error)
{
    Insert articles(db, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, codigobarra, IdFamilia, SUSPENDIDO,"
                        " PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, PUNTOPEDIDO, Stock,"
                        " CODIGOBARRADUN, UD_TTE, CODIGOBARRA1, UMCB1, CodigoArtProveedor, CuentaProveedor, idTipo, Presentacion)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Purchase list "   1" of the first supplier carries the supplier's code of every article.
    Insert prices(db, "INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, IDARTICULOPROVEEDOR, idunidad, TIPOLISTA, PRECIO)"
                      " VALUES (?, ?, ?, ?, 'C', ?)");
    const std::array<const char *, 10> items = {
        "TORNILLO", "TUERCA", "ARANDELA", "MARTILLO", "DESTORNILLADOR",
        "PINCEL", "LATEX", "CABLE", "TOMA CORRIENTE", "LLAVE TERMICA"};
    const std::array<std::pair<double, double>, 5> levels = {{{0, 5}, {0, 0}, {10, 25}, {10, 10}, {10, 3}}};
    const int width = std::max(4, int(QString::number(count).size()));
    for (int i = 0; i < count; ++i) {
        const QString description = QStringLiteral("%1 MODELO %2").arg(QString::fromUtf8(items[i % items.size()])).arg(i + 1);
        const double price = 100.0 + i * 12.5;
        articles.text(articleCode(i + 1, width)).text(description).text(code(1))
            .text(QStringLiteral("77912345") + zeros(i + 1, 5)).text(zeros(i % kFamilies + 1, 2))
            .integer(i % 25 == 24 ? 1 : 0);
        for (int k = 0; k < 8; ++k)
            articles.real(price * (1.0 + k / 10.0));
        const auto &[reorder, stock] = levels[size_t(i) % levels.size()];
        // A box of twelve under its package barcode, a second barcode, the supplier's
        // code at the first supplier, and the business unit the article belongs to.
        const QString supplierCode = QStringLiteral("PR-") + zeros(i + 1, width);
        articles.real(reorder).real(stock)
            .text(QStringLiteral("17912345") + zeros(i + 1, 5)).text(code(2))
            .text(QStringLiteral("27912345") + zeros(i + 1, 5)).null()
            .text(supplierCode).text(QStringLiteral("100001"))
            .text(code(i % kBusinessUnits + 1)).text(i % 2 ? QStringLiteral("CAJA") : QStringLiteral("UNIDAD"));
        if (!articles.run(error)
            || !prices.text(code(1)).text(articleCode(i + 1, width)).text(supplierCode).text(code(1)).real(price * 0.7).run(error))
            return false;
    }
    return true;
}

// Suppliers (every tenth one dropped) and contacts.
bool insertSuppliersAndContacts(sqlite3 *db, const std::vector<Account> &accounts, QString *error)
{
    Insert suppliers(db, "INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL, CONTACTO, NUMERO_DOCUMENTO, Dada_De_Baja)"
                         " VALUES (?, ?, ?, ?, ?)");
    for (int i = 0; i < kSuppliers && i < int(accounts.size()); ++i) {
        const Account &a = accounts[size_t(i)];
        if (!suppliers.text(a.code).text(a.name).text(a.contact).text(a.cuit).integer(i % 10 == 9 ? 1 : 0).run(error))
            return false;
    }
    Insert contacts(db, "INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Domicilio, Localidad, Telefono)"
                        " VALUES (?, ?, ?, ?, ?)");
    const std::array<const char *, 4> towns = {"ROSARIO", "CORDOBA", "MENDOZA", "SALTA"};
    for (int i = 0; i < kContacts; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(kFirstNames[i % kFirstNames.size()]),
                                                         QString::fromUtf8(kSurnames[(i * 3) % kSurnames.size()]));
        if (!contacts.text(QStringLiteral("C") + zeros(i + 1, 3)).text(name)
                 .text(QStringLiteral("CALLE %1 %2").arg(i + 1).arg(100 + i * 7))
                 .text(QString::fromUtf8(towns[i % towns.size()])).text(QStringLiteral("0341-45%1").arg(zeros(i, 5)))
                 .run(error))
            return false;
    }
    return true;
}

// A password in the form the family stores in TA_USUARIOS.PassWord.
QString storedPassword(const QString &plain)
{
    return dorvzel2::ClsUtil().CodificarClave(plain);
}

bool insertUsersAndMenu(sqlite3 *db, QString *error)
{
    Insert users(db, "INSERT INTO TA_USUARIOS (Nombre, PassWord, SISTEMA, Administrador, UNegocio, verproforma, clasepusa, sucot, letot)"
                     " VALUES (?, ?, 'DORV', ?, ?, 0, '1', '0001', 'X')");
    for (const User &u : kUsers) {
        if (!users.text(QString::fromUtf8(u.name)).text(storedPassword(QString::fromUtf8(u.password)))
                 .integer(u.administrator ? 1 : 0).text(code(u.unit)).run(error))
            return false;
    }
    const char *menu =
        "INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES"
        " ('0301', 'PLANILLA CONTROL DE ORDENES DE COMPRA', 'ORBELIAOC'),"
        " ('0302', 'COMPROBANTES DE COMPRA', 'COMPRAS'),"
        " ('0303', 'SOLICITUDES DE COTIZACION', 'COTIZACIONES');"
        "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES"
        " ('DEMO', '0301'), ('DEMO', '0302'), ('DEMO', '0303'),"
        " ('O''BRIEN', '0301'), ('COMPRAS1', '0301'), ('COMPRAS2', '0302');";
    return exec(db, menu, error);
}

// Settings that the start-up reads. The keys are stored trimmed and in upper case,
// as the programs' own writers store them. CFONDO and CLETRA are left out: the
// settings loader writes them on the first start.
bool insertConfiguration(sqlite3 *db, QString *error)
{
    const std::array<std::pair<const char *, const char *>, 52> settings = {{
        {"MOSTRARSTOCKENCONSULTAS", "NO"}, {"TITULOCLIENTES", "Clientes"},
        {"TITULOPROVEEDORES", "Proveedores"}, {"EXIGECLAVECONSULTALIKEARTICULOS", "NO"},
        {"USACONSULTALIKE", "NO"}, {"CANTIDADDECIMALES", "2"}, {"SS_CONFIDENCIALIDAD", "NO"},
        {"CANTIDADDECIMALESVENTAS", "2"}, {"USAMULTILESMONEDAS", "NO"}, {"USAFACTURAPROFORMA", "NO"},
        {"USACCOSTO", "NO"}, {"USA_STK_STOCK_UDKG", "NO"}, {"UNIDADDEMEDIDA_M3", "   5"},
        {"UNIDADDEMEDIDA_BL", "   6"}, {"UNIDADDEMEDIDA_KG", "   2"}, {"PERIODO", "2025"},
        {"RAZONSOCIALPORUNEG", "NO"}, {"VALIDACODIGOBARRA", "NO"}, {"MODULOORDENDETRABAJO", "NO"},
        {"V_MODIFICACPRECIO", "SI"}, {"C_MODIFICACPRECIO", "SI"}, {"MADERERA", "NO"},
        {"CUENTACTRODIST", ""}, {"MAXDTO", "15"}, {"MAXDTOPROFORMA", "10"},
        {"PIDECLAVE_STOCKNEG", "NO"}, {"PIDECLAVE_MARKUPBASE", "NO"}, {"PIDECLAVE_LIMITECREDITO", "NO"},
        {"SS_BLOQUEOACTIVO", "NO"}, {"UTILIZARFECHADIA", "NO"}, {"ASIGNACIONAUTOMATICADELOTEING", "NO"},
        {"ASIGNACIONAUTOMATICADELOTEINGOP", "NO"}, {"CONDIVAEMPRESA", "1"}, {"TOP_DEFAULT", "1000"},
        {"NOMBRE", "ORBELIA DEMO S.A."}, {"CUIT", "30712345679"}, {"INICIOACTIVIDADES", "01/03/2010"},
        {"NROINGRESOSBRUTOS", "901-123456-7"}, {"CALLE", "AV. SIEMPRE VIVA"}, {"NUMERO", "742"},
        {"PISO", "1"}, {"DEPARTAMENTO", "A"}, {"THEME", "2"}, {"PIVA", "21"}, {"PIVAREC", "10.5"},
        {"ASIENTOSXSTOCK", "NO"}, {"ENTREGADO_MOSTRADOR", "NO"}, {"LENDESCRIPCION", "0"},
        {"STK_NIVEL1", "0"}, {"STK_NIVEL2", "10"}, {"STK_NIVEL3", "50"}, {"STK_NIVEL4", "100"},
    }};
    Insert insert(db, "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux, PoliticaNegocio) VALUES ('DATOS', ?, ?, NULL, 0)");
    for (const auto &[key, value] : settings) {
        if (!insert.text(QString::fromLatin1(key)).text(QString::fromLatin1(value)).run(error))
            return false;
    }
    return true;
}

// ------------------------------------------------------------------ vouchers

struct VoucherType {
    const char *tc;
    int count;
};

// The letter of a voucher of the type: orders X (some C), invoices A/B, delivery notes R.
QChar letterFor(const QString &tc, Random &random)
{
    if (tc == QLatin1String("OC"))
        return random.oneIn(7) ? QLatin1Char('C') : QLatin1Char('X');
    if (tc == QLatin1String("FC"))
        return random.oneIn(3) ? QLatin1Char('B') : QLatin1Char('A');
    return QLatin1Char('R');
}

bool insertVouchers(sqlite3 *db, const Options &options, const std::vector<Account> &accounts, QString *error)
{
    Insert insert(db,
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ID, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, Nombre,"
        " Importe, IDDEPOSITODESTINO, UNEGOCIO, USUARIO, ANULADA, APROBADO, FINALIZADO, FechaHora_Grabacion)"
        " VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

    Random random(options.seed);
    const QDate first = QDate::fromString(QString::fromLatin1(kFirstDate), Qt::ISODate);
    const qint64 days = first.daysTo(QDate::fromString(QString::fromLatin1(kLastDate), Qt::ISODate)) + 1;
    const std::array<VoucherType, 3> types = {{
        {"OC", options.orders},
        {"FC", invoicesFor(options.orders)},
        {"RM", deliveryNotesFor(options.orders)},
    }};
    int id = 0;
    for (const VoucherType &type : types) {
        const QString tc = QString::fromLatin1(type.tc);
        std::map<QString, int> lastNumber;  // per branch and letter
        for (int k = 0; k < type.count; ++k) {
            const QString branch = random.oneIn(5) ? QStringLiteral("0002") : QStringLiteral("0001");
            const QChar letter = letterFor(tc, random);
            const int number = ++lastNumber[branch + letter];
            // Numbers grow with the date, as a voucher book is used over time.
            const QDate date = first.addDays(qint64(k) * days / type.count);
            const Account &account = accounts[random.below(int(accounts.size()))];
            const double amount = double(10000 + random.below(50000000)) / 100.0;
            const bool order = tc == QLatin1String("OC");
            const QString deposit = random.oneIn(10) ? QString() : code(1 + random.below(kDeposits));
            const User &user = kUsers[random.below(int(kUsers.size()))];
            const int seconds = 8 * 3600 + random.below(10 * 3600);
            const QString dateText = date.toString(Qt::ISODate);
            const bool cancelled = random.oneIn(50);
            const bool approved = !order || !random.oneIn(10);
            const bool finished = order && random.oneIn(4);

            insert.text(tc).text(branch + zeros(number, 8) + letter).integer(++id)
                .text(branch).text(zeros(number, 8)).text(QString(letter))
                .text(dateText + QStringLiteral(" 00:00:00"))
                .text(account.code).text(account.name).real(amount)
                .textOrNull(deposit).text(code(1 + random.below(kBusinessUnits)))
                .text(QString::fromUtf8(user.name))
                .integer(cancelled).integer(approved).integer(finished)
                .text(dateText + QLatin1Char(' ') + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss")));
            if (!insert.run(error))
                return false;
        }
    }
    return true;
}

// Purchase requisitions and what the requests for quotation use beside them:
// the accounts of the suppliers marked as provider accounts, the article types
// (brands) and rubros, the request-for-quotation book and storage positions.
// The requisitions ask for the first articles, one of them in two requisitions;
// the last one already became a purchase order.
bool insertRequisitions(sqlite3 *db, int articleCount, QString *error)
{
    const int width = std::max(4, int(QString::number(articleCount).size()));
    Insert types(db, "INSERT INTO V_TA_TipoArticulo (IdTipo, Tipo, Descripcion) VALUES (?, ?, ?)");
    const std::array<const char *, 3> brands = {"ACME", "DEL SUR", "NORTE"};
    for (int i = 0; i < 3; ++i)
        if (!types.text(code(i + 1)).text(code(i + 1)).text(QString::fromLatin1(brands[size_t(i)])).run(error))
            return false;
    Insert book(db, "INSERT INTO V_TA_CPTE (CODIGO, Talonario, DESCRIPCION, Letras, Sistema, X_SUC_DEFAULT, X_ULTIMO_NRO,"
                    " X_NRO_DESDE, X_NRO_HASTA) VALUES ('SCOT', 1, ?, 'X', 'COMPRAS', 1, 1, 1, 99999999)");
    if (!book.text(QString::fromUtf8("SOLICITUD DE COTIZACIÓN")).run(error))
        return false;
    for (const char *sql : {"UPDATE MA_CUENTAS SET TIPOVISTA = 'PR' WHERE Codigo IN (SELECT CODIGO FROM VT_PROVEEDORES)",
                            "UPDATE V_MA_ARTICULOS SET IdRubro = SUBSTR(IdFamilia, 1, 2)"}) {
        char *message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(message);
            sqlite3_free(message);
            return false;
        }
    }
    Insert header(db, "INSERT INTO SolicitudCpra (NroSolicitud, FechaCarga, FechaComprometido, Usuario, Comentario,"
                      " FechaOrdenCpra, ProveedorSug, UNegocio) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Insert line(db, "INSERT INTO SolicitudCpraDet (NroSolicitud, IdArticulo, Descripcion, Cantidad, UniMed, Estado)"
                    " VALUES (?, ?, ?, ?, ?, 1)");
    const std::array<const char *, 4> items = {"TORNILLO", "TUERCA", "ARANDELA", "MARTILLO"};
    for (int r = 0; r < kRequisitions; ++r) {
        const QString nro = QStringLiteral("0001") + zeros(r + 1, 8) + QLatin1Char('X');
        const User &user = kUsers[size_t(r) % kUsers.size()];
        const QString day = QStringLiteral("2025-12-%1").arg(r + 1, 2, 10, QLatin1Char('0'));
        const bool ordered = r == kRequisitions - 1;
        if (!header.text(nro).text(day + QStringLiteral(" 00:00:00")).text(QStringLiteral("2026-01-15 00:00:00"))
                 .text(QString::fromUtf8(user.name)).text(QStringLiteral("Reposición %1").arg(r + 1))
                 .textOrNull(ordered ? QStringLiteral("2025-12-20 00:00:00") : QString())
                 .text(QStringLiteral("100001")).text(code(1 + r % kBusinessUnits)).run(error))
            return false;
        for (int k = 0; k < 2 + r % 2; ++k) {
            const int article = (r + k) % std::max(1, std::min(articleCount, int(items.size()))) + 1;
            const QString description = QStringLiteral("%1 MODELO %2").arg(QString::fromLatin1(items[size_t(article - 1)])).arg(article);
            if (!line.text(nro).text(articleCode(article, width)).text(description).real(2 + k + r)
                     .text(QStringLiteral("UN")).run(error))
                return false;
        }
    }
    Insert positions(db, "INSERT INTO V_MA_POSIC (IdPosicion, IdArticulo, IdRubro, IdTipo, Capacidad) VALUES (?, ?, ?, ?, ?)");
    if (!positions.text(QStringLiteral("1A01")).text(articleCode(1, width)).null().null().real(10).run(error)
        || !positions.text(QStringLiteral("1A02")).null().text(QStringLiteral("01")).null().real(20).run(error)
        || !positions.text(QStringLiteral("1B01")).null().null().text(code(1)).real(30).run(error))
        return false;
    return true;
}

// ------------------------------------------------------------------ files

// Opens the database file at `path` with `flags` and the program's SQL Server
// functions and collation; nullptr (and the reason in `error`) on failure.
sqlite3 *openWithFlags(const QString &path, int flags, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK
        || !ado::tsql::registerSqliteExtensions(db)) {
        setError(error, QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes a database into a fresh file beside `path` and moves it into place at the
// end, so that a failure leaves no half-written database behind.
//
// The folder may be one every clerk writes, and the tool may run as the superuser:
// the work file is a new name of this run's own (`path` + ".part." and six letters or
// digits), made new and held open to the end, so that the engine opens no link put at
// its name, the owner and mode go to the file made here (never through a name), and
// only that file, still at its name, takes the database's place.
template <typename Fill>
bool writeDatabase(const QString &path, bool replace, const char *schema, Fill fill, QString *error)
{
    if (QFileInfo::exists(path) && !replace)
        return fail(error, QStringLiteral("%1 already exists").arg(path));
    QByteArray nativePart = QFile::encodeName(path + QStringLiteral(".part.XXXXXX"));
    const int fd = ::mkostemp(nativePart.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("%1 cannot be written: no work file can be made beside it (%2)")
                               .arg(path, errnoText()));
    const QString part = QFile::decodeName(nativePart);
    struct stat made {};
    const bool known = ::fstat(fd, &made) == 0;
    const auto stillAtItsName = [&] {
        struct stat now {};
        return known && ::lstat(nativePart.constData(), &now) == 0 && now.st_dev == made.st_dev
               && now.st_ino == made.st_ino;
    };
    // The descriptor is closed only once the engine has closed the file: closing it
    // while the engine holds the file would drop the engine's locks.
    const auto discard = [&](const QString &text) {
        if (stillAtItsName())
            ::unlink(nativePart.constData());
        ::close(fd);
        return fail(error, text);
    };
    QString opened;
    sqlite3 *db = openWithFlags(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, &opened);
    if (!db)
        return discard(opened);
    // The engine opened the file made here, not one put at its name meanwhile.
    if (!stillAtItsName()) {
        sqlite3_close(db);
        return discard(QStringLiteral("%1 is not replaced: its work file was replaced while it was written").arg(path));
    }
    QString failed;
    const bool ok = exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", &failed)
                    && exec(db, schema, &failed) && fill(db, &failed) && exec(db, "COMMIT", &failed);
    sqlite3_close(db);
    if (!ok)
        return discard(failed);
    // A database replaced stays the file its users had: the new one takes its owner,
    // group and mode before it takes its name, or the old one is left as it was.
    struct stat old {};
    if (::lstat(QFile::encodeName(path).constData(), &old) == 0) {
        const bool kept = S_ISREG(old.st_mode) && ::fchown(fd, old.st_uid, old.st_gid) == 0
                          && ::fchmod(fd, old.st_mode & 07777) == 0;
        if (!kept)
            return discard(QStringLiteral("%1 is not replaced: its owner, group and mode cannot be kept (%2)")
                               .arg(path, S_ISREG(old.st_mode) ? errnoText() : QStringLiteral("not a regular file")));
    } else if (::fchmod(fd, 0666 & ~currentUmask()) != 0) {
        return discard(QStringLiteral("%1 cannot be written: %2").arg(path, errnoText()));
    }
    // Moving the new file over the old one keeps the old database until the new one
    // is complete.
    if (!stillAtItsName())
        return discard(QStringLiteral("%1 is not replaced: its work file was replaced while it was written").arg(path));
    if (::rename(nativePart.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString text = QStringLiteral("%1 cannot be written: %2").arg(path, errnoText());
        return discard(text);
    }
    ::close(fd);
    return true;
}

} // namespace

sqlite3 *openDatabase(const QString &path, QString *error, bool readOnly)
{
    return openWithFlags(path, readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), error);
}

bool create(const QString &path, const Options &options, QString *error)
{
    if (options.orders < 0)
        return fail(error, QStringLiteral("the number of orders cannot be negative"));
    if (options.articles < 0 || options.articles > 999999)
        return fail(error, QStringLiteral("the number of articles must be between 0 and 999999"));
    auto fill = [&options](sqlite3 *db, QString *err) {
        const std::vector<Account> accounts = makeAccounts();
        return insertAccounts(db, accounts, err) && insertCodeTables(db, err)
               && insertArticles(db, options.articles, err) && insertSuppliersAndContacts(db, accounts, err)
               && insertUsersAndMenu(db, err) && insertConfiguration(db, err)
               && insertVouchers(db, options, accounts, err) && insertRequisitions(db, options.articles, err);
    };
    return writeDatabase(path, options.replace, sql::kSchema, fill, error);
}

bool createStatistics(const QString &path, bool replace, QString *error)
{
    auto fill = [](sqlite3 *db, QString *err) {
        Insert insert(db, "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux, PoliticaNegocio)"
                          " VALUES ('BaseDeDatos', 'TimeOut', ?, NULL, 0)");
        return insert.text(QString::number(kStatisticsTimeOut)).run(err);
    };
    return writeDatabase(path, replace, sql::kEstadisticas, fill, error);
}

} // namespace demodb
