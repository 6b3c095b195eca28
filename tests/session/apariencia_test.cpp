// Window appearance: the skin's style sheet, the INI font and size, the flat
// look, the action bars' colour style and the window icon.
#include "session/apariencia.h"

#include "actionbar/utilzel.h"
#include "session_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVariant>

namespace {

// An older toolbar of the family: it has the StyleBar property.
class BarraVieja : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant StyleBar READ styleBar WRITE setStyleBar)
public:
    using QWidget::QWidget;
    // StyleBar reads and writes the public field valor; an invalid QVariant there means nothing
    // ever wrote the property.
    QVariant styleBar() const { return valor; }
    void setStyleBar(const QVariant &v) { valor = v; }
    QVariant valor;
};

// Packs a colour as r + 256·g + 65536·b, with red in the low byte; e.g. rgb(96, 138, 204) = 96 +
// 35328 + 13369344 = 13404768.
qint32 rgb(int r, int g, int b) { return qint32(r + 256 * g + 65536 * b); }

// The action bars' normal colour of each colour style 1..5.
qint32 colorNormal(int estilo)
{
    const qint32 colores[] = {rgb(96, 138, 204), rgb(42, 42, 42), rgb(160, 155, 135), rgb(135, 133, 150),
                              rgb(122, 122, 122)};
    // Style n picks entry n − 1, so only the styles 1 to 5 index the table.
    return colores[estilo - 1];
}

// A window with one control of each kind the appearance treats.
struct Ventana {
    // Labels and edits in Courier 8 are the controls the INI font should reach; a Marlett label, a
    // 12-point label, a 14-point grid, a group box with an edit inside, and two action bars (one
    // on the window, one inside the frame) show which controls the appearance changes and that it
    // reaches nested controls.
    Ventana()
    {
        w.setObjectName(QStringLiteral("frmPrueba"));
        etiqueta = new QLabel(QStringLiteral("Cuenta"), &w);
        etiqueta->setFont(QFont(QStringLiteral("Courier"), 8));
        marlett = new QLabel(QStringLiteral("6"), &w);
        marlett->setFont(QFont(QStringLiteral("Marlett"), 8));
        doce = new QLabel(QStringLiteral("Total"), &w);
        doce->setFont(QFont(QStringLiteral("Courier"), 12));
        grilla = new QTableView(&w);
        grilla->setFont(QFont(QStringLiteral("Courier"), 14));
        texto = new QLineEdit(&w);
        texto->setFont(QFont(QStringLiteral("Courier"), 8));
        combo = new QComboBox(&w);
        boton = new QPushButton(QStringLiteral("&Ejecutar >>>"), &w);
        marco = new QGroupBox(QStringLiteral("Filtros"), &w);
        marco->setFont(QFont(QStringLiteral("Courier"), 8));
        enMarco = new QLineEdit(marco);
        lista = new QListWidget(&w);
        barra1 = new actionbar::UtilZel(&w);
        barra1->setObjectName(QStringLiteral("UtilZel1"));
        barra2 = new actionbar::UtilZel(marco);
    }
    // Every control is created with w or the frame as its parent, so w deletes them all when the
    // Ventana goes out of scope.
    QWidget w;
    QLabel *etiqueta, *marlett, *doce;
    QTableView *grilla;
    QLineEdit *texto, *enMarco;
    QComboBox *combo;
    QPushButton *boton;
    QGroupBox *marco;
    QListWidget *lista;
    actionbar::UtilZel *barra1, *barra2;
};

class AparienciaTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The INI sections are named after the user and database; with the database "Demo" and a
        // user "ana", the font key goes in "[ANA_DEMOFont]".
        data::gDB().gDBName = QStringLiteral("Demo");
        usuario = dorvzel2::gSistema().NombreUsuario().toUpper() + QStringLiteral("_DEMO");
    }

    // vq318kt.ini with the three appearance keys of this user and database
    // (a null value: the key is not written).
    void escribirIni(const QString &fuente, const QString &tamano, const QString &estilos)
    {
        QByteArray ini;
        // A null value writes no section at all, which is how a case leaves a key absent; each key
        // sits in its own section named user + key.
        const auto clave = [&](const QString &nombre, const QString &valor) {
            if (!valor.isNull())
                ini += ("[" + usuario + nombre + "]\r\n" + nombre + "=" + valor + "\r\n").toUtf8();
        };
        clave(QStringLiteral("Font"), fuente);
        clave(QStringLiteral("FontSize"), tamano);
        clave(QStringLiteral("Styles"), estilos);
        // The whole file is rewritten on each call, so no key from an earlier case remains.
        testsupport::writeBytes(folder.file(QStringLiteral("vq318kt.ini")), ini);
    }

    // Every skin's style sheet, in folders and files whose letter case
    // differs from the names the program uses; each begins with its marker.
    void escribirSkins()
    {
        QDir(folder.path()).mkpath(QStringLiteral("styles/itunes"));
        for (const auto &[archivo, marca] : skins())
            testsupport::writeBytes(folder.file(archivo), (marca + QStringLiteral(" QLabel { color: rgb(1, 2, 3); }")).toUtf8());
    }
    static QList<QPair<QString, QString>> skins()
    {
        return {{QStringLiteral("styles/vista.qss"), QStringLiteral("/* vista */")},
                {QStringLiteral("styles/WINXP.LUNA.qss"), QStringLiteral("/* luna */")},
                {QStringLiteral("styles/winxp.royale.QSS"), QStringLiteral("/* royale */")},
                {QStringLiteral("styles/itunes/normalitunes.qss"), QStringLiteral("/* itunes */")},
                {QStringLiteral("styles/office2007.qss"), QStringLiteral("/* office */")}};
    }

    QString usuario;
};

TEST_F(AparienciaTest, SkinAndActionBarColourStyleFollowTheIniStyle)
{
    escribirSkins();
    struct Caso {
        QString estilos; // null: no key
        QString marca;
        int gEstilo;
        int color;
    };
    // With no key, gEstilo is 4 with the iTunes skin; styles 1 to 3 pick Vista, Luna and Royale,
    // each with colour style one higher; 0 picks Office with colour 1; 7 keeps gEstilo 7 but takes
    // the Office skin and colour 2; " 3 " is trimmed, and "abc" reads as 0.
    const QList<Caso> casos = {
        {QString(), QStringLiteral("/* itunes */"), 4, 5},
        {QStringLiteral("1"), QStringLiteral("/* vista */"), 1, 2},
        {QStringLiteral("2"), QStringLiteral("/* luna */"), 2, 3},
        {QStringLiteral(" 3 "), QStringLiteral("/* royale */"), 3, 4},
        {QStringLiteral("0"), QStringLiteral("/* office */"), 0, 1},
        {QStringLiteral("7"), QStringLiteral("/* office */"), 7, 2},
        {QStringLiteral("abc"), QStringLiteral("/* office */"), 0, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estilos.toStdString());
        escribirIni(QString(), QString(), c.estilos);
        Ventana v;
        // The window's own sheet must survive the dressing, appended after the skin on a new line.
        v.w.setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
        session::AplicarEstilo(&v.w, true);
        session::AplicarEstilo(&v.w, true); // a second dressing does not pile skins up

        EXPECT_EQ(session::gEstilo(), c.gEstilo);
        EXPECT_EQ(session::EstiloColor(c.gEstilo), c.color);
        EXPECT_TRUE(v.w.styleSheet().startsWith(c.marca)) << v.w.styleSheet().toStdString();
        EXPECT_TRUE(v.w.styleSheet().endsWith(QStringLiteral("\nQLineEdit { color: red; }")));
        // A single comment marker after two dressings shows that the second skin replaced the
        // first rather than being added to it.
        EXPECT_EQ(v.w.styleSheet().count(QStringLiteral("/*")), 1);
        for (actionbar::UtilZel *barra : {v.barra1, v.barra2}) {
            EXPECT_EQ(barra->Theme(), c.color);
            EXPECT_EQ(barra->NormalBackColor(), colorNormal(c.color));
            // Each bar, whether it sits on the window or inside the frame, records Theme among its
            // changed properties.
            EXPECT_TRUE(barra->ChangedProperties().contains(QStringLiteral("Theme")));
        }
    }
}

