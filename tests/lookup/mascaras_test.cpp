// The query-definition file: the default records, appending, reading back,
// the column lists of the LIKE lookups, the width file, and the file test.
#include "lookup_fixture.h"

#include <QDir>
#include <QFile>

using lookup::RegMascara;

namespace {

// Expected text of one default record: its title, its table name and its column list as the record
// stores it, pipe-separated with a leading and a trailing pipe.
struct Esperado {
    const char *titulo;
    const char *tabla;
    const char *campos;
};

// Listed in the order the start-up writes them; expectDefaults pairs entry i with record
// firstRecord + i, so reordering this table breaks every check that uses it.
const Esperado kDefaults[] = {
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
};

// Pads with blanks up to `width`, e.g. "CLIENTES" with 100 gives 8 letters and 92 blanks; each
// text passed in here fits its width.
QByteArray padded(const char *text, int width)
{
    QByteArray b(text);
    return b + QByteArray(width - b.size(), ' ');
}

// The bytes of record k (1-based) of `bytes`.
QByteArray record(const QByteArray &bytes, int k) { return bytes.mid((k - 1) * 1202, 1202); }

// Checks eleven consecutive 1202-byte records from `firstRecord` (1-based): title in bytes 0–99,
// table in 100–199, columns in 200–699, an all-blank extra field in 700–1199 and CR LF at 1200.
void expectDefaults(const QByteArray &bytes, int firstRecord)
{
    for (int i = 0; i < 11; ++i) {
        const QByteArray r = record(bytes, firstRecord + i);
        const Esperado &e = kDefaults[i];
        EXPECT_EQ(r.mid(0, 100), padded(e.titulo, 100)) << i;
        EXPECT_EQ(r.mid(100, 100), padded(e.tabla, 100)) << i;
        EXPECT_EQ(r.mid(200, 500), padded(e.campos, 500)) << i;
        EXPECT_EQ(r.mid(700, 500), QByteArray(500, ' ')) << i;
        EXPECT_EQ(r.mid(1200, 2), QByteArray("\r\n")) << i;
    }
}

} // namespace

// The first call writes 11 × 1202 = 13222 bytes; the second appends instead of rewriting, giving
// 26444 bytes with the second set starting at record 12.
TEST_F(LookupTest, CrearMascaraConsultasWritesTheElevenDefaultsAndAppends)
{
    const QString ruta = folder.file(QStringLiteral("consultas.vml"));
    lookup::gConsulta().gRutaMascaraConsultas = ruta;
    lookup::CrearMascaraConsultas();
    QByteArray bytes = testsupport::readBytes(ruta);
    ASSERT_EQ(bytes.size(), 11 * 1202);
    expectDefaults(bytes, 1);

    lookup::CrearMascaraConsultas();
    bytes = testsupport::readBytes(ruta);
    ASSERT_EQ(bytes.size(), 22 * 1202);
    expectDefaults(bytes, 1);
    expectDefaults(bytes, 12);
}

// The 500-byte tail is not kept: the result is 12 whole records (14424 bytes), so the new records
// start at byte 1202, right after the complete record, not at 1702.
TEST_F(LookupTest, AppendedRecordFollowsTheLastCompleteRecord)
{
    const QString ruta = folder.file(QStringLiteral("consultas.vml"));
    // One complete record and an incomplete tail of 500 bytes.
    testsupport::writeBytes(ruta, QByteArray(1202, 'A') + QByteArray(500, 'B'));
    lookup::gConsulta().gRutaMascaraConsultas = ruta;
    lookup::CrearMascaraConsultas();
    const QByteArray bytes = testsupport::readBytes(ruta);
    ASSERT_EQ(bytes.size(), 12 * 1202);
    EXPECT_EQ(record(bytes, 1), QByteArray(1202, 'A'));
    expectDefaults(bytes, 2);
}

