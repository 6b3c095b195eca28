#pragma once
// Builders of INSERT and UPDATE texts from field and SQL-literal pairs, the
// batch runner that runs a statement list as one transaction on the shared
// connection, and the server's clock.
#include "platform/variant.h"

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

// Adds a column to gListaCampos (a new list when Nuevo): Valor loses its
// apostrophes (in the caller's variable too); "NULL" (any case) gives the SQL
// Null, anything else gDB.SQLValue(Valor, Tipo) ("'" text, "@" number).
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
// connection's error list holds anything, "ROLLBACK TRANSACTION", the AUX_ERR
// record and (MostrarError) a box titled "Aviso al Operador!".
void GActualizarDatoScript(const QStringList &Sentencias, ResultadoScript &r, bool OmitirAvisoDuplicado = false,
                           bool OmitirAvisoReferencia = false, bool MostrarError = true);

// The database server's current date and time; the workstation's clock when
// the server gives none.
vb::DateValue FechaServidor();

} // namespace session
