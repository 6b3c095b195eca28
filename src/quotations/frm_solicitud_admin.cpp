// The window's frame: its controls, the start and end, the layout and the two
// splitters, the keys and the action bar, and the header fields.
#include "quotations/frm_solicitud_admin.h"

#include "actionbar/utilzel.h"
#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "lookup/modlookup.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/campo_rechazado.h"
#include "platform/ui/click_guard.h"
#include "platform/ui/colores_caja.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"
#include "session/acceso.h"
#include "session/apariencia.h"
#include "session/configuracion.h"
#include "state/session_state.h"
#include "voucher/cls_cmn_cptes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace quotations {

namespace {

// The tab strip's height: positions on a tab are given from the tab control's
// top, the pages begin below the strip.
constexpr int kTira = 330;
// The title of every box raised by a header field's rule.
const QString kAvisoOperador = QStringLiteral("Aviso al operador...");

using ui::colorVb;

// Converts a widget's pixel geometry to twips so that layout arithmetic works in the same unit as
// placeTwips.
QRect enTwips(const QWidget *w)
{
    const QRect g = w->geometry();
    return QRect(ui::pixelsToTwips(g.x()), ui::pixelsToTwips(g.y()), ui::pixelsToTwips(g.width()),
                 ui::pixelsToTwips(g.height()));
}

// A size the layout computed below 0 leaves the control as it was.
void ubicar(QWidget *w, int left, int top, int width, int height)
{
    // A negative width or height keeps the current one. For example, ubicar(cmdAnular_, x, y, -1,
    // -1) only moves the button.
    const QRect r = enTwips(w);
    ui::placeTwips(w, left, top, width < 0 ? r.width() : width, height < 0 ? r.height() : height);
}

// A bold title on the tab's colour band. Its top is given from the tab control's top, so 390
// becomes 390 - 330 = 60 twips within the page.
QLabel *titulo(QWidget *padre, const QString &texto, int left, int top, int width, int height)
{
    auto *l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colorVb(0xFFC0C0));
    l->setPalette(p);
    ui::placeTwips(l, left, top - kTira, width, height);
    // As tall as its text at the application's font: the list below starts there.
    l->resize(l->width(), l->sizeHint().height());
    return l;
}

enum class Casillas { No, Si };

