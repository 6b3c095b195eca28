// The central error handler: its box, its answer and its log line.
#include "platform/runtime/codepage.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/format.h"

#include <QFile>
#include <QFileInfo>
#include "data/transaccion.h"
#include "session/tratar_error.h"
#include "session_fixture.h"
#include "support/procesos_base.h"

#include <unistd.h>

// log() reads VMERR.LOG from the program folder as bytes and converts them from the ANSI code
// page, so it compares with QString text.
class TratarErrorTest : public SessionTest {
protected:
    QString log() const { return vb::fromAnsi(testsupport::readBytes(folder.file(QStringLiteral("VMERR.LOG")))); }
};

TEST_F(TratarErrorTest, ShowsTheBoxAndLogsTheAnswer)
{
    // The fixed clock makes the log timestamp known, written month-day-year: 12-31-2024 09:05:07.
    vb::ClockGuard clock(QDateTime(QDate(2024, 12, 31), QTime(9, 5, 7)));
    struct Case {
        std::optional<int> botones;
        std::optional<QString> rutina;
        int answer;
        QString title;
        QString line;
    };
    // The title is the error source, " - " and the routine when one is given, then the notice; the
    // log line ends with the answer's word: Ignorar, Abortar, Sí, or nothing for OK.
    const std::vector<Case> cases = {
        {std::nullopt, QStringLiteral("Cfg"), ui::vbIgnore, QStringLiteral("Origen - Cfg Aviso al operador!!! - 2 "),
         QStringLiteral("12-31-2024 09:05:07 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (-2147217900) "
                        "Falló la consulta Respondió : Ignorar\r\n")},
        {std::nullopt, std::nullopt, ui::vbAbort, QStringLiteral("Origen Aviso al operador!!! - 2 "),
         QStringLiteral("12-31-2024 09:05:07 Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147217900) "
                        "Falló la consulta Respondió : Abortar\r\n")},
        {ui::vbYesNo, QStringLiteral("MenuExes"), ui::vbYes, QStringLiteral("Origen - MenuExes Aviso al operador!!! - 2 "),
         QStringLiteral("12-31-2024 09:05:07 Rutina: - MenuExes Mensaje Ha ocurrido el Siguiente Error (-2147217900) "
                        "Falló la consulta Respondió : Sí\r\n")},
        {ui::vbOKOnly, QStringLiteral("X"), ui::vbOK, QStringLiteral("Origen - X Aviso al operador!!! - 2 "),
         QStringLiteral("12-31-2024 09:05:07 Rutina: - X Mensaje Ha ocurrido el Siguiente Error (-2147217900) "
                        "Falló la consulta Respondió : \r\n")},
    };
    vb::ErrObject e;
    e.Number = -2147217900;
    // The padding around the description is trimmed in both the box and the log line.
    e.Description = QStringLiteral("  Falló la consulta ");
    e.Source = QStringLiteral("Origen");
    for (const Case &c : cases) {
        scripted.clearRecords();
        // The log is removed for each case, so log() holds just the one line this call writes.
        QFile::remove(folder.file(QStringLiteral("VMERR.LOG")));
        // Queues the answer the scripted box returns; TratarError passes it on as its own result.
        scripted.pushMsgBoxAnswer(c.answer);
        EXPECT_EQ(session::TratarError(e, c.botones, c.rutina), c.answer);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Ha ocurrido el Siguiente Error (-2147217900) Falló la consulta"));
        EXPECT_EQ(boxes()[0].title, c.title);
        // With no buttons given, the box uses style 18.
        EXPECT_EQ(boxes()[0].style, c.botones.value_or(18));
        EXPECT_EQ(log(), c.line);
    }
    // The file is written in the ANSI code page: one byte for "ó" and "í".
    EXPECT_TRUE(testsupport::readBytes(folder.file(QStringLiteral("VMERR.LOG"))).contains("Fall\xF3"));
}

