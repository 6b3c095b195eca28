// The connection: opening through the connection-string translation, statements
// and scripts (through the T-SQL adapter on SQLite), transactions, schema
// queries and the error list.
#include "platform/ado/ado_internal.h"
#include "platform/ado/tsql_adapter.h"
#include "platform/ado/tsql_lexer.h"

#include "platform/runtime/regional.h"

#include <QFileInfo>
#include <algorithm>

namespace ado {

namespace detail {

namespace {

StatementTrace &traceHook()
{
    static StatementTrace hook;
    return hook;
}

const QString kConnectionSource = QStringLiteral("ADODB.Connection");

bool isLost(const Error &e) { return e.NativeError == nativeLostConnection; }

// A plain SELECT (no DISTINCT, grouping or union, whose rows are not rows of
// one table) can carry the row id as an extra first column. Read on tokens: a
// literal, a quoted name or a comment that holds such a word changes nothing.
QString withRowid(const QString &sql)
{
    const tsql::LexResult lexed = tsql::lex(sql);
    if (!lexed.error.isEmpty())
        return QString();
    std::vector<const tsql::Token *> words;
    for (const tsql::Token &t : lexed.tokens) {
        if (!t.isTrivia())
            words.push_back(&t);
    }
    if (words.size() < 2 || !words[0]->isWord("SELECT") || words[1]->isWord("DISTINCT"))
        return QString();
    for (size_t i = 0; i < words.size(); ++i) {
        const tsql::Token &w = *words[i];
        if (w.isWord("UNION") || w.isWord("INTERSECT") || w.isWord("EXCEPT")
            || (w.isWord("GROUP") && i + 1 < words.size() && words[i + 1]->isWord("BY")))
            return QString();
    }
    const size_t first = words[1]->isWord("ALL") ? 2 : 1;
    if (first >= words.size())
        return QString();
    const int at = words[first]->pos;
    return sql.left(at) + QStringLiteral("rowid AS ") + QLatin1String(kRowidColumn) + QStringLiteral(", ") + sql.mid(at);
}

// Whether a NUL stands outside every literal of `sql`: a server reads a text whole,
// but a driver or a tool on the way may end it there and run what came before
// alone. A comment sent on holds none either: ended at a NUL, "DELETE FROM T -- x"
// leaves the next line's WHERE out; the T-SQL adapter sends none (`commentsSent`
// false: each reaches the engine as a blank). Looked at only when the text holds one.
bool nulOutsideALiteral(const QString &sql, bool commentsSent)
{
    if (!sql.contains(QChar(0)))
        return false;
    const tsql::LexResult lexed = tsql::lex(sql);
    return std::any_of(lexed.tokens.begin(), lexed.tokens.end(), [&](const tsql::Token &t) {
        return !t.is(tsql::Token::String) && !t.is(tsql::Token::NString) && (commentsSent || !t.is(tsql::Token::Comment))
               && t.text.contains(QChar(0));
    });
}

// The value a parameter takes for a literal of the statement text: the engine reads
// the same from the text (a whole number, a decimal, a text).
vb::Variant literalValue(const tsql::Literal &literal)
{
    if (!literal.number)
        return vb::Variant(literal.value);
    bool whole = false;
    const int n = literal.value.toInt(&whole);
    // A decimal goes as its text: the statement reads it with CAST(? AS REAL), so the
    // engine's own number reader gives it the value it gives the same text written in
    // a statement (another reader may differ in the last bit).
    return whole ? vb::Variant(n) : vb::Variant(literal.value);
}

struct ScriptRunner {
    Backend &backend;
    TranCount &levels;
    RunOutcome &out;
    bool wantRowid;
    // The literals of the text, bound in place of those a step writes as parameters;
    // null: every step runs its own text.
    const std::vector<vb::Variant> *literals = nullptr;
    // Translates a statement again: after a CREATE, ALTER or DROP of the script, the
    // statements that follow it are read against the schema as it now stands.
    std::function<std::shared_ptr<const tsql::Script>(const QString &)> retranslate;
    bool stop = false;
    bool schemaChanged = false;
    // The transaction standing was opened by a BEGIN of this batch: no one else will
    // end it if its COMMIT is refused.
    bool owns = false;

    void take(StatementResult &r, bool rowidFirst)
    {
        if (r.affected >= 0)
            out.affected = (out.affected < 0 ? 0 : out.affected) + r.affected;
        if (r.hasRows && !out.hasResult) {
            out.hasResult = true;
            out.table = std::move(r.table);
            out.rowidFirst = rowidFirst;
        }
    }

    // A batch stops at a statement after which nothing more can run inside it: a
    // lost link, or a failure the engine ended the transaction at (every statement
    // after it would run on its own and stay), as SQL Server aborts its batch there.
    // Asked only after a failure: the engine is then asked whether its transaction
    // stands, which through a driver is a statement of its own.
    bool checked(bool ok)
    {
        if (!ok && ((!out.errs.empty() && isLost(out.errs.back())) || backend.failureEndedTransaction()))
            stop = true;
        return ok;
    }

    // A step whose literals are parameters runs as the kept statement of its shape.
    bool bound(const tsql::Step &s, StatementResult &r)
    {
        if (takesAllInOrder(s))
            return backend.runPrepared(s.boundSql, *literals, r, out.errs);
        std::vector<vb::Variant> values;
        values.reserve(s.literals.size());
        for (const int place : s.literals)
            values.push_back((*literals)[size_t(place)]);
        return backend.runPrepared(s.boundSql, values, r, out.errs);
    }

    // Whether the step's parameters are the text's literals as they come.
    bool takesAllInOrder(const tsql::Step &s) const
    {
        if (s.literals.size() != literals->size())
            return false;
        for (size_t i = 0; i < s.literals.size(); ++i)
            if (s.literals[i] != int(i))
                return false;
        return true;
    }

    bool runs(const tsql::Step &s, StatementResult &r)
    {
        if (literals && !s.boundSql.isEmpty())
            return bound(s, r);
        return backend.run(s.sql, r, out.errs);
    }

