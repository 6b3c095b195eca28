// The sheet window: controls and layout, loading, resizing, closing, the key
// preview, the action bar's commands, the query and the grid's layout.
#include "sheet/frm_orbeliaoc.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/fuentes.h"
#include "platform/ui/recordset_source.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"
#include "session/apariencia.h"
#include "sheet/orbeliaoc.h"
#include "sheet/where_planilla.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

constexpr long kVerde = 65280;            // &HFF00: editable header before a query
constexpr long kCeleste = 0xFFFF00;       // &HFFFF00: editable header after a query
// Top of the grid and the help panel in twips; Form_Resize keeps the grid there.
constexpr int kTopeGrilla = 2280;

// The one sheet window made by frmOrbeliaoc; the destructor and releaseGlobals set it back to
// null.
Frm_Orbeliaoc *gVentana = nullptr;

// Packs left, top, width and height in twips into a QRect; ubicar hands them on to placeTwips.
QRect tw(int left, int top, int width, int height) { return QRect(left, top, width, height); }

void ubicar(QWidget *w, const QRect &r) { ui::placeTwips(w, r.x(), r.y(), r.width(), r.height()); }

// A box that takes a code of `largo` characters (an account of fifteen) shows the
// longest one whole: at least as wide as that many of its font's widest digit,
// inside its frame and QLineEdit's margins; never narrower than its design.
void anchoParaElCodigo(QLineEdit *caja, int largo)
{
    // A box with no limit (0) keeps its design width.
    if (largo <= 0)
        return;
    // The widest of the ten digits is used, so any code of that length fits.
    const QFontMetricsF fm(caja->font());
    qreal digito = 0;
    for (char c = '0'; c <= '9'; ++c)
        digito = std::max(digito, fm.horizontalAdvance(QLatin1Char(c)));
    const int marco = caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, caja) : 0;
    const QMargins m = caja->textMargins();
    // Digits plus the frame on both sides, 4 pixels of slack, the text margins, any left overhang
    // of the font, and the room the widget keeps outside its contents. For example, digits 7.2
    // wide for 15 characters give 108; with a frame of 1 and nothing else this makes 114.
    const int ancho = int(std::ceil(digito * largo)) + 2 * marco + 4 + m.left() + m.right()
                      + std::max(0, -QFontMetrics(caja->font()).minLeftBearing()) + (caja->width() - caja->contentsRect().width());
    // Only grows: a design width already wide enough is kept.
    if (ancho > caja->width())
        caja->resize(ancho, caja->height());
}

// The action bar's entries as the window's design keeps them: its item height,
// its colours and the state of every item it can address.
vb::PropertyBag disenoUtilZel1()
{
    // Values read by the action bar's ReadProperties.
    vb::PropertyBag bag{
        {QStringLiteral("itemheight"), vb::Variant::single(600)},
        {QStringLiteral("normalbackcolor"), vb::Variant(2763306)},
        {QStringLiteral("activebackcolor"), vb::Variant(3881787)},
        {QStringLiteral("activebarcolor"), vb::Variant(13421772)},
    };
    struct Estado {
        const char *nombre;
        bool habilitado;
        bool visible;
    };
    static const Estado kEstados[] = {
        {"nuevo", true, true}, {"borrar", true, true}, {"reporte", true, true},
        {"consultar", true, true}, {"planilla", true, false}, {"cancelar", true, true},
        {"grabar", true, true}, {"cerrar", true, true}, {"cliente", true, false},
        {"pedido", true, false}, {"remito", true, false}, {"cajero", true, false},
        {"caja", false, false}, {"unidadnegocio", true, false}, {"importar", true, false},
        {"procesaria", true, false}, {"pantalla", true, false}, {"impresora", true, false},
        {"compartir", true, false}, {"ajustes", true, false}, {"cambiar", false, false},
        {"change", false, false}, {"caus", false, false},
    };
    // Each item writes two entries, its name with "enabled" and with "visible"; for example
    // "planilla" gives planillaenabled true and planillavisible false.
    for (const Estado &e : kEstados) {
        const QString nombre = QString::fromLatin1(e.nombre);
        bag.WriteProperty(nombre + QStringLiteral("enabled"), vb::Variant(e.habilitado));
        bag.WriteProperty(nombre + QStringLiteral("visible"), vb::Variant(e.visible));
    }
    return bag;
}

