#include "dorvzel2/derechos_archivo.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dorvzel2 {

namespace {

const char *const kLista = "system.posix_acl_access";

// The attribute's layout (linux/posix_acl_xattr.h): a version, then an entry of eight
// bytes (kind, rights, id) per user or group, ordered by kind, then id.
constexpr quint32 kVersion = 2;
constexpr quint16 kDueno = 0x01, kUsuario = 0x02, kGrupo = 0x04, kGrupoNombrado = 0x08, kMascara = 0x10, kOtros = 0x20;
constexpr quint32 kSinId = 0xFFFFFFFF;

bool sinLista(int numero) { return numero == ENODATA || numero == ENOTSUP || numero == EOPNOTSUPP; }

quint32 leer32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 | quint32(quint8(p[3])) << 24;
}

quint16 leer16(const char *p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }

void poner32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

void ponerEntrada(QByteArray &b, quint16 clase, quint16 derechos, quint32 id)
{
    b += char(clase & 0xFF);
    b += char(clase >> 8);
    b += char(derechos & 0xFF);
    b += char(derechos >> 8);
    poner32(b, id);
}

void ordenar(std::vector<DerechoNombrado> &v)
{
    std::sort(v.begin(), v.end(), [](const DerechoNombrado &a, const DerechoNombrado &b) { return a.id < b.id; });
}

bool contiene(const std::vector<gid_t> &v, quint32 id) { return std::find(v.begin(), v.end(), gid_t(id)) != v.end(); }

bool dentro(quint16 parte, quint16 todo) { return (parte & ~todo) == 0; }

// Removes the entry of `id`; its rights, when there was one.
std::optional<quint16> quitar(std::vector<DerechoNombrado> &v, quint32 id)
{
    const auto i = std::find_if(v.begin(), v.end(), [&](const DerechoNombrado &e) { return e.id == id; });
    if (i == v.end())
        return std::nullopt;
    const quint16 d = i->derechos;
    v.erase(i);
    return d;
}

} // namespace

mode_t Derechos::modo() const
{
    return especiales | mode_t(delDueno & 7) << 6 | mode_t((mascara ? *mascara : delGrupo) & 7) << 3 | mode_t(otros & 7);
}

quint16 Derechos::de(uid_t uid, const std::vector<gid_t> &susGrupos) const
{
    if (uid == dueno)
        return delDueno;
    const auto efectivo = [&](quint16 d) { return quint16(mascara ? d & *mascara : d); };
    for (const DerechoNombrado &u : usuarios)
        if (u.id == uid)
            return efectivo(u.derechos);
    bool miembro = false;
    quint16 d = 0;
    if (contiene(susGrupos, grupo)) {
        miembro = true;
        d |= efectivo(delGrupo);
    }
    for (const DerechoNombrado &g : grupos)
        if (contiene(susGrupos, g.id)) {
            miembro = true;
            d |= efectivo(g.derechos);
        }
    return miembro ? d : otros;
}

