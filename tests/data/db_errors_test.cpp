// The data layer's error dialog and its log VMERR.LOG.
#include "data_fixture.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/errcontract.h"

using data::DB_Dll;

namespace {

// Builds the error passed to the dialog. Source defaults to "DorvZel", which then opens each box
// title in the cases below.
vb::ErrObject error(long number, const QString &description, const QString &source = QStringLiteral("DorvZel"))
{
    vb::ErrObject e;
    e.Number = number;
    e.Description = description;
    e.Source = source;
    return e;
}

} // namespace

// Each case gives TratamientoErrores one error with its buttons and routine and scripts the
// operator's answer. It then checks that the answer comes back unchanged, that exactly one box is
// shown with the expected title, text and style, and that the log holds exactly one line.
TEST_F(DataTest, ErrorDialogShowsTheErrorAndLogsOneLine)
{
    // botones and rutina are Variants so empty, numeric and text forms can be passed. answer is
    // the scripted reply, and line is the exact bytes expected in the log.
    struct Case {
        vb::ErrObject err;
        vb::Variant botones;
        vb::Variant rutina;
        int answer;
        QString title;
        QString text;
        int style;
        QByteArray line;
    };
    // Cases compared: an empty rutina Variant leaves no " - " in the title and two blanks after
    // "Rutina:" in the log, while an empty rutina text keeps the " - ". "Alta  " keeps its blanks
    // in the title but is trimmed in the log. A description is trimmed in both. Empty botones
    // gives style 18, while a given value (0, 4 + 16) is the style itself. Answer 1 logs nothing
    // after the colon.
    const std::vector<Case> cases = {
        {error(-2147221503, QStringLiteral("No hay conexión con la base de datos.")), {}, "CierraRecordset", 5,
         "DorvZel - CierraRecordset Aviso al operador!!! - 5 ",
         "Ha ocurrido el Siguiente Error (-2147221503) No hay conexión con la base de datos.", 18,
         "12-31-2024 09:05:07 Rutina: - CierraRecordset Mensaje Ha ocurrido el Siguiente Error (-2147221503) No hay "
         "conexi\xF3n con la base de datos. Respondi\xF3 : Ignorar\r\n"},
        {error(13, QStringLiteral("  Tipos no coinciden  ")), {}, {}, 4, "DorvZel Aviso al operador!!! - 5 ",
         "Ha ocurrido el Siguiente Error (13) Tipos no coinciden", 18,
         "12-31-2024 09:05:07 Rutina:  Mensaje Ha ocurrido el Siguiente Error (13) Tipos no coinciden Respondi\xF3 : "
         "Reintentar\r\n"},
        {error(5, QString()), 0, "Alta  ", 1, "DorvZel - Alta   Aviso al operador!!! - 5 ",
         "Ha ocurrido el Siguiente Error (5) ", 0,
         "12-31-2024 09:05:07 Rutina: - Alta Mensaje Ha ocurrido el Siguiente Error (5) Respondi\xF3 : \r\n"},
        {error(7, QStringLiteral("Sin memoria")), 4 + 16, "", 6, "DorvZel -  Aviso al operador!!! - 5 ",
         "Ha ocurrido el Siguiente Error (7) Sin memoria", 20,
         "12-31-2024 09:05:07 Rutina: - Mensaje Ha ocurrido el Siguiente Error (7) Sin memoria Respondi\xF3 : S\xED\r\n"},
    };
    // Pins the clock so the timestamp at the head of each expected log line is fixed.
    const vb::ClockGuard clock(QDateTime(QDate(2024, 12, 31), QTime(9, 5, 7)));
    const QString log = folder.file(QStringLiteral("VMERR.LOG"));
    for (const Case &c : cases) {
        // Removes the log before each case, so the comparison sees only that case's line and not
        // lines appended by earlier cases.
        QFile::remove(log);
        scripted.clearRecords();
        scripted.pushMsgBoxAnswer(c.answer);
        // Uses a fresh DB_Dll for each case. Its log is VMERR.LOG in the program folder, which the
        // fixture points at the temporary folder.
        DB_Dll db;
        EXPECT_EQ(db.TratamientoErrores(c.err, c.botones, c.rutina), c.answer);
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().first().title, c.title);
        EXPECT_EQ(boxes().first().text, c.text);
        EXPECT_EQ(boxes().first().style, c.style);
        EXPECT_EQ(testsupport::readBytes(log), c.line);
    }
}

