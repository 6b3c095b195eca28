#include "voucherpicker/frm_cons_comprobantes.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clsutil.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/format.h"
#include "platform/runtime/text.h"
#include "platform/ui/button_keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace voucherpicker {

namespace {

bool mismo(const QString &a, const QString &b) { return vb::sameText(vb::Trim(a), vb::Trim(b)); }

// The columns of the list: caption, the field it shows and, for dates and
// amounts, the pattern they are shown in (amounts stand to the right).
struct Columna {
    const char *titulo;
    const char *campo;
    const char *formato = nullptr;
    bool derecha = false;
};
constexpr Columna kColumnas[] = {
    {"Comprobante", "IDCOMPROBANTE"}, {"Compl.", "IDCOMPLEMENTO"}, {"Fecha", "FECHA", "dd/mm/yyyy"},
    {"Cuenta", "CUENTA"},             {"Nombre", "Nombre"},        {"Importe", "Importe", "#,##0.00", true},
};

QString textoColumna(const Columna &c, const vb::Variant &v)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    return c.formato ? vb::Format(v, QLatin1String(c.formato)) : v.toString();
}
constexpr int kColId = 0, kColComplemento = 1, kColCuenta = 3, kColNombre = 4;

vb::ErrorHandler manejador()
{
    return [](const vb::VbError &e) {
        return int(data::gDB().TratamientoErrores(e, vb::Variant(), QStringLiteral("Form_Load")));
    };
}

} // namespace

QString SentenciaComprobantes(const QString &TC, const QString &Filtro, Lado lado)
{
    QString sql = QStringLiteral("SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, Nombre, Importe FROM ")
                  + (lado == Lado::Compras ? QStringLiteral("C_MV_CPTE") : QStringLiteral("V_MV_CPTE"))
                  + QStringLiteral("  with(nolock)  WHERE TC = ")
                  + data::LiteralSQL(dorvzel2::ClsUtil().FormatoCodigo(vb::Trim(TC), 4));
    if (!vb::Trim(Filtro).isEmpty())
        sql += QStringLiteral(" AND (") + Filtro + QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");
}

Eleccion Elegir(const QString &TC, Lado lado, const FilaComprobante &sel, const QList<FilaComprobante> &filas)
{
    Eleccion e;
    if (mismo(TC, QStringLiteral("OC"))) {
        QStringList tildadas;
        for (const FilaComprobante &f : filas)
            if (f.tildado)
                tildadas << f.IdComprobante;
        e.NroComprobante = tildadas.isEmpty() ? sel.IdComprobante : tildadas.join(QLatin1Char(','));
        e.IdComplemento = QStringLiteral("0");
    } else if (mismo(TC, QStringLiteral("PR")) || mismo(TC, QStringLiteral("T3"))) {
        e.NroComprobante = sel.IdComprobante;
        e.IdComplemento = QStringLiteral("0");
    } else if (lado == Lado::Compras) {
        e.NroComprobante = sel.IdComprobante;
        e.Proveedor = sel.Cuenta;
    } else {
        e.NroComprobante = sel.IdComprobante;
        e.IdComplemento = sel.IdComplemento;
    }
    return e;
}

FrmConsComprobantes::FrmConsComprobantes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConsComprobantes"));
    setWindowTitle(QStringLiteral("Consulta de Comprobantes"));
    setModal(true);
    lista_ = new QTreeWidget(this);
    lista_->setObjectName(QStringLiteral("LvwComprobantes"));
    lista_->setRootIsDecorated(false);
    lista_->setAllColumnsShowFocus(true);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList titulos;
    for (const Columna &c : kColumnas)
        titulos << QLatin1String(c.titulo);
    lista_->setHeaderLabels(titulos);
    for (int c = 0; c < int(std::size(kColumnas)); ++c)
        if (kColumnas[c].derecha)
            lista_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The name takes the room left, so the amount stays beside its voucher.
    lista_->header()->setStretchLastSection(false);
    lista_->header()->setSectionResizeMode(kColNombre, QHeaderView::Stretch);
    lista_->installEventFilter(this);
    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    for (QPushButton *b : {aceptar_, cancelar_})
        b->setAutoDefault(false);
    ui::installButtonKeys();   // Enter on a focused button presses it
    connect(aceptar_, &QPushButton::clicked, this, &FrmConsComprobantes::CmdAceptar_Click);
    connect(cancelar_, &QPushButton::clicked, this, &FrmConsComprobantes::CmdCancelar_Click);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar_);
    botones->addWidget(cancelar_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lista_);
    layout->addLayout(botones);
    resize(720, 420);
}

void FrmConsComprobantes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Load();
    lista_->setFocus();
}

void FrmConsComprobantes::Form_Load()
{
    lista_->clear();
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    const bool esOC = mismo(TC, QStringLiteral("OC"));
    const dorvzel2::ClsUtil u;
    vb::StepRunner(manejador())
        .step([&] {
            const QString sistema =
                db.DatosTabla(QStringLiteral("V_TA_CPTE"), u.FormatoCodigo(vb::Trim(TC), 4), QStringLiteral("Sistema"),
                              QStringLiteral("CODIGO"), 8, QString(), false, false)
                    .toString();
            lado_ = esOC || mismo(sistema, QStringLiteral("Compras")) ? Lado::Compras : Lado::Ventas;
        })
        .step([&] { db.AbrirRecordset(SentenciaComprobantes(TC, Filtro, lado_), rs); })
        .step([&] {
            while (!rs->EOF()) {
                auto *item = new QTreeWidgetItem(lista_);
                for (int c = 0; c < int(std::size(kColumnas)); ++c) {
                    item->setText(c, textoColumna(kColumnas[c], rs->fields().Item(QLatin1String(kColumnas[c].campo)).Value()));
                    if (kColumnas[c].derecha)
                        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                }
                if (esOC)
                    item->setCheckState(0, Qt::Unchecked);
                rs->MoveNext();
            }
        })
        .run();
    db.CierraRecordset(rs);
    for (int c = 0; c < lista_->columnCount(); ++c)
        lista_->resizeColumnToContents(c);
    if (lista_->topLevelItemCount() > 0)
        lista_->setCurrentItem(lista_->topLevelItem(0));
}

FilaComprobante FrmConsComprobantes::fila(const QTreeWidgetItem *item)
{
    if (!item)
        return {};
    return {item->text(kColId), item->text(kColComplemento), item->text(kColCuenta),
            item->checkState(0) == Qt::Checked};
}

void FrmConsComprobantes::CmdAceptar_Click()
{
    QTreeWidgetItem *actual = lista_->currentItem();
    if (!actual || !actual->isSelected()) {
        NroComprobante.clear();
        hide();
        return;
    }
    QList<FilaComprobante> filas;
    for (int i = 0; i < lista_->topLevelItemCount(); ++i)
        filas << fila(lista_->topLevelItem(i));
    const Eleccion e = Elegir(TC, lado_, fila(actual), filas);
    NroComprobante = e.NroComprobante;
    IdComplemento = e.IdComplemento;
    Proveedor = e.Proveedor;
    hide();
}

void FrmConsComprobantes::CmdCancelar_Click() { hide(); }

bool FrmConsComprobantes::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a voucher of the list chooses it.
    if (watched == lista_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmdAceptar_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace voucherpicker
