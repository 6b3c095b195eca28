// Recordsets on a SQLite file: field metadata and values, navigation, the ADO
// errors of closed and exhausted recordsets, and writing rows back.
#include "platform/ado/ado_fixture.h"
#include "support/side_connection.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/text.h"

using namespace adotest;

namespace {

// Every test starts from this schema. TIPOS has one row with a value for each of its 17 column
// types and a second row whose columns are all Null. TA_CONFIGURACION has a two-column key and
// holds PIVA in two groups, so a write to one can be told from the other. NOTAS has no key and a
// default date, and VACIA stays empty.
const char *kSchema =
    "CREATE TABLE TIPOS (cVarchar varchar(12), cNVarchar nvarchar(30), cChar char(4), cInt int, cSmall smallint,"
    " cTiny tinyint, cBig bigint, cBit bit, cMoney money, cSmallMoney smallmoney, cDecimal decimal(18,4),"
    " cFloat float, cReal real, cDateTime datetime, cSmallDate smalldatetime, cDate date, cText text);"
    "INSERT INTO TIPOS VALUES ('abc', 'ñandú', 'OC  ', 42, -7, 200, 5000000000, 1, 1234.5678, 12.5, 3.25,"
    " 2.5, 1.5, '2024-02-29 13:45:10.250', '2024-03-01 08:00:00', '2024-12-31', 'largo');"
    "INSERT INTO TIPOS (cInt) VALUES (NULL);"
    "CREATE TABLE TA_CONFIGURACION (Clave varchar(50) NOT NULL, ValorAux varchar(255), Grupo varchar(50) NOT NULL,"
    " PRIMARY KEY (Clave, Grupo));"
    "INSERT INTO TA_CONFIGURACION VALUES ('PIVA', '21', 'DATOS');"
    "INSERT INTO TA_CONFIGURACION VALUES ('MADERERA', 'NO', 'DATOS');"
    "INSERT INTO TA_CONFIGURACION VALUES ('PIVA', '10.5', 'OTRO');"
    "CREATE TABLE NOTAS (Texto varchar(20), Fecha datetime DEFAULT '2000-01-01 00:00:00');"
    "INSERT INTO NOTAS (Texto) VALUES ('uno'), ('dos'), ('tres');"
    "CREATE TABLE VACIA (A int);";

// Each test starts on a fresh file built from kSchema; cn and file come from AdoTest.
class RecordsetTest : public AdoTest {
protected:
    // The suite that writes rows back overrides this to pass the connection kind as well.
    void SetUp() override { openWith(kSchema); }

    // Opens a table name or a query on cn with a forward-only cursor, yet the navigation tests
    // move backwards, to the last row and to a position on recordsets opened here. It is read-only
    // by default, so only tests passing adLockOptimistic may edit.
    ado::RecordsetPtr open(const QString &source, int lock = ado::adLockReadOnly)
    {
        ado::RecordsetPtr rs = ado::Recordset::create();
        rs->Open(source, cn, ado::adOpenForwardOnly, lock);
        return rs;
    }

