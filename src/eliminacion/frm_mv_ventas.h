#pragma once
// FrmMvVentas: an empty shell kept for the family's programs that name it; its
// members do nothing and nothing shows it.
#include <QString>
#include <QWidget>

namespace ui {
class FlexGrid;
}

namespace voucherpicker {

class FrmMvVentas : public QWidget {
    Q_OBJECT
public:
    explicit FrmMvVentas(QWidget *parent = nullptr);

    void AgregoRegargo(const QString &cualquierimporte);
    void AnulacionCompleta(const QString &TC, const QString &Sucursal, const QString &Numero, const QString &letra);
    void ObtieneBorrador();

private:
    ui::FlexGrid *grillas_[3] = {};
};

} // namespace voucherpicker