    void sql(const tsql::Step &s)
    {
        if (literals && !s.boundSql.isEmpty()) {
            StatementResult r;
            if (checked(bound(s, r)))
                take(r, false);
            return;
        }
        sql(s.sql);
    }

    void sql(const QString &text)
    {
        if (wantRowid && !out.hasResult) {
            const QString tried = withRowid(text);
            if (!tried.isEmpty()) {
                StatementResult r;
                std::vector<Error> ignored;
                if (backend.run(tried, r, ignored)) {
                    if (r.hasRows) {
                        take(r, true);
                        return;
                    }
                } else if (backend.failureEndedTransaction()) {
                    out.errs.insert(out.errs.end(), ignored.begin(), ignored.end());
                    stop = true;
                    return;
                }
            }
        }
        StatementResult r;
        if (checked(backend.run(text, r, out.errs)))
            take(r, false);
    }

    // A BEGIN that failed (a lock given up, an interrupt) opened nothing: every
    // statement after it would run on its own and stay. Inside a transaction it only
    // counts a level.
    void begin(const tsql::Step &s)
    {
        if (!checked(levels.begin(backend, out.errs, s.name)))
            stop = true;
        else if (levels.level(backend) == 1)
            owns = true;
    }

    // The batch's own transaction whose COMMIT the engine refused (another's read it
    // gave up waiting for, a deferred reference still missing) would stand with no
    // owner: every write after it would be reported stored and be lost at close. It is
    // rolled back, and the batch fails with the refusal. A COMMIT inside a caller's
    // transaction only counts a level; one that ends a caller's fails to its caller.
    void commit()
    {
        const bool ends = owns && levels.level(backend) == 1;
        if (checked(levels.commit(backend, out.errs))) {
            if (ends)
                owns = false;
            return;
        }
        if (!ends)
            return;
        owns = false;
        stop = true;
        if (backend.transactionStands())
            levels.rollback(backend, out.errs);
    }

    // A ROLLBACK naming what the server would not find undoes nothing and fails, and the
    // batch goes on, as on the server; any other ends the whole transaction.
    void rollback(const tsql::Step &s)
    {
        checked(levels.rollback(backend, out.errs, s.name));
        if (levels.level(backend) == 0)
            owns = false;
    }