    // Reads one value through a separate Execute on cn, so it sees what an Update has already
    // written to the table rather than what the recordset holds.
    QString configValue(const QString &clave, const QString &grupo)
    {
        ado::RecordsetPtr rs = cn->Execute(QStringLiteral("SELECT ValorAux FROM TA_CONFIGURACION WHERE Clave = '%1' AND Grupo = '%2'")
                                               .arg(clave, grupo));
        return rs->EOF() ? QStringLiteral("<none>") : (*rs)[0].Value().toString();
    }
};

// Writing rows back: one body per case, run on both ways to the database.
class RecordsetWriteTest : public RecordsetTest, public ::testing::WithParamInterface<Motor> {
protected:
    // Replaces RecordsetTest::SetUp with one that opens through the motor given by the parameter,
    // so each case runs once per connection kind.
    void SetUp() override { openWith(kSchema, GetParam()); }
};

// motorName turns each parameter into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Motores, RecordsetWriteTest, ::testing::Values(Motor::Embebido, Motor::Odbc), motorName);

TEST_F(RecordsetTest, FieldTypesFollowTheDeclaredColumns)
{
    // One expected entry per column: its ADO type, its DefinedSize and the Variant type its value
    // reads as.
    struct Case {
        const char *field;
        int type;
        long size;
        vb::VarType valueType;
    };
    // Lists all 17 columns of TIPOS, and the count assertion below fails if a column is added
    // without a case. Note that bigint and decimal both read as Double.
    const std::vector<Case> cases = {
        {"cVarchar", ado::adVarChar, 12, vb::VarType::String},
        {"cNVarchar", ado::adVarWChar, 30, vb::VarType::String},
        {"cChar", ado::adChar, 4, vb::VarType::String},
        {"cInt", ado::adInteger, 4, vb::VarType::Long},
        {"cSmall", ado::adSmallInt, 2, vb::VarType::Integer},
        {"cTiny", ado::adUnsignedTinyInt, 1, vb::VarType::Byte},
        {"cBig", ado::adBigInt, 8, vb::VarType::Double},
        {"cBit", ado::adBoolean, 2, vb::VarType::Boolean},
        {"cMoney", ado::adCurrency, 8, vb::VarType::Currency},
        {"cSmallMoney", ado::adCurrency, 8, vb::VarType::Currency},
        {"cDecimal", ado::adNumeric, 19, vb::VarType::Double},
        {"cFloat", ado::adDouble, 8, vb::VarType::Double},
        {"cReal", ado::adSingle, 4, vb::VarType::Single},
        {"cDateTime", ado::adDBTimeStamp, 16, vb::VarType::Date},
        {"cSmallDate", ado::adDBTimeStamp, 16, vb::VarType::Date},
        {"cDate", ado::adDBTimeStamp, 16, vb::VarType::Date},
        {"cText", ado::adLongVarChar, 2147483647, vb::VarType::String},
    };
    ado::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM TIPOS"));
    ASSERT_EQ(rs->fields().Count(), int(cases.size()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const ado::Field f = (*rs)[QString::fromUtf8(c.field)];
        EXPECT_EQ(f.Type(), c.type);
        EXPECT_EQ(f.DefinedSize(), c.size);
        EXPECT_EQ(f.Value().type(), c.valueType);
    }
    // Precision and scale come from the declared decimal(18,4).
    EXPECT_EQ((*rs)[QStringLiteral("cDecimal")].Precision(), 18);
    EXPECT_EQ((*rs)[QStringLiteral("cDecimal")].NumericScale(), 4);
    EXPECT_EQ((*rs)[QStringLiteral("cNVarchar")].Value().toString(), QStringLiteral("ñandú"));
    // ActualSize counts characters, so 'ñandú' gives 5 although its UTF-8 form takes 7 bytes.
    EXPECT_EQ((*rs)[QStringLiteral("cNVarchar")].ActualSize(), 5);
    // Currency is kept scaled by 10000: 1234.5678 × 10000 = 12345678.
    EXPECT_EQ((*rs)[QStringLiteral("cMoney")].Value().rawCurrency().scaled, 12345678);
    EXPECT_EQ((*rs)[QStringLiteral("cInt")].Value().rawLong(), 42);
    EXPECT_TRUE((*rs)[QStringLiteral("cBit")].Value().rawBool());
    // 5000000000 is beyond a Long and comes back as an exact Double.
    EXPECT_EQ((*rs)[QStringLiteral("cBig")].Value().rawDouble(), 5000000000.0);

    // 2024-02-29 is day 45351 after 1899-12-30.
    const double serial = (*rs)[QStringLiteral("cDateTime")].Value().rawDate().serial;
    // The integer part of the serial is the day count.
    EXPECT_EQ(int(serial), 45351);
    // The fraction of a day times 86400 gives seconds past midnight: 13×3600 + 45×60 + 10.25 =
    // 49510.25, so the .250 milliseconds survive the read.
    EXPECT_NEAR((serial - 45351) * 86400.0, 13 * 3600 + 45 * 60 + 10.25, 0.001);
    // 2024-12-31 is 306 days after 2024-02-29, so 45351 + 306 = 45657, with no time part.
    EXPECT_EQ((*rs)[QStringLiteral("cDate")].Value().rawDate().serial, 45657.0);
}

TEST_F(RecordsetTest, NullsAndExpressionColumns)
{
    // ORDER BY cInt DESC puts the 42 row first and the all-Null row second, since SQLite sorts
    // Null lowest.
    ado::RecordsetPtr rs = open(QStringLiteral("SELECT cInt, cVarchar, cInt * 2 AS doble, 'x' + 'y' AS texto, t.cMoney "
                                               "FROM TIPOS t ORDER BY cInt DESC"));
    // The qualified t.cMoney is named by its column alone.
    EXPECT_EQ((*rs)[0].Name(), QStringLiteral("cInt"));
    EXPECT_EQ((*rs)[4].Name(), QStringLiteral("cMoney"));
    // Lookup ignores letter case, and the product of an int column is typed adInteger.
    EXPECT_EQ((*rs)[QStringLiteral("DOBLE")].Type(), ado::adInteger);
    EXPECT_EQ((*rs)[QStringLiteral("doble")].Value().rawLong(), 84);
    // SQLite's own + would turn two texts into a number; the expected "xy" means + between texts
    // is taken as joining them on this path.
    EXPECT_EQ((*rs)[QStringLiteral("texto")].Value().toString(), QStringLiteral("xy"));
    rs->MoveNext();
    // Index 3 is left out because the 'x' + 'y' expression is still "xy" on the Null row.
    for (int i : {0, 1, 2, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE((*rs)[i].Value().isNull());
        // A Null field has an ActualSize of 0.
        EXPECT_EQ((*rs)[i].ActualSize(), 0);
    }
}

TEST_F(RecordsetTest, EmptyResultStandsAtBofAndEof)
{
    // A bare table name and a query matching nothing both open to an empty but open recordset.
    for (const QString &source : {QStringLiteral("VACIA"), QStringLiteral("SELECT * FROM NOTAS WHERE 1 = 0")}) {
        SCOPED_TRACE(source.toStdString());
        ado::RecordsetPtr rs = open(source);
        EXPECT_EQ(rs->State(), ado::adStateOpen);
        // With no rows BOF and EOF are true together. Reading a field, MoveNext and even MoveFirst
        // all raise no-current-record.
        EXPECT_TRUE(rs->BOF());
        EXPECT_TRUE(rs->EOF());
        EXPECT_EQ(rs->RecordCount(), 0);
        EXPECT_EQ(failure([&] { (*rs)[0].Value(); }).Number, ado::adErrNoCurrentRecord);
        EXPECT_EQ(failure([&] { rs->MoveNext(); }).Number, ado::adErrNoCurrentRecord);
        EXPECT_EQ(failure([&] { rs->MoveFirst(); }).Number, ado::adErrNoCurrentRecord);
    }
}

TEST_F(RecordsetTest, Navigation)
{
    // rowid order gives uno, dos, tres.
    ado::RecordsetPtr rs = open(QStringLiteral("SELECT Texto FROM NOTAS ORDER BY rowid"));
    auto current = [&] { return (*rs)[QStringLiteral("texto")].Value().toString(); };
    EXPECT_EQ(rs->RecordCount(), 3);
    // AbsolutePosition counts from 1.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(current(), QStringLiteral("uno"));
    rs->MoveLast();
    EXPECT_EQ(current(), QStringLiteral("tres"));
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF());
    // -3 is ADO's adPosEOF, reported once past the last row.
    EXPECT_EQ(rs->AbsolutePosition(), -3);
    // Moving further past EOF is an error, while MovePrevious from EOF lands back on the last row.
    EXPECT_EQ(failure([&] { rs->MoveNext(); }).Number, ado::adErrNoCurrentRecord);
    rs->MovePrevious();
    EXPECT_EQ(current(), QStringLiteral("tres"));
    // Move(-2) from row 3 goes to row 1.
    rs->Move(-2);
    EXPECT_EQ(current(), QStringLiteral("uno"));
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF());
    EXPECT_FALSE(rs->EOF());
    // At BOF no field can be read, as at EOF.
    EXPECT_EQ(failure([&] { (*rs)[0].Value(); }).Number, ado::adErrNoCurrentRecord);
    // setAbsolutePosition takes 1 to RecordCount; 4 on three rows is an invalid argument.
    rs->setAbsolutePosition(2);
    EXPECT_EQ(current(), QStringLiteral("dos"));
    EXPECT_EQ(failure([&] { rs->setAbsolutePosition(4); }).Number, ado::adErrInvalidArgument);

    rs->MoveFirst();
    // GetRows gives one array per field holding that field's value in each remaining record, here
    // 1 field by 3 records, and leaves the recordset at EOF.
    const auto rows = rs->GetRows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("tres"));
    EXPECT_TRUE(rs->EOF());
}

