#pragma once
// Form1: the main window of the physical-deletion program. Behind the deletion
// password and the user's right, it deletes one stored voucher with every row it
// left, all or nothing, and records it in the audit table and in VMELI.LOG.
#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace voucher {
class ClsCmnCptes;
}

namespace voucherpicker {

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The load after the family's start-up: the look of the window, and the
    // refusal when no deletion password was configured.
    void Form_Load();
    // Empties the five voucher fields.
    void Inicializa();

    void txtPassWord_Change();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    QLineEdit *txtPassWord() const { return password_; }
    QGroupBox *FrmDetalle() const { return detalle_; }
    QLineEdit *txtTC() const { return tc_; }
    QLineEdit *txtSUC() const { return suc_; }
    QLineEdit *txtNRO() const { return nro_; }
    QLineEdit *txtLetra() const { return letra_; }
    QLineEdit *txtComplemento() const { return complemento_; }
    QPushButton *CmdAceptar() const { return aceptar_; }
    QPushButton *CmdCancelar() const { return cancelar_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *campo(QWidget *padre, const char *nombre, int left, int top, int width);
    void eliminar();
    void elegirCampo(QLineEdit *campo);

    QLineEdit *password_ = nullptr;
    QGroupBox *detalle_ = nullptr;
    QLineEdit *tc_ = nullptr, *suc_ = nullptr, *nro_ = nullptr, *letra_ = nullptr, *complemento_ = nullptr;
    QPushButton *aceptar_ = nullptr;
    QPushButton *cancelar_ = nullptr;
    std::unique_ptr<voucher::ClsCmnCptes> cmnCptes_;
};

} // namespace voucherpicker