    void steps(const std::vector<tsql::Step> &list)
    {
        for (const tsql::Step &s : list) {
            if (stop)
                return;
            if (schemaChanged && !s.changesSchema && retranslate && (s.kind == tsql::Step::Sql || s.kind == tsql::Step::IfExists)) {
                const std::shared_ptr<const tsql::Script> again = retranslate(s.original);
                if (again && again->ok()) {
                    const bool saved = schemaChanged;
                    schemaChanged = false;
                    steps(again->steps);
                    schemaChanged = saved || schemaChanged;
                    continue;
                }
            }
            if (s.changesSchema) {
                schemaChanged = true;
                if (retranslate)
                    retranslate(QString());     // forgets what was read of the schema
            }
            switch (s.kind) {
            case tsql::Step::NoOp: break;
            case tsql::Step::Sql: sql(s); break;
            case tsql::Step::Begin: begin(s); break;
            case tsql::Step::Commit: commit(); break;
            case tsql::Step::Rollback: rollback(s); break;
            case tsql::Step::Fail:
                out.errs.push_back(makeError(s.native, s.sqlState, s.sql, backend.dbmsName()));
                break;
            case tsql::Step::IfExists: {
                StatementResult r;
                if (!checked(runs(s, r)))
                    break;
                const bool exists = r.table.rowCount() > 0;
                steps(exists != s.negate ? s.thenSteps : s.elseSteps);
                break;
            }
            }
        }
    }
};

size_t statementsIn(const std::vector<tsql::Step> &steps)
{
    size_t n = 0;
    for (const tsql::Step &s : steps)
        n += s.kind == tsql::Step::NoOp ? 0 : 1 + statementsIn(s.thenSteps) + statementsIn(s.elseSteps);
    return n;
}

// Whether a statement of the engine changes rows: INSERT, UPDATE, DELETE, REPLACE, or
// one of them behind a WITH.
bool writesRows(const QString &sql)
{
    const tsql::LexResult lexed = tsql::lex(sql);
    bool first = true;
    for (const tsql::Token &t : lexed.tokens) {
        if (t.isTrivia())
            continue;
        const bool dml = t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE");
        if (!first && dml)
            return true;
        if (first && (dml || t.isWord("REPLACE")))
            return true;
        if (first && !t.isWord("WITH"))
            return false;
        first = false;
    }
    return false;
}

bool anyWrite(const std::vector<tsql::Step> &steps)
{
    return std::any_of(steps.begin(), steps.end(), [](const tsql::Step &s) {
        return (s.kind == tsql::Step::Sql && writesRows(s.sql)) || anyWrite(s.thenSteps) || anyWrite(s.elseSteps);
    });
}

// Whether a statement of the engine names one of the engine's own functions that the
// program's extension replaces by SQL Server's (LIKE and its patterns, UPPER and LOWER
// beyond ASCII, SUBSTRING): the same text means another thing without the extension.
bool usesReplacedFunctions(const QString &sql)
{
    const tsql::LexResult lexed = tsql::lex(sql);
    return std::any_of(lexed.tokens.begin(), lexed.tokens.end(), [](const tsql::Token &t) {
        return t.isWord("LIKE") || t.isWord("UPPER") || t.isWord("LOWER") || t.isWord("SUBSTRING");
    });
}

// The first step of `without` (a text translated without the SQLSRV collation and the
// server functions) that writes rows and reads otherwise in `with` (translated with
// them), or uses a function the extension replaces: its outcome depends on comparisons
// of texts the engine then makes by its own rules. A condition that reads otherwise
// makes each write it leads to such a step.
const tsql::Step *writeOfOtherComparisons(const std::vector<tsql::Step> &without, const std::vector<tsql::Step> &with)
{
    static const std::vector<tsql::Step> none;
    const bool alike = without.size() == with.size();
    for (size_t i = 0; i < without.size(); ++i) {
        const tsql::Step &a = without[i];
        const tsql::Step *b = alike && with[i].kind == a.kind ? &with[i] : nullptr;
        const bool same = b && b->sql == a.sql && !usesReplacedFunctions(a.sql);
        if (a.kind == tsql::Step::Sql && !same && writesRows(a.sql))
            return &a;
        if (a.kind != tsql::Step::IfExists)
            continue;
        if (!same && (anyWrite(a.thenSteps) || anyWrite(a.elseSteps)))
            return &a;
        if (const tsql::Step *w = writeOfOtherComparisons(a.thenSteps, b ? b->thenSteps : none))
            return w;
        if (const tsql::Step *w = writeOfOtherComparisons(a.elseSteps, b ? b->elseSteps : none))
            return w;
    }
    return nullptr;
}

// Whether the engine can compile the statement, without running it (EXPLAIN): only a
// syntax error counts, as a table or column missing now may be made by an earlier
// statement of the batch.
bool compiles(Backend &backend, const tsql::Step &s, std::vector<Error> &errs)
{
    StatementResult ignored;
    std::vector<Error> found;
    if (backend.run(QStringLiteral("EXPLAIN ") + s.sql, ignored, found) || found.empty())
        return true;
    if (backend.failureEndedTransaction()) {
        errs.push_back(found.front());
        return false;
    }
    static const char *const kSyntax[] = {"syntax error", "unrecognized token", "incomplete input"};
    for (const char *syntax : kSyntax) {
        if (found.front().Description.contains(QLatin1String(syntax))) {
            Error e = found.front();
            e.Description += QStringLiteral(": ") + s.original;
            errs.push_back(e);
            return false;
        }
    }
    return true;
}

bool stepsCompile(Backend &backend, const std::vector<tsql::Step> &steps, std::vector<Error> &errs)
{
    for (const tsql::Step &s : steps) {
        if ((s.kind == tsql::Step::Sql || s.kind == tsql::Step::IfExists) && !compiles(backend, s, errs))
            return false;
        if (!stepsCompile(backend, s.thenSteps, errs) || !stepsCompile(backend, s.elseSteps, errs))
            return false;
    }
    return true;
}

// As SQL Server compiles a whole batch before it runs any of it, a statement with a
// syntax error runs nothing of its batch: a text that ended a statement early
// cannot get the statements after it run. One statement fails on its own anyway.
// A kept translation that compiled once compiles again (a syntax error does not
// depend on the tables), so it is checked once.
bool batchCompiles(Backend &backend, const tsql::Script &script, std::vector<Error> &errs)
{
    if (script.compiled)
        return true;
    if (statementsIn(script.steps) >= 2 && !stepsCompile(backend, script.steps, errs))
        return false;
    script.compiled = true;
    return true;
}

// The family database's stored procedures, for engines that have none. sp1_getCfg
// answers a setting of the configuration table: its value and auxiliary value, the
// "DATOS" row first where a key is in several groups (db/sp1_getCfg.sql is its SQL
// Server text).
const struct {
    const char *name;
    const char *parameters;
    const char *body;
} kEmulatedProcedures[] = {
    {"sp1_getCfg", "@Campo",
     "SELECT TOP 1 Valor, ValorAux FROM TA_CONFIGURACION WHERE Clave = @Campo "
     "ORDER BY CASE WHEN Grupo = 'DATOS' THEN 0 ELSE 1 END"},
};

} // namespace

// What the T-SQL adapter keeps per connection: the columns of the tables it asked
// for, the translations of the texts already run (a program runs the same texts
// over and over) and the procedures EXEC can call. A CREATE, ALTER or DROP run on
// the connection forgets the schema and the translations.
class TsqlSession final : public tsql::SchemaSource {
public:
    TsqlSession()
    {
        for (const auto &p : kEmulatedProcedures)
            procedures_.insert(QString::fromLatin1(p.name).toUpper(),
                               tsql::Procedure{QString::fromLatin1(p.parameters).split(QLatin1Char(','), Qt::SkipEmptyParts),
                                               QString::fromLatin1(p.body)});
    }

    std::shared_ptr<const tsql::TableColumns> columns(const QString &table) override
    {
        const QString key = table.toUpper();
        const auto known = tables_.constFind(key);
        if (known != tables_.constEnd())
            return known.value();
        if (!backend_)
            return nullptr;
        StatementResult r;
        std::vector<Error> errs;
        const bool ran = backend_->run(QStringLiteral("PRAGMA table_info(%1)").arg(tsql::sqliteName(table)), r, errs);
        if (!ran || !errs.empty() || r.table.rowCount() == 0) {
            // Not cached: the table may be made later by another connection; nor is
            // the translation that asked (it read no column's type). A schema that
            // could not be read (a lock the user stopped waiting for) is the
            // statement's failure: it is not run on a guess.
            missed_ = true;
            if (!ran || !errs.empty())
                schemaErrors_.insert(schemaErrors_.end(), errs.begin(), errs.end());
            if (!ran && schemaErrors_.empty())
                schemaErrors_.push_back(makeError(0, QStringLiteral("HY000"), QStringLiteral("No se pudo leer el esquema."),
                                                  backend_->dbmsName()));
            return nullptr;
        }
        auto cols = std::make_shared<tsql::TableColumns>();
        for (long i = 0; i < r.table.rowCount(); ++i) {
            cols->names << r.table.cell(i, 1).toString().toUpper();
            cols->types.push_back(tsql::columnTypeOf(r.table.cell(i, 2).toString()));
            cols->whole.push_back(tsql::wholeNumberType(r.table.cell(i, 2).toString()));
        }
        tables_.insert(key, cols);
        return cols;
    }

    // Moves the failures of the last translation's schema reads into `errs`; true when
    // there were any (the statement is then not run).
    bool schemaFailed(std::vector<Error> &errs)
    {
        if (schemaErrors_.empty())
            return false;
        errs.insert(errs.end(), schemaErrors_.begin(), schemaErrors_.end());
        schemaErrors_.clear();
        return true;
    }

