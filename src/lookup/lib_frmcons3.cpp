/*
 * The list dialog of a lookup: it runs a query, builds one column and one search box per field,
 * fills and sorts the rows and returns the chosen values. The first show calls Form_Load, which
 * runs its work as separate steps: open the recordset, build columns (Encolumnar), read rows
 * (Leer), sort, select, close, apply saved widths and size the window. The steps that touch the
 * list are skipped when the query failed, so the dialog keeps what it showed before. The shared
 * texts are sql (the query loaded next), base_ (the query F5 narrows) and primeraConsulta_ (the
 * first query, restored by "Nueva Busqueda"). Typing narrows the list on the client, F5 narrows it
 * on the server, and Aceptar or Cancelar fill Valores and ValorDevuelto.
 */
#include "data/literal_sql.h"
#include "lookup/lib_frmcons3.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/anchos.h"
#include "lookup/consulta_sql.h"
#include "lookup/lookup_hooks.h"
#include "lookup/mascaras.h"
#include "lookup/modlookup.h"
#include "platform/ado/ado.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/text.h"
#include "platform/ui/colores_caja.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"
#include "state/session_state.h"

#include <QApplication>
#include <QStyle>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <optional>

namespace lookup {

namespace {

// Table names, captions and column names are all compared this way, so surrounding spaces never
// make two names differ.
bool igual(const QString &a, const QString &b) { return vb::sameText(vb::Trim(a), vb::Trim(b)); }

// The quantity column: kept in the list, never searched on the server.
bool esColumnaCantidad(const QString &campo) { return igual(campo, QStringLiteral("**Cantidad**")); }

// The widest a saved column may be, in twips; a wider (or no) width is a damaged
// line and the column keeps the width of its field.
constexpr double kAnchoMaximoTw = 32700;

// A colour number of the configuration (red + 256 green + 65536 blue).
QColor colorDe(const vb::Variant &v)
{
    // vb::Val reads the leading number of the text; text it reads as 0 gives black.
    const long c = long(vb::Val(v.toString()));
    // Example: 33023 = 255 + 256 × 128 gives red 255, green 128, blue 0.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The stock level of an article row: reorder point and stock as four-decimal amounts.
const vb::Variant *nivelStock(double pp, double s, const vb::Variant &n1, const vb::Variant &n2,
                              const vb::Variant &n3, const vb::Variant &n4)
{
    // Rounding to four decimals keeps tiny floating-point leftovers from tipping a comparison; for
    // example, a stock of 0.00004 counts as 0.
    pp = std::round(pp * 10000) / 10000;
    s = std::round(s * 10000) / 10000;
    // Cases in order: no reorder point but stock on hand gives level 1; stock above the reorder
    // point gives level 2; stock below it gives level 3. Anything else gives level 4, such as
    // stock equal to the point (5 and 5), or no point and no stock.
    if (pp == 0 && s > 0)
        return &n1;
    if (pp > 0 && s > pp)
        return &n2;
    if (pp > 0 && s < pp)
        return &n3;
    return &n4;
}

// The master-data editor and its parameter for a table ("N&uevo").
struct Editor {
    QString programa;
    QString parametro;
};

// Known tables map to a settings member and a fixed parameter. For example, "VT_CLIENTES" gives
// programaClientesProveedores with "1". Any other table gives programaTablas with the table's own
// trimmed name.
Editor editorDe(const QString &tabla)
{
    const LookupSettings &s = lookupSettings();
    struct Fila {
        const char *tabla;
        // A pointer to a LookupSettings member, read below from the current settings as
        // s.*programa.
        const QString LookupSettings::*programa;
        const char *parametro;   // null: the table's name
    };
    static const Fila filas[] = {
        {"V_TA_RUBROS", &LookupSettings::programaTablas, nullptr},
        {"V_TA_UNIDAD", &LookupSettings::programaTablas, nullptr},
        {"VT_CLIENTES", &LookupSettings::programaClientesProveedores, "1"},
        {"VT_PROVEEDORES", &LookupSettings::programaClientesProveedores, "0"},
        {"V_TA_Tecnicos", &LookupSettings::programaTecnicos, ""},
        {"V_TA_VENDEDORES", &LookupSettings::programaVendedores, ""},
        {"V_MA_ARTICULOS", &LookupSettings::programaArticulos, ""},
        {"VT_MA_ARTICULOS", &LookupSettings::programaArticulos, ""},
    };
    // The first row whose name matches wins; names are matched with igual, so case and spaces do
    // not matter.
    for (const Fila &f : filas)
        if (igual(tabla, QString::fromLatin1(f.tabla)))
            return {s.*(f.programa), f.parametro ? QString::fromLatin1(f.parametro) : vb::Trim(tabla)};
    return {s.programaTablas, vb::Trim(tabla)};
}

constexpr int kAltoCaja = 21;     // search box height, pixels
constexpr int kAltoBoton = 25;    // 375 twips

} // namespace

// The owner is remembered only to centre the dialog over it; without a parent, the window active
// at construction is used.
Lib_FrmCons3::Lib_FrmCons3(QWidget *parent) : QDialog(parent)
{
    owner_ = parent ? parent : QApplication::activeWindow();
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // The starting size in twips; CalcularAncho later sets the width from the columns, and the
    // minimum width keeps the bottom buttons whole.
    resize(ui::twipsToPixels(7245), ui::twipsToPixels(5115));

    label_ = new QLabel(QStringLiteral("CONSULTA"), this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setAutoFillBackground(true);
    QPalette pl = label_->palette();
    pl.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80));
    pl.setColor(QPalette::WindowText, Qt::black);
    label_->setPalette(pl);