namespace {

// The rights `st` describes, with the list `lista` (the attribute's bytes; none when
// `lista` is empty). Nothing, with errno set, when the list cannot be read.
std::optional<Derechos> derechosCon(const struct stat &st, const QByteArray &lista)
{
    Derechos d;
    d.dueno = st.st_uid;
    d.grupo = st.st_gid;
    d.delDueno = quint16((st.st_mode >> 6) & 7);
    d.delGrupo = quint16((st.st_mode >> 3) & 7);
    d.otros = quint16(st.st_mode & 7);
    d.especiales = st.st_mode & 07000;
    if (lista.isEmpty())
        return d;
    const qsizetype n = lista.size();
    if (n < 4 || (n - 4) % 8 != 0 || leer32(lista.constData()) != kVersion) {
        errno = EINVAL;
        return std::nullopt;
    }
    for (const char *p = lista.constData() + 4; p < lista.constData() + n; p += 8) {
        const quint16 derechos = leer16(p + 2) & 7;
        const quint32 id = leer32(p + 4);
        switch (leer16(p)) {
        case kDueno: d.delDueno = derechos; break;
        case kUsuario: d.usuarios.push_back({id, derechos}); break;
        case kGrupo: d.delGrupo = derechos; break;
        case kGrupoNombrado: d.grupos.push_back({id, derechos}); break;
        case kMascara: d.mascara = derechos; break;
        case kOtros: d.otros = derechos; break;
        default: errno = EINVAL; return std::nullopt;
        }
    }
    ordenar(d.usuarios);
    ordenar(d.grupos);
    // A list of the mode's entries alone says what the mode says.
    if (!d.conLista() && d.mascara) {
        d.delGrupo &= *d.mascara;
        d.mascara.reset();
    }
    return d;
}

// The list read by `leer` (fgetxattr or lgetxattr): empty when there is none.
template <typename Leer>
std::optional<QByteArray> listaLeida(Leer leer)
{
    const ssize_t largo = leer(nullptr, 0);
    if (largo < 0)
        return sinLista(errno) ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QByteArray b(qsizetype(largo), '\0');
    const ssize_t n = leer(b.data(), size_t(b.size()));
    if (n < 0)
        return sinLista(errno) ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    b.truncate(qsizetype(n));
    return b;
}

} // namespace

std::optional<Derechos> derechosDe(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    const auto lista = listaLeida([&](void *b, size_t n) { return ::fgetxattr(fd, kLista, b, n); });
    return lista ? derechosCon(st, *lista) : std::nullopt;
}

std::optional<Derechos> derechosDe(const QString &ruta)
{
    const QByteArray nativa = QFile::encodeName(ruta);
    struct stat st;
    if (::lstat(nativa.constData(), &st) != 0)
        return std::nullopt;
    const auto lista = listaLeida([&](void *b, size_t n) { return ::lgetxattr(nativa.constData(), kLista, b, n); });
    return lista ? derechosCon(st, *lista) : std::nullopt;
}

bool daListaDeDerechos(const QString &carpeta)
{
    return ::getxattr(QFile::encodeName(carpeta).constData(), "system.posix_acl_default", nullptr, 0) > 0;
}

std::optional<Derechos> derechosDelCerrojo(const Derechos &cerrojo, const Derechos &archivo)
{
    Derechos n = cerrojo;
    bool cambia = false;
    const auto dar = [&](std::vector<DerechoNombrado> &v, quint32 id) {
        const auto e = std::find_if(v.begin(), v.end(), [&](const DerechoNombrado &x) { return x.id == id; });
        if (e == v.end()) {
            v.push_back({id, 6});
            cambia = true;
        } else if (!dentro(6, e->derechos)) {
            e->derechos |= 6;
            cambia = true;
        }
    };
    const auto escribe = [&](quint16 d) { return ((archivo.mascara ? d & *archivo.mascara : d) & 2) != 0; };
    for (const DerechoNombrado &u : archivo.usuarios)
        if (escribe(u.derechos) && u.id != n.dueno)
            dar(n.usuarios, u.id);
    if (archivo.dueno != n.dueno && (archivo.delDueno & 2))
        dar(n.usuarios, archivo.dueno);
    for (const DerechoNombrado &g : archivo.grupos)
        if (escribe(g.derechos) && g.id != n.grupo)
            dar(n.grupos, g.id);
    if (archivo.grupo != n.grupo && escribe(archivo.delGrupo))
        dar(n.grupos, archivo.grupo);
    if (!cambia)
        return std::nullopt;
    ordenar(n.usuarios);
    ordenar(n.grupos);
    n.mascara = quint16(n.mascara.value_or(n.delGrupo) | 6);
    return n;
}

QByteArray listaEnBytes(const Derechos &d)
{
    quint16 union_ = d.delGrupo;
    for (const auto *v : {&d.usuarios, &d.grupos})
        for (const DerechoNombrado &e : *v)
            union_ |= e.derechos;
    QByteArray b;
    poner32(b, kVersion);
    ponerEntrada(b, kDueno, d.delDueno, kSinId);
    for (const DerechoNombrado &u : d.usuarios)
        ponerEntrada(b, kUsuario, u.derechos, u.id);
    ponerEntrada(b, kGrupo, d.delGrupo, kSinId);
    for (const DerechoNombrado &g : d.grupos)
        ponerEntrada(b, kGrupoNombrado, g.derechos, g.id);
    ponerEntrada(b, kMascara, d.mascara.value_or(union_), kSinId);
    ponerEntrada(b, kOtros, d.otros, kSinId);
    return b;
}

