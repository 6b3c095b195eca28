/*
 * Implements the shared lot window: a toolbar, an article label, a flex grid edited in place
 * through one hidden line edit, and the Aceptar and Cancelar buttons, laid out from twip sizes
 * converted to pixels. A key typed on the grid opens the editor over the current cell
 * (MsflexGridEdt), and the event filter sends each key in the editor to teclaEnEditor. There an
 * accept key runs the cell check (CampoValida) and, if it passes, the move (EditKeyCode). Leaving
 * the cell or returning focus to the grid writes the edit back (EscribirEdicion), but only when it
 * passes the same check. Quantity checks all go through rechazo, which runs the subclass's
 * PruebasCantidad in order. CampoValida and rechazar set celdaInvalida_, and teclaEnEditor reads
 * it to decide whether the grid may move.
 */
#include "lotdialogs/dialogo_lotes.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "listapipe/lista_pipe.h"
#include "lotdialogs/grilla_lotes.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/ui/button_keys.h"
#include "platform/ui/campo_rechazado.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/fuentes.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "platform/ui/vkeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace lotdialogs {

namespace {

const QString kCampoCantidad = QStringLiteral("Cantidad");
// Returned by rechazo before any subclass test whenever a non-empty quantity does not parse.
const QString kCantidadNoNumerica = QStringLiteral("La Cantidad no es un Número");
const QString kTituloAviso = QStringLiteral("Aviso al Operador");
const QString kTituloPregunta = QStringLiteral("Aviso al Operador!!!");
constexpr int kLargoTexto = 25;

// Sizes of the window, in twips.
constexpr int kAnchoGrilla = 6615, kAltoGrilla = 2895, kTopeGrilla = 720;
constexpr int kAnchoBoton = 1695, kAltoBoton = 255;
// What the window system adds to a window's width, before the window shows it.
constexpr int kMarcoVentana = 16;
// The narrowest a code column becomes, in letters.
constexpr int kLetrasMinimas = 4;

// A failure that is passed over goes on with the next step; any other goes to the
// error dialog under the routine's name.
vb::ErrorHandler manejador(const QString &rutina, std::function<bool(long)> pasarPorAlto = {})
{
    return [rutina, pasarPorAlto](const vb::VbError &e) -> int {
        // An empty predicate, the default, passes nothing over, so every failure reaches
        // TratamientoErrores, whose answer is the handler's result.
        if (pasarPorAlto && pasarPorAlto(e.number()))
            return vb::AnswerIgnore;
        return data::gDB().TratamientoErrores(e, vb::Variant(), rutina);
    };
}

} // namespace

