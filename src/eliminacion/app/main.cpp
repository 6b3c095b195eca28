// The physical-deletion program's entry: the family's start-up with the session
// string of the command line, then the deletion window. With "--hash-clave" it
// only reads a deletion password from its standard input and prints the value an
// administrator stores for it (README), touching no database.
#include "platform/ui/ui_services.h"
#include "session/ajustes_programa.h"
#include "session/apariencia.h"
#include "session/iniciar_sistema.h"
#include "eliminacion/eliminacion.h"
#include "eliminacion/form1.h"

#include <QApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installToolkitTranslations();
    QStringList argumentos = app.arguments();
    if (!argumentos.isEmpty())
        argumentos.removeFirst();
    if (argumentos == QStringList{QStringLiteral("--hash-clave")}) {
        QTextStream entrada(stdin);
        const QString clave = entrada.readLine();
        if (clave.isEmpty()) {
            QTextStream(stderr) << "orbeliaelim: no password was read from standard input\n";
            return 1;
        }
        QTextStream(stdout) << voucherpicker::HashClaveEliminacion(clave) << '\n';
        return 0;
    }
    session::AplicarFuenteAplicacion();
    session::setCommandLine(argumentos.join(QLatin1Char(' ')));
    session::CargarAjustesPrograma();
    QString conexion;
    session::IniciarSistema(false, QString(), conexion, 3);
    voucherpicker::Form1 ventana;
    ventana.show();
    ventana.Form_Load();
    ui::setStartupComplete(true);
    return app.exec();
}
