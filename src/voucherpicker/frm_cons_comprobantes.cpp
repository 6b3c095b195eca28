/*
 * Runs the voucher picker window: the constructor places the controls in twips, and the first show
 * fills the list once, then switches to the touch layout when this PC's configuration key reads
 * SI. A fill (ConsultaCptes, then llenar) runs as a chain of steps under one error handler. It
 * fixes the list kind once, lays out the columns, builds the statement from the boxes and
 * settings, and reads the records. Each record becomes a FilaLeida, and volcarFilas moves these
 * into the list in batches. While llenando_ is set, Search, Accept and Cancel only record the last
 * action asked for, and ConsultaCptes posts that action when the fill ends. Accepting copies the
 * chosen row's cells into NroComprobante, IdComplemento and Proveedor, by voucher group, and then
 * hides the window.
 */
#include "voucherpicker/frm_cons_comprobantes.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/clssistema.h"
#include "dorvzel2/clsutil.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/ado/ado.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/format.h"
#include "platform/runtime/text.h"
#include "platform/ui/button_keys.h"
#include "platform/ui/fuentes.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text_measure.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "session/apariencia.h"
#include "session/ayudas.h"
#include "session/configuracion.h"
#include "session/sentencias.h"
#include "voucherpicker/columnas.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <utility>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <limits>
#include <span>

