#pragma once
// Who may read, write and run a file of the program folder: its owner, its group, each
// user and group its list of rights names (a POSIX access ACL, the attribute
// system.posix_acl_access), everyone else. The one home of that list: read from a
// file, worked out for the file a clerk's save puts in another's place, given to a file.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace dorvzel2 {

// A user or group the list names, and its rights as the mode writes them (4 read,
// 2 write, 1 run).
struct DerechoNombrado {
    quint32 id = 0;
    quint16 derechos = 0;
    bool operator==(const DerechoNombrado &) const = default;
};

// A file's rights as written: the rights of the named users, of the group and of the
// named groups are limited by `mascara`, which a file with a list has and one without
// has not (its mode is then the whole of it). `especiales`: the set-user-id,
// set-group-id and sticky bits of the mode.
struct Derechos {
    uid_t dueno = 0;
    quint16 delDueno = 0;
    gid_t grupo = 0;
    quint16 delGrupo = 0;
    std::vector<DerechoNombrado> usuarios;   // ordered by id
    std::vector<DerechoNombrado> grupos;     // ordered by id
    std::optional<quint16> mascara;
    quint16 otros = 0;
    mode_t especiales = 0;
    bool operator==(const Derechos &) const = default;

    // Whether the mode alone cannot say it: named users or groups.
    bool conLista() const { return !usuarios.empty() || !grupos.empty(); }
    // The mode that goes with these rights (the group's bits are the mask's with a list).
    mode_t modo() const;
    // What the user `uid`, of the groups `susGrupos`, may do with the file.
    quint16 de(uid_t uid, const std::vector<gid_t> &susGrupos) const;
};

// The rights of the file open at `fd`: nothing, with errno set, when they cannot be read.
std::optional<Derechos> derechosDe(int fd);

// The same of the file at `ruta` (a link is not followed).
std::optional<Derechos> derechosDe(const QString &ruta);

// Whether the folder hands a list of rights down to the files made in it (a default
// ACL): a new file there already has the rights the administrator chose.
bool daListaDeDerechos(const QString &carpeta);

// What the lock file with the rights `cerrojo` must have so that whoever may write the
// file with the rights `archivo` may open it to read and write: read and write for each
// user and group the file's list lets write it, and the file's owner and group where
// the lock's are others. Nothing when it has that already.
std::optional<Derechos> derechosDelCerrojo(const Derechos &cerrojo, const Derechos &archivo);

// The list as its attribute stores it (only a file whose rights need a list has one).
QByteArray listaEnBytes(const Derechos &d);

// What a save by the user `quien` (not the superuser), of the groups `susGrupos`, gives
// the file it puts in the place of one with the rights `viejo`, so that every person
// keeps what they could do with it: `quien` owns it with what it could do before; the
// former owner keeps his rights through an entry of his own, unless he has them without
// it: in the groups `losDelDueno` his account names (nothing: no account, any groups he
// may be in) he has exactly them, and in no group more; where `quien` is not in the
// old group, the new file's group is one of `quien`'s the list names (else
// `grupoDelNuevo`, taking what everyone else had: its members had that) and the old
// group's rights go to an entry of its own. An entry nobody's rights depend on is left
// out (a group with what everyone else has and no more than any other group, a former
// owner with what every group and everyone else has), so a file without a list keeps
// none where none is needed. One thing no list can say is not kept: a person both in
// `grupoDelNuevo` and in a group the list gives less than everyone else has takes
// everyone else's rights too.
Derechos derechosParaQuienGuarda(const Derechos &viejo, uid_t quien, const std::vector<gid_t> &susGrupos,
                                 gid_t grupoDelNuevo, const std::optional<std::vector<gid_t>> &losDelDueno);

// This process's groups: its own and the others it belongs to.
std::vector<gid_t> gruposPropios();

// The groups the account of the user `uid` puts him in (his primary group and every group
// that lists him), as his programs get them when he logs in: nothing when no account has
// that number, or its groups cannot be read.
std::optional<std::vector<gid_t>> gruposDeLaCuenta(uid_t uid);

// Gives the file open at `fd` the rights `d`: its owner too where this user may give a
// file away (the superuser), else its group, mode and list. 0 once it has exactly them
// (read back), else errno (EOPNOTSUPP: the file system keeps no lists).
int darDerechos(int fd, const Derechos &d);

} // namespace dorvzel2
