#include "platform/runtime/errcontract.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/vberror.h"

#include <QList>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

using namespace vb;

TEST(VbStepRunner, RetryRunsTheFailedStepAgain)
{
    int attempts = 0, after = 0, handled = 0;
    long seenNumber = 0;
    const int result = runSteps(
        {[&] { if (++attempts < 3) raise(ErrPathNotFound, "Grabar"); }, [&] { ++after; }},
        [&](const VbError &e) {
            ++handled;
            seenNumber = Err().Number;
            EXPECT_EQ(e.source(), "Grabar");
            EXPECT_EQ(Err().Description, errorDescription(ErrPathNotFound));
            return int(AnswerRetry);
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(seenNumber, ErrPathNotFound);
    EXPECT_FALSE(Err().isSet());   // cleared once the procedure resumed
}

TEST(VbStepRunner, AnswersDecideWhatRunsNext)
{
    struct Case { int answer; int expectedResult; QList<int> expectedRun; };
    const Case cases[] = {
        {AnswerIgnore, 0, {1, 3}},
        {AnswerAbort, 3, {1}},
        {1, 1, {1}},          // any other answer leaves too
        {0, 0, {1}},
    };
    for (const Case &c : cases) {
        QList<int> run;
        const int result = StepRunner([&](const VbError &) { return c.answer; })
                               .step([&] { run << 1; })
                               .step([&] { throw VbError(ErrTypeMismatch, "Type mismatch"); })
                               .step([&] { run << 3; })
                               .run();
        EXPECT_EQ(result, c.expectedResult) << c.answer;
        EXPECT_EQ(run, c.expectedRun) << c.answer;
    }
}

// A step that runs to its end after its handler answered retry stood in for
// its failed runs: the ledger hears of what they counted, from the count when
// the step's first run began to the count when its last run began (what the
// handler counted while it decided included). A step left after a retry, or
// passed over, resolves nothing.
TEST(VbStepRunner, ARetryThatSucceedsTellsTheLedgerWhatItsFailedRunsCounted)
{
    static std::uint64_t contadas = 0;
    static QList<std::pair<std::uint64_t, std::uint64_t>> resueltas;
    setRetryLedger({[] { return contadas; },
                    [](std::uint64_t desde, std::uint64_t hasta) { resueltas.append({desde, hasta}); }});
    struct Case {
        const char *what;
        QList<int> answers;   // the handler's, one per failure
        int failures;         // runs of the second step that fail
        QList<std::pair<std::uint64_t, std::uint64_t>> resolved;
    };
    const Case cases[] = {
        {"retried once, then done", {AnswerRetry}, 1, {{1, 3}}},
        {"retried twice, then done", {AnswerRetry, AnswerRetry}, 2, {{1, 5}}},
        {"retried, then left", {AnswerRetry, AnswerAbort}, 2, {}},
        {"passed over", {AnswerIgnore}, 1, {}},
        {"never failed", {}, 0, {}},
    };
    for (const Case &c : cases) {
        contadas = 0;
        resueltas.clear();
        int runs = 0, answered = 0;
        StepRunner([&](const VbError &) {
            ++contadas;   // the handler counts too while it decides
            return c.answers.value(answered++, AnswerAbort);
        })
            .step([&] { ++contadas; })   // a step before, counted, never retried
            .step([&] {
                if (runs++ < c.failures) {
                    ++contadas;
                    throw VbError(ErrPathNotFound, "Grabar");
                }
            })
            .run();
        EXPECT_EQ(resueltas, c.resolved) << c.what;
    }
    setRetryLedger({});
}

TEST(VbStepRunner, OtherExceptionsBecomeRuntimeErrors)
{
    long number = 0;
    QString description;
    runSteps({[] { throw std::runtime_error("disk gone"); }}, [&](const VbError &e) {
        number = e.number();
        description = e.description();
        return int(AnswerIgnore);
    });
    EXPECT_EQ(number, ErrInvalidProcedureCall);
    EXPECT_EQ(description, "disk gone");
}

TEST(VbErrObject, RaiseSetsAndThrowsResumeNextKeepsTheError)
{
    try {
        Err().Raise(ErrFileNotFound, "Abrir");
        FAIL() << "Raise must throw";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number(), ErrFileNotFound);
        EXPECT_EQ(e.description(), errorDescription(ErrFileNotFound));
        EXPECT_EQ(Err().Number, ErrFileNotFound);
        EXPECT_EQ(Err().Source, "Abrir");
    }
    Err().Clear();
    EXPECT_FALSE(resumeNext([] { throw VbError(3265, "Item not found"); }));
    EXPECT_EQ(Err().Number, 3265);
    EXPECT_TRUE(resumeNext([] {}));
    EXPECT_FALSE(Err().isSet());
    try {
        Err().Raise(vb::ErrNumber(1000), "Custom", "Mi descripción");
    } catch (const VbError &e) {
        EXPECT_EQ(e.description(), "Mi descripción");
    }
    Err().Clear();
}

TEST(VbStepRunner, TheEndOfTheProgramPassesThroughHandlers)
{
    int handled = 0;
    bool after = false;
    auto handler = [&](const vb::VbError &) { ++handled; return vb::AnswerIgnore; };
    EXPECT_THROW(vb::runSteps({[] { throw vb::EndSignal(); }, [&] { after = true; }}, handler), vb::EndSignal);
    EXPECT_THROW(vb::resumeNext([] { throw vb::EndSignal(); }), vb::EndSignal);
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(after);
}

// The runtime's descriptions speak the language of the regional settings: the
// home settings show them in Spanish, as the runtime does on a Spanish desk.
TEST(VbErrorDescription, FollowsTheLanguageOfTheRegionalSettings)
{
    struct Case {
        long number;
        const char *spanish;
        const char *english;
    };
    const Case cases[] = {
        {ErrTypeMismatch, "No coinciden los tipos", "Type mismatch"},
        {ErrFileNotFound, "No se ha encontrado el archivo", "File not found"},
        {70, "Permiso denegado", "Permission denied"},
        {ErrObjectDoesNotSupport, "El objeto no admite esta propiedad o método",
         "Object doesn't support this property or method"},
        {31999, "Error definido por la aplicación o por el objeto", "Application-defined or object-defined error"},
    };
    for (const Case &c : cases) {
        {
            RegionalGuard home(RegionalSettings::spanishArgentina());
            EXPECT_EQ(errorDescription(c.number), QString::fromUtf8(c.spanish)) << c.number;
            try {
                raise(c.number);
            } catch (const VbError &e) {
                EXPECT_EQ(e.description(), QString::fromUtf8(c.spanish)) << c.number;
            }
        }
        RegionalGuard us(RegionalSettings::englishUS());
        EXPECT_EQ(errorDescription(c.number), QString::fromUtf8(c.english)) << c.number;
    }
    RegionalGuard es(RegionalSettings::fromLocale(QLocale(QLocale::Spanish, QLocale::Spain)));
    EXPECT_EQ(errorDescription(ErrTypeMismatch), QStringLiteral("No coinciden los tipos"));
    EXPECT_EQ(errorDescription(0), QString());
}

TEST(VbStepRunner, EachRowUnderTheContract)
{
    // Row 1 fails once (retried), row 3 fails (ignored), then a failure that leaves.
    QList<int> done;
    int fallos1 = 0;
    const auto fila = [&](size_t i) {
        if (i == 1 && fallos1++ == 0)
            throw VbError(ErrTypeMismatch, "Type mismatch");
        if (i == 3)
            throw VbError(ErrOverflow, "Overflow");
        if (i == 5)
            throw VbError(ErrDivisionByZero, "Division by zero");
        done << int(i);
    };
    const int result = runEach(7, fila, [](const VbError &e) {
        return e.number() == ErrTypeMismatch ? int(AnswerRetry) : e.number() == ErrOverflow ? int(AnswerIgnore) : int(AnswerAbort);
    });
    EXPECT_EQ(result, AnswerAbort);
    EXPECT_EQ(done, (QList<int>{0, 1, 2, 4}));
    EXPECT_THROW(runEach(2, [](size_t) { throw EndSignal(); }, [](const VbError &) { return int(AnswerIgnore); }),
                 EndSignal);
}

// The common failures of files and of the database are said in the program's
// language, the system's own text kept after them; any other text stays as it is.
TEST(VbErrorDescription, CommonFileAndDatabaseFailuresInSpanish)
{
    struct Case {
        QString sistema;
        const char *espanol;   // the text begins with it; null: the text is kept as it is
    };
    const Case cases[] = {
        {QString::fromLocal8Bit(std::strerror(EACCES)), "No tiene permiso"},
        {QString::fromLocal8Bit(std::strerror(ENOSPC)), "No queda espacio en el disco"},
        {QString::fromLocal8Bit(std::strerror(ENOENT)), "No existe el archivo o la carpeta"},
        {QString::fromLocal8Bit(std::strerror(EROFS)), "El disco es de solo lectura"},
        {QStringLiteral("database is locked"), "La base de datos está bloqueada"},
        {QStringLiteral("no such table: MA_NADA"), "No existe la tabla o vista"},
        {QStringLiteral("no such column: Nada"), "No existe la columna"},
        {QStringLiteral("database or disk is full"), "No queda espacio en el disco"},
        {QStringLiteral("near \"x\": syntax error"), nullptr},
    };
    for (const Case &c : cases) {
        const QString texto = vb::textoDeFallo(c.sistema);
        if (!c.espanol) {
            EXPECT_EQ(texto, c.sistema);
            continue;
        }
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.espanol))) << texto.toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral("(") + c.sistema + QStringLiteral(")"))) << texto.toStdString();
    }
}