Derechos derechosParaQuienGuarda(const Derechos &viejo, uid_t quien, const std::vector<gid_t> &susGrupos,
                                 gid_t grupoDelNuevo, const std::optional<std::vector<gid_t>> &losDelDueno)
{
    Derechos n = viejo;
    n.dueno = quien;
    n.delDueno = viejo.de(quien, susGrupos);
    quitar(n.usuarios, quien);
    // The entries given anew carry the rights the person had, through the mask: the
    // mask must let them through, and where it must widen, every entry it limited takes
    // what it gave before.
    std::vector<std::pair<bool, DerechoNombrado>> altas;   // (a user?, entry)
    if (quien != viejo.dueno) {
        quitar(n.usuarios, viejo.dueno);
        altas.push_back({true, {viejo.dueno, viejo.delDueno}});
    }
    const auto efectivo = [&](quint16 d) { return quint16(viejo.mascara ? d & *viejo.mascara : d); };
    std::optional<quint16> grupoAparte;   // the old group's rights, for an entry of its own
    bool grupoComoOtros = false;          // the new group takes what everyone else had
    if (!contiene(susGrupos, viejo.grupo)) {
        grupoAparte = efectivo(viejo.delGrupo);
        const auto nombrado = std::find_if(viejo.grupos.begin(), viejo.grupos.end(),
                                           [&](const DerechoNombrado &g) { return contiene(susGrupos, g.id); });
        if (nombrado != viejo.grupos.end()) {
            n.grupo = nombrado->id;
            n.delGrupo = nombrado->derechos;
            quitar(n.grupos, nombrado->id);
        } else {
            // The new group's members that no entry names had everyone else's rights.
            n.grupo = grupoDelNuevo;
            grupoComoOtros = true;
        }
    }
    bool ensancha = false;
    const auto agregar = [&](quint16 d) { ensancha = ensancha || (viejo.mascara && !dentro(d, *viejo.mascara)); };
    for (const auto &a : altas)
        agregar(a.second.derechos);
    if (grupoAparte)
        agregar(*grupoAparte);
    if (grupoComoOtros)
        agregar(viejo.otros);
    if (ensancha) {
        for (auto *v : {&n.usuarios, &n.grupos})
            for (DerechoNombrado &e : *v)
                e.derechos = efectivo(e.derechos);
        n.delGrupo = efectivo(n.delGrupo);
    }
    if (grupoComoOtros)
        n.delGrupo = viejo.otros;
    for (const auto &a : altas)
        (a.first ? n.usuarios : n.grupos).push_back(a.second);
    if (grupoAparte) {
        quitar(n.grupos, viejo.grupo);
        n.grupos.push_back({viejo.grupo, *grupoAparte});
    }
    // What an entry gives now, through the mask as it will be.
    const auto ahora = [&](quint16 d) { return quint16(viejo.mascara && !ensancha ? d & *viejo.mascara : d); };
    const auto clasesDeGrupo = [&](std::optional<quint32> salvo) {
        std::vector<quint16> v{ahora(n.delGrupo)};
        for (const DerechoNombrado &g : n.grupos)
            if (!salvo || g.id != *salvo)
                v.push_back(ahora(g.derechos));
        return v;
    };
    // The old group's own entry is needed unless its members, whatever else they are
    // in, have its rights without it: it has what everyone else has and no more than
    // any other group.
    if (grupoAparte) {
        bool sobra = ahora(*grupoAparte) == viejo.otros;
        for (const quint16 d : clasesDeGrupo(quint32(viejo.grupo)))
            sobra = sobra && dentro(ahora(*grupoAparte), d);
        if (sobra)
            quitar(n.grupos, viejo.grupo);
    }
    // The former owner's, unless he has his rights without it. His account is the
    // machine's word on his groups, but his programs may hold others (taken at a login
    // before a change): without the entry he may have, in whatever groups, no more than
    // he had, and in the groups his account names exactly what he had; without an
    // account, exactly that in whatever groups.
    if (quien != viejo.dueno) {
        const std::vector<quint16> clases = clasesDeGrupo(std::nullopt);
        bool sobra = dentro(viejo.otros, viejo.delDueno);
        for (const quint16 d : clases)
            sobra = sobra && dentro(d, viejo.delDueno);
        if (losDelDueno) {
            Derechos sinEntrada = n;
            quitar(sinEntrada.usuarios, viejo.dueno);
            sinEntrada.mascara = viejo.mascara && !ensancha ? viejo.mascara : std::nullopt;
            sobra = sobra && sinEntrada.de(viejo.dueno, *losDelDueno) == viejo.delDueno;
        } else {
            sobra = sobra && viejo.otros == viejo.delDueno;
            for (const quint16 d : clases)
                sobra = sobra && d == viejo.delDueno;
        }
        if (sobra)
            quitar(n.usuarios, viejo.dueno);
    }
    ordenar(n.usuarios);
    ordenar(n.grupos);
    if (!n.conLista()) {
        n.delGrupo = ahora(n.delGrupo);
        n.mascara.reset();
    } else if (!viejo.mascara || ensancha) {
        quint16 todas = n.delGrupo;
        for (const auto *v : {&n.usuarios, &n.grupos})
            for (const DerechoNombrado &e : *v)
                todas |= e.derechos;
        n.mascara = todas;
    }
    return n;
}