    std::shared_ptr<const tsql::Script> translate(Backend &backend, const QString &text, tsql::Options options)
    {
        schemaErrors_.clear();
        const QString key = prefix(options) + text;
        const auto hit = translations_.constFind(key);
        if (hit != translations_.constEnd())
            return hit.value();
        backend_ = &backend;
        missed_ = false;
        options.schema = this;
        options.procedures = &procedures_;
        auto script = std::make_shared<const tsql::Script>(tsql::translate(text, options));
        backend_ = nullptr;
        if (missed_)
            return script;
        if (translations_.size() >= kMaxTranslations)
            translations_.clear();
        translations_.insert(key, script);
        return script;
    }

    // The translation of a text's shape, its literals written as parameters, with the
    // values the text's literals bind in `values`. Null when the text has no literal a
    // parameter can take, changes the schema or cannot be translated: it then runs as
    // it is. A literal that the translation had to keep in the text (converted, in a
    // select list, naming a column) is part of the key with its text.
    std::shared_ptr<const tsql::Script> shaped(Backend &backend, const QString &text, tsql::Options options,
                                               std::shared_ptr<const std::vector<vb::Variant>> &values)
    {
        schemaErrors_.clear();
        QHash<QString, Seen> &texts = textsFor(options);
        const auto seen = texts.constFind(text);
        if (seen != texts.constEnd()) {
            ++seen->use->askedAgain;
            values = seen->values;
            return seen->script;
        }
        tsql::Shape shape = tsql::shapeOf(text, options);
        if (shape.key.isEmpty() || shape.literals.empty() || shape.literals.size() > kMaxLiterals)
            return nullptr;
        QString key = std::move(shape.key);
        key.prepend(prefix(options));   // in the room the shape's reading left: no copy of the text
        auto entry = shapes_.find(key);
        if (entry != shapes_.end()) {
            if (entry->bound.empty())
                return nullptr;
            const auto hit = entry->byFixed.constFind(fixedKey(entry->bound, shape.literals));
            if (hit != entry->byFixed.constEnd()) {
                values = remember(texts, text, hit.value(), shape.literals, entry->use);
                return hit.value();
            }
        }
        backend_ = &backend;
        missed_ = false;
        options.schema = this;
        options.procedures = &procedures_;
        options.literalParameters = true;
        auto script = std::make_shared<const tsql::Script>(tsql::translate(text, options));
        backend_ = nullptr;
        // A table the text names that was not there: the text runs as it is, and its
        // shape is read again next time (the table may be made meanwhile).
        if (!script->ok() || script->changesSchema || missed_)
            return nullptr;
        std::vector<char> bound(shape.literals.size(), 0);
        markBound(script->steps, bound);
        if (std::find(bound.begin(), bound.end(), 1) == bound.end())
            bound.clear();
        if (entry == shapes_.end()) {
            if (shapes_.size() >= kMaxTranslations)
                shapes_.clear();
            entry = shapes_.insert(key, Shaped{bound, {}, std::make_shared<ShapeUse>()});
        }
        if (bound.empty())
            return nullptr;
        if (entry->bound != bound) {
            values = valuesOf(shape.literals);
            return script;      // bound otherwise than the shape's first text: not kept
        }
        if (entry->byFixed.size() >= kMaxFixed)
            entry->byFixed.clear();
        entry->byFixed.insert(fixedKey(bound, shape.literals), script);
        values = remember(texts, text, script, shape.literals, entry->use);
        return script;
    }

    void forget()
    {
        tables_.clear();
        translations_.clear();
        shapes_.clear();
        forgetTexts();
    }

    const tsql::Procedure *procedure(const QString &name) const
    {
        const auto found = procedures_.constFind(name.toUpper());
        return found == procedures_.constEnd() ? nullptr : &found.value();
    }

    void registerProcedure(const QString &name, const tsql::Procedure &p)
    {
        procedures_.insert(name.toUpper(), p);
        translations_.clear();
        shapes_.clear();
        forgetTexts();
    }

private:
    static QString prefix(const tsql::Options &options)
    {
        // The session's own readings, without bound names, are made once.
        static const QString plain[2][3] = {
            {QStringLiteral("0B|"), QStringLiteral("1B|"), QStringLiteral("2B|")},
            {QStringLiteral("0C|"), QStringLiteral("1C|"), QStringLiteral("2C|")},
        };
        const int order = int(options.dateOrder);
        if (options.boundParameters.isEmpty() && order >= 0 && order < 3)
            return plain[options.collation ? 1 : 0][order];
        return QString::number(order) + QLatin1Char(options.collation ? 'C' : 'B')
            + options.boundParameters.join(QLatin1Char(',')) + QLatin1Char('|');
    }

    static std::shared_ptr<const std::vector<vb::Variant>> valuesOf(const std::vector<tsql::Literal> &literals)
    {
        auto values = std::make_shared<std::vector<vb::Variant>>();
        values->reserve(literals.size());
        for (const tsql::Literal &l : literals)
            values->push_back(literalValue(l));
        return values;
    }

    static void markBound(const std::vector<tsql::Step> &steps, std::vector<char> &bound)
    {
        for (const tsql::Step &s : steps) {
            for (const int place : s.literals)
                bound[size_t(place)] = 1;
            markBound(s.thenSteps, bound);
            markBound(s.elseSteps, bound);
        }
    }

    // The texts of the literals a shape keeps in its statements.
    static QString fixedKey(const std::vector<char> &bound, const std::vector<tsql::Literal> &literals)
    {
        QString key;
        for (size_t i = 0; i < literals.size(); ++i)
            if (!bound[i])
                key += literals[i].value + QChar(0x1);
        return key;
    }

    // How the texts of one shape are asked: those kept, and how often one was
    // asked again.
    struct ShapeUse {
        int remembered = 0;
        int askedAgain = 0;
    };

    struct Seen {
        std::shared_ptr<const tsql::Script> script;
        std::shared_ptr<const std::vector<vb::Variant>> values;
        std::shared_ptr<ShapeUse> use;
    };

