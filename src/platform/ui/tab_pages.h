#pragma once
// TabPages: the tabs of a window's tabbed control, numbered from 0, with their
// captions and whether they are shown. A tab number out of range is error 380.
#include <QString>
#include <vector>

class QTabWidget;

namespace ui {

class TabPages {
public:
    virtual ~TabPages() = default;
    virtual bool TabVisible(int index) const = 0;
    virtual void setTabVisible(int index, bool on) = 0;
    virtual QString TabCaption(int index) const = 0;
    virtual void setTabCaption(int index, const QString &caption) = 0;
};

// Tabs in memory, all shown, with the given number of tabs.
class MemoryTabPages : public TabPages {
public:
    explicit MemoryTabPages(int count) : tabs_(size_t(count < 0 ? 0 : count)) {}
    bool TabVisible(int index) const override { return at(index).visible; }
    void setTabVisible(int index, bool on) override { at(index).visible = on; }
    QString TabCaption(int index) const override { return at(index).caption; }
    void setTabCaption(int index, const QString &caption) override { at(index).caption = caption; }

private:
    struct Tab { bool visible = true; QString caption; };
    Tab &at(int index) const;
    mutable std::vector<Tab> tabs_;
};

// The tabs of a QTabWidget.
class TabWidgetPages : public TabPages {
public:
    explicit TabWidgetPages(QTabWidget &tabs) : t_(tabs) {}
    bool TabVisible(int index) const override;
    void setTabVisible(int index, bool on) override;
    QString TabCaption(int index) const override;
    void setTabCaption(int index, const QString &caption) override;

private:
    void check(int index) const;
    QTabWidget &t_;
};

} // namespace ui
