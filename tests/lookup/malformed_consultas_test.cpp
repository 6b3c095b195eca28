// The query-definition file when it is damaged: cut inside a record, followed
// by random bytes, behind a UTF-8 byte-order mark, followed by a 1 MB line,
// holding Windows-1252 accented titles. The lookups still open, a damaged
// file keeps its bytes, and records are appended only after whole records.
#include "lookup_fixture.h"

#include <functional>
#include <random>

using lookup::gConsulta;
using lookup::RegMascara;

namespace {

constexpr int kRec = RegMascara::kSize;

// `n` random bytes (every value, NUL, 0xFF, CR and LF included), always the same.
QByteArray junk(qsizetype n)
{
    std::mt19937 gen(20250506);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(char(byte(gen)));
    out[0] = '\0';
    out[1] = '\xFF';
    return out;
}

const QString kDeposito = QStringLiteral("V_TA_DEPOSITO");
const QString kUnidades = QStringLiteral("V_TA_UnidadNegocio");
// The queries of the two lookups: from the file's record, or the built-in one.
const QString kDepositoDelArchivo =
    QStringLiteral("SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion ");
const QString kDepositoPropio =
    QStringLiteral("SELECT TOP 1000 Descripcion,Unidad,IdDeposito FROM V_TA_DEPOSITO  ORDER BY IdDeposito ");
const QString kUnidadesDelArchivo =
    QStringLiteral("SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion ");

} // namespace

class MalformedConsultasTest : public LookupTest {
protected:
    QString ruta() const { return gConsulta().gRutaMascaraConsultas; }

    // The eleven default records as the start-up writes them.
    QByteArray defaults()
    {
        const QString saved = gConsulta().gRutaMascaraConsultas;
        gConsulta().gRutaMascaraConsultas = folder.file(QStringLiteral("defaults.vml"));
        lookup::CrearMascaraConsultas();
        gConsulta().gRutaMascaraConsultas = saved;
        return testsupport::readBytes(folder.file(QStringLiteral("defaults.vml")));
    }

    // Runs the lookup of `tabla` (the dialog is cancelled); the query it ran,
    // empty when no dialog opened.
    QString lookupOf(const QString &tabla)
    {
        scripted.clearRecords();
        trace.clear();
        scripted.setModalScript(QStringLiteral("Lib_FrmCons3"), [](QWidget *w) {
            qobject_cast<lookup::Lib_FrmCons3 *>(w)->CmdCancelar()->click();
        });
        gConsulta().CampoDevuelto = QStringLiteral("Descripcion");
        gConsulta().ConsultaSearch(tabla);
        if (modals().size() != 1 || trace.isEmpty())
            return QString();
        return trace.first();
    }
};

TEST_F(MalformedConsultasTest, LookupsOpenAndTheFileKeepsItsBytes)
{
    openDemo(false);
    const QByteArray good = defaults();
    ASSERT_EQ(good.size(), 11 * kRec);
    RegMascara acentos = RegMascara::fromBytes(good.mid(10 * kRec, kRec));
    acentos.Titulo = QStringLiteral("DEPÓSITO Ñandú");
    const QByteArray ansi = good.left(10 * kRec) + acentos.toBytes();
    ASSERT_TRUE(ansi.contains("DEP\xD3SITO \xD1" "and\xFA"));

    struct Case {
        const char *name;
        QByteArray bytes;
        QString deposito;        // the query of the V_TA_DEPOSITO lookup
        QString titulo;          // the title of its record ("" none)
    };
    const std::vector<Case> cases = {
        {"well formed", good, kDepositoDelArchivo, QStringLiteral("DEPOSITO")},
        // Cut inside the columns of the last record ("|Descripci"): that record
        // is incomplete and is not used.
        {"truncated mid-record", good.left(10 * kRec + 210), kDepositoPropio, {}},
        {"binary junk after ten records", good.left(10 * kRec) + junk(3000), kDepositoPropio, {}},
        {"binary junk of whole records", good + junk(2 * kRec), kDepositoDelArchivo, QStringLiteral("DEPOSITO")},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + good, kDepositoDelArchivo, QStringLiteral("DEPOSITO")},
        {"1 MB line without a line break", good + QByteArray(1 << 20, 'x'), kDepositoDelArchivo,
         QStringLiteral("DEPOSITO")},
        {"Windows-1252 accented title", ansi, kDepositoDelArchivo, QStringLiteral("DEPÓSITO Ñandú")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeBytes(ruta(), c.bytes);

        EXPECT_EQ(lookupOf(kDeposito), c.deposito);
        EXPECT_EQ(lookupOf(kUnidades), kUnidadesDelArchivo);
        EXPECT_TRUE(boxes().isEmpty());
        const auto reg = lookup::buscarMascara(ruta(), kDeposito);
        EXPECT_EQ(reg ? lookup::limpiarCampoFijo(reg->Titulo) : QString(), c.titulo);
        QString campos, columna;
        lookup::CamposConsulta(kUnidades, campos, columna);
        EXPECT_EQ(campos, QStringLiteral("Descripcion,Codigo"));
        EXPECT_EQ(testsupport::readBytes(ruta()), c.bytes);   // reading changes nothing

        // A lookup that appends a built-in definition: it goes after the whole
        // records, over an incomplete last record, and keeps every whole one.
        lookup::MascaraTropa(QStringLiteral("V_MV_TROPA"));
        const QByteArray after = testsupport::readBytes(ruta());
        const qsizetype bom = c.bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        const qsizetype whole = bom + (c.bytes.size() - bom) / kRec * kRec;
        ASSERT_EQ(after.size(), whole + kRec);
        EXPECT_TRUE(after.startsWith(c.bytes.left(whole)));
        const auto tropa = lookup::buscarMascara(ruta(), QStringLiteral("V_MV_TROPA"));
        ASSERT_TRUE(tropa);
        EXPECT_EQ(lookup::limpiarCampoFijo(tropa->Titulo), QStringLiteral("TROPA"));
    }
}