    nuevo_ = new QPushButton(QStringLiteral("N&uevo"), this);
    nuevo_->setObjectName(QStringLiteral("CmdNuevo"));
    todos_ = new QPushButton(QStringLiteral("&Marcar"), this);
    todos_->setObjectName(QStringLiteral("CmdTodos"));
    // Shown by Form_Load only when the lookup has tick boxes.
    todos_->setVisible(false);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("picFields"));
    list_ = new QTreeWidget(panel_);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);   // label edits are refused
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);   // HScroll1 scrolls sideways
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsClickable(true);
    list_->header()->setSectionsMovable(false);
    list_->setColumnCount(0);
    // Box 0 always exists, so the code that focuses or fills the first search box has a widget
    // even before any query has run.
    crearCaja(0);

    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName(QStringLiteral("HScroll1"));
    hscroll_->setSingleStep(ui::twipsToPixels(480));
    hscroll_->setPageStep(ui::twipsToPixels(480));
    hscroll_->setVisible(false);

    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), frame_);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    aceptar_->setDefault(true);   // Enter anywhere but on another button accepts
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), frame_);
    cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    nueva_ = new QPushButton(QStringLiteral("&Nueva Busqueda"), frame_);
    nueva_->setObjectName(QStringLiteral("CmdNueva"));

    // The window sees every key first (F12); the list and the boxes have their own keys.
    for (QWidget *w : {static_cast<QWidget *>(list_), static_cast<QWidget *>(aceptar_),
                       static_cast<QWidget *>(cancelar_), static_cast<QWidget *>(nueva_),
                       static_cast<QWidget *>(nuevo_), static_cast<QWidget *>(todos_)})
        w->installEventFilter(this);

    // Double-clicking a row works like Aceptar.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    QAbstractItemModel *modelo = list_->model();
    // Any change in the list's rows forgets the last type-ahead match, so the next search starts
    // again from the first row instead of a row index that may no longer mean the same thing.
    const auto olvidar = [this] { ultima_ = {}; };
    connect(modelo, &QAbstractItemModel::modelReset, this, olvidar);
    connect(modelo, &QAbstractItemModel::layoutChanged, this, olvidar);
    connect(modelo, &QAbstractItemModel::rowsInserted, this, olvidar);
    connect(modelo, &QAbstractItemModel::rowsRemoved, this, olvidar);
    connect(modelo, &QAbstractItemModel::rowsMoved, this, olvidar);
    connect(modelo, &QAbstractItemModel::dataChanged, this, olvidar);
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int c) { clickEncabezado(c); });
    connect(list_->header(), &QHeaderView::sectionResized, this, [this] { relayout(); });
    connect(list_->header(), &QHeaderView::geometriesChanged, this, [this] { relayout(); });
    // The outside bar mirrors the list's own hidden horizontal bar: its range follows the list,
    // and each bar's value feeds the other. A slider only signals a value that really changes, so
    // the two do not call each other without end.
    connect(list_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int min, int max) {
        hscroll_->setRange(min, max);
        // A list that fits has nothing to scroll sideways: no bar.
        const bool desplaza = max > min;
        // Relayout runs only when the bar's visibility really changes, since showing or hiding it
        // moves the panel above.
        if (hscroll_->isHidden() == desplaza) {
            hscroll_->setVisible(desplaza);
            relayout();
        }
    });
    connect(list_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // The search boxes sit over the column headers, so a sideways scroll must move them too.
        hscroll_->setValue(v);
        relayout();
    });
    connect(hscroll_, &QScrollBar::valueChanged, this,
            [this](int v) { list_->horizontalScrollBar()->setValue(v); });
    connect(aceptar_, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(nueva_, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    connect(nuevo_, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(todos_, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
    // The first column starts as the sort column; orden_ also holds the direction that header
    // clicks flip.
    list_->header()->setSortIndicator(0, orden_);
    ordenTabulacion();
    anchoMinimo();
    relayout();
}

int Lib_FrmCons3::anchoBoton() const
{
    // Each bottom button is at least 1695 twips wide, or as wide as the widest caption needs, so
    // no button text is cut.
    int ancho = ui::twipsToPixels(1695);
    for (const QPushButton *b : {aceptar_, cancelar_, nueva_})
        ancho = qMax(ancho, b->sizeHint().width());
    return ancho;
}

void Lib_FrmCons3::anchoMinimo()
{
    // The bottom buttons side by side, each whole, with their gaps (two when
    // "&Nueva Busqueda" is hidden, as in the option lists).
    const int minimo = nueva_->isHidden() ? 2 * anchoBoton() + ui::twipsToPixels(250) + 8
                                          : 3 * anchoBoton() + ui::twipsToPixels(300) + 16;
    // Relayout calls this on every resize, so the minimum is set only when its value changes.
    if (minimumWidth() != minimo)
        setMinimumWidth(minimo);
}

// Called again after each load, because Encolumnar may have added search boxes.
void Lib_FrmCons3::ordenTabulacion()
{
    // The search boxes in column order, then the list and the buttons.
    QWidget *anterior = nullptr;
    const auto siguiente = [&](QWidget *w) {
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    };
    for (QComboBox *box : boxes_)
        siguiente(box);
    for (QWidget *w : {static_cast<QWidget *>(list_), static_cast<QWidget *>(aceptar_),
                       static_cast<QWidget *>(cancelar_), static_cast<QWidget *>(nueva_),
                       static_cast<QWidget *>(nuevo_), static_cast<QWidget *>(todos_)})
        siguiente(w);
}

// The child widgets are deleted by the base class after this body has run. Signals they send then,
// such as model resets while the list empties, must not reach relayout or typeAhead.
Lib_FrmCons3::~Lib_FrmCons3()
{
    // The window hides while it is taken apart: no layout or search may run then.
    list_->model()->disconnect(this);
    list_->header()->disconnect(this);
    list_->horizontalScrollBar()->disconnect(this);
    hscroll_->disconnect(this);
    for (QComboBox *box : boxes_) {
        box->disconnect(this);
        box->removeEventFilter(this);
        box->lineEdit()->removeEventFilter(this);
    }
    for (QWidget *w : {static_cast<QWidget *>(list_), static_cast<QWidget *>(aceptar_),
                       static_cast<QWidget *>(cancelar_), static_cast<QWidget *>(nueva_),
                       static_cast<QWidget *>(nuevo_), static_cast<QWidget *>(todos_)})
        w->removeEventFilter(this);
}

QComboBox *Lib_FrmCons3::CmbSearch(int index) const
{
    // Null for an index with no box; every caller checks for it.
    return index >= 0 && index < int(boxes_.size()) ? boxes_[size_t(index)] : nullptr;
}

// Boxes are only ever added, never removed. campos_ grows with boxes_, so box k always has a
// field-name slot, empty until Encolumnar fills it.
QComboBox *Lib_FrmCons3::crearCaja(int index)
{
    while (int(boxes_.size()) <= index) {
        const int k = int(boxes_.size());
        auto *box = new QComboBox(panel_);
        box->setObjectName(QStringLiteral("CmbSearch%1").arg(k));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
        // Each box searches its own column: box k searches column k.
        connect(box, &QComboBox::editTextChanged, this, [this, k] { typeAhead(k); });
        boxes_.push_back(box);
        campos_ << QString();
        marcarCaja(k, false);
    }
    return boxes_[size_t(index)];
}

void Lib_FrmCons3::marcarCaja(int box, bool foco)
{
    QComboBox *c = CmbSearch(box);
    if (!c)
        return;
    // The box with focus is painted cyan; every other box is white.
    ui::pintarCaja(c->lineEdit(), foco ? QColor(0x00, 0xFF, 0xFF) : QColor(Qt::white), Qt::black);
}

// ---- load -------------------------------------------------------------------

void Lib_FrmCons3::Form_Load()
{
    // Set first, so that showEvent does not call Form_Load a second time.
    loaded_ = true;
    // Any query text that names an article table turns on the stock colours and the F12 "missing
    // article" key.
    articulos_ = nombraTabla(sql, "articulos");
    // Each load starts with fresh result collections, so results from an earlier load are not
    // carried over.
    Valores = newCollection();
    Cantidades = newCollection();
    list_->setSortingEnabled(false);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(10);
    list_->setFont(bold);
    // With no query, only the rows are cleared (the columns stay), and no recordset is opened.
    if (vb::Trim(sql).isEmpty()) {
        list_->clear();
        dorvzel2::gUtil().InicializarFormulario(this, 0);
        return;
    }
    sql += QLatin1Char(' ');
    tablaConsulta_ = tablaDeConsulta(sql);
    // Only the first query loaded is kept, so "Nueva Busqueda" returns to it after any number of
    // F5 narrowings or date sorts.
    if (primeraConsulta_.isEmpty())
        primeraConsulta_ = sql;
    // F5 joins its condition onto base_, so each successful narrowing builds on the query now
    // shown.
    base_ = sql;

    data::DB_Dll &db = UsarUDBC ? data::gUDBC() : data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    // A recordset counts as open only when it is open and has at least one field.
    const auto abierto = [&] { return rs && rs->State() == ado::adStateOpen && rs->fields().Count() > 0; };
    const auto handler = [](const vb::VbError &e) { return tratarError(e, QStringLiteral("FORM_LOAD")); };
    // A query that fails (reported by the data layer) leaves the dialog as it
    // was: its columns, its rows with their ticks and quantities, and its width.
    consultaFallida_ = false;
    // Wraps a step so that it does nothing once the query has failed; this is how a failed load
    // leaves the old columns, rows and width in place.
    const auto siCorrio = [&](const std::function<void()> &paso) {
        return [&, paso] {
            if (!consultaFallida_)
                paso();
        };
    };
    // Each step's VbError goes to tratarError under the name "FORM_LOAD". Steps without siCorrio
    // (the tick button, closing the recordset, form setup, tab order) run even after a failed
    // query.
    vb::StepRunner(handler)
        .step([&] {
            try {
                db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            } catch (...) {
                // The flag is set before the error is passed on, so the later list steps are
                // skipped even though the error itself is handled elsewhere.
                consultaFallida_ = true;
                throw;
            }
            consultaFallida_ = !abierto();
        })
        .step([&] { todos_->setVisible(CheckBoxes); })
        .step(siCorrio([&] { Encolumnar(*rs); }))
        // The old rows go just before the new rows are read: the new rows then
        // take the memory the old ones leave, which spares the allocator a sweep.
        .step(siCorrio([&] {
            list_->clear();
            Leer(*rs);
        }))
        .step(siCorrio([&] {
            // The list opens in the ascending order of its sort column (the first
            // until a header is clicked); each header click flips the order.
            QHeaderView *h = list_->header();
            // A sort column from an earlier, wider query may not exist now; column 0 is used
            // instead.
            const int columna = h->sortIndicatorSection() < 0 || h->sortIndicatorSection() >= list_->columnCount()
                ? 0 : h->sortIndicatorSection();
            h->setSortIndicator(columna, orden_);
            // With OrdenarPorLwv off, for example after a date sort done by the server, the rows
            // keep the server's order.
            list_->setSortingEnabled(OrdenarPorLwv);   // the arrow shows while the list sorts itself
            h->setSectionsClickable(true);   // a header click sorts either way
            if (OrdenarPorLwv)
                list_->sortItems(columna, orden_);
        }))
        .step(siCorrio([&] {
            // The first row is the selected one, as in any list; a start text
            // selects the first row that begins with it instead.
            if (QTreeWidgetItem *primera = list_->topLevelItem(0))
                list_->setCurrentItem(primera);
            // Setting the text fires typeAhead for box 0, which selects the first row that starts
            // with it.
            if (!vb::Trim(FiltroInicial).isEmpty())
                crearCaja(0)->setEditText(FiltroInicial);
        }))
        .step([&] { db.CierraRecordset(rs); })
        .step(siCorrio([&] {
            LeerAnchosColumnas();
            // The widths' table is recorded only after a load whose query ran;
            // GrabarAnchosColumnas saves under this name. LeerAnchosColumnas may have renamed the
            // stock view just before.
            tablaAnchos_ = tablaConsulta_;
        }))
        .step(siCorrio([&] { CalcularAncho(); }))
        .step([&] { dorvzel2::gUtil().InicializarFormulario(this, 0); })
        .step([&] {
            ordenTabulacion();
            anchoMinimo();
        })
        .run();
}

// Column width is counted in characters, each as wide as 'X'. The field's defined size is used,
// money and numeric fields count 12, and anything over 60 is capped at 60. With ValoresDefault
// "@10", 10 more are added after the cap: a 100-character field then gets 70.
void Lib_FrmCons3::Encolumnar(const ado::Recordset &rs)
{
    const ado::Fields fields = rs.fields();
    // In the article price views, columns PRECIO1 to PRECIO8 are headed by the configured names
    // NOM_PCLASE1 to NOM_PCLASE8. The @10 widening then does not apply.
    const bool preciosConNombre = nombraTabla(sql, "V_MA_ARTICULOS") || nombraTabla(sql, "STK_MA_ARTICULOS");
    const bool anchas = vb::Trim(ValoresDefault).compare(QStringLiteral("@10"), Qt::CaseInsensitive) == 0;
    const QFontMetrics metrics(font());
    // A column is never narrower than its caption: a code of four letters keeps
    // its header "Codigo" whole.
    const QHeaderView *cabecera = list_->header();
    const QFontMetrics metricsCabecera(cabecera->font());
    const int margenCabecera = 2 * cabecera->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecera) + 2;
    QStringList captions;
    QList<int> widths;
    try {
        for (int b = 0; b < fields.Count(); ++b) {
            const ado::Field f = fields.Item(b);
            long w = f.DefinedSize();
            if (f.Type() == ado::adCurrency || f.Type() == ado::adNumeric)
                w = 12;
            QComboBox *box = crearCaja(b);
            // campos_ keeps the field's real name for the server search, even when the caption
            // shown differs.
            campos_[b] = f.Name();
            box->setVisible(true);
            if (w >= 60)
                w = 60;
            QString caption = f.Name();
            if (preciosConNombre) {
                for (int k = 1; k <= 8; ++k)
                    if (caption.compare(QStringLiteral("PRECIO%1").arg(k), Qt::CaseInsensitive) == 0)
                        caption = cfg(QStringLiteral("NOM_PCLASE%1").arg(k));
            } else if (anchas) {
                w += 10;
            }
            captions << caption;
            widths << qMax(metrics.horizontalAdvance(QString(int(qMax(0L, w)), QLatin1Char('X'))),
                           metricsCabecera.horizontalAdvance(caption) + margenCabecera);
        }
    } catch (const vb::VbError &e) {
        // A field that cannot be read stops the loop. The columns read up to that point are still
        // shown.
        ui::services().MsgBox(e.description(), ui::vbOKOnly, QString());
    }
    // Boxes left over from a wider query are hidden; box 0 stays visible only when there are no
    // columns at all.
    for (int b = int(captions.size()); b < int(boxes_.size()); ++b)
        boxes_[size_t(b)]->setVisible(b == 0);
    list_->setColumnCount(int(captions.size()));
    list_->setHeaderLabels(captions);
    // Room for the caption and the sort arrow, which every header click shows.
    QHeaderView *cabeceraLista = list_->header();
    // The sort arrow is shown for a moment, so the header's size hint includes room for it, and
    // then put back as it was.
    const bool conFlecha = cabeceraLista->isSortIndicatorShown();
    cabeceraLista->setSortIndicatorShown(true);
    for (int i = 0; i < widths.size(); ++i)
        list_->setColumnWidth(i, qMax(widths[i], cabeceraLista->sectionSizeHint(i)));
    cabeceraLista->setSortIndicatorShown(conFlecha);
}

void Lib_FrmCons3::Leer(ado::Recordset &rs)
{
    // An empty result leaves the list empty, since Form_Load has already cleared it.
    if (rs.EOF())
        return;
    const ado::Fields fields = rs.fields();
    const int n = fields.Count();
    const int devuelto = fields.indexOf(vb::Trim(CampoDevuelto));
    const int iPunto = articulos_ ? fields.indexOf(QStringLiteral("PUNTOPEDIDO")) : -1;
    const int iStock = articulos_ ? fields.indexOf(QStringLiteral("Stock")) : -1;
    const bool colorear = vb::Trim(MuestraStock).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0 && articulos_;
    // Rows start ticked only when there are tick boxes, a list of default values, and a
    // CampoDevuelto field that exists in the recordset.
    const bool ticks = CheckBoxes && !vb::Trim(ValoresDefault).isEmpty() && devuelto >= 0;
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    QFont negrita = list_->font();
    negrita.setBold(true);
    QList<QTreeWidgetItem *> items;
    items.reserve(rs.RecordCount());
    // The reorder point and the stock as the values they are: their text is written
    // under the regional settings ("0,5"), which a leading-number read cuts at the comma.
    const auto cantidad = [&](int i) {
        // A null or empty value counts as 0. Numeric values are used as they are; text goes
        // through ValorDoble.
        const vb::Variant v = fields.Item(i).Value();
        if (v.isNull() || v.isEmpty())
            return 0.0;
        return v.isNumericType() ? v.toDouble() : util.ValorDoble(vb::Trim(v.toString()));
    };
    while (!rs.EOF()) {
        const vb::Variant *nivel = nullptr;
        if (iPunto >= 0 && iStock >= 0)
            nivel = nivelStock(cantidad(iPunto), cantidad(iStock), StkNivel1, StkNivel2, StkNivel3, StkNivel4);
        auto *item = new QTreeWidgetItem;
        // Column 0 shows the trimmed text; the other columns pass through FormatoCodigo.
        item->setText(0, fields.Item(0).TrimmedText());
        if (CheckBoxes) {
            const bool tick = ticks && estaEnValoresDefault(ValoresDefault, fields.Item(devuelto).Text());
            item->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
        }
        for (int i = 1; i < n; ++i)
            item->setText(i, util.FormatoCodigo(fields.Item(i).Text()));
        // Rows are coloured only when MuestraStock is "SI", the query is an article one, both
        // stock fields exist and the level's colour setting is not blank. The whole row then turns
        // that colour and bold.
        if (colorear && nivel && !vb::Trim(nivel->toString()).isEmpty()) {
            const QColor color = colorDe(*nivel);
            for (int i = 0; i < n; ++i) {
                item->setForeground(i, color);
                item->setFont(i, negrita);
            }
        }
        items << item;
        rs.MoveNext();
    }
    // All rows are added in one call, so the model reports one insertion and not one per row.
    list_->addTopLevelItems(items);
}

// ---- widths and layout ----------------------------------------------------------

void Lib_FrmCons3::LeerAnchosColumnas()
{
    // One entry per column; an empty entry means the column's width was not read from the file.
    anchosAplicados_.assign(size_t(list_->columnCount()), {});
    // The stock lookup of articles keeps its widths under the article view's name
    // once there is a widths file; the file is read once, as it stands now.
    const QString tabla = igual(tablaConsulta_, QStringLiteral("Stk_ma_articulos")) ? QStringLiteral("VT_MA_ARTICULOS")
                                                                                    : tablaConsulta_;
    const std::optional<QStringList> guardados = anchosGuardados(carpetaConsultas(), tabla);
    if (!guardados)
        return;
    // The stock view then goes by the article view's name from here on, both for saving widths and
    // for the "N&uevo" editor.
    tablaConsulta_ = tabla;
    // Lines are applied in order, each overriding the widths set before it. Reading stops after
    // the first line that anchosLeidos marks as incomplete.
    for (const QString &anchos : *guardados) {
        bool completo = true;
        const QList<AnchoLeido> w = anchosLeidos(anchos, list_->columnCount(), completo);
        for (int i = 0; i < w.size(); ++i) {
            if (w[i].twips > 0 && w[i].twips <= kAnchoMaximoTw) {
                // Twips become pixels, at least 1; for example, 1440 twips at 15 twips a pixel
                // give 96.
                const int pixeles = qMax(1, int(std::lround(w[i].twips / ui::kTwipsPerPixel)));
                list_->setColumnWidth(i, pixeles);
                anchosAplicados_[size_t(i)] = {pixeles, vb::Trim(w[i].texto)};
            }
        }
        if (!completo)
            break;
    }
}

void Lib_FrmCons3::GrabarAnchosColumnas()
{
    // The widths are of the columns shown, those of the last load whose query ran
    // (a later load that failed shows them still); a list whose query never ran has
    // none to keep, and the saved ones stay as they are.
    if (tablaAnchos_.isEmpty())
        return;
    QStringList textos;
    for (int i = 0; i < list_->columnCount(); ++i) {
        const int pixeles = list_->columnWidth(i);
        // A column still as wide as when it was read writes back the exact text it was read from.
        // Widths the clerk did not touch then do not drift through the pixel-to-twip rounding.
        const bool leido = size_t(i) < anchosAplicados_.size() && anchosAplicados_[size_t(i)].pixeles == pixeles;
        textos << (leido ? anchosAplicados_[size_t(i)].texto : QString::number(ui::pixelsToTwips(pixeles)));
    }
    reescribirAnchos(carpetaConsultas(), tablaAnchos_, textoAnchos(textos));
}

void Lib_FrmCons3::CalcularAncho()
{
    int total = 0;
    for (int i = 0; i < list_->columnCount(); ++i)
        total += ui::pixelsToTwips(list_->columnWidth(i));
    // The sum of the column widths in twips, plus 360 for the list's frame and bar. Example:
    // columns of 6000 twips give 6360. On a 19200-twip screen that fits, so the window becomes
    // 6640 twips wide; on a narrower screen it becomes the screen width less 480.
    const int ancholista = total + 360;
    const QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen known, a very large width is assumed, so the width from the columns always
    // fits.
    const int pantallaTw = pantalla ? ui::pixelsToTwips(pantalla->availableGeometry().width()) : 1 << 20;
    const int ancho = ancholista + 360 < pantallaTw ? ancholista + 280 : pantallaTw - 480;
    resize(ui::twipsToPixels(ancho), height());
    relayout();
}

void Lib_FrmCons3::relayout()
{
    anchoMinimo();
    const int w = width();
    const int h = height();
    const int margen = 4;
    const int anchoNuevo = ui::twipsToPixels(1095);
    nuevo_->setGeometry(0, 0, anchoNuevo, kAltoBoton);
    // The caption band starts one pixel left of the end of "N&uevo", so no gap shows between the
    // two.
    label_->setGeometry(anchoNuevo - 1, 0, qMax(0, w - anchoNuevo + 1), kAltoBoton);
    // "&Marcar" is placed over the caption band.
    todos_->setGeometry(ui::twipsToPixels(1680), 0, ui::twipsToPixels(1455), kAltoBoton);

    // The button frame at the bottom, the scroll bar above it, the panel between.
    const int topFrame = h - kAltoBoton - margen;
    frame_->setGeometry(0, topFrame, w, kAltoBoton);
    const int anchoBoton = this->anchoBoton();
    aceptar_->setGeometry(ui::twipsToPixels(100), 0, anchoBoton, kAltoBoton);
    cancelar_->setGeometry((w - anchoBoton) / 2, 0, anchoBoton, kAltoBoton);
    nueva_->setGeometry(w - (anchoBoton + ui::twipsToPixels(150)), 0, anchoBoton, kAltoBoton);
    if (nueva_->isHidden()) {
        // Two buttons: Cancelar where Nueva Busqueda would stand. The dialog is
        // never narrower than the two side by side, so neither is cut.
        cancelar_->setGeometry(w - (anchoBoton + ui::twipsToPixels(150)), 0, anchoBoton, kAltoBoton);
    }
    const int altoScroll = hscroll_->isHidden() ? 0 : hscroll_->sizeHint().height();
    const int topScroll = topFrame - margen - altoScroll;
    hscroll_->setGeometry(0, topScroll, w, altoScroll);
    const int topPanel = kAltoBoton;
    panel_->setGeometry(0, topPanel, w, qMax(0, topScroll - topPanel - 2));
    list_->setGeometry(0, kAltoCaja + 3, w, qMax(0, panel_->height() - kAltoCaja - 3));

    // Each search box stands over its column header and follows it sideways.
    const int x0 = list_->x() + list_->viewport()->x();
    const int columnas = list_->columnCount();
    for (int k = 0; k < int(boxes_.size()); ++k) {
        QComboBox *box = boxes_[size_t(k)];
        if (k >= columnas) {
            // Boxes for columns that do not exist are hidden by Encolumnar and left where they
            // are; only box 0, with no columns, gets a fixed 1815-twip width.
            if (columnas == 0 && k == 0)
                box->setGeometry(0, 0, ui::twipsToPixels(1815), kAltoCaja);
            continue;
        }
        const int left = x0 + list_->header()->sectionViewportPosition(k);
        // Three pixels narrower than its column, so neighbouring boxes do not touch, and never
        // under 10 pixels wide.
        box->setGeometry(left, 0, qMax(10, list_->header()->sectionSize(k) - 3), kAltoCaja);
    }
}

void Lib_FrmCons3::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayout();
}

void Lib_FrmCons3::centrar()
{
    QRect zona;
    // Centred over the owner's frame while the owner is visible; otherwise over the screen's free
    // area.
    if (owner_ && owner_ != this && owner_->isVisible())
        zona = owner_->frameGeometry();
    else if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        zona = s->availableGeometry();
    if (zona.isValid())
        move(zona.center() - QPoint(width() / 2, height() / 2));
}

void Lib_FrmCons3::showEvent(QShowEvent *event)
{
    if (!loaded_)
        Form_Load();
    // Centred only on the first show; later shows keep the place the clerk moved the window to.
    if (!centrado_) {
        centrar();
        centrado_ = true;
    }
    QDialog::showEvent(event);
    relayout();
    // The dialog opens ready for typing into the first search box.
    if (!isAncestorOf(QApplication::focusWidget()))
        vb::resumeNext([&] { crearCaja(0)->setFocus(); });
}

// ---- unload -----------------------------------------------------------------------

void Lib_FrmCons3::Form_Unload()
{
    // UsarUDBC is reset, so the next load uses the main connection unless the caller asks again.
    // Widths are written only when GrabarCfg is set.
    try {
        UsarUDBC = false;
        if (GrabarCfg)
            GrabarAnchosColumnas();
        list_->clear();
    } catch (const vb::VbError &e) {
        ui::services().MsgBox(e.description(), ui::vbCritical, QStringLiteral("Aviso al Operador"));
    }
}

// ---- searching --------------------------------------------------------------------

int Lib_FrmCons3::Busqueda(int clave, const QString &valor, int desde) const
{
    // The result is 1-based: the matching row plus one, or 0 for no match. A column of 0 or less
    // searches column 0, and the scan starts at row index desde.
    const QString buscado = vb::Trim(valor);
    const int columna = clave <= 0 ? 0 : clave;
    const int n = list_->topLevelItemCount();
    for (int i = qMax(0, desde); i < n; ++i)
        if (vb::startsTrimmed(list_->topLevelItem(i)->text(columna), buscado))
            return i + 1;
    return 0;
}

void Lib_FrmCons3::typeAhead(int box)
{
    QComboBox *c = CmbSearch(box);
    if (!c)
        return;
    vb::resumeNext([&] {
        // The box's index is the column searched.
        const int columna = int(dorvzel2::gUtil().ValorEntero(QString::number(box)));
        const QString texto = vb::Trim(c->currentText());
        // When the text only grew (same column, new text starting with the old one), the rows
        // before the last hit did not start with the shorter text, so the search resumes at that
        // hit. Example: "AB" found at row 7, so "ABC" searches from row 7.
        const bool sigue = ultima_.columna == columna && texto.startsWith(ultima_.texto, Qt::CaseInsensitive);
        const int p = Busqueda(columna, texto, sigue ? ultima_.desde : 0);
        // A miss stores the row count, so further typing in the same column finds nothing without
        // scanning. Deleting a character breaks the startsWith test and starts again from row 0.
        ultima_ = {columna, texto, p == 0 ? list_->topLevelItemCount() : p - 1};
        if (p == 0)
            return;
        QTreeWidgetItem *item = list_->topLevelItem(p - 1);
        list_->setCurrentItem(item);
        list_->scrollToItem(item);
    });
}

void Lib_FrmCons3::setSearchText(const QString &text) { crearCaja(0)->setEditText(text); }

void Lib_FrmCons3::busquedaServidor(int box)
{
    QComboBox *c = CmbSearch(box);
    if (!c)
        return;
    QString patron;
    vb::resumeNext([&] {
        // Without the LIKE setting, "*" typed by the clerk becomes "%", and the box shows the
        // changed text.
        if (CfgUsaConsultaLIKE) {
            patron = patronBusqueda(c->currentText(), true);
        } else {
            const QString texto = dorvzel2::gUtil().Reemplazar(c->currentText(), QStringLiteral("*"), QStringLiteral("%"));
            if (texto != c->currentText())
                c->setEditText(texto);
            patron = patronBusqueda(texto, false);
        }
    });
    QString nueva;
    // The condition on the box's real field name is joined onto base_; an empty result means it
    // could not be joined.
    vb::resumeNext([&] { nueva = ado::tsql::withCondition(base_, condicionBusqueda(base_, campos_.value(box), patron)); });
    // The box is emptied whatever happens to the query, ready for the next narrowing.
    vb::resumeNext([&] { c->setEditText(QString()); });
    if (nueva.isEmpty())
        return;   // a statement the condition cannot join (its own text does not close) is left as it is
    const QString anterior = base_;
    base_ = nueva;
    sql = nueva;
    Form_Load();
    // A narrowing the server refused is dropped: the next F5 narrows the list shown.
    if (consultaFallida_)
        base_ = sql = anterior;
}

// Each step runs even if the one before it fails, so focus returns to the first box after a failed
// reload.
void Lib_FrmCons3::CmdNueva_Click()
{
    vb::resumeNext([&] { sql = primeraConsulta_; });
    vb::resumeNext([&] { Form_Load(); });
    vb::resumeNext([&] { crearCaja(0)->setFocus(); });
}

// ---- sorting ----------------------------------------------------------------------

void Lib_FrmCons3::clickEncabezado(int column)
{
    vb::resumeNext([&] {
        // Each header click flips the direction, whatever column it is on, and the rows are then
        // sorted on the client.
        orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        list_->setSortingEnabled(true);
        list_->header()->setSortIndicator(column, orden_);
        list_->sortItems(column, orden_);
    });
    const QString h = list_->headerItem() ? list_->headerItem()->text(column) : QString();
    // Date columns are sorted again by the server, since OrdenarPorFecha reloads the query with an
    // ORDER BY.
    if (h.contains(QStringLiteral("fecha"), Qt::CaseInsensitive)
        || h.contains(QStringLiteral("VENCIMIENTO"), Qt::CaseInsensitive))
        vb::resumeNext([&] { OrdenarPorFecha(h); });
}

void Lib_FrmCons3::OrdenarPorFecha(const QString &caption)
{
    const QString guardada = sql;
    // A query that already has its own top-level ORDER is reloaded unchanged. Otherwise client
    // sorting is turned off, so Form_Load keeps the server's order, and the caption becomes the
    // ORDER BY column.
    if (ado::tsql::topLevelWord(sql, "ORDER") < 0) {
        list_->setSortingEnabled(false);
        list_->header()->setSectionsClickable(true);
        list_->header()->setSortIndicator(0, orden_);
        OrdenarPorLwv = false;
        // After the statement's last word: never inside a comment that ends it, nor after its ";".
        sql = ado::tsql::withClauseAtEnd(sql, QStringLiteral("order by ") + caption
                                                  + (igual(caption, QStringLiteral("fechahorafinromaneo"))
                                                         ? QStringLiteral(" desc") : QString()));
    }
    Form_Load();
    // sql goes back to what it was, but base_ keeps the ordered text from Form_Load, so an F5
    // after a date sort narrows the ordered query.
    sql = guardada;
}

// ---- ticks, quantities and the list's keys ----------------------------------------------

void Lib_FrmCons3::CmdTodos_Click()
{
    // Each row's tick is flipped on its own, so ticked rows become unticked; it does not tick them
    // all.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list_->topLevelItem(i);
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void Lib_FrmCons3::cantidades(int vbKey, int shift)
{
    QTreeWidgetItem *item = list_->currentItem();
    // The 0-based index of the "**Cantidad**" column, or -1 when the list has none.
    const int q = IndiceColumna(QStringLiteral("**Cantidad**")) - 1;
    const auto celda = [&]() -> QTreeWidgetItem * {
        // No current row, or no quantity column, raises error 91. The handler reports it under the
        // name "ListView1_KeyDown", and the step does nothing more.
        if (!item || q < 0)
            vb::raise(91, QStringLiteral("ListView1_KeyDown"));
        return item;
    };
    const auto handler = [](const vb::VbError &e) { return tratarError(e, QStringLiteral("ListView1_KeyDown")); };
    if (vbKey == ui::vbKeyInsert && shift == ui::vbShiftMask) {
        QString respuesta;
        vb::StepRunner(handler)
            .step([&] {
                // Shift+Insert asks for the quantity, with the cell's current text as the starting
                // value.
                respuesta = ui::services().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                    QStringLiteral("Carga de Datos"), celda()->text(q));
            })
            .step([&] {
                // The answer as the clerk typed it, under the regional settings.
                const std::optional<double> escrita = cantidadEscrita(respuesta);
                if (!escrita) {
                    // Cancelled or empty: the cell stays as it was; no number: the same, and said.
                    if (!vb::Trim(respuesta).isEmpty())
                        ui::services().MsgBox(QStringLiteral("La Cantidad no es un Número"),
                                              ui::vbCritical | ui::vbOKOnly, QStringLiteral("Carga de Datos"));
                    return;
                }
                const double n = *escrita;
                // A quantity of 0 unticks the row and any other number ticks it. Both are shown
                // with two decimals.
                if (n == 0) {
                    celda()->setText(q, cantidadDosDecimales(0));
                    celda()->setCheckState(0, Qt::Unchecked);
                } else {
                    celda()->setText(q, cantidadDosDecimales(n));
                    celda()->setCheckState(0, Qt::Checked);
                }
            })
            .run();
    } else if (vbKey == ui::vbKeyInsert && shift == 0) {
        vb::StepRunner(handler)
            .step([&] {
                // Insert adds one and ticks the row; for example, "2.5" becomes 3.5 with one
                // decimal.
                celda()->setText(q, cantidadUnDecimal(numeroCelda(celda()->text(q)) + 1));
                celda()->setCheckState(0, Qt::Checked);
            })
            .run();
    } else if (vbKey == ui::vbKeyDelete && shift == 0) {
        vb::StepRunner(handler)
            .step([&] {
                const double n = numeroCelda(celda()->text(q)) - 1;
                celda()->setText(q, cantidadUnDecimal(n));
                // Delete takes one off. At zero or below, the row is unticked and shows zero with
                // two decimals; for example, 0.5 becomes 0.00.
                if (n <= 0) {
                    celda()->setCheckState(0, Qt::Unchecked);
                    celda()->setText(q, cantidadDosDecimales(0));
                }
            })
            .run();
    }
}

bool Lib_FrmCons3::teclaLista(QKeyEvent *event)
{
    const int key = ui::vbKeyCode(event);
    const int shift = ui::vbShiftState(event->modifiers());
    if (key == ui::vbKeySpace && CheckBoxes) {
        // Space ticks the selected row wherever its current cell stands.
        if (QTreeWidgetItem *item = list_->currentItem())
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // Returning true keeps the list from handling the key itself.
        return true;
    }
    if (key == ui::vbKeyReturn) {
        CmdAceptar_Click();
        return true;
    }
    if (UsaCantidades && (key == ui::vbKeyInsert || key == ui::vbKeyDelete) && (shift == 0 || shift == ui::vbShiftMask)) {
        // Shift+Delete is left to the list.
        if (shift == ui::vbShiftMask && key == ui::vbKeyDelete)
            return false;
        cantidades(key, shift);
        return true;
    }
    // A typed character goes to the current search box (letters in capitals);
    // Backspace takes the last one off.
    QComboBox *box = crearCaja(cajaActual_);
    if (key == ui::vbKeyBack) {
        QString t = box->currentText();
        t.chop(1);
        box->setEditText(t);
        box->setFocus();
        return true;
    }
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        const QString typed = event->text();
        // Only one printable character, without Ctrl or Alt, counts as typing.
        if (typed.size() == 1 && typed.at(0).isPrint() && !(typed.at(0) == QLatin1Char(' ') && CheckBoxes)) {
            box->setEditText(box->currentText() + typed.toUpper());
            box->setFocus();
            return true;
        }
    }
    return false;
}

