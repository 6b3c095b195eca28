// The access record and the end of a run.
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"
#include "session/acceso.h"
#include "session_fixture.h"

namespace {
// Short name for the shared session state that every test here reads and sets.
session::SessionState &ss() { return session::session(); }
} // namespace

class AccesoTest : public SessionTest {
protected:
    // Each row comes back as its fields joined with '|' in the listed order, with a null shown as
    // <null>; ordering by id keeps the rows in the order they were written.
    QStringList accessRows(const QString &db)
    {
        return rows(db, QStringLiteral("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario, EGRESO "
                                       "FROM Control_Acceso ORDER BY id"));
    }
};

TEST_F(AccesoTest, WritesTheRowAndItsExitTime)
{
    const QString db = openDemo();
    // The clock is pinned so the Ingreso stamp is known: 2 January 2025 14:07 is written day first
    // as 02/01/25 14:07.
    vb::ClockGuard clock(QDateTime(QDate(2025, 1, 2), QTime(14, 7, 0)));
    // The row stores the machine name trimmed and upper-cased, so the expected value is built the
    // same way.
    const QString maquina = dorvzel2::gSistema().NombrePC().trimmed().toUpper();
    // The family's own form of the stamp: two digits of year.
    const QString hora = QStringLiteral("02/01/25 14:07");
    ss().gUsuarioLogeado = QStringLiteral("demo");
    // Cleared so that the trace check below sees only the statements of this one registration.
    trace.clear();
    session::RegistrarAcceso();
    // A written row leaves its id in gIdAcceso; when no row is written it stays 0.
    ASSERT_GT(ss().gIdAcceso, 0);
    EXPECT_EQ(accessRows(db), QStringList{maquina + QStringLiteral("|DEMO|ORBELIAOC|PLANILLA CONTROL DE ORDENES DE COMPRA|")
                                          + hora + QStringLiteral("|demo|<null>")});
    // The insert goes out as one batch that opens a transaction, with every value quoted and the
    // user name upper-cased in Usuario but not in NombreUsuario.
    EXPECT_TRUE(trace.contains(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario,"
                                              "Formulario,Tarea,Ingreso,NombreUsuario) VALUES ('")
                               + maquina + QStringLiteral("','DEMO','ORBELIAOC','PLANILLA CONTROL DE ORDENES DE COMPRA','")
                               + hora + QStringLiteral("','demo')\r")));

    session::RegistrarEgreso();
    // With the clock pinned, the exit stamp equals the entry stamp, 02/01/25 14:07, and neither
    // call may show a box.
    session::RegistrarEgreso();   // the row already has its exit time
    EXPECT_TRUE(accessRows(db)[0].endsWith(QLatin1Char('|') + hora));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AccesoTest, TaskRulesAndLists)
{
    const QString db = openDemo();
    data::DB_Dll &g = data::gDB();
    session::SessionSettings &cfg = session::sessionSettings();
    // ORBELIAOC2 is recorded as ORBELIAOC, the listed no-task program gets an empty Tarea, and
    // RESPALDO writes no row at all.
    cfg.programAliases = {{QStringLiteral("ORBELIAOC2"), QStringLiteral("ORBELIAOC")}};
    cfg.noTaskPrograms = {QStringLiteral("ORBELIAOC")};
    cfg.noRowPrograms = {QStringLiteral("RESPALDO")};
    struct Case {
        const char *programa;
        const char *usuario;
        QString gUsuario;
        QString formulario;   // empty: no row
        QString tarea;
    };
    const std::vector<Case> cases = {
        {"ORBELIAOC2", "O'BRIEN", "x", "ORBELIAOC", "PLANILLA CONTROL DE ORDENES DE COMPRA"},  // alias, apostrophe kept
        {"orbeliaoc", "DEMO", "x", "ORBELIAOC", ""},                                         // no-task list
        {"RESPALDO", "DEMO", "x", "", ""},                                                   // no-row list
        {"OTRO", "COMPRAS1", "x", "OTRO", ""},
        {"OTRO", "COMPRAS1", g.gDBName, "OTRO", "ORBELIAOC"},     // login user = database: the program's name
        {"OTRO", "COMPRAS1", "supervisor valmora mc", "OTRO", "ORBELIAOC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programa);
        // Emptied for each case so that the rows read afterwards belong to that case alone.
        rows(db, QStringLiteral("DELETE FROM Control_Acceso"));
        g.gUsuario = c.gUsuario;
        ss().gUsuarioLogeado = QString::fromUtf8(c.usuario);
        // Passing the program name overrides the program file name that the call with no arguments
        // uses.
        session::RegistrarAcceso(QString::fromLatin1(c.programa));
        const QStringList r = rows(db, QStringLiteral("SELECT Usuario, Formulario, Tarea FROM Control_Acceso"));
        if (c.formulario.isEmpty()) {
            EXPECT_TRUE(r.isEmpty());
            continue;
        }
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0], QString::fromUtf8(c.usuario) + QLatin1Char('|') + c.formulario
                            + QLatin1Char('|') + c.tarea);
    }
}

TEST_F(AccesoTest, EmptyProgramUserTakesTheLoginUser)
{
    const QString db = openDemo();
    data::gDB().gUsuario = QStringLiteral("COMPRAS1");
    // With no program user, the login user COMPRAS1 is taken into both the session and the row.
    ss().gUsuarioLogeado.clear();
    session::RegistrarAcceso();
    EXPECT_EQ(ss().gUsuarioLogeado, QStringLiteral("COMPRAS1"));
    EXPECT_EQ(rows(db, QStringLiteral("SELECT Usuario FROM Control_Acceso")), QStringList{QStringLiteral("COMPRAS1")});
}

TEST_F(AccesoTest, MenuProgramWritesNoRow)
{
    const QString db = openDemo();
    // With this program file name no row is written, so gIdAcceso stays 0.
    dorvzel2::setProgramFileName(QStringLiteral("VQ318KT"));
    session::RegistrarAcceso();
    EXPECT_EQ(ss().gIdAcceso, 0);
    EXPECT_TRUE(rows(db, QStringLiteral("SELECT id FROM Control_Acceso")).isEmpty());
}

TEST_F(AccesoTest, FinalizarSistemaClosesTheRun)
{
    const QString db = openDemo();
    session::RegistrarAcceso();
    // Closing the run both closes the connection and sets EGRESO on the row opened above.
    session::FinalizarSistema();
    EXPECT_FALSE(data::gDB().gOpenFlag);
    EXPECT_EQ(rows(db, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NOT NULL")),
              QStringList{QStringLiteral("1")});
}
