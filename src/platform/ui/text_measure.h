#pragma once
// TextMeasure: the width a text takes in a window's font, in twips (the object
// the voucher grids' layouts measure their column widths with).
#include <QString>

class QWidget;

namespace ui {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int TextWidth(const QString &text) const = 0;   // twips
};

// A fixed width per character (work without a window; exact widths in checks).
class FixedTextMeasure : public TextMeasure {
public:
    explicit FixedTextMeasure(int twipsPerCharacter = 100) : perChar_(twipsPerCharacter) {}
    int TextWidth(const QString &text) const override { return int(text.size()) * perChar_; }

private:
    int perChar_;
};

// The width in a widget's current font.
class FontTextMeasure : public TextMeasure {
public:
    explicit FontTextMeasure(const QWidget &widget) : w_(widget) {}
    int TextWidth(const QString &text) const override;

private:
    const QWidget &w_;
};

} // namespace ui