void fondo(QWidget *w, long color)
{
    // Paints the widget's Window colour from a number; without autoFillBackground a child such as
    // a QLabel would not paint it.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colorVb(color));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// An event handler's failure that it does not handle itself is reported, never
// let through the window system's event delivery.
template <class F>
void protegido(F &&handler)
{
    // Only vb::VbError is reported here; any other exception type passes on.
    try {
        handler();
    } catch (const vb::VbError &e) {
        dorvzel2::gUtil().ManejarError(e);
    }
}

int manejarError(const vb::VbError &e, const QString &rutina)
{
    // Reports with buttons 18 and the routine's name, and returns the answer for the StepRunner
    // that asked.
    return dorvzel2::gUtil().ManejarError(e, 18, rutina);
}

} // namespace

// ---------------------------------------------------------------------------
// construction

Frm_Orbeliaoc::Frm_Orbeliaoc(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Orbeliaoc"));
    setWindowTitle(QStringLiteral("Planilla Control de Ordenes de Compra"));
    // The design size in twips, before the controls are placed inside it.
    ui::placeTwips(this, 0, 0, 9660, 6300);
    // The controls must exist before fijarTamanoMinimo measures them and before conectarEventos
    // connects to them; Form_Load runs last because it fills them.
    crearControles();
    fijarTamanoMinimo();
    conectarEventos();
    // Key presses anywhere in the window reach Form_KeyDown, and through it the action bar, when
    // they carry a key code other than 0.
    vistaPrevia_ = std::make_unique<ui::KeyPreview>(*this, [this](const QKeyEvent &k) {
        const int code = ui::vbKeyCode(&k);
        if (code != 0)
            Form_KeyDown(code, ui::vbShiftState(k.modifiers()));
    });
    Form_Load();
}

Frm_Orbeliaoc::~Frm_Orbeliaoc()
{
    // Cleared only when it points at this window, so a later frmOrbeliaoc call builds a fresh one.
    if (gVentana == this)
        gVentana = nullptr;
}

void Frm_Orbeliaoc::crearFiltro(int index, int label, const QString &texto, const QString &dataField,
                                int maxLength, const QString &tag, const QRect &etiqueta, const QRect &caja)
{
    // The label and the box fill their own slots of Label1 and TxtFields. Handlers find a box by
    // its slot or by its DataField through Campo.
    Label1[label] = new QLabel(texto, Frame1);
    Label1[label]->setObjectName(QStringLiteral("Label1"));
    Label1[label]->setProperty("Index", label);
    ubicar(Label1[label], etiqueta);
    auto *t = new CajaTexto(Frame1);
    t->setObjectName(QStringLiteral("TxtFields"));
    // Each box is named "TxtFields" and carries its slot as the dynamic property "Index".
    t->setProperty("Index", index);
    t->setDataField(dataField);
    t->setMaxLength(maxLength);
    t->setTag(tag);
    t->setContextMenuPolicy(Qt::NoContextMenu);   // the right button opens the lookup
    ubicar(t, caja);
    // Runs after ubicar, so the design width is the smallest the box can have.
    anchoParaElCodigo(t, maxLength);
    TxtFields[index] = t;
}

