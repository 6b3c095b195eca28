/*
 * A QLineEdit that speaks the window's handler contract: each key, focus and mouse event is sent
 * as a signal, with the key code and character passed by reference. The key handler is the one
 * that acts on a character a KeyPress handler changes or cancels. MaxLength maps QLineEdit's
 * largest length to 0, and setSelStart/setSelLength clamp to the text. DataField and Tag are kept
 * as dynamic properties, so any code can read them by name.
 */
#include "sheet/caja_texto.h"

#include "platform/ui/vkeys.h"

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

namespace sheet {

namespace {
constexpr int kSinLimite = 32767;   // QLineEdit's own "no limit"
}

CajaTexto::CajaTexto(QWidget *parent) : QLineEdit(parent)
{
}

QString CajaTexto::DataField() const { return property("DataField").toString(); }
void CajaTexto::setDataField(const QString &campo) { setProperty("DataField", campo); }
QString CajaTexto::Tag() const { return property("Tag").toString(); }
void CajaTexto::setTag(const QString &tag) { setProperty("Tag", tag); }

int CajaTexto::MaxLength() const
{
    const int largo = QLineEdit::maxLength();
    // QLineEdit reports 32767 when nothing was set; that value is shown as 0.
    return largo >= kSinLimite ? 0 : largo;
}

void CajaTexto::setMaxLength(int largo)
{
    // 0 or a negative length lifts the limit.
    QLineEdit::setMaxLength(largo <= 0 ? kSinLimite : largo);
}

void CajaTexto::setColores(long fondo, long letra)
{
    ui::pintarCaja(this, colorVb(fondo), colorVb(letra));
}

void CajaTexto::setSelStart(int inicio)
{
    // A start is clamped to 0 and to the text's length; for "abc", 9 gives 3.
    setCursorPosition(std::min(std::max(0, inicio), int(text().size())));
}

void CajaTexto::setSelLength(int largo)
{
    const int inicio = cursorPosition();
    // The end stops at the text's end; with cursor 1 in "abc" and length 5, the selection covers
    // characters 1 and 2.
    const int fin = std::min(int(text().size()), inicio + std::max(0, largo));
    if (fin > inicio)
        setSelection(inicio, fin - inicio);
}

void CajaTexto::keyPressEvent(QKeyEvent *event)
{
    int code = ui::vbKeyCode(event);
    if (code != 0)
        emit KeyDown(code, ui::vbShiftState(event->modifiers()));
    const int original = ui::keyAscii(event);
    int ascii = original;
    if (ascii != 0)
        emit KeyPress(ascii);
    // A handler that set the character to 0 swallows the key.
    if (original != 0 && ascii == 0) {
        event->accept();
        return;
    }
    // A handler that changed it to another printable character (for example 97 to 65) gets that
    // character inserted instead of the typed one; a change to a control code falls through to the
    // default handling.
    if (ascii != original && ascii >= 32) {
        insert(QString(QChar(ascii)));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CajaTexto::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit GotFocus();
}

void CajaTexto::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit LostFocus();
}

void CajaTexto::mousePressEvent(QMouseEvent *event)
{
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::RightButton: button = 2; break;
    case Qt::MiddleButton: button = 4; break;
    default: break;
    }
    // Left gives 1, right 2 and middle 4; any other button gives 0. The signal is sent before
    // QLineEdit moves the cursor.
    emit MouseDown(button, ui::vbShiftState(event->modifiers()));
    QLineEdit::mousePressEvent(event);
}

} // namespace sheet