// Builds every control, wires the grid's signals and lays the window out at its design width;
// AjustarVentana resizes it later, once the column widths are known.
DialogoLotes::DialogoLotes(const QString &captionAceptar, const QStringList &botones, QWidget *parent)
    : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // Button i takes iconos[i % 3], so a fourth button repeats the first icon.
    const QStyle::StandardPixmap iconos[] = {QStyle::SP_ArrowDown, QStyle::SP_DialogResetButton,
                                             QStyle::SP_BrowserReload};
    for (int i = 0; i < botones.size(); ++i) {
        QAction *a = Toolbar1->addAction(style()->standardIcon(iconos[i % 3]), botones[i]);
        a->setToolTip(botones[i]);
        // i is captured by value and passed from 1, the same numbering BotonBarra uses.
        connect(a, &QAction::triggered, this, [this, i] { BotonBarra_Click(i + 1); });
        botones_ << a;
    }

    lblArticulo = new QLabel(QStringLiteral("Artículo-Descripción"), this);
    lblArticulo->setObjectName(QStringLiteral("lblArticulo"));
    lblArticulo->setAlignment(Qt::AlignCenter);
    lblArticulo->setAutoFillBackground(true);
    QFont letra = ui::fuenteDeCara(QStringLiteral("Times New Roman"), 9);
    letra.setItalic(true);
    lblArticulo->setFont(letra);

    MSFlexGrid1 = new ui::FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));

    TxtEdit = new QLineEdit(this);
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->setFrame(false);
    TxtEdit->hide();
    // The editor's keys reach eventFilter, and so teclaEnEditor, before the line edit handles
    // them.
    TxtEdit->installEventFilter(this);

    CmdAceptar = new QPushButton(captionAceptar, this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // No button is drawn as the default one: the frame of the focus is the
    // only mark, so the clerk sees where Enter and Tab left it. Enter on a
    // focused button presses it.
    for (QPushButton *b : {CmdAceptar, CmdCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    ui::installButtonKeys();
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    colocarControles(ui::twipsToPixels(kAnchoGrilla));

    // Esc on the grid cancels the window: the grid itself takes every key.
    MSFlexGrid1->view()->installEventFilter(this);
    // MsflexGridEdt takes the key by value, so its filtering leaves the grid's own key code
    // unchanged.
    connect(MSFlexGrid1, &ui::FlexGrid::KeyPress, this,
            [this](int &ascii) { MsflexGridEdt(MSFlexGrid1, TxtEdit, ascii); });
    // Both leaving a cell and the grid regaining focus commit the open edit, each time through
    // EscribirEdicion's check.
    connect(MSFlexGrid1, &ui::FlexGrid::LeaveCell, this, [this] { EscribirEdicion(); });
    connect(MSFlexGrid1, &ui::FlexGrid::GotFocus, this, [this] { EscribirEdicion(); });
    // The current cell is always in view, and an open editor follows the grid.
    connect(MSFlexGrid1, &ui::FlexGrid::RowColChange, this, [this] { mostrarCeldaActual(); });
    connect(MSFlexGrid1, &ui::FlexGrid::Scroll, this, [this] {
        if (TxtEdit->isVisible())
            colocarEditor();
    });
}

// Stacks toolbar, label, grid and the button row from the top, then fixes the window's size. The
// buttons sit 4 px each side of the middle: at ancho 441, medio is 220, so Aceptar ends at 216 and
// Cancelar starts at 224.
void DialogoLotes::colocarControles(int ancho)
{
    // The layout in twips; the label and the buttons grow to fit their texts.
    const int alto = std::max(Toolbar1->sizeHint().height(), 1);
    Toolbar1->setGeometry(0, 0, ancho, alto);
    // The label fills the space down to the design grid top less 2 px, or takes its own hint when
    // that is taller.
    const int altoEtiqueta = std::max(lblArticulo->sizeHint().height(), ui::twipsToPixels(kTopeGrilla) - alto - 2);
    lblArticulo->setGeometry(0, alto, ancho, altoEtiqueta);
    // The grid starts at its design top unless the toolbar and label push it lower.
    const int topeGrilla = std::max(ui::twipsToPixels(kTopeGrilla), alto + altoEtiqueta + 1);
    MSFlexGrid1->setGeometry(0, topeGrilla, ancho, ui::twipsToPixels(kAltoGrilla));
    const int altoBoton = std::max(ui::twipsToPixels(kAltoBoton), CmdAceptar->sizeHint().height());
    const int anchoBoton = std::max({ui::twipsToPixels(kAnchoBoton), CmdAceptar->sizeHint().width(),
                                     CmdCancelar->sizeHint().width()});
    const int topeBotones = topeGrilla + MSFlexGrid1->height() + 6;
    const int medio = ancho / 2;
    CmdAceptar->setGeometry(medio - anchoBoton - 4, topeBotones, anchoBoton, altoBoton);
    CmdCancelar->setGeometry(medio + 4, topeBotones, anchoBoton, altoBoton);
    setFixedSize(ancho, topeBotones + altoBoton + 6);
}

// Example: columns of 900 px plus 20 px of borders on a screen limit of 800 px give ancho 800 and
// exceso 120. With 600 px of code columns, each one keeps (600−120)/600, so a 300 px column
// becomes 240, though never below four letters. Other columns keep their widths.
void DialogoLotes::AjustarVentana()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    const QTableView *vista = g.view();
    // Around the cells: the grid's frame and its vertical scroll bar.
    const int bordes = 2 * vista->frameWidth() + vista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vista);
    int columnas = 0, codigos = 0;
    for (int c = 0; c < g.Cols(); ++c) {
        const int px = ui::twipsToPixels(g.ColWidth(c));
        columnas += px;
        if (EsColumnaCodigo(c))
            codigos += px;
    }
    const int diseno = ui::twipsToPixels(kAnchoGrilla);
    // Once the window is shown its real frame is measured; before that the fixed estimate stands
    // in for it.
    const int marco = isVisible() ? frameGeometry().width() - width() : kMarcoVentana;
    // The limit never falls below the design width, so on a narrow screen the window keeps that
    // width and only the code columns shrink.
    const int limite = std::max(diseno, screen()->availableGeometry().width() - marco);
    const int ancho = std::clamp(columnas + bordes, diseno, limite);
    const int exceso = columnas + bordes - ancho;
    if (exceso > 0 && codigos > 0) {
        // The code columns give up what the screen lacks, each in proportion to
        // its width and none below a few letters; their texts are then cut.
        const int minimo = ui::twipsToPixels(AnchoLetras(g, kLetrasMinimas));
        for (int c = 0; c < g.Cols(); ++c) {
            const int px = ui::twipsToPixels(g.ColWidth(c));
            if (px > 0 && EsColumnaCodigo(c))
                g.setColWidth(c, ui::pixelsToTwips(std::max(minimo, int(qint64(px) * (codigos - exceso) / codigos))));
        }
    }
    colocarControles(ancho);
    if (isVisible()) {
        // Still inside the screen.
        const QRect pantalla = screen()->availableGeometry();
        // The std::max keeps the clamp's upper bound from falling below its lower one when the
        // window is wider than the screen; the left edge then sits at the screen's left.
        move(std::clamp(x(), pantalla.left(), std::max(pantalla.left(), pantalla.right() - frameGeometry().width())),
             y());
    }
}

