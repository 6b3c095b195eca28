// A lookup whose query cannot be built safely: a definition of the query file
// (consultas.vml) whose condition does not close or ends the statement, whose column
// list holds a ";", a comment, an open literal or another FROM, a caller's table
// name, search column or condition of the same kind, a definitions file that cannot
// be read or is no regular file. The clerk is told which lookup and why in one box, nothing runs and the
// lookup closes with no value; well-formed definitions list their rows as before.
#include "lookup_fixture.h"

#include "support/archivos_hostiles.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using lookup::gConsulta;
using lookup::RegMascara;
using testsupport::SinAccesoDeSuperusuario;

class DefinicionesRechazadasTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        openDemo(false);
        // A table no lookup reads: what a hostile text would empty.
        ejecutar(QStringLiteral("CREATE TABLE TT (A int)"));
        ejecutar(QStringLiteral("INSERT INTO TT VALUES (1), (2)"));
    }

    static void ejecutar(const QString &sql) { data::gDB().gCnn->Execute(sql); }

    // The code of the first supplier the condition allows, by name.
    static QString primero(const QString &condicion)
    {
        ado::RecordsetPtr rs = data::gDB().gCnn->Execute(
            QStringLiteral("SELECT CODIGO FROM VT_PROVEEDORES WHERE ") + condicion + QStringLiteral(" ORDER BY RAZON_SOCIAL"));
        return rs->EOF() ? QString() : rs->fields().Item(0).Value().toString();
    }

    static long filasTT()
    {
        return data::gDB().gCnn->Execute(QStringLiteral("SELECT COUNT(*) FROM TT"))->fields().Item(0).Value().toLong();
    }

    QString ruta() const { return gConsulta().gRutaMascaraConsultas; }

    // A definitions file holding the suppliers' definition with these columns and
    // condition first, and the default records after it.
    void definicion(const QString &campos, const QString &extra = {})
    {
        RegMascara reg;
        reg.Tabla = QStringLiteral("VT_PROVEEDORES");
        reg.Campos = campos;
        reg.Extra = extra;
        QFile::remove(ruta());
        lookup::agregarMascara(ruta(), reg);
        lookup::CrearMascaraConsultas();
    }

    // The lookup of `tabla` picking its first row: the value it hands back.
    QString consultar(const QString &tabla, QString where = {}, QString campo = {})
    {
        scripted.clearRecords();
        trace.clear();
        scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), pickFirst(QString()));
        gConsulta().ValorDevuelto = QStringLiteral("anterior");
        gConsulta().CampoDevuelto = QStringLiteral("CODIGO");
        gConsulta().ConsultaSearch(tabla, nullptr, {}, &campo, &where);
        return gConsulta().ValorDevuelto.toString();
    }

    // One box naming the lookup and saying why; no dialog, no statement, no value.
    void rechazada(const QString &valor, const QStringList &nombra)
    {
        EXPECT_EQ(valor, QString());
        EXPECT_TRUE(modals().isEmpty());
        EXPECT_TRUE(trace.isEmpty()) << trace.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(boxes().size(), 1);
        for (const QString &n : nombra)
            EXPECT_TRUE(boxes()[0].text.contains(n, Qt::CaseInsensitive))
                << boxes()[0].text.toStdString() << " names no " << n.toStdString();
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Aviso al operador"));
        EXPECT_TRUE(gConsulta().CampoDevuelto.isEmpty());
        EXPECT_EQ(filasTT(), 2);
    }
};

