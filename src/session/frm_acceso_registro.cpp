// The login window's connection registry: the list, the lookup of a registered
// name, "Registrar" and the outside program started after a registration.
#include "data/database_logins.h"
#include "data/db_dll.h"
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"
#include "session/frm_acceso.h"
#include "session/registro_bases.h"
#include "session/session_internal.h"
#include "session/session_settings.h"
#include "session/tratar_error.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>

namespace session {

using detail::attempt;

namespace {

// Failures of "Registrar" that are passed over: a connection already closed,
// services that were not running.
bool fallaTolerada(long numero)
{
    return numero == 3704 || numero == long(std::int32_t(0x80070420u)) || numero == 1056 || numero == 440
           || numero == 20480;
}

void avisoFalloRegistro(const vb::VbError &e)
{
    ui::services().MsgBox(QStringLiteral("SQL Server start failed.  ") + QChar(13) + QStringLiteral("SQL-DMO error:  ")
                              + vb::Str(double(e.number())) + QLatin1Char(' ') + e.description(),
                          ui::vbOKOnly);
}

// The server part of a registered name: upper case, trimmed, before its ":".
QString parteServidor(const QString &servidor)
{
    QString s = vb::UCase(vb::Trim(servidor));
    if (const qsizetype p = s.indexOf(QLatin1Char(':')); p >= 0)
        s = s.left(p);
    return s;
}

} // namespace

void FrmAcceso::llenarlist()
{
    rutaBases = archivoBases();
    LecturaBases lectura;
    const std::vector<vb::Step> steps = {
        [&] { lstBases->clear(); },
        [&] { lectura = LeerBasesTxt(rutaBases); },
        [&] {
            for (const RegistroBase &r : lectura.registros)
                if (!vb::Trim(r.nombre).isEmpty())
                    lstBases->addItem(r.nombre);
        },
        [&] {
            if (!lectura.problemas.isEmpty())
                ui::services().MsgBox(lectura.problemas.join(QStringLiteral("\r\n")), ui::vbExclamation,
                                      QStringLiteral("Conexiones registradas"));
        },
        [&] {
            if (lstBases->count() > 0)
                lstBases->setCurrentRow(0);   // the selection copies the entry (AsignarDatosBase)
        },
    };
    vb::runSteps(steps, [](const vb::VbError &e) {
        return TratarError(e.err(), std::nullopt, QStringLiteral("FormLoad"));
    });
}

void FrmAcceso::DatosBase(const QString &nombre)
{
    const QString buscadoNombre = vb::Trim(nombre);
    const auto e = attempt([&] {
        const LecturaBases lectura = LeerBasesTxt(rutaBases.isEmpty() ? archivoBases() : rutaBases);
        for (const RegistroBase &r : lectura.registros) {
            if (vb::Trim(r.nombre) != buscadoNombre)
                continue;
            buscado = {r.servidor, r.dbName, r.usuario, dorvzel2::gUtil().DecodificarClave(r.password)};
            return;
        }
    });
    if (e)
        TratarError(e->err(), std::nullopt, QStringLiteral("DatosBase"));
}

void FrmAcceso::AsignarDatosBase()
{
    const QListWidgetItem *item = lstBases->currentItem();
    if (!item)
        return;
    DatosBase(vb::Trim(item->text()));
    QString servidor = buscado.servidor;
    if (const qsizetype p = servidor.indexOf(QLatin1Char(':')); p >= 0) {
        puerto = servidor.mid(p + 1);
        servidor = vb::UCase(vb::Trim(servidor.left(p)));
    }
    const bool local = data::isEmbeddedServer(servidor);
    CboPlataformaDB->setCurrentIndex(local ? PlataformaLocal : PlataformaSqlServer);
    TxtServidor->setText(local ? QString() : servidor);
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(buscado.dbName);
    TxtPuerto->setText(puerto);
    for (QLineEdit *box : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(box);
}

bool FrmAcceso::ExisteBaseDeDatos(const QString &Servidor, const QString &Dbname, const QString &Usuario,
                                  const QString &PassWord, const QString &Proveedor, QString *motivo)
{
    data::DB_Dll prueba;
    prueba.gProveedor = Proveedor;
    prueba.gServidor = Servidor;
    prueba.gDBName = Dbname;
    prueba.gUsuario = Usuario;
    prueba.gUserPassWord = PassWord;
    bool abierta = false;
    const auto fallo = attempt([&] {
        prueba.OpenServerADODB(false, 3, QString(), false, false);
        abierta = prueba.gOpenFlag && prueba.gCnn && prueba.gCnn->State() == ado::adStateOpen;
    });
    if (motivo && !abierta) {
        if (prueba.gCnn && !prueba.gCnn->errors().isEmpty())
            *motivo = prueba.gCnn->errors()[0].Description;
        else if (fallo)
            *motivo = fallo->description();
    }
    attempt([&] {
        if (prueba.gCnn && prueba.gCnn->State() == ado::adStateOpen)
            prueba.gCnn->Close();
    });
    return abierta;
}

void FrmAcceso::RegistrarBases()
{
    rutaBases = archivoBases();
    // A pipe, a device or a folder in the registry's place, or a registry that cannot
    // be read or is far beyond a registry's size, is named once, and nothing is
    // registered into it.
    try {
        if (!dorvzel2::leerArchivoPrograma(rutaBases, dorvzel2::ClaseArchivo::Ajustes))
            Registrar();
    } catch (const vb::VbError &e) {
        ui::MsgBox(e.description(), ui::vbExclamation);
    }
}

void FrmAcceso::Registrar()
{
    bool detener = false;   // already registered, or not reachable
    bool saltar = false;    // a failure: on with the outside program
    const auto paso = [&](const std::function<void()> &f) {
        if (detener || saltar)
            return;
        if (const auto e = attempt(f); e && !fallaTolerada(e->number())) {
            avisoFalloRegistro(*e);
            saltar = true;
        }
    };
    QString servidor, base, nombre;
    paso([&] {
        nombre = vb::UCase(vb::Trim(valor(TxtDbName))) + QStringLiteral(" / ") + parteServidor(servidorElegido());
        buscado.servidor.clear();
        DatosBase(nombre);
        if (!vb::Trim(buscado.servidor).isEmpty()) {
            ui::services().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), ui::vbInformation,
                                  QStringLiteral("Atencion"));
            detener = true;
        }
    });
    paso([&] {
        const long numero = long(dorvzel2::gUtil().ValorMoneda(TxtPuerto->text()).toDouble());
        puerto = QString::number(numero == 0 ? 1433 : numero);
    });
    paso([&] {
        for (QLineEdit *box : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
            if (!valor(box).isEmpty())
                box->setText(vb::Trim(box->text()));
        servidor = servidorElegido();
        base = valor(TxtDbName);
    });
    paso([&] {
        // The database login of the installation first, then the typed user and
        // password; each test on a connection of its own.
        const bool local = data::isEmbeddedServer(servidor);
        const std::optional<data::DatabaseLogin> login = data::databaseLogin(base);
        const QString nombreBase = local ? base : vb::UCase(base);
        if (ExisteBaseDeDatos(servidor, nombreBase, login ? login->usuario : QString(),
                              login ? login->password : QString(), QStringLiteral("SQLOLEDB")))
            return;
        QString motivo;
        if (ExisteBaseDeDatos(servidor, base, valor(TxtUserId), valor(TxtUserPassword), QStringLiteral("SQLOLEDB"),
                              &motivo))
            return;
        // A database file takes no user nor password: the clerk is told what is
        // wrong with the file (missing, not a database) as the engine names it.
        if (local && !motivo.isEmpty()) {
            ui::services().MsgBox(QStringLiteral("NO SE PUDO ABRIR LA BASE DE DATOS: ") + motivo, ui::vbInformation,
                                  QStringLiteral("AVISO AL OPERADOR"));
            detener = true;
            return;
        }
        ui::services().MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + servidor
                                  + QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                              ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
        detener = true;
    });
    paso([&] {
        // The record carries the database login user; its password stays out of the
        // registry (the installation keeps the database logins itself).
        const std::optional<data::DatabaseLogin> login = data::databaseLogin(base);
        GrabaBaseEnBasesTxt(nombre, base, login ? login->usuario : QString(), servidor, QString(), false);
    });
    if (detener)
        return;
    if (const auto e = attempt([&] { iniciarAyudante(servidor, base); }))
        avisoFalloRegistro(*e);
    llenarlist();
}

void FrmAcceso::iniciarAyudante(const QString &servidor, const QString &base)
{
    const QString programa = vb::Trim(sessionSettings().registryHelperProgram);
    if (programa.isEmpty())
        return;
    // The helper is started only when the program folder holds it: an
    // installation without it registers connections all the same.
    const QString ruta = dorvzel2::resolveProgramFile(programa);
    if (!QFileInfo(ruta).isFile())
        return;
    const ui::ProcessStart inicio = ui::services().StartProcess(
        ruta, {QStringLiteral("Server=") + servidor + QStringLiteral(";DB=") + base + QStringLiteral(";")},
        dorvzel2::programFolder());
    if (!inicio.ok())
        ui::services().MsgBox(QStringLiteral("No se pudo ejecutar el programa \"") + ruta + QStringLiteral("\": ")
                                  + inicio.error,
                              ui::vbInformation, QStringLiteral("Atencion"));
}

bool FrmAcceso::EjecutarCmdRegDB(const QString &Archivo, QString &ErrDevuelto)
{
    QStringList partes = QProcess::splitCommand(Archivo);
    if (partes.isEmpty()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    const QString programa = partes.takeFirst();
    const ui::ProcessStart inicio = ui::services().StartProcess(programa, partes);
    if (!inicio.ok()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    while (ui::services().ProcessExitCode(inicio.handle) == ui::kStillActive)
        ui::services().DoEvents();
    return true;
}

} // namespace session