void DialogoLotes::mostrarCeldaActual()
{
    MSFlexGrid1->ensureVisible(MSFlexGrid1->Row(), MSFlexGrid1->Col());
    if (TxtEdit->isVisible())
        colocarEditor();
}

void DialogoLotes::colocarEditor()
{
    // Over the part of the current cell that the grid shows.
    const ui::FlexGrid &g = *MSFlexGrid1;
    const QWidget *celdas = g.view()->viewport();
    // This is the viewport's rectangle in grid coordinates; the frame, scroll bars and headers lie
    // outside it.
    const QRect visible(celdas->mapTo(&g, QPoint(0, 0)), celdas->size());
    // A cell only partly scrolled into view gives the editor just its shown part.
    const QRect celda = g.cellRectPixels(g.Row(), g.Col()).intersected(visible);
    TxtEdit->setGeometry(QRect(g.mapTo(this, celda.topLeft()), celda.size()));
}

DialogoLotes::~DialogoLotes() = default;

QAction *DialogoLotes::BotonBarra(int indice) const
{
    // Indices out of range, 0 included, give nullptr.
    return indice >= 1 && indice <= botones_.size() ? botones_[indice - 1] : nullptr;
}

void DialogoLotes::Text_Propiedades(QLineEdit *Texto, int Col)
{
    const bool cantidad = EsColumnaCantidad(Col);
    Texto->setProperty("DataField", cantidad ? kCampoCantidad : QString());
    Texto->setProperty("Tag", QString());
    // 32767 is the line edit's default maximum length, so in effect a quantity has no length
    // limit.
    Texto->setMaxLength(cantidad ? 32767 : kLargoTexto);
    // A quantity takes numbers only; a text is packed into a list, whose
    // separators it never holds.
    Texto->setProperty("Numerico", cantidad);
    Texto->setProperty("Prohibidos", cantidad ? QString() : listapipe::kSeparadores);
}

