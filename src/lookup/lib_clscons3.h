#pragma once
// Lib_ClsCons3: the query engine behind every lookup. A caller sets
// CampoDevuelto (and, when wanted, Checks, UsaCantidades and the names of
// further columns), calls ConsultaSearch with a table name or a complete
// SELECT, and reads ValorDevuelto (empty: cancelled), Valores and Cantidades.
// The engine clears CampoDevuelto and Checks after every lookup.
//
// The engine reports no error of its own but a lookup it refuses to build
// (see ArmarConsulta): a step that fails is skipped and the next one runs; the
// data layer and the dialog report their own failures.
#include "lookup/collection.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace lookup {

class Lib_FrmCons3;
struct RegMascara;

class Lib_ClsCons3 {
public:
    Lib_ClsCons3();   // reads the engine's settings from the configuration table
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3 &) = delete;
    Lib_ClsCons3 &operator=(const Lib_ClsCons3 &) = delete;

    // ---- public variables, in declaration order ----------------------------
    vb::Variant StkNivel1, StkNivel2, StkNivel3, StkNivel4; // stock-level colours of article rows
    QString MuestraStock;                 // "SI": article rows coloured by stock level
    CollectionPtr CmpsDevueltos;          // names of further columns; callers may pass it to ConsultaSearch
    CollectionPtr Valores;                // after a lookup: the values the dialog returned (null: none)
    CollectionPtr Cantidades;             // after a list lookup: the dialog's quantities collection
    bool Checks = false;                  // next lookup shows tick boxes; reset after every dialog
    vb::Variant ValorDevuelto;            // the CampoDevuelto value of the chosen row ("" when cancelled)
    QString gConnString;                  // handed to the list dialog; gDB().gConnString when empty
    QString gRutaMascaraConsultas;        // full path of the query-definition file
    bool gUsarMascarasConsultas = false;  // table names are looked up in the query-definition file
    bool UsaCantidades = false;           // the list dialog takes a quantity per row
    QString CampoDevuelto;                // column whose value comes back; cleared after every lookup

    // Opens the lookup over `sql` (a table or view name, or a complete SELECT:
    // any text containing "SELECT") and leaves the result in ValorDevuelto.
    //  - CmpsDevueltos: the caller's collection variable of further column
    //    names; on return its items are removed and the variable is set to
    //    null (the engine's own CmpsDevueltos variable is emptied but kept).
    //  - Clave: start text of the dialog's search box.
    //  - CampoBusqueda, Where (in/out, may be null): the ORDER BY column and an
    //    extra condition; the variables receive the values the engine used.
    //  - SentenciaOpcional: a complete query used instead of the table's default one.
    //  - TreeView: the tree lookup dialog (codes shown as a hierarchy; it
    //    returns ValorDevuelto and, with Checks, Valores).
    //  - ValoresDefault: rows whose returned value occurs in it start ticked.
    void ConsultaSearch(QString sql, CollectionPtr *CmpsDevueltos = nullptr, const QString &Clave = {},
                        QString *CampoBusqueda = nullptr, QString *Where = nullptr,
                        const QString &SentenciaOpcional = {}, bool TreeView = false,
                        const QString &ValoresDefault = {});

    // Does nothing.
    void GrabaConsultaDefault() {}

    // Option lists in the list dialog, one column headed by Titulo.
    //  - CheckOpciones: each option's first character is its initial tick ("1"
    //    ticked); the row shows the rest. After "Aceptar" Valores holds the
    //    ticked rows' texts (nothing after "Cancelar"). The result is always "".
    //  - MenuOpciones: the chosen option's text, "" when cancelled.
    //  - ConsultaDesdeArchivo: the chosen line of a text file (Windows-1252;
    //    a line ends at CR, CR LF or LF), "" when cancelled or unreadable; a
    //    missing file shows "No existe el archivo ..." and opens no dialog.
    // The dialog is L x 120 twips wide, L the longest of the title and the
    // options, or the screen's width.
    QString CheckOpciones(const QString &Titulo, const CollectionPtr &CmpsDevueltos, const QStringList &Opc);
    QString MenuOpciones(const QString &Titulo, const QStringList &Opc);
    QString ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo, const QString &Separador = {});

    // The query that ConsultaSearch hands to the dialog for the given
    // arguments, or nothing when the lookup stops before any dialog (the
    // definition record names a single column). Shows the stop message.
    // A lookup that cannot be built safely throws vb::VbError naming it and
    // saying why (ConsultaSearch tells the clerk and runs nothing): a table
    // name that is not one name, a definition's column that is not one
    // expression, a condition that cannot be joined as a condition, a
    // definitions file that cannot be read.
    // Exposed for the engine's own callers and tests.
    struct Consulta {
        bool abrir = false;      // a dialog is to be shown
        QString sql;             // the final query text
        QString campoBusqueda;   // the search column used
        QString where;           // the condition as rewritten
    };
    Consulta ArmarConsulta(const QString &sql, const QString &CampoBusqueda, const QString &Where,
                           const QString &SentenciaOpcional);

    // The dialog of the lookup in progress (null outside a lookup; tests).
    Lib_FrmCons3 *dialogo() const { return dialogo_; }

private:
    QString consultaDefinicion(const RegMascara &reg, QString &campoBusqueda, const QString &where,
                               long n, bool &abrir);
    QString consultaDefault(const QString &sql, QString &campoBusqueda, const QString &where,
                            const QString &SentenciaOpcional, long n);
    void mostrarLista(const QString &query, CollectionPtr cmps, const QString &Clave,
                      const QString &campoBusqueda, const QString &ValoresDefault);
    void mostrarArbol(const QString &query);

    QString mostrarOpciones(const QString &titulo, const QStringList &filas, const QList<bool> &ticks, bool checks,
                            int largo);

    bool CfgUsaConsultaLike_ = false;
    Lib_FrmCons3 *dialogo_ = nullptr;
};

// Refuses a lookup whose query cannot be built safely: throws vb::VbError 5 whose text
// names the lookup (`consulta`, as it is to be shown) and says why.
[[noreturn]] void rechazarConsulta(const QString &consulta, const QString &porque);

// The shared engine, created on first use.
Lib_ClsCons3 &gConsulta();
// Releases the shared engine; the next use creates a fresh one.
void releaseGlobals();

} // namespace lookup