// Each text is trimmed, encoded as Windows-1252 and cut at its field width, e.g. 120 'T' keep 100
// and " |A|B| " becomes "|A|B|" followed by blanks.
TEST_F(LookupTest, RecordTextsAreAnsiTrimmedAndCut)
{
    RegMascara r;
    r.Titulo = QStringLiteral("  AÑO  ");
    r.Tabla = QString(120, QLatin1Char('T'));
    r.Campos = QStringLiteral(" |A|B| ");
    r.Extra = QStringLiteral(" SUSPENDIDO = 0 ");
    const QString ruta = folder.file(QStringLiteral("x.vml"));
    lookup::agregarMascara(ruta, r);
    const QByteArray bytes = testsupport::readBytes(ruta);
    ASSERT_EQ(bytes.size(), 1202);
    EXPECT_EQ(bytes.mid(0, 4), QByteArray("A\xD1O "));     // Windows-1252 Ñ, outer blanks trimmed
    EXPECT_EQ(bytes.mid(100, 100), QByteArray(100, 'T'));  // cut at the width
    EXPECT_EQ(bytes.mid(200, 8), QByteArray("|A|B|   "));
    EXPECT_EQ(bytes.mid(700, 15), QByteArray("SUSPENDIDO = 0 "));
}

// Write errors reach the caller as vb::VbError; a missing folder must give number 76, while for a
// folder in place of the file only the error type is checked.
TEST_F(LookupTest, CrearMascaraConsultasFailureReachesTheCaller)
{
    lookup::gConsulta().gRutaMascaraConsultas = folder.file(QStringLiteral("no/such/folder/consultas.vml"));
    try {
        lookup::CrearMascaraConsultas();
        FAIL() << "no error";
    } catch (const vb::VbError &e) {
        EXPECT_EQ(e.number(), 76);
    }
    // A folder in place of the file.
    QDir(folder.path()).mkdir(QStringLiteral("dir.vml"));
    lookup::gConsulta().gRutaMascaraConsultas = folder.file(QStringLiteral("dir.vml"));
    EXPECT_THROW(lookup::CrearMascaraConsultas(), vb::VbError);
}

// Quotes anywhere in the path are ignored, whether around the whole path or inside it; a folder,
// an empty string and a pair of bare quotes all count as not existing.
TEST_F(LookupTest, ExisteArchivoCases)
{
    const QString file = folder.file(QStringLiteral("bases.txt"));
    testsupport::writeBytes(file, "x");
    QDir(folder.path()).mkdir(QStringLiteral("carpeta"));
    struct Case {
        QString ruta;
        bool existe;
    };
    const Case cases[] = {
        {file, true},
        {QLatin1Char('"') + file + QLatin1Char('"'), true},
        {QStringLiteral("\"") + folder.path() + QStringLiteral("/\"bases.txt"), true},
        {folder.file(QStringLiteral("missing.txt")), false},
        {folder.file(QStringLiteral("carpeta")), false},
        {QString(), false},
        {QStringLiteral("\"\""), false},
    };
    for (const Case &c : cases) {
        const QString before = c.ruta;
        EXPECT_EQ(lookup::ExisteArchivo(c.ruta), c.existe) << c.ruta.toStdString();
        // The caller's string is left as it was, although quotes are stripped for the check.
        EXPECT_EQ(c.ruta, before);
    }
}

// The key is matched ignoring case and outer blanks, the stored table tolerates NUL padding, an
// Extra of bytes 255 reads as empty, and of two records for one table the earlier wins.
TEST_F(LookupTest, RecordSearchCleansTheKeyAndTakesTheFirstMatch)
{
    const QString ruta = folder.file(QStringLiteral("consultas.vml"));
    RegMascara zeroPadded;
    zeroPadded.Titulo = QStringLiteral("Z");
    zeroPadded.Tabla = QStringLiteral("V_TA_CERO");
    zeroPadded.Campos = QStringLiteral("|A|B|");
    QByteArray bytes = zeroPadded.toBytes();
    // Offset 109 is right after the nine letters of "V_TA_CERO", so the field's remaining 91 bytes
    // become NULs.
    bytes.replace(100 + 9, 91, QByteArray(91, '\0'));           // Tabla padded with bytes 0
    bytes.replace(700, 500, QByteArray(500, '\xFF'));          // Extra of bytes 255
    testsupport::writeBytes(ruta, bytes);
    for (const char *campos : {"|PRIMERO|X|", "|SEGUNDO|X|"}) {
        RegMascara r;
        r.Tabla = QStringLiteral("V_TA_Tareas");
        r.Campos = QString::fromLatin1(campos);
        lookup::agregarMascara(ruta, r);
    }
    const auto cero = lookup::buscarMascara(ruta, QStringLiteral(" v_ta_cero "));
    ASSERT_TRUE(cero);
    EXPECT_EQ(lookup::limpiarCampoFijo(cero->Extra), QString());
    const auto tareas = lookup::buscarMascara(ruta, QStringLiteral("v_ta_tareas"));
    ASSERT_TRUE(tareas);
    EXPECT_EQ(tareas->Campos.trimmed(), QStringLiteral("|PRIMERO|X|"));
    EXPECT_FALSE(lookup::buscarMascara(ruta, QStringLiteral("V_TA_OTRA")));
    EXPECT_FALSE(lookup::buscarMascara(folder.file(QStringLiteral("none.vml")), QStringLiteral("V_TA_Tareas")));
}

