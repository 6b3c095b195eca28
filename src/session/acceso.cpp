/*
 * Writes and closes the run's access row, and releases the shared objects at the end of a run.
 * RegistrarAcceso picks the name to record through clasificar and looks up its menu task with
 * tareaDelPrograma. It then builds one INSERT into Control_Acceso through the shared field list
 * and reads the new row's id into gIdAcceso. RegistrarEgreso updates the row with that id, so it
 * finds a row only after RegistrarAcceso has stored one.
 */
#include "session/acceso.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/sentencias.h"
#include "session/session_internal.h"
#include "session/session_settings.h"
#include "state/session_state.h"

namespace session {

using data::LiteralSQL;
using detail::sameText;

namespace {

QString programaEnEjecucion() { return dorvzel2::gSistema().NombreArchivoPrograma(); }

bool enLista(const QString &nombre, const QStringList &lista)
{
    for (const QString &e : lista)
        if (sameText(nombre, e))
            return true;
    return false;
}

// The program name through the lists: the recorded name and whether a task is
// looked up; nothing when the program writes no row.
struct ProgramaRegistrado {
    QString nombre;
    bool buscaTarea = true;
};
// The checks run in a fixed order: an alias wins first and keeps the task lookup, then the no-task
// list, then the no-row list. A name in both of the last two lists still gets a row, but without a
// task.
std::optional<ProgramaRegistrado> clasificar(const QString &nombre)
{
    const SessionSettings &s = sessionSettings();
    for (const auto &alias : s.programAliases)
        if (sameText(nombre, alias.first))
            return ProgramaRegistrado{alias.second, true};
    if (enLista(nombre, s.noTaskPrograms))
        return ProgramaRegistrado{nombre, false};
    if (enLista(nombre, s.noRowPrograms))
        return std::nullopt;
    return ProgramaRegistrado{nombre, true};
}

} // namespace

QString tareaDelPrograma(const QString &programa)
{
    data::DB_Dll &db = data::gDB();
    ado::RecordsetPtr rs = ado::Recordset::create();
    QString tarea;
    bool conFila = false;
    // The program name may appear anywhere inside TA_MENU.Proceso, in any letter case; for
    // example, "ventas" matches a process "VENTAS.EXE /L". Only the logged user's tasks are read.
    const QString sql =
        QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre "
                       "FROM TA_TAREAS with(nolock) INNER JOIN TA_MENU with(nolock) ON TA_TAREAS.TAREA = TA_MENU.Clave "
                       "WHERE TA_TAREAS.USUARIO = ")
        + LiteralSQL(session().gUsuarioLogeado) + QStringLiteral(" AND CHARINDEX(UPPER(") + LiteralSQL(programa)
        + QStringLiteral("), UPPER(TA_MENU.Proceso)) > 0");
    vb::resumeNext([&] { db.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true); });
    // Only the first row's Nombre is kept, and a failed open leaves conFila false.
    vb::resumeNext([&] {
        if (!rs->EOF()) {
            conFila = true;
            tarea = dorvzel2::gUtil().ValorSinNulo(rs->fields().Item(QStringLiteral("Nombre")).Value()).toString();
        }
    });
    // With no task row, a database user named like the database, or the supervisor user, records
    // the running program's file name rather than the name passed in.
    if (!conFila && (sameText(db.gUsuario, db.gDBName) || sameText(db.gUsuario, sessionSettings().supervisorUser)))
        tarea = programaEnEjecucion();
    vb::resumeNext([&] { db.CierraRecordset(rs); });
    return tarea;
}

void RegistrarAcceso(const QString &Programa)
{
    SessionState &s = session();
    data::DB_Dll &db = data::gDB();
    const QString nombre = Programa.isEmpty() ? programaEnEjecucion() : Programa;
    // This is filled before the task lookup because that query filters by this user.
    if (s.gUsuarioLogeado.isEmpty())
        s.gUsuarioLogeado = db.gUsuario;
    const std::optional<ProgramaRegistrado> programa = clasificar(nombre);
    if (!programa)
        return;
    const QString tarea = programa->buscaTarea ? tareaDelPrograma(programa->nombre) : QString();
    // The check is on the running program, not on the name passed, and it comes after the task
    // lookup.
    if (sameText(programaEnEjecucion(), sessionSettings().menuProgram))
        return;

    // This starts with one empty statement for ArmarSentencia to fill; only the first field added
    // passes nuevo as true.
    QStringList sentencias{QString()};
    vb::resumeNext([&] {
        const auto agregar = [](const char *campo, QString valor, bool nuevo) {
            AgregarCampo(QString::fromLatin1(campo), valor, QStringLiteral("'"), nuevo);
        };
        agregar("Maquina", vb::UCase(vb::Trim(dorvzel2::gSistema().NombrePC())), true);
        agregar("Usuario", vb::UCase(vb::Trim(s.gUsuarioLogeado)), false);
        agregar("Formulario", vb::UCase(vb::Trim(programa->nombre)), false);
        agregar("Tarea", vb::UCase(vb::Trim(tarea)), false);
        agregar("Ingreso", detail::currentTimeText(), false);
        agregar("NombreUsuario", s.gUsuarioLogeado, false);
        QString condicion;
        ArmarSentencia(gListaCampos(), sentencias, QStringLiteral("Control_Acceso"), false, condicion, false);
    });
    ResultadoScript r;
    vb::resumeNext([&] { GActualizarDatoScript(sentencias, r, false, false, true); });
    // Without a written statement there is no identity to read, so gIdAcceso keeps its value.
    if (r.HuboError || r.SentenciaSQL.isEmpty())
        return;
    ado::RecordsetPtr rs = ado::Recordset::create();
    vb::resumeNext([&] {
        // @@IDENTITY is read on the same connection right after the insert, and gIdAcceso changes
        // only when a row comes back.
        db.AbrirRecordset(QStringLiteral("SELECT @@IDENTITY AS id"), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly, -1, false);
    });
    vb::resumeNext([&] {
        if (!rs->EOF())
            s.gIdAcceso = rs->fields().Item(0).Value().toLong();
    });
    vb::resumeNext([&] { db.CierraRecordset(rs); });
}

void RegistrarEgreso()
{
    // The condition EGRESO IS NULL keeps a second call from overwriting the first exit time.
    const QString sql = QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = '")
                        + detail::currentTimeText() + QStringLiteral("'") + QStringLiteral(" WHERE EGRESO IS NULL AND ")
                        + QStringLiteral(" ID = ") + QString::number(session().gIdAcceso);
    // Unlike RegistrarAcceso, a failure here is shown to the user.
    if (const auto e = detail::attempt([&] { data::gDB().EjecutaConsultaSQL(sql); }))
        ui::services().MsgBox(e->description(), ui::vbOKOnly);
}

void FinalizarSistema()
{
    RegistrarEgreso();
    data::DB_Dll &db = data::gDB();
    // The connection is closed only when it is open; the pointer is reset and the open flag
    // cleared either way, and the library globals are released last.
    if (db.gCnn && db.gCnn->State() == ado::adStateOpen)
        db.gCnn->Close();
    db.gCnn.reset();
    db.gOpenFlag = false;
    dorvzel2::releaseGlobals();
}

} // namespace session
