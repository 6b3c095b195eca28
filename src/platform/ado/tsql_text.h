#pragma once
// Reading a statement's own words on tokens: a keyword counts only as a word of the
// statement, never inside a string literal, a bracketed or quoted name or a comment,
// and a clause only at the statement's own level, never inside a sub-query. What a
// caller cuts or joins at these places leaves every literal as it was written.
#include "platform/ado/tsql_lexer.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ado::tsql {

// Whether `word` (a keyword, any letter case) stands in the text as a word of its
// own, at any depth.
bool hasWord(const QString &sql, const char *word);

// Where the statement's own `word` starts: the first one at depth 0; -1 when none.
qsizetype topLevelWord(const QString &sql, const char *word);

// What joins a caller's condition to "SELECT ... FROM table": " " when the condition
// brings its own WHERE (at its own level, behind a join or at its start), else " WHERE ".
QString whereJoin(const QString &condition);

// The text without the statement's own `word` (every one at depth 0); the rest,
// blanks included, as it was.
QString withoutTopLevelWord(const QString &sql, const char *word);

// The name that follows the statement's own `word` (as FROM names the table read):
// its parts as written, joined by their dots ("dbo.T", "[X Y]"); empty when the
// word is missing or a sub-query or anything but a name follows it.
QString nameAfterTopLevelWord(const QString &sql, const char *word);

// One SELECT of a statement (each of a UNION, EXCEPT or INTERSECT is one): where it
// starts and ends in the text, where its own WHERE stands and where its first own
// GROUP BY or ORDER BY starts (the statement's closing ORDER BY for the last one);
// -1 when it has none.
struct SelectPart {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype where = -1;
    qsizetype closing = -1;
};
// The SELECTs of the statement in order; one part (the whole text) when it is no
// compound. A text the lexer cannot read whole is one part with no clause found.
std::vector<SelectPart> selectParts(const QString &sql);

// A name of the statement as the mapping sees it: a word, an @-marked name
// ("@ADMIN_V_TA_DEPOSITO") or the value of a bracketed or quoted name.
using NameMap = std::function<std::optional<QString>(const QString &name)>;

// The text with each name passed through `map`: a returned text replaces the name
// (inside its brackets or quotes when it had them). Literals, comments and every
// other token stay as they were.
QString mapNames(const QString &sql, const NameMap &map);
// The same on a text already read (`sql` is the text `lexed` was read from).
QString mapNames(const QString &sql, const LexResult &lexed, const NameMap &map);

// Whether `test` holds for a name of the statement.
bool anyName(const QString &sql, const std::function<bool(const QString &name)> &test);
bool anyName(const LexResult &lexed, const std::function<bool(const QString &name)> &test);

} // namespace ado::tsql
