// The column-wise result store: values come back as they went in, texts of any
// alphabet share a column, and a large result stays compact.
#include "platform/ado/backend.h"
#include "platform/runtime/text.h"

#include <gtest/gtest.h>

using ado::detail::ResultTable;

namespace {

ado::ColumnInfo column(const char *name, int type, long size = 0)
{
    ado::ColumnInfo c;
    c.name = QString::fromUtf8(name);
    c.type = type;
    c.definedSize = size;
    return c;
}

TEST(ResultTableTest, ValuesComeBackInTheirColumnsType)
{
    ResultTable t;
    t.columns = {column("texto", ado::adVarChar, 20), column("numero", ado::adInteger), column("importe", ado::adCurrency),
                 column("fecha", ado::adDBTimeStamp), column("marca", ado::adBoolean)};
    const QString latin = QStringLiteral("lote") + QChar(0xFF) + QStringLiteral("serie");
    const QString wide = QStringLiteral("precio 5 €");
    t.beginRow();
    t.appendText(0, latin);
    t.appendInteger(1, 7);
    t.appendReal(2, 10.125);
    t.appendUtf8(3, "2024-01-02 03:04:05", 19);
    t.appendInteger(4, 1);
    t.beginRow();
    t.appendUtf8(0, wide.toUtf8().constData(), wide.toUtf8().size());
    t.appendNull(1);
    t.appendInteger(2, 3);
    t.appendDate(3, 45000.5);
    t.appendInteger(4, 0);
    t.beginRow();
    t.appendUtf8(0, "ascii", 5);
    t.append(1, vb::Variant(-5));
    t.append(2, vb::Variant::null());
    t.append(3, vb::Variant("no es fecha"));
    t.append(4, vb::Variant(true));
    t.finish();

    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.cell(0, 0).toString(), latin);   // written before the column turned wide
    EXPECT_EQ(t.cell(1, 0).toString(), wide);
    EXPECT_EQ(t.cell(2, 0).toString(), QStringLiteral("ascii"));
    EXPECT_EQ(t.cell(0, 1).type(), vb::VarType::Long);
    EXPECT_TRUE(t.cell(1, 1).isNull());
    EXPECT_TRUE(t.isNull(1, 1));
    EXPECT_EQ(t.cell(2, 1).rawLong(), -5);
    EXPECT_EQ(t.cell(0, 2).rawCurrency().scaled, 101250);
    EXPECT_EQ(t.cell(1, 2).rawCurrency().scaled, 30000);
    EXPECT_TRUE(t.cell(2, 2).isNull());
    EXPECT_EQ(t.cell(0, 3).type(), vb::VarType::Date);
    EXPECT_EQ(t.cell(1, 3).rawDate().serial, 45000.5);
    EXPECT_EQ(t.cell(2, 3).toString(), QStringLiteral("no es fecha"));
    EXPECT_TRUE(t.cell(0, 4).rawBool());
    EXPECT_FALSE(t.cell(1, 4).rawBool());

    t.setCell(0, 0, vb::Variant("cambiado"));
    t.setCell(1, 1, vb::Variant(12));
    t.removeRow(2);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.cell(0, 0).toString(), QStringLiteral("cambiado"));
    EXPECT_EQ(t.cell(1, 1).rawLong(), 12);
    EXPECT_EQ(t.textLength(1, 0), wide.size());
}

