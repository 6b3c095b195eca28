// Test helper: starts the deletion program on an existing database as the demo
// user, types the password and the voucher, prints "LISTO" and presses
// "&Aceptar"; prints "FIN" when the deletion has ended. The test kills it midway.
//
//   voucherpicker_eliminar_hijo <database> <program folder> <password>
#include "platform/ui/scripted_ui.h"
#include "support/programa_hijo.h"
#include "eliminacion/form1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s <base> <carpeta> <clave>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::ProgramaHijo programa(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                       QStringLiteral("ORBELIAELIM"));
    ui::ScriptedUi &scripted = programa.scripted;
    voucherpicker::Form1 w;
    w.show();
    w.Form_Load();
    w.txtPassWord()->setText(QString::fromLocal8Bit(argv[3]));
    w.txtTC()->setText(QStringLiteral("FC"));
    w.txtSUC()->setText(QStringLiteral("1"));
    w.txtNRO()->setText(QStringLiteral("123"));
    w.txtLetra()->setText(QStringLiteral("A"));
    if (!w.CmdAceptar()->isEnabled()) {
        std::fprintf(stderr, "the voucher fields did not open\n");
        return 3;
    }
    std::printf("LISTO\n");
    std::fflush(stdout);
    w.CmdAceptar()->click();
    for (const auto &r : scripted.recordsOf(ui::ScriptedUi::Kind::MsgBox))
        std::printf("CAJA %s\n", qPrintable(r.text));
    std::printf("FIN\n");
    std::fflush(stdout);
    return 0;
}
