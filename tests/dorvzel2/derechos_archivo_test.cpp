// The rights a clerk's save gives the file it puts in another's place: every person
// may do with it what they could before.
#include "dorvzel2/derechos_archivo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using dorvzel2::Derechos;
using dorvzel2::derechosParaQuienGuarda;

namespace {

struct Persona {
    uid_t uid;
    std::vector<gid_t> grupos;
};

// The former owner, the clerk who saves (2002, of 2002 and 3000), another clerk of the
// office, a named person, a member of group 4000, members of the former owner's own
// group, one in several groups, anyone else. None but the saver is in 2002, the group
// a new file of the saver's takes when it can take no other.
const std::vector<Persona> &personas()
{
    static const std::vector<Persona> p = {
        {2001, {2001, 3000}}, {2002, {2002, 3000}}, {2003, {2003, 3000}},       {2004, {2004}},
        {2005, {2005, 4000}}, {2006, {2006, 2001}}, {2008, {2008, 3000, 4000}}, {2009, {2009, 2001, 3000}},
        {2007, {2007}},
    };
    return p;
}

// What each person may do, "uid:rights" each; `losDe2001`: the former owner's groups
// where his account says them.
std::string cadaUno(const Derechos &d, const std::vector<gid_t> *losDe2001 = nullptr)
{
    std::ostringstream o;
    for (const Persona &p : personas())
        o << p.uid << ':' << d.de(p.uid, p.uid == 2001 && losDe2001 ? *losDe2001 : p.grupos) << ' ';
    return o.str();
}

} // namespace

// Without the former owner's account: whatever groups he is in, he keeps his rights.
TEST(DerechosArchivo, AClerksSaveLeavesWhatEveryPersonMayDoAndOwnsTheFile)
{
    const std::vector<gid_t> delQueGuarda = {2002, 3000};
    struct Caso {
        const char *nombre;
        Derechos viejo;
        bool conLista;        // the new file needs a list
        gid_t grupo;          // the new file's group
    };
    const Caso casos[] = {
        {"2001:3000 0660", {2001, 6, 3000, 6, {}, {}, std::nullopt, 0, 0}, true, 3000},
        {"2001:3000 0664", {2001, 6, 3000, 6, {}, {}, std::nullopt, 4, 0}, true, 3000},
        {"2001:2001 0666", {2001, 6, 2001, 6, {}, {}, std::nullopt, 6, 0}, false, 2002},
        {"2001:2001 0646", {2001, 6, 2001, 4, {}, {}, std::nullopt, 6, 0}, true, 2002},
        {"2001:2001 0600", {2001, 6, 2001, 0, {}, {}, std::nullopt, 0, 0}, true, 2002},
        {"2001:2001 group 3000 rw", {2001, 6, 2001, 6, {}, {{3000, 6}}, 6, 0, 0}, true, 3000},
        {"2001:3000 0640 user 2002 rw", {2001, 6, 3000, 4, {{2002, 6}}, {}, 6, 0, 0}, true, 3000},
        {"2001:2001 0640 user 2002 rw", {2001, 6, 2001, 4, {{2002, 6}}, {}, 6, 0, 0}, true, 2002},
        {"mask narrower than entries, owner beyond it",
         {2001, 7, 3000, 7, {{2004, 7}}, {{4000, 7}}, 4, 0, 0}, true, 3000},
        {"2001:3000 0666 user 2004 none", {2001, 6, 3000, 6, {{2004, 0}}, {}, 6, 6, 0}, true, 3000},
        {"2001:2001 0666 group 4000 r", {2001, 6, 2001, 6, {}, {{4000, 4}}, 6, 6, 0}, true, 2002},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Derechos n = derechosParaQuienGuarda(c.viejo, 2002, delQueGuarda, 2002, std::nullopt);
        EXPECT_EQ(cadaUno(n), cadaUno(c.viejo));
        EXPECT_EQ(n.dueno, uid_t(2002));
        EXPECT_EQ(n.grupo, c.grupo);
        EXPECT_EQ(n.conLista(), c.conLista);
        EXPECT_EQ(n.mascara.has_value(), n.conLista());
    }
}

