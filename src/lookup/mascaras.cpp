#include "lookup/mascaras.h"

#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/anchos.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lookup_hooks.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vberror.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <memory>

namespace lookup {

namespace {

QByteArray fixedField(const QString &text, int width)
{
    QByteArray bytes = vb::toAnsi(text).left(width);
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

[[noreturn]] void fileError(const QString &ruta)
{
    const QFileInfo info(ruta);
    const long number = info.absoluteDir().exists() ? 75L : long(vb::ErrPathNotFound);
    throw vb::fileError(number, ruta);
}

// Where the records start: after a UTF-8 byte-order mark that a text editor
// put in front of them, else at the first byte. The file is left there.
qint64 inicioDeRegistros(QIODevice &file)
{
    file.seek(0);
    const qint64 inicio = file.peek(3) == QByteArray("\xEF\xBB\xBF") ? 3 : 0;
    file.seek(inicio);
    return inicio;
}

// The next record, or nothing at the end of the file: an incomplete last
// record (a cut file) is not a record.
std::optional<RegMascara> siguienteRegistro(QIODevice &file)
{
    const QByteArray bytes = file.read(RegMascara::kSize);
    if (bytes.size() < RegMascara::kSize)
        return std::nullopt;
    return RegMascara::fromBytes(bytes);
}

struct Definicion {
    const char *tabla;
    const char *titulo;
    const char *campos;
};

constexpr std::array<Definicion, 11> kDefinicionesDefault = {{
    {"V_MA_ARTICULOS", "ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"VT_CLIENTES", "CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"VT_PROVEEDORES", "PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"MA_CONTACTOS", "CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"V_TA_VENDEDORES", "VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"V_TA_TECNICOS", "TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"V_MA_MANTENIMIENTOS", "MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"MA_CUENTAS", "CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"V_TA_Tareas", "TAREAS", "|Descripcion|IdTarea|"},
    {"V_TA_UnidadNegocio", "UnidadNegocio", "|Descripcion|Codigo|"},
    {"V_TA_DEPOSITO", "DEPOSITO", "|Descripcion|IdDeposito|"},
}};

struct DefinicionTropa {
    const char *tabla;
    const char *titulo;
    const char *campos;
    const char *anchos;
};

constexpr std::array<DefinicionTropa, 2> kDefinicionesTropa = {{
    {"V_MV_TROPA", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
     "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
    {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
     "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
}};

// The column list of a record's Campos field (steps shared by CamposConsulta).
QString listaDeCampos(const QString &tabla, const QString &campos)
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    QString lista;
    const bool articulos = vb::sameText(tabla, QStringLiteral("STK_MA_ARTICULOS"))
        || vb::sameText(tabla, QStringLiteral("V_MA_ARTICULOS"));
    if (articulos) {
        lista = util.TextoDeFijo(campos);
        if (lista.endsWith(QLatin1Char('|')))
            lista.chop(1);
        lista = vb::Trim(util.Reemplazar(lista, QStringLiteral("|"), QStringLiteral(",") + tabla.toUpper() + QLatin1Char('.')));
    } else {
        lista = vb::Trim(util.Reemplazar(campos, QStringLiteral("|"), QStringLiteral(",")));
    }
    if (lista.startsWith(QLatin1Char(',')))
        lista.remove(0, 1);
    if (lista.endsWith(QLatin1Char(',')))
        lista.chop(1);
    return lista;
}

} // namespace

QByteArray RegMascara::toBytes() const
{
    QByteArray bytes;
    bytes.reserve(kSize);
    bytes += fixedField(Titulo, kTitulo);
    bytes += fixedField(Tabla, kTabla);
    bytes += fixedField(Campos, kCampos);
    bytes += fixedField(Extra, kExtra);
    bytes += "\r\n";
    return bytes;
}

RegMascara RegMascara::fromBytes(const QByteArray &raw)
{
    QByteArray bytes = raw.left(kSize);
    bytes.append(QByteArray(kSize - bytes.size(), '\0'));
    RegMascara r;
    r.Titulo = vb::fromAnsi(bytes.mid(0, kTitulo));
    r.Tabla = vb::fromAnsi(bytes.mid(kTitulo, kTabla));
    r.Campos = vb::fromAnsi(bytes.mid(kTitulo + kTabla, kCampos));
    r.Extra = vb::fromAnsi(bytes.mid(kTitulo + kTabla + kCampos, kExtra));
    return r;
}

QString limpiarCampoFijo(const QString &field)
{
    return vb::Trim(dorvzel2::gUtil().QuitarCaracteres(field, QString(QChar(0)), vb::Chr(255)));
}

namespace {

// The records of `definiciones` (the file's bytes) to read one by one, from memory.
void abrirRegistros(const QByteArray &definiciones, QBuffer &registros)
{
    registros.setData(definiciones);
    registros.open(QIODevice::ReadOnly);
}

// The length of the byte-order mark a text editor may have put in front.
qsizetype largoMarca(const QByteArray &bytes) { return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0; }

// The bytes of the records, after the mark.
qsizetype largoDeRegistros(const QByteArray &bytes) { return bytes.size() - largoMarca(bytes); }

// Whether the definitions' bytes are damaged: not one whole record (a file cut to
// nothing or to part of its first record). Whole records followed by a stray tail keep
// serving: they are read, and the next append writes over the tail. The start-up and
// every reader judge a file by this one rule.
bool danadas(const QByteArray &bytes) { return largoDeRegistros(bytes) < RegMascara::kSize; }

// The definitions file as it stands, its bytes as read, or nothing when it is missing.
std::optional<QByteArray> leerComoEsta(const QString &ruta)
{
    return dorvzel2::leerArchivoPrograma(ruta, dorvzel2::ClaseArchivo::Definiciones);
}

// The bytes cut after the last whole record (an incomplete last record is no record).
QByteArray registrosCompletos(QByteArray bytes)
{
    const qsizetype marca = largoMarca(bytes);
    bytes.truncate(marca + (bytes.size() - marca) / RegMascara::kSize * RegMascara::kSize);
    return bytes;
}

// Writes the whole file through a work file renamed over it: a program killed
// while writing leaves the previous file (or none), never a short one; a link in
// its place is refused.
void escribirEntero(const QString &ruta, const QByteArray &bytes)
{
    if (ruta.isEmpty() || QFileInfo(ruta).isDir() || !QFileInfo(ruta).absoluteDir().exists())
        fileError(ruta);
    dorvzel2::escribirArchivoPrograma(ruta, bytes);
}

RegMascara limpio(const RegMascara &reg)
{
    RegMascara r = reg;
    r.Titulo = vb::Trim(r.Titulo);
    r.Campos = vb::Trim(r.Campos);
    r.Extra = vb::Trim(r.Extra);
    return r;
}

QByteArray registrosPorOmision()
{
    QByteArray bytes;
    for (const Definicion &d : kDefinicionesDefault) {
        RegMascara r;
        r.Tabla = QString::fromLatin1(d.tabla);
        r.Titulo = QString::fromLatin1(d.titulo);
        r.Campos = QString::fromLatin1(d.campos);
        bytes += limpio(r).toBytes();
    }
    return bytes;
}

} // namespace

void agregarMascara(const QString &ruta, const RegMascara &reg)
{
    // Read and replaced while no other process rewrites the file: a definition another
    // program added a moment ago stays. An incomplete last record (a cut file) is no
    // record: the new one takes its place.
    const dorvzel2::LecturaParaReescribir leido = dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Definiciones);
    escribirEntero(ruta, registrosCompletos(leido.bytes.value_or(QByteArray())) + limpio(reg).toBytes());
}

std::optional<QByteArray> leerDefiniciones(const QString &ruta)
{
    std::optional<QByteArray> bytes = leerComoEsta(ruta);
    if (bytes && danadas(*bytes))
        throw vb::VbError(75, QStringLiteral("El archivo de consultas \"%1\" está dañado: sus %2 bytes no forman un "
                                             "registro entero de %3, y no se usa hasta que el programa se inicie de "
                                             "nuevo y lo reponga.")
                                  .arg(ruta)
                                  .arg(largoDeRegistros(*bytes))
                                  .arg(RegMascara::kSize));
    return bytes;
}

std::optional<RegMascara> mascaraEn(const QByteArray &definiciones, const QString &tabla)
{
    QBuffer file;
    abrirRegistros(definiciones, file);
    const QString buscada = vb::Trim(tabla);
    inicioDeRegistros(file);
    while (const auto r = siguienteRegistro(file)) {
        if (vb::sameText(limpiarCampoFijo(r->Tabla), buscada))
            return r;
    }
    return std::nullopt;
}

std::optional<RegMascara> buscarMascara(const QString &ruta, const QString &tabla)
{
    // A refusal goes to the lookup, which tells it and lists nothing.
    const std::optional<QByteArray> definiciones = leerDefiniciones(ruta);
    if (!definiciones)
        return std::nullopt;
    return mascaraEn(*definiciones, tabla);
}

void CrearMascaraConsultas()
{
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    const dorvzel2::LecturaParaReescribir leido = dorvzel2::leerParaReescribir(ruta, dorvzel2::ClaseArchivo::Definiciones);
    escribirEntero(ruta, registrosCompletos(leido.bytes.value_or(QByteArray())) + registrosPorOmision());
}

QString PrepararMascaraConsultas(const QString &ruta)
{
    // A sound file is only read. One that must be written is looked at again under
    // its lock, so that another program of the family writing it at the same moment
    // (a start-up, a definition added) is seen, never overwritten.
    std::unique_ptr<dorvzel2::CerrojoDeArchivo> cerrojo;
    const auto bajoElCerrojo = [&] {
        if (cerrojo)
            return true;
        cerrojo = std::make_unique<dorvzel2::CerrojoDeArchivo>(ruta);
        return false;
    };
    QByteArray bytes;
    qint64 largo = 0;
    for (;;) {
        if (!QFileInfo::exists(ruta) || QFileInfo(ruta).isDir()) {
            if (!QFileInfo(ruta).isDir() && !bajoElCerrojo())
                continue;
            escribirEntero(ruta, registrosPorOmision());
            return {};
        }
        // A sound file is read through a link an administrator put in its place (a
        // central copy), as every reader of the definitions reads it.
        bytes = leerComoEsta(ruta).value_or(QByteArray());
        largo = largoDeRegistros(bytes);
        // The user's own definitions are never lost for a stray tail of a few bytes.
        if (!danadas(bytes))
            return {};
        // One that must be written: a link in its place is neither read into a copy
        // nor replaced.
        const QString rechazo = dorvzel2::rechazoDeEscritura(ruta);
        if (!rechazo.isEmpty())
            throw vb::VbError(75, rechazo);
        if (bajoElCerrojo())
            break;
    }
    // Not one whole record: the file was cut or damaged. It is kept beside, under
    // a name of its own, and the defaults take its place.
    QString aparte = ruta + QStringLiteral(".danado");
    for (int n = 2; QFileInfo::exists(aparte) || QFileInfo(aparte).isSymLink(); ++n)
        aparte = ruta + QStringLiteral(".danado%1").arg(n);
    try {
        // Made as every new file of the folder is: the clerks who may write the folder
        // read it, whoever started.
        dorvzel2::escribirArchivoPrograma(aparte, bytes);
    } catch (const vb::VbError &e) {
        throw vb::VbError(e.number(), QStringLiteral("El archivo de consultas \"%1\" está dañado y no se pudo guardar "
                                                     "aparte como \"%2\": %3").arg(ruta, aparte, e.description()));
    }
    escribirEntero(ruta, registrosPorOmision());
    return QStringLiteral("El archivo de consultas \"%1\" estaba dañado (%2 bytes no forman registros enteros de %3): "
                          "se guardó como \"%4\" y se creó de nuevo con las consultas por omisión.")
        .arg(ruta)
        .arg(largo)
        .arg(RegMascara::kSize)
        .arg(aparte);
}

bool ExisteArchivo(const QString &ruta)
{
    QString path = ruta;
    path.remove(QLatin1Char('"'));
    // Opened without a wait: a pipe, a device or a folder is no file to read.
    try {
        return dorvzel2::leerArchivoPrograma(path, dorvzel2::ClaseArchivo::Definiciones).has_value();
    } catch (const vb::VbError &) {
        return false;
    }
}

QString columnaComoSeMuestra(const QString &columna) { return vb::Trim(QString(columna).remove(QChar(0))); }

QString columnaRechazada(const QString &campos)
{
    for (const QString &campo : campos.split(QLatin1Char('|'))) {
        if (vb::Trim(campo).isEmpty())
            continue;
        const QString porque = ado::tsql::notOneExpression(campo);
        if (porque.isEmpty())
            continue;
        const QString nombre = columnaComoSeMuestra(campo);
        return nombre.isEmpty() ? QStringLiteral("Una columna %1.").arg(porque)
                                : QStringLiteral("La columna \"%1\" %2.").arg(nombre, porque);
    }
    return {};
}

void CamposConsulta(const QString &Tabla, QString &Campos, QString &Columna)
{
    Columna.clear();
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    // Read at each use, as it stands now: anything but a regular file there is refused,
    // naming it, never taken for no file (the table's columns would be every column).
    QBuffer file;
    if (const std::optional<QByteArray> definiciones = leerDefiniciones(ruta)) {
        abrirRegistros(*definiciones, file);
        const bool stk = vb::sameText(vb::Trim(Tabla), QStringLiteral("STK_MA_ARTICULOS"));
        inicioDeRegistros(file);
        while (const auto r = siguienteRegistro(file)) {
            const QString tabla = limpiarCampoFijo(r->Tabla);
            const bool propio = vb::sameText(tabla, vb::Trim(Tabla));
            const bool deArticulos = stk && vb::sameText(tabla, QStringLiteral("V_MA_ARTICULOS"));
            if (!propio && !deArticulos)
                continue;
            const QString columnaMal = columnaRechazada(r->Campos);
            if (!columnaMal.isEmpty())
                rechazarConsulta(QStringLiteral("\"%1\" del archivo de consultas \"%2\"").arg(tabla, ruta), columnaMal);
            Campos = listaDeCampos(vb::Trim(Tabla), r->Campos);
            const qsizetype coma = Campos.indexOf(QLatin1Char(','));
            Columna = coma < 0 ? Campos : Campos.left(coma);
            if (stk)
                Campos += lookupSettings().gMostrarStockenConsultas
                    ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                    : QStringLiteral(",Deposito");
            break;
        }
    }
    if (vb::Trim(Campos).isEmpty())
        Campos = QStringLiteral("*");
}

void MascaraTropa(const QString &Tabla)
{
    for (const DefinicionTropa &d : kDefinicionesTropa) {
        if (!vb::sameText(Tabla, QString::fromLatin1(d.tabla)))
            continue;
        RegMascara r;
        r.Titulo = QString::fromLatin1(d.titulo);
        r.Tabla = Tabla;
        r.Campos = QString::fromLatin1(d.campos);
        try {
            agregarMascara(gConsulta().gRutaMascaraConsultas, r);
        } catch (const vb::VbError &) {
            return;
        }
        GrabarLargos(Tabla, QString::fromLatin1(d.anchos));
        return;
    }
}

QString carpetaConsultas()
{
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    if (!ruta.isEmpty())
        return dorvzel2::gUtil().AgregarBarra(QFileInfo(ruta).absolutePath());
    return dorvzel2::gUtil().AgregarBarra(dorvzel2::gSistema().CarpetaPrograma());
}

void GrabarLargos(const QString &Tabla, const QString &Anchos)
{
    try {
        reescribirAnchos(carpetaConsultas(), Tabla, Anchos);
    } catch (const vb::VbError &) {
        // The shared writer reports nothing; the old file is left whole.
    }
}

} // namespace lookup