TEST_F(DefinicionesRechazadasTest, AMalformedDefinitionIsToldNamingItAndRunsNothing)
{
    struct Caso {
        const char *nombre, *campos, *extra, *porque;
    };
    const Caso casos[] = {
        {"condition that does not close", "|RAZON_SOCIAL|CODIGO|", "Dada_De_Baja = = 0 ) (", "Dada_De_Baja = = 0 ) ("},
        {"condition ending the statement", "|RAZON_SOCIAL|CODIGO|", "Dada_De_Baja = 0; DELETE FROM TT", "DELETE FROM TT"},
        {"condition with an open comment", "|RAZON_SOCIAL|CODIGO|", "Dada_De_Baja = 0 /* ", "Dada_De_Baja = 0 /*"},
        {"column list running a statement", "|RAZON_SOCIAL|CODIGO FROM VT_PROVEEDORES; DELETE FROM TT; --|", "", "FROM"},
        {"column ending the statement", "|RAZON_SOCIAL|CODIGO; DELETE FROM TT|", "", "\";\""},
        {"column reading another table", "|RAZON_SOCIAL|CODIGO FROM TT UNION SELECT A, A|", "", "FROM"},
        {"column with a comment", "|RAZON_SOCIAL|CODIGO /* x */|", "", "comentario"},
        {"column with an open literal", "|RAZON_SOCIAL|'abc|", "", "no se cierran"},
        {"column with an open bracket", "|RAZON_SOCIAL|ISNULL(CODIGO, ''|", "", "no se cierran"},
        // A batch needs no ";": a reserved word after an expression begins the next statement.
        {"column running an UPDATE", "|RAZON_SOCIAL|'a'|'b' UPDATE TT SET A = 3|", "", "UPDATE"},
        {"column running an EXEC", "|RAZON_SOCIAL|CODIGO EXEC sp_who|", "", "EXEC"},
        {"column running a DELETE in brackets", "|RAZON_SOCIAL|(CODIGO DELETE TT)|", "", "DELETE"},
        {"column running an INSERT", "|RAZON_SOCIAL|CODIGO INSERT INTO TT VALUES (3)|", "", "INSERT"},
        {"column running a DROP", "|RAZON_SOCIAL|CODIGO drop table TT|", "", "drop"},
        {"column running a TRUNCATE", "|RAZON_SOCIAL|CODIGO TRUNCATE TABLE TT|", "", "TRUNCATE"},
        {"column running a DECLARE and a SET", "|RAZON_SOCIAL|CODIGO DECLARE @x int SET @x = 1|", "", "DECLARE"},
        {"column running a MERGE", "|RAZON_SOCIAL|CODIGO MERGE TT USING TT AS S ON 1 = 1 WHEN MATCHED THEN DELETE|", "",
         "MERGE"},
        {"condition running an UPDATE", "|RAZON_SOCIAL|CODIGO|", "Dada_De_Baja = 0 UPDATE TT SET A = 3", "UPDATE"},
        {"condition running a SELECT", "|RAZON_SOCIAL|CODIGO|", "Dada_De_Baja = 0 SELECT * FROM TT", "SELECT"},
        {"join running an UPDATE", "|RAZON_SOCIAL|CODIGO|",
         "LEFT JOIN TT ON 1 = 1 UPDATE TT SET A = 3 WHERE Dada_De_Baja = 0", "UPDATE"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        definicion(QString::fromLatin1(c.campos), QString::fromLatin1(c.extra));
        rechazada(consultar(QStringLiteral("VT_PROVEEDORES")),
                  {QStringLiteral("\"VT_PROVEEDORES\""), ruta(), QString::fromLatin1(c.porque)});
    }
    // A NUL (Chr(0)) in a column, or a column list padded with NULs where its padding
    // must be blanks, is refused as the definitions' own refusal, in the clerk's
    // language; a NUL inside a column's literal is part of the value.
    const QChar nul(0);
    const QString conNul[] = {
        QStringLiteral("|RAZON_SOCIAL|COD") + nul + QStringLiteral("IGO|"),
        QStringLiteral("|RAZON_SOCIAL|CODIGO|") + QString(40, nul),
    };
    for (const QString &campos : conNul) {
        SCOPED_TRACE(QString(campos).replace(nul, QStringLiteral("<NUL>")).toStdString());
        definicion(campos);
        const QString valor = consultar(QStringLiteral("VT_PROVEEDORES"));
        rechazada(valor, {QStringLiteral("\"VT_PROVEEDORES\""), ruta(), QStringLiteral("carácter NUL")});
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_FALSE(boxes()[0].text.contains(nul));
        EXPECT_FALSE(boxes()[0].text.contains(QLatin1String("SQLite"))) << boxes()[0].text.toStdString();
    }
    definicion(QStringLiteral("|RAZON_SOCIAL|CODIGO|'a") + nul + QStringLiteral("b' AS Nota|"));
    EXPECT_EQ(consultar(QStringLiteral("VT_PROVEEDORES")), primero(QStringLiteral("Dada_De_Baja = 0")));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? std::string() : boxes()[0].text.toStdString());
}