TEST_F(RecordsetTest, ErrorsOfClosedRecordsetsAndMissingFields)
{
    // Opened with the default read-only lock, so the writes below fail.
    ado::RecordsetPtr rs = open(QStringLiteral("NOTAS"));
    EXPECT_EQ(failure([&] { (*rs)[QStringLiteral("NoExiste")]; }).Number, ado::adErrItemNotFound);
    // NOTAS has two fields, so index 7 fails the same way as an unknown name.
    EXPECT_EQ(failure([&] { (*rs)[7]; }).Number, ado::adErrItemNotFound);
    EXPECT_EQ(rs->fields().indexOf(QStringLiteral("FECHA")), 1);
    // Writing a field or adding a row on a read-only recordset is refused with
    // feature-not-available.
    EXPECT_EQ(failure([&] { (*rs)[0].setValue(vb::Variant("x")); }).Number, ado::adErrFeatureNotAvailable);
    EXPECT_EQ(failure([&] { rs->AddNew(); }).Number, ado::adErrFeatureNotAvailable);
    // Opening a recordset that is already open fails; it must be closed first.
    EXPECT_EQ(failure([&] { rs->Open(QStringLiteral("NOTAS"), cn); }).Number, ado::adErrObjectOpen);
    rs->Close();
    EXPECT_EQ(rs->State(), ado::adStateClosed);
    // After Close each listed call raises object-closed, Close itself included.
    for (auto call : std::vector<std::function<void()>>{
             [&] { rs->Close(); }, [&] { rs->EOF(); }, [&] { rs->MoveNext(); }, [&] { rs->RecordCount(); }}) {
        EXPECT_EQ(failure(call).Number, ado::adErrObjectClosed);
    }
    ado::RecordsetPtr unopened = ado::Recordset::create();
    // A null connection pointer is refused by Open.
    EXPECT_EQ(failure([&] { unopened->Open(QStringLiteral("NOTAS"), ado::ConnectionPtr()); }).Number, ado::adErrInvalidConnection);
}

