// Write-back of an edited cell (one UPDATE of the sheet's table per accepted
// edit) and the fill-down of "Repetir".
//
// The grid shows only what the database holds: a cell takes a new text only
// when the UPDATE that stores it changed the order's row; a refused value, a
// failed statement and an order that no longer exists leave the cell with the
// value it showed before.
#include "sheet/frm_orbeliaoc.h"

#include "data/db_dll.h"
#include "data/transaccion.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"
#include "sheet/orbeliaoc.h"
#include "sheet/sentencia_grabacion.h"
#include "sheet/where_planilla.h"

#include <QStringList>

namespace sheet {

namespace {

// The texts of a grid row's key columns, to tell one order from another.
QString claveDeFila(const ui::FlexGrid *g, int fila)
{
    QStringList partes;
    for (const auto k : gPlanilla().gClaves)
        partes << g->TextMatrix(fila, k);
    return partes.join(QChar(0x1F));
}

} // namespace

void Frm_Orbeliaoc::UpdateaCampo(CajaTexto *editor)
{
    const DefPlanilla &p = gPlanilla();
    ui::FlexGrid *g = MSflexGrid1;
    const int fila = g->Row();
    const int col = g->Col();
    ultimaGrabacion_ = Grabacion::SinCambio;
    if (!gPlanilla().columnaEditable(col))
        return;
    // The value the database held when the row was read or last written.
    const QString guardado = g->TextMatrix(fila, col);

    QString campo, valor, condicion, comilla, escrito;
    int terminos = 0;
    bool esNumero = false;
    bool terminar = false;
    bool fallo = false;
    Grabacion resultado = Grabacion::Rechazada;
    vb::StepRunner pasos([editor, &fallo](const vb::VbError &e) {
        const int r = dorvzel2::gUtil().ManejarError(e, 18, QStringLiteral("UpdateaCampo"));
        if (r != vb::AnswerRetry) {
            editor->setText(QString());
            fallo = true;
        }
        return r;
    });
    pasos.step([&] {
        QString dataField = editor->DataField();
        campo = EliminaResto(dataField);
        valor = vb::Trim(editor->text());
        condicion.clear();
    });
    for (int i = 0; i <= DefPlanilla::kUltimaClave; ++i) {
        pasos.step([&, i] {
            const int k = p.gClaves[size_t(i)];
            const ado::Field f = RsPlanilla->fields().Item(k);
            const int tipo = f.Type();
            if (data::DB_Dll::ADOText(tipo))
                comilla = QStringLiteral("'");
            else if (!data::DB_Dll::adodate(tipo))
                comilla.clear();
            QString nombre = f.Name();
            // A key the row holds as NULL (an order without an account) is matched
            // as NULL: "= ''" would name no order.
            const QString termino = g->isNullCell(fila, k)
                ? EliminaResto(nombre) + QStringLiteral(" IS NULL")
                : EliminaResto(nombre) + QStringLiteral(" = ") + LiteralGrabacion(g->TextMatrix(fila, k), comilla);
            condicion += (condicion.isEmpty() ? QString() : QStringLiteral(" AND ")) + termino;
            ++terminos;
        });
    }
    pasos.step([&] {
        const ado::Field f = RsPlanilla->fields().Item(col);
        const int tipo = f.Type();
        if (data::DB_Dll::ADOText(tipo)) {
            comilla = QStringLiteral("'");
            esNumero = false;
            if (p.gRellenar[size_t(col)])
                valor = dorvzel2::gUtil().FormatoCodigo(valor, int(f.DefinedSize()));
        } else if (!data::DB_Dll::adodate(tipo)) {
            comilla.clear();
            esNumero = true;
        }
    });
    // A key term that failed and was passed over would widen the UPDATE to other
    // orders: without every term nothing is written.
    pasos.step([&] {
        if (terminos == DefPlanilla::kUltimaClave + 1 && !condicion.isEmpty())
            return;
        ui::MsgBox(QString::fromUtf8("Mal Posicionamiento!!!, no se actualizará"), ui::vbCritical,
                   QStringLiteral("Aviso al operador"));
        terminar = true;
    });
    pasos.step([&] {
        if (terminar || campo.trimmed().compare(QStringLiteral("IdDepositoDestino"), Qt::CaseInsensitive) != 0)
            return;
        if (data::gDB().ExisteEnTabla(QStringLiteral("@ADMIN_V_TA_Deposito"), valor, QStringLiteral("IdDeposito"),
                                      nullptr, 8, QString(), true))
            return;
        terminar = true;
        // A check that could not be answered says nothing of the code.
        if (data::gDB().UltimaBusquedaFallida())
            ui::MsgBox(QStringLiteral("NO SE PUDO VERIFICAR EL CODIGO DE DEPOSITO: LA BASE DE DATOS ESTA OCUPADA O NO "
                                      "RESPONDE... NO SE ACTUALIZA EL CAMPO"),
                       ui::vbExclamation, QStringLiteral("AVISO AL OPERADOR"));
        else
            ui::MsgBox(QStringLiteral("CODIGO DE DEPOSITO INEXISTENTE... NO SE ACTUALIZA EL CAMPO"),
                       ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
    });
    pasos.step([&] {
        if (terminar)
            return;
        const QString valorSQL = ValorSQLGrabacion(valor, comilla, esNumero);
        const QString sentencia = SentenciaGrabacion(p.gTabla, campo, valorSQL, condicion);
        // One edit is one order: a statement that changed any other count of
        // rows is undone.
        data::TransaccionConexion transaccion(data::gDB().cnn());
        transaccion.comenzar();
        long afectadas = -1;
        data::gDB().cnn()->Execute(sentencia, &afectadas);
        if (afectadas == 1) {
            transaccion.confirmar();
            resultado = Grabacion::Grabada;
            escrito = esNumero ? valorSQL : (valorSQL == QLatin1String("NULL") ? QString() : valor);
            return;
        }
        transaccion.deshacer();
        if (afectadas > 1) {
            resultado = Grabacion::Rechazada;
            ui::MsgBox(QStringLiteral("LA FILA NO IDENTIFICA UNA SOLA ORDEN DE COMPRA (%1 FILAS)... NO SE ACTUALIZA EL CAMPO")
                           .arg(afectadas),
                       ui::vbExclamation, QStringLiteral("AVISO AL OPERADOR"));
            return;
        }
        resultado = Grabacion::OrdenInexistente;
        ui::MsgBox(QStringLiteral("LA ORDEN DE COMPRA YA NO EXISTE EN LA BASE DE DATOS... NO SE ACTUALIZA EL CAMPO"),
                   ui::vbExclamation, QStringLiteral("AVISO AL OPERADOR"));
    });
    const int salida = pasos.run();

    if (resultado == Grabacion::Grabada) {
        g->setTextMatrix(fila, col, escrito);
        ultimaGrabacion_ = Grabacion::Grabada;
        emit CeldaGrabada(fila, col, escrito);
        return;
    }
    g->setTextMatrix(fila, col, guardado);
    if (salida != 0)
        ultimaGrabacion_ = Grabacion::Abandonada;
    else
        ultimaGrabacion_ = fallo ? Grabacion::Fallida : resultado;
}

void Frm_Orbeliaoc::CmdCompletar_Click()
{
    ui::DoEventsGuard enCurso(completando_);
    if (enCurso.reentered())
        return;
    ui::FlexGrid *g = MSflexGrid1;
    const QString valor = g->Text();
    const int col = g->Col();
    TxtEdit->setDataField(g->TextMatrix(0, col));
    if (!gPlanilla().columnaEditable(col))
        return;
    const int desde = g->Row();
    const int hasta = g->RowSel();
    // The orders selected now: a query or CANCELAR while the fill-down yields
    // must not send the value to the orders the grid shows afterwards.
    QStringList ordenes;
    for (int fila = desde; fila <= hasta; ++fila)
        ordenes << claveDeFila(g, fila);
    // Every row checks the same code against the deposits: it is read once. The
    // rows' UPDATEs go straight to the connection and write only the orders'
    // table; a write through the data objects while the fill-down yields (another
    // window) forgets what was read.
    const data::LecturasRecordadas unaLecturaDelDeposito;
    for (int fila = desde; fila <= hasta; ++fila) {
        if (fila >= g->Rows() || claveDeFila(g, fila) != ordenes[fila - desde])
            break;
        const int r = vb::StepRunner([](const vb::VbError &e) {
                          return dorvzel2::gUtil().ManejarError(e, 18, QStringLiteral("Aviso al operador"));
                      })
                          .step([&] { g->setRow(fila); })
                          .step([&] { g->setCol(col); })
                          .step([&] { TxtEdit->setText(valor); })
                          .step([&] { TxtEdit_KeyDown(ui::vbKeyReturn, 0); })
                          .step([] { ui::DoEventsOnTime(); })
                          .run();
        if (r != 0 || ultimaGrabacion_ == Grabacion::Abandonada)
            break;
    }
}

} // namespace sheet
