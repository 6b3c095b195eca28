#pragma once
// Builders of INSERT and UPDATE texts from field and SQL-literal pairs, the
// batch runner that runs a statement list as one transaction on the shared
// connection, and the server's clock.
#include "platform/ado/ado.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace session {

// A column name and its value as a ready SQL literal.
struct CampoValor {
    QString Campo;
    QString Valor;
};
using ListaCampos = QList<CampoValor>;

// The shared field list of the statement builders.
ListaCampos &gListaCampos();

// Adds a column to gListaCampos (a new list when Nuevo): "NULL" (any case)
// gives the SQL Null, anything else gDB.SQLValue(Valor, Tipo) ("'" text, "@"
// number), which doubles the apostrophes of a text: "O'Brien" is stored whole.
// With any other marker the value is placed as it stands and loses its
// apostrophes (in the caller's variable too).
void AgregarCampo(const QString &Campo, QString &Valor, const QString &Tipo, bool Nuevo);

// Appends to Sentencias an INSERT (or, EsUpdate, an UPDATE ... WHERE Condicion)
// of the list into Tabla, followed by an empty entry; the list becomes one
// empty entry unless ConservarLista.
void ArmarSentencia(ListaCampos &Lista, QStringList &Sentencias, const QString &Tabla, bool EsUpdate,
                    QString &Condicion, bool ConservarLista);

// Appends "(" columns ")" " VALUES (" values ")" to Texto; Limpiar empties the list.
void ArmarValores(QString &Texto, ListaCampos &Lista, bool Limpiar);

// The out values of the batch runner.
struct ResultadoScript {
    bool HuboError = false;
    long NativeError = 0;
    QString SentenciaSQL;
    QString MensajeError;
};

// Runs the non-blank statements as "BEGIN TRANSACTION " CR CR, CR statement...,
// CR on the shared connection, then "COMMIT TRANSACTION" or, when the
// connection's error list holds an error, "ROLLBACK TRANSACTION", the AUX_ERR
// record and (MostrarError) a box titled "Aviso al Operador!". Warnings and
// informational messages of the server (SQL state class "01") do not fail the
// batch. All statements or none take effect, on every back end.
void GActualizarDatoScript(const QStringList &Sentencias, ResultadoScript &r, bool OmitirAvisoDuplicado = false,
                           bool OmitirAvisoReferencia = false, bool MostrarError = true);

// Campo Operador Delimitador value Delimitador for each value of the list,
// joined by Conector (empty values after the first skipped with OmitirVacios),
// then Conector Campo " is null " when IncluirNulos reads as true. Values
// between apostrophe delimiters have their apostrophes doubled. An empty list
// or an IncluirNulos that is no flag gives "1=1".
QString CondicionNula(const QString &Campo, const QString &Operador, const QStringList &ListaValores,
                      const QString &Conector, const QString &Delimitador, const vb::Variant &IncluirNulos,
                      bool OmitirVacios);

// A SQL Server query rewritten for an Oracle connection (gDB.gConnString names
// "oracle"): "LEN" becomes "LENGTH"; "... TOP n * rest" becomes
// "... * rest WHERE ROWNUM <= n". Other connections get the text unchanged. A
// TOP query without "*" raises error 5.
QString AdaptarSQL(const QString &SQL);

// Whether an entry of a connection's error list is a warning or an
// informational message rather than an error.
bool EsAviso(const ado::Error &e);

// The database server's current date and time; the workstation's clock when
// the server gives none.
vb::DateValue FechaServidor();

} // namespace session
