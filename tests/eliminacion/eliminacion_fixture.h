/*
 * Fixture for the deletion window's tests, built on VoucherTest's database. SetUp stores the
 * salted hash of kClave as the deletion password, pins the audit sources (PC, program, time),
 * grants the admin right and adds an annulled FC voucher. The helpers count a voucher's rows, read
 * the audit rows and the raw log, and drive Form1 with real key clicks. Calls must follow the
 * order abrir, clave, eliminar, because each one asserts where the focus stands. textos and lote
 * then read the message boxes and the SQL trace that the base fixture collects.
 */
#pragma once
#include "eliminacion/eliminacion.h"
#include "eliminacion/form1.h"
#include "support/como_persona.h"
#include "support/voucher_fixture.h"
#include "voucher/auditoria.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

// The deletion window's tests: the voucher tests' demo database with the
// deletion password set and an annulled invoice, the audit's sources fixed, and
// the window opened and driven with real keys.
class EliminacionTest : public VoucherTest {
protected:
    // The key helpers send every click to whichever widget has the application's focus.
    static QWidget *foco() { return QApplication::focusWidget(); }
    static inline const QString kClave = QStringLiteral("dorv@");

    void SetUp() override
    {
        // The base SetUp runs first because it builds the database that sql() and setting() write
        // to.
        VoucherTest::SetUp();
        // The audit table is emptied so that acciones() sees only the rows this test writes.
        sql(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        data::gDB().gEsAdmin = true;
        // Only the salted hash is stored, never the clear password.
        setting(QString::fromLatin1(voucherpicker::kClaveEliminacion),
                voucherpicker::HashClaveEliminacion(kClave, QByteArray("0123456789abcdef")));
        // Fixed sources make the audit rows and the log repeatable, for example
        // "E|000100000123A|0|DEMO|ORBELIAELIM".
        voucher::fuentesBuchon().nombrePC = [] { return QStringLiteral("PC1"); };
        voucher::fuentesBuchon().programa = [] { return QStringLiteral("ORBELIAELIM"); };
        voucher::fuentesBuchon().ahora = [] { return vb::makeDate(2026, 12, 14, 20, 0); };
        factura("000100000123A", true);
    }
    void TearDown() override
    {
        // The sources are reset before the base teardown, so later tests get the defaults back.
        voucher::fuentesBuchon() = {};
        VoucherTest::TearDown();
    }

    // An FC with header, two lines, two stock rows, an entry of three lines and
    // its control row: nine rows.
    void factura(const QString &id, bool anulada)
    {
        // For example "000100000123A" splits into branch "0001", number "00000123" and letter "A".
        const QString suc = id.left(4), nro = id.mid(4, 8), letra = id.mid(12);
        sql(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, ANULADA) VALUES ('FC', %1, 0, %2)")
                .arg(lit(id))
                .arg(anulada ? 1 : 0));
        for (int i = 1; i <= 2; ++i) {
            sql(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID) VALUES ('FC', %1, 0, %2)")
                    .arg(lit(id))
                    .arg(i));
            sql(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', %1, 0)").arg(lit(id)));
        }
        for (int i = 1; i <= 3; ++i)
            sql(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', %1, %2, %3)")
                    .arg(lit(suc), lit(nro), lit(letra)));
        // This observation row is of type 'XX' and is not one of the nine rows filasDe counts.
        sql(QStringLiteral("INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IdComplemento, ID, TIPO_OBS) VALUES ('FC', %1, 0, 1, 'XX')")
                .arg(lit(id)));
        sql(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('FC', %1, %2, %3)")
                .arg(lit(suc), lit(nro), lit(letra)));
    }