// A field is found by its name, any letter case, whether the name comes as a text or
// as a program's Latin-1 name, in a recordset of a few fields (searched in place) and
// of many (indexed once sought often): the first field of a name wins, and a name no
// field has raises 3265 naming it.
TEST_F(RecordsetTest, AFieldIsFoundByItsNameHoweverTheNameIsGiven)
{
    // 3 fields take the in-place search and 40 the index.
    for (const int campos : {3, 40}) {
        SCOPED_TRACE(campos);
        QStringList lista;
        for (int i = 0; i < campos; ++i)
            lista << QStringLiteral("%1 AS Campo%1").arg(i);
        // This field comes after all the others, so indexOf must keep giving 1 for "campo1" to
        // show that the first match wins.
        lista << QStringLiteral("99 AS campo1");   // a second field of the first one's name
        ado::RecordsetPtr rs = cn->Execute(QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")));
        const ado::Fields campo = rs->fields();
        for (int vuelta = 0; vuelta < 6; ++vuelta) {   // past the searches made before the index
            for (int i = 0; i < campos; ++i) {
                // An upper-case Latin-1 name and a lower-case QString must both find field i.
                const QByteArray nombre = QStringLiteral("CAMPO%1").arg(i).toLatin1();
                EXPECT_EQ(campo.indexOf(QLatin1StringView(nombre)), i);
                EXPECT_EQ(campo.indexOf(QString::fromLatin1(nombre).toLower()), i);
                // Each field's value is its own index, as built by "%1 AS Campo%1".
                EXPECT_EQ(campo.Item(QLatin1StringView(nombre)).Value().toString(), QString::number(i));
            }
            // A missing name gives -1 from indexOf, while Item on the same name throws.
            EXPECT_EQ(campo.indexOf(QLatin1StringView("NoExiste")), -1);
        }
        const vb::ErrObject falta = failure([&] { campo.Item(QLatin1StringView("NoExiste")); });
        EXPECT_EQ(falta.Number, ado::adErrItemNotFound);
        EXPECT_TRUE(falta.Description.contains(QStringLiteral("NoExiste"))) << falta.Description.toStdString();
    }
}

// A field's text, read straight from the buffered result, is the text its value
// gives as a list shows it (Null empty, a Boolean in the regional words, else
// CStr), for every column type, under both regional settings; the trimmed text
// is that text without its blanks at either end.
TEST_F(RecordsetTest, TextOfAFieldIsTheTextOfItsValue)
{
    // The rows cover text with blanks at both ends and text that looks like SQL. They also hold
    // values their column type does not fit, such as a date column holding 'no es fecha' and an
    // int column holding 'no es numero', plus the serial-zero date 1899-12-30 and an all-Null row.
    sqliteExec(file,
               "CREATE TABLE TEXTOS (Id int, Codigo varchar(13), Nombre nvarchar(40), Cantidad int, Importe money,"
               " Factor float, Medio real, Activo bit, Fecha datetime, Dia date, Grande bigint);"
               "INSERT INTO TEXTOS VALUES (1, '  0012  ', 'ñandú € 5', 42, 1234.5678, 2.5, 1.5, 1,"
               " '2024-02-29 13:45:10', '2024-12-31', 7791234500012);"
               "INSERT INTO TEXTOS VALUES (2, '7791234500012', ''';; DROP TABLE TEXTOS; --', -7, -0.05, 0.333333333333333,"
               " 0.1, 0, '2024-01-05 09:05:07.250', '1899-12-30', -5);"
               "INSERT INTO TEXTOS VALUES (3, '', '/* ] order by \"x\" */', 0, 12.5, 1e15, -2.25, NULL, 'no es fecha',"
               " 'tampoco', 0);"
               "INSERT INTO TEXTOS VALUES (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
               "INSERT INTO TEXTOS VALUES (5, '   ', '  dos  palabras ', 'no es numero', 100, 100, 100, 1,"
               " '2024-03-01 00:00:00', '2024-03-01', 1);");
    // Builds the expected text from the Value alone, so Text() is checked against the value's own
    // rendering under each setting.
    const auto valueText = [](const vb::Variant &v) {
        if (v.type() == vb::VarType::Boolean)
            return vb::regional().booleanText(v.rawBool());
        return v.isNull() ? QString() : v.toString();
    };
    for (const vb::RegionalSettings &settings : {vb::RegionalSettings::spanishArgentina(), vb::RegionalSettings::englishUS()}) {
        // The guard applies these settings for this pass, so each pass has its own boolean words,
        // decimal separator and date order.
        vb::RegionalGuard guard(settings);
        SCOPED_TRACE(settings.spanish() ? "es-AR" : "en-US");
        ado::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM TEXTOS ORDER BY Id"));
        int rows = 0;
        // rows advances with MoveNext, so the check after the loop proves all five rows were
        // visited.
        for (; !rs->EOF(); rs->MoveNext(), ++rows) {
            for (int i = 0; i < rs->fields().Count(); ++i) {
                const ado::Field f = (*rs)[i];
                SCOPED_TRACE(QStringLiteral("row %1 field %2").arg(rows + 1).arg(f.Name()).toStdString());
                const QString want = valueText(f.Value());
                EXPECT_EQ(f.Text(), want);
                // Trimming the expected text gives the expected trimmed text.
                EXPECT_EQ(f.TrimmedText(), vb::Trim(want));
            }
        }
        EXPECT_EQ(rows, 5);
    }

    // From here the es-AR setting fixes the exact strings expected.
    vb::RegionalGuard guard(vb::RegionalSettings::spanishArgentina());
    ado::RecordsetPtr rs = open(QStringLiteral("SELECT Codigo, Importe, Activo, Fecha, Dia, Grande FROM TEXTOS ORDER BY Id"));
    // Each call returns the row's six field texts plus the first field's trimmed text, then moves
    // to the next row.
    const auto row = [&] {
        QStringList texts;
        for (int i = 0; i < rs->fields().Count(); ++i)
            texts << (*rs)[i].Text();
        texts << (*rs)[0].TrimmedText();
        rs->MoveNext();
        return texts;
    };
    // Row 1 shows a comma as decimal separator, Verdadero for true and day-first dates, and the
    // bigint keeps all its digits.
    EXPECT_EQ(row(), (QStringList{"  0012  ", "1234,5678", "Verdadero", "29/02/2024 13:45:10", "31/12/2024",
                                  "7791234500012", "0012"}));
    // In row 2 the .250 milliseconds are not shown, and 1899-12-30 is serial 0, which shows as a
    // bare time.
    EXPECT_EQ(row(), (QStringList{"7791234500012", "-0,05", "Falso", "05/01/2024 09:05:07", "00:00:00", "-5",
                                  "7791234500012"}));
    // In row 3 a Null bit gives "" rather than Falso, and texts that are not dates come back as
    // stored.
    EXPECT_EQ(row(), (QStringList{"", "12,5", "", "no es fecha", "tampoco", "0", ""}));
    EXPECT_EQ(row(), (QStringList{"", "", "", "", "", "", ""}));
    // In row 5 a midnight time is left off, and a code of blanks only trims to "".
    EXPECT_EQ(row(), (QStringList{"   ", "100", "Verdadero", "01/03/2024", "01/03/2024", "1", ""}));
    // After five rows the recordset is at EOF, so Text raises no-current-record as Value does.
    EXPECT_EQ(failure([&] { (*rs)[0].Text(); }).Number, ado::adErrNoCurrentRecord);
}

TEST_P(RecordsetWriteTest, OptimisticUpdateWritesTheRow)
{
    // The query picks one of the two PIVA rows; the other, in group OTRO, must stay untouched.
    ado::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE Clave = 'PIVA' AND Grupo = 'DATOS'"),
                                ado::adLockOptimistic);
    (*rs)[QStringLiteral("ValorAux")].setValue(vb::Variant("it's 22"));
    // setValue alone starts the edit. Until Update, Value shows the pending value and
    // OriginalValue the stored one.
    EXPECT_TRUE(rs->isEditing());
    EXPECT_EQ((*rs)[QStringLiteral("ValorAux")].Value().toString(), QStringLiteral("it's 22"));
    EXPECT_EQ((*rs)[QStringLiteral("ValorAux")].OriginalValue().toString(), QStringLiteral("21"));
    rs->Update();
    EXPECT_FALSE(rs->isEditing());
    // The apostrophe in "it's 22" reaches the table intact.
    EXPECT_EQ(configValue("PIVA", "DATOS"), QStringLiteral("it's 22"));
    // 10.5 in group OTRO is unchanged, so the write matched the row by both key columns and not by
    // Clave alone.
    EXPECT_EQ(configValue("PIVA", "OTRO"), QStringLiteral("10.5"));

    // The key columns themselves can change.
    (*rs)[QStringLiteral("Grupo")].setValue(vb::Variant("NUEVO"));
    // The row must be found by the key it was read with, DATOS, since NUEVO is not yet in the
    // table.
    rs->Update();
    EXPECT_EQ(configValue("PIVA", "NUEVO"), QStringLiteral("it's 22"));
    // The old key has no row left, so the change moved the row rather than copying it.
    EXPECT_EQ(configValue("PIVA", "DATOS"), QStringLiteral("<none>"));
}

