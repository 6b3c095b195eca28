// Every file the program writes in its folder, where every clerk can write, with
// a link planted in its place: the link's target is never written, a missing
// target is never created, and one message names the file.
#include "dorvzel2/clsini.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/anchos.h"
#include "lookup/mascaras.h"
#include "session/registro_bases.h"
#include "session_fixture.h"

#include <QFileInfo>

namespace {

// The text of the error `f` throws ("" when none).
QString errorDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vb::VbError &e) {
        return e.description();
    }
    return {};
}

} // namespace

class ArchivosProgramaTest : public SessionTest {};

TEST_F(ArchivosProgramaTest, NoFileOfTheProgramFolderIsWrittenThroughALink)
{
    openDemo();
    testsupport::TempFolder ajena;
    const QString objetivo = ajena.file(QStringLiteral("ajeno.txt"));
    const QString ausente = ajena.file(QStringLiteral("ausente.txt"));
    const QByteArray original(1300, 'a');   // whole records and a tail: a damaged query file
    struct Case {
        const char *archivo;
        std::function<QString()> escribir;   // the message naming the file ("" when none was given)
    };
    const auto ruta = [&](const char *nombre) { return folder.file(QString::fromLatin1(nombre)); };
    const Case cases[] = {
        {"consultas.vml", [&] {
             lookup::gConsulta().gRutaMascaraConsultas = ruta("consultas.vml");
             return errorDe([] { lookup::CrearMascaraConsultas(); });
         }},
        {"consultas.vml", [&] {   // its damaged copy is never taken from a link
             return errorDe([&] { lookup::PrepararMascaraConsultas(ruta("consultas.vml")); });
         }},
        {"CONSULTASLEN.VML", [&] {
             return errorDe([&] { lookup::reescribirAnchos(folder.path() + QLatin1Char('/'), QStringLiteral("X"), QStringLiteral("1|")); });
         }},
        {"BASES.TXT", [&] {
             return errorDe([] {
                 session::GrabaBaseEnBasesTxt(QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("U"),
                                              QStringLiteral("S"), QString(), false);
             });
         }},
        {"VMERR.LOG", [&] {
             scripted.clearRecords();
             vb::ErrObject e;
             e.Number = 5;
             e.Description = QStringLiteral("prueba");
             data::gDB().TratamientoErrores(e, ui::vbOKOnly, QStringLiteral("Prueba"));
             const auto b = boxes();
             return b.size() == 2 ? b[1].text : QString();
         }},
        {"vq318kt.ini", [&] {
             const bool escrito = dorvzel2::gIni().EscribirIni(ruta("vq318kt.ini"), QStringLiteral("S"),
                                                              QStringLiteral("K"), QStringLiteral("V"));
             return escrito ? QString() : ruta("vq318kt.ini");
         }},
    };
    for (const Case &c : cases) {
        for (const bool colgante : {false, true}) {
            testsupport::writeBytes(objetivo, original);
            QFile::remove(ruta(c.archivo));
            ASSERT_TRUE(QFile::link(colgante ? ausente : objetivo, ruta(c.archivo))) << c.archivo;
            const QString mensaje = c.escribir();
            EXPECT_TRUE(mensaje.contains(ruta(c.archivo))) << c.archivo << " " << colgante << ": " << mensaje.toStdString();
            EXPECT_EQ(testsupport::readBytes(objetivo), original) << c.archivo;
            EXPECT_FALSE(QFileInfo::exists(ausente)) << c.archivo;
            EXPECT_FALSE(QFileInfo::exists(ruta(c.archivo) + QStringLiteral(".danado"))) << c.archivo;
            QFile::remove(ruta(c.archivo));
        }
    }
}
