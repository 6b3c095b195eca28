/*
 * Returns the focus to a refused field with its text selected; a null field is ignored.
 */
#include "platform/ui/campo_rechazado.h"

#include <QLineEdit>

namespace ui {

void volverAlCampo(QLineEdit *campo)
{
    if (!campo)
        return;
    campo->setFocus();
    campo->selectAll();
}

} // namespace ui