TEST_P(RecordsetWriteTest, AddNewAndDelete)
{
    ado::RecordsetPtr rs = open(QStringLiteral("TA_CONFIGURACION"), ado::adLockOptimistic);
    // AddNew starts a pending new row that the setValue calls fill before Update writes it.
    rs->AddNew();
    (*rs)[QStringLiteral("Clave")].setValue(vb::Variant("NUEVA"));
    (*rs)[QStringLiteral("Grupo")].setValue(vb::Variant("DATOS"));
    (*rs)[QStringLiteral("ValorAux")].setValue(vb::Variant(15));
    // After Update the new row is current and counts in RecordCount: 3 + 1 = 4.
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ((*rs)[QStringLiteral("Clave")].Value().toString(), QStringLiteral("NUEVA"));
    // The integer 15 given to a varchar column reads back as the text "15".
    EXPECT_EQ(configValue("NUEVA", "DATOS"), QStringLiteral("15"));

    // A duplicate key fails with the provider's error and leaves the row pending.
    rs->AddNew();
    (*rs)[QStringLiteral("Clave")].setValue(vb::Variant("NUEVA"));
    (*rs)[QStringLiteral("Grupo")].setValue(vb::Variant("DATOS"));
    // Same Clave and Grupo as the row just added, so the key constraint fails.
    const vb::ErrObject e = failure([&] { rs->Update(); });
    EXPECT_EQ(e.Number, ado::adErrIntegrityViolation);
    // The connection's error collection holds exactly this one error.
    EXPECT_EQ(e.NativeError, 2627);
    EXPECT_EQ(cn->errors().Count(), 1);
    // CancelUpdate drops the pending row so the recordset can move again.
    rs->CancelUpdate();

    rs->MoveFirst();
    // Remembers the first row's key before deleting it, to check afterwards that it is gone from
    // the table.
    const QString first = (*rs)[QStringLiteral("Clave")].Value().toString() + QLatin1Char('/') + (*rs)[QStringLiteral("Grupo")].Value().toString();
    rs->Delete();
    // The deleted row stays the current position but can no longer be read.
    EXPECT_EQ(failure([&] { (*rs)[0].Value(); }).Number, ado::adErrNoCurrentRecord);
    rs->MoveNext();
    // After MoveNext the position is 1 and the count 3, so the deleted row no longer takes a
    // place.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(configValue(first.section('/', 0, 0), first.section('/', 1)), QStringLiteral("<none>"));
    // The table count confirms the delete reached the file: 4 - 1 = 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION")).toLong(), 3);
}

