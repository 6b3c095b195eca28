// Write-back of an edited cell (one UPDATE of the sheet's table per accepted
// edit) and the fill-down of "Repetir".
#include "sheet/frm_orbeliaoc.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/errcontract.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "platform/vkeys.h"
#include "sheet/orbeliaoc.h"
#include "sheet/where_planilla.h"

namespace sheet {

namespace {

// A value as a literal with its quote: quoted with inner apostrophes doubled, or,
// without quote, a number in SQL form. A text that does not read as a number
// is refused (error 13) so that it never enters the statement.
QString literal(const QString &valor, const QString &comilla)
{
    if (!comilla.isEmpty())
        return LiteralSQL(valor);
    const vb::Variant v(vb::Trim(valor));
    if (!vb::IsNumeric(v))
        vb::Err().Raise(vb::ErrTypeMismatch);
    return QString::number(vb::CDbl(v), 'g', 15);
}

} // namespace

void Frm_Orbeliaoc::UpdateaCampo(CajaTexto *editor)
{
    const DefPlanilla &p = gPlanilla();
    ui::FlexGrid *g = MSflexGrid1;
    const int fila = g->Row();
    const int col = g->Col();
    if (col < 0 || col > DefPlanilla::kUltimaColumna || !p.gEditable[size_t(col)])
        return;

    QString campo, valor, condicion, comilla;
    bool esNumero = false;
    bool terminar = false;
    vb::StepRunner pasos([editor](const vb::VbError &e) {
        const int r = dorvzel2::gUtil().ManejarError(e, 18, QStringLiteral("UpdateaCampo"));
        if (r != vb::AnswerRetry)
            editor->setText(QString());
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
            const QString termino = EliminaResto(nombre) + QStringLiteral(" = ") + literal(g->TextMatrix(fila, k), comilla);
            condicion += (condicion.isEmpty() ? QString() : QStringLiteral(" AND ")) + termino;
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
    pasos.step([&] {
        if (!condicion.isEmpty())
            return;
        ui::MsgBox(QString::fromUtf8("Mal Posicionamiento!!!, no se actualizarï¿½"), ui::vbCritical,
                   QStringLiteral("Aviso al operador"));
        terminar = true;
    });
    pasos.step([&] {
        if (terminar || campo.trimmed().compare(QStringLiteral("IdDepositoDestino"), Qt::CaseInsensitive) != 0)
            return;
        if (!data::gDB().ExisteEnTabla(QStringLiteral("@ADMIN_V_TA_Deposito"), valor, QStringLiteral("IdDeposito"),
                                       nullptr, 8, QString(), true)) {
            ui::MsgBox(QStringLiteral("CODIGO DE DEPOSITO INEXISTENTE... NO SE ACTUALIZA EL CAMPO"),
                       ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            terminar = true;
        }
    });
    pasos.step([&] {
        if (terminar)
            return;
        QString valorSQL;
        if (vb::Trim(valor).isEmpty())
            valorSQL = esNumero ? QStringLiteral("0") : QStringLiteral("NULL");
        else
            valorSQL = literal(valor, comilla);
        const QString sentencia = QStringLiteral("UPDATE ") + p.gTabla + QStringLiteral(" SET ") + campo
                                  + QStringLiteral(" = ") + valorSQL + QStringLiteral(" WHERE ") + condicion;
        data::gDB().cnn()->Execute(sentencia);
    });
    pasos.run();
}

void Frm_Orbeliaoc::CmdCompletar_Click()
{
    ui::FlexGrid *g = MSflexGrid1;
    const QString valor = g->Text();
    const int col = g->Col();
    TxtEdit->setDataField(g->TextMatrix(0, col));
    if (col < 0 || col > DefPlanilla::kUltimaColumna || !gPlanilla().gEditable[size_t(col)])
        return;
    const int desde = g->Row();
    const int hasta = g->RowSel();
    for (int fila = desde; fila <= hasta; ++fila) {
        const int r = vb::StepRunner([](const vb::VbError &e) {
                          return dorvzel2::gUtil().ManejarError(e, 18, QStringLiteral("Aviso al operador"));
                      })
                          .step([&] { g->setRow(fila); })
                          .step([&] { g->setCol(col); })
                          .step([&] { g->setTextMatrix(fila, col, valor); })
                          .step([&] { TxtEdit->setText(valor); })
                          .step([&] { TxtEdit_KeyDown(ui::vbKeyReturn, 0); })
                          .step([] { ui::DoEvents(); })
                          .run();
        if (r != 0)
            break;
    }
}

} // namespace sheet
