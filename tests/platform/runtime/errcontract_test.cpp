#include "platform/runtime/errcontract.h"

#include <QList>
#include <gtest/gtest.h>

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
            EXPECT_EQ(Err().Description, "Path not found");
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
        EXPECT_EQ(e.description(), "File not found");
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
