/*
 * Keeps one wait window, built on first use, with three centred labels: a bold title, a detail and
 * a progress text. Mostrar and Actualizar build it, show it centred on its owner and let it paint.
 * Cerrar hides and deletes it, and the destructor calls Cerrar. Aparte hides a showing window
 * while it lives and shows it again afterwards.
 */
#include "dorvzel2/clsespera.h"

#include "platform/ui/ui_services.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace dorvzel2 {

ClsEspera::~ClsEspera() { Cerrar(); }

void ClsEspera::ensureWindow()
{
    if (window_)
        return;
    // Above the program's own windows only, never above other programs.
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(QStringLiteral("frmEspera"));
    // A window the user closes is deleted, and the QPointer members then read null, so the next
    // ensureWindow builds a fresh one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(w);
    title_ = new QLabel(w);
    detail_ = new QLabel(w);
    progress_ = new QLabel(w);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    for (QLabel *l : {title_.data(), detail_.data(), progress_.data()}) {
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    }
    window_ = w;
}

// The wait window opens in the middle of the window it waits for, or of the
// screen while the program has none yet.
void ClsEspera::showCentred()
{
    window_->adjustSize();
    ui::centreOnOwner(window_);
    window_->show();
}

void ClsEspera::Mostrar(const QString &texto, int mode)
{
    Q_UNUSED(mode);
    ensureWindow();
    window_->setWindowTitle(texto.isEmpty() ? ui::appTitle() : texto);
    showCentred();
    window_->raise();
    // User input stays queued: the window paints, but no click or key reaches the program
    // mid-operation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ClsEspera::Actualizar(int mode, const QString &titulo, const QString &detalle, const QString &progreso)
{
    Q_UNUSED(mode);
    ensureWindow();
    title_->setText(titulo);
    detail_->setText(detalle);
    progress_->setText(progreso);
    if (!window_->isVisible())
        showCentred();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ClsEspera::Cerrar()
{
    if (!window_)
        return;
    QWidget *w = window_;
    window_ = nullptr;
    w->hide();
    delete w;
}

ClsEspera::Aparte::Aparte(ClsEspera &espera) : espera_(espera), estaba_(espera.Visible())
{
    if (estaba_)
        espera_.window_->hide();
}

ClsEspera::Aparte::~Aparte()
{
    // Only a window that was showing when it was stepped aside, and that no Cerrar deleted
    // meanwhile, comes back.
    if (estaba_ && espera_.window_)
        espera_.showCentred();
}

bool ClsEspera::Visible() const { return window_ && window_->isVisible(); }
QString ClsEspera::Titulo() const { return title_ ? title_->text() : QString(); }
QString ClsEspera::Detalle() const { return detail_ ? detail_->text() : QString(); }
QString ClsEspera::Progreso() const { return progress_ ? progress_->text() : QString(); }

} // namespace dorvzel2