// The owner's own save, in the file's group, changes nothing, its list and mask included.
TEST(DerechosArchivo, TheOwnersSaveKeepsTheListAsItStands)
{
    const Derechos viejo{2001, 6, 3000, 7, {{2004, 7}}, {{4000, 6}}, 4, 0, 0};
    EXPECT_EQ(derechosParaQuienGuarda(viejo, 2001, {2001, 3000}, 2001, std::nullopt), viejo);
}

// The former owner's account names his groups: where they give him exactly his rights,
// and no group and not everyone else gives more, the new file needs no entry of his;
// else it keeps one. Whatever groups his programs hold besides, he never has more
// than he had.
TEST(DerechosArchivo, TheFormerOwnersAccountSparesHisEntryOnlyWhereHisGroupsCarryExactlyHisRights)
{
    struct Caso {
        const char *nombre;
        Derechos viejo;
        std::vector<gid_t> suyos;   // 2001's groups as his account says
        bool entrada;               // the new file names 2001
        bool conLista;
    };
    const Caso casos[] = {
        {"2001:3000 0660, 2001 of 2001 and 3000", {2001, 6, 3000, 6, {}, {}, std::nullopt, 0, 0}, {2001, 3000}, false, false},
        {"2001:3000 0660, 2001 of 3000 alone", {2001, 6, 3000, 6, {}, {}, std::nullopt, 0, 0}, {3000}, false, false},
        {"2001:3000 0664, 2001 of 2001 and 3000", {2001, 6, 3000, 6, {}, {}, std::nullopt, 4, 0}, {2001, 3000}, false, false},
        {"2001:3000 0660, 2001 of 2001 and 4000", {2001, 6, 3000, 6, {}, {}, std::nullopt, 0, 0}, {2001, 4000}, true, true},
        {"2001:3000 0640 user 2002 rw, 2001 of 3000", {2001, 6, 3000, 4, {{2002, 6}}, {}, 6, 0, 0}, {2001, 3000}, true, true},
        {"2001:3000 0460, the group may write, 2001 not", {2001, 4, 3000, 6, {}, {}, std::nullopt, 0, 0}, {2001, 3000}, true, true},
        {"2001:3000 0446, everyone may write, 2001 not", {2001, 4, 3000, 4, {}, {}, std::nullopt, 6, 0}, {2001, 3000}, true, true},
        {"2001:3000 0660 group 4000 rwx, 2001 of 3000", {2001, 6, 3000, 6, {}, {{4000, 7}}, 7, 0, 0}, {2001, 3000}, true, true},
        {"2001:2001 group 3000 rw, 2001 of 2001 and 3000", {2001, 6, 2001, 6, {}, {{3000, 6}}, 6, 0, 0}, {2001, 3000}, false, true},
    };
    const std::vector<std::vector<gid_t>> cualquiera = {{}, {2001}, {3000}, {4000}, {2001, 3000}, {2001, 3000, 4000}, {2002}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const Derechos n = derechosParaQuienGuarda(c.viejo, 2002, {2002, 3000}, 2002, c.suyos);
        EXPECT_EQ(cadaUno(n, &c.suyos), cadaUno(c.viejo, &c.suyos));
        const bool entrada = std::any_of(n.usuarios.begin(), n.usuarios.end(), [](const auto &e) { return e.id == 2001; });
        EXPECT_EQ(entrada, c.entrada);
        EXPECT_EQ(n.conLista(), c.conLista);
        EXPECT_EQ(n.mascara.has_value(), n.conLista());
        for (const std::vector<gid_t> &grupos : cualquiera)
            EXPECT_EQ(n.de(2001, grupos) & ~c.viejo.delDueno, 0) << "more for 2001 of " << grupos.size() << " groups";
    }
}
