// A fixed set of vouchers posted on a small generated database, once in execute
// mode and once as SQL text run afterwards by the caller: every row and column
// the posting writes (stock movements, production inputs, numbering, the stock
// entry) is dumped as text and compared with tests/voucher/data/posteo_golden.txt,
// which records what the posting wrote before it was made faster. Both modes
// must also write the same stock rows and numbers, and the same entry amount on
// each account of each voucher (see entradaNeta for how their entries differ).
//
// ORB_WRITE_GOLDEN=<file> writes the dump there instead of comparing it with the
// recorded file (the record is made on the code whose rows it keeps).
#include "support/voucher_fixture.h"

#include "voucher/actualiza_stock.h"
#include "voucher/cls_cmn_cptes.h"

#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <sqlite3.h>

#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

using Celdas = std::initializer_list<std::pair<int, const char *>>;

// A table's rows, each as its columns' SQL literals (quote(): the stored type
// shows, 1234.5678 and '1234.5678' differ) joined by "|".
struct Tabla {
    QStringList columnas;
    QStringList filas;
};

// Columns that differ from run to run by nature, shown as a mark: the
// autoincrement ids (a row's place is its content and its sequence number) and
// the entry's time of recording, the clock's now.
QString normalizado(const QString &tabla, const QString &columna, bool autoincremento, const QString &valor)
{
    if (autoincremento)
        return QStringLiteral("#");
    if (tabla.compare(QLatin1String("MV_ASIENTOS"), Qt::CaseInsensitive) == 0
        && columna.compare(QLatin1String("FechaHora_Grabacion"), Qt::CaseInsensitive) == 0
        && valor != QLatin1String("NULL"))
        return QStringLiteral("<ahora>");
    return valor;
}

// What the postings changed, table by table in name order: "+" each row they
// wrote, "-" each row they removed (an update is both), in sorted order.
QString cambios(const QMap<QString, Tabla> &antes, const QMap<QString, Tabla> &despues)
{
    QString out;
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        QStringList quedan = antes.value(it.key()).filas, nuevas;
        for (const QString &f : it->filas)
            if (!quedan.removeOne(f))
                nuevas << f;
        if (nuevas.isEmpty() && quedan.isEmpty())
            continue;
        nuevas.sort();
        quedan.sort();
        out += QStringLiteral("== ") + it.key() + QStringLiteral(" (") + it->columnas.join(QLatin1Char('|'))
               + QStringLiteral(")\n");
        for (const QString &f : quedan)
            out += QStringLiteral("- ") + f + QLatin1Char('\n');
        for (const QString &f : nuevas)
            out += QStringLiteral("+ ") + f + QLatin1Char('\n');
    }
    return out;
}

const char *const kModos[] = {"execute", "sql text"};

class PosteoGoldenTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        baseDePosteo();
        setting(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        setting(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
        sql(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO IN ('P1', 'C1', 'C2')"));
        sql(QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, Costo, cuentacontableC, CuentaProveedor) "
            "VALUES ('P1', 'Mesa', 'UN', 50.25, '1.3.01', '2110'), ('C1', 'Tabla', 'UN', 4, '1.3.02', NULL), "
            "('C2', 'Cola', 'GR', 0.0125, NULL, NULL)"));
        for (const char *t : {"IR,E,STOCK", "AJN,S,STOCK", "TR,S,STOCK"}) {
            const QStringList c = QString::fromLatin1(t).split(QLatin1Char(','));
            sql(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, ES, Sistema) VALUES (%1, %1, %2, %3)")
                    .arg(lit(c[0]), lit(c[1]), lit(c[2])));
        }
        sql(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                           "('   3', 'Ajuste', '5.1.03')"));
        // The table's component, in grams, of every unit of the article.
        sql(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
                           "VALUES ('P1', 'C2', 'GR', 12.5)"));
        // The prepared database, copied once for each mode.
        data::gDB().gCnn->Close();
        base_ = data::gDB().gDBName;
    }

    // A fresh process state on a copy of the prepared database.
    void abrirCopia(const QString &nombre)
    {
        const QString copia = folder.file(nombre);
        ASSERT_TRUE(QFile::copy(base_, copia));
        resetGlobals();
        session::session().gUsuarioLogeado = QStringLiteral("DEMO");
        session::session().gUNegocio = QStringLiteral("   1");
        session::session().gCaja = QString();
        data::DB_Dll &db = data::gDB();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = copia;
        db.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(db.gOpenFlag);
    }

    // A grid of lines from compact tables of (column, text).
    static void lineas(ui::MemoryGrid &g, std::initializer_list<Celdas> filas)
    {
        g.setCols(120);
        g.setRows(int(filas.size()) + 1);
        int r = 1;
        for (const Celdas &celdas : filas) {
            for (const auto &[col, texto] : celdas)
                g.setTextMatrix(r, col, QString::fromUtf8(texto));
            ++r;
        }
    }

    // One voucher posted in the mode; SQL text runs as the caller's batch.
    void postear(voucher::ClsCmnCptes &objeto, ui::MemoryGrid &g, const QString &tc, const QString &id,
                 voucher::ArgumentosStock a, bool texto)
    {
        SCOPED_TRACE(tc.toStdString());
        a.fecha = QStringLiteral("05/03/2024");
        a.GeneraSentenciaSQL = texto;
        objeto.ActualizaStock(&g, tc, id, QStringLiteral("0"), a);
        ASSERT_FALSE(a.HayError);
        if (!texto)
            return;
        data::DB_Dll &db = data::gDB();
        db.cnn()->errors().Clear();
        db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION") + a.SqlTemp + QStringLiteral("\rCOMMIT TRANSACTION"));
        ASSERT_EQ(db.cnn()->errors().Count(), 0) << db.cnn()->errors().Item(0).Description.toStdString();
    }

    // What a mode wrote: every change as text; the same without the entry's
    // rows, and the entry as booked on each account.
    struct Escrito {
        QString cambios, sinAsiento;
        QStringList asiento;
    };

    // The three vouchers, in one mode, on a fresh copy.
    Escrito postearTodo(bool texto)
    {
        abrirCopia(texto ? QStringLiteral("texto.db") : QStringLiteral("ejecuta.db"));
        if (HasFatalFailure())
            return {};
        voucher::ClsCmnCptes objeto;
        const int cajasAntes = int(boxes().size());

        // Incoming: lots as many as the units with their serials (one with an
        // apostrophe), a serial that carries its lot, a line without lots (the automatic lot) whose
        // article has inputs, amounts with four decimals, one cent, negative
        // taxes and discount.
        ui::MemoryGrid entrada;
        lineas(entrada,
               {{{0, "C1"}, {1, "Tabla 'roble'"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {22, "1"}, {23, "1"},
                 {24, "|L1|L1|"}, {25, "|S'1|S2|"}, {41, "1.234,5678"}, {17, "1.500,25"}, {20, "1.239,876"},
                 {36, "21"}, {14, "-3,25"}, {16, "0,01"}, {83, "7"}},
                {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "2,5"}, {44, "UN"}, {41, "0,01"}, {17, "99,9999"},
                 {43, "-12,5"}, {96, "0,0001"}, {48, "10,5"}, {66, "2"}, {67, "3,6"}, {65, "-1,5"}, {88, "1"}},
                {{0, "C1"}, {1, "Tabla"}, {5, "UN"}, {8, "1"}, {44, "UN"}, {22, "1"}, {23, "1"},
                 {25, "|L9\xC3\xBFS9|"}, {41, "4"}, {10, "1"}, {77, "1"}, {79, "1"}}});
        voucher::ArgumentosStock a;
        a.ArtCotizacion = vb::Currency::fromScaled(12345678);
        a.IdVendedor = QStringLiteral("V'1");
        postear(objeto, entrada, QStringLiteral("IR"), QStringLiteral("000100000021A"), a, texto);

        // Outgoing: a lot's serials with their quantities, a line of decimal
        // units and a negative cost (its entry line on the other side).
        ui::MemoryGrid salida;
        lineas(salida, {{{0, "C1"}, {1, "Tabla"}, {5, "UN"}, {8, "2"}, {44, "UN"}, {22, "1"}, {23, "1"},
                         {24, "|L1\xC3\xBFS1|L1\xC3\xBFS2|"}, {25, "|1|1|"}, {41, "1.234,5678"}},
                        {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "1,25"}, {44, "UN"}, {41, "-7,5"},
                         {17, "0,01"}, {14, "-0,5"}}});
        a = {};
        postear(objeto, salida, QStringLiteral("AJN"), QStringLiteral("000100000022A"), a, texto);

        // A transfer from deposit 1 to 9: two lots with decimal quantities, and
        // a line whose article has inputs.
        ui::MemoryGrid transferencia;
        lineas(transferencia, {{{0, "C1"}, {1, "Tabla"}, {5, "UN"}, {8, "2,5"}, {44, "UN"}, {23, "1"},
                                {24, "|LA|LB|"}, {25, "|1,5|1|"}, {41, "1.234,5678"}},
                               {{0, "P1"}, {1, "Mesa"}, {5, "UN"}, {8, "3"}, {44, "UN"}, {41, "0,01"}}});
        a = {};
        a.EsTransferencia = true;
        a.IdDeposito = QStringLiteral("1");
        a.IdDepositoDestino = QStringLiteral("9");
        postear(objeto, transferencia, QStringLiteral("TR"), QStringLiteral("000100000023A"), a, texto);

        EXPECT_EQ(int(boxes().size()), cajasAntes) << boxes().last().text.toStdString();
        data::gDB().gCnn->Close();
        const QString archivo = data::gDB().gDBName;
        QMap<QString, Tabla> antes = leerBase(base_), despues = leerBase(archivo);
        Escrito e;
        e.cambios = cambios(antes, despues);
        antes.remove(QStringLiteral("MV_ASIENTOS"));
        despues.remove(QStringLiteral("MV_ASIENTOS"));
        e.sinAsiento = cambios(antes, despues);
        e.asiento = entradaNeta(archivo);
        return e;
    }

    using Base = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;
    static Base abrir(const QString &archivo)
    {
        QString error;
        Base db(demodb::openDatabase(archivo, &error, true), sqlite3_close);
        EXPECT_NE(db, nullptr) << error.toStdString();
        return db;
    }
    // The rows of a query, each as the text of its columns.
    static void filas(sqlite3 *db, const QString &sql, const std::function<void(const QStringList &)> &cada)
    {
        sqlite3_stmt *preparada = nullptr;
        const QByteArray t = sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db, t.constData(), -1, &preparada, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << ": " << t.constData();
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(preparada, sqlite3_finalize);
        while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
            QStringList f;
            for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
                f << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), i)));
            cada(f);
        }
    }
    static QString nombreSQL(QString n)
    {
        return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }

    // Every table of the file but the engine's own (sqlite_sequence holds the
    // autoincrement counters, normalised away above).
    static QMap<QString, Tabla> leerBase(const QString &archivo)
    {
        QMap<QString, Tabla> out;
        const Base db = abrir(archivo);
        if (!db)
            return out;
        QMap<QString, bool> tablas;   // name: whether it has an autoincrement id
        filas(db.get(),
              QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                             "ESCAPE '\\'"),
              [&](const QStringList &f) {
                  tablas.insert(f[0], f[1].contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive));
              });
        for (auto tabla = tablas.cbegin(); tabla != tablas.cend(); ++tabla) {
            const QString &nombre = tabla.key();
            Tabla &t = out[nombre];
            QList<bool> autoincremento;
            filas(db.get(), QStringLiteral("SELECT name, type, pk FROM pragma_table_info(%1)").arg(lit(nombre)),
                  [&](const QStringList &f) {
                      t.columnas << f[0];
                      autoincremento << (*tabla && f[2] == QLatin1String("1")
                                         && f[1].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0);
                  });
            QStringList valores;
            for (const QString &c : t.columnas)
                valores << QStringLiteral("quote(") + nombreSQL(c) + QLatin1Char(')');
            filas(db.get(),
                  QStringLiteral("SELECT ") + valores.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                      + nombreSQL(nombre),
                  [&](const QStringList &f) {
                      QStringList n;
                      for (int i = 0; i < t.columnas.size(); ++i)
                          n << normalizado(nombre, t.columnas[i], autoincremento[i], f[i]);
                      t.filas << n.join(QLatin1Char('|'));
                  });
        }
        return out;
    }

    // The entry of each voucher as what it books on each account: debit less
    // credit. Execute mode asks the entry of each grid line and adds a line's
    // amount to the row its account and side already have; SQL text asks the
    // entry of the whole grid once. So their rows differ by design in
    // Secuencia (a line's entry numbers its own rows from 1), in CABImporte (the
    // total of the line that first wrote the row, against the voucher's) and
    // where a line books on the other side (a negative cost: a row of its own on
    // each side, against one net row); what each account gets does not.
    static QStringList entradaNeta(const QString &archivo)
    {
        QStringList out;
        const Base db = abrir(archivo);
        if (!db)
            return out;
        const QString clave = QStringLiteral(
            "TC, SUCURSAL, NUMERO, LETRA, [Numero Asiento], Mes_Operativo, PERIODO, Tipo_Reg, Fecha, FechaSubDiario, "
            "Detalle, Cuenta, USUARIO_LOGEADO, Moneda, Cotizacion, CABCuenta, CABNombre, Unegocio, IdCajas, "
            "TC_ORIGEN, CPTE_ORIGEN");
        filas(db.get(),
              QStringLiteral("SELECT ") + clave
                  + QStringLiteral(", printf('%.4f', sum(CASE [DEBE-HABER] WHEN 'D' THEN Importe ELSE -Importe END)) "
                                   "FROM MV_ASIENTOS GROUP BY ")
                  + clave + QStringLiteral(" ORDER BY ") + clave,
              [&](const QStringList &f) { out << f.join(QLatin1Char('|')); });
        return out;
    }

    QString base_;
};

