#pragma once
// Lib_FrmCons3Tree: the tree lookup dialog (caption "Consulta..."). It shows
// the rows of a lookup query as a tree of codes: a code hangs under the code
// it extends ("0101" under "01"). The families query (any query naming
// v_ta_familias) is replaced by a query that names each family's parent.
// Typing into the search box selects the first node whose code or description
// starts with the text; F5 narrows the query on the server by "Descripcion".
// With check boxes a user's tick spreads to six generations below the node.
// "&Aceptar" (Enter, double click) returns the chosen code, or the ticked
// codes, looked up in a table chosen by CampoDevuelto ("IDFAMILIA",
// "IDPOSICION" or "CODIGO"); "&Cancelar" (Esc) returns "" and no collection.
//
// Protocol: the caller sets sql, CampoDevuelto and CheckBoxes, shows the
// dialog modally through ui::services().ShowModal (showing loads it), reads
// ValorDevuelto and Valores after it has hidden itself, runs Form_Unload and
// deletes it.
#include "lookup/arbol_codigos.h"
#include "lookup/collection.h"
#include "platform/runtime/variant.h"

#include <QDialog>
#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lookup {

// The query after an F5 search for `texto`: the condition on Descripcion goes
// before the first ORDER BY, introduced by "and" when the query holds "where"
// anywhere, else by "where"; the text enters as a literal with its
// apostrophes doubled.
QString ConsultaArbolF5(const QString &sql, const QString &texto);

// The query of the families tree: every family with the greatest shorter code
// that sorts before it as [relative].
QString ConsultaFamilias();

class Lib_FrmCons3Tree : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget *parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // ---- public variables ---------------------------------------------------
    QString sql;                  // the query; the families tree and F5 rewrite it
    QString CampoDevuelto;        // "IDFAMILIA", "IDPOSICION" or "CODIGO" (any case)
    CollectionPtr CmpsDevueltos;  // cleared by "&Cancelar"; otherwise not used
    bool CheckBoxes = false;      // tick boxes; the result is every ticked node
    vb::Variant ValorDevuelto;    // result of a single choice ("" when none or cancelled)
    CollectionPtr Valores;        // result of a multiple choice; new at every load

    // The load: a new Valores, the tree rebuilt by the builder the query asks
    // for. Failures go to the central handler ("FORM_LOAD").
    void Form_Load();
    // The unload: every node removed.
    void Form_Unload();
    bool cargado() const { return loaded_; }

    // The builders. Failures go to the central handler ("ArmarTreeVAutomatico").
    void ArmarTreeVFamilias();
    void ArmarTreeVAutomatico();

    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();   // rebuilds the tree from the current query

    // ---- controls, for tests ------------------------------------------------
    QTreeWidget *TreeV() const { return tree_; }
    QComboBox *CmbSearch() const { return search_; }
    QPushButton *CmdAceptar() const { return aceptar_; }
    QPushButton *CmdCancelar() const { return cancelar_; }
    QPushButton *CmdNueva() const { return nueva_; }
    // The nodes in the order they were added (the root first).
    const std::vector<QTreeWidgetItem *> &nodos() const { return nodos_; }
    // The key of a node ("A" and its code).
    static QString clave(const QTreeWidgetItem *nodo);
    // The tree as text: each node's code followed by its children in parentheses,
    // e.g. "(01(0101,0102),02(0201))" under the root.
    QString estructura() const;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Fila {
        vb::Variant codigo;
        vb::Variant descripcion;
        vb::Variant relativo;
    };
    void prepararArbol();
    bool leerFilas(std::vector<Fila> &filas, bool conRelativo);
    QTreeWidgetItem *nuevoNodo(QTreeWidgetItem *padre, const QString &codigo, const vb::Variant &descripcion);
    void armar();
    void publicar();
    void buscarAlEscribir();
    void buscarEnServidor();
    void tildar(QTreeWidgetItem *nodo);
    QString valorDeTabla(const QString &codigo, const QString &tabla, const QString &campo, bool &existe) const;

    QComboBox *search_ = nullptr;
    QLabel *campoBusqueda_ = nullptr;   // lblFieldName: the field F5 searches
    QTreeWidget *tree_ = nullptr;
    QWidget *frame_ = nullptr;
    QPushButton *aceptar_ = nullptr;
    QPushButton *cancelar_ = nullptr;
    QPushButton *nueva_ = nullptr;

    QTreeWidgetItem *raiz_ = nullptr;
    std::vector<QTreeWidgetItem *> nodos_;
    PrefijosPresentes presentes_;
    bool loaded_ = false;
    bool armando_ = false;   // ticks set by the dialog itself raise no tick event
};

} // namespace lookup
