// Hostile text in every filter box and in the cell editor: it stays a value.
// The statements keep their shape (the text inside one literal), no SQL error
// comes up, the schema and the orders are unchanged, and the box shows the text
// as typed (up to its MaxLength).
#include "platform/runtime/text.h"
#include "platform/ui/vkeys.h"
#include "sheet/where_planilla.h"
#include "sheet_fixture.h"

#include <QKeyEvent>
#include <QTableView>

namespace {

// Types the text key by key into the widget (a long text is pasted).
void teclear(QWidget *w, const QString &texto)
{
    if (texto.size() > 64) {
        static_cast<QLineEdit *>(w)->insert(texto);
        return;
    }
    for (const QChar c : texto) {
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void enter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
}

// A statement split into its string literals (their values) and its shape: the
// statement with every literal replaced by '?'. Comments and bracketed names are
// part of the shape.
struct Forma {
    QString forma;
    QStringList literales;
};

Forma analizar(const QString &sql)
{
    Forma f;
    for (qsizetype i = 0; i < sql.size();) {
        if (sql[i] != QLatin1Char('\'')) {
            f.forma += sql[i++];
            continue;
        }
        QString valor;
        ++i;
        for (; i < sql.size(); ++i) {
            if (sql[i] == QLatin1Char('\'')) {
                if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char('\'')) {
                    valor += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
            valor += sql[i];
        }
        ++i;   // closing quote (an unclosed literal leaves the shape without it)
        f.forma += QStringLiteral("'?'");
        f.literales << valor;
    }
    // The escape clause that a LIKE pattern with % _ [ takes belongs to the value.
    f.forma.replace(QStringLiteral(" ESCAPE '?'"), QString());
    return f;
}

// A LIKE pattern's value without its escape characters.
QString sinEscapes(const QString &patron)
{
    QString out;
    for (qsizetype i = 0; i < patron.size(); ++i) {
        if (patron[i] == QLatin1Char('!') && i + 1 < patron.size())
            ++i;
        out += patron[i];
    }
    return out;
}

struct Hostil {
    const char *name;
    QString texto;
};

const std::vector<Hostil> &hostiles()
{
    static const std::vector<Hostil> v = {
        {"apostrophe", QStringLiteral("O'Brien")},
        {"lone apostrophe", QStringLiteral("'")},
        {"line comment", QStringLiteral("a -- b")},
        {"block comment", QStringLiteral("/* x */")},
        {"drop", QStringLiteral("'; DROP TABLE C_MV_CPTE --")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"bracket", QStringLiteral("[a-z]")},
        {"10,000 characters", QString(5000, QLatin1Char('x')) + QString(5000, QLatin1Char('\''))},
        {"right-to-left marks", QStringLiteral("ab\u200Fc\u202Ed")},
        {"accented", QStringLiteral("ÁÉÍÓÚáéíóúÑñÜü")},
    };
    return v;
}

} // namespace

class TextoHostilTest : public SheetTest {
protected:
    sheet::Frm_Orbeliaoc &preparar()
    {
        sheet::Frm_Orbeliaoc &w = start(30);
        esquema = rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
        datos = ordenes();
        return w;
    }
    // Every box back to what it holds after loading.
    static void limpiar(sheet::Frm_Orbeliaoc &w)
    {
        for (sheet::CajaTexto *c : w.filtros())
            c->clear();
        w.Campo(QStringLiteral("sucursal"))->setText(QStringLiteral("0001"));
    }
    // Types the text into the filter box, presses Enter there and runs the query.
    // The statements run and the boxes shown.
    QStringList consultar(sheet::Frm_Orbeliaoc &w, sheet::CajaTexto *caja, const QString &texto)
    {
        limpiar(w);
        caja->setFocus();
        teclear(caja, texto);
        escrito = caja->text();
        scripted.clearRecords();
        trace.clear();
        enter(caja);
        w.botonEjecutar()->click();
        return trace;
    }
    // Types the text into the editor over an editable cell and presses Enter.
    QStringList editar(sheet::Frm_Orbeliaoc &w, const QString &texto)
    {
        ui::FlexGrid *g = w.grilla();
        if (g->Rows() < 3 || g->TextMatrix(2, 1).isEmpty()) {
            limpiar(w);
            w.botonEjecutar()->click();
        }
        w.editorCelda()->hide();
        g->setRow(2);
        g->setCol(6);
        emit g->DblClick();
        w.editorCelda()->clear();
        teclear(w.editorCelda(), texto);
        escrito = w.editorCelda()->text();
        scripted.clearRecords();
        trace.clear();
        enter(w.editorCelda());
        return trace;
    }
    void sinCambios(const std::string &donde)
    {
        EXPECT_EQ(rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name")), esquema)
            << donde;
        EXPECT_EQ(ordenes(), datos) << donde;
    }

    QStringList esquema;
    QMap<QString, QString> datos;
    QString escrito;
};

TEST_F(TextoHostilTest, HostileTextStaysAValueInEveryBox)
{
    sheet::Frm_Orbeliaoc &w = preparar();
    ejecutar(w);

    const QString cuenta = QStringLiteral("La cuenta ingresada es inexistente");
    // A date box names itself; Enter and Ejecutar each say so.
    const QString errorFecha = QStringLiteral("La fecha ingresada en \"Fecha ");
    const QString deposito = QStringLiteral("CODIGO DE DEPOSITO INEXISTENTE... NO SE ACTUALIZA EL CAMPO");
    struct Caja {
        const char *field;   // DataField; "" for the cell editor
        QString mensaje;     // the one message the box's own checks may give
        int veces;           // how many times it comes whatever the text (0: as the text decides)
    };
    const std::vector<Caja> cajas = {
        {"CuentaDesde", cuenta, 0}, {"CuentaHasta", cuenta, 0}, {"FechaDesde", errorFecha, 2},
        {"FechaHasta", errorFecha, 2}, {"Unegocio", {}, 0},      {"usuario", {}, 0},
        {"ocdesde", {}, 0},          {"ochasta", {}, 0},        {"sucursal", {}, 0},
        {"", deposito, 1},
    };

    for (const Caja &c : cajas) {
        const QString campo = QLatin1String(c.field);
        sheet::CajaTexto *caja = campo.isEmpty() ? w.editorCelda() : w.Campo(campo);
        const auto correr = [&](const QString &texto) {
            return campo.isEmpty() ? editar(w, texto) : consultar(w, caja, texto);
        };
        // The shape of the statements for a harmless text.
        QStringList formas;
        for (const QString &s : correr(QStringLiteral("abc")))
            formas << analizar(s).forma;

        for (const Hostil &h : hostiles()) {
            const std::string donde = std::string(campo.isEmpty() ? "TxtEdit" : c.field) + " / " + h.name;
            const QStringList sentencias = correr(h.texto);
            // The box shows the text as typed, up to its MaxLength.
            const int largo = caja->MaxLength() > 0 ? caja->MaxLength() : int(h.texto.size());
            EXPECT_EQ(escrito, h.texto.left(largo)) << donde;

            // Only the box's own message, never an SQL error.
            for (const auto &b : boxes()) {
                EXPECT_FALSE(c.mensaje.isEmpty()) << donde << ": " << b.text.toStdString();
                EXPECT_TRUE(!c.mensaje.isEmpty() && b.text.startsWith(c.mensaje)) << donde << ": " << b.text.toStdString();
            }
            if (c.veces > 0) {
                EXPECT_EQ(boxes().size(), c.veces) << donde;
            }

            // Same statements, same shape; the text inside one literal.
            ASSERT_EQ(sentencias.size(), formas.size()) << donde << "\n" << sentencias.join(QLatin1Char('\n')).left(2000).toStdString();
            const QString valor = vb::Trim(escrito);
            bool dentro = sentencias.isEmpty() || valor.isEmpty();
            for (int i = 0; i < sentencias.size(); ++i) {
                const Forma f = analizar(sentencias[i]);
                EXPECT_EQ(f.forma, formas[i]) << donde;
                for (const QString &l : f.literales)
                    dentro = dentro || l.contains(valor) || sinEscapes(l).contains(valor);
            }
            EXPECT_TRUE(dentro) << donde;
            sinCambios(donde);
        }
    }
}

// The user box's % and _ are LIKE's wildcards, as a clerk relies on
// ("QQCOMPRA_" finds QQCOMPRA1, QQCOMPRA2...); an apostrophe is a letter.
TEST_F(TextoHostilTest, UserBoxTakesPercentAndUnderscoreAsWildcards)
{
    sheet::Frm_Orbeliaoc &w = preparar();
    const QStringList ids = rows(QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTE WHERE TC = 'OC' AND "
                                                "SUBSTRING(IDCOMPROBANTE,1,4) = '0001' AND SUBSTRING(IDCOMPROBANTE,13,1) = 'X' "
                                                "ORDER BY IDCOMPROBANTE"));
    ASSERT_GE(ids.size(), 4);
    {
        auto c = ado::Connection::create();
        c->Open(QStringLiteral("Provider=SQLite;Data Source=") + db + QLatin1Char(';'));
        const QStringList nombres = {QStringLiteral("QQCOMPRA1"), QStringLiteral("QQCOMPRA2"), QStringLiteral("QQCOMPRA"),
                                     QStringLiteral("O'QQBRIEN")};
        for (int i = 0; i < 4; ++i)
            c->Execute(QStringLiteral("UPDATE C_MV_CPTE SET USUARIO = ") + sheet::LiteralSQL(nombres[i])
                       + QStringLiteral(" WHERE TC = 'OC' AND IDCOMPROBANTE = '") + ids[i] + QLatin1Char('\''));
        c->Close();
    }
    struct Case {
        QString texto;
        QStringList encontradas;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("QQCOMPRA_"), {ids[0], ids[1]}},
        {QStringLiteral("QQCOMPRA"), {ids[0], ids[1], ids[2]}},
        {QStringLiteral("QQCOM%2"), {ids[1]}},
        {QStringLiteral("O'QQB_IEN"), {ids[3]}},
        {QStringLiteral("QQCOMPRA__"), {}},
    };
    for (const Case &c : cases) {
        limpiar(w);
        w.Campo(QStringLiteral("usuario"))->setText(c.texto);
        scripted.clearRecords();
        w.botonEjecutar()->click();
        EXPECT_TRUE(boxes().isEmpty()) << c.texto.toStdString();
        QStringList vistas = column(w, 1);
        vistas.removeAll(QString());
        EXPECT_EQ(vistas, c.encontradas) << c.texto.toStdString();
    }
}