// Callers subtract kTira themselves when the list sits on a tab page. The list inside the group
// box takes its coordinates as given.
ui::ListView *lista(QWidget *padre, const char *nombre, Casillas casillas, int left, int top, int width, int height)
{
    auto *l = new ui::ListView(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setCheckboxes(casillas == Casillas::Si);
    ui::placeTwips(l, left, top, width, height);
    return l;
}

// The bar dragged to share a tab's height between its two lists.
QWidget *separador(QWidget *padre, const char *nombre, int left, int top, int width, int height)
{
    // A bare widget with a vertical-resize cursor; the drag itself is handled in eventFilter.
    auto *w = new QWidget(padre);
    w->setObjectName(QLatin1String(nombre));
    w->setCursor(Qt::SizeVerCursor);
    ui::placeTwips(w, left, top, width, height);
    return w;
}

// A label ending a few pixels before the field it names, at its text's width.
void antesDe(QLabel *l, const QWidget *campo)
{
    // Keeps the label's row and puts its right edge 4 pixels left of the field.
    l->resize(l->sizeHint().width(), l->height());
    l->move(campo->x() - l->width() - 4, l->y());
}

// Used to set each list's title directly above the list's top.
int altoTwips(const QWidget *w) { return ui::pixelsToTwips(w->height()); }

// The bar's items as the window's design sets them: which are shown and usable.
// A designed bar is loaded from its stored properties, as every window's is:
// that is where its icon folder (PathSistema's, else the program folder's
// img_menu) is set and its icons are looked up.
void disenarBarra(actionbar::UtilZel *b)
{
    b->ReadProperties(vb::PropertyBag{
        {QStringLiteral("itemheight"), vb::Variant::single(600)},
        {QStringLiteral("normalbackcolor"), vb::Variant(2763306)},
        {QStringLiteral("activebackcolor"), vb::Variant(3881787)},
        {QStringLiteral("activebarcolor"), vb::Variant(13421772)},
    });
    // Every item is hidden first so that only the seven listed below end up shown. PLANILLA is
    // only enabled here, not made visible.
    for (int i = 0; i < b->Count(); ++i)
        b->SetItemVisible(b->Item(i)->Key, false);
    for (const char *k : {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"})
        b->SetItemVisible(QString::fromLatin1(k), true);
    b->SetItemEnabled(QStringLiteral("PLANILLA"), true);
}

// nombre is the object name. dataField is what Campo() matches. tag names the look-up table, and
// an empty tag means no look-up. largo is the maximum length, and left/top/width are twips inside
// the group box.
struct CampoCabecera {
    const char *nombre, *dataField, *tag;
    int largo, left, top, width;
};
// This order is the index in txtFields_ and the order in which Datosvalidos runs the rules. Labels
// are attached to entries 0, 3 and 4.
constexpr CampoCabecera kCampos[] = {
    {"TxtFields0", "SUCURSAL", "", 4, 1290, 150, 495},
    {"TxtFields1", "NUMERO", "", 8, 1770, 150, 855},
    {"TxtFields2", "LETRA", "", 1, 2610, 150, 255},
    {"TxtFields3", "CCOSTO", "CCOSTOS", 4, 3630, 150, 525},
    {"TxtFields4", "cuenta", "MA_CUENTAS", 15, 1290, 480, 1350},
};

} // namespace

FrmSolicitudAdmin::FrmSolicitudAdmin(QWidget *parent) : QWidget(parent)
{
    // The controls must exist before the key preview forwards anything to the action bar.
    construir();
    // Every key pressed in the window reaches the action bar once.
    preVista_ = std::make_unique<ui::KeyPreview>(*this, [this](const QKeyEvent &k) {
        const int code = ui::vbKeyCode(&k);
        // Keys with no virtual-key code (0) are not passed to the bar.
        if (code != 0)
            utilZel1_->KeyAnalisis(code);
    });
}

FrmSolicitudAdmin::~FrmSolicitudAdmin() = default;

void FrmSolicitudAdmin::construir()
{
    setObjectName(QStringLiteral("FrmSolicitudAdmin"));
    setWindowTitle(QStringLiteral("Administración de Solicitudes de Compra"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window's design size is 9420 x 6015 twips. enDisenio_ keeps the resize this causes from
    // running the layout before the controls exist.
    ui::placeTwips(this, 0, 0, 9420, 6015);

    utilZel1_ = new actionbar::UtilZel(this);
    utilZel1_->setObjectName(QStringLiteral("UtilZel1"));
    // The bar starts 120 twips left of the window and is wider than it. The print button is laid
    // over it and raised later so it stays on top.
    ui::placeTwips(utilZel1_, -120, 0, 9615, 855);
    disenarBarra(utilZel1_);

    cmdImprimir_ = new QPushButton(QStringLiteral("Imprimir Solicitud de Compra"), this);
    cmdImprimir_->setObjectName(QStringLiteral("cmdImprimir"));
    ui::placeTwips(cmdImprimir_, 6840, 0, 2355, 900);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    ui::placeTwips(tabs_, 0, 840, 9510, 5085);
    auto *tab0 = new QWidget;
    auto *tab1 = new QWidget;
    auto *tab2 = new QWidget;
    tabs_->addTab(tab0, QStringLiteral("Solicitudes de Compra"));
    tabs_->addTab(tab1, QStringLiteral("Solicitud de Cotización"));
    tabs_->addTab(tab2, QStringLiteral("Anuladas"));

    lblcab_ = titulo(tab0, QStringLiteral("Solicitudes de Compra"), 45, 390, 9360, 285);
    optArticulos_ = new QRadioButton(QStringLiteral("Por &Artículos"), tab0);
    optArticulos_->setObjectName(QStringLiteral("optArticulos"));
    ui::placeTwips(optArticulos_, 2205, 420 - kTira, 1215, 195);
    optArticulos_->setChecked(true);
    optUsuarios_ = new QRadioButton(QStringLiteral("Por &Usuarios - Proveedor - Unidad de Negocio"), tab0);
    optUsuarios_->setObjectName(QStringLiteral("optUsuarios"));
    ui::placeTwips(optUsuarios_, 3600, 420 - kTira, 4170, 195);
    // Each option is grown to at least its text's size at the application font, and the second is
    // pushed 12 pixels past the first so they cannot overlap.
    for (QRadioButton *o : {optArticulos_, optUsuarios_})
        o->resize(std::max(o->width(), o->sizeHint().width()), std::max(o->height(), o->sizeHint().height()));
    optUsuarios_->move(std::max(optUsuarios_->x(), optArticulos_->geometry().right() + 12), optUsuarios_->y());
    lvwCab_ = lista(tab0, "LvwCab", Casillas::Si, 60, 600 - kTira, 9390, 1890);
    // When the title or the options came out taller than designed, the list starts below whichever
    // ends lower.
    lvwCab_->move(lvwCab_->x(), std::max({lvwCab_->y(), lblcab_->geometry().bottom() + 1,
                                          optArticulos_->geometry().bottom() + 1}));
    picNivel_ = separador(tab0, "picNivel", 30, 2475 - kTira, 9375, 90);
    lblDet_ = titulo(tab0, QStringLiteral("Detalle de Solicitud de Compra"), 45, 2595, 9360, 285);
    lvwDet_ = lista(tab0, "LvwDet", Casillas::No, 30, 2865 - kTira, 9435, 1890);

    label1_ = titulo(tab1, QStringLiteral("Proveedores"), 75, 435, 2760, 240);
    lstPro_ = new QListWidget(tab1);
    lstPro_->setObjectName(QStringLiteral("LstPro"));
    ui::placeTwips(lstPro_, 75, 660 - kTira, 2745, 2205);
    frmSol_ = new QGroupBox(tab1);
    frmSol_->setObjectName(QStringLiteral("FrmSol"));
    ui::placeTwips(frmSol_, 2850, 345 - kTira, 6510, 2505);
    const auto etiqueta = [this](const QString &t, int left, int top) {
        auto *l = new QLabel(t, frmSol_);
        ui::placeTwips(l, left, top, 1200, 255);
        l->resize(l->sizeHint().width(), l->height());
        return l;
    };
    QLabel *nro = etiqueta(QStringLiteral("Nº de Solicitud:"), 135, 195);
    QLabel *cc = etiqueta(QStringLiteral("C.Costo:"), 3000, 180);
    QLabel *prov = etiqueta(QStringLiteral("Proveedor......:"), 135, 510);
    // One field per row of kCampos, five in all.
    for (size_t i = 0; i < txtFields_.size(); ++i) {
        const CampoCabecera &c = kCampos[i];
        auto *t = new QLineEdit(frmSol_);
        t->setObjectName(QString::fromLatin1(c.nombre));
        t->setProperty("DataField", QString::fromLatin1(c.dataField));
        t->setProperty("Tag", QString::fromLatin1(c.tag));
        // A field is not checked on leaving until it has had the focus; FocusIn arms it.
        t->setProperty("CausesValidation", false);
        t->setMaxLength(c.largo);
        t->setContextMenuPolicy(Qt::NoContextMenu);
        ui::placeTwips(t, c.left, c.top, c.width, 285);
        // The window filters each header field's focus, keys and mouse presses.
        t->installEventFilter(this);
        txtFields_[i] = t;
    }
    antesDe(nro, txtFields_[0]);
    antesDe(cc, txtFields_[3]);
    antesDe(prov, txtFields_[4]);
    lblCCosto_ = new QLabel(QStringLiteral("..."), frmSol_);
    lblCCosto_->setObjectName(QStringLiteral("lblCCosto"));
    ui::placeTwips(lblCCosto_, 4230, 180, 1965, 255);
    lblProv_ = new QLabel(QStringLiteral("..."), frmSol_);
    lblProv_->setObjectName(QStringLiteral("lblProv"));
    ui::placeTwips(lblProv_, 2700, 510, 2235, 255);
    const auto boton = [this](const QString &t, const char *nombre, int left) {
        auto *b = new QPushButton(t, frmSol_);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(true);
        ui::placeTwips(b, left, 105, 975, 750);
        b->resize(std::max(b->width(), b->sizeHint().width()), b->height());
        return b;
    };
    cmdGuardar_ = boton(QStringLiteral("&Guardar"), "cmdGuardar", 4575);
    cmdOC_ = boton(QStringLiteral("Generar &OC"), "cmdOC", 5070);
    cmdAnular_ = boton(QStringLiteral("&Anular"), "cmdAnular", 5520);
    // The article list lies inside the group box, not directly on the page, so kTira is not
    // subtracted.
    lvwArt_ = lista(frmSol_, "LvwArt", Casillas::Si, 45, 825, 6405, 1620);
    picNivel2_ = separador(tab1, "picNivel2", 75, 2865 - kTira, 9375, 105);
    lblpen_ = titulo(tab1, QStringLiteral("Solicitudes Pendientes"), 75, 2985, 2760, 240);
    lvwPen_ = lista(tab1, "LvwPen", Casillas::Si, 60, 3210 - kTira, 9315, 1830);

    lblAnul_ = titulo(tab2, QStringLiteral("Solicitudes de Cotización Anuladas"), 60, 375, 8670, 240);
    lvwAnul_ = lista(tab2, "LvwAnul", Casillas::No, 0, 615 - kTira, 9315, 4365);

    // Raising brings the group box above the other page controls, and the buttons above the box's
    // other children.
    for (QWidget *w : {static_cast<QWidget *>(frmSol_), static_cast<QWidget *>(cmdGuardar_),
                       static_cast<QWidget *>(cmdOC_), static_cast<QWidget *>(cmdAnular_)})
        w->raise();
    cmdImprimir_->raise();
    // The two bars are watched for drags, and the tab widget and its strip for tab changes.
    picNivel_->installEventFilter(this);
    picNivel2_->installEventFilter(this);
    tabs_->installEventFilter(this);
    tabs_->tabBar()->installEventFilter(this);
    // Tab runs through the header fields in order, then Guardar, Generar OC, Anular and the
    // article list.
    setTabOrder(txtFields_[0], txtFields_[1]);
    setTabOrder(txtFields_[1], txtFields_[2]);
    setTabOrder(txtFields_[2], txtFields_[3]);
    setTabOrder(txtFields_[3], txtFields_[4]);
    setTabOrder(txtFields_[4], cmdGuardar_);
    setTabOrder(cmdGuardar_, cmdOC_);
    setTabOrder(cmdOC_, cmdAnular_);
    setTabOrder(cmdAnular_, lvwArt_);

    connect(utilZel1_, &actionbar::UtilZel::click, this, [this](QString &tag) { UtilZel1_click(tag); });
    // Each handler runs through protegido under its routine name, so a failure goes to the shared
    // error handler with that name.
    connect(lvwCab_, &ui::ListView::itemClick, this,
            [this](int fila) { protegido(QStringLiteral("LvwCab_ItemClick"), [&] { LvwCab_ItemClick(fila); }); });
    connect(lvwCab_, &ui::ListView::itemCheck, this,
            [this](int fila) { protegido(QStringLiteral("LvwCab_ItemCheck"), [&] { LvwCab_ItemCheck(fila); }); });
    // Each list keeps its own sort state between clicks on its columns.
    connect(lvwCab_, &ui::ListView::columnClick, this, [this](int c) { ordenar(lvwCab_, ordenCab_, c); });
    connect(lvwDet_, &ui::ListView::columnClick, this, [this](int c) { ordenar(lvwDet_, ordenDet_, c); });
    connect(lvwPen_, &ui::ListView::itemCheck, this,
            [this](int fila) { protegido(QStringLiteral("LvwPen_ItemCheck"), [&] { LvwPen_ItemCheck(fila); }); });
    connect(lstPro_, &QListWidget::itemClicked, this,
            [this] { protegido(QStringLiteral("LstPro_Click"), [&] { LstPro_Click(); }); });
    for (QRadioButton *o : {optArticulos_, optUsuarios_})
        connect(o, &QRadioButton::clicked, this, [this] { protegido(QStringLiteral("Inicializa"), [&] { Inicializa(); }); });
    connect(cmdGuardar_, &QPushButton::clicked, this,
            [this] { protegido(QStringLiteral("cmdGuardar_Click"), [&] { cmdGuardar_Click(); }); });
    connect(cmdAnular_, &QPushButton::clicked, this,
            [this] { protegido(QStringLiteral("cmdAnular_Click"), [&] { cmdAnular_Click(); }); });
    connect(cmdOC_, &QPushButton::clicked, this, [this] { protegido(QStringLiteral("cmdOC_Click"), [&] { cmdOC_Click(); }); });
    connect(cmdImprimir_, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    // From here on, resizes run the layout.
    enDisenio_ = false;
}

// Runs f, and runs it again for as long as the error handler answers Retry. Error 5 ends quietly
// without a box. EndSignal is rethrown so that ending the program passes through. Any other answer
// returns, and exception types not caught here propagate.
template <typename F> void FrmSolicitudAdmin::protegido(const QString &rutina, F &&f)
{
    for (;;) {
        try {
            f();
            return;
        } catch (const vb::EndSignal &) {
            throw;
        } catch (const vb::VbError &e) {
            if (e.number() == 5)
                return;
            if (dorvzel2::gUtil().ManejarError(e, 18, rutina) != vb::AnswerRetry)
                return;
        }
    }
}

void FrmSolicitudAdmin::Form_Load()
{
    session::AplicarEstilo(this, true);
    session::SessionState &s = session::session();
    // The additional parameter of the session is kept upper-case, and a blank one becomes "0".
    s.gParametroAdicional = s.gParametroAdicional.toUpper();
    if (vb::Trim(s.gParametroAdicional).isEmpty())
        s.gParametroAdicional = QStringLiteral("0");
    dorvzel2::gUtil().InicializarFormulario(this, 0);
    TablaActiva = QString::fromLatin1(kTablaActiva);
    protegido(QStringLiteral("Inicializa"), [&] { Inicializa(); });
    // The layout runs once after Inicializa has filled the lists.
    Form_Resize();
}

// Reopens the active table, refills every list, empties the provider list, resets the bar, shows
// the first tab and clears the header.
void FrmSolicitudAdmin::Inicializa()
{
    AbrirRecordset(TablaActiva);
    CargaVista();
    InicializaArticulos();
    CargaPendientes();
    lstPro_->clear();
    DetalleOn(true);
    tabs_->setCurrentIndex(0);
    LimpiaCabecera();
    CargaAnuladas();
}

// Off true disables Nuevo. Borrar, Grabar and Reporte are always disabled here, and Cancelar and
// Cerrar always enabled. The branch, number and letter fields are disabled in either case.
void FrmSolicitudAdmin::DetalleOn(bool Off)
{
    utilZel1_->setNuevoEnabled(!Off);
    utilZel1_->setBorrarEnabled(false);
    utilZel1_->setCancelarEnabled(true);
    utilZel1_->setCerrarEnabled(true);
    utilZel1_->setGrabarEnabled(false);
    utilZel1_->setReporteEnabled(false);
    for (const char *c : {"SUCURSAL", "NUMERO", "LETRA"})
        Campo(QString::fromLatin1(c))->setEnabled(false);
}

void FrmSolicitudAdmin::AbrirRecordset(const QString &lTablaActiva)
{
    // The recordset object is created once and reused by every later open.
    if (!RsTabla)
        RsTabla = ado::Recordset::create();
    data::gDB().AbrirRecordset(SentenciaRegistroActivo(lTablaActiva), RsTabla, data::gDB().cnn(), 2, 3,
                               -1, true);
}

QLineEdit *FrmSolicitudAdmin::Campo(const QString &dataField) const
{
    const int i = dorvzel2::gTeclado().IndiceCampo(dataField, txtFields_);
    // nullptr when IndiceCampo finds no field with that data field.
    return i < 0 ? nullptr : txtFields_[size_t(i)];
}

// ---------------------------------------------------------------------------
// start, end, layout

void FrmSolicitudAdmin::closeEvent(QCloseEvent *event)
{
    // The close always goes ahead; Form_Unload then ends the process.
    event->accept();
    Form_Unload();
}

void FrmSolicitudAdmin::Form_Unload()
{
    // A failure while closing the recordset or ending the session is ignored, so the process still
    // ends.
    vb::resumeNext([&] { data::gDB().CierraRecordset(RsTabla); });
    vb::resumeNext([&] { session::FinalizarSistema(); });
    hide();
    ui::services().EndProcess(0);
}

void FrmSolicitudAdmin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Skipped while the controls are being built and while the window is minimized.
    if (!enDisenio_ && !isMinimized())
        Form_Resize();
}

// The layout fills the window whatever its state: without a window manager a
// maximized state never sticks, and asking for it again on every resize would
// never end.
void FrmSolicitudAdmin::Form_Resize()
{
    const int W = ui::pixelsToTwips(width());
    const int H = ui::pixelsToTwips(height());
    const int tabW = W - 100;
    // The tab control takes the window less 100 twips of width and 900 of height. A 9420 x 6015
    // window gives 9320 x 5115.
    const int tabH = H - 840 - 60;
    ubicar(tabs_, 0, 840, tabW, tabH);
    const int tabWidth = enTwips(tabs_).width();
    const int tabHeight = enTwips(tabs_).height();
    const QRect cab = enTwips(lvwCab_);
    // The request list gets half the tab's height, keeping its position.
    ubicar(lvwCab_, cab.x(), cab.y(), tabWidth - 100, tabHeight / 2);
    ubicar(lblcab_, enTwips(lblcab_).x(), enTwips(lblcab_).y(), enTwips(lvwCab_).width(), -1);
    splitter(picNivel_, 0);
    const QRect sol = enTwips(frmSol_);
    // The group box takes the tab's width less the provider list and a 200-twip margin.
    ubicar(frmSol_, sol.x(), sol.y(), tabWidth - enTwips(lstPro_).width() - 200, tabHeight / 2 - 300);
    // A splitter call with dy 0 recomputes everything below each bar from the sizes just set.
    splitter(picNivel2_, 0);
    AnchosVista();
    const QRect anul = enTwips(lvwAnul_);
    ubicar(lvwAnul_, anul.x(), anul.y(), tabWidth - 100, tabHeight - 700);
    ubicar(lblAnul_, enTwips(lblAnul_).x(), enTwips(lblAnul_).y(), enTwips(lvwAnul_).width(), -1);
}

// A splitter released dy twips below itself: the list above it grows by dy
// and what lies below follows. dy 0 lays the part out again.
void FrmSolicitudAdmin::splitter(QWidget *barra, int dy)
{
    const int tabWidth = enTwips(tabs_).width();
    const int tabHeight = enTwips(tabs_).height();
    // The detail list starts 300 twips below the request list and takes the rest of the tab less
    // 1330 twips. Example: with a tab height of 5115 and a request list of 2557, the detail height
    // is 5115 - 2557 - 1000 - 330 = 1228.
    if (barra == picNivel_) {
        const QRect cab = enTwips(lvwCab_);
        // A drag up gives a negative dy. A height driven below 0 leaves that control's height as
        // it was, through ubicar.
        ubicar(lvwCab_, cab.x(), cab.y(), cab.width(), cab.height() + dy);
        const QRect c = enTwips(lvwCab_);
        const int detTop = c.height() + c.y() + 300;
        ubicar(lvwDet_, enTwips(lvwDet_).x(), detTop, tabWidth - 100, tabHeight - c.height() - 1000 - kTira);
        ubicar(lblDet_, enTwips(lblDet_).x(), detTop - altoTwips(lblDet_), enTwips(lvwDet_).width(), -1);
        // The bar sits 300 twips above the detail list, which is the request list's bottom.
        ubicar(picNivel_, enTwips(picNivel_).x(), detTop - 300, c.width(), -1);
        return;
    }
    const QRect sol = enTwips(frmSol_);
    ubicar(frmSol_, sol.x(), sol.y(), sol.width(), sol.height() + dy);
    const QRect f = enTwips(frmSol_);
    // The article list fills the box less 100 twips of width and 900 of height, the height
    // covering the header fields above it.
    ubicar(lvwArt_, enTwips(lvwArt_).x(), enTwips(lvwArt_).y(), f.width() - 100, f.height() - 900);
    // The buttons are right-aligned from the box's edge: Anular 50 twips in, Generar OC 20 twips
    // before it, Guardar 30 twips before that.
    const int anular = f.width() - enTwips(cmdAnular_).width() - 50;
    ubicar(cmdAnular_, anular, enTwips(cmdAnular_).y(), -1, -1);
    const int oc = anular - enTwips(cmdOC_).width() + 20 - 40;
    ubicar(cmdOC_, oc, enTwips(cmdOC_).y(), -1, -1);
    ubicar(cmdGuardar_, oc - enTwips(cmdGuardar_).width() + 10 - 40, enTwips(cmdGuardar_).y(), -1, -1);
    ubicar(lstPro_, enTwips(lstPro_).x(), enTwips(lstPro_).y(), -1, f.height() - 300);
    // The names shown beside the fields take the room up to the buttons.
    for (QLabel *l : {lblProv_, lblCCosto_})
        l->resize(std::max(l->width(), cmdGuardar_->x() - l->x() - 4), l->height());
    // The pending list starts 270 twips below the box's height. Its title sits directly above it
    // and the bar 390 twips above.
    const int penTop = f.height() + 600 - kTira;
    ubicar(lvwPen_, enTwips(lvwPen_).x(), penTop, tabWidth - 100, tabHeight - f.height() - 700 - kTira);
    ubicar(lblpen_, enTwips(lblpen_).x(), penTop - altoTwips(lblpen_), enTwips(lvwPen_).width(), -1);
    ubicar(picNivel2_, enTwips(picNivel2_).x(), penTop - 350 - 40, enTwips(lvwPen_).width(), -1);
}

// ---------------------------------------------------------------------------
// keys, splitters and header fields

bool FrmSolicitudAdmin::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type tipo = event->type();
    // A press arms the drag. The release applies the pointer's y relative to the bar, so a release
    // 15 pixels below the bar grows the list above it by that many pixels in twips.
    if (watched == picNivel_ || watched == picNivel2_) {
        if (tipo == QEvent::MouseButtonPress) {
            Moviendo = true;
        } else if (tipo == QEvent::MouseButtonRelease && Moviendo) {
            Moviendo = false;
            const auto *m = static_cast<QMouseEvent *>(event);
            splitter(static_cast<QWidget *>(watched), ui::pixelsToTwips(int(m->position().y())));
        }
        // The bars still get their own events.
        return false;
    }
    if ((watched == tabs_->tabBar() || watched == tabs_) && cambiaDePestana(watched, event))
        return !salirDeLaPestana();
    auto *campo = qobject_cast<QLineEdit *>(watched);
    // Objects other than the five header fields get the default handling.
    if (!campo || std::find(txtFields_.begin(), txtFields_.end(), campo) == txtFields_.end())
        return QWidget::eventFilter(watched, event);
    switch (tipo) {
    case QEvent::FocusIn: {
        // Arms the check on leaving. Consultar is usable only in a field with a look-up tag (cost
        // centre and provider).
        campo->setProperty("CausesValidation", true);
        utilZel1_->setConsultaEnabled(!campo->property("Tag").toString().isEmpty());
        CampoActivo = campo;
        pintarFoco(campo, true);
        campo->selectAll();
        break;
    }
    case QEvent::FocusOut: {
        pintarFoco(campo, false);
        const auto razon = static_cast<QFocusEvent *>(event)->reason();
        // A box or another window taking the focus does not leave the field.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason
            && campo->property("CausesValidation").toBool())
            validarAlSalir(campo);
        break;
    }
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(event);
        const int code = ui::vbKeyCode(k);
        // Only Enter, and only when the keyboard helper counts it as accept, runs the rule. The
        // key is consumed so it goes no further.
        if (dorvzel2::gTeclado().EsTeclaAceptar(code) && code == 13) {
            protegido(QStringLiteral("CAMPO_VALIDA"), [&] { campoKeyDown(campo, code, ui::vbShiftState(k->modifiers())); });
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        CampoActivo = campo;
        // The right button runs the look-up instead of the context menu, which is disabled for
        // these fields. A left press passes on.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            protegido(QStringLiteral("cmdConsultar"), [&] { cmdConsultar(); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Whether the event changes the tab shown: a press on another tab, the wheel
// over the tab strip, or the keys that page through the tabs.
bool FrmSolicitudAdmin::cambiaDePestana(QObject *watched, QEvent *event) const
{
    QTabBar *tira = tabs_->tabBar();
    if (watched == tira && event->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(event);
        const int i = tira->tabAt(m->position().toPoint());
        // Only a left press on a different, existing tab counts.
        return m->button() == Qt::LeftButton && i >= 0 && i != tira->currentIndex();
    }
    // Every wheel event over the strip counts, even one that would not change the tab.
    if (watched == tira && event->type() == QEvent::Wheel)
        return true;
    if (watched == tabs_ && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl with Tab, Backtab, PageUp or PageDown on the tab widget counts.
        return (k->modifiers() & Qt::ControlModifier)
               && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp
                   || k->key() == Qt::Key_PageDown);
    }
    return false;
}

// A tab change hides the header field that has the focus, and a hidden field
// cannot take the focus back after its rule failed: the rule runs before the
// tab changes, and a failure keeps the clerk on the field's tab, in the field.
bool FrmSolicitudAdmin::salirDeLaPestana()
{
    auto *campo = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // True when the focus is not on an armed header field, so there is nothing to check.
    if (!campo || std::find(txtFields_.begin(), txtFields_.end(), campo) == txtFields_.end()
        || !campo->property("CausesValidation").toBool())
        return true;
    if (!validarAlSalir(campo))
        return false;
    // It passed: hiding it does not run it again.
    campo->setProperty("CausesValidation", false);
    return true;
}

// A header field's rule as the field is left; true when it passed.
bool FrmSolicitudAdmin::validarAlSalir(QLineEdit *campo)
{
    // The rule runs inside the press of a click that leaves the field, and its
    // statements let the loop run: that click's release waits until the press
    // has reached the control clicked. A rule that failed has put the clerk back
    // on the field after its box: the click does nothing (a click on Guardar
    // would check the field again and show the same box twice).
    ui::ClickGuard clic(this);
    // HayError is cleared so that only this run's result is read back below.
    HayError = false;
    protegido(QStringLiteral("CAMPO_VALIDA"), [&] { CampoValida(campo); });
    if (HayError)
        clic.dropClick();
    return !HayError;
}

void FrmSolicitudAdmin::pintarFoco(QLineEdit *campo, bool conFoco)
{
    const session::SessionState &s = session::session();
    // The session's highlight colours while the field has the focus, black on white otherwise.
    ui::pintarCaja(campo, conFoco ? colorVb(s.gColorFondo) : QColor(Qt::white),
                   conFoco ? colorVb(s.gColorLetra) : QColor(Qt::black));
}

// Enter in a header field (also as other code calls it): the field's rule, not
// run again when the field is left, and the focus on when it passed.
void FrmSolicitudAdmin::campoKeyDown(QLineEdit *campo, int keyCode, int shift)
{
    if (!dorvzel2::gTeclado().EsTeclaAceptar(keyCode))
        return;
    CampoValida(campo);
    // Disarmed whether the rule passed or not, so leaving the field after Enter does not check it
    // a second time.
    campo->setProperty("CausesValidation", false);
    // The focus moves on only on success and only if no box has taken it away.
    if (!HayError && campo->hasFocus())
        dorvzel2::gTeclado().PasarFoco(keyCode, shift, campo);
}

bool FrmSolicitudAdmin::CampoValida(QLineEdit *Texto)
{
    HayError = false;
    // Checks the trimmed value. The data field is compared upper-case, so "cuenta" matches CUENTA.
    QString v = vb::Trim(Texto->text());
    const QString campo = Texto->property("DataField").toString().toUpper();
    QString falla;
    // A look-up whose statement failed (a busy database, its box already shown)
    // says nothing of the code: no second box, and the field keeps the focus.
    bool sinRespuesta = false;
    data::DB_Dll &db = data::gDB();
    if (campo == QLatin1String("CUENTA")) {
        if (v.isEmpty()) {
            falla = QStringLiteral("Debe informar el proveedor");
        } else {
            ado::RecordsetPtr rs = ado::Recordset::create();
            int porOpcional = 0;
            // On a hit the field is rewritten with v as it stands after the look-up.
            const bool hallada = lookup::ExisteCuenta(v, &rs, true, &porOpcional);
            if (hallada)
                Texto->setText(v);
            // Not found with a closed recordset means the statement itself failed, not that the
            // code is unknown.
            sinRespuesta = !hallada && rs->State() == ado::adStateClosed;
            db.CierraRecordset(rs);
            // A fresh recordset for the provider-account read.
            rs = ado::Recordset::create();
            if (sinRespuesta) {
                lblProv_->setText(QStringLiteral("..."));
            } else if (db.ExisteEnTabla(kCuentaDelProveedor.Tabla(), v, kCuentaDelProveedor.Clave(), rs, 8,
                                        CondicionCuentaProveedor(v), true)) {
                lblProv_->setText(dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QStringLiteral("Descripcion")).Value()).toString());
                db.CierraRecordset(rs);
                // During a full header check the articles are not ticked again for the provider.
                if (!ValidandoCabecera)
                    MarcaArticulosProveedor(v);
            } else {
                lblProv_->setText(QStringLiteral("..."));
                // UltimaBusquedaFallida tells a failed statement from a missing row; only a
                // missing row gets a box.
                sinRespuesta = db.UltimaBusquedaFallida();
                if (!sinRespuesta)
                    falla = QStringLiteral("El Proveedor Informado no Existe!!!");
            }
        }
    } else if (campo == QLatin1String("CCOSTO")) {
        // An empty cost centre passes.
        if (!v.isEmpty()) {
            ado::RecordsetPtr rs = ado::Recordset::create();
            if (db.ExisteEnTabla(kCentroDeCosto.Tabla(), v, kCentroDeCosto.Clave(), rs, 8, QString(), true)) {
                lblCCosto_->setText(dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QStringLiteral("Descripcion")).Value()).toString());
                db.CierraRecordset(rs);
            } else {
                lblCCosto_->setText(QStringLiteral("..."));
                sinRespuesta = db.UltimaBusquedaFallida();
                if (!sinRespuesta)
                    falla = QStringLiteral("El Centro de costo Informado no Existe!!!");
            }
        }
    } else if (campo == QLatin1String("SUCURSAL") || campo == QLatin1String("NUMERO")) {
        // A non-negative number is zero-padded. "12" in SUCURSAL becomes "0012" and "5" in NUMERO
        // becomes "00000005". Text that is not a number, or is negative such as "-3", is left as
        // typed. LETRA has no rule and always passes.
        const int ancho = campo == QLatin1String("SUCURSAL") ? 4 : 8;
        bool numero = false;
        const qlonglong n = v.toLongLong(&numero);
        if (!v.isEmpty() && numero && n >= 0)
            Texto->setText(QString::number(n).rightJustified(ancho, QLatin1Char('0')));
    }
    if (falla.isEmpty() && !sinRespuesta)
        return true;
    HayError = true;
    // When only the statement failed, its box has already been shown, and the field just takes the
    // focus back.
    if (!falla.isEmpty())
        ui::MsgBox(falla, ui::vbCritical, kAvisoOperador);
    IrACampo(Texto);
    return false;
}

