/*
 * Implements the edit box twice: MemoryEditBox keeps each member in its own field, and LineEditBox
 * reads and writes them on the wrapped QLineEdit. Both check a new MaxLength before storing it,
 * and both treat 0 as no limit.
 */
#include "platform/ui/edit_box.h"

#include "platform/runtime/vberror.h"

#include <QLineEdit>
#include <QVariant>

namespace ui {

namespace {

constexpr int kQtUnlimited = 32767;   // QLineEdit's default maximum length

void checkLength(int length)
{
    if (length < 0)
        throw vb::VbError(380, QStringLiteral("Invalid property value"), QStringLiteral("EditBox"));
}

} // namespace

void MemoryEditBox::setMaxLength(int length)
{
    checkLength(length);
    maxLength_ = length;
}

void MemoryEditBox::setText(const QString &text)
{
    // Only text set after the limit is cut: with MaxLength 3, "abcdef" is stored as "abc".
    text_ = maxLength_ > 0 ? text.left(maxLength_) : text;
}

QString LineEditBox::Name() const { return e_.objectName(); }
QString LineEditBox::DataField() const { return e_.property("DataField").toString(); }
void LineEditBox::setDataField(const QString &field) { e_.setProperty("DataField", field); }
// Any length of 32767 or more reads back as 0, so setMaxLength(0) followed by MaxLength() gives 0.
int LineEditBox::MaxLength() const { return e_.maxLength() >= kQtUnlimited ? 0 : e_.maxLength(); }

void LineEditBox::setMaxLength(int length)
{
    checkLength(length);
    e_.setMaxLength(length == 0 ? kQtUnlimited : length);
}

QString LineEditBox::Tag() const { return e_.property("Tag").toString(); }
void LineEditBox::setTag(const QString &tag) { e_.setProperty("Tag", tag); }
QString LineEditBox::Text() const { return e_.text(); }
void LineEditBox::setText(const QString &text) { e_.setText(text); }
bool LineEditBox::Visible() const { return !e_.isHidden(); }
void LineEditBox::setVisible(bool on) { e_.setVisible(on); }

} // namespace ui