bool Lib_FrmCons3::teclaCaja(int box, QKeyEvent *event)
{
    const int key = ui::vbKeyCode(event);
    switch (key) {
    // F5 is F1 plus four in the key codes.
    case ui::vbKeyF1 + 4:   // F5
        // The quantities are the clerk's own: the server has no such column.
        if (!esColumnaCantidad(campos_.value(box)))
            busquedaServidor(box);
        return true;
    case ui::vbKeyUp:
    case ui::vbKeyDown:
    case ui::vbKeyPageUp:
    case ui::vbKeyPageDown:
        // The arrow and page keys only move focus to the list; the key itself is used up, so the
        // selection does not move yet.
        list_->setFocus();
        return true;
    default:
        return false;
    }
}

void Lib_FrmCons3::informarFaltante()
{
    QTreeWidgetItem *item = list_->currentItem();
    // Only a row that is both current and selected can be reported.
    if (!item || !item->isSelected())
        return;
    // Values are found by column caption, so the query must show columns headed "idarticulo" and
    // "Descripcion".
    const QString codigo = valorColumna(item, QStringLiteral("idarticulo"));
    const QString descripcion = valorColumna(item, QStringLiteral("Descripcion"));
    const int r = ui::services().MsgBox(QStringLiteral("Desea informar el articulo ") + vb::Trim(codigo) + QLatin1Char(' ')
                                            + vb::Trim(descripcion) + QStringLiteral("\r\ncomo un faltante de stock?"),
                                        ui::vbYesNo | ui::vbQuestion, QStringLiteral("Atención!"));
    if (r != ui::vbYes)
        return;
    // The logged-in user, or the database user when none is logged in.
    QString usuario = session::session().gUsuarioLogeado;
    if (usuario.isEmpty())
        usuario = data::gDB().gUsuario;
    // The code is formatted to 25 characters; every value is written as an SQL literal.
    const QString sentencia = QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES (")
        + dorvzel2::gUtil().FechaHoraSQL(vb::Now()) + QStringLiteral(", ")
        + data::LiteralSQL(dorvzel2::gUtil().FormatoCodigo(codigo, 25)) + QStringLiteral(", ")
        + data::LiteralSQL(vb::Trim(descripcion)) + QStringLiteral(", ") + data::LiteralSQL(usuario) + QLatin1Char(')');
    long afectadas = 0;
    data::gDB().EjecutaConsultaSQL(sentencia, &afectadas);
}

bool Lib_FrmCons3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys previewed by the window: F12 reports a missing article.
        if (articulos_ && ui::vbKeyCode(key) == ui::vbKeyF12) {
            informarFaltante();
            return true;
        }
        if (watched == list_)
            return teclaLista(key);
        for (int k = 0; k < int(boxes_.size()); ++k)
            if (watched == boxes_[size_t(k)] || watched == boxes_[size_t(k)]->lineEdit())
                return teclaCaja(k, key);
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        for (int k = 0; k < int(boxes_.size()); ++k)
            if (watched == boxes_[size_t(k)]) {
                const bool foco = event->type() == QEvent::FocusIn;
                if (foco)
                    cajaActual_ = k;
                marcarCaja(k, foco);
            }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the master-data editor ---------------------------------------------------------

void Lib_FrmCons3::CmdNuevo_Click()
{
    vb::resumeNext([&] {
        // The editor opens with "SHELL:" before its program name; the list is not reloaded
        // afterwards, and any error is passed over.
        const Editor e = editorDe(tablaConsulta_);
        iniciarPrograma(QStringLiteral("SHELL:") + e.programa, e.parametro);
    });
}

// ---- results ------------------------------------------------------------------------

QStringList Lib_FrmCons3::captions() const
{
    QStringList out;
    if (auto *h = list_->headerItem())
        for (int i = 0; i < list_->columnCount(); ++i)
            out << h->text(i);
    return out;
}

int Lib_FrmCons3::IndiceColumna(const QString &name) const
{
    // Returned columns are found by caption, not by field name: a PRICE column renamed from the
    // settings is found only by the name it shows.
    const QStringList caps = captions();
    // The first caption that matches wins; the result is 1-based, and 0 means no such column.
    for (int i = 0; i < caps.size(); ++i)
        if (igual(caps[i], name))
            return i + 1;
    return 0;
}

QString Lib_FrmCons3::valorColumna(const QTreeWidgetItem *item, const QString &caption) const
{
    const int i = IndiceColumna(caption);
    return i == 0 ? QString() : item->text(i - 1);
}

int Lib_FrmCons3::visibleRows() const { return list_->topLevelItemCount(); }

QString Lib_FrmCons3::cellText(int row, int column) const
{
    const QTreeWidgetItem *item = list_->topLevelItem(row);
    return item ? item->text(column) : QString();
}

int Lib_FrmCons3::selectedRow() const
{
    QTreeWidgetItem *item = list_->currentItem();
    // -1 when no row is both current and selected.
    return item && item->isSelected() ? list_->indexOfTopLevelItem(item) : -1;
}

bool Lib_FrmCons3::selectVisibleRow(int row)
{
    QTreeWidgetItem *item = list_->topLevelItem(row);
    if (!item)
        return false;
    list_->setCurrentItem(item);
    return true;
}

void Lib_FrmCons3::CmdAceptar_Click()
{
    const auto handler = [](const vb::VbError &e) { return tratarError(e, QStringLiteral("HScroll1_Change")); };
    bool ocultar = true;
    vb::StepRunner(handler)
        .step([&] {
            // Cancelar leaves Valores null; a later Aceptar needs a collection to fill.
            if (!Valores)
                Valores = newCollection();
            if (CheckBoxes) {
                // With tick boxes and no CampoDevuelto, the first column's caption is used. The
                // ticked rows' values are collected, and ValorDevuelto is not set.
                if (vb::Trim(CampoDevuelto).isEmpty() && list_->columnCount() > 0)
                    CampoDevuelto = list_->headerItem()->text(0);
                for (int i = 0; i < list_->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem *item = list_->topLevelItem(i);
                    if (item->checkState(0) == Qt::Checked)
                        Valores->Add(valorColumna(item, CampoDevuelto));
                }
                return;
            }
            const QTreeWidgetItem *item = list_->currentItem();
            if (!item || !item->isSelected())
                return;
            QString ultimo;
            // Each further column's value is collected in order; without CampoDevuelto, the last
            // of them becomes ValorDevuelto.
            if (CmpsDevueltos)
                for (const vb::Variant &nombre : CmpsDevueltos->items()) {
                    ultimo = valorColumna(item, nombre.toString());
                    Valores->Add(ultimo);
                }
            if (!vb::Trim(CampoDevuelto).isEmpty())
                ValorDevuelto = valorColumna(item, CampoDevuelto);
            else
                ValorDevuelto = ultimo;
        })
        .run();
    // ocultar stays true in this method, so the dialog closes as accepted even when no row was
    // selected and nothing came back.
    if (ocultar)
        QDialog::accept();
}

void Lib_FrmCons3::CmdCancelar_Click()
{
    ValorDevuelto = QString();
    // These are the dialog's own members, set to null; the caller's collections are not emptied.
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    QDialog::reject();
}

// Enter on the default button, Esc and the window's close button all pass through these, so they
// give the same results as the Aceptar and Cancelar buttons.
void Lib_FrmCons3::accept() { CmdAceptar_Click(); }
void Lib_FrmCons3::reject() { CmdCancelar_Click(); }

} // namespace lookup