// The golden file: each mode's dump after a line "=== <mode>".
QMap<QString, QString> secciones(const QString &texto)
{
    QMap<QString, QString> out;
    QString modo;
    for (const QString &l : texto.split(QLatin1Char('\n'))) {
        if (l.startsWith(QStringLiteral("=== "))) {
            modo = l.mid(4);
            out[modo];
        } else if (!modo.isEmpty() && !l.isEmpty()) {
            out[modo] += l + QLatin1Char('\n');
        }
    }
    return out;
}

TEST_F(PosteoGoldenTest, RowsAndEntryAsRecordedInBothModes)
{
    Escrito escrito[2];
    for (bool texto : {false, true}) {
        SCOPED_TRACE(kModos[texto]);
        escrito[texto] = postearTodo(texto);
        ASSERT_FALSE(HasFatalFailure());
        // What the vouchers must have written, whatever the record says.
        for (const char *tabla : {"== V_MV_STOCK (", "== MV_ASIENTOS (", "== TA_NUMERACION_SIN_TALONARIO ("})
            EXPECT_TRUE(escrito[texto].cambios.contains(QLatin1String(tabla)))
                << tabla << "\n" << escrito[texto].cambios.toStdString();
    }

    const QByteArray destino = qgetenv("ORB_WRITE_GOLDEN");
    if (!destino.isEmpty()) {
        QSaveFile f(QString::fromLocal8Bit(destino));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
        for (bool texto : {false, true})
            f.write((QStringLiteral("=== ") + QString::fromLatin1(kModos[texto]) + QLatin1Char('\n')
                     + escrito[texto].cambios)
                        .toUtf8());
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    } else {
        QFile f(QStringLiteral(ORB_SOURCE_DIR "/tests/voucher/data/posteo_golden.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QMap<QString, QString> grabado = secciones(QString::fromUtf8(f.readAll()));
        for (bool texto : {false, true}) {
            SCOPED_TRACE(kModos[texto]);
            EXPECT_EQ(escrito[texto].cambios.toStdString(),
                      grabado.value(QString::fromLatin1(kModos[texto])).toStdString());
        }
    }
    // Execute mode and SQL text write the same rows and numbers, and book the
    // same on each account.
    EXPECT_EQ(escrito[1].sinAsiento.toStdString(), escrito[0].sinAsiento.toStdString());
    EXPECT_EQ(escrito[1].asiento, escrito[0].asiento);
    EXPECT_EQ(escrito[0].asiento.size(), 9) << escrito[0].asiento.join(QLatin1Char('\n')).toStdString();
}

} // namespace
