/*
 * Builds the window as a vertical layout: a toolbar named tbarimp on top, then three grids named
 * in order, each owned by the window.
 */
#include "eliminacion/frm_mv_ventas.h"

#include "platform/ui/flexgrid.h"

#include <QToolBar>
#include <QVBoxLayout>

namespace voucherpicker {

FrmMvVentas::FrmMvVentas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMvVentas"));
    auto *caja = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("tbarimp"));
    caja->addWidget(barra);
    for (int i = 0; i < 3; ++i) {
        grillas_[i] = new ui::FlexGrid(this);
        // The name counts from 1 while the index counts from 0: grillas_[0] is MSFlexGrid1 and
        // grillas_[2] is MSFlexGrid3.
        grillas_[i]->setObjectName(QStringLiteral("MSFlexGrid%1").arg(i + 1));
        caja->addWidget(grillas_[i]);
    }
}

void FrmMvVentas::AgregoRegargo(const QString &) {}
void FrmMvVentas::AnulacionCompleta(const QString &, const QString &, const QString &, const QString &) {}
void FrmMvVentas::ObtieneBorrador() {}

} // namespace voucherpicker