// A date written by a recordset is stored as the embedded engine stores a date,
// whichever way wrote it (the SQLite ODBC driver stored a bound timestamp as
// "2024-03-10 00:00:00.000"), so that a date typed day first finds it on either
// connection; a time keeps its milliseconds where it has some.
TEST_P(RecordsetWriteTest, ADateIsStoredInOneFormWhicheverWayWroteIt)
{
    // NOTAS opened by name with an optimistic lock, so AddNew can set both columns.
    ado::RecordsetPtr rs = open(QStringLiteral("NOTAS"), ado::adLockOptimistic);
    rs->AddNew();
    (*rs)[QStringLiteral("Texto")].setValue(vb::Variant("diez"));
    (*rs)[QStringLiteral("Fecha")].setValue(vb::Variant(vb::makeDate(2024, 3, 10)));
    rs->Update();
    rs->AddNew();
    (*rs)[QStringLiteral("Texto")].setValue(vb::Variant("hora"));
    (*rs)[QStringLiteral("Fecha")].setValue(vb::Variant(vb::DateValue{vb::makeDate(2024, 3, 10, 13, 45, 10).serial + 0.25 / 86400}));
    rs->Update();
    rs->Close();
    // storedNative shows the stored value followed by its SQLite storage class in parentheses.
    EXPECT_EQ(testsupport::storedNative(file, "SELECT Fecha FROM NOTAS WHERE Texto = 'diez'"),
              QStringLiteral("2024-03-10 00:00:00 (text)"));
    EXPECT_EQ(testsupport::storedNative(file, "SELECT Fecha FROM NOTAS WHERE Texto = 'hora'"),
              QStringLiteral("2024-03-10 13:45:10.250 (text)"));
    // Both connection kinds read the file written through the parameter's connection.
    for (const Motor motor : {Motor::Embebido, Motor::Odbc}) {
        SCOPED_TRACE(motor == Motor::Odbc ? "Odbc" : "Embebido");
        ado::ConnectionPtr otra = ado::Connection::create();
        otra->Open(connectionStringFor(file, motor));
        // '10/03/2024' is read day first. Only the midnight row 'diez' may match, not the timed
        // row 'hora' nor the three rows holding the default date of 2000.
        ado::RecordsetPtr r = otra->Execute(QStringLiteral("SELECT Texto FROM NOTAS WHERE Fecha = '10/03/2024'"));
        ASSERT_FALSE(r->EOF());
        EXPECT_EQ((*r)[0].Value().toString(), QStringLiteral("diez"));
        r->MoveNext();
        EXPECT_TRUE(r->EOF());
    }
}

