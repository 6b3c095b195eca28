#pragma once
// StatusPanels: the panels of a window's status bar, numbered from 1, each with a
// key and a text. A panel number out of range is error 35600 ("Index out of
// bounds").
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QStatusBar;

namespace ui {

class StatusPanels {
public:
    virtual ~StatusPanels() = default;
    virtual int Count() const = 0;
    virtual QString Key(int index) const = 0;
    virtual QString Text(int index) const = 0;
    virtual void setText(int index, const QString &text) = 0;
};

// Panels in memory, one per key.
class MemoryStatusPanels : public StatusPanels {
public:
    explicit MemoryStatusPanels(const QStringList &keys);
    int Count() const override { return int(panels_.size()); }
    QString Key(int index) const override;
    QString Text(int index) const override;
    void setText(int index, const QString &text) override;

private:
    struct Panel { QString key, text; };
    const Panel &at(int index) const;
    std::vector<Panel> panels_;
};

// The panels of a QStatusBar: labels added with addPanel, in that order; a
// panel's key is its label's object name.
class StatusBarPanels : public StatusPanels {
public:
    explicit StatusBarPanels(QStatusBar &bar) : bar_(bar) {}
    QLabel *addPanel(const QString &key, const QString &text = {});
    int Count() const override { return int(labels_.size()); }
    QString Key(int index) const override;
    QString Text(int index) const override;
    void setText(int index, const QString &text) override;

private:
    QLabel *at(int index) const;
    QStatusBar &bar_;
    std::vector<QLabel *> labels_;
};

} // namespace ui
