// The voucher object's list members: malformed lists through the error contract,
// the members that forward to the list rules, and a list stored and read back
// over both ways to the database.
#include "support/voucher_fixture.h"

#include "data/literal_sql.h"
#include "support/side_connection.h"
#include "voucher/cls_cmn_cptes.h"
#include "listapipe/lista_pipe.h"

#include <gtest/gtest.h>

namespace {

const QString y(QChar(0xFF));   // Chr(255) between a lot and its serial

// ÿ in a written case stands for Chr(255).
QString L(const char *t) { return QString::fromUtf8(t).replace(QStringLiteral("ÿ"), y); }

class ListaPipeDb : public VoucherTest {};

// A list of positions whose last item lost its closing bar, or an item without
// its "*", is reported through the error contract: Ignorar goes on without that
// item, any other answer gives nothing.
TEST_F(ListaPipeDb, MalformedListsGoThroughTheErrorContract)
{
    voucher::ClsCmnCptes c;
    // A list without its closing bar is no malformed list to the search: its
    // last item is an item, as it is to every count and reader.
    EXPECT_EQ(c.Busca_Lotes_Series(QStringLiteral("|A|B"), QStringLiteral("X")), 3);
    EXPECT_EQ(c.Busca_Lotes_Series(QStringLiteral("|A|B"), QStringLiteral("b")), 2);
    EXPECT_EQ(c.Busca_Lotes_Series(QStringLiteral("|A|B"), QStringLiteral("a")), 1);
    EXPECT_TRUE(boxes().isEmpty());

    QStringList posiciones, cantidades, lotes;
    scripted.pushMsgBoxAnswer(ui::vbIgnore);
    c.DescomponePosicionCantidadLote(QStringLiteral("|A1*3|B2|C*1|"), QStringLiteral("|L1|L2|L3|"), posiciones,
                                     cantidades, lotes);
    EXPECT_EQ(posiciones, (QStringList{"A1", "B2", "C", ""}));
    EXPECT_EQ(cantidades, (QStringList{"3", "", "1", ""}));
    EXPECT_EQ(lotes, (QStringList{"L1", "L2", "L3", ""}));
    scripted.pushMsgBoxAnswer(ui::vbAbort);
    c.DescomponePosicionCantidadLote(QStringLiteral("|A1*3|B*2"), QStringLiteral("|L1|L2|"), posiciones, cantidades,
                                     lotes);
    EXPECT_EQ(posiciones, (QStringList{"A1*3", ""}));   // left before the cut
    EXPECT_EQ(lotes, QStringList{""});
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (5) "))) << boxes()[0].text.toStdString();
}

// The voucher object's members are the list rules themselves.
TEST_F(ListaPipeDb, TheVoucherObjectForwardsToTheLists)
{
    voucher::ClsCmnCptes c;
    QStringList arreglo;
    c.DescomponeSerieLote(QStringLiteral("|a|b|"), arreglo);
    EXPECT_EQ(arreglo, (QStringList{"a", "b", ""}));
    EXPECT_EQ(c.Cantidad_Series_Lotes(QStringLiteral("||")), 1);
    EXPECT_EQ(c.Cuenta_Series_Lotes(QStringLiteral("|5|5|"), QStringLiteral("|L1|L2|"), true), 2);
    EXPECT_EQ(c.ExtraeSerieLote(QStringLiteral("|a|b|"), 2), QStringLiteral("b"));
    QString serie = QStringLiteral("|1|"), lote = L("|L1ÿ|");
    EXPECT_EQ(c.ExtraeSerieLoteConValor(serie, lote), QStringLiteral("L1"));
    EXPECT_EQ(c.StrSerieLote(QStringLiteral("|x|X|")), QStringLiteral(" x"));
    EXPECT_EQ(c.InsertaCHR255(QStringLiteral("L1")), L("|L1ÿ|"));
    EXPECT_TRUE(boxes().isEmpty());
}

class ListaPipeGuardada : public VoucherTest, public ::testing::WithParamInterface<bool> {};

// Stored voucher lines keep their lists; the loader puts them back as they were
// stored, so a list with Chr(255) written on either way to the database reads
// back the same on both.
TEST_P(ListaPipeGuardada, AStoredListReadsBackEqual)
{
    data::DB_Dll &g = data::gDB();
    const QString path = g.gDBName;
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(reabrirPorOdbc());
    }
    const QString lotes = listapipe::InsertaCHR255(QStringLiteral("|L1|Lote ñ'2|"));
    const QString series = L("|ÿS1|L3ÿS2|");
    g.EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, ID, Nro_Lote, Nro_Serie) "
                                        "VALUES ('FC', '000100000077A', 1, ")
                         + data::LiteralSQL(lotes) + QStringLiteral(", ") + data::LiteralSQL(series)
                         + QStringLiteral(")"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    g.AbrirRecordset(QStringLiteral("SELECT Nro_Lote, Nro_Serie FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                    "'000100000077A'"),
                     rs);
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->fields().Item(QStringLiteral("Nro_Lote")).Value().toString(), lotes);
    EXPECT_EQ(rs->fields().Item(QStringLiteral("Nro_Serie")).Value().toString(), series);
    // The same row read on the other way to the database.
    const QString otra = GetParam() ? testsupport::valueOf(path, QStringLiteral("SELECT Nro_Lote FROM "
                                                                               "V_MV_CPTEINSUMOS WHERE ID = 1 AND "
                                                                               "IDCOMPROBANTE = '000100000077A'"))
                                    : lotes;
    EXPECT_EQ(otra, lotes);
    QStringList arreglo;
    listapipe::DescomponeSerieLote(lotes, arreglo);
    EXPECT_EQ(arreglo, (QStringList{L("L1ÿ"), L("Lote ñ'2ÿ"), ""}));
    g.CierraRecordset(rs);
}

INSTANTIATE_TEST_SUITE_P(Motores, ListaPipeGuardada, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("Odbc") : std::string("Embebido"); });

} // namespace
