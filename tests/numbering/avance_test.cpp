// The number check against the books, and the advance of a book after a save:
// at once or as statements for the caller's batch, never backwards, with the
// number-control row, for books of V_TA_CPTE and of TA_Comprobantes.
#include "numbering/avance.h"
#include "numbering_fixture.h"
#include "platform/runtime/datetime.h"

#include <sqlite3.h>

namespace {

// This ending closes the range and expiry messages; the cases build their expected texts with it.
const QString kVerifique = QStringLiteral("\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
// In the cases, a bad letter replaces the incoming message, while a range failure is appended to
// it.
const QString kLetraMala = QStringLiteral(" La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M");

} // namespace

TEST_F(NumeracionTest, NumberCheck)
{
    openDemo();
    // The Argentine settings read the case dates day first, so "15/06/2024" comes after the book's
    // expiry of 2024-05-31.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    // From the range messages: FC letter A at 58, from 10 to 1000, book 1.
    libro(libroSimple("FC", "A", 1, 58, 10, 1000, 1));
    Libro vencido = libroSimple("RM", "A", 1, 5, 1, 1000, 1);
    // Only the RM case that passes a date meets this expiry; with an empty date the check skips
    // it.
    vencido.porLetra[QStringLiteral("A")].vence = QStringLiteral("2024-05-31");
    libro(vencido);
    Libro externo = libroSimple("FCC", "A", 1, 5, 1, 1000, 1);
    externo.externo = QStringLiteral("SI");
    // The external type gets a letter X of its own; checking X fails while leaving the incoming
    // message untouched, but A passes.
    externo.porLetra[QStringLiteral("X")] = LetraLibro{1, 5, 1, 1000, {}};
    libro(externo);
    Libro libre = libroSimple("PR", "A", 1, 5, 0, 0, 1);
    // A range of 0 to 0 with modifica "SI" is the free numbering case, where 123456 is taken.
    libre.modifica = QStringLiteral("SI");
    libro(libre);
    libro(libroSimple("ND", "A", 1, 5, 1, 100, 1));
    // Two ND books, 1 to 100 and 101 to 200: number 150 is found in book 2, and the check switches
    // the current book to it.
    libro(libroSimple("ND", "A", 1, 105, 101, 200, 2));
    // Book 2 of NC serves letter B; its A columns hold a range over book 1's.
    libro(libroSimple("NC", "A", 1, 40, 1, 1000, 1));
    Libro otrasLetras = libroSimple("NC", "A", 1, 0, 1, 2000, 2);
    otrasLetras.letras = QStringLiteral("B");
    // Book 2 serves letter B, yet its A range of 1 to 2000 overlaps book 1's 1 to 1000. Number 50
    // stays in book 1, while 1500 moves the current book to 2.
    libro(otrasLetras);
    struct Caso {
        const char *nombre;
        QString tc, sucursal, numero, letra, fecha;
        bool valido;
        QString mensaje;        // "previo" on entry
        QString letraSal;
        int talonario;          // 1 on entry
    };
    const QString previo = QStringLiteral("previo");
    const Caso casos[] = {
        {"in range", "FC", "0001", "59", "A", "", true, "", "A", 1},
        {"letter Z", "FC", "0001", "59", "Z", "", false, kLetraMala, "Z", 1},
        {"letters in a row", "FC", "0001", "59", "A,B", "", false, kLetraMala, "A,B", 1},
        {"empty letter becomes X", "FC", "0001", "59", "", "", false,
         previo + "\rEl Nomero de comprobante (59) no respeta el parametro NRO HASTA del comprobante () , Nro de Control: 1"
             + kVerifique,
         "X", 1},
        {"below the range", "FC", "0001", "00000005", "A", "", false,
         previo + "\rEl Nomero de comprobante (5) no respeta el parametro NRO DESDE del comprobante (10) , Nro de Control: 1"
             + kVerifique,
         "A", 1},
        {"above the range", "FC", "0001", " 1001", "A", "", false,
         previo + "\rEl Nomero de comprobante (1001) no respeta el parametro NRO HASTA del comprobante (1000) , Nro de Control: 1"
             + kVerifique,
         "A", 1},
        {"number 0", "FC", "0001", "0", "A", "", false, previo + kVerifique, "A", 1},
        {"empty number", "FC", "0001", "", "A", "", false, previo + kVerifique, "A", 1},
        {"expired range", "RM", "0001", "6", "A", "15/06/2024", false,
         "El rango de numeracion del comprobante RM Control nro: 1 se encuenta vencida...! Debe dar de alta un nuevo "
         "talonario para el comprobante RM" + kVerifique,
         "A", 1},
        {"expiry not asked", "RM", "0001", "6", "A", "", true, "", "A", 1},
        {"external type, letter X of FCC", "FCC", "0001", "6", "X", "", false, previo, "X", 1},
        {"external type, letter A of FCC", "FCC", "0001", "6", "A", "", true, "", "A", 1},
        {"free numbering", "PR", "0001", "123456", "A", "", true, "", "A", 1},
        {"the book whose range holds the number", "ND", "0001", "150", "A", "", true, "", "A", 2},
        {"the book chosen last holds the number, another book too", "NC", "0001", "50", "A", "", true, "", "A", 1},
        {"only another book holds the number", "NC", "0001", "1500", "A", "", true, "", "A", 2},
        {"no book of that number", "XX", "0001", "150", "A", "", false, "Debe configurar la numeracioN de Comprobantes",
         "A", 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The current book is shared state that the check writes, so it is set back to 1 before
        // each case; the expected book then comes from that case alone.
        numbering::TalonarioActual() = 1;
        // The message comes in as "previo", so each case shows whether the check keeps it, appends
        // to it or replaces it. The letter may be rewritten too: an empty one comes back as X, and
        // the message then shows an empty upper limit.
        QString letra = c.letra, mensaje = previo;
        EXPECT_EQ(numbering::ValidaNumeracionComprobante(c.tc, c.sucursal, c.numero, letra, mensaje, c.fecha), c.valido);
        EXPECT_EQ(mensaje, c.mensaje);
        EXPECT_EQ(letra, c.letraSal);
        EXPECT_EQ(numbering::TalonarioActual(), c.talonario);
    }
    trace.clear();
    numbering::TalonarioActual() = 1;
    QString letra = QStringLiteral("A"), mensaje;
    numbering::ValidaNumeracionComprobante(QStringLiteral("FC"), QStringLiteral("0001"), QStringLiteral("59"), letra,
                                           mensaje, QString());
    // The check reads the type by its trimmed code, then the row marked default for branch 1, then
    // the chosen book by its number.
    EXPECT_EQ(trace, (QStringList{
        "SELECT TOP 1 * FROM V_TA_CPTE with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='FC' ",
        "Select * from v_ta_cpte  with(nolock)  where codigo = 'FC' and A_SUC_DEFAULT = 1",
        "SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = 'FC' and Talonario = 1"}));
}

class AvanceTest : public NumeracionTest {
protected:
    void SetUp() override
    {
        NumeracionTest::SetUp();
        openDemo();
    }
    // Book A of FC at 58, of the given system, chosen last.
    void libroFC(const QString &sistema = QStringLiteral("Contable"), int sucursal = 1)
    {
        // All books are deleted first, so each case starts from a single FC book at 58 with the
        // current book at 1.
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        Libro l = libroSimple("FC", "A", sucursal, 58);
        l.sistema = sistema;
        libro(l);
        numbering::TalonarioActual() = 1;
    }
    QString avanzar(const QString &tc, const QString &numero, bool texto, const QString &sentencia = {},
                    bool forzar = false, bool sinActualizar = false, const QString &sucursal = QStringLiteral("0001"),
                    QString letra = QStringLiteral("A"), const QString &sistema = QStringLiteral("STOCK"))
    {
        // The call returns its statements through this text, so the caller's starting text is
        // copied in; trace is cleared so each call's statements are seen apart from the setup.
        QString s = sentencia;
        trace.clear();
        numbering::ActualizaNumeracionComprobante(tc, sistema, sucursal, numero, letra, texto, s, forzar, sinActualizar);
        return s;
    }
};

TEST_F(AvanceTest, DirectModeNeverMovesTheBookBack)
{
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    vb::ClockGuard reloj(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    struct Caso {
        const char *numero;
        const char *libro;
        const char *fecha;
    };
    // 58 and 40 do not pass the UPDATE's "less than" guard, so the book stays at 58 and no
    // timestamp is written. Leading blanks and zeros are read as the number: " 59" is 59 and
    // "00000060" is 60. The stamp is the fixed clock written as dd/mm/yy hh:nn.
    const Caso casos[] = {
        {"58", "58", "<null>"},        // saved 57 while the book already moved on
        {"59", "59", "14/12/26 10:30"},
        {"40", "58", "<null>"},
        {" 59", "59", "14/12/26 10:30"},
        {"00000060", "60", "14/12/26 10:30"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        libroFC();
        EXPECT_EQ(avanzar(QStringLiteral("FC"), QString::fromLatin1(c.numero), false), QString());
        EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QString::fromLatin1(c.libro));
        EXPECT_EQ(value(QStringLiteral("SELECT fechahora_modificacion FROM V_TA_CPTE WHERE CODIGO = 'FC'")),
                  QString::fromLatin1(c.fecha));
        EXPECT_EQ(controles(), 0);   // no control row in direct mode
    }
    libroFC();
    avanzar(QStringLiteral("FC"), QStringLiteral("59"), false);
    // Direct mode reads the book by its number, then updates it only when its last number is Null
    // or below the new one; an advance already past 59 is left as it is.
    EXPECT_EQ(trace.mid(trace.size() - 2),
              (QStringList{"SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = 'FC' AND TALONARIO =1",
                           " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 59, fechahora_modificacion = '14/12/26 10:30' WHERE "
                           "CODIGO = 'FC' AND TALONARIO=1 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 59)"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AvanceTest, TextModeStatements)
{
    const QString update = QStringLiteral(" UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 59 WHERE CODIGO = 'FC' AND TALONARIO=1 "
                                          "AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 59)");
    // The control row carries the number one below the one passed, padded to eight digits: 59
    // gives 00000058, 58 gives 00000057 and 9 gives 00000008.
    const QString insert = QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
                                          "('FC','0001','00000058','A')");
    const QString crlf = QStringLiteral("\r\n");
    struct Caso {
        const char *nombre;
        QString sistema;
        int sucursalLibro;
        QString numero, previa;
        bool forzar, sinActualizar;
        QString esperada;
    };
    // When the UPDATE is built, the incoming text is replaced by UPDATE, CRLF, INSERT, CRLF; a
    // stock book gets no control row unless forced. With the UPDATE left out, or with a book
    // already at or past the number, the control row is appended to the incoming text. A book of
    // another branch returns the text unchanged.
    const Caso casos[] = {
        {"accounting book", "Contable", 1, "59", "PREVIA", false, false, update + crlf + insert + crlf},
        {"accounting book, without the book's UPDATE", "Contable", 1, "59", "PREVIA", false, true,
         "PREVIA" + crlf + insert + crlf},
        {"stock book", "STOCK", 1, "59", "PREVIA", false, false, update},
        {"stock book, forced control", "STOCK", 1, "59", "PREVIA", true, false, update + crlf + insert + crlf},
        {"the book already stands past the number", "Contable", 1, "58", "PREVIA", false, false,
         "PREVIA" + crlf
             + " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('FC','0001','00000057','A')" + crlf},
        {"a book of another branch", "Contable", 2, "59", "PREVIA", true, false, "PREVIA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        libroFC(c.sistema, c.sucursalLibro);
        EXPECT_EQ(avanzar(QStringLiteral("FC"), c.numero, true, c.previa, c.forzar, c.sinActualizar), c.esperada);
        EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("58"));   // nothing written
        EXPECT_EQ(controles(), 0);
    }
    // Purchase orders always get their control row.
    exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
    Libro oc = libroSimple("OC", "A", 1, 8);
    oc.sistema = QStringLiteral("COMPRAS");
    libro(oc);
    numbering::TalonarioActual() = 1;
    // The COMPRAS book of OC gets its control row without being forced.
    EXPECT_EQ(avanzar(QStringLiteral("OC"), QStringLiteral("9"), true),
              " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 9 WHERE CODIGO = 'OC' AND TALONARIO=1 AND (A_ULTIMO_NRO IS NULL OR "
              "A_ULTIMO_NRO < 9)" + crlf
                  + " INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('OC','0001','00000008','A')" + crlf);
    // The statements run as the caller's batch.
    libroFC();
    const QString lote = avanzar(QStringLiteral("FC"), QStringLiteral("59"), true);
    // Run in one transaction, the batch moves the book to 59 and writes the control row for number
    // 58.
    data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION ") + lote + QStringLiteral(" COMMIT TRANSACTION"));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("59"));
    EXPECT_EQ(value(QStringLiteral("SELECT TC || SUCURSAL || NUMERO || LETRA FROM V_MV_CTROL_CPTE")),
              QStringLiteral("FC000100000058A"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AvanceTest, TextModeUpdateBuiltEarlyLeavesALaterBookAlone)
{
    libroFC();
    const QString lote = avanzar(QStringLiteral("FC"), QStringLiteral("59"), true);
    // Another workstation saves meanwhile and moves the book to 70.
    exec(QStringLiteral("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 70 WHERE CODIGO = 'FC'"));
    // The batch was built for 59 while the book now stands at 70: its guard leaves the book alone
    // without an error, and the control row is still written.
    data::gDB().EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION ") + lote + QStringLiteral(" COMMIT TRANSACTION"));
    EXPECT_TRUE(data::gDB().cnn()->errors().isEmpty());
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("70"));
    EXPECT_EQ(controles(), 1);
}

TEST_F(AvanceTest, LetterOutsideTheSevenWritesNothing)
{
    for (const bool texto : {false, true}) {
        SCOPED_TRACE(texto);
        libroFC();
        scripted.clearRecords();
        // Z is refused before any statement on the books; the error box is answered Ignore, the
        // text comes back as it went in, and the book stays at 58.
        scripted.pushMsgBoxAnswer(ui::vbIgnore);
        EXPECT_EQ(avanzar(QStringLiteral("FC"), QStringLiteral("59"), texto, QStringLiteral("PREVIA"), true, false,
                          QStringLiteral("0001"), QStringLiteral("Z")),
                  QStringLiteral("PREVIA"));
        EXPECT_TRUE(trace.filter(QStringLiteral("V_TA_CPTE")).isEmpty()) << trace.join(" | ").toStdString();
        EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("58"));
        ASSERT_EQ(boxes().size(), 1);
        // The box shows code 5 followed by the letter message without its leading blank.
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Ha ocurrido el Siguiente Error (5) ") + kLetraMala.trimmed());
        EXPECT_TRUE(boxes()[0].title.contains(QStringLiteral("ConsultaComprobante")));
    }
    // A letter written as a column name never reaches a statement.
    libroFC();
    scripted.clearRecords();
    // For letter A the statements set A_ULTIMO_NRO; a letter carrying a column assignment is
    // refused just like Z, and no V_TA_CPTE statement is built.
    avanzar(QStringLiteral("FC"), QStringLiteral("59"), false, {}, false, false, QStringLiteral("0001"),
            QStringLiteral("A_ULTIMO_NRO = 0, B"));
    EXPECT_TRUE(trace.filter(QStringLiteral("V_TA_CPTE")).isEmpty());
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("58"));
}

TEST_F(AvanceTest, BooksOfTheSystemsTable)
{
    vb::ClockGuard reloj(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
    // Book 3 of the STOCK system, written to TA_Comprobantes instead of V_TA_CPTE.
    Libro l = libroSimple("FC", "A", 1, 58, 1, 1000, 3);
    l.sistema = QStringLiteral("STOCK");
    libro(l, QStringLiteral("TA_Comprobantes"));
    numbering::TalonarioActual() = 3;
    // Text mode names the table the book was found in, with its system.
    EXPECT_EQ(avanzar(QStringLiteral("FC"), QStringLiteral("59"), true, QStringLiteral("PREVIA"), true),
              QStringLiteral(" UPDATE TA_Comprobantes SET A_ULTIMO_NRO = 59 WHERE CODIGO = 'FC' AND SISTEMA = 'STOCK' AND "
                             "TALONARIO =3 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 59)\r\n INSERT INTO V_MV_CTROL_CPTE "
                             "(TC,SUCURSAL,NUMERO,LETRA) VALUES ('FC','0001','00000058','A')\r\n"));
    EXPECT_TRUE(trace.contains(QStringLiteral(
        "SELECT * FROM TA_Comprobantes WHERE CODIGO = 'FC' AND SISTEMA = 'STOCK' AND TALONARIO = 3")));
    // Direct mode writes it; a book of another system is not found.
    avanzar(QStringLiteral("FC"), QStringLiteral("59"), false);
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A"), 3, QStringLiteral("TA_Comprobantes")), QStringLiteral("59"));
    EXPECT_EQ(value(QStringLiteral("SELECT fechahora_modificacion FROM TA_Comprobantes")), QStringLiteral("14/12/26 10:30"));
    // 50 is below 59, so the guard keeps the book at 59 without a box.
    avanzar(QStringLiteral("FC"), QStringLiteral("50"), false);
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A"), 3, QStringLiteral("TA_Comprobantes")), QStringLiteral("59"));
    EXPECT_TRUE(boxes().isEmpty());
    // No TA_Comprobantes book has the VENTAS system, so the book is not found: a critical box
    // appears and nothing is written.
    avanzar(QStringLiteral("FC"), QStringLiteral("60"), false, {}, false, false, QStringLiteral("0001"),
            QStringLiteral("A"), QStringLiteral("VENTAS"));
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A"), 3, QStringLiteral("TA_Comprobantes")), QStringLiteral("59"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text,
              QStringLiteral("Error en grabacion del Comprobante, no se ha encontrado el comprobante configurado"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("ATENCION"));
    EXPECT_EQ(boxes()[0].style, ui::vbCritical);
}

TEST_F(AvanceTest, ExternalTypeWithoutItsBookEmptiesTheStatements)
{
    exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
    Libro l = libroSimple("FCC", "A", 1, 5, 1, 1000, 2);
    l.externo = QStringLiteral("SI");
    libro(l);
    // The current book 9 is not the FCC book 2: for an external type the statement text comes back
    // empty, PREVIA included, with no box.
    numbering::TalonarioActual() = 9;
    EXPECT_EQ(avanzar(QStringLiteral("FCC"), QStringLiteral("6"), true, QStringLiteral("PREVIA")), QString());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AvanceTest, RedirectedTypeAdvancesTheOtherBook)
{
    // NUM_NCC names FCC, so advancing NCC moves FCC's book to 42 and leaves NCC's own book 2 at 7.
    cfg(QStringLiteral("NUM_NCC"), QStringLiteral("FCC"));
    exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
    libro(libroSimple("FCC", "A", 1, 41));
    libro(libroSimple("NCC", "A", 1, 7, 1, 1000, 2));
    numbering::TalonarioActual() = 1;
    const QString tc = QStringLiteral("NCC");
    avanzar(tc, QStringLiteral("42"), false);
    EXPECT_EQ(ultimo(QStringLiteral("FCC"), QStringLiteral("A")), QStringLiteral("42"));
    EXPECT_EQ(ultimo(QStringLiteral("NCC"), QStringLiteral("A"), 2), QStringLiteral("7"));
    EXPECT_EQ(tc, QStringLiteral("NCC"));
}

TEST_F(AvanceTest, WriteFailureGoesToTheErrorHandler)
{
    libroFC();
    // A trigger of the engine itself (the program's statements never create one).
    sqlite3 *raw = demodb::openDatabase(db);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TRIGGER NO_TOCAR BEFORE UPDATE ON V_TA_CPTE BEGIN SELECT RAISE(ABORT, "
                                "'talonario bloqueado'); END", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    // Retry runs the UPDATE a second time, and it fails again; Abort then ends the advance, so the
    // book stays at 58.
    scripted.pushMsgBoxAnswer(ui::vbRetry);
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    avanzar(QStringLiteral("FC"), QStringLiteral("59"), false);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("talonario bloqueado")));
    EXPECT_TRUE(boxes()[0].title.contains(QStringLiteral("ConsultaComprobante")));
    EXPECT_EQ(trace.filter(QStringLiteral(" UPDATE V_TA_CPTE")).size(), 2);   // the retry ran it again
    EXPECT_EQ(ultimo(QStringLiteral("FC"), QStringLiteral("A")), QStringLiteral("58"));
}

// The advance through V_TA_CPTE reads the first row of a type and book and
// updates every row of both, without the system: it reaches one book only
// because the table holds one row per type and book, the type compared as the
// database compares it (case and trailing blanks aside), whatever the system.
TEST_F(AvanceTest, TheBooksTableHoldsOneRowPerTypeAndBook)
{
    libroFC();
    // Another row for FC book 1 is refused whether it differs by system, by case and trailing
    // blanks, or by a Null system.
    for (const char *otra : {"('FC', 1, 'Compras')", "('fc  ', 1, 'Contable')", "('Fc', 1, NULL)"}) {
        SCOPED_TRACE(otra);
        EXPECT_THROW(exec(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, Talonario, Sistema) VALUES ") +
                          QString::fromLatin1(otra)),
                     vb::VbError);
    }
    // Only the row libroFC wrote remains.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = 'FC' AND TALONARIO = 1")),
              QStringLiteral("1"));
}
