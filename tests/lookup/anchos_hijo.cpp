// A program that saves the widths of one table again and again in the widths file of a
// folder, for the test that runs several of them at once:
//
//   lookup_anchos_hijo <folder> <table> <times>
//
// Save k writes the widths "k|". After each save it prints "GUARDADO k" when the save
// reported success and the widths read back right after it are "k|" (no other process
// writes this table's line), "PERDIDO k <widths read>" when they are not, and
// "FALLO k <message>" when the save reported failure; "FIN" at the end.
#include "lookup/anchos.h"
#include "platform/runtime/vberror.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s <carpeta> <tabla> <veces>\n", argv[0]);
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString tabla = QString::fromLocal8Bit(argv[2]);
    const int veces = QString::fromLocal8Bit(argv[3]).toInt();
    for (int k = 1; k <= veces; ++k) {
        const QString anchos = QString::number(k) + QLatin1Char('|');
        try {
            lookup::reescribirAnchos(carpeta, tabla, anchos);
        } catch (const vb::VbError &e) {
            std::printf("FALLO %d %s\n", k, qPrintable(e.description()));
            continue;
        }
        const std::optional<QStringList> leidos = lookup::anchosGuardados(carpeta, tabla);
        if (leidos && *leidos == QStringList{anchos})
            std::printf("GUARDADO %d\n", k);
        else
            std::printf("PERDIDO %d %s\n", k, leidos ? qPrintable(leidos->join(QLatin1Char(';'))) : "(sin archivo)");
        std::fflush(stdout);
    }
    std::printf("FIN\n");
    return 0;
}
