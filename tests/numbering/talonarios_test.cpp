// The choice of a number book: letters, branches, business units, expiry,
// used-up books and the user's own branch and letter; the redirection of a
// type to the books of another.
#include "numbering/talonarios.h"
#include "numbering_fixture.h"

#include <vector>

namespace {

// Tests Obtener_Nro_Comprobante_Contable's choice of a book from V_TA_CPTE, and
// ObtieneTCNumeracion's redirection of a type. Each BookChoice case clears the books, inserts its
// own through the fixture's libro, sets the logged-in user and sets TalonarioActual to 77. It
// hands in the branch, number, letter and a 99999999 upper limit, then compares what the call
// wrote back, the selected book, the free-numbering flag and the message boxes. The helpers below
// copy a Libro with one field changed, so cases are built inline. Further tests check the exact
// traced statements, the message's dependence on the running program, and the error handler's box.
struct Caso {
    const char *nombre;
    std::vector<Libro> libros;
    QString tc;
    QString sucursal, numero, letra;
    QString unegocio, fecha;
    QString usuario;
    // Expected.
    QString sucursalSal, numeroSal, letraSal, hastaSal;
    int talonario;          // TalonarioActual afterwards (77 before the call)
    bool modifica;          // Modificanumeracion afterwards (false before the call)
    bool mensaje;           // the used-up books message was shown
};

// A Null Variant gives a book with no letter list, which the cases show accepts any letter.
Libro conLetras(Libro l, const vb::Variant &letras)
{
    l.letras = letras;
    return l;
}

// An empty unit marks a book for all units in the cases below.
Libro conUnidad(Libro l, const QString &unidad)
{
    l.unegocio = unidad;
    return l;
}

// The expiry is written as yyyy-mm-dd on one letter's range of the book.
Libro conVence(Libro l, const QString &letra, const QString &vence)
{
    l.porLetra[letra].vence = vence;
    return l;
}

// Replaces all the data of one letter, for books that number several letters.
Libro conLetra(Libro l, const QString &letra, LetraLibro datos)
{
    l.porLetra[letra] = datos;
    return l;
}

} // namespace