TEST_F(DefinicionesRechazadasTest, WellFormedDefinitionsListAsBefore)
{
    struct Caso {
        const char *nombre, *campos, *extra, *admite;   // admite: the rows the lookup lists
    };
    const Caso casos[] = {
        {"the default", "|RAZON_SOCIAL|CODIGO|", "", "Dada_De_Baja = 0"},
        {"a condition with its own OR and a comment", "|RAZON_SOCIAL|CODIGO|",
         "Dada_De_Baja = 1 OR RAZON_SOCIAL IS NULL -- dados de baja", "Dada_De_Baja = 1"},
        {"bracketed columns and a sub-query", "|[RAZON_SOCIAL]|CODIGO|(SELECT COUNT(*) FROM TT) AS N|", "",
         "Dada_De_Baja = 0"},
        {"a literal holding what a column may not", "|RAZON_SOCIAL|CODIGO|'; -- FROM' AS Nota|", "", "Dada_De_Baja = 0"},
        {"functions, CASE, aliases and national literals", "|RAZON_SOCIAL|CODIGO|"
         "CASE WHEN Dada_De_Baja = 0 THEN N'Alta' ELSE N'Baja' END AS Estado|ISNULL(LEFT(RAZON_SOCIAL, 3), '') Corto|"
         "'UPDATE TT SET A = 3' AS Nota|RAZON_SOCIAL AS [SET]|", "", "Dada_De_Baja = 0"},
        {"a condition with a sub-query and a join", "|RAZON_SOCIAL|CODIGO|",
         "LEFT JOIN TT ON TT.A = 1 WHERE Dada_De_Baja = 0 AND EXISTS (SELECT 1 FROM TT WHERE A = 2)", "Dada_De_Baja = 0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        definicion(QString::fromLatin1(c.campos), QString::fromLatin1(c.extra));
        const QString valor = consultar(QStringLiteral("VT_PROVEEDORES"));
        EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? std::string() : boxes()[0].text.toStdString());
        EXPECT_EQ(modals().size(), 1);
        EXPECT_FALSE(valor.isEmpty());
        EXPECT_EQ(valor, primero(QString::fromLatin1(c.admite)));
    }
    EXPECT_EQ(filasTT(), 2);
}