void Frm_Orbeliaoc::crearControles()
{
    UtilZel1 = new actionbar::UtilZel(this);
    UtilZel1->setObjectName(QStringLiteral("UtilZel1"));
    // Starts left of the window's edge; Form_Resize later gives it the window's width.
    ui::placeTwips(UtilZel1, -120, 0, 10335, 855);
    UtilZel1->ReadProperties(disenoUtilZel1());

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    ubicar(Frame1, tw(-15, 345, 9735, 2055));

    // Label slot 4 is the header over the order-number range; the filter labels take 0–3, 5, 10–13
    // and the help labels 6–9.
    Label1[4] = new QLabel(QStringLiteral("ORDEN DE COMPRA "), Frame1);
    Label1[4]->setAlignment(Qt::AlignCenter);
    fondo(Label1[4], 0xFFFF80);
    ubicar(Label1[4], tw(4605, 570, 3360, 255));

    // The order-number range has no length limit and no lookup tag; EjecutarConsulta fills in and
    // formats its values.
    crearFiltro(4, 5, QStringLiteral("Desde"), QStringLiteral("ocdesde"), 0, {}, tw(4635, 855, 525, 255),
                tw(5175, 825, 1065, 285));
    crearFiltro(7, 11, QStringLiteral("Hasta"), QStringLiteral("ochasta"), 0, {}, tw(6300, 855, 540, 255),
                tw(6855, 840, 1065, 285));
    crearFiltro(8, 13, QStringLiteral("Sucursal "), QStringLiteral("sucursal"), 4,
                QStringLiteral("V_TA_UNIDADNEGOCIO"), tw(4635, 1185, 840, 255), tw(5490, 1140, 765, 285));
    // Account boxes take up to 15 characters and look up in VT_CLIENTES; the date boxes take 10
    // and are tagged FECHA.
    crearFiltro(0, 0, QStringLiteral("Cuenta"), QStringLiteral("CuentaDesde"), 15, QStringLiteral("VT_CLIENTES"),
                tw(90, 600, 720, 255), tw(825, 600, 1335, 285));
    crearFiltro(1, 1, QStringLiteral("Hasta"), QStringLiteral("CuentaHasta"), 15, QStringLiteral("VT_CLIENTES"),
                tw(2445, 600, 495, 255), tw(2955, 600, 1335, 285));
    crearFiltro(2, 2, QStringLiteral("Fecha "), QStringLiteral("FechaDesde"), 10, QStringLiteral("FECHA"),
                tw(90, 840, 720, 255), tw(825, 840, 1335, 285));
    crearFiltro(3, 3, QStringLiteral("Hasta"), QStringLiteral("FechaHasta"), 10, QStringLiteral("FECHA"),
                tw(2430, 855, 510, 255), tw(2955, 840, 1335, 285));
    crearFiltro(6, 12, QStringLiteral("U.Neg."), QStringLiteral("Unegocio"), 4,
                QStringLiteral("V_TA_UNIDADNEGOCIO"), tw(90, 1110, 720, 255), tw(825, 1095, 765, 285));
    crearFiltro(5, 10, QStringLiteral("Nombre Usuario"), QStringLiteral("usuario"), 10, {},
                tw(120, 1605, 1305, 255), tw(1440, 1590, 3210, 285));

    CmbLetra = new QComboBox(Frame1);
    CmbLetra->setObjectName(QStringLiteral("CmbLetra"));
    CmbLetra->setEditable(false);
    ubicar(CmbLetra, tw(6840, 1185, 1095, 315));

    cmdEdit = new QPushButton(QStringLiteral("Modificar"), Frame1);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    ubicar(cmdEdit, tw(8040, 525, 1320, 1230));   // below the action bar, whose foot is at 855

    ImgHelp = new QToolButton(Frame1);
    ImgHelp->setObjectName(QStringLiteral("ImgHelp"));
    ImgHelp->setText(QStringLiteral("?"));
    ImgHelp->setAutoRaise(true);
    ImgHelp->setFocusPolicy(Qt::NoFocus);
    ubicar(ImgHelp, tw(9360, 1680, 225, 240));

    QFont negrita = ui::fuenteDeCara(QStringLiteral("MS Sans Serif"), 8.25);
    negrita.setBold(true);
    CmdEjecutar = new QPushButton(QStringLiteral("&Ejecutar >>>"), this);
    CmdEjecutar->setObjectName(QStringLiteral("CmdEjecutar"));
    CmdEjecutar->setFont(negrita);
    ubicar(CmdEjecutar, tw(4680, 1950, 1335, 255));

    CmdCompletar = new QPushButton(QStringLiteral("Repetir"), this);
    CmdCompletar->setObjectName(QStringLiteral("CmdCompletar"));
    QFont negritaCompletar = CmdCompletar->font();
    negritaCompletar.setBold(true);
    CmdCompletar->setFont(negritaCompletar);
    ubicar(CmdCompletar, tw(6240, 1950, 1695, 255));

    MSflexGrid1 = new ui::FlexGrid(this);
    MSflexGrid1->setObjectName(QStringLiteral("MSflexGrid1"));
    MSflexGrid1->setFixedRows(1);
    MSflexGrid1->setFixedCols(0);
    ubicar(MSflexGrid1, tw(0, kTopeGrilla, 8415, 3885));

    FrmHelp = new QFrame(this);
    FrmHelp->setObjectName(QStringLiteral("FrmHelp"));
    FrmHelp->setFrameShape(QFrame::NoFrame);
    fondo(FrmHelp, 0xC0FFFF);
    ubicar(FrmHelp, tw(5280, kTopeGrilla, 4335, 1815));
    // The first help text is empty; the four texts fill label slots 6 to 9, in the order of
    // lugares.
    const QStringList ayudas = {
        QString(),
        QString::fromUtf8("* Aviso: En algunas configuraciones se verá la fecha en formato americano, "
                          "esto es: Año, mes y día"),
        QStringLiteral("* Las columnas celeste son editables"),
        QStringLiteral("* Clic sobre la/s Columna/s para Ordenar"),
    };
    const std::array<QRect, 4> lugares = {tw(120, 120, 4095, 255), tw(120, 420, 4095, 615),
                                          tw(120, 1080, 4095, 255), tw(120, 1380, 4095, 255)};
    for (int i = 0; i < 4; ++i) {
        QLabel *l = new QLabel(ayudas[i], FrmHelp);
        l->setObjectName(QStringLiteral("Label1"));
        l->setProperty("Index", 6 + i);
        l->setWordWrap(true);
        ubicar(l, lugares[size_t(i)]);
        Label1[size_t(6 + i)] = l;
    }
    // Hidden until the "?" button shows it; AyudaVisible follows its state.
    FrmHelp->hide();

    TxtEdit = new CajaTexto(this);
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->setFrame(false);
    ubicar(TxtEdit, tw(2760, 3360, 855, 285));
    // The grid's cell editor, hidden until a cell is edited.
    TxtEdit->hide();

    // Stacking: the filter frame sits lowest, so the action bar it overlaps stays on top, and the
    // help panel and the cell editor show over the grid.
    Frame1->lower();
    FrmHelp->raise();
    TxtEdit->raise();
    UtilZel1->raise();

    // Tab order of the filter panel: the boxes as the panel shows them.
    QWidget *orden[] = {TxtFields[0], TxtFields[1], TxtFields[2], TxtFields[3], TxtFields[6], TxtFields[5],
                        TxtFields[4], TxtFields[7], TxtFields[8], CmbLetra, CmdEjecutar, MSflexGrid1};
    // Each pair chains one control to the next, so Tab goes through the boxes, the letter list,
    // Ejecutar and then the grid.
    for (size_t i = 1; i < std::size(orden); ++i)
        QWidget::setTabOrder(orden[i - 1], orden[i]);
}