    // A text run again (a program runs the same texts over and over) skips the
    // reading of its shape and of its literals' values. A shape whose texts are
    // hardly ever asked twice (a look-up a row of a list, each of its own order)
    // keeps no more of them: each would only push out one that is.
    static std::shared_ptr<const std::vector<vb::Variant>> remember(QHash<QString, Seen> &texts, const QString &text,
                                                                    const std::shared_ptr<const tsql::Script> &script,
                                                                    const std::vector<tsql::Literal> &literals,
                                                                    const std::shared_ptr<ShapeUse> &use)
    {
        auto values = valuesOf(literals);
        if (use->remembered >= kRememberedFreely && use->askedAgain * 4 < use->remembered)
            return values;
        if (texts.size() >= kMaxTranslations)
            texts.clear();
        texts.insert(text, Seen{script, values, use});
        ++use->remembered;
        return values;
    }

    // By the session's reading (prefix()), then by text: the session's own readings
    // without bound names in an array, asked without hashing their prefix.
    QHash<QString, Seen> plainTexts_[2][3];
    QHash<QString, QHash<QString, Seen>> texts_;

    QHash<QString, Seen> &textsFor(const tsql::Options &options)
    {
        const int order = int(options.dateOrder);
        if (options.boundParameters.isEmpty() && order >= 0 && order < 3)
            return plainTexts_[options.collation ? 1 : 0][order];
        return texts_[prefix(options)];
    }

    void forgetTexts()
    {
        for (auto &porOrden : plainTexts_)
            for (QHash<QString, Seen> &t : porOrden)
                t.clear();
        texts_.clear();
    }

    // A shape and the translations of its texts, by the literals kept in them.
    struct Shaped {
        std::vector<char> bound;     // per literal: written as a parameter; empty: none is
        QHash<QString, std::shared_ptr<const tsql::Script>> byFixed;
        std::shared_ptr<ShapeUse> use;
    };