// What the caller hands the lookup goes into the statement too: its table name, its
// search column and its condition, with or without the definitions file.
TEST_F(DefinicionesRechazadasTest, ACallersMalformedNameColumnOrConditionIsToldAndRunsNothing)
{
    lookup::CrearMascaraConsultas();
    for (const bool conArchivo : {true, false}) {
        SCOPED_TRACE(conArchivo ? "with the definitions file" : "without it");
        gConsulta().gUsarMascarasConsultas = conArchivo;
        const QString hostil = QStringLiteral("V_TA_UNIDADNEGOCIO; DELETE FROM TT; --");
        rechazada(consultar(hostil), {QStringLiteral("\"") + hostil + QStringLiteral("\""), QStringLiteral("nombre de una tabla")});
        rechazada(consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), QStringLiteral("Codigo = '1') OR (1 = 1")),
                  {QStringLiteral("\"V_TA_UNIDADNEGOCIO\""), QStringLiteral("Codigo = '1') OR (1 = 1")});
        rechazada(consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), QStringLiteral("LEFT JOIN TT ON (1 = 1 WHERE TT.A = 1")),
                  {QStringLiteral("\"V_TA_UNIDADNEGOCIO\""), QStringLiteral("LEFT JOIN TT ON (1 = 1 WHERE TT.A = 1")});
        rechazada(consultar(QStringLiteral("SELECT Codigo, Descripcion FROM V_TA_UNIDADNEGOCIO"),
                            QStringLiteral("Codigo = '1' /* ")),
                  {QStringLiteral("\"SELECT Codigo, Descripcion FROM V_TA_UNIDADNEGOCIO\""), QStringLiteral("/*")});
        // A search column reaches the statement where a definition orders by it.
        if (conArchivo)
            rechazada(consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), {}, QStringLiteral("Codigo; DELETE FROM TT")),
                      {QStringLiteral("\"V_TA_UNIDADNEGOCIO\""), QStringLiteral("Codigo; DELETE FROM TT")});
        // The same lookups well formed list their rows.
        EXPECT_FALSE(consultar(QStringLiteral("V_TA_UNIDADNEGOCIO"), QStringLiteral("Codigo <> ''")).isEmpty());
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(modals().size(), 1);
    }
}

// A definitions file that is there and cannot be read is told, and the lookup lists
// nothing: the default lookup would list every row, the definition's condition lost.
TEST_F(DefinicionesRechazadasTest, ADefinitionsFileThatCannotBeReadIsToldAndListsNothing)
{
    definicion(QStringLiteral("|RAZON_SOCIAL|CODIGO|"), QStringLiteral("Dada_De_Baja = 1"));
    ASSERT_EQ(::chmod(QFile::encodeName(ruta()).constData(), 0), 0);
    QString valor;
    {
        const SinAccesoDeSuperusuario sinAcceso;
        ASSERT_FALSE(QFile(ruta()).open(QIODevice::ReadOnly)) << "the file is still readable";
        valor = consultar(QStringLiteral("VT_PROVEEDORES"));
    }
    ::chmod(QFile::encodeName(ruta()).constData(), 0644);
    rechazada(valor, {QStringLiteral("\"VT_PROVEEDORES\""), ruta(), QStringLiteral("No se puede leer")});
    // Readable again, the definition's condition holds.
    EXPECT_EQ(consultar(QStringLiteral("VT_PROVEEDORES")), primero(QStringLiteral("Dada_De_Baja = 1")));
}

// A definitions file cut while the program runs (to nothing, or short of one whole
// record) is read as the start-up reads it, as damaged: the lookup says so naming the
// file and lists nothing, never every supplier without the definition's condition; the
// LIKE lookup and the field lists the same. Whole again, the condition holds.
TEST_F(DefinicionesRechazadasTest, ADefinitionsFileCutWhileTheProgramRunsIsToldAndListsNothing)
{
    definicion(QStringLiteral("|RAZON_SOCIAL|CODIGO|"), QStringLiteral("Dada_De_Baja = 1"));
    const QByteArray entero = testsupport::readBytes(ruta());
    for (const qsizetype largo : {qsizetype(0), qsizetype(600), qsizetype(1201)}) {
        SCOPED_TRACE(largo);
        testsupport::writeBytes(ruta(), entero.left(largo));
        rechazada(consultar(QStringLiteral("VT_PROVEEDORES")), {QStringLiteral("\"VT_PROVEEDORES\""), ruta(),
                                                                QStringLiteral("dañado")});
        scripted.clearRecords();
        QString valor = QStringLiteral("previo");
        lookup::SubConsultaLike(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("DIS"), valor);
        EXPECT_TRUE(modals().isEmpty());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(ruta())) << boxes()[0].text.toStdString();
        QString campos, columna;
        EXPECT_TRUE(testsupport::errorOf([&] { lookup::CamposConsulta(QStringLiteral("VT_PROVEEDORES"), campos, columna); }) != 0);
    }
    testsupport::writeBytes(ruta(), entero);
    EXPECT_EQ(consultar(QStringLiteral("VT_PROVEEDORES")), primero(QStringLiteral("Dada_De_Baja = 1")));
}