void FrmSolicitudAdmin::IrACampo(QLineEdit *campo)
{
    // A disabled or hidden field cannot take the focus, so it is left alone.
    if (campo->isEnabled() && campo->isVisible())
        ui::volverAlCampo(campo);
}

bool FrmSolicitudAdmin::Datosvalidos()
{
    // ValidandoCabecera stops the provider rule from ticking articles while the whole header is
    // checked.
    ValidandoCabecera = true;
    HayError = false;
    // Runs the rules in kCampos order and stops at the first failure. The disabled branch and
    // number fields are still padded on the way.
    for (QLineEdit *t : txtFields_)
        if (!CampoValida(t))
            break;
    ValidandoCabecera = false;
    return !HayError;
}

void FrmSolicitudAdmin::cmdConsultar()
{
    // Before any header field had the focus there is nothing to look up.
    if (!CampoActivo)
        return;
    // Only a field with a look-up tag has a table to search.
    const QString tag = CampoActivo->property("Tag").toString();
    if (tag.isEmpty())
        return;
    lookup::Lib_ClsCons3 &consulta = lookup::gConsulta();
    const auto buscar = [&](const QString &tabla, const QString &condicion) {
        consulta.CampoDevuelto = QStringLiteral("CODIGO");
        QString campoBusqueda, where = condicion;
        consulta.ConsultaSearch(tabla, nullptr, QString(), &campoBusqueda, &where, QString(), false, QString());
        // The chosen code goes through the Enter path, so its rule runs and the focus moves on
        // when it passes.
        CampoActivo->setText(vb::Trim(consulta.ValorDevuelto.toString()));
        campoKeyDown(CampoActivo, 13, 0);
    };
    if (tag.compare(QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive) == 0)
        buscar(QStringLiteral("MA_CUENTAS"), QStringLiteral(" TIPOVISTA= 'PR'"));
    else if (tag.compare(QLatin1String("CCOSTOS"), Qt::CaseInsensitive) == 0)
        buscar(QStringLiteral("TA_CCOSTO"), QString());
}

