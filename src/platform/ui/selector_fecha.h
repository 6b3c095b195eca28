#pragma once
// The date picker of UiServices::PickDate: a month calendar under a box that holds
// the chosen date as the program writes a short date (the regional order and
// separator, "dd", "MM" and "yyyy"). The box is masked: each digit typed takes
// the next place, so "15032030" reads 15/03/2030 in a day-first region, and no key
// is lost or moved. Digits typed while the calendar has the focus go to the box,
// replacing the date it shows. A day clicked or moved to in the calendar is written
// in the box.
//
// Aceptar (or Enter in the box, or Enter or a double click on a day) takes the date
// the box holds. A date the box does not hold whole, a day that does not exist
// (31/02) or one no statement may name (before 1753) is refused with one box naming
// the field, and the clerk stays in the picker, on the box with its text selected:
// the next digits replace it. Esc and Cancelar leave with nothing chosen.
#include <QDate>
#include <QDialog>
#include <QString>

class QCalendarWidget;
class QLineEdit;

namespace ui {

// The message of a date a field refuses: La fecha ingresada en "Fecha desde" no es
// válida: 15/32/2030.
QString fechaNoValida(const QString &campo, const QString &texto);

class SelectorFecha : public QDialog {
    Q_OBJECT

public:
    // `campo`: the name the clerk knows the field by ("Fecha desde"); also the
    // window's caption. An empty name reads "Fecha".
    SelectorFecha(const QDate &inicial, const QString &campo, QWidget *parent = nullptr);

    // The date accepted (invalid until the picker is accepted).
    QDate fecha() const { return fecha_; }

    QLineEdit *caja() const { return caja_; }
    QCalendarWidget *calendario() const { return calendario_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mostrar(const QDate &d);
    void aceptar();

    QString campo_;
    QString patron_;
    QLineEdit *caja_ = nullptr;
    QCalendarWidget *calendario_ = nullptr;
    QDate fecha_;
};

} // namespace ui