TEST_F(NumeracionTest, BookChoice)
{
    openDemo();
    const auto simple = &NumeracionTest::libroSimple;
    const QString sinSuc = QStringLiteral("SINSUC");   // a user without a row: no own branch
    const QString nada;
    // modifica "SI" makes the call report free numbering (modifica true afterwards).
    const Libro libreNum = [&] {
        Libro l = simple("RM", "A", 1, 5, 1, 1000, 1);
        l.modifica = QStringLiteral("SI");
        return l;
    }();
    // A next number of 0 gives 00000001. A used-up book leaves branch and number empty unless they
    // were given, keeps 77 and shows one message. Branch 0002 asked with only branch-1 books gives
    // 0001/00000030 with the limit left at 99999999. A "*" preference falls back when no book
    // matches it. A range expiring 31/05 is skipped on 15/06, while one expiring that day is kept.
    const std::vector<Caso> casos = {
        {"one book", {simple("FC", "A", 3, 57, 1, 1000, 1)}, "FC", nada, nada, "A", nada, nada, sinSuc,
         "0003", "00000057", "A", "00001000", 1, false, false},
        {"next number 0 is the first", {simple("FC", "A", 3, 0, 1, 1000, 4)}, "FC", nada, nada, "A", nada, nada, sinSuc,
         "0003", "00000001", "A", "00001000", 4, false, false},
        {"1000 of 1000 is used up", {simple("FC", "A", 1, 1000, 1, 1000, 1)}, "FC", nada, nada, "A", nada, nada,
         sinSuc, "", "", "A", "99999999", 77, false, true},
        {"a Null next number is used up", {simple("FC", "A", 1, vb::Variant::null(), 1, 1000, 1)}, "FC", nada, nada,
         "A", nada, nada, sinSuc, "", "", "A", "99999999", 77, false, true},
        {"used up, a given number stays", {simple("FC", "A", 1, 1000, 1, 1000, 1)}, "FC", "0001", "00000123", "A",
         nada, nada, sinSuc, "0001", "00000123", "A", "99999999", 77, false, true},
        {"a used-up book then a free one",
         {simple("FC", "A", 1, 1000, 1, 1000, 1), simple("FC", "A", 1, 1001, 1001, 2000, 2)}, "FC", nada, nada, "A",
         nada, nada, sinSuc, "0001", "00001001", "A", "00002000", 2, false, false},
        {"letter A against a first book BC",
         {conLetras(conLetra(simple("FC", "B", 1, 1000, 1, 1000, 1), "C", {1, 3, 1, 1000, {}}), "BC"),
          conLetras(conLetra(simple("FC", "A", 1, 5, 1, 1000, 2), "B", {1, 20, 1, 1000, {}}), "AB")},
         "FC", nada, nada, "A", nada, nada, sinSuc, "0001", "00000020", "B", "00001000", 2, false, false},
        // The letter is one of the book's as the database compares letters, and
        // goes on as the book writes it.
        {"a small letter is the book's",
         {conLetras(conLetra(simple("FC", "B", 1, 50, 1, 1000, 1), "A", {1, 7, 1, 1000, {}}), "BA")},
         "FC", nada, nada, "a", nada, nada, sinSuc, "0001", "00000007", "A", "00001000", 1, false, false},
        {"a letter with a blank after it is the book's",
         {conLetras(conLetra(simple("FC", "B", 1, 50, 1, 1000, 1), "A", {1, 7, 1, 1000, {}}), "BA")},
         "FC", nada, nada, "A ", nada, nada, sinSuc, "0001", "00000007", "A", "00001000", 1, false, false},
        {"an accented letter is not the book's",
         {conLetras(conLetra(simple("FC", "B", 1, 50, 1, 1000, 1), "A", {1, 7, 1, 1000, {}}), "BA")},
         "FC", nada, nada, "\u00c1", nada, nada, sinSuc, "0001", "00000050", "B", "00001000", 1, false, false},
        {"a Null letter list takes any letter", {conLetras(simple("RM", "E", 1, 8, 1, 1000, 1), vb::Variant::null())},
         "RM", nada, nada, "E", nada, nada, sinSuc, "0001", "00000008", "E", "00001000", 1, false, false},
        {"OT keeps its letter", {conLetras(conLetra(simple("OT", "B", 1, 5, 1, 1000, 1), "A", {1, 7, 1, 1000, {}}), "BC")},
         "OT", nada, nada, "A", nada, nada, sinSuc, "0001", "00000007", "A", "00001000", 1, false, false},
        {"branch 0002 asked, books of branch 1 only", {simple("FC", "A", 1, 30, 1, 1000, 1)}, "FC", "0002", nada, "A",
         nada, nada, sinSuc, "0001", "00000030", "A", "99999999", 77, false, false},
        {"branch preference without a book of it is dropped", {simple("RM", "A", 1, 12, 1, 1000, 1)}, "RM", "*0002",
         nada, "A", nada, nada, sinSuc, "0001", "00000012", "A", "00001000", 1, false, false},
        {"branch preference", {simple("RM", "A", 1, 12, 1, 1000, 1), simple("RM", "A", 2, 40, 1, 1000, 2)}, "RM",
         "*0002", nada, "A", nada, nada, sinSuc, "0002", "00000040", "A", "00001000", 2, false, false},
        {"letter preference",
         {simple("RM", "A", 1, 5, 1, 1000, 1), conLetras(conLetra(simple("RM", "A", 1, 6, 1, 1000, 2), "B", {1, 9, 1, 1000, {}}), "AB")},
         "RM", nada, nada, "*B", nada, nada, sinSuc, "0001", "00000009", "B", "00001000", 2, false, false},
        {"the user's own branch and letter",
         {conLetras(simple("FC", "X", 3, 70, 1, 1000, 1), "X"), conLetras(simple("FC", "X", 1, 80, 1, 1000, 2), "X")},
         "FC", nada, nada, nada, nada, nada, "DEMO", "0001", "00000080", "X", "00001000", 2, false, false},
        {"the unit's books first",
         {conUnidad(simple("RM", "A", 1, 100, 1, 1000, 1), ""), conUnidad(simple("RM", "A", 1, 200, 1, 1000, 2), "   3")},
         "RM", nada, nada, "A", "   3", nada, sinSuc, "0001", "00000200", "A", "00001000", 2, false, false},
        {"the unit typed with a leading zero",
         {conUnidad(simple("RM", "A", 1, 100, 1, 1000, 1), ""), conUnidad(simple("RM", "A", 1, 200, 1, 1000, 2), "   3")},
         "RM", nada, nada, "A", "03", nada, sinSuc, "0001", "00000200", "A", "00001000", 2, false, false},
        {"the unit typed with a blank",
         {conUnidad(simple("RM", "A", 1, 100, 1, 1000, 1), ""), conUnidad(simple("RM", "A", 1, 200, 1, 1000, 2), "   3")},
         "RM", nada, nada, "A", " 3", nada, sinSuc, "0001", "00000200", "A", "00001000", 2, false, false},
        {"books of other units only", {conUnidad(simple("RM", "A", 1, 300, 1, 1000, 5), "   2")}, "RM", nada, nada, "A",
         "3", nada, sinSuc, "0001", "00000300", "A", "00001000", 5, false, false},
        {"an expired range is passed over",
         {conVence(simple("RM", "A", 1, 11, 1, 1000, 1), "A", "2024-05-31"), simple("RM", "A", 1, 22, 1, 1000, 2)},
         "RM", nada, nada, "A", nada, "15/06/2024", sinSuc, "0001", "00000022", "A", "00001000", 2, false, false},
        {"a range not expired yet", {conVence(simple("RM", "A", 1, 11, 1, 1000, 1), "A", "2024-06-15")}, "RM", nada,
         nada, "A", nada, "15/06/2024", sinSuc, "0001", "00000011", "A", "00001000", 1, false, false},
        {"free numbering flag", {libreNum}, "RM", nada, nada, "A", nada, nada, sinSuc, "0001", "00000005", "A",
         "00001000", 1, true, false},
        {"a type without books", {}, "FC", nada, nada, "A", nada, nada, sinSuc, "0001", "00000001", "X", "99999999",
         77, false, false},
    };
    // The dates typed in the cases, such as 15/06/2024, are read with the day first under these
    // settings.
    vb::RegionalGuard regional(vb::RegionalSettings::spanishArgentina());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        exec(QStringLiteral("DELETE FROM V_TA_CPTE"));
        for (const Libro &l : c.libros)
            libro(l);
        session::session().gUsuarioLogeado = c.usuario;
        scripted.clearRecords();
        // Cases that keep 77 show that the call chose no book.
        numbering::TalonarioActual() = 77;
        QString sucursal = c.sucursal, numero = c.numero, letra = c.letra;
        QString hasta = QStringLiteral("99999999");
        bool modifica = false;
        numbering::Obtener_Nro_Comprobante_Contable(c.tc, sucursal, numero, letra, modifica, c.fecha, c.unegocio, hasta);
        EXPECT_EQ(sucursal, c.sucursalSal);
        EXPECT_EQ(numero, c.numeroSal);
        EXPECT_EQ(letra, c.letraSal);
        EXPECT_EQ(hasta, c.hastaSal);
        EXPECT_EQ(numbering::TalonarioActual(), c.talonario);
        EXPECT_EQ(modifica, c.modifica);
        // The ASSERT ends the case before boxes()[0] is read when no box came.
        ASSERT_EQ(boxes().size(), c.mensaje ? 1 : 0);
        if (c.mensaje) {
            EXPECT_EQ(boxes()[0].text, QStringLiteral("Todos los talonarios del comprobante FC se encuentran utilizados, "
                                                      "debe dar de alta un nuevo talonario para el comprobante FC"));
            EXPECT_EQ(boxes()[0].style, ui::vbOKOnly);
            EXPECT_TRUE(boxes()[0].title.isEmpty());
        }
    }
}