// While a row is edited or added, a field's text is the text of its pending value.
TEST_P(RecordsetWriteTest, TextOfAFieldFollowsItsPendingValue)
{
    ado::RecordsetPtr rs = open(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE Clave = 'PIVA' AND Grupo = 'DATOS'"),
                                ado::adLockOptimistic);
    // The same Field object is kept throughout; its Text follows the recordset's current or
    // pending row, not a copy taken here.
    ado::Field valor = (*rs)[QStringLiteral("ValorAux")];
    EXPECT_EQ(valor.Text(), QStringLiteral("21"));
    valor.setValue(vb::Variant("  it's 22 "));
    // Text keeps the blanks; only TrimmedText drops them.
    EXPECT_EQ(valor.Text(), QStringLiteral("  it's 22 "));
    EXPECT_EQ(valor.TrimmedText(), QStringLiteral("it's 22"));
    // A field that is not edited still shows its stored text during the edit.
    EXPECT_EQ((*rs)[QStringLiteral("Clave")].Text(), QStringLiteral("PIVA"));
    rs->CancelUpdate();
    // CancelUpdate brings back the stored text.
    EXPECT_EQ(valor.Text(), QStringLiteral("21"));
    rs->AddNew();
    // A new row starts with no value, so its text is empty.
    EXPECT_EQ(valor.Text(), QString());
    valor.setValue(vb::Variant(15));
    EXPECT_EQ(valor.Text(), QStringLiteral("15"));
    rs->CancelUpdate();
}

TEST_P(RecordsetWriteTest, TableWithoutKeyUsesTheRowIdAndReadsDefaultsBack)
{
    // Ordered by text the rows are dos, tres, uno, so the first row is 'dos'. NOTAS has no key, so
    // the row is written back through its rowid although the query names only two columns.
    ado::RecordsetPtr rs = open(QStringLiteral("SELECT Texto, Fecha FROM NOTAS ORDER BY Texto"), ado::adLockOptimistic);
    // The rowid is not exposed as a field; only the two selected columns count.
    EXPECT_EQ(rs->fields().Count(), 2);
    EXPECT_EQ((*rs)[0].Value().toString(), QStringLiteral("dos"));
    (*rs)[0].setValue(vb::Variant("DOS"));
    rs->MoveNext();   // moving writes the pending change
    // Exactly one row changed and none was added.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'DOS'")).toLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toLong(), 3);

    rs->AddNew();
    (*rs)[QStringLiteral("Texto")].setValue(vb::Variant("cuatro"));
    rs->Update();
    // Fecha was never set, yet after Update it holds a Date.
    EXPECT_EQ((*rs)[QStringLiteral("Fecha")].Value().type(), vb::VarType::Date);   // the column default, read back
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toLong(), 4);
}

// A row of a table without a key, chosen by a text or a name that holds the words
// of a union or a grouping, is still the one row written back.
TEST_P(RecordsetWriteTest, WordsInsideLiteralsAndNamesLeaveARowWritable)
{
    // Adds three rows whose texts contain UNION and GROUP BY, making six rows in NOTAS.
    cn->Execute(QStringLiteral("INSERT INTO NOTAS (Texto) VALUES ('a UNION b'), ('group by x'), ('sin cambio')"));
    // Each query picks one row and hides a set or grouping word in a literal, in a block comment
    // or in a line comment. The second query also uses ALL and a bracketed name, and the third
    // separates SELECT by a tab.
    for (const char *source : {"SELECT Texto FROM NOTAS WHERE Texto = 'a UNION b'",
                               "SELECT ALL [Texto] FROM NOTAS WHERE Texto = 'group by x' /* except */",
                               "SELECT\tTexto FROM NOTAS -- intersect\nWHERE Texto = 'uno'"}) {
        SCOPED_TRACE(source);
        ado::RecordsetPtr rs = open(QString::fromUtf8(source), ado::adLockOptimistic);
        ASSERT_FALSE(rs->EOF());
        (*rs)[0].setValue(vb::Variant("hecho"));
        rs->Update();
    }
    // Three rows become 'hecho': 'a UNION b', 'group by x' and 'uno'. 'sin cambio' was never
    // selected, and a total of six shows no row was added or deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'hecho'")).toLong(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toLong(), 6);
}