TEST_F(AparienciaTest, IniFontAndSizeReachTheFontTypesOnly)
{
    // The font name is trimmed and " 11 pt" is read as 11 points.
    escribirIni(QStringLiteral("  DejaVu Sans "), QStringLiteral(" 11 pt"), QStringLiteral("1"));
    for (const bool plano : {false, true}) {
        SCOPED_TRACE(plano);
        Ventana v;
        session::AplicarEstilo(&v.w, plano);

        // These four controls (the 12-point label among them, and an edit inside the frame) take
        // the INI font whether or not the flat look is asked for.
        for (QWidget *control : {static_cast<QWidget *>(v.etiqueta), static_cast<QWidget *>(v.doce),
                                 static_cast<QWidget *>(v.texto), static_cast<QWidget *>(v.enMarco)}) {
            EXPECT_EQ(control->font().family(), QStringLiteral("DejaVu Sans"));
            EXPECT_EQ(control->font().pointSizeF(), 11.0);
        }
        // Marlett glyphs and large fonts keep their font; a frame is no font type.
        EXPECT_EQ(v.marlett->font().family(), QStringLiteral("Marlett"));
        EXPECT_EQ(v.grilla->font().family(), QStringLiteral("Courier"));
        EXPECT_EQ(v.grilla->font().pointSizeF(), 14.0);
        EXPECT_EQ(v.marco->font().family(), QStringLiteral("Courier"));

        // The flat look only on request, and only for its three types.
        EXPECT_EQ(v.texto->property("BorderStyle"), plano ? QVariant(1) : QVariant());
        EXPECT_EQ(v.texto->property("Appearance"), plano ? QVariant(0) : QVariant());
        // The flat edit also gets a one-pixel solid border in its own style sheet.
        EXPECT_EQ(v.texto->styleSheet().contains(QStringLiteral("border: 1px solid")), plano);
        EXPECT_EQ(v.enMarco->property("BorderStyle"), plano ? QVariant(1) : QVariant());
        EXPECT_EQ(v.combo->property("Appearance"), plano ? QVariant(0) : QVariant());
        EXPECT_EQ(v.boton->property("Style"), plano ? QVariant(1) : QVariant());
        EXPECT_EQ(v.boton->isFlat(), plano);
        // The group box and the list take no flat-look property and no sheet.
        EXPECT_FALSE(v.marco->property("Appearance").isValid());
        EXPECT_FALSE(v.lista->property("Appearance").isValid());
        EXPECT_TRUE(v.lista->styleSheet().isEmpty());
    }
}

