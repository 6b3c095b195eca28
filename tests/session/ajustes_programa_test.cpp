// The program's settings file: keys it holds replace the built-in values,
// absent keys keep them.
#include "dorvzel2/clsutil.h"
#include "dorvzel2/settings.h"
#include "lookup/lookup_hooks.h"
#include "session/ajustes_programa.h"
#include "session/apariencia.h"
#include "session/menu_exes.h"
#include "session/session_settings.h"
#include "session_fixture.h"

class AjustesProgramaTest : public SessionTest {
protected:
    // The first test's file sets a new encoding key through ClaveCodificacion; clearing the key
    // here keeps that key from reaching later tests, which compare encodings made under the key
    // they start with.
    void TearDown() override
    {
        dorvzel2::setPasswordKey({});
        SessionTest::TearDown();
    }
};

TEST_F(AjustesProgramaTest, KeysOfTheFileReplaceTheBuiltInValuesAndAbsentKeysKeepThem)
{
    // The settings are copied before loading, so that the absent keys can be compared with their
    // built-in values afterwards.
    const session::SessionSettings porOmision = session::sessionSettings();
    // "secreto" is encoded under the key in force before loading; a differing encoding afterwards
    // shows that ClaveCodificacion took effect.
    const QString claveAntes = dorvzel2::gUtil().CodificarClave(QStringLiteral("secreto"));
    // The file's name differs in letter case, as program-folder files may.
    testsupport::writeBytes(folder.file(QStringLiteral("ORBELIAOC.INI")),
                            "; ajustes de esta instalacion\r\n"
                            "[Programa]\r\nProgramaMenu=menu2\r\nCodigosSistema= a , b ,,c\r\n"
                            "UsuarioSupervisor=JEFE\r\nProgramaConfiguracion=config2\r\n"
                            "[Registro]\r\nProgramaAyudante=\r\n"
                            "[Sesion]\r\nUsuarioIniPorOmision=Otro\r\n"
                            "[Lanzador]\r\nCarpetaProgramas=/opt/familia\r\n"
                            "[Claves]\r\nClaveCodificacion=otra-clave\r\n");
    // Each section of the file feeds a different settings object: [Programa] feeds the session and
    // the appearance, [Registro] and [Sesion] feed the session, [Lanzador] feeds the launcher, and
    // [Claves] feeds the encoding key.
    session::CargarAjustesPrograma();
    const session::SessionSettings &s = session::sessionSettings();
    EXPECT_EQ(s.menuProgram, QStringLiteral("menu2"));
    // " a , b ,,c" becomes three codes: each item is trimmed and the empty item between the two
    // commas is dropped.
    EXPECT_EQ(s.systemCodes, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(s.supervisorUser, QStringLiteral("JEFE"));
    EXPECT_EQ(s.registryHelperProgram, QString());   // present and empty: no helper program
    EXPECT_EQ(s.defaultIniUser, QStringLiteral("Otro"));
    EXPECT_EQ(session::lanzadorSettings().carpetaProgramas, QStringLiteral("/opt/familia"));
    EXPECT_EQ(session::aparienciaSettings().programaConfiguracion, QStringLiteral("config2"));
    EXPECT_NE(dorvzel2::gUtil().CodificarClave(QStringLiteral("secreto")), claveAntes);
    // Absent keys keep their values.
    EXPECT_EQ(s.payrollProgram, porOmision.payrollProgram);
    EXPECT_EQ(s.iniFile, porOmision.iniFile);
    EXPECT_EQ(s.payrollSystemCodes, porOmision.payrollSystemCodes);
    // [Lanzador] holds only CarpetaProgramas, so the web prefix keeps its built-in value.
    EXPECT_EQ(session::lanzadorSettings().prefijoWebLocal, QStringLiteral("http://localhost:5055/"));
    // Neither the section nor the key is in the file, so the third argument comes back as the
    // answer.
    EXPECT_EQ(session::AjustePrograma(QStringLiteral("Hoja"), QStringLiteral("ArchivoReporte"), QStringLiteral("pcc.xls")),
              QStringLiteral("pcc.xls"));
}

TEST_F(AjustesProgramaTest, WithoutTheFileEverythingKeepsItsValue)
{
    const session::SessionSettings antes = session::sessionSettings();
    const QString clave = dorvzel2::gUtil().CodificarClave(QStringLiteral("secreto"));
    // No file is written in this test's folder, so the load has nothing to replace.
    session::CargarAjustesPrograma();
    EXPECT_EQ(session::sessionSettings().menuProgram, antes.menuProgram);
    EXPECT_EQ(session::sessionSettings().registryHelperProgram, antes.registryHelperProgram);
    EXPECT_EQ(session::sessionSettings().systemCodes, antes.systemCodes);
    // The key is unchanged, so the same text encodes the same way.
    EXPECT_EQ(dorvzel2::gUtil().CodificarClave(QStringLiteral("secreto")), clave);
}

TEST_F(AjustesProgramaTest, ArticleLookupSettingsComeFromTheFile)
{
    // Both article lookup lists are empty until a file supplies them.
    EXPECT_TRUE(lookup::lookupSettings().programasMaestroArticulos.isEmpty());
    EXPECT_TRUE(lookup::lookupSettings().gMascaraBalanza.isEmpty());
    testsupport::writeBytes(folder.file(QStringLiteral("orbeliaoc.ini")),
                            "[Programa]\r\nProgramasMaestroArticulos=artic.exe, ARTIC2\r\n"
                            "ProgramasVentaPorUNegocio=ventas,mostrador,mostrador2,remitos\r\n"
                            "[Balanza]\r\nMascara=0CCCCCPPPPPP\r\nFormato=3\r\n");
    session::CargarAjustesPrograma();
    const lookup::LookupSettings &l = lookup::lookupSettings();
    // "artic.exe, ARTIC2" splits at the comma into two trimmed names, each keeping its letter
    // case.
    EXPECT_EQ(l.programasMaestroArticulos, (QStringList{"artic.exe", "ARTIC2"}));
    EXPECT_EQ(l.programasVentaPorUNegocio, (QStringList{"ventas", "mostrador", "mostrador2", "remitos"}));
    EXPECT_EQ(l.gMascaraBalanza, QStringLiteral("0CCCCCPPPPPP"));
    // Formato is kept as the text "3" and is not read as a number.
    EXPECT_EQ(l.gFormatoBalanza, QStringLiteral("3"));
}