TEST_P(RecordsetWriteTest, TooLongTextIsRefusedAsTruncation)
{
    ado::RecordsetPtr rs = open(QStringLiteral("NOTAS"), ado::adLockOptimistic);
    (*rs)[QStringLiteral("Texto")].setValue(vb::Variant(QString(21, QLatin1Char('x'))));
    const vb::ErrObject e = failure([&] { rs->Update(); });
    // The failed Update leaves the edit pending, which is why CancelUpdate follows.
    EXPECT_EQ(e.NativeError, ado::nativeTruncation);
    rs->CancelUpdate();
    // After CancelUpdate the field reads its stored value again, and the table still has its 'uno'
    // row.
    EXPECT_EQ((*rs)[QStringLiteral("Texto")].Value().toString(), QStringLiteral("uno"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'uno'")).toLong(), 1);
}

TEST_P(RecordsetWriteTest, PendingEditBlocksClose)
{
    ado::RecordsetPtr rs = open(QStringLiteral("NOTAS"), ado::adLockOptimistic);
    (*rs)[0].setValue(vb::Variant("cambio"));
    // Close refuses while an edit is pending; CancelUpdate must come first.
    EXPECT_EQ(failure([&] { rs->Close(); }).Number, ado::adErrOperationNotAllowedInContext);
    rs->CancelUpdate();
    rs->Close();
    // The pending change never reached the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE Texto = 'cambio'")).toLong(), 0);
}

TEST_P(RecordsetWriteTest, ResultsThatAreNotRowsOfOneTableCannotBeWritten)
{
    // A join, a grouping, DISTINCT and a UNION: in none of them is a result row one row of one
    // table.
    for (const char *source : {"SELECT a.Clave, b.Texto FROM TA_CONFIGURACION a, NOTAS b",
                               "SELECT Clave, COUNT(*) AS n FROM TA_CONFIGURACION GROUP BY Clave",
                               "SELECT DISTINCT Texto FROM NOTAS",
                               "SELECT Clave FROM TA_CONFIGURACION UNION SELECT Texto FROM NOTAS"}) {
        SCOPED_TRACE(source);
        ado::RecordsetPtr rs = open(QString::fromUtf8(source), ado::adLockOptimistic);
        ASSERT_FALSE(rs->EOF());
        // Even with an optimistic lock, editing and deleting are refused with
        // feature-not-available.
        EXPECT_EQ(failure([&] { (*rs)[0].setValue(vb::Variant("x")); }).Number, ado::adErrFeatureNotAvailable);
        EXPECT_EQ(failure([&] { rs->Delete(); }).Number, ado::adErrFeatureNotAvailable);
    }
    // Nothing was deleted from NOTAS.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS")).toLong(), 3);
}

} // namespace

// A row written through a recordset stores the same values, of the same kinds, on
// every way in: a text with a NUL, a long text, the edges of numbers and dates.
TEST_P(RecordsetWriteTest, HostileValuesAreStoredAsTheEmbeddedEngineStoresThem)
{
    // 70000 characters followed by one non-ASCII letter.
    const QString largo = QString(70000, QLatin1Char('x')) + QStringLiteral("ñ");
    struct Valor {
        const char *columna;
        vb::Variant valor;
    };
    // One value per column of TIPOS except cVarchar, which marks the connection that wrote the
    // row.
    const std::vector<Valor> valores = {
        {"cNVarchar", vb::Variant(QStringLiteral("a") + QChar(0) + QStringLiteral("b ñandú \U0001F600"))},
        {"cText", vb::Variant(largo)},
        {"cBig", vb::Variant(qint64(9223372036854775807LL))},
        {"cInt", vb::Variant(qint32(-2147483647 - 1))},
        {"cFloat", vb::Variant(0.1)},
        {"cReal", vb::Variant(1e-300)},
        {"cBit", vb::Variant(true)},
        {"cDateTime", vb::Variant(vb::makeDate(1753, 1, 1, 0, 0, 1))},
        {"cSmallDate", vb::Variant(vb::makeDate(9999, 12, 31, 23, 59, 59))},
        {"cDate", vb::Variant(vb::makeDate(1899, 12, 30))},
        {"cChar", vb::Variant(QString())},
    };
    // Adds one row through its own optimistic recordset on the given connection, with marca in
    // cVarchar so the row can be picked out later.
    const auto escribir = [&](const ado::ConnectionPtr &c, const char *marca) {
        ado::RecordsetPtr rs = ado::Recordset::create();
        rs->Open(QStringLiteral("TIPOS"), c, ado::adOpenForwardOnly, ado::adLockOptimistic);
        rs->AddNew();
        (*rs)[QStringLiteral("cVarchar")].setValue(vb::Variant(QString::fromLatin1(marca)));
        for (const Valor &v : valores)
            (*rs)[QString::fromLatin1(v.columna)].setValue(v.valor);
        rs->Update();
        rs->Close();
    };
    ado::ConnectionPtr ref = ado::Connection::create();
    // The reference row is written over connectionStringFor(file) with no motor given, and the row
    // under test over cn.
    ref->Open(connectionStringFor(file));
    escribir(ref, "ref");
    escribir(cn, "cn");
    for (const Valor &v : valores) {
        SCOPED_TRACE(v.columna);
        const QByteArray col(v.columna);
        // Comparing the stored value with its storage class and its byte length shows whether a
        // text was cut at the NUL or a number was stored as another type.
        EXPECT_EQ(testsupport::storedNative(file, ("SELECT " + col + " FROM TIPOS WHERE cVarchar = 'cn'").constData()),
                  testsupport::storedNative(file, ("SELECT " + col + " FROM TIPOS WHERE cVarchar = 'ref'").constData()));
        EXPECT_EQ(testsupport::storedNative(file, ("SELECT length(CAST(" + col + " AS blob)) FROM TIPOS WHERE cVarchar = 'cn'").constData()),
                  testsupport::storedNative(file, ("SELECT length(CAST(" + col + " AS blob)) FROM TIPOS WHERE cVarchar = 'ref'").constData()));
    }
}