TEST_F(AparienciaTest, FontSizeOutsideSixToSeventyTwoPointsTakesTheDefault)
{
    struct Case { const char *ini; double puntos; };
    // Sizes that do not parse, or fall outside 6 to 72 points (5.5 among them), fall back to 9
    // points; both bounds are accepted, as is " 10.5 " once trimmed.
    const std::vector<Case> cases = {
        {"5000", 9}, {"73", 9}, {"5.5", 9}, {"0", 9}, {"-12", 9}, {"abc", 9},
        {"6", 6}, {"72", 72}, {" 10.5 ", 10.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        escribirIni(QStringLiteral("DejaVu Sans"), QString::fromLatin1(c.ini), QStringLiteral("1"));
        Ventana v;
        session::AplicarEstilo(&v.w, false);
        EXPECT_EQ(v.etiqueta->font().pointSizeF(), c.puntos);
        EXPECT_EQ(v.texto->font().pointSizeF(), c.puntos);
    }
}

TEST_F(AparienciaTest, MissingSkinOrIniLeavesTheWindowSheetAndStillDressesTheRest)
{
    // No Styles folder and no INI file: the defaults (the application font,
    // the iTunes skin, colour style 5).
    Ventana v;
    v.w.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    session::AplicarEstilo(&v.w, true);
    // No skin file is found, so the window's sheet stays exactly as it was, without even a
    // separating line.
    EXPECT_EQ(v.w.styleSheet(), QStringLiteral("QLabel { color: red; }"));
    // With no INI key, gEstilo is 4 and the bars take colour style 5.
    EXPECT_EQ(session::gEstilo(), 4);
    EXPECT_EQ(v.etiqueta->font().family(), session::aparienciaSettings().fuenteAplicacion);
    EXPECT_EQ(v.etiqueta->font().pointSizeF(), session::aparienciaSettings().tamanoAplicacion);
    EXPECT_EQ(v.barra1->NormalBackColor(), colorNormal(5));
    // Missing files raise no dialog or other recorded UI.
    EXPECT_TRUE(scripted.records().isEmpty());
}

TEST_F(AparienciaTest, ExemptWindowsAndProgramKeepTheirControlsLook)
{
    escribirSkins();
    escribirIni(QStringLiteral("DejaVu Sans"), QStringLiteral("11"), QStringLiteral("0"));
    struct Caso {
        QString ventana;
        QString programa;
    };
    // An frmMDI window in ORBELIAOC and any window in VQCONFIG: the skin is still applied, but the
    // INI font and the flat look are not.
    const QList<Caso> casos = {
        {QStringLiteral("frmMDI"), QStringLiteral("ORBELIAOC")},
        {QStringLiteral("frmPrueba"), QStringLiteral("VQCONFIG")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ventana.toStdString() + " " + c.programa.toStdString());
        dorvzel2::setProgramFileName(c.programa);
        Ventana v;
        v.w.setObjectName(c.ventana);
        session::AplicarEstilo(&v.w, true);
        EXPECT_TRUE(v.w.styleSheet().startsWith(QStringLiteral("/* office */")));
        EXPECT_EQ(v.etiqueta->font().family(), QStringLiteral("Courier"));
        EXPECT_FALSE(v.texto->property("BorderStyle").isValid());
        EXPECT_FALSE(v.boton->isFlat());
        // Both bars show colour style 1's normal colour, which is the colour style that Styles=0
        // maps to.
        EXPECT_EQ(v.barra1->NormalBackColor(), colorNormal(1));
        EXPECT_EQ(v.barra2->NormalBackColor(), colorNormal(1));
    }
}

class IconoTest : public AparienciaTest {
protected:
    void SetUp() override
    {
        AparienciaTest::SetUp();
        anterior = QDir::currentPath();
        // The current directory becomes the test folder, so a valmora.ico written there is the
        // file that AplicarIcono finds.
        QDir::setCurrent(folder.path());
    }
    void TearDown() override
    {
        // The directory is restored before the parent's TearDown, so later tests do not run from
        // inside the removed folder.
        QDir::setCurrent(anterior);
        AparienciaTest::TearDown();
    }
    void icono(const QString &archivo, QColor color)
    {
        QImage imagen(16, 16, QImage::Format_ARGB32);
        imagen.fill(color);
        // ASSERT_TRUE in a void helper returns only from the helper; the test goes on with
        // whatever was saved.
        ASSERT_TRUE(imagen.save(folder.file(archivo)));
    }
    // Each icon is filled with a single colour, so its top-left pixel tells which source was
    // applied.
    static QColor colorIcono(const QWidget &w) { return w.windowIcon().pixmap(16, 16).toImage().pixelColor(0, 0); }
    QString anterior;
};

TEST_F(IconoTest, ResourceThenIconFileThenTheWindowsOwn)
{
    // No resource, no file: no icon.
    {
        Ventana v;
        session::AplicarIcono(&v.w);
        EXPECT_TRUE(v.w.windowIcon().isNull());
    }
    icono(QStringLiteral("valmora.ico"), Qt::blue);
    {
        Ventana v;
        session::AplicarIcono(&v.w);
        EXPECT_EQ(colorIcono(v.w), QColor(Qt::blue));
    }
    {
        // A window designed with its own icon keeps it when there is no resource.
        Ventana v;
        QPixmap verde(16, 16);
        verde.fill(Qt::green);
        v.w.setWindowIcon(QIcon(verde));
        // Even with valmora.ico present, a window's own icon is kept when no resource is set.
        session::AplicarIcono(&v.w);
        EXPECT_EQ(colorIcono(v.w), QColor(Qt::green));
    }
    icono(QStringLiteral("recurso.png"), Qt::red);
    // The settings are changed through the reference, so every later AplicarIcono sees the
    // resource.
    session::aparienciaSettings().iconoRecurso = folder.file(QStringLiteral("recurso.png"));
    {
        Ventana v;
        session::AplicarIcono(&v.w);
        EXPECT_EQ(colorIcono(v.w), QColor(Qt::red));
    }
}

TEST_F(IconoTest, FlatToolbarsReachTheBarsThatHaveStyleBar)
{
    // The flat-toolbar switch is turned on for every window in this test.
    session::session().gFlatToolbars = 1;
    for (const QString &nombre : {QStringLiteral("frmPrueba"), QStringLiteral("FRMMDI")}) {
        SCOPED_TRACE(nombre.toStdString());
        Ventana v;
        v.w.setObjectName(nombre);
        auto *tbar = new BarraVieja(&v.w);
        tbar->setObjectName(QStringLiteral("tbarrep1"));
        auto *otra = new BarraVieja(&v.w);
        otra->setObjectName(QStringLiteral("Otra"));
        session::AplicarIcono(&v.w);
        // Only the bar named tbarrep1 gets StyleBar = 1.0 (a double), and nothing is set on an
        // FRMMDI window.
        EXPECT_EQ(tbar->valor, nombre == QStringLiteral("FRMMDI") ? QVariant() : QVariant(1.0));
        EXPECT_FALSE(otra->valor.isValid());
        // The action bar has no StyleBar: nothing is added to it.
        EXPECT_FALSE(v.barra1->property("StyleBar").isValid());
        // Setting StyleBar shows no message box.
        EXPECT_TRUE(scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox).isEmpty());
    }
}

} // namespace

#include "apariencia_test.moc"