// Error number zero shows no box, creates no log file and returns 0.
TEST_F(DataTest, ErrorNumberZeroShowsAndLogsNothing)
{
    DB_Dll db;
    EXPECT_EQ(db.TratamientoErrores(error(0, QStringLiteral("nada"))), 0);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("VMERR.LOG"))));
}

// setArchivoErrores redirects the log. Two calls append two CRLF-ended lines in call order,
// answers 3 and 2 are logged as the words shown, and VMERR.LOG is never created.
TEST_F(DataTest, ErrorLogFileCanBeNamedAndLinesAppend)
{
    const vb::ClockGuard clock(QDateTime(QDate(2025, 1, 2), QTime(23, 59, 58)));
    DB_Dll db;
    const QString other = folder.file(QStringLiteral("otro.txt"));
    db.setArchivoErrores(other);
    EXPECT_EQ(db.ArchivoErrores().toString(), other);
    scripted.pushMsgBoxAnswer(3);
    scripted.pushMsgBoxAnswer(2);
    db.TratamientoErrores(error(1, QStringLiteral("uno")), {}, "A");
    db.TratamientoErrores(error(2, QStringLiteral("dos")), 1, "B");
    EXPECT_EQ(testsupport::readBytes(other),
              QByteArray("01-02-2025 23:59:58 Rutina: - A Mensaje Ha ocurrido el Siguiente Error (1) uno Respondi\xF3 : "
                         "Abortar\r\n"
                         "01-02-2025 23:59:58 Rutina: - B Mensaje Ha ocurrido el Siguiente Error (2) dos Respondi\xF3 : "
                         "Cancelar\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("VMERR.LOG"))));
}

// The log path runs through folders that do not exist. The line is lost without anything reaching
// the caller, and answer 5 still comes back.
TEST_F(DataTest, UnwritableLogLosesTheLineButKeepsTheAnswer)
{
    DB_Dll db;
    db.setArchivoErrores(folder.file(QStringLiteral("no/existe/VMERR.LOG")));
    scripted.pushMsgBoxAnswer(5);
    EXPECT_EQ(db.TratamientoErrores(error(9, QStringLiteral("x"))), 5);
}

// An object given as the log name raises error 13 and leaves gLogErr as it was.
TEST_F(DataTest, ErrorLogNameRejectsAnObject)
{
    DB_Dll db;
    db.gLogErr = QStringLiteral("antes.log");
    try {
        db.setArchivoErrores(vb::Variant(vb::ObjectRef(ado::Recordset::create())));
        FAIL() << "no error";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(db.gLogErr, QStringLiteral("antes.log"));
}

TEST_F(DataTest, ErrorsRaisedWithoutASourceCarryTheProgramsName)
{
    // Failures of the runtime and of the program's own code name no source: the
    // box is titled by the program, never by a leading blank.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    // The step raises a type mismatch with no source. The handler passes its ErrObject to the
    // dialog, whose title begins with ORBELIAOC, the program file name set by the fixture.
    vb::runSteps({[] { vb::raise(vb::ErrTypeMismatch); }},
                 [](const vb::VbError &err) { return data::gDB().TratamientoErrores(err.err(), {}, QStringLiteral("Alta")); });
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().title, QStringLiteral("ORBELIAOC - Alta Aviso al operador!!! - 5 "));

    // A VbError built from an ErrObject without a Source takes the program name, while one given a
    // source keeps it.
    vb::ErrObject given;
    given.Number = 5;
    EXPECT_EQ(vb::VbError(given).source(), QStringLiteral("ORBELIAOC"));
    EXPECT_EQ(vb::VbError(5, QString(), QStringLiteral("ADODB.Recordset")).source(), QStringLiteral("ADODB.Recordset"));
}
