// One clerk's save, or reading, of a file of a program folder the office shares, for
// the tests that run it as other users of the machine:
//
//   session_compartido_hijo <folder> <action> [value]
//
// Saves: anchos (the widths of VT_PROVEEDORES, "value|"), ini (key K of section S of
// vq318kt.ini), bases (a connection named `value` in BASES.TXT), consultas (a definition
// of the table `value` added to consultas.vml), reporte (the export page pcc.xls), vmeli
// and vmerr (a line added to each log), reporte-grande (a page of `value` MB, "LISTO"
// printed before it is written), preparar (the start-up's look at consultas.vml).
// Readings: leer-anchos, leer-ini, leer-consultas (the definition of the table `value`,
// VT_PROVEEDORES when none is named), cuenta (the groups the account of the user
// `value` puts him in, as a save reads them: "2001 3000", or "(sin cuenta)").
//
// Loops, for the test of a reader while another clerk saves: ini-bucle (key K of
// section S saved `value` times, alternately 60 letters L and "x"), leer-ini-bucle (the
// bytes of vq318kt.ini read through the settings reader's read until the file `value`
// exists; "OK <readings> <readings that were neither file>" and the first of those).
//
// Prints each box shown ("CAJA <text>"; a box that offers to try again is answered
// Cancelar), then "OK" and what was read, or "FALLO [<error number>] <message>".
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/clsini.h"
#include "dorvzel2/derechos_archivo.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/anchos.h"
#include "lookup/mascaras.h"
#include "platform/runtime/vberror.h"
#include "platform/ui/scripted_ui.h"
#include "session/registro_bases.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <map>