TEST_F(TratarErrorTest, ErrorZeroShowsNothing)
{
    vb::ErrObject e;
    // Error number 0 shows no box and returns 0, yet the log file is still created, left empty.
    EXPECT_EQ(session::TratarError(e, std::nullopt, QStringLiteral("Cfg")), 0);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("VMERR.LOG"))));
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(TratarErrorTest, RecordsAFailedBatch)
{
    const QString db = openDemo();
    session::session().gUsuarioLogeado = QStringLiteral("O'BRIEN");
    vb::ClockGuard clock(QDateTime(QDate(2025, 3, 4), QTime(17, 8, 0)));
    // The description of 300 characters is stored cut to 250, and the user name's apostrophe comes
    // back whole; the process is the program file name the fixture sets, the date is written
    // dd/MM/yy HH:mm.
    session::RegistrarErrorBD(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO X VALUES ('a')\r"), 2627,
                              QString(300, QLatin1Char('m')));
    const QStringList r = rows(db, QStringLiteral("SELECT Proceso, fecha, Error, length(Descripcion), sql, Usuario FROM AUX_ERR"));
    ASSERT_EQ(r.size(), 1);
    const QString fecha = QStringLiteral("04/03/25 17:08");
    EXPECT_EQ(r[0], QStringLiteral("ORBELIAOC|") + fecha
                        + QStringLiteral("|2627|250|BEGIN TRANSACTION \r\r\rINSERT INTO X VALUES ('a')\r|O'BRIEN"));
}

TEST_F(TratarErrorTest, LogIsTheUsersOwnAndALinkInItsPlaceIsNotFollowed)
{
    vb::ErrObject e;
    e.Number = 5;
    e.Description = QStringLiteral("x");
    e.Source = QStringLiteral("Origen");
    // Nothing goes to the shared temporary folder.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    session::TratarError(e, std::nullopt, QStringLiteral("Cfg"));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tmp/VMERR.LOG"))));
    // The central log lies in the folder the fixture gives as XDG_CACHE_HOME, not in the tmp
    // folder given as TMPDIR.
    EXPECT_EQ(session::archivoErroresCentral(), folder.file(QStringLiteral("VMERR.LOG")));
    EXPECT_FALSE(log().isEmpty());

    // A link planted in the log's place: the file it names is left untouched,
    // and the box is still shown.
    const QString ajeno = folder.file(QStringLiteral("ajeno.txt"));
    testsupport::writeBytes(ajeno, "de otro usuario\n");
    QFile::remove(folder.file(QStringLiteral("VMERR.LOG")));
    ASSERT_TRUE(QFile::link(ajeno, folder.file(QStringLiteral("VMERR.LOG"))));
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    // With a symbolic link in the log's place the answer is still returned and the link remains,
    // pointing at the same untouched file.
    EXPECT_EQ(session::TratarError(e, std::nullopt, QStringLiteral("Cfg")), ui::vbIgnore);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(testsupport::readBytes(ajeno), QByteArray("de otro usuario\n"));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("VMERR.LOG"))).isSymLink());

    // A second name of another file (a hard link), even one of this user's: no line
    // goes into it either.
    QFile::remove(folder.file(QStringLiteral("VMERR.LOG")));
    // A hard link has no link flag of its own, yet the other file still gets no line.
    ASSERT_EQ(::link(QFile::encodeName(ajeno).constData(), QFile::encodeName(folder.file(QStringLiteral("VMERR.LOG"))).constData()),
              0);
    scripted.clearRecords();
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    EXPECT_EQ(session::TratarError(e, std::nullopt, QStringLiteral("Cfg")), ui::vbIgnore);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(testsupport::readBytes(ajeno), QByteArray("de otro usuario\n"));
}

// The central log's name made another link to the open database: the log is never
// opened, so the transaction under way keeps its lock on the file; the refusal is
// told once, after the transaction, naming both files.
TEST_F(TratarErrorTest, ALogThatIsTheOpenDatabaseIsNeverOpened)
{
    const QString db = openDemo();
    const QString log = session::archivoErroresCentral();
    QFile::remove(log);
    // Gives the open database file a second name, the central log's path.
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(log).constData()), 0);
    vb::ErrObject e;
    e.Number = 5;
    e.Description = QStringLiteral("x");
    e.Source = QStringLiteral("Origen");
    const QString cambio = QStringLiteral("UPDATE V_TA_DEPOSITO SET Descripcion = 'Otro' WHERE IdDeposito = '   1'");
    {
        data::LoteTransaccion t(data::gDB());
        t.enviar(QStringLiteral("BEGIN TRANSACTION \r\r") + cambio);
        scripted.pushMsgBoxAnswer(ui::vbAbort);
        session::TratarError(e, std::nullopt, QStringLiteral("Cfg"));
        QString mensaje;
        // A write to the database from another process returns 5 while the transaction is open,
        // and TratarError has shown only its own box.
        EXPECT_EQ(testsupport::escribirDesdeOtroProceso(db, cambio, &mensaje), 5) << mensaje.toStdString();
        EXPECT_EQ(boxes().size(), 1);
        EXPECT_TRUE(t.confirmar());
    }
    // The second box, naming both the log and the database, appears only once the transaction has
    // been confirmed and the block left.
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[1].text.contains(log) && boxes()[1].text.contains(db)) << boxes()[1].text.toStdString();
}
