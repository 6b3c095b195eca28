/*
 * Checks that toAnsi, appendAnsi and fromAnsi convert between Qt strings and single-byte text.
 * Each character takes one byte, a character with no code becomes one question mark, and all 256
 * byte values read and write back unchanged.
 */
#include "platform/runtime/celltext.h"
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

using namespace vb;

TEST(VbAnsiCodePage, RoundTripOfSpanishTextAndEuro)
{
    const QString text = QStringLiteral("ñáü€ ÑÁÜ ¿¡ Chr255:") + QChar(0xFF);
    const QByteArray bytes = toAnsi(text);
    // Every character of this text has a code, so the byte count equals the character count.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(bytes.left(4), QByteArray("\xF1\xE1\xFC\x80"));
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0xFF);
    EXPECT_EQ(fromAnsi(bytes), text);
}

TEST(VbAnsiCodePage, CharactersWithoutACodeBecomeQuestionMarks)
{
    struct Case { QString text; QByteArray bytes; };
    const Case cases[] = {
        {QStringLiteral("a中b"), "a?b"},
        {QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("y"), "x?y"},  // one character, one "?"
        {QStringLiteral("“quoted” – ok"), "\x93quoted\x94 \x96 ok"},
        {QString(), QByteArray()},
        {QStringLiteral("\U0001F600"), "?"},   // a pair at the very end
        {QString(QChar(0xD800)), "?"},          // a lone high surrogate at the end
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toAnsi(c.text), c.bytes) << c.text.toStdString();
        // Appended after bytes already in a buffer: the same bytes follow them.
        QByteArray buffer("<TR>");
        appendAnsi(buffer, c.text);
        EXPECT_EQ(buffer, QByteArray("<TR>") + c.bytes) << c.text.toStdString();
    }
}

TEST(VbAnsiCodePage, EveryByteReadsAndWritesBack)
{
    QByteArray all;
    // Builds the 256 byte values 0 to 255 in order.
    for (int i = 0; i < 256; ++i) all.append(char(i));
    // Reading then writing back gives the same bytes, so fromAnsi maps no two bytes to the same
    // character.
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
    EXPECT_EQ(fromAnsi(QByteArray("\x80\x9F")), QStringLiteral("€Ÿ"));
}
