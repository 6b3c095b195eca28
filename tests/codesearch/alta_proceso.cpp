// A program that adds records through the code-search control's quick add, for the
// test of two programs adding to one table at once. Arguments: the database file,
// a name for the descriptions and how many records. Its exit code is the number of
// adds that did not hand back a code.
#include "codesearch/busqueda_codigo.h"
#include "platform/ui/scripted_ui.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return 100;
    ui::ScriptedUi guion;
    ui::ScopedServices servicios(guion);
    codesearch::BusquedaCodigo c;
    c.setGConnString(QStringLiteral("Provider=SQLite;Data Source=") + QString::fromLocal8Bit(argv[1]) + QLatin1Char(';'));
    if (!c.BusquedaDisponible(QStringLiteral("V_TA_Rubros")))
        return 101;
    const int cuantos = QByteArray(argv[3]).toInt();
    int fallidos = 0;
    for (int i = 0; i < cuantos; ++i) {
        c.Codigo.clear();
        c.TxtBusqueda()->setText(QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(argv[2])).arg(i));
        QTest::mouseClick(c.imgMas(), Qt::LeftButton);
        if (c.Codigo.isEmpty())
            ++fallidos;
    }
    return fallidos + int(guion.records().size());
}