void DialogoLotes::MsflexGridEdt(ui::FlexGrid *grilla, QLineEdit *Edt, int KeyAscii)
{
    if (!AbreEditor(grilla->Col()))
        return;
    Text_Propiedades(Edt, grilla->Col());
    // The first character passes the editor's key filter too: one it refuses
    // opens nothing.
    if (KeyAscii > 32) {
        dorvzel2::gTeclado().FiltrarTecla(Edt, KeyAscii);
        if (KeyAscii == 0)
            return;
    }
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        Edt->setText(grilla->Text());
        Edt->setCursorPosition(int(Edt->text().size()));
    } else {
        Edt->setText(QString(QChar(KeyAscii)));
        Edt->setCursorPosition(1);
    }
    // The cell in view first, then the editor over it.
    grilla->ensureVisible(grilla->Row(), grilla->Col());
    colocarEditor();
    Edt->show();
    Edt->raise();
    Edt->setFocus();
}

void DialogoLotes::CeldaDeTexto(const QString &)
{
}

// For each test in order: a refusal returns its message. A test that throws is a refusal when
// avisar is false. When avisar is true the error dialog decides: Retry runs the same test again,
// Ignore refuses, and any other answer accepts the value without running the remaining tests.
QString DialogoLotes::rechazo(const QString &valor, bool avisar, int fila)
{
    // Whatever the window, a quantity is a number as the clerk types it under
    // the regional settings ("abc", or "0.5" under a decimal comma, is none);
    // an empty one is none at all, and each window says what that is.
    if (!valor.isEmpty() && !vb::parseTypedQuantity(valor))
        return kCantidadNoNumerica;
    const std::vector<PruebaCelda> pruebas = PruebasCantidad(valor, fila);
    for (const PruebaCelda &p : pruebas) {
        for (;;) {
            bool rechazado = false;
            // If rechaza throws, rechazado stays false, so the thrown failure is handled below
            // rather than read as a refusal.
            const auto fallo = vb::attempt([&] { rechazado = p.rechaza(); });
            if (rechazado)
                return p.mensaje;
            if (!fallo)
                break;
            if (!avisar)
                return p.mensaje;
            const int respuesta = data::gDB().TratamientoErrores(*fallo, vb::Variant(), QStringLiteral("CampoValida"));
            if (respuesta == vb::AnswerRetry)
                continue;
            return respuesta == vb::AnswerIgnore ? p.mensaje : QString();
        }
    }
    return {};
}

void DialogoLotes::rechazar(const QString &mensaje)
{
    // teclaEnEditor reads this flag, so a refused cell keeps the grid from moving after the
    // message.
    celdaInvalida_ = true;
    ui::MsgBox(mensaje, ui::vbCritical | ui::vbOKOnly, kTituloAviso);
    // The cell's editor keeps the text refused.
    if (TxtEdit->isVisible())
        ui::volverAlCampo(TxtEdit);
}

void DialogoLotes::CampoValida(QLineEdit *Texto)
{
    // Each check clears the flag first, so an earlier refusal does not block this one.
    celdaInvalida_ = false;
    const QString valor = vb::Trim(Texto->text());
    // The data field is matched trimmed and case-insensitively; Text_Propiedades sets it only on
    // quantity columns.
    if (vb::sameText(vb::Trim(Texto->property("DataField").toString()), kCampoCantidad)) {
        const QString motivo = rechazo(valor, true, MSFlexGrid1->Row());
        if (!motivo.isEmpty())
            rechazar(motivo);
        return;
    }
    // A text pasted past the key filter.
    if (const QChar c = listapipe::SeparadorEn(valor); !c.isNull()) {
        rechazar(separadorRechazado(c));
        return;
    }
    CeldaDeTexto(valor);
}

QString DialogoLotes::separadorRechazado(QChar c)
{
    return QStringLiteral("El carácter \"%1\" no puede formar parte de un lote, una serie o un talle").arg(c);
}


