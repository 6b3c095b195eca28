// The session string: the reader's rules and the writers' exact layouts.
#include "session/cadena_sesion.h"
#include "state/session_state.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using session::LecturaSesion;

namespace {

// One row of the reader table. It holds the text given to LeerCadenaSesion and the LecturaSesion
// the reader starts from, which it writes into in place, so earlier values can survive. It also
// holds the fields expected afterwards and the failure count the reader must return.
struct ReaderCase {
    const char *name;
    QString text;
    LecturaSesion before;      // what the destinations held before
    LecturaSesion expected;
    int failures = 0;
};

// Aggregate initialisation is positional, so the nine arguments follow LecturaSesion's member
// order: server, database, user, password, additional parameter, menu, logged-in user, gPassword,
// cash desk.
LecturaSesion values(const char *srv, const char *db, const char *usr, const char *pwd, const char *param,
                     const char *menu, const char *logeado, const char *gpwd, const char *caja)
{
    return LecturaSesion{QString::fromUtf8(srv),   QString::fromUtf8(db),      QString::fromUtf8(usr),
                         QString::fromUtf8(pwd),   QString::fromUtf8(param),   QString::fromUtf8(menu),
                         QString::fromUtf8(logeado), QString::fromUtf8(gpwd), QString::fromUtf8(caja)};
}

// The database login password the reader compares with: "clave-base" for VENTAS.
std::optional<QString> loginPassword(const QString &db)
{
    // The comparison ignores case, and any other database gives nullopt. That is why the OTRA row
    // keeps "clave-base" as a plain password. In the writer 2 row, "CLAVE-BASE" still turns
    // gPassword into "* *", so the reader is expected to ignore case when it compares the password
    // too.
    if (db.compare(QLatin1String("VENTAS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("clave-base");
    return std::nullopt;
}

void expectEqual(const LecturaSesion &got, const LecturaSesion &want, const char *name)
{
    // Every case runs inside one test, so the trace puts the case name beside any field that
    // differs.
    SCOPED_TRACE(name);
    EXPECT_EQ(got.servidor, want.servidor);
    EXPECT_EQ(got.dbName, want.dbName);
    EXPECT_EQ(got.usuario, want.usuario);
    EXPECT_EQ(got.password, want.password);
    EXPECT_EQ(got.gParametroAdicional, want.gParametroAdicional);
    EXPECT_EQ(got.gMenu, want.gMenu);
    EXPECT_EQ(got.gUsuarioLogeado, want.gUsuarioLogeado);
    EXPECT_EQ(got.gPassword, want.gPassword);
    EXPECT_EQ(got.gCaja, want.gCaja);
}

} // namespace

TEST(CadenaSesion, ReaderFollowsTheFamilyRules)
{
    const LecturaSesion fresh;
    // The first four rows read each writer's output, and the rest pin single rules. A final 1
    // marks a key that ends without ';'. The reader counts one failure, leaves that destination as
    // it was or cleaned (" =5 " becomes "5"), and still reads the other keys. A closing
    // @ParametroAdicional takes 19 characters and ends as 18.
    const std::vector<ReaderCase> cases = {
        {"writer 1, standard layout",
         session::CadenaSesionEstandar("SRV\\INST", "VENTAS", "JUAN", "secreto", "OC0001", "JUAN", "3"), fresh,
         values("SRV\\INST", "VENTAS", "JUAN", "secreto", "OC0001", "", "JUAN", "secreto", "3")},
        {"writer 2, database login: stored-password marker",
         session::CadenaSesionEstandar("SRV", "VENTAS", "sa_ventas", "CLAVE-BASE", "X", "MARIA", "1"), fresh,
         values("SRV", "VENTAS", "sa_ventas", "CLAVE-BASE", "X", "", "MARIA", "* *", "1")},
        {"writer 3, shortcut: empty password, user from @usuario, empty cash desk",
         session::CadenaSesionAccesoDirecto("SRV", "VENTAS", "PEDRO"), fresh,
         values("SRV", "VENTAS", "PEDRO", "", "", "", "PEDRO", "", "")},
        {"writer 4, INI layout",
         session::CadenaSesionIni("SRV", "VENTAS", "Valmora", "pw"), fresh,
         values("SRV", "VENTAS", "Valmora", "pw", "", "", "Valmora", "pw", "1")},
        {"empty text in a fresh process", QString(), fresh, values("", "", "", "", "", "", "", "", "1")},
        {"absent password keeps gPassword", QStringLiteral("@server=S; @dbname=D;"),
         values("", "", "", "", "", "", "", "previa", ""), values("S", "D", "", "", "", "", "", "previa", "1")},
        {"@usuario missing: found inside @UsuarioLogeado",
         QStringLiteral(" ; @server=S; @UsuarioLogeado = ANA  LIA; @Caja=2;"), fresh,
         values("S", "", "Logeado  ANA  LIA", "", "", "", "ANA  LIA", "", "2")},
        {"password with ; is cut, with = loses it", QStringLiteral("@Password=a=b;c; @usuario=U;"), fresh,
         values("", "", "U", "ab", "", "", "U", "ab", "1")},
        {"keys in any case, @Menu", QStringLiteral("@SERVER=s1;@DBNAME=d1;@USUARIO=u1;@menu= m1 ;@caja=9;"), fresh,
         values("s1", "d1", "u1", "", "", "m1", "u1", "", "9")},
        {"@ParametroAdicional at the end without ; (18 characters)",
         QStringLiteral("@usuario=U; @ParametroAdicional=123456789012345678"), fresh,
         values("", "", "U", "", "123456789012345678", "", "U", "", "1")},
        {"@ParametroAdicional at the end: 19 characters taken, then cleaned",
         QStringLiteral("@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXYZ"), fresh,
         values("", "", "", "", "ABCDEFGHIJKLMNOPQR", "", "", "", "1")},
        {"@Caja at the end without ; keeps its content", QStringLiteral("@usuario=U; @Caja=7"),
         values("", "", "", "", "", "", "", "", ""), values("", "", "U", "", "", "", "U", "", ""), 1},
        {"@Caja without ; keeps a previous value", QStringLiteral("@Caja=7"),
         values("", "", "", "", "", "", "", "", " =5 "), values("", "", "", "", "", "", "", "", "5"), 1},
        {"@Server without ;: empty server, the rest still read", QStringLiteral("@usuario=U; @server=S"), fresh,
         values("", "", "U", "", "", "", "U", "", "1"), 1},
        {"blank @UsuarioLogeado takes the login user", QStringLiteral("@usuario= U1 ; @UsuarioLogeado = ;"), fresh,
         values("", "", "U1", "", "", "", "U1", "", "1")},
        {"password equal to no known database login stays plain",
         QStringLiteral("@dbname=OTRA; @Password=clave-base;"), fresh,
         values("", "OTRA", "", "clave-base", "", "", "", "clave-base", "1")},
    };
    for (const ReaderCase &c : cases) {
        // io starts from the case's earlier contents because the reader replaces only what the
        // text supplies; the "absent password keeps gPassword" row relies on this.
        LecturaSesion io = c.before;
        // loginPassword is the lookup the reader uses to recognise the database's login password.
        // The result is the number of keys it failed to read.
        const int failures = session::LeerCadenaSesion(c.text, io, &loginPassword);
        expectEqual(io, c.expected, c.name);
        EXPECT_EQ(failures, c.failures) << c.name;
    }
}

TEST(CadenaSesion, WritersBuildTheExactLayouts)
{
    // Whole strings are compared, so any change of spacing, key case or order fails. The standard
    // layout opens with " ; " and puts " dorv@ ; " between @ParametroAdicional and
    // @UsuarioLogeado.
    EXPECT_EQ(session::CadenaSesionEstandar("S", "D", "U", "P", "X", "L", "K"),
              QStringLiteral(" ; @server=S; @dbname=D; @usuario=U; @Password=P; @ParametroAdicional=X; dorv@ ; "
                             "@UsuarioLogeado = L; @Caja=K;"));
    // The shortcut keeps the standard layout but leaves password, additional parameter, logged-in
    // user and cash desk empty.
    EXPECT_EQ(session::CadenaSesionAccesoDirecto("S", "D", "U"),
              QStringLiteral(" ; @server=S; @dbname=D; @usuario=U; @Password=; @ParametroAdicional=; dorv@ ; "
                             "@UsuarioLogeado = ; @Caja=;"));
    // The INI layout has no leading " ; " and no @UsuarioLogeado. It puts a blank after '=' for
    // database, user and password, fixes @Caja=1, and ends in "dorv@" with no ';'.
    EXPECT_EQ(session::CadenaSesionIni("S", "D", "U", "P"),
              QStringLiteral("@server=S; @dbname= D; @usuario= U; @Password= P; @ParametroAdicional=; @Caja=1;dorv@"));
}

// The string handed through the environment, read from outside the program
// after it took it: its environment block no longer holds the password.
TEST(CadenaSesion, TheEnvironmentBlockHoldsNoPasswordOnceTheStringIsTaken)
{
    // The password is a text unlike anything else in an environment, so finding it in the raw
    // block can only mean the string is still there.
    const QString cadena = session::CadenaSesionEstandar("sqlite", "DEMO.db", "DEMO", "clave-secreta-1234", "", "DEMO", "1");
    QProcess hijo;
    // The child gets the test's environment plus the variable named by kVariableSesion, so the
    // password is in its block when it starts.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(session::kVariableSesion), cadena);
    hijo.setProcessEnvironment(entorno);
    hijo.start(QStringLiteral(CADENA_ENTORNO_HIJO), {});
    ASSERT_TRUE(hijo.waitForStarted(10000));
    // The child prints "TOMADA" once it has taken the string. Waiting for that line keeps the
    // environ read below after the take.
    ASSERT_TRUE(hijo.waitForReadyRead(10000));
    EXPECT_EQ(hijo.readLine().trimmed(), QByteArray("TOMADA"));

    // /proc/<pid>/environ shows the child's environment block as it now stands, read from outside
    // the child.
    QFile bloque(QStringLiteral("/proc/%1/environ").arg(hijo.processId()));
    ASSERT_TRUE(bloque.open(QIODevice::ReadOnly));
    const QByteArray visto = bloque.readAll();
    // The block is read while the child still runs; closing its input afterwards lets it end.
    hijo.closeWriteChannel();
    ASSERT_TRUE(hijo.waitForFinished(10000));
    // An empty read would pass the two checks below without proving anything.
    EXPECT_FALSE(visto.isEmpty());
    EXPECT_FALSE(visto.contains("clave-secreta-1234"));
    // Checking the key as well rules out the session text staying with only the password value
    // altered.
    EXPECT_FALSE(visto.contains("@Password="));
}

// The string given on the command line of a program started by hand, read from outside
// the program after it took it: its command line (which every user of the machine may
// read for the whole run) no longer holds the password, whether the string came as one
// argument or split by the shell; the program still has the whole string, and the
// action bar still reads its database from it.
TEST(CadenaSesion, TheCommandLineHoldsNoPasswordOnceTheStringIsTaken)
{
    const QString cadena = session::CadenaSesionEstandar("sqlite", "DEMO.db", "DEMO", "clave-secreta-1234", "", "DEMO", "1");
    // The same text as one argument and as pieces cut at each space with empty pieces dropped, the
    // way a shell splits it unquoted.
    const QStringList formas[] = {{cadena}, cadena.split(QLatin1Char(' '), Qt::SkipEmptyParts)};
    for (const QStringList &argumentos : formas) {
        SCOPED_TRACE(argumentos.size());
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // Without the variable, the child can only have found the string in its arguments.
        entorno.remove(QString::fromLatin1(session::kVariableSesion));
        hijo.setProcessEnvironment(entorno);
        hijo.start(QStringLiteral(CADENA_ENTORNO_HIJO), argumentos);
        ASSERT_TRUE(hijo.waitForStarted(10000));
        QByteArray dicho;
        // Output may come in pieces, so reading continues until two lines are in or ten seconds
        // pass with nothing more.
        while (dicho.count('\n') < 2 && hijo.waitForReadyRead(10000))
            dicho += hijo.readAll();
        // The second line shows the database name is still read from the string after the command
        // line was cleared.
        EXPECT_EQ(dicho, QByteArray("TOMADA\nBASE DEMO.db\n"));

        QFile linea(QStringLiteral("/proc/%1/cmdline").arg(hijo.processId()));
        ASSERT_TRUE(linea.open(QIODevice::ReadOnly));
        const QByteArray visto = linea.readAll();
        hijo.closeWriteChannel();
        ASSERT_TRUE(hijo.waitForFinished(10000));
        // The command line must still begin with the helper's path: removing the password leaves
        // the program name in place.
        EXPECT_TRUE(visto.startsWith(QFile::encodeName(QStringLiteral(CADENA_ENTORNO_HIJO)))) << visto.toStdString();
        EXPECT_FALSE(visto.contains("clave-secreta-1234"));
        EXPECT_FALSE(visto.contains("@Password"));
    }
}
