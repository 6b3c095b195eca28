#include "lookup/lib_frmcons3.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lookup_hooks.h"
#include "platform/ado/ado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/twips.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace lookup {

namespace {

bool esConsultaArticulos(const QString &sql)
{
    return sql.contains(QStringLiteral("V_MA_ARTICULOS"), Qt::CaseInsensitive)
        || sql.contains(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
}

QString textoCampo(const ado::Field &field)
{
    return dorvzel2::gUtil().ValorSinNulo(field.Value()).toString();
}

} // namespace

Lib_FrmCons3::Lib_FrmCons3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::placeTwips(this, 0, 0, 7245, 5115);

    label_ = new QLabel(QStringLiteral("CONSULTA"), this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setAutoFillBackground(true);
    label_->setStyleSheet(QStringLiteral("background-color: #FFC080;"));
    ui::placeTwips(label_, 1080, 0, 6135, 375);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("CmbSearch"));
    search_->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    ui::placeTwips(search_, 0, 360, 1815, 315);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::placeTwips(list_, 0, 720, 7215, 3495);

    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    aceptar_->setDefault(true);
    ui::placeTwips(aceptar_, 338, 4560, 1695, 375);
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    cancelar_->setAutoDefault(false);
    ui::placeTwips(cancelar_, 2775, 4560, 1695, 375);
    nueva_ = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    nueva_->setObjectName(QStringLiteral("CmdNueva"));
    nueva_->setAutoDefault(false);
    ui::placeTwips(nueva_, 5175, 4560, 1695, 375);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString &t) { narrow(t); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(aceptar_, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(nueva_, &QPushButton::clicked, this, [this] {
        // Back to the first query of the dialog's life, all rows shown.
        if (!firstSql_.isEmpty()) {
            sql = firstSql_;
            Form_Load();
        }
        search_->clear();
    });
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

void Lib_FrmCons3::showEvent(QShowEvent *event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void Lib_FrmCons3::Form_Load()
{
    loaded_ = true;
    Valores = newCollection();
    Cantidades = newCollection();
    list_->clear();
    QFont bold = list_->font();
    bold.setBold(true);
    bold.setPointSize(10);
    list_->setFont(bold);
    if (vb::Trim(sql).isEmpty()) {
        dorvzel2::gUtil().InicializarFormulario(this, 0);
        return;
    }
    sql += QLatin1Char(' ');
    if (firstSql_.isEmpty())
        firstSql_ = sql;

    data::DB_Dll &db = UsarUDBC ? data::gUDBC() : data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    const auto handler = [](const vb::VbError &e) { return tratarError(e, QStringLiteral("FORM_LOAD")); };
    vb::StepRunner(handler)
        .step([&] { db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); })
        .step([&] { list_->setSelectionMode(QAbstractItemView::SingleSelection); })
        .step([&] {
            if (rs && rs->State() == ado::adStateOpen)
                buildColumns(*rs);
        })
        .step([&] {
            if (rs && rs->State() == ado::adStateOpen)
                fillRows(*rs);
        })
        .step([&] {
            list_->setSortingEnabled(OrdenarPorLwv);
            if (OrdenarPorLwv)
                list_->sortItems(0, Qt::AscendingOrder);
        })
        .step([&] {
            // The first row (matching the start text) is the current one.
            const QSignalBlocker block(search_);
            search_->setText(vb::Trim(FiltroInicial).isEmpty() ? QString() : FiltroInicial);
            narrow(search_->text());
        })
        .step([&] { db.CierraRecordset(rs); })
        .step([&] { dorvzel2::gUtil().InicializarFormulario(this, 0); })
        .run();
}

void Lib_FrmCons3::buildColumns(const ado::Recordset &rs)
{
    const ado::Fields fields = rs.fields();
    const bool articulos = esConsultaArticulos(sql);
    QStringList captions;
    QList<int> widths;
    const QFontMetrics metrics(list_->font());
    for (int b = 0; b < fields.Count(); ++b) {
        const ado::Field f = fields.Item(b);
        long w = f.DefinedSize();
        if (f.Type() == ado::adCurrency || f.Type() == ado::adNumeric)
            w = 12;
        if (w >= 60)
            w = 60;
        QString caption = f.Name();
        if (articulos) {
            for (int k = 1; k <= 8; ++k)
                if (caption.compare(QStringLiteral("PRECIO%1").arg(k), Qt::CaseInsensitive) == 0)
                    caption = cfg(QStringLiteral("NOM_PCLASE%1").arg(k));
        } else if (ValoresDefault.compare(QStringLiteral("@10"), Qt::CaseInsensitive) == 0) {
            w += 10;
        }
        captions << caption;
        widths << metrics.horizontalAdvance(QString(int(qMax(0L, w)), QLatin1Char('X')));
    }
    list_->setColumnCount(int(captions.size()));
    list_->setHeaderLabels(captions);
    for (int i = 0; i < widths.size(); ++i)
        list_->setColumnWidth(i, widths[i]);
}

void Lib_FrmCons3::fillRows(ado::Recordset &rs)
{
    if (rs.EOF())
        return;
    const ado::Fields fields = rs.fields();
    const int devuelto = fields.indexOf(vb::Trim(CampoDevuelto));
    while (!rs.EOF()) {
        auto *item = new QTreeWidgetItem(list_);
        item->setText(0, vb::Trim(textoCampo(fields.Item(0))));
        if (CheckBoxes) {
            bool tick = false;
            if (devuelto >= 0 && !ValoresDefault.isEmpty())
                tick = ValoresDefault.contains(vb::Trim(textoCampo(fields.Item(devuelto))), Qt::CaseInsensitive);
            item->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
        }
        for (int i = 1; i < fields.Count(); ++i)
            item->setText(i, dorvzel2::gUtil().FormatoCodigo(textoCampo(fields.Item(i))));
        rs.MoveNext();
    }
}

QStringList Lib_FrmCons3::captions() const
{
    QStringList out;
    if (auto *h = list_->headerItem())
        for (int i = 0; i < list_->columnCount(); ++i)
            out << h->text(i);
    return out;
}

int Lib_FrmCons3::indiceColumna(const QString &caption) const
{
    const QStringList caps = captions();
    for (int i = 0; i < caps.size(); ++i)
        if (caps[i].compare(vb::Trim(caption), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Lib_FrmCons3::valorColumna(const QTreeWidgetItem *item, const QString &caption) const
{
    const int i = indiceColumna(caption);
    return i < 0 ? QString() : item->text(i);
}

QTreeWidgetItem *Lib_FrmCons3::visibleItem(int visibleRow) const
{
    int n = 0;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list_->topLevelItem(i);
        if (item->isHidden())
            continue;
        if (n++ == visibleRow)
            return item;
    }
    return nullptr;
}

int Lib_FrmCons3::visibleRows() const
{
    int n = 0;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        n += list_->topLevelItem(i)->isHidden() ? 0 : 1;
    return n;
}

QString Lib_FrmCons3::cellText(int visibleRow, int column) const
{
    const QTreeWidgetItem *item = visibleItem(visibleRow);
    return item ? item->text(column) : QString();
}

bool Lib_FrmCons3::selectVisibleRow(int visibleRow)
{
    QTreeWidgetItem *item = visibleItem(visibleRow);
    if (!item)
        return false;
    list_->setCurrentItem(item);
    item->setSelected(true);
    return true;
}

void Lib_FrmCons3::setSearchText(const QString &text)
{
    search_->setText(text);
}

void Lib_FrmCons3::narrow(const QString &text)
{
    QTreeWidgetItem *first = nullptr;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list_->topLevelItem(i);
        const bool shown = item->text(0).startsWith(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    list_->clearSelection();
    list_->setCurrentItem(first);
    if (first)
        first->setSelected(true);
}

void Lib_FrmCons3::CmdAceptar_Click()
{
    if (!Valores)
        Valores = newCollection();
    if (CheckBoxes) {
        if (vb::Trim(CampoDevuelto).isEmpty() && list_->columnCount() > 0)
            CampoDevuelto = list_->headerItem()->text(0);
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list_->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                Valores->Add(valorColumna(item, CampoDevuelto));
        }
        QDialog::accept();
        return;
    }
    const QTreeWidgetItem *item = list_->currentItem();
    if (!item || item->isHidden() || !item->isSelected()) {
        QDialog::accept();
        return;
    }
    QString ultimo;
    if (CmpsDevueltos)
        for (const vb::Variant &nombre : CmpsDevueltos->items()) {
            ultimo = valorColumna(item, nombre.toString());
            Valores->Add(ultimo);
        }
    if (!vb::Trim(CampoDevuelto).isEmpty())
        ValorDevuelto = valorColumna(item, CampoDevuelto);
    else
        ValorDevuelto = ultimo;
    QDialog::accept();
}

void Lib_FrmCons3::CmdCancelar_Click()
{
    ValorDevuelto = QString();
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    QDialog::reject();
}

void Lib_FrmCons3::accept() { CmdAceptar_Click(); }
void Lib_FrmCons3::reject() { CmdCancelar_Click(); }

} // namespace lookup