// Checks the trimmed value but writes the editor's untrimmed text; a refused value leaves the
// cell's old text and the editor is hidden all the same.
void DialogoLotes::EscribirEdicion()
{
    if (!TxtEdit->isVisible())
        return;
    const QString valor = vb::Trim(TxtEdit->text());
    const bool refusada = EsColumnaCantidad(MSFlexGrid1->Col()) ? !rechazo(valor, false, MSFlexGrid1->Row()).isEmpty()
                                                                : !listapipe::SeparadorEn(valor).isNull();
    if (!refusada)
        MSFlexGrid1->setText(TxtEdit->text());
    TxtEdit->hide();
}

void DialogoLotes::DevolverFocoAGrilla(ui::FlexGrid *grilla)
{
    grilla->setFocus();
    // DoEvents lets the grid's GotFocus run, which may already have committed the edit; the call
    // after it then finds the editor hidden and does nothing.
    ui::DoEvents();
    EscribirEdicion();
}

void DialogoLotes::EditKeyCode(ui::FlexGrid *grilla, QLineEdit *Edt, int KeyCode, int)
{
    // The steps run in order under one handler, and failures that FalloDeMovimiento names are
    // passed over. The lambdas capture by reference, which holds because runSteps runs them inside
    // this call. Shift is not read.
    std::vector<vb::Step> pasos;
    switch (KeyCode) {
    case ui::vbKeyReturn:
        pasos = {[&] { DevolverFocoAGrilla(grilla); }, [&] { MoverConEnter(); }};
        break;
    case ui::vbKeyEscape:
        pasos = {[&] { Edt->hide(); }, [&] { grilla->setFocus(); }};
        break;
    case ui::vbKeyUp:
        pasos = {[&] { DevolverFocoAGrilla(grilla); },
                 [&] {
                     // Up stops at the first data row, below the fixed rows.
                     if (grilla->Row() > grilla->FixedRows())
                         grilla->setRow(grilla->Row() - 1);
                 }};
        break;
    case ui::vbKeyDown:
        pasos = {[&] { DevolverFocoAGrilla(grilla); },
                 [&] {
                     // Down at the last row does nothing; otherwise it moves to the next row's
                     // first column.
                     if (grilla->Row() < grilla->Rows() - 1) {
                         grilla->setRow(grilla->Row() + 1);
                         grilla->setCol(0);
                     }
                 }};
        break;
    default:
        break;
    }
    // Appended for every key: when the current cell's bottom lies past the grid's height, the grid
    // scrolls down one row.
    pasos.push_back([&] {
        // Both sides are in twips: the grid's pixel height is scaled by kTwipsPerPixel to compare
        // with CellTop + CellHeight.
        if (grilla->height() * ui::kTwipsPerPixel < grilla->CellTop() + grilla->CellHeight())
            grilla->setTopRow(grilla->TopRow() + 1);
    });
    vb::runSteps(pasos, manejador(QStringLiteral("EditKeyCode"), [this](long n) { return FalloDeMovimiento(n); }));
}

double DialogoLotes::SumaFilas(int MenosCual) const
{
    return SumaColumna(*MSFlexGrid1, ColumnaSuma(), MenosCual);
}

bool DialogoLotes::ValidaCantidadCantidadPedida()
{
    bool igual = false;
    // If the comparison fails and is not retried, igual stays false; the handler carries no
    // routine name.
    vb::runSteps({[&] { igual = MismaCantidad(SumaFilas(-1), CantidadPedida()); }}, manejador(QString()));
    return igual;
}

bool DialogoLotes::CantidadesDeFilasAceptadas()
{
    ui::FlexGrid &g = *MSFlexGrid1;
    const int col = ColumnaSuma();
    // Row 0 is skipped as the header, and blank quantities are skipped as well.
    for (int r = 1; r < g.Rows(); ++r) {
        const QString valor = vb::Trim(g.TextMatrix(r, col));
        if (valor.isEmpty())
            continue;
        const QString motivo = rechazo(valor, false, r);
        if (motivo.isEmpty())
            continue;
        IrACelda(r, col);
        rechazar(motivo);
        return false;
    }
    return true;
}