// A column keeps its values whatever mix of cells it is read with: texts and
// nulls only, one tag throughout, a number or a wide text arriving late, a cell
// changed or a row removed afterwards (each leaves the others as they were).
TEST(ResultTableTest, EveryMixOfCellsInAColumnKeepsItsValues)
{
    struct Case {
        const char *name;
        QList<vb::Variant> values;   // one column, row by row
    };
    const vb::Variant null = vb::Variant::null();
    const vb::Variant euro(QStringLiteral("€ 5"));
    const Case cases[] = {
        {"texts only", {vb::Variant("OC"), vb::Variant("FC"), vb::Variant(""), vb::Variant("NC")}},
        {"texts and nulls", {null, vb::Variant("a"), null, null, vb::Variant("bcd"), vb::Variant("")}},
        {"nulls only", {null, null, null}},
        {"numbers only", {vb::Variant(1), vb::Variant(-2), vb::Variant(3)}},
        {"a number after texts", {vb::Variant("uno"), null, vb::Variant("dos"), vb::Variant(3), vb::Variant("cuatro")}},
        {"a text after numbers", {vb::Variant(1.5), vb::Variant("x"), null}},
        {"a wide text late", {vb::Variant("ab"), null, euro, vb::Variant("cd")}},
        {"the first cell wide", {euro, vb::Variant("x"), null}},
        {"a null first, then texts", {null, vb::Variant("yz"), vb::Variant("w")}},
        {"blanks around texts", {vb::Variant("  0012  "), vb::Variant("   "), null, vb::Variant(" € x "), vb::Variant(7)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResultTable t;
        t.columns = {column("c", ado::adVarChar, 20), column("n", ado::adInteger)};
        for (int r = 0; r < c.values.size(); ++r) {
            t.beginRow();
            const vb::Variant &v = c.values[r];
            if (v.isNull())
                t.appendNull(0);
            else if (v.type() == vb::VarType::String)
                t.appendUtf8(0, v.rawString().toUtf8().constData(), v.rawString().toUtf8().size());
            else
                t.append(0, v);
            t.appendInteger(1, r);
        }
        t.finish();
        QList<vb::Variant> want = c.values;
        auto check = [&](const char *when) {
            ASSERT_EQ(t.rowCount(), want.size()) << when;
            for (int r = 0; r < want.size(); ++r) {
                const vb::Variant got = t.cell(r, 0);
                EXPECT_EQ(t.isNull(r, 0), want[r].isNull()) << when << " row " << r;
                if (!want[r].isNull()) {
                    EXPECT_EQ(got.toString(), want[r].toString()) << when << " row " << r;
                }
                EXPECT_EQ(t.textLength(r, 0), want[r].type() == vb::VarType::String ? want[r].rawString().size() : -1)
                    << when << " row " << r;
                // The text read straight from the store, whole and without its blanks.
                const QString text = want[r].isNull() ? QString() : want[r].toString();
                EXPECT_EQ(t.cellText(r, 0), text) << when << " row " << r;
                EXPECT_EQ(t.cellText(r, 0, true), vb::Trim(text)) << when << " row " << r;
            }
        };
        check("read");
        // A cell changed, then the first row removed.
        const int last = int(want.size()) - 1;
        t.setCell(last, 0, vb::Variant("cambiado"));
        want[last] = vb::Variant("cambiado");
        check("changed");
        t.setCell(0, 0, null);
        want[0] = null;
        check("emptied");
        t.removeRow(0);
        want.removeFirst();
        check("removed");
        for (int r = 0; r < want.size(); ++r)
            EXPECT_EQ(t.cell(r, 1).rawLong(), r + 1);
    }
}

// The sheet's nine columns over 100,000 rows stay within three times the size of
// the data itself (texts as UTF-8 bytes, numbers and dates as 8 bytes).
TEST(ResultTableTest, LargeResultStaysCompact)
{
    ResultTable t;
    t.columns = {column("TC", ado::adChar, 4), column("IdComprobante", ado::adChar, 13),
                 column("Fecha", ado::adDBTimeStamp), column("Cuenta", ado::adVarChar, 15),
                 column("Nombre", ado::adVarChar, 60), column("Total", ado::adCurrency),
                 column("Deposito", ado::adChar, 4), column("UNegocio", ado::adChar, 4),
                 column("Usuario", ado::adVarChar, 20)};
    size_t raw = 0;
    for (long r = 0; r < 100000; ++r) {
        const QByteArray id = QByteArray::number(100000000000LL + r) + "A";
        const QByteArray cuenta = "2" + QByteArray::number(r % 5000).rightJustified(5, '0');
        const QByteArray nombre = "PROVEEDOR NUMERO " + QByteArray::number(r % 5000) + " S.A.";
        t.beginRow();
        t.appendUtf8(0, "OC  ", 4);
        t.appendUtf8(1, id.constData(), id.size());
        t.appendDate(2, 45000.0 + r % 365);
        t.appendUtf8(3, cuenta.constData(), cuenta.size());
        t.appendUtf8(4, nombre.constData(), nombre.size());
        t.appendReal(5, 1000.5 + r);
        t.appendUtf8(6, "0001", 4);
        t.appendUtf8(7, "   1", 4);
        t.appendUtf8(8, "usuario", 7);
        raw += 4 + size_t(id.size()) + 8 + size_t(cuenta.size()) + size_t(nombre.size()) + 8 + 4 + 4 + 7;
    }
    t.finish();
    EXPECT_LT(t.memoryUsed(), 3 * raw) << "raw " << raw;
    EXPECT_EQ(t.cell(99999, 1).toString(), QStringLiteral("100000099999A"));
}

// The buffers of a released result serve the next ones: whatever their sizes,
// every value of each new result reads back as written, also across the growth of
// a buffer and a column that turns wide halfway.
TEST(ResultTableTest, ResultsBuiltOneAfterAnotherKeepTheirValues)
{
    struct Case {
        long rows;
        long wideFrom;   // first row with a text beyond Latin-1 (-1: none)
    };
    const Case cases[] = {{150000, -1}, {40000, 20000}, {300000, 250000}, {150000, -1}, {60000, 0}};
    for (const Case &c : cases) {
        ResultTable t;
        t.columns = {column("Id", ado::adInteger), column("Nombre", ado::adVarChar, 40)};
        for (long r = 0; r < c.rows; ++r) {
            const QString name = (c.wideFrom >= 0 && r >= c.wideFrom ? QStringLiteral("€") : QStringLiteral("N"))
                                 + QString::number(r * 7 + c.rows);
            const QByteArray utf8 = name.toUtf8();
            t.beginRow();
            t.appendInteger(0, r * 3 + c.rows);
            t.appendUtf8(1, utf8.constData(), utf8.size());
        }
        t.finish();
        ASSERT_EQ(t.rowCount(), c.rows);
        long wrong = 0;
        for (long r = 0; r < c.rows; ++r) {
            const QString name = (c.wideFrom >= 0 && r >= c.wideFrom ? QStringLiteral("€") : QStringLiteral("N"))
                                 + QString::number(r * 7 + c.rows);
            if (t.cell(r, 0).toLong() != r * 3 + c.rows || t.cell(r, 1).toString() != name)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.rows << " rows";
    }
}

} // namespace
