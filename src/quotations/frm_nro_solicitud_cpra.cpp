/*
 * Builds the fixed-size prompt for a requisition number, made of three fields placed in twips:
 * branch, number and letter. Form_Load splits the caller's NroSolCpra into those fields, and Ok
 * joins them back through NumeroSolicitud and hides the dialog. An event filter on each field
 * hands Enter to the shared keyboard helper so the focus moves on.
 */
#include "quotations/frm_nro_solicitud_cpra.h"

#include "dorvzel2/dorvzel2.h"
#include "platform/ui/twips.h"
#include "platform/ui/vkeys.h"
#include "quotations/sentencias.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quotations {

FrmNroSolicitudCpra::FrmNroSolicitudCpra(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNroSolicitudCpra"));
    setWindowTitle(QStringLiteral("Nro de Solicitud de Cpra"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *titulo = new QLabel(QStringLiteral("Ingrese el número de la Solicitud de Cpra que desea imprimir:"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    ui::placeTwips(titulo, 120, 60, 4440, 255);
    titulo->resize(titulo->sizeHint().width(), titulo->height());
    auto *etiqueta = new QLabel(QStringLiteral("Nº de Solicitud:"), this);
    ui::placeTwips(etiqueta, 120, 480, 1300, 255);
    etiqueta->resize(etiqueta->sizeHint().width(), etiqueta->height());
    // Per field: its data field name, its maximum length, and its left edge and width in twips.
    // The entries are in the order of campos_.
    const struct {
        const char *dataField;
        int largo, left, width;
    } kCampos[] = {{"SUCURSAL", 4, 1560, 555}, {"NUMERO", 8, 2130, 975}, {"LETRA", 1, 3120, 315}};
    // campos_ holds three entries, one per row of kCampos.
    for (size_t i = 0; i < campos_.size(); ++i) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("TxtFields%1").arg(i));
        t->setProperty("DataField", QString::fromLatin1(kCampos[i].dataField));
        t->setMaxLength(kCampos[i].largo);
        ui::placeTwips(t, kCampos[i].left, 450, kCampos[i].width, 285);
        // The dialog filters each field's keys so that Enter can move the focus.
        t->installEventFilter(this);
        campos_[i] = t;
    }
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("cmdOk"));
    ok_->setAutoDefault(true);
    ui::placeTwips(ok_, 3600, 420, 855, 375);
    // The dialog is widened past 4680 twips when the bold title's natural width would overflow it.
    const int ancho = std::max(ui::twipsToPixels(4680), titulo->geometry().right() + 10);
    setFixedSize(ancho, ui::twipsToPixels(1050));
    connect(ok_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

void FrmNroSolicitudCpra::Form_Load()
{
    const dorvzel2::ClsTeclado &t = dorvzel2::gTeclado();
    // NroSolCpra is split as 4 + 8 + 1 characters: 0..3 branch, 4..11 number, 12 letter. A shorter
    // string leaves the later fields empty, because mid past the end yields empty text.
    campos_[size_t(t.IndiceCampo(QStringLiteral("sucursal"), campos_))]->setText(NroSolCpra.mid(0, 4));
    campos_[size_t(t.IndiceCampo(QStringLiteral("numero"), campos_))]->setText(NroSolCpra.mid(4, 8));
    campos_[size_t(t.IndiceCampo(QStringLiteral("Letra"), campos_))]->setText(NroSolCpra.mid(12, 1));
}

void FrmNroSolicitudCpra::cmdOk_Click()
{
    // Reads the fields by their construction order (branch, number, letter) rather than through
    // IndiceCampo.
    NroSolCpra = NumeroSolicitud(campos_[0]->text(), campos_[1]->text(), campos_[2]->text());
    hide();
}

bool FrmNroSolicitudCpra::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int code = ui::vbKeyCode(static_cast<QKeyEvent *>(event));
        // Only Enter (13) is handed to PasarFoco. When PasarFoco reports that it moved the focus,
        // the key is consumed; otherwise it goes on to the default handling.
        if (code == 13 && dorvzel2::gTeclado().PasarFoco(code, 0, static_cast<QWidget *>(watched)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quotations