void Frm_Orbeliaoc::conectarEventos()
{
    // Every connection wraps its handler in protegido, so a VbError is reported and does not
    // escape the event delivery.
    connect(UtilZel1, &actionbar::UtilZel::click, this, [this](QString &tag) { protegido([&] { UtilZel1_click(tag); }); });
    connect(CmdEjecutar, &QPushButton::clicked, this, [this] { protegido([&] { CmdEjecutar_Click(); }); });
    connect(CmdCompletar, &QPushButton::clicked, this, [this] { protegido([&] { CmdCompletar_Click(); }); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { protegido([&] { cmdEdit_Click(); }); });
    connect(ImgHelp, &QToolButton::clicked, this, [this] { protegido([&] { ImgHelp_Click(); }); });

    // The slot is captured by value, so each box's handlers receive their own index.
    for (int i = 0; i < int(TxtFields.size()); ++i) {
        CajaTexto *t = TxtFields[size_t(i)];
        connect(t, &CajaTexto::GotFocus, this, [this, i] { protegido([&] { TxtFields_GotFocus(i); }); });
        connect(t, &CajaTexto::LostFocus, this, [this, i] { protegido([&] { TxtFields_LostFocus(i); }); });
        // The key code and the character go by reference, so the handlers can change or cancel
        // them.
        connect(t, &CajaTexto::KeyDown, this, [this, i](int &k, int s) { protegido([&] { TxtFields_KeyDown(i, k, s); }); });
        connect(t, &CajaTexto::KeyPress, this, [this, i](int &a) { protegido([&] { TxtFields_KeyPress(i, a); }); });
        connect(t, &CajaTexto::MouseDown, this, [this, i](int b, int s) { protegido([&] { TxtFields_MouseDown(i, b, s); }); });
    }

    connect(TxtEdit, &CajaTexto::GotFocus, this, [this] { protegido([&] { TxtEdit_GotFocus(); }); });
    connect(TxtEdit, &CajaTexto::KeyDown, this, [this](int &k, int s) { protegido([&] { TxtEdit_KeyDown(k, s); }); });
    connect(TxtEdit, &CajaTexto::KeyPress, this, [this](int &a) { protegido([&] { TxtEdit_KeyPress(a); }); });

    ui::FlexGrid *g = MSflexGrid1;
    connect(g, &ui::FlexGrid::Click, this, [this] { protegido([&] { MSflexGrid1_Click(); }); });
    connect(g, &ui::FlexGrid::DblClick, this, [this] { protegido([&] { MSflexGrid1_DblClick(); }); });
    connect(g, &ui::FlexGrid::KeyPress, this, [this](int &a) { protegido([&] { MSflexGrid1_KeyPress(a); }); });
    connect(g, &ui::FlexGrid::KeyDown, this, [this](int &k, int s) { protegido([&] { MSflexGrid1_KeyDown(k, s); }); });
    connect(g, &ui::FlexGrid::EnterCell, this, [this] { protegido([&] { MSflexGrid1_EnterCell(); }); });
    connect(g, &ui::FlexGrid::LeaveCell, this, [this] { protegido([&] { MSflexGrid1_LeaveCell(); }); });
    connect(g, &ui::FlexGrid::GotFocus, this, [this] { protegido([&] { MSflexGrid1_GotFocus(); }); });
}

CajaTexto *Frm_Orbeliaoc::Campo(const QString &dataField) const
{
    const int i = dorvzel2::gTeclado().IndiceCampo(dataField, TxtFields);
    // A name IndiceCampo does not find (an index below 0) gives null.
    return i < 0 ? nullptr : TxtFields[size_t(i)];
}

// ---------------------------------------------------------------------------
// column expressions

QString Frm_Orbeliaoc::EliminaResto(QString &campo) const
{
    // The caller's text is trimmed in place.
    campo = vb::Trim(campo);
    if (campo.isEmpty())
        return QString();
    // Any letter case of " AS " counts.
    if (!campo.contains(QStringLiteral(" AS "), Qt::CaseInsensitive))
        return campo;
    // The text is kept up to and including its first blank: "t.Fecha AS Alta" gives "t.Fecha ".
    return campo.left(campo.indexOf(QLatin1Char(' ')) + 1);
}

int Frm_Orbeliaoc::IndiceFG(const QString &nombre) const
{
    const QString buscado = vb::Trim(nombre);
    // Scans only columns that exist in both the sheet's definition and the grid.
    const int ultima = std::min<int>(DefPlanilla::kUltimaColumna, MSflexGrid1->Cols() - 1);
    for (int i = 0; i <= ultima; ++i) {
        // The header cell is compared as it stands against the trimmed name, without regard to
        // letter case.
        if (MSflexGrid1->TextMatrix(0, i).compare(buscado, Qt::CaseInsensitive) == 0)
            return i;
    }
    // No match gives 0, the same as the first column.
    return 0;
}

// ---------------------------------------------------------------------------
// grid layout

void Frm_Orbeliaoc::InicializaGrids()
{
    const DefPlanilla &p = gPlanilla();
    ui::FlexGrid *g = MSflexGrid1;
    // Each step's failure is reported under "InicializaGrids" by the StepRunner.
    vb::StepRunner([](const vb::VbError &e) { return manejarError(e, QStringLiteral("InicializaGrids")); })
        .step([g] { g->Clear(); })
        .step([g] { g->setRows(30); })
        .step([g] { g->setCols(DefPlanilla::kUltimaColumna + 1); })
        .step([g] { g->setRow(0); })
        .step([g, &p] {
            for (int i = 0; i <= DefPlanilla::kUltimaColumna; ++i) {
                // Widths come from gAnchos; the header cell of every editable column is painted
                // kVerde, and setCol has to come first because the colour goes to the current
                // cell.
                g->setColWidth(i, p.gAnchos[size_t(i)]);
                g->setCol(i);
                if (p.gEditable[size_t(i)])
                    g->setCellBackColor(kVerde);
            }
        })
        .step([this, g] {
            // A grid that had the focus hands it to the first filter box, so the
            // next key (Esc closes an empty sheet) has a control to reach.
            const bool conFoco = g->hasFocus();
            // The grid stays disabled until EjecutarConsulta enables it.
            g->setEnabled(false);
            if (conFoco)
                Campo(QStringLiteral("CuentaDesde"))->setFocus(Qt::OtherFocusReason);
        })
        .run();
}

void Frm_Orbeliaoc::Pintaeditar()
{
    const DefPlanilla &p = gPlanilla();
    // Row 0 with each column made current, since setCellBackColor paints the current cell; only
    // editable columns turn kCeleste.
    MSflexGrid1->setRow(0);
    for (int i = 0; i <= DefPlanilla::kUltimaColumna; ++i) {
        MSflexGrid1->setCol(i);
        if (p.gEditable[size_t(i)])
            MSflexGrid1->setCellBackColor(kCeleste);
    }
}

// ---------------------------------------------------------------------------
// load, resize, unload, keys

void Frm_Orbeliaoc::Form_Load()
{
    dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    // Each step runs under resumeNext, so one failure does not stop the later steps.
    vb::resumeNext([&] { util.InicializarFormulario(this, 0); });
    vb::resumeNext([&] { session::AplicarIcono(this); });
    vb::resumeNext([&] { InicializaGrids(); });
    vb::resumeNext([&] { session::AplicarEstilo(this, true); });
    vb::resumeNext([&] {
        // Before any query only close, cancel, query and report can be used.
        UtilZel1->setNuevoEnabled(false);
        UtilZel1->setBorrarEnabled(false);
        UtilZel1->setGrabarEnabled(false);
        UtilZel1->setCerrarEnabled(true);
        UtilZel1->setCancelarEnabled(true);
        UtilZel1->setConsultaEnabled(true);
        UtilZel1->setPlanillaEnabled(false);
        UtilZel1->setReporteEnabled(true);
    });
    vb::resumeNext([&] { util.AlCargarFormulario(this); });
    vb::resumeNext([&] {
        CmbLetra->addItem(QStringLiteral("X"));
        CmbLetra->addItem(QStringLiteral("C"));
        // The list offers X and C, with X selected.
        CmbLetra->setCurrentIndex(CmbLetra->findText(QStringLiteral("X")));
    });
    // The branch filter starts at "0001".
    vb::resumeNext([&] { Campo(QStringLiteral("sucursal"))->setText(QStringLiteral("0001")); });
    // Clears any error a step left behind.
    vb::Err().Clear();
}

// The smallest size at which every control shows whole: the filter frame's
// controls, the buttons under it and the help panel, and the grid's header
// with three rows. Below it the window would hide "Modificar" and "?".
void Frm_Orbeliaoc::fijarTamanoMinimo()
{
    QRect todo;
    // The frame's children are moved into window coordinates by the frame's position.
    for (const QWidget *c : Frame1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        todo |= c->geometry().translated(Frame1->pos());
    todo |= CmdEjecutar->geometry();
    todo |= CmdCompletar->geometry();
    todo |= FrmHelp->geometry();
    const int margen = ui::twipsToPixels(60);
    // The grid's top plus a header and three rows of 255 twips, plus 60.
    const int grilla = MSflexGrid1->y() + ui::twipsToPixels(4 * 255 + 60);
    // QRect's right and bottom are inclusive, hence the +1.
    setMinimumSize(todo.right() + 1 + margen, std::max(todo.bottom() + 1, grilla) + margen);
}

void Frm_Orbeliaoc::Form_Resize()
{
    const int alto = ui::pixelsToTwips(height());
    const int ancho = ui::pixelsToTwips(width());
    const int altoMarco = ui::pixelsToTwips(Frame1->height());
    vb::resumeNext([&] {
        // The grid keeps its left and its top at kTopeGrilla. At 9660 by 6300 twips with a 2055
        // frame it gets 9540 wide and 6300 − 2055 − 440 = 3805 high; both are clamped at 0.
        ui::placeTwips(MSflexGrid1, ui::pixelsToTwips(MSflexGrid1->x()), kTopeGrilla, std::max(0, ancho - 120),
                       std::max(0, alto - altoMarco - 440));
    });
    vb::resumeNext([&] { UtilZel1->setWidth(ancho); });
    vb::Err().Clear();
}

void Frm_Orbeliaoc::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizes that arrive before crearControles made the grid are passed by.
    if (MSflexGrid1)
        Form_Resize();
}

void Frm_Orbeliaoc::Form_Unload()
{
    vb::resumeNext([&] { dorvzel2::gUtil().AlDescargarFormulario(this, QString()); });
    vb::Err().Clear();
    // Closing the sheet ends the whole process with status 0.
    ui::services().EndProcess(0);
}

void Frm_Orbeliaoc::closeEvent(QCloseEvent *event)
{
    // The close is accepted before Form_Unload ends the process.
    event->accept();
    Form_Unload();
}

void Frm_Orbeliaoc::Form_KeyDown(int keyCode, int shift)
{
    (void)shift;
    // Only the key code reaches the action bar's KeyAnalisis; the shift state is dropped.
    UtilZel1->KeyAnalisis(keyCode);
}

// ---------------------------------------------------------------------------
// commands

void Frm_Orbeliaoc::UtilZel1_click(QString &BTag)
{
    // With a blank first header cell Cancel acts as Close; BTag is a reference, so the action bar
    // sees the new tag.
    if (vb::Trim(MSflexGrid1->TextMatrix(0, 0)).isEmpty()
        && BTag.compare(QStringLiteral("CANCELAR"), Qt::CaseInsensitive) == 0)
        BTag = QStringLiteral("CERRAR");
    // Tags compare in upper case; any tag not listed does nothing.
    const QString comando = BTag.toUpper();
    if (comando == QLatin1String("CERRAR"))
        Form_Unload();
    else if (comando == QLatin1String("CANCELAR"))
        InicializaGrids();
    else if (comando == QLatin1String("CONSULTAR"))
        cmdConsultar();
    else if (comando == QLatin1String("REPORTE"))
        Reporte();
}

void Frm_Orbeliaoc::CmdEjecutar_Click()
{
    // Stays true when EjecutarConsulta raises, so the grid still takes the focus; only a refused
    // date keeps it false.
    bool corrio = true;
    vb::resumeNext([&] { corrio = EjecutarConsulta(); });
    // A refused filter keeps the clerk on its box.
    if (corrio)
        vb::resumeNext([&] { MSflexGrid1->setFocus(); });
    vb::Err().Clear();
}

void Frm_Orbeliaoc::ImgHelp_Click()
{
    // The panel and AyudaVisible are flipped together, so the flag always matches the panel.
    FrmHelp->setVisible(!AyudaVisible);
    AyudaVisible = !AyudaVisible;
}

// ---------------------------------------------------------------------------
// the query

bool Frm_Orbeliaoc::EjecutarConsulta()
{
    // A date the statement could not name is the clerk's to mend, on its box,
    // before the grid is cleared.
    if (!ValidarFechas())
        return false;
    DefPlanilla &p = gPlanilla();
    FiltroPlanilla f;
    QString where, sentencia;
    bool conWhere = false;
    // Reads a filter box by its DataField.
    const auto texto = [this](const char *campo) { return Campo(QLatin1String(campo))->text(); };
    // The wait cursor lasts until the function returns.
    const ui::WaitCursor espera;

    // Each step's failure is reported under "Aviso al operador".
    vb::StepRunner([](const vb::VbError &e) { return manejarError(e, QStringLiteral("Aviso al operador")); })
        .step([&] { InicializaGrids(); })
        .step([&] { MSflexGrid1->setEnabled(true); })
        .step([&] { p.gOrderBy = QStringLiteral(" Order by idcomprobante"); })
        .step([&] { ArmarSelect(); })
        .step([&] {
            CajaTexto *desde = Campo(QStringLiteral("ocdesde"));
            CajaTexto *hasta = Campo(QStringLiteral("ochasta"));
            // A blank order-number range becomes 00000001 to 99999999. Both ends then go through
            // FormatoNumero with 8 and are written back to their boxes.
            if (vb::Trim(desde->text()).isEmpty())
                desde->setText(QStringLiteral("00000001"));
            if (vb::Trim(hasta->text()).isEmpty())
                hasta->setText(QStringLiteral("99999999"));
            desde->setText(FormatoNumero(desde->text(), 8));
            hasta->setText(FormatoNumero(hasta->text(), 8));
            f.ocDesde = desde->text();
            f.ocHasta = hasta->text();
        })
        .step([&] { f.sucursal = FormatoNumero(texto("sucursal"), 4); })
        .step([&] { f.letra = CmbLetra->currentText(); })
        .step([&] {
            f.fechaDesde = vb::Trim(texto("FechaDesde"));
            f.fechaHasta = vb::Trim(texto("FechaHasta"));
            f.cuentaDesde = vb::Trim(texto("CuentaDesde"));
            f.cuentaHasta = vb::Trim(texto("CuentaHasta"));
            f.usuario = vb::Trim(texto("usuario"));
            f.unegocio = vb::Trim(texto("Unegocio"));
        })
        .step([&] {
            where = ArmarWhere(f);
            // Set only once ArmarWhere has returned, so the steps below do their work only when it
            // did.
            conWhere = true;
        })
        // Without a complete WHERE clause nothing runs.
        .step([&] {
            if (conWhere)
                sentencia = p.gSQL + p.gSQLExtra + QLatin1Char(' ') + where + QLatin1Char(' ') + p.gOrderBy;
        })
        .step([&] {
            if (conWhere)
                RsPlanilla = data::gDB().cnn()->Execute(sentencia);
        })
        .step([&] {
            if (!conWhere)
                return;
            // A query that gives no recordset leaves an empty one, so the grid always gets a
            // source.
            if (!RsPlanilla)
                RsPlanilla = ado::Recordset::create();
            MSflexGrid1->setDataSource(ui::recordsetSource(RsPlanilla));
        })
        .step([&] {
            if (conWhere)
                MSflexGrid1->update();
        })
        .step([&] {
            if (conWhere)
                Pintaeditar();
        })
        .run();
    // True even when a step failed; only a date ValidarFechas refuses gives false.
    return true;
}

// Header click: a click on a column header selects the whole column (current row
// 1, selection to the last row); the rows are then sorted by that column. Dates
// sort by their value, not by their text.
void Frm_Orbeliaoc::ordenarPorEncabezado()
{
    ui::FlexGrid *g = MSflexGrid1;
    // Any selection other than row 1 through the last row is not a header click and leaves the
    // rows as they are.
    if (g->Row() != 1 || g->RowSel() != g->Rows() - 1)
        return;
    bool esFecha = false;
    const ui::WaitCursor espera;
    vb::resumeNext([&] {
        if (RsPlanilla)
            esFecha = data::DB_Dll::adodate(RsPlanilla->fields().Item(g->Col()).Type());
    });
    vb::resumeNext([&] {
        if (esFecha)
            g->sortByValue(g->Col(), true);
        else
            g->setSort(ui::flexSortGenericAscending);
    });
    vb::Err().Clear();
}

// ---------------------------------------------------------------------------
// the one window

void Frm_Orbeliaoc::SoltarPlanilla()
{
    // The grid is cleared first, then the recordset it showed is released.
    InicializaGrids();
    RsPlanilla.reset();
}

Frm_Orbeliaoc &frmOrbeliaoc()
{
    // Built on the first call and kept for the rest of the run.
    if (!gVentana)
        gVentana = new Frm_Orbeliaoc();
    return *gVentana;
}

// Tells whether the window exists without creating it.
bool frmOrbeliaocCargado() { return gVentana != nullptr; }

void releaseGlobals()
{
    // The destructor also clears gVentana; setting it null again keeps a second call harmless,
    // since deleting null does nothing.
    delete gVentana;
    gVentana = nullptr;
}

} // namespace sheet
