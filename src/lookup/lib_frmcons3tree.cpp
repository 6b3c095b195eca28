/*
 * Builds a tree dialog from a lookup query, lets the user find and pick or tick nodes, and turns
 * the choice into ValorDevuelto or a Valores collection. Showing the dialog runs Form_Load, which
 * picks a builder by the query text. Each builder clears the tree through prepararArbol, reads
 * every row through leerFilas, hangs each row under its parent by way of presentes_, and hands the
 * finished root to the view in publicar. nodos_ keeps every node in the order it was added, root
 * first. The search box, the F5 key, the tick spreading and the accept button all walk nodos_.
 * armando_ is raised around every change the dialog makes itself, so that its own edits do not
 * fire the search or the tick handlers.
 */
#include "lookup/lib_frmcons3tree.h"
#include "platform/ado/tsql_text.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/consulta_sql.h"
#include "lookup/lookup_hooks.h"
#include "platform/ado/ado.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/twips.h"
#include "platform/ui/vkeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace lookup {

namespace {

// The prefix of every node key; the root's key is this letter alone, because its code is empty.
const QString kRaiz = QStringLiteral("A");
const QString kTituloRaiz = QStringLiteral("Consulta...");
// The depth limit of tildar: the ticked node's children count as generation 1, so generations 1 to
// 6 follow the tick and deeper nodes keep their state.
constexpr int kGeneracionesTildadas = 6;
// Five keys on from F1, which is the F5 of the search box's tooltip.
constexpr int kTeclaF5 = ui::vbKeyF1 + 4;

// The error a tree raises for a key it holds already.
constexpr long kErrClaveRepetida = 35602;

// A case-insensitive test, so the query may name v_ta_familias in any case.
bool contiene(const QString &texto, const QString &que) { return texto.contains(que, Qt::CaseInsensitive); }

// The error contract of the tree's builders: the error box of the lookup.
vb::ErrorHandler contrato(const QString &rutina)
{
    // The routine name is captured by value, so the handler stays valid after the caller's string
    // is gone.
    return [rutina](const vb::VbError &e) { return tratarError(e, rutina); };
}

// A node carries its code; the key is "A" and the code.
class Nodo : public QTreeWidgetItem {
public:
    // UserType marks the items that are Nodo, which lets codigoDe cast back to Nodo without a
    // dynamic check.
    explicit Nodo(QString codigo) : QTreeWidgetItem(UserType), codigo_(std::move(codigo)) {}
    const QString &codigo() const { return codigo_; }
private:
    QString codigo_;
};

QString codigoDe(const QTreeWidgetItem *nodo)
{
    // The cast happens only after the type test, so a null pointer or a plain QTreeWidgetItem
    // gives an empty code rather than a bad cast.
    return nodo && nodo->type() == QTreeWidgetItem::UserType ? static_cast<const Nodo *>(nodo)->codigo() : QString();
}


} // namespace

// The text is wrapped in % on both sides, so LIKE matches it anywhere in Descripcion. Each F5 adds
// its condition to the query as it stands, so successive searches narrow the result further.
QString ConsultaArbolF5(const QString &sql, const QString &texto)
{
    return ado::tsql::withCondition(
        sql, QStringLiteral("Descripcion LIKE ") + data::LiteralSQL(QLatin1Char('%') + texto + QLatin1Char('%')));
}

