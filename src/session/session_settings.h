#pragma once
// Settings of the start-up and session services that the program family ships
// with fixed values; an installation may change them before the start-up runs.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace session {

struct SessionSettings {
    // The INI file of the family, read with this bare name in the program folder.
    QString iniFile = QStringLiteral("vq318kt.ini");
    // The login user and password the INI connection section gives when it
    // names none (stored encoded there; these are the plain values).
    QString defaultIniUser = QStringLiteral("Valmora");
    QString defaultIniPassword;

    // The family's menu program (file name): it writes no access row.
    QString menuProgram = QStringLiteral("vq318kt");
    // The family's payroll program: its users belong to its own product line.
    QString payrollProgram = QStringLiteral("PALVEX");
    // Product-line codes of TA_USUARIOS.SISTEMA accepted at login.
    QStringList systemCodes = {QStringLiteral("vq318kt"), QStringLiteral("DORV")};
    QStringList payrollSystemCodes = {QStringLiteral("PALVEX")};

    // The access record's program-name lists (file names without extension):
    // program -> name to record; programs recorded without task; programs that
    // write no access row.
    QList<QPair<QString, QString>> programAliases;
    QStringList noTaskPrograms;
    QStringList noRowPrograms;
    // The login user whose runs record the program's own name as task.
    QString supervisorUser = QStringLiteral("SUPERVISOR VALMORA MC");

    // Programs that take the sales decimals ("CantidadDecimalesVentas").
    QStringList salesPrograms;

    // The maker's web address shown in the login window (empty: not shown).
    QString makerWebAddress;

    // The outside program of the installation that the login window starts
    // after registering a connection (a file of the program folder), with
    // "Server=<server>;DB=<database>;" as its argument. Empty: none is started.
    QString registryHelperProgram = QStringLiteral("ODBC.exe");
    // The folder of the login window's desktop shortcuts (empty: the user's
    // desktop folder).
    QString desktopFolder;
};

SessionSettings &sessionSettings();

} // namespace session