TEST_F(NumeracionTest, BookChoiceStatements)
{
    openDemo();
    libro(libroSimple("FC", "A", 1, 57));
    // With no branch given, the user's row is read first for DEMO's default branch 0001. A "*A"
    // letter becomes a LIKE on LETRAs. A unit first reads the unit's and unit-less books ordered
    // by UNEGOCIO DESC, then every book of the type. The type is trimmed and its quote doubled.
    const struct {
        QString tc, sucursal, letra, unegocio;
        QStringList sentencias;
    } casos[] = {
        {"FC", "", "A", "",
         {"SELECT * FROM TA_Usuarios  with(nolock)  WHERE LTRIM(RTRIM(Nombre)) ='DEMO'",
          "SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'FC'  AND A_SUC_DEFAULT = '0001'",
          "SELECT * FROM V_TA_CPTE   WHERE CODIGO = 'FC' AND A_SUC_DEFAULT = '0001' ORDER BY TALONARIO"}},
        {"RM", "", "*A", "",
         {"SELECT * FROM V_TA_CPTE   WHERE CODIGO = 'RM' AND (LETRAs LIKE('%A%'))  ORDER BY TALONARIO"}},
        {"RM", "", "A", "   3",
         {"SELECT * FROM V_TA_CPTE WHERE  CODIGO = 'RM' AND (UNEGOCIO = '   3' OR (UNEGOCIO = '' OR UNEGOCIO is null) ) "
          "  ORDER BY UNEGOCIO DESC, TALONARIO",
          "SELECT * FROM V_TA_CPTE  WHERE CODIGO = 'RM' ORDER BY TALONARIO"}},
        {" O'C ", "0001", "A", "",
         {"SELECT * FROM V_TA_CPTE   WHERE CODIGO = 'O''C' ORDER BY TALONARIO"}},
    };
    for (const auto &c : casos) {
        trace.clear();
        QString sucursal = c.sucursal, numero, letra = c.letra, hasta;
        bool modifica = false;
        numbering::Obtener_Nro_Comprobante_Contable(c.tc, sucursal, numero, letra, modifica, {}, c.unegocio, hasta);
        EXPECT_EQ(trace, c.sentencias) << c.tc.toStdString();
    }
    // The user's defaults found the FC book of branch 1 with the user's letter.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(NumeracionTest, NoMessageInTheStockVoucherProgram)
{
    openDemo();
    libro(libroSimple("AJP", "A", 1, 1000, 1, 1000));
    // The AJP book is used up, so a message is expected unless the running program is the one the
    // setting names. STOCKCPTES matches "stockcptes" regardless of case; another program name, or
    // an empty setting, gets the message.
    for (const auto &[programa, ajuste, cajas] :
         {std::tuple{"STOCKCPTES", "stockcptes", 0}, std::tuple{"ORBELIAOC", "stockcptes", 1}, std::tuple{"ORBELIAOC", "", 1}}) {
        dorvzel2::setProgramFileName(QString::fromLatin1(programa));
        numbering::numeracionSettings().programaComprobantesStock = QString::fromLatin1(ajuste);
        scripted.clearRecords();
        QString sucursal, numero, letra = QStringLiteral("A"), hasta;
        bool modifica = false;
        numbering::Obtener_Nro_Comprobante_Contable(QStringLiteral("AJP"), sucursal, numero, letra, modifica, {}, {}, hasta);
        EXPECT_EQ(boxes().size(), cajas) << programa << " / " << ajuste;
    }
}

TEST_F(NumeracionTest, TypeRedirection)
{
    openDemo();
    // NCC goes to the trimmed FCC whether it is asked with blanks or without; a blank NUM_NDC
    // redirects nothing; a type with no setting comes back as given, trailing blank included.
    cfg(QStringLiteral("NUM_NCC"), QStringLiteral(" FCC "));
    cfg(QStringLiteral("NUM_NDC"), QStringLiteral("   "));
    EXPECT_EQ(numbering::ObtieneTCNumeracion(QStringLiteral("NCC")), QStringLiteral("FCC"));
    EXPECT_EQ(numbering::ObtieneTCNumeracion(QStringLiteral(" NCC ")), QStringLiteral("FCC"));
    EXPECT_EQ(numbering::ObtieneTCNumeracion(QStringLiteral("NDC")), QStringLiteral("NDC"));
    EXPECT_EQ(numbering::ObtieneTCNumeracion(QStringLiteral("FC ")), QStringLiteral("FC "));
}

TEST_F(NumeracionTest, BookChoiceFailureGoesToTheErrorHandler)
{
    openDemo();
    // A letter the book has no columns for fails on the row; Abort leaves.
    Libro l = libroSimple("RM", "A", 1, 5);
    l.letras = vb::Variant::null();
    libro(l);
    // The error box is answered with Abort.
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    QString sucursal, numero, letra = QStringLiteral("Q"), hasta = QStringLiteral("99999999");
    bool modifica = false;
    numbering::TalonarioActual() = 77;
    numbering::Obtener_Nro_Comprobante_Contable(QStringLiteral("RM"), sucursal, numero, letra, modifica, {}, {}, hasta);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
    EXPECT_TRUE(boxes()[0].title.contains(QStringLiteral("Obtener_Nro_Comprobante_Contable")));
    EXPECT_EQ(numero, QString());
    // On the failure nothing is written back: numero stays empty and TalonarioActual keeps 77.
    EXPECT_EQ(numbering::TalonarioActual(), 77);
}
