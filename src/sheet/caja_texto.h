#pragma once
// CajaTexto: the sheet's one-line text box. It raises the key, focus and mouse
// events as the window's handlers take them (key codes and characters as
// numbers, a handler may cancel a character by setting it to 0 or change it),
// and carries the text box settings the window reads: DataField and Tag as the
// dynamic properties "DataField" and "Tag", MaxLength with 0 for no limit.
#include "platform/ui/colores_caja.h"

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace sheet {

class CajaTexto : public QLineEdit {
    Q_OBJECT
public:
    explicit CajaTexto(QWidget *parent = nullptr);

    QString DataField() const;
    void setDataField(const QString &campo);
    QString Tag() const;
    void setTag(const QString &tag);
    // 0: no limit.
    int MaxLength() const;
    void setMaxLength(int largo);

    // Colours as numbers red + 256 * green + 65536 * blue.
    void setColores(long fondo, long letra);

    // The selection as the window's handlers set it (characters from 0).
    void setSelStart(int inicio);
    void setSelLength(int largo);
    int SelStart() const { return cursorPosition(); }

signals:
    void KeyDown(int &keyCode, int shift);
    void KeyPress(int &keyAscii);
    void GotFocus();
    void LostFocus();
    void MouseDown(int button, int shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

using ui::colorVb;

} // namespace sheet