void FrmSolicitudAdmin::UtilZel1_click(QString &BTag)
{
    // While the purchase-voucher program runs the window takes no command.
    if (esperando_)
        return;
    // Commands are matched whatever their case.
    const QString comando = BTag.toUpper();
    const QString rutina = QStringLiteral("UtilZel1_click");
    if (comando == QLatin1String("NUEVO")) {
        protegido(rutina, [&] { Inicializa(); });
    } else if (comando == QLatin1String("BORRAR")) {
        // Only a Yes answer goes on to the deletion.
        if (ui::MsgBox(QStringLiteral("Confirma la baja de este registro?"), 308, QStringLiteral("Atención!")) != ui::vbYes)
            return;
        protegido(rutina, [&] {
            ValidandoCabecera = true;
            // Both BORRAR and GRABAR check the whole header and, when it passes, reload the
            // window; BORRAR also reopens the active table.
            if (Datosvalidos() && !HayError) {
                Inicializa();
                AbrirRecordset(TablaActiva);
            }
            ValidandoCabecera = false;
        });
    } else if (comando == QLatin1String("GRABAR")) {
        protegido(rutina, [&] {
            ValidandoCabecera = true;
            if (Datosvalidos() && !HayError)
                Inicializa();
            ValidandoCabecera = false;
        });
    } else if (comando == QLatin1String("PLANILLA")) {
        protegido(rutina, [&] {
            dorvzel2::gReporteTabla().VerTabla(QStringLiteral("SolicitudCpraDet"), data::gDB().gConnString,
                                               QStringLiteral("Reporte ") + windowTitle());
        });
    } else if (comando == QLatin1String("CONSULTAR")) {
        protegido(rutina, [&] { cmdConsultar(); });
    } else if (comando == QLatin1String("REPORTE")) {
        protegido(rutina, [&] { ImprimeCotizacion(); });
    } else if (comando == QLatin1String("CERRAR")) {
        // Ends the process directly through Form_Unload.
        Form_Unload();
    } else if (comando == QLatin1String("CANCELAR")) {
        // Only a Yes answer discards the header and reloads the window.
        if (ui::MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), 292,
                       QStringLiteral("Aviso al Operador"))
            != ui::vbYes)
            return;
        protegido(rutina, [&] {
            Inicializa();
            AbrirRecordset(TablaActiva);
        });
    }
}

} // namespace quotations
