#include "lookup/modlookup.h"

#include "data/db_dll.h"
#include "data/literal_sql.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lookup_hooks.h"
#include "lookup/mascaras.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/ui_services.h"

#include <iterator>

namespace lookup {

namespace {

bool enBlanco(const QString &s) { return vb::Trim(s).isEmpty(); }

const QString kAviso = QStringLiteral("Aviso al Operador");

void mensajeSinCampos(const QString &de)
{
    ui::services().MsgBox(QStringLiteral("No hay seleccionados campos personalizados para la consulta de ") + de,
                          ui::vbCritical | ui::vbOKOnly, kAviso);
}

// How one table is looked up (the branch of the table).
struct Rama {
    enum Kind { Clientes, Proveedores, Articulos, Contactos, Cuentas, Calles, Localidades, Destinatarios,
                Email, Tropa, Tecnicos, Otra } kind = Otra;
};

Rama::Kind ramaDe(const QString &tabla)
{
    const QString t = vb::Trim(tabla);
    struct Nombre {
        const char *name;
        Rama::Kind kind;
    };
    static const Nombre nombres[] = {
        {"VT_CLIENTES", Rama::Clientes},       {"VT_CLIENTESvs", Rama::Clientes},
        {"VT_PROVEEDORES", Rama::Proveedores}, {"V_MA_ARTICULOS", Rama::Articulos},
        {"STK_MA_ARTICULOS", Rama::Articulos}, {"MA_CONTACTOS", Rama::Contactos},
        {"MA_CUENTAS", Rama::Cuentas},         {"VT_MAPINFO_CALLES", Rama::Calles},
        {"MAPINFO_LOCALIDADES", Rama::Localidades}, {"MA_DESTINATARIOS", Rama::Destinatarios},
        {"V_MA_EMAIL", Rama::Email},           {"V_MV_TROPA", Rama::Tropa},
        {"V_TA_TECNICOS", Rama::Tecnicos},
    };
    for (const Nombre &n : nombres)
        if (vb::sameText(t, QString::fromLatin1(n.name)))
            return n.kind;
    return Rama::Otra;
}

// The extra condition of the table's record in the definitions `definiciones`; false
// when they hold no record of the table.
bool condicionDelArchivo(const QByteArray &definiciones, const QString &tabla, QString &c)
{
    const std::optional<RegMascara> reg = mascaraEn(definiciones, tabla);
    if (!reg)
        return false;
    const QString extra = limpiarCampoFijo(reg->Extra);
    c = ado::tsql::bothConditions(extra, c);
    return true;
}

// The caller's condition and the branch's own, each in brackets: an OR of the
// caller's never lets a removed row back in.
QString unirCondicion(const QString &c, const QString &propia) { return ado::tsql::bothConditions(c, propia); }

const QString kSinBaja = QStringLiteral("Dada_De_Baja = 0");

// Whether the branch adds "Dada_De_Baja = 0" to the condition.
enum class Baja { Nada, Siempre, SiNoHayCondicion };

// How the LIKE lookup of one branch is built. A null name: the table as given
// (for devuelto: the search column the query-definition file names).
struct RamaConsulta {
    Rama::Kind rama;
    const char *devuelto;           // the column returned
    const char *camposDe;           // the table whose listed columns are read
    const char *tablaSql;           // the table of the FROM
    const char *listaSinCampos;     // the list when none is set; null: a message and no query
    const char *sinCamposDe;        // the message's "de ..." (as the program has always shown it)
    bool todoSinCampos;             // after that message, every column of camposDe
    const char *columnaPorDefecto;  // the search column when none is set
    const char *columnaFija;        // the search column, always
    const char *sufijoLista;        // added to the list
    Baja baja;
    bool porDocumento;              // the text is sought in NUMERO_DOCUMENTO too
    bool tropa;                     // the cattle lots' own collection
};

constexpr RamaConsulta kRamas[] = {
    // rama, devuelto, camposDe, tablaSql, listaSinCampos, sinCamposDe, todo, columnaPorDefecto, columnaFija, sufijo, baja, documento, tropa
    {Rama::Clientes, "CODIGO", "VT_CLIENTES", nullptr, nullptr, "Clientes", true, nullptr, nullptr, nullptr, Baja::Siempre, true, false},
    {Rama::Proveedores, "CODIGO", "VT_PROVEEDORES", "VT_PROVEEDORES", nullptr, "Proveedores", false, nullptr, nullptr, nullptr, Baja::SiNoHayCondicion, false, false},
    {Rama::Contactos, "idContacto", "MA_CONTACTOS", "MA_CONTACTOS", nullptr, "Articulos", false, nullptr, nullptr, nullptr, Baja::Nada, false, false},
    {Rama::Cuentas, "CODIGO", nullptr, nullptr, nullptr, "Proveedores", false, nullptr, nullptr, nullptr, Baja::Nada, false, false},
    {Rama::Tecnicos, "IDTECNICO", nullptr, nullptr, nullptr, "Proveedores", false, nullptr, nullptr, nullptr, Baja::Nada, false, false},
    {Rama::Calles, "STREET", nullptr, nullptr, "STREET", nullptr, false, "STREET", nullptr, nullptr, Baja::Nada, false, false},
    {Rama::Localidades, "LOCALIDAD", nullptr, nullptr, "LOCALIDAD,PARTIDO,Cod_postal", nullptr, false, "LOCALIDAD", nullptr, nullptr, Baja::Nada, false, false},
    {Rama::Email, "EVENTO", "V_MA_EMAIL", "V_MA_EMAIL", "Evento", nullptr, false, "Evento", nullptr, nullptr, Baja::Nada, false, false},
    {Rama::Tropa, "DTE", "V_MV_TROPA", nullptr, nullptr, "E-MAIL", false, nullptr, "DTe", ",id", Baja::Nada, false, true},
    {Rama::Otra, nullptr, nullptr, nullptr, nullptr, "Proveedores", false, nullptr, nullptr, nullptr, Baja::Nada, false, false},
};

const RamaConsulta &ramaConsulta(Rama::Kind rama)
{
    for (const RamaConsulta &r : kRamas)
        if (r.rama == rama)
            return r;
    return kRamas[std::size(kRamas) - 1];   // Otra
}

} // namespace

bool ExisteCuenta(QString &Cuenta, ado::RecordsetPtr *Rs, bool SoloLectura, int *PorCodigoOpcional)
{
    ado::RecordsetPtr rs = (Rs && *Rs) ? *Rs : ado::Recordset::create();
    if (Rs)
        *Rs = rs;
    const bool opcionalPrimero = PorCodigoOpcional && *PorCodigoOpcional != 0;
    const int cursor = SoloLectura ? ado::adOpenForwardOnly : ado::adOpenDynamic;
    const int lock = SoloLectura ? ado::adLockReadOnly : ado::adLockOptimistic;
    // A search whose statement failed (its box already shown) reads nothing more and
    // runs nothing more: the recordset stays closed for the caller to see.
    bool fallo = false;
    const auto buscar = [&](const QString &columna) {
        const QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS with(nolock) WHERE ") + columna
            + QStringLiteral(" = ") + data::LiteralSQL(Cuenta);
        data::gDB().AbrirRecordset(sql, rs, nullptr, cursor, lock, -1, true);
        fallo = rs->State() == ado::adStateClosed;
        return !fallo && !rs->EOF();
    };
    const QString primera = opcionalPrimero ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo");
    const QString segunda = opcionalPrimero ? QStringLiteral("Codigo") : QStringLiteral("CodigoOpcional");
    bool encontrada = false;
    if (buscar(primera)) {
        Cuenta = rs->fields().Item(QStringLiteral("Codigo")).Value().toString();
        encontrada = true;
    } else if (!fallo && buscar(segunda)) {
        encontrada = true;
        if (!opcionalPrimero) {
            Cuenta = rs->fields().Item(QStringLiteral("Codigo")).Value().toString();
            if (PorCodigoOpcional)
                *PorCodigoOpcional = -1;
        }
    }
    if (!Rs)
        data::gDB().CierraRecordset(rs);
    return encontrada;
}

ConsultaLike ArmarConsultaLike(const QString &Tabla, const QString &Texto, bool PorCodigo,
                               const QString &Condicion)
{
    const LookupSettings &ajustes = lookupSettings();
    // The table goes into the statement as a name: anything else runs nothing.
    if (!ado::tsql::isOneName(Tabla))
        rechazarConsulta(QStringLiteral("\"%1\"").arg(vb::Trim(Tabla)), QStringLiteral("no es el nombre de una tabla."));
    QString tablaPasada = Tabla;
    for (int pasada = 1;; ++pasada) {
        ConsultaLike out;
        // 1. Settings.
        const bool conImagen = vb::sameText(vb::Trim(cfg(QStringLiteral("ConsultaArticuloConImagen"))), QStringLiteral("SI"));
        const long n = topConsArt();
        // 2. Working values.
        QString c = Condicion;
        const QString tabla = tablaPasada;
        const QString nombre = vb::sameText(vb::Trim(tabla), QStringLiteral("STK_MA_ARTICULOS"))
            ? QStringLiteral("V_MA_ARTICULOS") : tabla;
        // 3. A title typed as the text searches for nothing.
        QString texto = Texto;
        if (vb::sameText(texto, ajustes.gTituloClientes) || vb::sameText(texto, ajustes.gTituloProveedores))
            texto.clear();
        // 4, 5. The table's extra condition; a table without a record gets one
        // more pass after the built-in definitions were offered.
        // The definitions file as it stands now: anything there that is not a regular
        // file that can be read is refused, naming it, never taken for no file.
        const std::optional<QByteArray> definiciones = leerDefiniciones(gConsulta().gRutaMascaraConsultas);
        if (definiciones && !condicionDelArchivo(*definiciones, nombre, c) && pasada == 1) {
            MascaraTropa(nombre);
            tablaPasada = nombre;
            continue;
        }
        // 6, 7. Branch: the rows of kRamas, and the two branches of their own.
        const Rama::Kind rama = ramaDe(nombre);
        QString lista, columna, tablaSql = tabla, join;
        QString buscarEn;       // search column
        bool porDocumento = false, alInicio = false, anywhereBlanks = false;
        if (rama == Rama::Destinatarios) {
            out.campoDevuelto = QStringLiteral("ID");
            out.usaColeccion = true;
            out.destinatarios = true;
            out.abrir = true;
            out.sql = QStringLiteral("SELECT Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id FROM ma_destinatarios");
            if (!enBlanco(texto))
                out.sql += QStringLiteral(" WHERE Nombre LIKE ") + data::LiteralSQL(QStringLiteral("%") + vb::Trim(texto) + QStringLiteral("%"));
            // The caller's condition joins the search as a condition: an OR of its own never widens it.
            out.sql = ado::tsql::withCondition(out.sql, c);
            return out;
        }
        if (rama == Rama::Articulos) {
            if (ajustes.gExigeClaveConsultaLikeArticulos && enBlanco(texto)) {
                ui::services().MsgBox(
                    QStringLiteral("Atención, por la gran cantidad de Artículos existentes al consultar se debe "
                                   "ingresar al menos parte de la clave..."),
                    ui::vbQuestion | ui::vbOKOnly, kAviso);
                return out;
            }
            out.campoDevuelto = QStringLiteral("IDARTICULO");
            out.usaColeccion = true;
            CamposConsulta(tabla, lista, columna);
            if (c.contains(QStringLiteral("idlista"), Qt::CaseInsensitive))
                join = QStringLiteral("LEFT OUTER JOIN V_MA_Precios ON V_MA_Precios.IdArticulo = ") + tabla
                    + QStringLiteral(".IdArticulo");
            if (!enBlanco(texto) && PorCodigo) {
                c = QStringLiteral("SUSPENDIDO = 0");
                columna = QStringLiteral("IdArticulo");
            }
            if (conImagen)
                lista += lista.contains(QStringLiteral("STK_MA_ARTICULOS"), Qt::CaseInsensitive)
                    ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen") : QStringLiteral(",RutaImagen");
            if (c.contains(QStringLiteral("idlista"), Qt::CaseInsensitive)) {
                lista.replace(QStringLiteral("STK_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"),
                              Qt::CaseInsensitive);
                lista.replace(QStringLiteral("V_MA_ARTICULOS.PRECIO"), QStringLiteral("V_MA_PRECIOS.PRECIO"),
                              Qt::CaseInsensitive);
            }
            const bool likeAnywhere = vb::sameText(vb::Trim(cfg(QStringLiteral("UsaConsultaLike"))), QStringLiteral("SI"));
            alInicio = !likeAnywhere;
            anywhereBlanks = likeAnywhere && !PorCodigo;
        } else {
            const RamaConsulta &r = ramaConsulta(rama);
            const auto tablaDe = [&](const char *nombreFijo) { return nombreFijo ? QString::fromLatin1(nombreFijo) : tabla; };
            if (r.devuelto)
                out.campoDevuelto = QString::fromLatin1(r.devuelto);
            out.usaColeccion = r.tropa;
            out.tropa = r.tropa;
            CamposConsulta(tablaDe(r.camposDe), lista, columna);
            tablaSql = tablaDe(r.tablaSql);
            if (!r.devuelto)
                out.campoDevuelto = columna;
            if (lista == QLatin1String("*")) {
                if (!r.listaSinCampos) {
                    mensajeSinCampos(QString::fromLatin1(r.sinCamposDe));
                    if (!r.todoSinCampos)
                        return out;
                    out.abrir = true;
                    out.sql = QStringLiteral("SELECT top ") + QString::number(n) + QStringLiteral(" * FROM ")
                        + tablaDe(r.camposDe) + QStringLiteral(" with(nolock)");
                    return out;
                }
                lista = QString::fromLatin1(r.listaSinCampos);
            }
            if (columna.isEmpty() && r.columnaPorDefecto)
                columna = QString::fromLatin1(r.columnaPorDefecto);
            if (r.sufijoLista)
                lista += QString::fromLatin1(r.sufijoLista);
            if (r.columnaFija)
                columna = QString::fromLatin1(r.columnaFija);
            switch (r.baja) {
            case Baja::Nada: break;
            case Baja::Siempre: c = unirCondicion(c, kSinBaja); break;
            case Baja::SiNoHayCondicion: if (enBlanco(c)) c = kSinBaja; break;
            }
            porDocumento = r.porDocumento;
        }
        buscarEn = columna;
        // A text with no column to search in would send "WHERE  LIKE ...": the
        // table's definition is what is missing.
        if (!enBlanco(texto) && enBlanco(buscarEn)) {
            mensajeSinCampos(nombre);
            return out;
        }
        // 9. The statement.
        QString sql = QStringLiteral("SELECT top ") + QString::number(n) + QLatin1Char(' ') + lista
            + QStringLiteral(" FROM ") + tablaSql + QStringLiteral(" with(nolock)");
        if (!join.isEmpty())
            sql += QLatin1Char(' ') + join;
        if (!enBlanco(texto)) {
            QString t = vb::Trim(texto);
            if (anywhereBlanks)
                t.replace(QLatin1Char(' '), QLatin1Char('%'));
            const QString patron = data::LiteralSQL(alInicio ? t + QLatin1Char('%')
                                                       : QLatin1Char('%') + t + QLatin1Char('%'));
            QString cond = buscarEn + QStringLiteral(" LIKE ") + patron;
            if (porDocumento)
                cond = QLatin1Char('(') + cond + QStringLiteral(" OR NUMERO_DOCUMENTO LIKE ") + patron
                    + QLatin1Char(')');
            sql += QStringLiteral(" WHERE ") + cond;
        }
        // The table's and the caller's condition join the search as a condition: an OR
        // of theirs never lets other rows (a removed supplier) back in.
        out.sql = ado::tsql::withCondition(sql, c);
        out.abrir = true;
        return out;
    }
}

void SubConsultaLike(const QString &Tabla, const QString &Texto, QString &Resultado, int Opcion, bool PorCodigo,
                     const QString &Condicion, QString *Dato1, QString *Dato2, QString *Dato3)
{
    Q_UNUSED(Opcion);
    ConsultaLike consulta;
    bool seguir = false;   // a query that could not be built opens no lookup, whatever the answer to its box
    const auto handler = [](const vb::VbError &e) { return tratarError(e, QStringLiteral("SubConsultaLike")); };
    vb::StepRunner(handler)
        .step([&] { consulta = ArmarConsultaLike(Tabla, Texto, PorCodigo, Condicion); seguir = consulta.abrir; })
        .step([&] {
            if (!seguir)
                return;
            Lib_ClsCons3 &engine = gConsulta();
            engine.CampoDevuelto = consulta.campoDevuelto;
            if (consulta.tropa) {
                engine.CmpsDevueltos->Add(QStringLiteral("DTE"));
                engine.CmpsDevueltos->Add(QStringLiteral("id"));
            }
            if (consulta.usaColeccion)
                engine.ConsultaSearch(consulta.sql, &engine.CmpsDevueltos);
            else
                engine.ConsultaSearch(consulta.sql);
        })
        .step([&] {
            if (seguir)
                Resultado = vb::Trim(gConsulta().ValorDevuelto.toString());
        })
        .step([&] {
            if (seguir && consulta.tropa && Dato1) {
                // A cancelled lookup (or one closed without a row) leaves no id.
                const CollectionPtr valores = gConsulta().Valores;
                *Dato1 = valores && valores->Count() >= 2 ? valores->Item(2).toString() : QString();
            }
        })
        .step([&] {
            if (!seguir || !consulta.destinatarios || enBlanco(Resultado))
                return;
            const QString id = gConsulta().ValorDevuelto.toString();
            Resultado = vb::Trim(id.mid(4, 16));
            if (Dato1)
                *Dato1 = vb::Trim(id.mid(20, 6));
            if (Dato3)
                *Dato3 = vb::Trim(id.left(4));
            if (Dato2)
                Dato2->clear();
        })
        .run();
}

} // namespace lookup
