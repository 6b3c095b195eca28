// Reads the column-width file when it holds one damaged line of 40, 80, 160 and 320 KB
// (a table's quoted name followed by thousands of `"x",` fields, a line no reader takes)
// beside the other tables' lines, as every list opens it, against the reference that
// splits the same file into lines and finds the quotes of each (the shortest road to
// the same bytes). A reading in one pass doubles with the line; one that tries every
// closing quote against the rest of the line quadruples.
//
//   anchos_bench [--runs R]     (default 5; best of R)
#include "lookup/anchos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace {

QByteArray archivoCon(qsizetype kb)
{
    QByteArray danada = "\"DANADA\",";
    while (danada.size() < kb * 1024)
        danada += "\"x\",";
    QByteArray bytes;
    for (int i = 0; i < 50; ++i)
        bytes += "\"OTRA" + QByteArray::number(i) + "\",\"1500|700|\"\r\n";
    return bytes + danada + "\r\n\"VT_PROVEEDORES\",\"2400|1200|\"\r\n";
}

// The reference: the file's lines, and the quotes of each counted.
qsizetype referencia(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    qsizetype comillas = 0;
    for (const QByteArray &linea : f.readAll().split('\n'))
        comillas += linea.count('"');
    return comillas;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int corridas = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            corridas = std::max(1, QByteArray(argv[i + 1]).toInt());
    QTemporaryDir carpeta;
    QTextStream out(stdout);
    out << "damaged line | reading (ms) | reference (ms) | ratio | against the half line\n";
    double anterior = 0;
    for (const qsizetype kb : {40, 80, 160, 320}) {
        const QString ruta = carpeta.filePath(QStringLiteral("CONSULTASLEN.VML"));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(archivoCon(kb)) < 0)
            return 1;
        f.close();
        qint64 lectura = std::numeric_limits<qint64>::max(), ref = std::numeric_limits<qint64>::max();
        for (int i = 0; i < corridas; ++i) {
            QElapsedTimer t;
            t.start();
            const auto leidos = lookup::anchosGuardados(carpeta.path() + QLatin1Char('/'), QStringLiteral("VT_PROVEEDORES"));
            lectura = std::min(lectura, t.nsecsElapsed());
            if (!leidos || *leidos != QStringList{QStringLiteral("2400|1200|")}) {
                out << "the widths of VT_PROVEEDORES were not read\n";
                return 1;
            }
            t.restart();
            if (referencia(ruta) < 0)
                return 1;
            ref = std::min(ref, t.nsecsElapsed());
        }
        const double ms = lectura / 1e6;
        out << kb << " KB | " << ms << " | " << ref / 1e6 << " | " << double(lectura) / double(std::max<qint64>(ref, 1))
            << " | " << (anterior > 0 ? QString::number(ms / anterior, 'f', 2) + QLatin1Char('x') : QStringLiteral("-"))
            << '\n';
        out.flush();
        anterior = ms;
    }
    return 0;
}