namespace {

class CajasImpresas : public ui::ScriptedUi {
public:
    int MsgBox(const QString &prompt, int buttons, const QString &title) override
    {
        std::printf("CAJA %s\n", qPrintable(QString(prompt).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
        if ((buttons & 7) == ui::vbRetryCancel)
            return ui::vbCancel;
        return ScriptedUi::MsgBox(prompt, buttons, title);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: %s <carpeta> <accion> [valor]\n", argv[0]);
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    const QString accion = QString::fromLocal8Bit(argv[2]);
    const QString valor = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const auto ruta = [&](const char *nombre) { return carpeta + QLatin1Char('/') + QString::fromLatin1(nombre); };
    CajasImpresas cajas;
    const ui::ScopedServices servicios(cajas);
    dorvzel2::setProgramFolder(carpeta);
    const std::map<QString, std::function<QString()>> acciones = {
        {QStringLiteral("anchos"), [&] {
             lookup::reescribirAnchos(carpeta + QLatin1Char('/'), QStringLiteral("VT_PROVEEDORES"), valor + QLatin1Char('|'));
             return QString();
         }},
        {QStringLiteral("leer-anchos"), [&] {
             const auto leidos = lookup::anchosGuardados(carpeta + QLatin1Char('/'), QStringLiteral("VT_PROVEEDORES"));
             return leidos ? leidos->join(QLatin1Char(';')) : QStringLiteral("(sin archivo)");
         }},
        {QStringLiteral("ini"), [&] {
             if (!dorvzel2::gIni().EscribirIni(ruta("vq318kt.ini"), QStringLiteral("S"), QStringLiteral("K"), valor))
                 throw vb::VbError(75, QStringLiteral("EscribirIni devolvió falso"));
             return QString();
         }},
        {QStringLiteral("ini-bucle"), [&] {
             for (int i = 0; i < valor.toInt(); ++i)
                 if (!dorvzel2::gIni().EscribirIni(ruta("vq318kt.ini"), QStringLiteral("S"), QStringLiteral("K"),
                                                   i % 2 == 0 ? QString(60, QLatin1Char('L')) : QStringLiteral("x")))
                     throw vb::VbError(75, QStringLiteral("EscribirIni devolvió falso"));
             return QString();
         }},
        {QStringLiteral("leer-ini-bucle"), [&] {
             const auto archivo = [](const QByteArray &k) {
                 return "[S]\r\nK=" + k + "\r\n[T]\r\nServidor=SRV\r\nDbName=GESTION\r\n";
             };
             const QByteArray uno = archivo(QByteArray(60, 'L')), otro = archivo("x");
             long lecturas = 0, malas = 0;
             QByteArray primera;
             while (lecturas < 1000 || !QFile::exists(valor)) {
                 const QByteArray leido = dorvzel2::leerArchivoPrograma(ruta("vq318kt.ini"), dorvzel2::ClaseArchivo::Ajustes)
                                              .value_or(QByteArray("(sin archivo)"));
                 ++lecturas;
                 if (leido != uno && leido != otro && malas++ == 0)
                     primera = leido;
             }
             return QStringLiteral("%1 %2 %3").arg(lecturas).arg(malas).arg(QString::fromLatin1(primera.replace("\r\n", "|")));
         }},
        {QStringLiteral("leer-ini"), [&] {
             return dorvzel2::gIni().LeerIni(ruta("vq318kt.ini"), QStringLiteral("S"), QStringLiteral("K"),
                                             QStringLiteral("(sin valor)"));
         }},
        {QStringLiteral("bases"), [&] {
             session::GrabaBaseEnBasesTxt(valor, QStringLiteral("B"), QStringLiteral("U"), QStringLiteral("S"), QString(),
                                          false);
             return QString();
         }},
        {QStringLiteral("consultas"), [&] {
             lookup::RegMascara reg;
             reg.Tabla = valor;
             reg.Titulo = valor;
             reg.Campos = QStringLiteral("|Descripcion|Codigo|");
             lookup::agregarMascara(ruta("consultas.vml"), reg);
             return QString();
         }},
        {QStringLiteral("leer-consultas"), [&] {
             const QString tabla = valor.isEmpty() ? QStringLiteral("VT_PROVEEDORES") : valor;
             const auto reg = lookup::buscarMascara(ruta("consultas.vml"), tabla);
             return reg ? lookup::limpiarCampoFijo(reg->Tabla) + QLatin1Char(' ') + lookup::limpiarCampoFijo(reg->Campos)
                        : QStringLiteral("(sin definición)");
         }},
        {QStringLiteral("reporte"), [&] {
             dorvzel2::escribirArchivoPrograma(ruta("pcc.xls"), valor.toUtf8());
             return QString();
         }},
        {QStringLiteral("reporte-grande"), [&] {
             // A page of `valor` MB, for the test that kills the program while it writes it.
             const QByteArray pagina(qsizetype(valor.toInt()) << 20, 'x');
             std::printf("LISTO\n");
             std::fflush(stdout);
             dorvzel2::escribirArchivoPrograma(ruta("pcc.xls"), pagina);
             return QString();
         }},
        {QStringLiteral("vmeli"), [&] {
             dorvzel2::agregarArchivoPrograma(ruta("VMELI.LOG"), valor.toUtf8() + "\r\n");
             return QString();
         }},
        {QStringLiteral("vmerr"), [&] {
             const QString rechazo = dorvzel2::agregarArchivoProgramaSinCaja(ruta("VMERR.LOG"), valor.toUtf8() + "\r\n");
             if (!rechazo.isEmpty())
                 throw vb::VbError(75, rechazo);
             return QString();
         }},
        {QStringLiteral("cuenta"), [&] {
             const auto grupos = dorvzel2::gruposDeLaCuenta(uid_t(valor.toUInt()));
             if (!grupos)
                 return QStringLiteral("(sin cuenta)");
             QStringList texto;
             for (const gid_t g : *grupos)
                 texto << QString::number(g);
             return texto.join(QLatin1Char(' '));
         }},
        {QStringLiteral("preparar"), [&] { return lookup::PrepararMascaraConsultas(ruta("consultas.vml")); }},
    };
    const auto a = acciones.find(accion);
    if (a == acciones.end()) {
        std::fprintf(stderr, "accion desconocida: %s\n", qPrintable(accion));
        return 2;
    }
    try {
        std::printf("OK %s\n", qPrintable(a->second()));
    } catch (const vb::VbError &e) {
        std::printf("FALLO [%ld] %s\n", long(e.number()),
                    qPrintable(QString(e.description()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    }
    return 0;
}
