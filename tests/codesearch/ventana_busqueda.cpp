// Test-only entry that opens the code-search control on a small generated
// database, to try it by hand (under Xvfb): the table it searches is chosen in
// the list above it (a date table among them), and each code it hands back is
// shown below it and printed.
//
//   codesearch_ventana <folder> [table shown first]
#include "codesearch/busqueda_codigo.h"
#include "platform/runtime/regional.h"
#include "platform/ui/ui_services.h"
#include "support/base_generada.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "uso: %s <carpeta> [tabla]\n", argv[0]);
        return 2;
    }
    vb::RegionalGuard regional{vb::RegionalSettings::spanishArgentina()};
    const QString base = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/busqueda.db");
    if (!testsupport::crearBaseGenerada(base, 1))
        return 1;

    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Búsqueda de códigos"));
    auto *tablas = new QComboBox(&ventana);
    tablas->addItems({QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("V_TA_CAJAS"), QStringLiteral("VT_PROVEEDORES"),
                      QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("FECHA")});
    auto *control = new codesearch::BusquedaCodigo(&ventana);
    control->setGConnString(QStringLiteral("Provider=SQLite;Data Source=") + base + QLatin1Char(';'));
    control->setMinimumSize(320, 240);
    auto *codigo = new QLabel(QStringLiteral("Código:"), &ventana);
    auto *capas = new QVBoxLayout(&ventana);
    capas->addWidget(tablas);
    capas->addWidget(control, 1);
    capas->addWidget(codigo);
    QObject::connect(control, &codesearch::BusquedaCodigo::CodigoObtenido, &ventana, [control, codigo] {
        codigo->setText(QStringLiteral("Código: ") + control->Codigo);
        std::printf("%s\n", qPrintable(control->Codigo));
        std::fflush(stdout);
    });
    const auto elegir = [control](const QString &tabla) {
        control->BusquedaDisponible(tabla);
        control->TxtBusqueda()->setFocus();
    };
    QObject::connect(tablas, &QComboBox::currentTextChanged, &ventana, elegir);
    if (argc == 3)
        tablas->setCurrentText(QString::fromLocal8Bit(argv[2]));
    ventana.resize(360, 320);
    ventana.show();
    elegir(tablas->currentText());
    return app.exec();
}