// The subquery gives each family b the greatest code that sorts below it and is shorter once
// trimmed. For "0101" with "01" and "02" present, "02" sorts after "0101" and is left out, so
// [relative] is "01". The result still names V_TA_FAMILIAS, so armar keeps choosing the families
// builder when it rebuilds.
QString ConsultaFamilias()
{
    return QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ")
           + QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ")
           + QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
                            "Len(LTrim(RTrim(b.IdFamilia)))) ")
           + QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' "
                            "ORDER BY IdFamilia");
}

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(kTituloRaiz);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // Sizes are given in twips and turned into pixels, so the layout keeps the proportions of the
    // twip values.
    resize(ui::twipsToPixels(5910), ui::twipsToPixels(4755));

    auto *campos = new QWidget(this);
    campos->setObjectName(QStringLiteral("picFields"));
    campos->setGeometry(0, 0, ui::twipsToPixels(5955), ui::twipsToPixels(4185));
    search_ = new QComboBox(campos);
    search_->setObjectName(QStringLiteral("CmbSearch"));
    search_->setEditable(true);
    search_->setInsertPolicy(QComboBox::NoInsert);
    search_->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    // The height is never less than the combo's own size hint, so the edit field is not clipped
    // when 315 twips is too short.
    search_->setGeometry(0, 0, ui::twipsToPixels(5895), std::max(ui::twipsToPixels(315), search_->sizeHint().height()));
    tree_ = new QTreeWidget(campos);
    tree_->setObjectName(QStringLiteral("TreeV"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree starts one pixel below the combo's bottom edge, plus a gap of 15 twips.
    const int arriba = search_->geometry().bottom() + 1 + ui::twipsToPixels(15);
    tree_->setGeometry(0, arriba, ui::twipsToPixels(5895), ui::twipsToPixels(4035) - arriba);
    campoBusqueda_ = new QLabel(QStringLiteral("Descripcion"), campos);
    campoBusqueda_->setObjectName(QStringLiteral("lblFieldName"));
    campoBusqueda_->hide();

    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setGeometry(0, ui::twipsToPixels(4095), ui::twipsToPixels(6180), ui::twipsToPixels(615));
    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), frame_);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    aceptar_->setDefault(true);   // Enter anywhere but on another button accepts
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), frame_);
    cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    nueva_ = new QPushButton(QStringLiteral("&Nueva Busqueda"), frame_);
    nueva_->setObjectName(QStringLiteral("CmdNueva"));
    const int anchoBoton = ui::twipsToPixels(1695), altoBoton = ui::twipsToPixels(495);
    aceptar_->setGeometry(ui::twipsToPixels(120), 0, anchoBoton, altoBoton);
    cancelar_->setGeometry(ui::twipsToPixels(2040), 0, anchoBoton, altoBoton);
    nueva_->setGeometry(ui::twipsToPixels(3915), 0, anchoBoton, altoBoton);
    setTabOrder(search_, tree_);
    setTabOrder(tree_, aceptar_);
    setTabOrder(aceptar_, cancelar_);
    setTabOrder(cancelar_, nueva_);

    search_->installEventFilter(this);
    search_->lineEdit()->installEventFilter(this);
    // A typed change and a pick from the list both run the same incremental search.
    connect(search_, &QComboBox::editTextChanged, this, [this] { buscarAlEscribir(); });
    connect(search_, &QComboBox::activated, this, [this] { buscarAlEscribir(); });
    // Only a change to column 0 that the user made spreads a tick, because prepararArbol,
    // publicar, tildar and Form_Unload raise armando_ around their own changes.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *nodo, int columna) {
        if (!armando_ && columna == 0)
            tildar(nodo);
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(aceptar_, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(nueva_, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
}

// The connections and filters are cut first, so that nothing the child widgets emit while
// QWidget's destructor deletes them reaches the lambdas of a half-destroyed dialog.
Lib_FrmCons3Tree::~Lib_FrmCons3Tree()
{
    search_->disconnect(this);
    tree_->disconnect(this);
    search_->removeEventFilter(this);
    search_->lineEdit()->removeEventFilter(this);
}

// A null node gives an empty key; the root gives "A" alone.
QString Lib_FrmCons3Tree::clave(const QTreeWidgetItem *nodo)
{
    return nodo ? kRaiz + codigoDe(nodo) : QString();
}

QString Lib_FrmCons3Tree::estructura() const
{
    // Recurses through std::function, so the lambda can call itself. A node with no children adds
    // nothing, which means a leaf contributes only its code.
    const std::function<QString(const QTreeWidgetItem *)> rama = [&](const QTreeWidgetItem *nodo) {
        QStringList hijos;
        for (int i = 0; i < nodo->childCount(); ++i)
            hijos << codigoDe(nodo->child(i)) + rama(nodo->child(i));
        return hijos.isEmpty() ? QString() : QLatin1Char('(') + hijos.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    // The output begins with the root's children in parentheses, because the root's own code is
    // empty. Without a root, and on a leaf-only root, the result is empty.
    return raiz_ ? rama(raiz_) : QString();
}

// ---- load and builders --------------------------------------------------------------

void Lib_FrmCons3Tree::Form_Load()
{
    // loaded_ is set before the steps run, so showEvent does not load a second time even when a
    // step fails.
    loaded_ = true;
    const auto handler = [](const vb::VbError &e) { return tratarError(e, QStringLiteral("FORM_LOAD")); };
    vb::StepRunner(handler)
        .step([&] { Valores = newCollection(); })
        .step([&] { armar(); })
        .run();
}

void Lib_FrmCons3Tree::armar()
{
    if (contiene(sql, QStringLiteral("v_ta_familias")))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

// armando_ stays raised while the tree is cleared, so signals from the clear do not run the search
// or the tick handlers.
void Lib_FrmCons3Tree::prepararArbol()
{
    armando_ = true;
    tree_->clear();
    nodos_.clear();
    presentes_.limpiar();
    tree_->setRootIsDecorated(true);
    // Built apart from the view and handed to it whole: the view lays its rows out once.
    raiz_ = new Nodo(QString());
    raiz_->setText(0, kTituloRaiz);
    if (CheckBoxes)
        raiz_->setCheckState(0, Qt::Unchecked);
    // The root is always nodos_[0]; the row nodes follow from index 1, which is why both builders
    // map a stored index p to nodos_[p + 1].
    nodos_.push_back(raiz_);
    armando_ = false;
}

void Lib_FrmCons3Tree::publicar()
{
    armando_ = true;
    // The root joins the view only here; expanding it is also done under armando_.
    tree_->addTopLevelItem(raiz_);
    raiz_->setExpanded(true);
    armando_ = false;
}

bool Lib_FrmCons3Tree::leerFilas(std::vector<Fila> &filas, bool conRelativo)
{
    // rs is closed at the end whether or not the rows were read.
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    const QString rutina = QStringLiteral("ArmarTreeVAutomatico");
    // A statement that could not be opened (given up or passed over) builds nothing.
    if (vb::runSteps({[&] { db.AbrirRecordset(sql, rs, db.cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); }},
                     contrato(rutina))
            != 0
        || rs->State() == ado::adStateClosed)
        return false;
    // Becomes true only through the step that follows the reading. An empty recordset still counts
    // as read, and it leaves filas empty, so the builder adds no rows.
    bool leidas = false;
    vb::runSteps({[&] {
            // Every row at once, column by column.
            filas.clear();
            if (rs->BOF() && rs->EOF())
                return;
            // GetRows returns columns, each holding every row, so columnas[0].size() is the row
            // count.
            std::vector<std::vector<vb::Variant>> columnas = rs->GetRows();
            // Families need a third column for [relative]; a query with too few columns raises a
            // subscript error to the handler.
            if (columnas.size() < (conRelativo ? 3u : 2u))
                throw vb::VbError(vb::ErrSubscriptOutOfRange, vb::errorDescription(vb::ErrSubscriptOutOfRange));
            const size_t n = columnas[0].size();
            filas.resize(n);
            for (size_t i = 0; i < n; ++i) {
                filas[i].codigo = std::move(columnas[0][i]);
                filas[i].descripcion = std::move(columnas[1][i]);
                if (conRelativo)
                    filas[i].relativo = std::move(columnas[2][i]);
            }
        }, [&] { leidas = true; }},
        contrato(rutina));
    vb::resumeNext([&] { db.CierraRecordset(rs); });
    return leidas;
}

QTreeWidgetItem *Lib_FrmCons3Tree::nuevoNodo(QTreeWidgetItem *padre, const QString &codigo, const vb::Variant &descripcion)
{
    auto *nodo = new Nodo(codigo);
    // A null description still gives "code - ", which keeps the code-length offset that
    // buscarAlEscribir relies on.
    nodo->setText(0, codigo + QStringLiteral(" - ") + (descripcion.isNull() ? QString() : descripcion.toString()));
    if (CheckBoxes)
        nodo->setCheckState(0, Qt::Unchecked);
    padre->addChild(nodo);
    // The node is appended only after it has been added, so its index in nodos_ is the old size.
    nodos_.push_back(nodo);
    return nodo;
}

namespace {
[[noreturn]] void fallaFila(long numero) { throw vb::VbError(numero, vb::errorDescription(numero)); }
} // namespace

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    prepararArbol();
    sql = ConsultaFamilias();
    std::vector<Fila> filas;
    if (leerFilas(filas, true)) {
        // One slot per row plus the root, so that nodos_ does not grow while it is being filled.
        nodos_.reserve(filas.size() + 1);
        vb::runEach(filas.size(), [&](size_t i) {
            const Fila &f = filas[i];
            // A null code stops the row with invalid use of Null.
            if (f.codigo.isNull())
                fallaFila(vb::ErrInvalidUseOfNull);
            const QString codigo = f.codigo.toString();
            // A code already present raises the repeated-key error instead of adding a second
            // node.
            if (presentes_.contiene(codigo))
                throw vb::VbError(kErrClaveRepetida, QStringLiteral("La clave no es única en la colección"));
            // A parent the user may not list (the synonym view hides it) leaves its
            // family under the root.
            QTreeWidgetItem *padre = raiz_;
            if (!f.relativo.isNull()) {
                const int p = presentes_.indice(f.relativo.toString());
                if (p >= 0)
                    padre = nodos_[size_t(p) + 1];
            }
            // The stored index counts from the first row node. For the first row, nodos_ holds
            // only the root, so the index is 0, and the node lands at nodos_[1].
            presentes_.agregar(codigo, int(nodos_.size()) - 1);
            nuevoNodo(padre, codigo, f.descripcion);
        }, contrato(QStringLiteral("ArmarTreeVAutomatico")));
    }
    publicar();
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    prepararArbol();
    std::vector<Fila> filas;
    if (leerFilas(filas, false)) {
        nodos_.reserve(filas.size() + 1);
        vb::runEach(filas.size(), [&](size_t i) {
            const Fila &f = filas[i];
            if (f.codigo.isNull())
                fallaFila(vb::ErrInvalidUseOfNull);
            const QString codigo = f.codigo.toString();
            // Indices of present codes count from the first row node (the root is node 0).
            const int p = presentes_.ubicar(codigo, int(nodos_.size()) - 1);
            if (p == -2)
                throw vb::VbError(kErrClaveRepetida, QStringLiteral("La clave no es única en la colección"));
            // A negative result hangs the node under the root; p maps to nodos_[p + 1] because the
            // root occupies nodos_[0].
            nuevoNodo(p < 0 ? raiz_ : nodos_[size_t(p) + 1], codigo, f.descripcion);
        }, contrato(QStringLiteral("ArmarTreeVAutomatico")));
    }
    publicar();
}

void Lib_FrmCons3Tree::Form_Unload()
{
    vb::resumeNext([&] {
        armando_ = true;
        tree_->clear();
        nodos_.clear();
        presentes_.limpiar();
        // Once raiz_ is null, estructura returns empty and the builders must run prepararArbol
        // again.
        raiz_ = nullptr;
        armando_ = false;
    });
}

// ---- searches ---------------------------------------------------------------------------

void Lib_FrmCons3Tree::buscarAlEscribir()
{
    // Skips text changes that the dialog makes itself, such as the clearing in buscarEnServidor.
    if (armando_)
        return;
    const QString texto = search_->currentText();
    for (QTreeWidgetItem *nodo : nodos_) {
        // A node shows its code, " - " and its description; the root only its caption.
        const QString &codigo = codigoDe(nodo);
        const QString t = nodo->text(0);
        // The slice skips the code and the three characters of " - ". For "01 - Bebidas" with code
        // "01", it starts at 5 and leaves "Bebidas"; qMin keeps the offset inside a shorter text.
        const QStringView descripcion = codigo.isEmpty() ? QStringView(t) : QStringView(t).sliced(qMin(t.size(), codigo.size() + 3));
        if ((!codigo.isEmpty() && vb::startsTrimmed(codigo, texto)) || vb::startsTrimmed(descripcion, texto)) {
            // The first match in insertion order wins, so a parent is found before its children.
            tree_->setCurrentItem(nodo);
            tree_->scrollToItem(nodo);
            return;
        }
    }
}

void Lib_FrmCons3Tree::buscarEnServidor()
{
    // Each step runs under resumeNext, so a failure in one does not stop the next. The query is
    // narrowed first, the box is cleared, and then Form_Load rebuilds the tree, which also gives a
    // fresh Valores.
    vb::resumeNext([&] { sql = ConsultaArbolF5(sql, search_->currentText()); });
    vb::resumeNext([&] {
        armando_ = true;
        search_->setEditText(QString());
        armando_ = false;
    });
    vb::resumeNext([&] { Form_Load(); });
}

void Lib_FrmCons3Tree::CmdNueva_Click()
{
    // Rebuilds from sql as it stands, including any F5 narrowing, and keeps the current Valores.
    vb::resumeNext([&] { armar(); });
}

bool Lib_FrmCons3Tree::eventFilter(QObject *watched, QEvent *event)
{
    // The filter watches both the combo and its line edit, because the key press reaches the one
    // that has focus.
    if ((watched == search_ || watched == search_->lineEdit()) && event->type() == QEvent::KeyPress) {
        switch (ui::vbKeyCode(static_cast<QKeyEvent *>(event))) {
        case kTeclaF5:
            buscarEnServidor();
            // Returning true swallows the key, so the combo never handles F5 itself.
            return true;
        case ui::vbKeyDown:
        case ui::vbKeyUp:
        case ui::vbKeyPageDown:
        case ui::vbKeyPageUp:
            // The arrow and page keys only move focus to the tree; the key press itself is
            // consumed and does not move the tree's selection.
            tree_->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Lib_FrmCons3Tree::showEvent(QShowEvent *event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
    // Focus is set after the base show, so it lands on the visible search box.
    search_->setFocus();
}

// ---- ticks ---------------------------------------------------------------------------------

void Lib_FrmCons3Tree::tildar(QTreeWidgetItem *nodo)
{
    const Qt::CheckState estado = nodo->checkState(0);
    const std::function<void(QTreeWidgetItem *, int)> bajar = [&](QTreeWidgetItem *padre, int generacion) {
        if (generacion > kGeneracionesTildadas)
            return;
        for (int i = 0; i < padre->childCount(); ++i) {
            padre->child(i)->setCheckState(0, estado);
            bajar(padre->child(i), generacion + 1);
        }
    };
    // Without the flag, each child's setCheckState would raise itemChanged and run tildar again
    // for that child.
    armando_ = true;
    bajar(nodo, 1);
    armando_ = false;
}

// ---- results -----------------------------------------------------------------------------

QString Lib_FrmCons3Tree::valorDeTabla(const QString &codigo, const QString &tabla, const QString &campo,
                                       bool &existe) const
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    // The value is read from the column named by CampoDevuelto, not from campo, and only when the
    // row exists; otherwise the result is empty.
    existe = db.ExisteEnTabla(tabla, codigo, campo, rs, 8, {}, true);
    QString valor;
    if (existe)
        valor = dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(CampoDevuelto).Value()).toString();
    vb::resumeNext([&] { db.CierraRecordset(rs); });
    return valor;
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    const auto handler = [](const vb::VbError &e) { return tratarError(e, QStringLiteral("HScroll1_Change")); };
    // Trimmed and upper-cased, so " idFamilia " selects the families branch. A field name outside
    // the three known ones adds nothing to Valores and leaves ValorDevuelto as it was.
    const QString campo = vb::Trim(CampoDevuelto).toUpper();
    const bool familia = campo == QLatin1String("IDFAMILIA"), posicion = campo == QLatin1String("IDPOSICION"),
               cuenta = campo == QLatin1String("CODIGO");
    QString codigo;
    vb::StepRunner pasos(handler);
    if (CheckBoxes) {
        pasos.step([&] {
            if (!Valores)
                Valores = newCollection();
            // Walks every node, the root included; for families and accounts, a ticked root adds
            // its empty code.
            for (const QTreeWidgetItem *nodo : nodos_) {
                if (nodo->checkState(0) != Qt::Checked)
                    continue;
                const QString c = codigoDe(nodo);
                bool existe = false;
                if (familia || cuenta) {
                    Valores->Add(vb::Trim(c));
                } else if (posicion) {
                    // Positions add only the codes that exist in MA_POSICIONES.
                    const QString v = valorDeTabla(c, QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), existe);
                    if (existe)
                        Valores->Add(v);
                }
            }
        });
    } else {
        pasos.step([&] {
                 const QTreeWidgetItem *nodo = tree_->currentItem();
                 // With nothing selected, the error goes to the handler.
                 if (!nodo)
                     throw vb::VbError(vb::ErrObjectVariableNotSet, vb::errorDescription(vb::ErrObjectVariableNotSet));
                 codigo = codigoDe(nodo);
             })
            .step([&] {
                bool existe = false;
                if (familia) {
                    ValorDevuelto = valorDeTabla(codigo, QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), existe);
                } else if (posicion) {
                    ValorDevuelto = valorDeTabla(codigo, QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), existe);
                } else if (cuenta) {
                    QString v = valorDeTabla(codigo, QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), existe);
                    // An account code missing from TA_CCOSTO is looked up in MA_CUENTAS; if both
                    // lack it, the value is empty.
                    if (!existe)
                        v = valorDeTabla(codigo, QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), existe);
                    ValorDevuelto = v;
                }
            });
    }
    // Accepting is the last step, after every result has been stored.
    pasos.step([&] { QDialog::accept(); });
    pasos.run();
}

void Lib_FrmCons3Tree::CmdCancelar_Click()
{
    ValorDevuelto = QString();
    CmpsDevueltos = nullptr;
    Valores = nullptr;
    // The base reject is called directly, because this class's own reject() comes back here.
    QDialog::reject();
}

// Enter and the default button reach accept(), and Esc reaches reject(); both are routed to the
// button handlers, which finish through the QDialog base versions.
void Lib_FrmCons3Tree::accept() { CmdAceptar_Click(); }
void Lib_FrmCons3Tree::reject() { CmdCancelar_Click(); }

} // namespace lookup
