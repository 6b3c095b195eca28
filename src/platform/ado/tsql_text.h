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

namespace ado::tsql {

// Joining a condition to a statement or to another condition: on tokens, each side
// in brackets, so that a top-level OR of either side never swallows the other, a
// comment never swallows what follows it, and nothing lands after a final ";".

// `condition` as one operand of AND: in brackets, unless one pair already encloses it
// whole; outer blanks and final ";" are left out, and a line comment at its end is
// ended by a line break, so that the closing bracket is never commented out. Empty
// for a blank condition. A condition whose brackets, literals or comments do not close
// within it (it could close the bracket put round it and widen what it is joined to),
// or that holds a word beginning another statement (UPDATE, EXEC, a SELECT outside
// brackets...), throws VbError 5 naming it.
QString asCondition(const QString &condition);

// What rows both conditions allow: "(a) AND (b)"; a blank side gives the other alone.
QString bothConditions(const QString &a, const QString &b);

// The statement narrowed by `condition`: each SELECT of it (each of a UNION, EXCEPT or
// INTERSECT, and inside a bracketed one) gets the condition AND-joined to its own
// WHERE, each in brackets, or in a WHERE of its own; after its last word before its own
// GROUP BY, HAVING, ORDER BY or OPTION (the last SELECT's: before the statement's
// ORDER BY), before a comment that ends the statement and before a final ";". A
// condition that brings its own WHERE at its own level (behind a join: "LEFT JOIN P
// ON P.K = T.K WHERE P.L = 1") puts the join before the SELECT's WHERE. A statement
// whose literals, names or comments do not close throws VbError 5 naming it.
QString withCondition(const QString &statement, const QString &condition);

// withCondition(head + comparison, condition), the same text and the same refusals,
// for a statement its caller writes in two parts: a head that is one SELECT ending in
// its own WHERE and a blank, read once for the head given last, and the comparison
// after it. A look-up of one value a row joins its condition without reading its
// whole statement again for every value.
QString withConditionAfterWhere(const QString &head, const QString &comparison, const QString &condition);

// The statement with `clause` (an ORDER BY, say) after its last word: before a
// comment that ends it and before its final ";".
QString withClauseAtEnd(const QString &statement, const QString &clause);

// Whether `text` (outer blanks aside) is one name of a table or view: a word, a
// bracketed or quoted name or an @-marked name, or such names joined by dots
// ("dbo.T", "[Mi Tabla]"), with nothing between them, not even a blank or a comment.
bool isOneName(const QString &text);

// Why `text` is not one expression of a select list or of an ORDER BY, for a message
// ("a ';'", "a comment", "the word FROM outside brackets", a word that begins another
// statement such as UPDATE or EXEC, brackets or literals that do not close, a NUL
// outside a literal); empty when it is one. A sub-query in brackets is one expression.
QString notOneExpression(const QString &text);

// A statement that reads every table and column `statement` names and returns no row,
// to learn without a change whether a database has them: a SELECT narrowed by "1 = 0";
// for an UPDATE, a SELECT of the columns it sets from its table under its own WHERE (or
// FROM); for a DELETE, of its table under its WHERE; for an INSERT, of the columns it
// lists from its table. Empty for anything else (an EXEC, a text that does not close).
QString readingOf(const QString &statement);

} // namespace ado::tsql