std::vector<gid_t> gruposPropios()
{
    std::vector<gid_t> v{::getegid()};
    const int cuantos = ::getgroups(0, nullptr);
    if (cuantos > 0) {
        std::vector<gid_t> otros(size_t(cuantos), 0);
        const int n = ::getgroups(cuantos, otros.data());
        if (n > 0)
            v.insert(v.end(), otros.begin(), otros.begin() + n);
    }
    return v;
}

std::optional<std::vector<gid_t>> gruposDeLaCuenta(uid_t uid)
{
    std::vector<char> texto(1024);
    passwd cuenta {};
    passwd *hallada = nullptr;
    int numero = 0;
    while ((numero = ::getpwuid_r(uid, &cuenta, texto.data(), texto.size(), &hallada)) == ERANGE
           && texto.size() < (1u << 20))
        texto.resize(texto.size() * 2);
    if (numero != 0 || !hallada || !cuenta.pw_name)
        return std::nullopt;
    std::vector<gid_t> grupos(16);
    for (int intentos = 0; intentos < 8; ++intentos) {
        int cuantos = int(grupos.size());
        if (::getgrouplist(cuenta.pw_name, cuenta.pw_gid, grupos.data(), &cuantos) >= 0) {
            grupos.resize(size_t(cuantos));
            return grupos;
        }
        grupos.resize(size_t(std::max(cuantos, int(grupos.size()) * 2)));
    }
    return std::nullopt;
}

int darDerechos(int fd, const Derechos &d)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return errno;
    const uid_t uid = ::geteuid() == 0 && st.st_uid != d.dueno ? d.dueno : uid_t(-1);
    if ((uid != uid_t(-1) || st.st_gid != d.grupo) && ::fchown(fd, uid, d.grupo) != 0)
        return errno;
    if (d.conLista()) {
        const QByteArray lista = listaEnBytes(d);
        if (::fchmod(fd, d.modo()) != 0 || ::fsetxattr(fd, kLista, lista.constData(), size_t(lista.size()), 0) != 0)
            return errno;
    } else if ((::fremovexattr(fd, kLista) != 0 && !sinLista(errno)) || ::fchmod(fd, d.modo()) != 0) {
        return errno;
    }
    const std::optional<Derechos> puestos = derechosDe(fd);
    if (!puestos)
        return errno;
    return *puestos == d ? 0 : EPERM;
}

} // namespace dorvzel2