// The record's |A|B| list becomes "A,B" with A as the search column; article tables get
// table-qualified names, STK_MA_ARTICULOS adds Deposito and, only with the stock setting, Stock
// and PuntoPedido; with no record the list is "*" and the column empty.
TEST_F(LookupTest, CamposConsultaListsAndSearchColumns)
{
    lookup::gConsulta().gRutaMascaraConsultas = folder.file(QStringLiteral("consultas.vml"));
    lookup::CrearMascaraConsultas();
    struct Case {
        const char *tabla;
        bool stock;
        const char *campos;
        const char *columna;
    };
    const Case cases[] = {
        {"VT_CLIENTES", false, "RAZON_SOCIAL,CODIGO,CONTACTO", "RAZON_SOCIAL"},
        {"v_ta_tareas", false, "Descripcion,IdTarea", "Descripcion"},
        {"V_MA_ARTICULOS", false, "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO", "V_MA_ARTICULOS.DESCRIPCION"},
        {"STK_MA_ARTICULOS", true,
         "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"STK_MA_ARTICULOS", false, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"V_TA_SIN_REGISTRO", false, "*", ""},
    };
    for (const Case &c : cases) {
        lookup::lookupSettings().gMostrarStockenConsultas = c.stock;
        // The column starts as "x" to show that it is overwritten, even with no record.
        QString campos, columna = QStringLiteral("x");
        lookup::CamposConsulta(QString::fromLatin1(c.tabla), campos, columna);
        EXPECT_EQ(campos, QString::fromLatin1(c.campos)) << c.tabla;
        EXPECT_EQ(columna, QString::fromLatin1(c.columna)) << c.tabla;
    }
}

// Only V_MV_TROPA appends a record, so the first call creates no file; the width file loses its
// old V_MV_TROPA line, which is appended again at the end while the other lines keep their order,
// and no CONSULTASLEN.AUX is left behind.
TEST_F(LookupTest, MascaraTropaAppendsAndSavesWidths)
{
    const QString ruta = folder.file(QStringLiteral("consultas.vml"));
    lookup::gConsulta().gRutaMascaraConsultas = ruta;
    testsupport::writeBytes(folder.file(QStringLiteral("CONSULTASLEN.VML")),
                            "\"V_TA_DEPOSITO\",\"2400|1200|900|\"\r\n\"V_MV_TROPA\",\"1|\"\r\n\"MA_CUENTAS\",\"10|\"\r\n");
    lookup::MascaraTropa(QStringLiteral("V_TA_TECNICOS"));
    EXPECT_FALSE(QFile::exists(ruta));
    lookup::MascaraTropa(QStringLiteral("V_MV_TROPA"));
    const QByteArray bytes = testsupport::readBytes(ruta);
    ASSERT_EQ(bytes.size(), 1202);
    EXPECT_EQ(bytes.mid(0, 6), QByteArray("TROPA "));
    const QByteArray campos("|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|");
    EXPECT_EQ(bytes.mid(200, campos.size() + 1), campos + ' ');
    EXPECT_EQ(testsupport::readBytes(folder.file(QStringLiteral("CONSULTASLEN.VML"))),
              QByteArray("\"V_TA_DEPOSITO\",\"2400|1200|900|\"\r\n\"MA_CUENTAS\",\"10|\"\r\n"
                         "\"V_MV_TROPA\",\"1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|\"\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CONSULTASLEN.AUX"))));
}
