#pragma once
// The common fixture of the numbering tests: a small demo database opened on
// gDB, the scripted UI, the statement trace, clean globals, and helpers that
// write number books, vouchers, entries and settings in their stored form.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "demodb/demodb.h"
#include "dorvzel2/dorvzel2.h"
#include "numbering/talonarios.h"
#include "platform/ado/ado.h"
#include "support/side_connection.h"
#include "platform/runtime/regional.h"
#include "platform/ui/scripted_ui.h"
#include "state/session_state.h"
#include "support/shared_state.h"
#include "support/test_support.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// One letter of a book: default branch, next number, range and expiry.
struct LetraLibro {
    int sucursal = 1;
    vb::Variant ultimo = 1;       // Null: the book counts as used up
    int desde = 1;
    int hasta = 1000;
    QString vence;                // "yyyy-mm-dd", empty: none
};

// A number book as V_TA_CPTE (or TA_Comprobantes) stores it.
struct Libro {
    QString codigo;
    int talonario = 1;
    vb::Variant letras = QStringLiteral("A");   // Null allowed
    QString unegocio;
    QString externo = QStringLiteral("NO");
    QString modifica = QStringLiteral("NO");
    QString sistema;
    QMap<QString, LetraLibro> porLetra;          // letters without an entry stay Null
};

class NumeracionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", folder.path().toLocal8Bit());
        dorvzel2::setProgramFolder(folder.path());
        dorvzel2::setProgramFileName(QStringLiteral("ORBELIAOC"));
        resetGlobals();
        guard = std::make_unique<ui::ScopedServices>(scripted);
        ado::setStatementTrace([this](const QString &s) { trace << s; });
    }

    void TearDown() override
    {
        ado::setStatementTrace({});
        guard.reset();
        resetGlobals();
        dorvzel2::setProgramFolder(QString());
        dorvzel2::setProgramFileName(QString());
        qputenv("TMPDIR", savedTmp);
    }

    static void resetGlobals() { testsupport::resetSharedState(); }

    // gDB opened on a fresh demo database (without books and vouchers of the
    // types the tests use); its path.
    QString openDemo()
    {
        demodb::Options options;
        options.orders = 5;
        QString error;
        db = folder.file(QStringLiteral("demo.db"));
        EXPECT_TRUE(demodb::create(db, options, &error)) << error.toStdString();
        session::session().gUsuarioLogeado = QStringLiteral("DEMO");
        data::DB_Dll &g = data::gDB();
        g.gServidor = QStringLiteral("sqlite");
        g.gDBName = db;
        g.OpenServerADODB(false, 3, QString(), false, false);
        EXPECT_TRUE(g.gOpenFlag);
        // The demo's own books and control rows are not the tests' business.
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        exec(QStringLiteral("DELETE FROM TA_Comprobantes"));
        exec(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
        trace.clear();
        scripted.clearRecords();
        return db;
    }

    // Runs a statement on a connection of its own (not traced as the program's).
    void exec(const QString &sql) { testsupport::execOn(db, sql); }

    // The first column of the first row of a query on a connection of its own
    // ("<null>" for Null, "" when no row).
    QString value(const QString &sql) { return testsupport::valueOf(db, sql); }

    static QString lit(const vb::Variant &v)
    {
        if (v.isNull() || v.isEmpty())
            return QStringLiteral("NULL");
        if (v.isString())
            return QLatin1Char('\'') + QString(v.rawString()).replace(QLatin1Char('\''), QStringLiteral("''"))
                   + QLatin1Char('\'');
        return v.toString();
    }

    // Writes a book into V_TA_CPTE, or into TA_Comprobantes when `tabla` says so.
    void libro(const Libro &l, const QString &tabla = QStringLiteral("V_TA_CPTE"))
    {
        QStringList cols{QStringLiteral("CODIGO"), QStringLiteral("Talonario"), QStringLiteral("Letras"),
                         QStringLiteral("UNEGOCIO"), QStringLiteral("Externo"), QStringLiteral("Modificanumeracion"),
                         QStringLiteral("Sistema")};
        QStringList vals{lit(l.codigo), QString::number(l.talonario), lit(l.letras),
                         l.unegocio.isNull() ? QStringLiteral("NULL") : lit(l.unegocio), lit(l.externo),
                         lit(l.modifica), l.sistema.isNull() ? QStringLiteral("NULL") : lit(l.sistema)};
        for (auto it = l.porLetra.cbegin(); it != l.porLetra.cend(); ++it) {
            const QString L = it.key();
            cols << L + QStringLiteral("_SUC_DEFAULT") << L + QStringLiteral("_ULTIMO_NRO")
                 << L + QStringLiteral("_NRO_DESDE") << L + QStringLiteral("_NRO_HASTA") << QStringLiteral("Vence") + L;
            vals << QString::number(it->sucursal) << lit(it->ultimo) << QString::number(it->desde)
                 << QString::number(it->hasta) << (it->vence.isEmpty() ? QStringLiteral("NULL") : lit(it->vence));
        }
        exec(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + cols.join(QLatin1Char(','))
             + QStringLiteral(") VALUES (") + vals.join(QLatin1Char(',')) + QLatin1Char(')'));
    }

    // The usual book: one letter, branch, next number and range.
    static Libro libroSimple(const QString &codigo, const QString &letra, int sucursal, const vb::Variant &ultimo,
                             int desde = 1, int hasta = 1000, int talonario = 1)
    {
        Libro l;
        l.codigo = codigo;
        l.talonario = talonario;
        l.letras = letra;
        l.porLetra[letra] = LetraLibro{sucursal, ultimo, desde, hasta, {}};
        return l;
    }

    // A book's next number of a letter.
    QString ultimo(const QString &codigo, const QString &letra, int talonario = 1,
                   const QString &tabla = QStringLiteral("V_TA_CPTE"))
    {
        return value(QStringLiteral("SELECT ") + letra + QStringLiteral("_ULTIMO_NRO FROM ") + tabla
                     + QStringLiteral(" WHERE CODIGO = '") + codigo + QStringLiteral("' AND Talonario = ")
                     + QString::number(talonario));
    }

    void viaje(const QString &tc, const QString &id)
    {
        exec(QStringLiteral("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES (%1, %2)").arg(lit(tc), lit(id)));
    }
    void movimientoStock(const QString &tc, const QString &id)
    {
        exec(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES (%1, %2, 0)")
                 .arg(lit(tc), lit(id)));
    }
    void comprobanteVenta(const QString &tc, const QString &id)
    {
        exec(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES (%1, %2, 0)")
                 .arg(lit(tc), lit(id)));
    }
    // A purchase order; the branch, number and letter columns follow the id
    // unless `partes` is false.
    void ordenCompra(const QString &id, bool partes = true)
    {
        exec(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES ('OC', %1, %2, "
                            "%3, %4)")
                 .arg(lit(id), partes ? lit(id.mid(0, 4)) : QStringLiteral("NULL"),
                      partes ? lit(id.mid(4, 8)) : QStringLiteral("NULL"),
                      partes ? lit(id.mid(12, 1)) : QStringLiteral("NULL")));
    }
    void asiento(const QString &tc, const QString &id, const vb::Variant &mes, int nro,
                 const QString &periodo = QStringLiteral("2024"), const QString &tipoReg = QString(),
                 const QString &cuenta = QStringLiteral("100001"))
    {
        exec(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Mes_Operativo, [Numero Asiento], "
                            "PERIODO, Tipo_Reg, Cuenta) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                 .arg(lit(tc), lit(id.mid(0, 4)), lit(id.mid(4, 8)), lit(id.mid(12, 1)), lit(mes),
                      QString::number(nro), lit(periodo), lit(tipoReg), lit(cuenta)));
    }
    void asientoCentro(const vb::Variant &mes, int nro, const QString &periodo = QStringLiteral("2024"),
                       const QString &tipoReg = QString())
    {
        exec(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG) "
                            "VALUES (%1, %2, %3, %4)")
                 .arg(lit(mes), QString::number(nro), lit(periodo), lit(tipoReg)));
    }
    void control(const QString &tc, const QString &suc, const QString &num, const QString &letra)
    {
        exec(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES (%1, %2, %3, %4)")
                 .arg(lit(tc), lit(suc), lit(num), lit(letra)));
    }
    int controles() { return value(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(); }
    void cfg(const QString &clave, const QString &valor)
    {
        exec(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', %1, %2)")
                 .arg(lit(clave), lit(valor)));
    }

    QList<ui::ScriptedUi::Record> boxes() const { return scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox); }

    testsupport::TempFolder folder;
    ui::ScriptedUi scripted;
    std::unique_ptr<ui::ScopedServices> guard;
    QStringList trace;
    QString db;
    QByteArray savedTmp;
};
