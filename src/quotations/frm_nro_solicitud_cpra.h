#pragma once
// FrmNroSolicitudCpra: the prompt for the number of the requisition to print.
// The caller sets NroSolCpra, shows it modally and reads NroSolCpra back; "Ok"
// builds it from the branch, number and letter typed. There is no cancel: the
// close box leaves the number the caller set.
#include <QDialog>
#include <QString>
#include <array>

class QLineEdit;
class QPushButton;

namespace quotations {

class FrmNroSolicitudCpra : public QDialog {
    Q_OBJECT
public:
    explicit FrmNroSolicitudCpra(QWidget *parent = nullptr);

    QString NroSolCpra;

    // Fills the three fields from NroSolCpra.
    void Form_Load();
    void cmdOk_Click();

    QLineEdit *TxtFields(int i) const { return campos_.at(size_t(i)); }
    QPushButton *cmdOk() const { return ok_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QLineEdit *, 3> campos_{};
    QPushButton *ok_ = nullptr;
};

} // namespace quotations