void DialogoLotes::IrACelda(int fila, int col)
{
    ui::FlexGrid &g = *MSFlexGrid1;
    // With no data rows only the column is set; a row outside the data rows falls back to the
    // first one.
    if (g.Rows() > g.FixedRows())
        g.setRow(fila >= g.FixedRows() && fila < g.Rows() ? fila : g.FixedRows());
    g.setCol(col);
    g.setFocus();
}

// Example: with 10 asked and a sum of 12, the exceeding question is asked even when mostrarForm is
// false, and Yes sets cantidad to 12 and returns true. With a sum of 8 and mostrarForm false, only
// menorSinMostrar is shown. Any failed comparison that is not an excess takes the shortfall
// branch.
bool DialogoLotes::CantidadAceptada(double &cantidad, bool mostrarForm, const QString &menorSinMostrar)
{
    if (ValidaCantidadCantidadPedida())
        return true;
    // The messages are about the quantities: the keyboard goes to the quantity
    // column, on the current row.
    IrACelda(MSFlexGrid1->Row(), ColumnaSuma());
    const double suma = SumaFilas(-1);
    const QString ajustar = QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?");
    QString pregunta;
    if (suma > cantidad) {
        pregunta = QStringLiteral(
                       "La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de Datos")
                   + ajustar;
    } else if (!mostrarForm) {
        ui::MsgBox(menorSinMostrar, ui::vbInformation | ui::vbOKOnly, kTituloPregunta);
        return false;
    } else {
        pregunta = QStringLiteral(
                       "La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de Datos")
                   + ajustar;
    }
    if (ui::MsgBox(pregunta, ui::vbYesNo | ui::vbQuestion, kTituloPregunta) == ui::vbYes) {
        cantidad = suma;
        return true;
    }
    // After No, the clerk is told the asked quantity the sum must reach, and the window stays
    // open.
    ui::MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + EscribirCantidad(cantidad),
               ui::vbCritical | ui::vbOKOnly, kTituloAviso);
    return false;
}

void DialogoLotes::CmdCancelar_Click()
{
    // Cancelling only hides the window; the grid's contents are left as they are.
    hide();
}

void DialogoLotes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MSFlexGrid1->setFocus();
    // Once the grid has its size: the current cell in view.
    QTimer::singleShot(0, this, [this] { mostrarCeldaActual(); });
}

void DialogoLotes::reject()
{
    // Closing the window or pressing Esc on the dialog takes the same path as Cancelar.
    CmdCancelar_Click();
}

bool DialogoLotes::teclaEnEditor(QKeyEvent *event)
{
    // Esc drops the edit. An accept key checks the cell and moves only if the check passed. Any
    // other key goes through the key filter: a key the filter zeroes is swallowed, one it changes
    // to another printable character is inserted as that character, and an unchanged key goes on
    // to the line edit.
    int codigo = ui::vbKeyCode(event);
    if (codigo == ui::vbKeyEscape) {
        // The edit is dropped; the window stays open.
        EditKeyCode(MSFlexGrid1, TxtEdit, codigo, 0);
        return true;
    }
    if (codigo != 0 && dorvzel2::gTeclado().EsTeclaAceptar(codigo)) {
        CampoValida(TxtEdit);
        if (!celdaInvalida_)
            EditKeyCode(MSFlexGrid1, TxtEdit, codigo, 0);
        return true;
    }
    const int original = ui::keyAscii(event);
    int ascii = original;
    if (ascii != 0)
        dorvzel2::gTeclado().FiltrarTecla(TxtEdit, ascii);
    if (original != 0 && ascii == 0)
        return true;
    if (ascii != original && ascii >= 32) {
        TxtEdit->insert(QString(QChar(ascii)));
        return true;
    }
    return false;
}

bool DialogoLotes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *tecla = static_cast<QKeyEvent *>(event);
    if (watched == TxtEdit)
        return teclaEnEditor(tecla);
    // Only a bare Esc on the grid's view cancels; Esc with a modifier, or any other key, goes to
    // the grid.
    if (watched == MSFlexGrid1->view() && tecla->key() == Qt::Key_Escape && tecla->modifiers() == Qt::NoModifier) {
        CmdCancelar_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lotdialogs
