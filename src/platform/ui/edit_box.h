#pragma once
// EditBox: the text box a window lays over a grid cell for in-place editing, with
// the members the voucher object sets: its control name, the data field and the
// lookup source (Tag) of the column being edited, the most characters the user may
// type (0: no limit), its text and whether it is shown.
#include <QString>

class QLineEdit;

namespace ui {

class EditBox {
public:
    virtual ~EditBox() = default;
    virtual QString Name() const = 0;
    virtual QString DataField() const = 0;
    virtual void setDataField(const QString &field) = 0;
    virtual int MaxLength() const = 0;
    virtual void setMaxLength(int length) = 0;               // 0: no limit; < 0 is error 380
    virtual QString Tag() const = 0;
    virtual void setTag(const QString &tag) = 0;
    virtual QString Text() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual bool Visible() const = 0;
    virtual void setVisible(bool on) = 0;
};

// An edit box in memory. A MaxLength cuts the text set afterwards as the user's
// typing would be cut.
class MemoryEditBox : public EditBox {
public:
    explicit MemoryEditBox(QString name) : name_(std::move(name)) {}
    QString Name() const override { return name_; }
    QString DataField() const override { return dataField_; }
    void setDataField(const QString &field) override { dataField_ = field; }
    int MaxLength() const override { return maxLength_; }
    void setMaxLength(int length) override;
    QString Tag() const override { return tag_; }
    void setTag(const QString &tag) override { tag_ = tag; }
    QString Text() const override { return text_; }
    void setText(const QString &text) override;
    bool Visible() const override { return visible_; }
    void setVisible(bool on) override { visible_ = on; }

private:
    QString name_, dataField_, tag_, text_;
    int maxLength_ = 0;
    bool visible_ = true;
};

// A window's QLineEdit as an EditBox: the name is the widget's object name,
// DataField and Tag are the widget's properties "DataField" and "Tag", MaxLength 0
// is the line edit's own unlimited length, Visible is "not hidden" (a box of a
// window not shown yet may still be visible).
class LineEditBox : public EditBox {
public:
    explicit LineEditBox(QLineEdit &edit) : e_(edit) {}
    QLineEdit &edit() const { return e_; }
    QString Name() const override;
    QString DataField() const override;
    void setDataField(const QString &field) override;
    int MaxLength() const override;
    void setMaxLength(int length) override;
    QString Tag() const override;
    void setTag(const QString &tag) override;
    QString Text() const override;
    void setText(const QString &text) override;
    bool Visible() const override;
    void setVisible(bool on) override;

private:
    QLineEdit &e_;
};

} // namespace ui