    static constexpr qsizetype kMaxTranslations = 2000;
    static constexpr size_t kMaxLiterals = 200;
    static constexpr int kRememberedFreely = 64;   // texts of a shape kept before its use counts
    static constexpr qsizetype kMaxFixed = 64;
    QHash<QString, Shaped> shapes_;
    Backend *backend_ = nullptr;
    bool missed_ = false;   // the translation under way asked for a table there is not
    std::vector<Error> schemaErrors_;   // its schema reads that failed
    QHash<QString, std::shared_ptr<const tsql::TableColumns>> tables_;
    QHash<QString, std::shared_ptr<const tsql::Script>> translations_;
    tsql::Procedures procedures_;
};

[[noreturn]] void throwAdo(long number, const QString &description, const QString &source)
{
    throw vb::VbError(number, description, source);
}

[[noreturn]] void throwFirst(const std::vector<Error> &errs) { throw vb::VbError(toErrObject(errs.front())); }

void traceStatement(const QString &text)
{
    if (traceHook())
        traceHook()(text);
}

std::unique_ptr<Backend> makeBackend(const BackendTarget &target)
{
    return target.kind == BackendTarget::Sqlite ? makeSqliteBackend() : makeOdbcBackend();
}

namespace {
BackendFactory &factorySlot()
{
    static BackendFactory factory;
    return factory;
}
} // namespace

bool TranCount::held(Backend &b)
{
    if (b.transactionStands())
        return true;
    reset();
    return false;
}

int TranCount::level(Backend &b) { return held(b) ? 1 + nested_ : 0; }

bool TranCount::begin(Backend &b, std::vector<Error> &errs, const QString &name)
{
    if (held(b)) {
        ++nested_;
        return true;
    }
    if (!b.begin(errs))
        return false;
    name_ = name;
    return true;
}

bool TranCount::commit(Backend &b, std::vector<Error> &errs)
{
    if (held(b) && nested_ > 0) {
        --nested_;
        return true;
    }
    return b.commit(errs);
}

// Names are compared as SQL Server compares them, with their letter case, whatever the
// database's collation.
bool TranCount::rollback(Backend &b, std::vector<Error> &errs, const QString &name)
{
    if (!name.isEmpty() && held(b) && name != name_) {
        errs.push_back(unknownTransactionNameError(name, b.dbmsName()));
        return false;
    }
    reset();
    return b.rollback(errs);
}

BackendFactory backendFactory() { return factorySlot(); }
void setBackendFactory(BackendFactory factory) { factorySlot() = std::move(factory); }

} // namespace detail

vb::ErrObject toErrObject(const Error &e)
{
    vb::ErrObject o;
    o.Number = e.Number;
    o.Description = e.Description;
    o.Source = e.Source;
    o.NativeError = e.NativeError;
    o.SQLState = e.SQLState;
    return o;
}

using namespace detail;

namespace detail {
BusyWaitHook &busyWaitHook()
{
    static BusyWaitHook hook;
    return hook;
}
} // namespace detail

void setBusyWaitHook(BusyWaitHook hook) { detail::busyWaitHook() = std::move(hook); }

void setStatementTrace(StatementTrace trace)
{
    traceHook() = std::move(trace);
}

// Another connection that added a column or a table (or this one, outside the
// adapter) changed what the kept columns and translations were read from: they are
// read again, so that every statement answers as on a fresh connection.
void Connection::Impl::forgetStaleSchema()
{
    if (backend->schemaChanged())
        adapter->forget();
}

void Connection::Impl::run(const QString &text, RunOutcome &out, bool wantRowid)
{
    if (nulOutsideALiteral(text, !backend->needsTsqlAdapter())) {
        out.errs.push_back(nulOutsideALiteralError(backend->dbmsName()));
        return;
    }
    if (!backend->needsTsqlAdapter()) {
        std::vector<StatementResult> results;
        backend->runBatch(text, results, out.errs);
        for (StatementResult &r : results) {
            if (r.affected >= 0)
                out.affected = (out.affected < 0 ? 0 : out.affected) + r.affected;
            if (r.hasRows && !out.hasResult) {
                out.hasResult = true;
                out.table = std::move(r.table);
            }
        }
        return;
    }
    forgetStaleSchema();
    tsql::Options options;
    options.collation = backend->hasSqlServerCollation();
    options.dateOrder = dateOrder;
    if (!wantRowid && backend->keepsPreparedStatements()) {
        std::shared_ptr<const std::vector<vb::Variant>> values;
        const std::shared_ptr<const tsql::Script> shaped = adapter->shaped(*backend, text, options, values);
        if (adapter->schemaFailed(out.errs))
            return;
        if (shaped) {
            if (refusedForItsComparisons(text, options, out.errs) || !batchCompiles(*backend, *shaped, out.errs))
                return;
            ScriptRunner runner{*backend, levels, out, false, values.get(), {}};
            runner.steps(shaped->steps);
            return;
        }
    }
    const std::shared_ptr<const tsql::Script> script = adapter->translate(*backend, text, options);
    if (adapter->schemaFailed(out.errs))
        return;
    if (!script->ok()) {
        out.errs.push_back(makeError(102, QStringLiteral("42000"), script->error, backend->dbmsName()));
        return;
    }
    if (refusedForItsComparisons(text, options, out.errs))
        return;
    if (!batchCompiles(*backend, *script, out.errs))
        return;
    ScriptRunner runner{*backend, levels, out, wantRowid, nullptr, [&](const QString &statement) {
                            if (statement.isEmpty()) {
                                adapter->forget();
                                return std::shared_ptr<const tsql::Script>();
                            }
                            return adapter->translate(*backend, statement, options);
                        }};
    runner.steps(script->steps);
    if (script->changesSchema)
        adapter->forget();
}

// Without the SQLSRV collation and the server functions (the SQLite ODBC driver that did
// not load the program's extension) the adapter leaves out what needs them, and texts
// are compared by the engine's own rules: 'abc' and 'ABC', or 'abc ' and 'abc', differ,
// and LIKE '[a]%' is another pattern. A read shows what it finds; a write would change
// other rows than the server's and be reported done. So a text holding a statement that
// writes rows and that the adapter writes otherwise with them is refused whole before
// any of it runs, naming that statement; the rows stay as they were.
bool Connection::Impl::refusedForItsComparisons(const QString &text, tsql::Options options, std::vector<Error> &errs)
{
    if (backend->hasSqlServerCollation())
        return false;
    options.literalParameters = false;
    std::vector<Error> ignored;
    const std::shared_ptr<const tsql::Script> without = adapter->translate(*backend, text, options);
    adapter->schemaFailed(ignored);
    if (!without || !without->ok() || !anyWrite(without->steps))
        return false;
    const tsql::Script &script = *without;
    options.collation = true;
    const std::shared_ptr<const tsql::Script> with = adapter->translate(*backend, text, options);
    adapter->schemaFailed(ignored);
    static const std::vector<tsql::Step> unread;   // not translated with them: every write differs
    const tsql::Step *write = writeOfOtherComparisons(script.steps, with && with->ok() ? with->steps : unread);
    if (!write)
        return false;
    errs.push_back(makeError(0, QStringLiteral("HY000"),
                             QStringLiteral("No se ejecutó: la sentencia escribe según comparaciones de textos, y esta "
                                            "conexión no tiene la intercalación %1 con que el servidor las hace: %2")
                                 .arg(QLatin1String(tsql::kCollation), write->original.trimmed()),
                             backend->dbmsName()));
    return true;
}

namespace {

// Adds one statement's result to the run's: its changed rows and its first rows.
void keep(RunOutcome &out, StatementResult &r)
{
    if (r.affected >= 0)
        out.affected = (out.affected < 0 ? 0 : out.affected) + r.affected;
    if (r.hasRows && !out.hasResult) {
        out.hasResult = true;
        out.table = std::move(r.table);
    }
}

} // namespace

// T-SQL text for the adapter in which each of `names` ("@Name") stands for the
// value of its position, bound to every statement it becomes. `what` names the
// text in the refusal of a step that is not a plain statement.
void Connection::Impl::runBoundScript(const QString &text, const QStringList &names,
                                      const std::vector<vb::Variant> &values, const QString &what, RunOutcome &out)
{
    if (nulOutsideALiteral(text, false)) {
        out.errs.push_back(nulOutsideALiteralError(backend->dbmsName()));
        return;
    }
    forgetStaleSchema();
    tsql::Options options;
    options.collation = backend->hasSqlServerCollation();
    options.dateOrder = dateOrder;
    for (const QString &p : names)
        options.boundParameters << p.trimmed().toUpper();
    const std::shared_ptr<const tsql::Script> script = adapter->translate(*backend, text, options);
    if (adapter->schemaFailed(out.errs))
        return;
    if (!script->ok()) {
        out.errs.push_back(makeError(102, QStringLiteral("42000"), script->error, backend->dbmsName()));
        return;
    }
    if (refusedForItsComparisons(text, options, out.errs))
        return;
    for (const tsql::Step &step : script->steps) {
        if (step.kind == tsql::Step::NoOp)
            continue;
        if (step.kind != tsql::Step::Sql) {
            out.errs.push_back(makeError(102, QStringLiteral("42000"),
                                         QStringLiteral("the emulation of %1 runs only plain statements").arg(what),
                                         backend->dbmsName()));
            return;
        }
        StatementResult r;
        if (!backend->runPrepared(step.sql, values, r, out.errs))
            return;
        keep(out, r);
    }
}

void Connection::Impl::runProcedure(const QString &name, const std::vector<vb::Variant> &values, RunOutcome &out)
{
    if (!backend->needsTsqlAdapter()) {
        QStringList marks;
        for (size_t i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        QString procName = name;
        procName.replace(QLatin1Char('"'), QString());
        StatementResult r;
        if (backend->runPrepared(QStringLiteral("{CALL %1(%2)}").arg(procName, marks.join(QLatin1Char(','))), values, r, out.errs))
            keep(out, r);
        return;
    }
    const tsql::Procedure *proc = adapter->procedure(name);
    if (!proc) {
        out.errs.push_back(makeError(2812, QStringLiteral("42000"),
                                     QStringLiteral("Could not find stored procedure '%1'.").arg(name), backend->dbmsName()));
        return;
    }
    if (values.size() < size_t(proc->parameters.size())) {
        out.errs.push_back(makeError(201, QStringLiteral("42000"),
                                     QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not supplied.")
                                         .arg(name, proc->parameters.value(qsizetype(values.size()))),
                                     backend->dbmsName()));
        return;
    }
    runBoundScript(proc->body, proc->parameters, values, name, out);
}

void Connection::Impl::runWithParameters(const QString &text, const QStringList &names,
                                         const std::vector<vb::Variant> &values, RunOutcome &out)
{
    if (backend->needsTsqlAdapter()) {
        runBoundScript(text, names, values, QStringLiteral("a text command"), out);
        return;
    }
    // The server takes "?" markers, one value per marker in the order they come:
    // each "@Name" token (never one inside a literal) becomes a marker.
    if (nulOutsideALiteral(text, true)) {
        out.errs.push_back(nulOutsideALiteralError(backend->dbmsName()));
        return;
    }
    const tsql::LexResult lexed = tsql::lex(text);
    if (!lexed.error.isEmpty()) {
        out.errs.push_back(makeError(102, QStringLiteral("42000"), lexed.error, backend->dbmsName()));
        return;
    }
    QString sql;
    std::vector<vb::Variant> ordered;
    for (const tsql::Token &t : lexed.tokens) {
        qsizetype i = -1;
        for (qsizetype k = 0; t.is(tsql::Token::Variable) && k < names.size() && i < 0; ++k)
            if (names[k].trimmed().compare(t.text, Qt::CaseInsensitive) == 0)
                i = k;
        if (i < 0 || size_t(i) >= values.size()) {
            sql += t.text;
            continue;
        }
        sql += QLatin1Char('?');
        ordered.push_back(values[size_t(i)]);
    }
    StatementResult r;
    if (backend->runPrepared(sql, ordered, r, out.errs))
        keep(out, r);
}

Connection::Impl::Impl() : adapter(std::make_unique<detail::TsqlSession>()) {}
Connection::Impl::~Impl() = default;

Connection::Connection() : d_(std::make_unique<Impl>()) {}

void Connection::registerProcedure(const QString &name, const QStringList &parameters, const QString &body)
{
    d_->adapter->registerProcedure(name, tsql::Procedure{parameters, body});
}

Connection::~Connection()
{
    if (d_->backend)
        d_->backend->close();
}

QString Connection::ConnectionString() const { return d_->connectionString; }
void Connection::setConnectionString(const QString &s)
{
    if (State() == adStateOpen)
        throwAdo(adErrObjectOpen, QStringLiteral("No se puede cambiar la cadena de conexión con la conexión abierta."), kConnectionSource);
    d_->connectionString = s;
}
long Connection::ConnectionTimeout() const { return d_->connectionTimeout; }
void Connection::setConnectionTimeout(long seconds) { d_->connectionTimeout = seconds; }
long Connection::CommandTimeout() const { return d_->commandTimeout; }
void Connection::setCommandTimeout(long seconds)
{
    d_->commandTimeout = seconds;
    if (d_->isOpen())
        d_->backend->setCommandTimeout(seconds);
}
int Connection::CursorLocation() const { return d_->cursorLocation; }
void Connection::setCursorLocation(int location) { d_->cursorLocation = location; }
long Connection::IsolationLevel() const { return d_->isolationLevel; }
void Connection::setIsolationLevel(long level) { d_->isolationLevel = level; }
QString Connection::Provider() const { return d_->target.provider; }

QString Connection::DefaultDatabase() const
{
    if (d_->defaultDatabase.isEmpty() && d_->isOpen() && d_->target.kind == BackendTarget::Sqlite)
        return QFileInfo(d_->target.sqliteFile).completeBaseName();
    return d_->defaultDatabase;
}

void Connection::setDefaultDatabase(const QString &name)
{
    if (d_->isOpen() && !d_->backend->needsTsqlAdapter() && !name.trimmed().isEmpty()) {
        errors_.Clear();
        std::vector<StatementResult> results;
        std::vector<Error> errs;
        QString quoted = name.trimmed();
        quoted.replace(QLatin1String("]"), QLatin1String("]]"));
        if (!d_->backend->runBatch(QStringLiteral("USE [") + quoted + QLatin1Char(']'), results, errs)) {
            for (const Error &e : errs)
                errors_.Add(e);
            throwFirst(errs);
        }
    }
    d_->defaultDatabase = name;
}

namespace {

// A value of a "key=value;" string, quoted when it could end the pair.
QString connectionValue(const QString &value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && value.trimmed() == value)
        return value;
    QString q = value;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

void Connection::Open(const QString &connectionString, const QString &userId, const QString &password, long)
{
    if (State() == adStateOpen)
        throwAdo(adErrObjectOpen, QStringLiteral("La operación no se permite: la conexión ya está abierta."), kConnectionSource);
    errors_.Clear();
    if (!connectionString.isEmpty())
        d_->connectionString = connectionString;
    // A user and password given to Open win over those of the string; they are
    // not kept in ConnectionString.
    QString full = d_->connectionString;
    auto add = [&full](const char *key, const QString &value) {
        if (value.isEmpty())
            return;
        if (!full.trimmed().isEmpty() && !full.trimmed().endsWith(QLatin1Char(';')))
            full += QLatin1Char(';');
        full += QLatin1String(key) + QLatin1Char('=') + connectionValue(value) + QLatin1Char(';');
    };
    add("User ID", userId);
    add("Password", password);
    d_->target = translateConnectionString(full);
    d_->adapter->forget();
    d_->levels.reset();
    // The session reads text dates in the program's regional date order, as a server
    // login of the program's language does.
    switch (vb::regional().dateOrder) {
    case vb::DateOrder::MDY: d_->dateOrder = tsql::DateOrder::MDY; break;
    case vb::DateOrder::YMD: d_->dateOrder = tsql::DateOrder::YMD; break;
    default: d_->dateOrder = tsql::DateOrder::DMY; break;
    }
    std::vector<Error> errs;
    if (d_->target.kind == BackendTarget::Invalid) {
        Error e;
        e.Number = -2147217805;   // the initialisation string does not follow the rules
        e.Description = d_->target.error.isEmpty() ? QStringLiteral("La cadena de conexión no es válida.") : d_->target.error;
        e.Source = kConnectionSource;
        errs.push_back(e);
    } else {
        const BackendFactory factory = backendFactory();
        d_->backend = factory ? factory(d_->target) : makeBackend(d_->target);
        d_->backend->setCommandTimeout(d_->commandTimeout);
        if (!d_->backend->open(d_->target, d_->connectionTimeout, errs))
            d_->backend.reset();
        else if (errs.empty())
            d_->backend->setCommandTimeout(d_->commandTimeout);
    }
    if (!d_->isOpen()) {
        d_->backend.reset();
        if (errs.empty())
            errs.push_back(makeError(0, QStringLiteral("08001"), QStringLiteral("No se pudo abrir la conexión."), kConnectionSource));
        for (const Error &e : errs)
            errors_.Add(e);
        throwFirst(errs);
    }
    // Informational messages of a successful open stay in the list.
    for (const Error &e : errs)
        errors_.Add(e);
}

void Connection::Close()
{
    if (!d_->backend)
        throwAdo(adErrObjectClosed, QStringLiteral("La operación no se permite: la conexión está cerrada."), kConnectionSource);
    d_->backend->close();
    d_->backend.reset();
}

int Connection::State() const { return d_->isOpen() ? adStateOpen : adStateClosed; }

static void requireOpenConnection(const Connection::Impl &d)
{
    if (!d.isOpen())
        throwAdo(adErrInvalidConnection, QStringLiteral("La conexión está cerrada o no es válida en este contexto."),
                 QStringLiteral("ADODB.Connection"));
}

RecordsetPtr Connection::Execute(const QString &commandText, long *recordsAffected, long options)
{
    traceStatement(commandText);
    if (recordsAffected)
        *recordsAffected = -1;
    requireOpenConnection(*d_);
    errors_.Clear();
    QString text = commandText;
    if (options != -1 && (options & adCmdTable) && !(options & adCmdText))
        text = QStringLiteral("SELECT * FROM ") + commandText;
    else if (options != -1 && (options & adCmdStoredProc))
        text = QStringLiteral("EXEC ") + commandText;
    RunOutcome out;
    d_->run(text, out, false);
    if (recordsAffected)
        *recordsAffected = out.affected;
    for (const Error &e : out.errs)
        errors_.Add(e);
    if (!out.errs.empty())
        throwFirst(out.errs);
    RecordsetPtr rs = Recordset::create();
    if (out.hasResult && !(options != -1 && (options & adExecuteNoRecords))) {
        Recordset::Data &rd = rs->data();
        rd.conn = shared_from_this();
        rd.source = commandText;
        rd.load(std::move(out.table), 0);
    }
    return rs;
}

void Connection::beginReadGroup()
{
    if (d_->isOpen())
        d_->backend->setReadGroup(true);
}

void Connection::endReadGroup()
{
    if (d_->isOpen())
        d_->backend->setReadGroup(false);
}

ReadGroupPause::ReadGroupPause() { detail::pauseReadGroups(); }
ReadGroupPause::~ReadGroupPause() { detail::resumeReadGroups(); }

long Connection::BeginTrans()
{
    requireOpenConnection(*d_);
    errors_.Clear();
    std::vector<Error> errs;
    if (!d_->levels.begin(*d_->backend, errs)) {
        for (const Error &e : errs)
            errors_.Add(e);
        throwFirst(errs);
    }
    return d_->levels.level(*d_->backend);
}

static void finishTransaction(Connection &c, bool commit)
{
    requireOpenConnection(c.impl());
    c.errors().Clear();
    std::vector<Error> errs;
    detail::Backend &b = *c.impl().backend;
    detail::TranCount &levels = c.impl().levels;
    if (!(commit ? levels.commit(b, errs) : levels.rollback(b, errs))) {
        for (const Error &e : errs)
            c.errors().Add(e);
        throwFirst(errs);
    }
}

void Connection::CommitTrans() { finishTransaction(*this, true); }
void Connection::RollbackTrans() { finishTransaction(*this, false); }

bool Connection::transactionStands() { return d_->isOpen() && d_->backend->transactionStands(); }

RecordsetPtr Connection::OpenSchema(int schema, const QList<vb::Variant> &criteria)
{
    requireOpenConnection(*d_);
    errors_.Clear();
    auto restriction = [&](int i) {
        const vb::Variant v = criteria.value(i);
        return v.isEmpty() || v.isNull() ? QString() : v.toString().trimmed();
    };
    StatementResult r;
    std::vector<Error> errs;
    bool ok;
    if (schema == adSchemaTables)
        ok = d_->backend->tables(restriction(2), restriction(3), r, errs);
    else if (schema == adSchemaColumns)
        ok = d_->backend->columns(restriction(2), restriction(3), r, errs);
    else
        throwAdo(adErrFeatureNotAvailable, QStringLiteral("El proveedor no admite el esquema %1.").arg(schema), kConnectionSource);
    if (!ok || !errs.empty()) {
        if (errs.empty())
            errs.push_back(makeError(0, QStringLiteral("HY000"), QStringLiteral("No se pudo leer el esquema."), kConnectionSource));
        for (const Error &e : errs)
            errors_.Add(e);
        throwFirst(errs);
    }
    RecordsetPtr rs = Recordset::create();
    Recordset::Data &rd = rs->data();
    rd.conn = shared_from_this();
    rd.load(std::move(r.table), 0);
    return rs;
}

QString Connection::backendName() const
{
    return d_->isOpen() ? d_->backend->dbmsName() : QString();
}


} // namespace ado