// The LIKE lookup reads the same definitions and takes a table name from its caller:
// a column list that is not one expression per field, or a table that is not one name,
// is told and runs nothing.
TEST_F(DefinicionesRechazadasTest, ALikeLookupOverAMalformedDefinitionIsToldAndRunsNothing)
{
    const struct {
        QString campos, tabla;
        QStringList nombra;
    } casos[] = {
        {QStringLiteral("|RAZON_SOCIAL|CODIGO FROM VT_PROVEEDORES; DELETE FROM TT; --|"), QStringLiteral("VT_PROVEEDORES"),
         {QStringLiteral("\"VT_PROVEEDORES\""), ruta(), QStringLiteral("FROM")}},
        {QStringLiteral("|RAZON_SOCIAL|CODIGO FROM VT_PROVEEDORES; DELETE FROM TT; --|"),
         QStringLiteral("VT_PROVEEDORES; DELETE FROM TT; --"),
         {QStringLiteral("\"VT_PROVEEDORES; DELETE FROM TT; --\""), QStringLiteral("nombre de una tabla")}},
        // Two statements on the server without a ";".
        {QStringLiteral("|'a'|'b' UPDATE TT SET A = 3|"), QStringLiteral("VT_PROVEEDORES"),
         {QStringLiteral("\"VT_PROVEEDORES\""), ruta(), QStringLiteral("UPDATE")}},
    };
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), pickFirst(QString()));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tabla.toStdString() + " " + c.campos.toStdString());
        definicion(c.campos);
        scripted.clearRecords();
        trace.clear();
        QString valor = QStringLiteral("previo");
        lookup::SubConsultaLike(c.tabla, QStringLiteral("DIS"), valor);
        EXPECT_TRUE(modals().isEmpty());
        EXPECT_TRUE(trace.isEmpty()) << trace.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(boxes().size(), 1);
        for (const QString &n : c.nombra)
            EXPECT_TRUE(boxes()[0].text.contains(n)) << boxes()[0].text.toStdString() << " names no " << n.toStdString();
        EXPECT_EQ(filasTT(), 2);
    }
}

// A definition naming a column its table lacks fails on the server ("Invalid column
// name"): the lookup lists nothing, its condition never read as a text that holds for
// every row nor its column shown as that text.
TEST_F(DefinicionesRechazadasTest, ADefinitionNamingAColumnItsTableLacksListsNothing)
{
    struct Caso {
        const char *campos, *extra, *columna;
    };
    const Caso casos[] = {
        {"|RAZON_SOCIAL|CODIGO|", "[Inhabilitado] <> 'S'", "Inhabilitado"},
        {"|RAZON_SOCIAL|CODIGO|", "\"Inhabilitado\" <> 'S'", "Inhabilitado"},
        {"|RAZON_SOCIAL|CODIGO|", "Inhabilitado <> 'S'", "Inhabilitado"},
        {"|RAZON_SOCIAL|CODIGO|[CUIT_X]|", "", "CUIT_X"},
        {"|RAZON_SOCIAL|CODIGO|\"CUIT_X\"|", "", "CUIT_X"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campos) + " " + c.extra);
        definicion(QString::fromLatin1(c.campos), QString::fromLatin1(c.extra));
        // The list opens empty: its first row, picked, hands back nothing.
        EXPECT_EQ(consultar(QStringLiteral("VT_PROVEEDORES")), QString());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(QLatin1String(c.columna))) << boxes()[0].text.toStdString();
    }
}

