#pragma once
// ClsUtil: text, number and date helpers, null-safe field values, code widths,
// the error box of the error contract and the stored form of passwords.
#include "platform/runtime/variant.h"
#include "platform/runtime/vberror.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace dorvzel2 {

// The days a statement may name: those SQL Server's datetime holds, 1 January 1753
// to 31 December 9999. The embedded engine and Oracle would take earlier years
// that the server refuses, so every engine is given only these.
bool FechaAdmitidaSQL(const QDate &d);
bool FechaAdmitidaSQL(vb::DateValue d);

class ClsUtil {
public:
    // The value, Null as an empty text.
    vb::Variant ValorSinNulo(const vb::Variant &v) const;

    // The number in a text read by the regional settings: a four-decimal
    // currency value, a double, a whole number (CLng rounding). A blank text
    // and a text that is no number give 0.
    vb::Currency ValorMoneda(const QString &t) const;
    double ValorDoble(const QString &t) const;
    long ValorEntero(const QString &t) const;

    // The text without every occurrence of the given characters (or texts).
    QString QuitarCaracteres(const QString &t, const QString &c1, const QString &c2 = {},
                             const QString &c3 = {}) const;
    // Every `a` replaced by `b`, letter case respected.
    QString Reemplazar(const QString &t, const QString &a, const QString &b) const;
    // Every `a` replaced by `b`, letter case ignored.
    QString ReemplazarTexto(const QString &t, const QString &a, const QString &b) const;
    // Exactly n characters: cut, or filled with blanks on the right.
    QString AjustarLargo(const QString &t, int n) const;
    // The trimmed text right-aligned in n characters with leading blanks; a
    // longer text is returned whole (a number is never cut).
    QString AlinearNumero(const QString &t, int n) const;
    // The number of words (runs of characters between blanks, tabs and line breaks).
    int CantidadPalabras(const QString &t) const;
    // The usable text of a fixed-length field: Chr(0) removed, trailing blanks cut.
    QString TextoDeFijo(const QString &t) const;
    // True when `value` equals one of `items`, trimmed and without regard to case.
    bool EstaEnArreglo(const QString &value, const QStringList &items) const;
    // A voucher type as the rows left it ("'OC'" or " oc"): apostrophes removed,
    // trimmed, in capitals.
    QString ConvertirTipo(const QString &t) const;

    // The stored form of a code column of width n: a code made of digits is
    // right-aligned with leading blanks ("1", 4 -> "   1"); other codes and
    // codes wider than n are returned unchanged. Without a width (n < 0) the
    // code is returned trimmed.
    QString FormatoCodigo(const QString &t, int n = -1) const;

    // The date a text stands for as FechaSQL reads it (by the regional
    // settings, a two-digit year in 1930-2029), when it is one a statement may
    // name (FechaAdmitidaSQL); nothing otherwise. A check made before FechaSQL
    // reads through it, so the check and the literal never read a text apart.
    std::optional<vb::DateValue> FechaDeTexto(const QString &t) const;

    // A complete date literal for a comparison in the connected database's
    // dialect (see settings.h). The text is read by FechaDeTexto; a text that is
    // no date, or one before 1753, raises error 13, so nothing but a well-formed
    // literal the server takes ever reaches a statement.
    //   SQL Server / embedded: CONVERT(datetime, 'yyyy-mm-dd hh:mm:ss', 120)
    //   Oracle:                TO_DATE('yyyy-mm-dd hh:mm:ss', 'YYYY-MM-DD HH24:MI:SS')
    QString FechaSQL(const QString &t) const;
    // The same literal for a date and time held as a value (the clock's Now,
    // a stored date): no text reading, so no regional order can change the day.
    // A date outside FechaAdmitidaSQL raises error 13.
    QString FechaHoraSQL(vb::DateValue d) const;

    // The folder with one trailing separator ("/" added when it ends in
    // neither "/" nor "\"); an empty folder stays empty.
    QString AgregarBarra(const QString &folder) const;

    // The stored form of a password: the UTF-8 bytes mixed with the password
    // key (settings.h) and written in base64url without padding, so it holds
    // only letters, digits, "-" and "_". DecodificarClave gives the text back;
    // a text that is not a stored form decodes to "".
    QString CodificarClave(const QString &plain) const;
    QString DecodificarClave(const QString &stored) const;

    // The error box of the error contract: "Ha ocurrido el Siguiente Error ("
    // number ") " description, with the given buttons (default abort, retry,
    // ignore and the critical icon = 18) and the program's title. Returns the
    // answer; error number 0 shows nothing and returns 0. `routine` names the
    // failing procedure (kept for the caller's record, not shown).
    int ManejarError(const vb::ErrObject &err, int buttons = 18, const QString &routine = {}) const;
    int ManejarError(const vb::VbError &err, int buttons = 18, const QString &routine = {}) const;

    // The date picker: starts from the date in `t` as FechaDeTexto reads it
    // (today when `t` is none); when the user accepts, `t` receives the date as a
    // short date of the regional settings (four digits of year), which FechaDeTexto
    // reads back as that date. Returns true when accepted. `campo`: the name the
    // clerk knows the field by, which the picker shows and names a refused date by.
    bool ElegirFecha(QString &t, const QString &campo = {}) const;

    // Window hooks: a top-level window gets the program's title when it has
    // none; nothing else is done.
    void InicializarFormulario(QWidget *window, int mode = 0) const;
    void AlCargarFormulario(QWidget *window) const;
    void AlDescargarFormulario(QWidget *window, const QString &extra = {}) const;
};

} // namespace dorvzel2
