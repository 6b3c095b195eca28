// The connection registry BASES.TXT when it is damaged: cut inside a line,
// holding random bytes, behind a UTF-8 byte-order mark, with a 1 MB line,
// in Windows-1252. The login window lists the good records and names the
// file and the lines it leaves out; the start-up goes on through it; the
// file keeps its bytes and a registration only appends.
#include "lookup/lib_frmcons3.h"
#include "platform/runtime/codepage.h"
#include "session/frm_acceso.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <random>

namespace {

// `n` random bytes (NUL, 0xFF, CR, LF and quotes included, no commas), always the same.
QByteArray junk(qsizetype n)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray out;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = char(byte(gen));
        out.append(c == ',' ? ';' : c);
    }
    out[0] = '\0';
    out[1] = '\xFF';
    return out;
}

QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class MalformedBasesTest : public SessionTest {
protected:
    QString bases() const { return folder.file(QStringLiteral("BASES.TXT")); }

    // Runs the start-up without a server, so that the login window asks; the
    // window takes the registered demo connection. False when the process ended.
    bool startThroughLoginWindow(QStringList &listed)
    {
        scripted.setModalScript(QStringLiteral("frmAcceso"), [&](QWidget *w) {
            auto *f = static_cast<session::FrmAcceso *>(w);
            listed = entries(f->lstBases);
            const auto demo = f->lstBases->findItems(QStringLiteral("DEMO / SQLITE"), Qt::MatchExactly);
            ASSERT_EQ(demo.size(), 1);
            f->lstBases->setCurrentItem(demo[0]);
            f->TxtUserId->setText(QStringLiteral("DEMO"));
            f->TxtUserPassword->setText(QStringLiteral("demo"));
            f->bcAceptar->click();
        });
        session::setCommandLine(QStringLiteral(" ; @dbname=x; @usuario=DEMO; @Password=demo;"));
        return startsUp();
    }
};

TEST_F(MalformedBasesTest, LoginWindowListsTheGoodRecordsAndNamesTheBadLines)
{
    const QString db = makeDemo();
    QFile::copy(db, folder.file(QStringLiteral("otra.db")));
    session::sessionSettings().registryHelperProgram.clear();
    const QByteArray ventas = "VENTAS / SRV01,Ventas,,,SRV01:1500\r\n";
    const QByteArray demo = "DEMO / SQLITE," + db.toUtf8() + ",,,sqlite\r\n";
    const QByteArray compania = vb::toAnsi(QStringLiteral("COMPAÑÍA / SRV05,Compañía,,,SRV05\r\n"));
    const QString v = QStringLiteral("VENTAS / SRV01"), d = QStringLiteral("DEMO / SQLITE");

    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList listed;   // the login window's list
        QList<int> lines;     // lines the message names (none: no message)
    };
    const std::vector<Case> cases = {
        {"well formed", ventas + demo, {v, d}, {}},
        {"truncated mid-line", ventas + demo + "ROTA / SRV02,Ro", {v, d}, {3}},
        {"truncated inside quotes", ventas + demo + "\"COMA, S.A", {v, d}, {3}},
        {"binary junk", ventas + junk(4096) + "\r\n" + demo, {v, d}, {2}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + ventas + demo, {v, d}, {}},
        {"byte-order mark over Windows-1252", "\xEF\xBB\xBF" + compania + demo,
         {QStringLiteral("COMPAÑÍA / SRV05"), d}, {}},
        {"1 MB line without a line break", ventas + QByteArray(1 << 20, 'x') + "\r\n" + demo, {v, d}, {2}},
        {"Windows-1252 accented letters", ventas + compania + demo, {v, QStringLiteral("COMPAÑÍA / SRV05"), d}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        session::sessionSettings().registryHelperProgram.clear();
        scripted.clearRecords();
        testsupport::writeBytes(bases(), c.bytes);

        QStringList listed;
        ASSERT_TRUE(startThroughLoginWindow(listed));
        EXPECT_EQ(listed, c.listed);
        EXPECT_TRUE(data::gDB().gOpenFlag);
        EXPECT_EQ(data::gDB().gDBName, db);
        const auto b = boxes();
        if (c.lines.isEmpty()) {
            EXPECT_TRUE(b.isEmpty()) << (b.isEmpty() ? std::string() : b[0].text.toStdString());
        } else {
            ASSERT_EQ(b.size(), 1);
            EXPECT_TRUE(b[0].text.contains(bases()));
            for (int line : c.lines)
                EXPECT_TRUE(b[0].text.contains(QStringLiteral("linea %1 ").arg(line))) << line;
            EXPECT_LE(b[0].text.count(QLatin1Char('\n')), 10);   // a readable box, whatever the damage
            EXPECT_LT(b[0].text.size(), 4000);
        }
        EXPECT_TRUE(lookupOpens());
        EXPECT_EQ(testsupport::readBytes(bases()), c.bytes);   // the start-up wrote nothing

        // A registration appends one record after a line break and keeps every byte.
        {
            session::FrmAcceso w;
            w.CboPlataformaDB->setCurrentIndex(session::FrmAcceso::PlataformaLocal);
            w.TxtDbName->setText(QStringLiteral("otra.db"));
            w.CmdRegistrar->click();
        }
        const QByteArray separator = c.bytes.endsWith('\n') ? QByteArray() : QByteArray("\r\n");
        EXPECT_EQ(testsupport::readBytes(bases()), c.bytes + separator + "OTRA.DB / SQLITE,otra.db,,,sqlite\r\n");
    }
}