    // Returns the first column of the first row as a long, which suits COUNT(*) queries.
    long cuenta(const QString &consulta)
    {
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(consulta);
        return rs->fields().Item(0).Value().toLong();
    }
    long filasDe(const QString &id) const
    {
        // cuenta is not const, so the const member reaches it through a cast.
        auto *self = const_cast<EliminacionTest *>(this);
        long n = 0;
        for (const char *t : {"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MV_STOCK"})
            n += self->cuenta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDCOMPROBANTE = %2").arg(QLatin1String(t), lit(id)));
        // These tables are keyed by branch, number and letter, split from the id as factura does;
        // a fresh factura totals 9.
        for (const char *t : {"MV_ASIENTOS", "V_MV_CTROL_CPTE"})
            n += self->cuenta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SUCURSAL = %2 AND NUMERO = %3 AND LETRA = %4")
                                  .arg(QLatin1String(t), lit(id.left(4)), lit(id.mid(4, 8)), lit(id.mid(12))));
        return n;
    }
    // Each audit row becomes "Tipo|IdComprobante|IdComplemento|Usuario|SYSTEMUSER", in insertion
    // order (by Id).
    QStringList acciones()
    {
        QStringList out;
        ado::RecordsetPtr rs = data::gDB().cnn()->Execute(
            QStringLiteral("SELECT Tipo_accion, IdComprobante, IdComplemento, Usuario, SYSTEMUSER FROM V_MV_CPTEACCIONES ORDER BY Id"));
        for (; !rs->EOF(); rs->MoveNext()) {
            QStringList f;
            for (int i = 0; i < 5; ++i)
                f << rs->fields().Item(i).Value().toString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    QByteArray log() const { return testsupport::readBytes(folder.file(QStringLiteral("VMELI.LOG"))); }

    // Opens the window and plays the user: the password, then each field ended
    // with Enter, and Enter on "&Aceptar".
    void abrir()
    {
        ventana = std::make_unique<voucherpicker::Form1>();
        ventana->show();
        // The window is shown before Form_Load, and activation is awaited so that key clicks reach
        // it.
        ventana->Form_Load();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        ventana->txtPassWord()->setFocus();
        QTest::qWait(1);
    }
    void teclear(const QString &texto) { testsupport::teclearTexto(texto); }
    void clave(const QString &texto)
    {
        // The password box must hold the focus, which means clave has to follow abrir.
        ASSERT_EQ(foco(), ventana->txtPassWord());
        teclear(texto);
    }
    // With `pegando` each text is pasted (Ctrl+V) over the field instead of typed.
    void eliminar(const QStringList &campos, bool pegando = false)
    {
        // This Return accepts the password; a wrong one leaves the frame closed and fails the next
        // assertion.
        QTest::keyClick(foco(), Qt::Key_Return);
        ASSERT_EQ(foco(), ventana->txtTC());
        for (const QString &c : campos) {
            auto *caja = qobject_cast<QLineEdit *>(foco());
            ASSERT_NE(caja, nullptr);
            // Selecting everything first makes the typed or pasted text replace what the field
            // holds; an empty entry clears the field with Delete.
            caja->selectAll();
            if (c.isEmpty()) {
                QTest::keyClick(caja, Qt::Key_Delete);
            } else if (pegando) {
                QGuiApplication::clipboard()->setText(c);
                QTest::keyClick(foco(), Qt::Key_A, Qt::ControlModifier);
                QTest::qWait(1);
                QTest::keyClick(foco(), Qt::Key_V, Qt::ControlModifier);
                QTest::qWait(1);
            } else {
                teclear(c);
            }
            // Return moves the focus to the next field, so the list must give exactly the fields
            // from TC to COMPLEMENTO.
            QTest::keyClick(foco(), Qt::Key_Return);
        }
        ASSERT_EQ(foco(), ventana->CmdAceptar());
        QTest::keyClick(foco(), Qt::Key_Return);
        // About 100 ms of event processing lets the deletion run and its boxes be recorded.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(5);
    }
    QStringList textos() const
    {
        QStringList out;
        for (const auto &b : boxes())
            out << b.text;
        return out;
    }
    // Keeps the trace from the first BEGIN TRANSACTION onward, and is empty when no transaction
    // began.
    QStringList lote() const
    {
        QStringList out;
        bool dentro = false;
        for (const QString &s : trace) {
            if (s.startsWith(QLatin1String("BEGIN TRANSACTION")))
                dentro = true;
            if (dentro)
                out << s;
        }
        return out;
    }

    // Owns the open window; calling reset() destroys it between runs in a loop.
    std::unique_ptr<voucherpicker::Form1> ventana;
};