namespace voucherpicker {

namespace {

// These two error numbers are the ones manejador lets pass without a dialog.
constexpr int kErrCampoInexistente = 3265;
constexpr int kErrValorInvalido = 380;
// The longest time, in milliseconds, that rows read wait in llegadas_ before volcarFilas adds them
// to the list.
constexpr int kMostrarCadaMs = 100;

// Compares a type code with a Latin-1 literal through vb::igualEnBase; every type test in this
// file goes through it.
bool es(const QString &tc, const char *t) { return vb::igualEnBase(tc, QString::fromLatin1(t)); }

// The sort key of a cell that sorts by its text. Every slot of a row's claves starts with it, and
// only the cells built by conValor and the date-or-time cell of the general branch replace it.
constexpr double kSinClave = std::numeric_limits<double>::quiet_NaN();

// A field the statement does not select (3265) or a value a control refuses
// (380) leaves its step undone without a word; any other failure goes to the
// data layer's dialog.
vb::ErrorHandler manejador(const QString &rutina)
{
    // The routine name is captured by value, so the handler keeps it after manejador returns. For
    // any other error number, the dialog's answer is returned, and the caller of runSteps sees it.
    return [rutina](const vb::VbError &e) {
        if (e.number() == kErrCampoInexistente || e.number() == kErrValorInvalido)
            return int(vb::AnswerIgnore);
        return int(data::gDB().TratamientoErrores(e, vb::Variant(), rutina));
    };
}

// The pictures of the list: a small coloured card with the tag's first
// letters; "Generico" is the plain voucher.
QIcon pintarImagen(const QString &tag, int lado)
{
    struct Estilo {
        const char *tag, *texto;
        QRgb color;
    };
    static const Estilo kEstilos[] = {
        {"PR", "PR", 0x2e7d32},  {"Anulado", "X", 0xc62828}, {"Aprobado", "\u2713", 0x1565c0},
        {"FC", "FC", 0x6a1b9a},  {"NC", "NC", 0x00838f},     {"ND", "ND", 0xef6c00},
        {"OT", "OT", 0x4e342e},  {"Generico", "", 0x757575}, {"T3", "T3", 0x37474f},
        {"OC", "OC", 0x283593},  {"OCG", "G", 0xf9a825},
    };
    // The "Generico" entry is the fallback for a tag that matches no entry.
    const Estilo *estilo = &kEstilos[7];
    for (const Estilo &e : kEstilos)
        if (tag == QLatin1String(e.tag))
            estilo = &e;
    QPixmap pixmap(lado, lado);
    // A transparent fill lets the list's background show outside the rounded corners.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(estilo->color).darker(130));
    p.setBrush(QColor(estilo->color));
    // The half-pixel inset keeps the antialiased border inside the square. Corners round by a
    // sixth of the side: at 16 px, about 2.7 px.
    p.drawRoundedRect(QRectF(0.5, 0.5, lado - 1, lado - 1), lado / 6.0, lado / 6.0);
    const QString texto = QString::fromUtf8(estilo->texto);
    if (texto.isEmpty()) {
        // The plain voucher: a sheet with three lines.
        p.setPen(Qt::white);
        for (int i = 1; i <= 3; ++i)
            p.drawLine(QPointF(lado * 0.25, lado * i / 4.5 + 1), QPointF(lado * 0.75, lado * i / 4.5 + 1));
    } else {
        QFont f = p.font();
        // Two-letter texts take half the side and single marks take two thirds. At 16 px that is 8
        // px and 10 px.
        f.setPixelSize(texto.size() > 1 ? lado / 2 : lado * 2 / 3);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(pixmap.rect(), Qt::AlignCenter, texto);
    }
    return QIcon(pixmap);
}

} // namespace

FrmConsComprobantes::FrmConsComprobantes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConsComprobantes"));
    setWindowTitle(QStringLiteral("Consulta de Comprobantes"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui::placeTwips(this, 0, 0, 11640, 5220);
    // Fixes the window at the size placeTwips has just given it.
    setFixedSize(size());

    // The boxes start out holding their prompt, a text ClausulaBusqueda treats as nothing typed.
    nombre_ = new QLineEdit(QString::fromLatin1(kPromptNombre), this);
    nombre_->setObjectName(QStringLiteral("TxtNombre"));
    nombre_->setToolTip(QStringLiteral("Ingrese parte del nombre buscado"));
    ui::placeTwips(nombre_, 120, 120, 3615, 285);
    numero_ = new QLineEdit(QString::fromLatin1(kPromptNumero), this);
    numero_->setObjectName(QStringLiteral("TxtNumero"));
    numero_->setToolTip(QStringLiteral("Ingrese parte del numero buscado"));
    ui::placeTwips(numero_, 3840, 120, 3495, 285);
    buscar_ = new QPushButton(QStringLiteral("&Buscar"), this);
    buscar_->setObjectName(QStringLiteral("CmdBuscar"));
    ui::placeTwips(buscar_, 7440, 120, 1575, 255);
    lista_ = new ui::ListView(this);
    lista_->setObjectName(QStringLiteral("ListView1"));
    // Report rows are one line each: the list lays out thousands of them
    // without measuring every one.
    lista_->setUniformRowHeights(true);
    ui::placeTwips(lista_, 0, 480, 11535, 4095);
    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    ui::placeTwips(aceptar_, 3473, 4650, 2055, 495);
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    ui::placeTwips(cancelar_, 6113, 4650, 2055, 495);
    // No button becomes the dialog's default, so Enter in a box reaches eventFilter, which moves
    // the focus instead of pressing a button.
    for (QPushButton *b : {buscar_, aceptar_, cancelar_})
        b->setAutoDefault(false);
    ui::installButtonKeys();   // Enter on a focused button presses it
    setTabOrder(nombre_, numero_);
    setTabOrder(numero_, buscar_);
    setTabOrder(buscar_, lista_);
    setTabOrder(lista_, aceptar_);
    setTabOrder(aceptar_, cancelar_);

    // imagenes_ follows the order of EtiquetasImagenes, so a row's image index i shows imagenes_[i
    // - 1], and 0 means no image.
    for (const QString &tag : EtiquetasImagenes())
        imagenes_ << pintarImagen(tag, 16);
    // The one larger icon that every row shows in the touch layout.
    imagenTactil_ = pintarImagen(QStringLiteral("Generico"), 32);

    // The filter sees focus-in on the boxes and Enter in the boxes and the list.
    for (QObject *o : {static_cast<QObject *>(nombre_), static_cast<QObject *>(numero_), static_cast<QObject *>(lista_)})
        o->installEventFilter(this);
    connect(buscar_, &QPushButton::clicked, this, &FrmConsComprobantes::CmdBuscar_Click);
    connect(aceptar_, &QPushButton::clicked, this, &FrmConsComprobantes::CmdAceptar_Click);
    connect(cancelar_, &QPushButton::clicked, this, &FrmConsComprobantes::CmdCancelar_Click);
    // A double click takes the same path as Accept, so during a fill it waits too.
    connect(lista_, &QAbstractItemView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(lista_, &ui::ListView::columnClick, this, &FrmConsComprobantes::ordenar);
}

FrmConsComprobantes::~FrmConsComprobantes() = default;

void FrmConsComprobantes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // cargado_ is never reset, so a window shown again after Form_Unload's hide does not run
    // Form_Load again. It keeps its list kind and touch setting.
    if (!cargado_) {
        cargado_ = true;
        Form_Load();
    }
}

void FrmConsComprobantes::Form_Load()
{
    // The first fill runs before the touch setting is read, so it uses plain widths and icons.
    // FormatoTactil then restyles the rows already listed.
    ConsultaCptes();
    QString aux;
    const QString clave = QStringLiteral("TRUV_USATOUCH_") + dorvzel2::ClsSistema().NombrePC();
    tactil_ = es(session::Cfg(clave, &aux), "SI");
    if (tactil_)
        FormatoTactil();
    lista_->setFocus();
}

void FrmConsComprobantes::FormatoTactil()
{
    QFont f = ui::fuenteDeCara(QStringLiteral("Arial"), 14);
    f.setBold(true);
    lista_->setFont(f);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setAllColumnsShowFocus(true);
    // Grid lines between the cells. A sheet that styles the items draws their
    // selection too: it names the selection's colours, or the selected row shows
    // the light text of a selection on the items' plain face and loses its texts.
    // The selection keeps its colours while the list does not have the focus.
    lista_->setStyleSheet(QStringLiteral(
        "QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }\n"
        "QTreeView::item:selected { background-color: palette(highlight); color: palette(highlighted-text); }"));
    QPalette pal = lista_->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    lista_->setPalette(pal);
    lista_->setIconSize(QSize(32, 32));
    // Rows already listed take the touch icon here; rows added later get it in volcarFilas.
    for (int r = 0; r < lista_->count(); ++r)
        lista_->setIcon(r, imagenTactil_);
    anchosTactiles();
    // Widens the window for the touch columns and leaves the list 100 twips narrower than the
    // window.
    setFixedWidth(ui::twipsToPixels(13730));
    lista_->resize(ui::twipsToPixels(13730 - 100), lista_->height());
}

void FrmConsComprobantes::anchosTactiles()
{
    // Twips widths of the first six columns. A list with fewer columns uses only as many widths,
    // and any column past the sixth keeps its width.
    static const int kAnchos[] = {2200, 2500, 1000, 3500, 2500, 1800};
    for (int c = 0; c < lista_->columns() && c < int(std::size(kAnchos)); ++c)
        lista_->setColumnWidthTwips(c, kAnchos[c]);
}

int FrmConsComprobantes::ObtieneIndiceImagen(const QString &nombre) const
{
    return IndiceImagen(EtiquetasImagenes(), nombre);
}

void FrmConsComprobantes::Encolumnar()
{
    // Each column is as wide as a run of X's as long as its letras count, in the window's font.
    // For example, letras 10 gives the width of ten X's.
    const ui::FontTextMeasure medida(*this);
    const QList<Columna> columnas = ColumnasDe(TC);
    std::vector<vb::Step> pasos;
    // Each column is a step of its own, so an ignored error leaves only that column undone.
    pasos.push_back([&] { lista_->clearColumns(); });
    for (const Columna &c : columnas)
        pasos.push_back([&, c] { lista_->addColumn(c.titulo, medida.TextWidth(QString(c.letras, QLatin1Char('X')))); });
    vb::runSteps(pasos, manejador(QStringLiteral("Encolumnar")));
}

int FrmConsComprobantes::ImagenDeFila(int row) const
{
    if (row < 0 || row >= lista_->count())
        return 0;
    // The image index appendRow stored as the row's data in volcarFilas; a row out of range gives
    // 0, the same as no image.
    return lista_->rowData(row).toInt();
}

bool FrmConsComprobantes::esperar(Accion accion)
{
    // Outside a fill, the caller acts at once.
    if (!llenando_)
        return false;
    // One action waits: the last one the user asked for.
    pendiente_ = accion;
    return true;
}

void FrmConsComprobantes::CmdBuscar_Click()
{
    if (esperar(Accion::Buscar))
        return;
    ConsultaCptes();
}

void FrmConsComprobantes::CmdAceptar_Click()
{
    if (esperar(Accion::Aceptar))
        return;
    aceptar();
}

void FrmConsComprobantes::CmdCancelar_Click()
{
    if (esperar(Accion::Cancelar))
        return;
    Form_Unload();
}

void FrmConsComprobantes::closeEvent(QCloseEvent *event)
{
    // The close button cancels, after a running fill.
    event->ignore();
    CmdCancelar_Click();
}

// Esc takes the same path as Cancel instead of QDialog::reject, so, like the close button, it ends
// in Form_Unload's hide.
void FrmConsComprobantes::reject() { CmdCancelar_Click(); }

void FrmConsComprobantes::Form_Unload()
{
    // Only the rows go. Columns, the list kind and the outputs stay for the next show.
    lista_->clearRows();
    hide();
}

void FrmConsComprobantes::aceptar()
{
    const int sel = lista_->selectedRow();
    // No selected row means no choice. NroComprobante is emptied, while IdComplemento and
    // Proveedor keep what they held.
    if (sel < 0) {
        NroComprobante.clear();
        Form_Unload();
        return;
    }
    // The columns read here match the column sets agregarFila fills for each group.
    if (EsGrupoVentas(TC)) {
        NroComprobante = lista_->text(sel, 1);
        IdComplemento = lista_->text(sel, 2);
    } else if (EsGrupoCompras(TC) || EsAsiento(TC)) {
        NroComprobante = lista_->text(sel, 1);
        Proveedor = lista_->text(sel, 2);
    } else if (es(TC, "PR")) {
        NroComprobante = lista_->text(sel, 1);
        IdComplemento = QStringLiteral("0");
    } else if (es(TC, "T3")) {
        // T3 rows hold their ID in column 0.
        NroComprobante = lista_->text(sel, 0);
        IdComplemento = QStringLiteral("0");
    } else if (es(TC, "OC")) {
        // Purchase-order lists carry checkboxes. The numbers in column 2 of the checked rows are
        // joined with commas, so checked orders 15 and 22 give "15,22". With nothing checked, only
        // the selected row's number is taken.
        QStringList tildadas;
        for (int r = 0; r < lista_->count(); ++r)
            if (lista_->isChecked(r))
                tildadas << lista_->text(r, 2);
        NroComprobante = tildadas.isEmpty() ? lista_->text(sel, 2) : tildadas.join(QLatin1Char(','));
        IdComplemento = QStringLiteral("0");
    } else {
        NroComprobante = lista_->text(sel, 1);
    }
    Form_Unload();
}

void FrmConsComprobantes::ordenar(int column)
{
    // Column 0 never sorts, and no column sorts while rows are still arriving.
    if (column <= 0 || llenando_)
        return;
    // One order is shared by every column and flips on each click, so the first click on a new
    // column may sort it descending.
    orden_ = orden_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lista_->sortByColumn(column, orden_);
}

void FrmConsComprobantes::ConsultaCptes()
{
    // The flag frames the fill, so clicks that DoEventsOnTime delivers inside llenar are deferred.
    // It drops before the waiting action is posted, so that action runs at once.
    llenando_ = true;
    llenar();
    llenando_ = false;
    // Reading the pending action also clears it, so a posted Search that starts a new fill begins
    // with nothing waiting.
    const Accion accion = std::exchange(pendiente_, Accion::Ninguna);
    if (accion == Accion::Ninguna)
        return;
    // What the user pressed during the fill acts now, from the event loop, so
    // that a window still opening is shown before it closes.
    QTimer::singleShot(0, this, [this, accion] {
        switch (accion) {
        case Accion::Buscar: CmdBuscar_Click(); break;
        case Accion::Aceptar: CmdAceptar_Click(); break;
        case Accion::Cancelar: CmdCancelar_Click(); break;
        case Accion::Ninguna: break;
        }
    });
}

void FrmConsComprobantes::llenar()
{
    data::DB_Dll &db = data::gDB();
    // The recordset lives outside the steps, so it is closed after runSteps whichever step stopped
    // the run.
    ado::RecordsetPtr rs = ado::Recordset::create();
    bool vacio = false;
    std::vector<vb::Step> pasos;
    // Every fill resets the selection mode and turns checkboxes off; the next step turns them back
    // on for purchase orders only.
    pasos.push_back([&] {
        lista_->clearRows();
        lista_->setSelectionMode(QAbstractItemView::SingleSelection);
        lista_->setCheckboxes(false);
    });
    pasos.push_back([&] {
        // The list kind the caller asked for holds for the window's life.
        if (!claseFijada_) {
            // Only the first fill resolves the caller's text. TC is then overwritten with the
            // code, and resolving "RM" again would drop what "RM/PENDIENTES" asked for, since a
            // plain code resolves with both flags off.
            clase_ = ResolverTipo(TC);
            claseFijada_ = true;
        }
        TC = clase_.TC;
        if (es(TC, "OC"))
            lista_->setCheckboxes(true);
    });
    pasos.push_back([&] {
        // Transport lists use the column set of "RM-T" for Encolumnar only. TC returns to the code
        // right away because the rest of the fill tests TC.
        if (clase_.Transporte)
            TC = QStringLiteral("RM-T");
        Encolumnar();
        TC = clase_.TC;
        // Encolumnar rebuilt the columns with font-based widths, so the touch widths are applied
        // again.
        if (tactil_)
            anchosTactiles();
    });
    pasos.push_back([&] { dorvzel2::gUtil().InicializarFormulario(this, 0); });
    pasos.push_back([&] { session::AplicarIcono(this); });
    QString sql;
    pasos.push_back([&] {
        PedidoLista pedido;
        pedido.clase = clase_;
        pedido.S = ClausulaBusqueda(nombre_->text(), numero_->text());
        pedido.ajustes = LeerAjustesListas();
        // Only pending quotes need the server's date, for their validity; other lists leave hoy at
        // its default.
        if (es(TC, "PR") && clase_.Pendientes)
            pedido.hoy = session::FechaServidor();
        // Filtro is passed by reference: SentenciaLista may take WHERE out of it, and the window
        // keeps the result for later fills.
        sql = SentenciaLista(pedido, Filtro);
    });
    pasos.push_back([&] { db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true); });
    // BOF and EOF together mean no records, and the loop then never reads the recordset.
    pasos.push_back([&] { vacio = rs->BOF() && rs->EOF(); });
    pasos.push_back([&] {
        // While the rows are read the window takes the user's keys and clicks
        // once a frame; the rows read join the list a few times a second, so
        // that it lays itself out and repaints then, not once a row.
        QElapsedTimer mostrado;
        mostrado.start();
        // The guard adds the last batch however the step ends: normal end, break, or an error
        // leaving the step.
        const auto alFinal = qScopeGuard([this] { volcarFilas(); });
        // Each row's look-up of its reception takes the file's shared lock once a
        // frame, not once a row.
        const data::LecturasAgrupadas lecturas;
        // The type tests are made once a fill rather than once a row.
        const TipoDeLista tipo = tipoDeLista();
        while (!vacio && !rs->EOF()) {
            if (agregarFila(*rs, tipo) != 0)
                break;   // the user ended the run in the error dialog
            rs->MoveNext();
            // At most about 100 ms of rows wait before they join the list, so a long read shows
            // its progress about ten times a second.
            if (mostrado.elapsed() >= kMostrarCadaMs) {
                volcarFilas();
                mostrado.restart();
            }
            // Lets the user's clicks reach the buttons, where esperar defers them.
            ui::DoEventsOnTime();
        }
    });
    vb::runSteps(pasos, manejador(QStringLiteral("ConsultarCptes")));
    db.CierraRecordset(rs);
    // Selects the first row when nothing is selected, so Enter or Accept picks something; a
    // selection already made is kept.
    if (lista_->count() > 0 && lista_->selectedRow() < 0)
        lista_->setSelectedRow(0);
}

FrmConsComprobantes::TipoDeLista FrmConsComprobantes::tipoDeLista() const
{
    TipoDeLista t;
    // The transport flag comes from clase_, because TC holds the plain code again by this point.
    t.transporte = clase_.Transporte;
    t.t3 = es(TC, "T3");
    t.oc = es(TC, "OC");
    t.pr = es(TC, "PR");
    t.compras = EsGrupoCompras(TC);
    t.asiento = EsAsiento(TC);
    t.npPendientes = es(TC, "NP") && clase_.Pendientes;
    t.conComplemento = es(TC, "OT") || es(TC, "FC") || es(TC, "NP");
    t.conComentarios = es(TC, "NP") || es(TC, "FC") || es(TC, "RM");
    t.rm = es(TC, "RM");
    return t;
}

int FrmConsComprobantes::indiceImagenDeFila(const QString &etiqueta)
{
    // An empty tag gives 0, no image, without a look-up and without touching the remembered tag.
    if (etiqueta.isEmpty())
        return 0;
    // Runs of rows with the same tag skip the look-up.
    if (etiqueta != ultimaEtiqueta_) {
        ultimaEtiqueta_ = etiqueta;
        ultimoIndice_ = ObtieneIndiceImagen(etiqueta);
    }
    return ultimoIndice_;
}

int FrmConsComprobantes::agregarFila(ado::Recordset &rs, const TipoDeLista &tipo)
{
    const dorvzel2::ClsUtil &u = dorvzel2::gUtil();
    // A field through ValorSinNulo; a field the statement lacks raises 3265.
    const auto campo = [&](const char *nombre) {
        // The ignored 3265 error leaves that cell's step undone, so the cell keeps the empty text
        // it started with.
        return u.ValorSinNulo(rs.fields().Item(QLatin1String(nombre)).Value());
    };
    const auto texto = [&](const char *nombre) { return campo(nombre).toString(); };
    // A condition whose field the statement lacks holds.
    const auto cierto = [&](const char *nombre) {
        const int i = rs.fields().indexOf(QLatin1String(nombre));
        return i < 0 || campo(nombre).toBool();
    };
    const auto nulo = [&](const char *nombre) {
        const int i = rs.fields().indexOf(QLatin1String(nombre));
        return i < 0 || rs.fields().Item(i).Value().isNull();
    };
    const bool transporte = tipo.transporte, t3 = tipo.t3, oc = tipo.oc, pr = tipo.pr;
    const bool compras = tipo.compras, asiento = tipo.asiento, npPendientes = tipo.npPendientes;

    // A pending order not prepared yet is not listed; one prepared is approved.
    bool pedidoNP = false;
    if (npPendientes) {
        const int i = rs.fields().indexOf(QStringLiteral("TC"));
        // With no TC column, every row counts as an order; otherwise only rows whose TC is NP are
        // checked for preparation.
        pedidoNP = i < 0 || es(rs.fields().Item(i).Value().toString(), "NP");
        if (pedidoNP && nulo("FechaPreparacion"))
            return 0;
    }

    // The row's cells and what gives each: a step holds a reference to them and the
    // cell's place alone (it then takes no block of the heap, a fill making thousands).
    enum class Valor { FechaCorta, FechaComoViene, Numero };
    struct Fila {
        QStringList celdas;
        std::array<double, 6> claves;
        std::array<std::function<QString()>, 6> valores;
        std::array<const char *, 6> campos;   // the field of a cell that sorts by its value
        std::array<Valor, 6> clases;
        // Points at campo, which outlives every step, because the steps run before agregarFila
        // returns.
        const decltype(campo) *leer;
    } fila{QStringList(transporte ? 5 : 6), {}, {}, {}, {}, &campo};
    fila.claves.fill(kSinClave);
    bool resaltar = false;
    MarcasFila marcas;
    std::vector<vb::Step> pasos;
    // Enough room for two mark steps and six cells, so building the steps never grows the vector.
    pasos.reserve(9);
    if (!transporte && !t3 && !asiento) {
        pasos.push_back([&] { marcas.anulada = cierto("anulada"); });
        if (oc)
            pasos.push_back([&] { marcas.garantia = cierto("Garantia"); });
        else if (!compras && !pr)
            pasos.push_back([&] { marcas.aprobado = cierto("APROBADO"); });
        // The prepared mark is set directly from pedidoNP, with no field to read, so it needs no
        // step.
        marcas.preparado = pedidoNP;
    }
    // A cell's getter is stored in the row, and its step refers only to the row and the cell's
    // place. This makes each cell its own step under the error handler.
    const auto celda = [&](int i, std::function<QString()> valor) {
        fila.valores[size_t(i)] = std::move(valor);
        pasos.push_back([&fila, i] { fila.celdas[i] = fila.valores[size_t(i)](); });
    };
    // A date shown as dd/mm/yy, a date as it comes, an amount or a number, each
    // sorting by its value (the cell's field and kind kept in the row: a step of one
    // reference and its place takes no block of the heap).
    const auto conValor = [&](int i, const char *nombre, Valor clase) {
        fila.campos[size_t(i)] = nombre;
        fila.clases[size_t(i)] = clase;
        celda(i, [&fila, i] {
            const vb::Variant v = (*fila.leer)(fila.campos[size_t(i)]);
            const Valor clase = fila.clases[size_t(i)];
            // Both date kinds sort by dateSortKey; only Numero sorts by numberSortKey.
            fila.claves[size_t(i)] = clase == Valor::Numero ? ui::numberSortKey(v) : ui::dateSortKey(v);
            return clase == Valor::FechaCorta ? vb::Format(v, session::FormatoFecha()) : v.toString();
        });
    };
    const auto fecha = [&](int i, const char *nombre) { conValor(i, nombre, Valor::FechaCorta); };
    const auto fechaComoViene = [&](int i, const char *nombre) { conValor(i, nombre, Valor::FechaComoViene); };
    const auto numero = [&](int i, const char *nombre) { conValor(i, nombre, Valor::Numero); };
    if (transporte) {
        // Transport rows leave column 0 empty.
        celda(1, [&] { return texto("IDCOMPROBANTE"); });
        numero(2, "IDCOMPLEMENTO");
        fecha(3, "FECHA");
        celda(4, [&] { return texto("CUENTAPROVEEDOR"); });
    } else if (t3) {
        numero(0, "ID");
        fecha(1, "fecha");
        celda(2, [&] { return texto("IdComprobante"); });
        numero(3, "IdComplemento");
        fechaComoViene(4, "FECHAENVIADO");
        fechaComoViene(5, "FECHARECIBIDO");
    } else if (compras) {
        fecha(0, "fecha");
        celda(1, [&] { return texto("IdComprobante"); });
        celda(2, [&] { return texto("Cuenta"); });
        celda(3, [&] { return texto("nombre"); });
        numero(5, "Importe");
    } else if (asiento) {
        fecha(0, "fecha");
        // Sucursal, Numero and letra are joined with no separator: "0001", "00001234" and "A" give
        // "000100001234A".
        celda(1, [&] { return texto("Sucursal") + texto("Numero") + texto("letra"); });
        celda(2, [&] { return texto("Cuenta"); });
        // The supplier's name is looked up row by row in VT_PROVEEDORES through the account of the
        // same row.
        celda(3, [&] {
            return data::gDB()
                .DatosTabla(QStringLiteral("VT_PROVEEDORES"), texto("Cuenta"), QStringLiteral("RAZON_SOCIAL"),
                            QStringLiteral("Codigo"), 8, QString(), true, false)
                .toString();
        });
        celda(4, [&] { return texto("Detalle"); });
        numero(5, "Importe");
    } else if (pr) {
        fecha(0, "fecha");
        // Quote rows leave column 3 empty.
        celda(1, [&] { return texto("IdComprobante"); });
        celda(2, [&] { return texto("nombre"); });
        celda(4, [&] { return texto("comentarios"); });
        numero(5, "Importe");
    } else if (oc) {
        fecha(0, "fecha");
        // Account and name share one cell, separated by a space.
        celda(1, [&] { return texto("Cuenta") + QLatin1Char(' ') + texto("nombre"); });
        celda(2, [&] { return texto("IdComprobante"); });
        numero(3, "Importe");
        celda(4, [&] { return texto("comentarios"); });
        celda(5, [&] {
            // The first reception (IR) of the order, "" while it has none.
            return data::gDB()
                .DatosTabla(QStringLiteral("v_mv_stock"), QStringLiteral("OC"), QStringLiteral("idcomprobante"),
                            QStringLiteral("TC_origen"), 8,
                            QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN =")
                                + data::LiteralSQL(texto("IdComprobante")),
                            true, false)
                .toString();
        });
    } else {
        celda(0, [&] {
            // The recording time when there is one, else the day.
            if (rs.fields().indexOf(QStringLiteral("FechaHora_Grabacion")) >= 0
                && !vb::Trim(texto("FechaHora_Grabacion")).isEmpty()) {
                const vb::Variant v = campo("FechaHora_Grabacion");
                fila.claves[0] = ui::dateSortKey(v);
                return vb::Format(v, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
            }
            const vb::Variant v = campo("fecha");
            fila.claves[0] = ui::dateSortKey(v);
            return vb::Format(v, session::FormatoFecha());
        });
        celda(1, [&] { return texto("IdComprobante"); });
        if (tipo.conComplemento)
            numero(2, "IdComplemento");
        celda(3, [&] { return texto("nombre"); });
        if (tipo.conComentarios) {
            celda(4, [&] {
                const bool hayComentarios = rs.fields().indexOf(QStringLiteral("comentarios")) >= 0;
                if (hayComentarios && !texto("comentarios").isEmpty())
                    return texto("comentarios");
                return rs.fields().indexOf(QStringLiteral("Observaciones")) >= 0 ? texto("Observaciones") : QString();
            });
            // NP and FC rows have their comment cell marked even when it is empty; RM rows never
            // do.
            resaltar = !tipo.rm;
        }
        numero(5, "Importe");
    }
    const int respuesta = vb::runSteps(pasos, manejador(QStringLiteral("ConsultarCptes")));
    // A nonzero answer discards the row: nothing joins llegadas_, and llenar stops reading.
    if (respuesta != 0)
        return respuesta;

    // The tag comes from the list kind and the row's marks.
    const QString etiqueta = ImagenFila(clase_, marcas);
    // The row waits in llegadas_ until the next volcarFilas.
    llegadas_.push_back({std::move(fila.celdas), std::move(fila.claves), indiceImagenDeFila(etiqueta), resaltar});
    return 0;
}

void FrmConsComprobantes::volcarFilas()
{
    // llegadas_ is emptied before the loop, so the next batch starts with no rows.
    for (const FilaLeida &f : std::exchange(llegadas_, {})) {
        // In the touch layout every row shows one icon; otherwise index i shows imagenes_[i - 1],
        // and an index out of range gives an empty icon.
        const QIcon icono = tactil_ ? imagenTactil_ : f.imagen > 0 ? imagenes_.value(f.imagen - 1) : QIcon();
        // The keys are trimmed to the row's cell count, which is 5 for transport rows.
        const int r = lista_->appendRow(f.celdas, icono, f.imagen, std::span(f.claves).first(size_t(f.celdas.size())));
        if (f.resaltar) {
            // The comment cell, column 4, turns bold and orange.
            lista_->setCellBold(r, 4, true);
            lista_->setCellColor(r, 4, QColor(255, 128, 0));
        }
    }
}

bool FrmConsComprobantes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == nombre_ || watched == numero_)) {
        auto *caja = static_cast<QLineEdit *>(watched);
        // Typing replaces the prompt or the last filter; posted so that a click
        // does not undo it.
        QTimer::singleShot(0, caja, [caja] { caja->setSelection(0, int(vb::Trim(caja->text()).size())); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks the boxes as Tab does, and the button it reaches
            // shows its focus as after Tab.
            if (watched == nombre_ || watched == numero_) {
                // Marks the focus change as coming from the keyboard, so the focus frame shows.
                setAttribute(Qt::WA_KeyboardFocusChange);
                (watched == nombre_ ? static_cast<QWidget *>(numero_) : buscar_)->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == lista_) {
                // Enter in the list accepts, deferred like the button while a fill runs.
                CmdAceptar_Click();
                return true;
            }
        }
    }
    // Every other event goes on to its target as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace voucherpicker