// The definitions file replaced after the start-up looked at it, while the program
// runs: a folder, a pipe, a link to a device or a file that cannot be read in its
// place. Every lookup that reads it (the list lookup, the LIKE lookup and a lookup's
// field list) refuses it naming the file, and lists nothing: taken for no file, the
// suppliers' lookup listed every supplier, the definition's condition dropped. Put
// back as a regular file, the definition's condition holds again.
TEST_F(DefinicionesRechazadasTest, ADefinitionsFileReplacedDuringTheRunIsRefusedByNameAtEveryUse)
{
    definicion(QStringLiteral("|RAZON_SOCIAL|CODIGO|"), QStringLiteral("Dada_De_Baja = 1"));
    const QByteArray bytes = testsupport::readBytes(ruta());
    const QByteArray nativa = QFile::encodeName(ruta());
    const auto quitar = [&] {
        if (QFileInfo(ruta()).isDir() && !QFileInfo(ruta()).isSymLink())
            QDir(ruta()).removeRecursively();
        else
            QFile::remove(ruta());
    };
    struct Caso {
        const char *nombre;
        std::function<int()> poner;
        const char *dice;
        bool comoUsuario;   // without the superuser's override of permissions
    };
    const Caso casos[] = {
        {"a folder", [&] { return ::mkdir(nativa.constData(), 0755); }, "una carpeta", false},
        {"a pipe", [&] { return ::mkfifo(nativa.constData(), 0644); }, "una tubería", false},
        {"a link to a device", [&] { return ::symlink("/dev/zero", nativa.constData()); }, "un dispositivo", false},
        {"a file that cannot be read",
         [&] {
             testsupport::writeBytes(ruta(), bytes);
             return ::chmod(nativa.constData(), 0);
         },
         "No se puede leer", true},
    };
    scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), pickFirst(QString()));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        quitar();
        ASSERT_EQ(c.poner(), 0);
        std::optional<SinAccesoDeSuperusuario> sinAcceso;
        if (c.comoUsuario)
            sinAcceso.emplace();
        const QString valor = consultar(QStringLiteral("VT_PROVEEDORES"));
        sinAcceso.reset();
        rechazada(valor, {QStringLiteral("\"VT_PROVEEDORES\""), ruta(), QString::fromUtf8(c.dice)});

        scripted.clearRecords();
        trace.clear();
        QString like = QStringLiteral("previo");
        if (c.comoUsuario)
            sinAcceso.emplace();
        lookup::SubConsultaLike(QStringLiteral("VT_PROVEEDORES"), QStringLiteral("DIS"), like);
        sinAcceso.reset();
        EXPECT_TRUE(modals().isEmpty());
        EXPECT_TRUE(trace.isEmpty()) << trace.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].text.contains(ruta())) << boxes()[0].text.toStdString();
        EXPECT_TRUE(boxes()[0].text.contains(QString::fromUtf8(c.dice))) << boxes()[0].text.toStdString();

        QString campos, columna;
        if (c.comoUsuario)
            sinAcceso.emplace();
        QString porque;
        try {
            lookup::CamposConsulta(QStringLiteral("VT_PROVEEDORES"), campos, columna);
        } catch (const vb::VbError &e) {
            porque = e.description();
        }
        sinAcceso.reset();
        EXPECT_TRUE(porque.contains(ruta())) << porque.toStdString() << " / the list: " << campos.toStdString();
        if (c.comoUsuario)
            ::chmod(nativa.constData(), 0644);
    }
    quitar();
    testsupport::writeBytes(ruta(), bytes);
    EXPECT_EQ(consultar(QStringLiteral("VT_PROVEEDORES")), primero(QStringLiteral("Dada_De_Baja = 1")));
    EXPECT_TRUE(boxes().isEmpty());
}
