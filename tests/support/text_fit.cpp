/*
 * Finds texts that a window shows cut off. textosCortados walks every child widget visible within
 * the window and measures labels, push buttons, line edits, combo box items and header captions
 * with the widget's own font metrics. Each measure is compared against the room the control leaves
 * once its margins and frames are taken off. Every comparison goes through cortado, which returns
 * a failure line only when the text is too big. The lambda anotar keeps just the non-empty lines,
 * so the result lists only the texts that do not fit.
 */
#include "support/text_fit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

QString sinMnemonico(QString texto)
{
    // A doubled ampersand is a literal one, so it is parked as \x01 while single ampersands
    // (mnemonic markers) are removed. For example, "&&Save &As" becomes "\x01Save &As", then
    // "\x01Save As", then "&Save As".
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return texto;
}

QString nombre(const QWidget *w)
{
    // Widgets in a control array carry an Index property, so a failure names them like "Text1(2)";
    // widgets without it show the object name alone.
    const QVariant indice = w->property("Index");
    return w->objectName() + (indice.isValid() ? QStringLiteral("(%1)").arg(indice.toInt()) : QString());
}

} // namespace

QString cortado(const QString &donde, const QString &texto, int ancho, int lugar)
{
    // An empty string means the text fits, including an exact fit. For example, ancho 89 and lugar
    // 88 give "Label1 'x': 89 > 88".
    if (ancho <= lugar)
        return QString();
    return QStringLiteral("%1 '%2': %3 > %4").arg(donde, texto).arg(ancho).arg(lugar);
}

QStringList textosCortados(const QWidget *window)
{
    QStringList out;
    const auto anotar = [&](const QString &linea) {
        if (!linea.isEmpty())
            out << linea;
    };
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // Checks visibility relative to the window, so an offscreen window that has never been
        // shown is still measured.
        if (!w->isVisibleTo(window))
            continue;
        const QFontMetrics fm(w->font());
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            const QString texto = l->text();
            // Rich text is skipped because plain font metrics cannot measure its markup.
            if (texto.isEmpty() || l->textFormat() == Qt::RichText)
                continue;
            // The margin is taken off on each side as well as the contents rectangle.
            const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap()) {
                // A wrapped label is laid out at its real width inside a very tall box, so only
                // the height it needs is compared.
                const QRect necesario = fm.boundingRect(QRect(0, 0, cr.width(), 100000), Qt::TextWordWrap, texto);
                anotar(cortado(nombre(l) + QStringLiteral(" (height)"), texto, necesario.height(), cr.height()));
            } else {
                anotar(cortado(nombre(l), texto, fm.horizontalAdvance(texto), cr.width()));
            }
            // A single-line label must be one font line tall. Passing 0 for a wrapped label leaves
            // its height to the check above.
            anotar(cortado(nombre(l) + QStringLiteral(" (height)"), texto, l->wordWrap() ? 0 : fm.height(), cr.height()));
        } else if (const auto *b = qobject_cast<const QPushButton *>(w)) {
            // Mnemonic ampersands are not drawn, so they must not count toward the width.
            const QString texto = sinMnemonico(b->text());
            if (texto.isEmpty())
                continue;
            // Border and padding of the flat look (4 pixels a side), or the
            // style's own button margin.
            const int margen = b->isFlat() ? 4 : b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 + 2;
            // The margin is removed from both sides of the button's width.
            anotar(cortado(nombre(b), texto, fm.horizontalAdvance(texto), b->width() - 2 * margen));
            // The button's height is compared with 1 pixel taken off each side.
            anotar(cortado(nombre(b) + QStringLiteral(" (height)"), texto, fm.height(), b->height() - 2));
        } else if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
            // As QLineEdit lays its text out: inside the frame and the text
            // margins, 2 pixels a side, less the font's leftmost bearing; the
            // text's width unrounded (a hint a fraction too long is elided).
            const int marco = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
            const QMargins m = e->textMargins();
            // For example, a frame of 2 and no text margins leave the contents width less 8
            // pixels, and less again when the font's glyphs reach left of their origin.
            const int lugar = e->contentsRect().width() - 2 * marco - 4 - m.left() - m.right()
                              - std::max(0, -fm.minLeftBearing());
            const QFontMetricsF fmf(e->font());
            // In a non-Normal echo mode the text is not drawn as written, so only the placeholder
            // is measured.
            for (const QString &texto : {e->echoMode() == QLineEdit::Normal ? e->text() : QString(), e->placeholderText()})
                if (!texto.isEmpty())
                    anotar(cortado(nombre(e), texto, int(std::ceil(fmf.horizontalAdvance(texto))), lugar));
            // The height is checked even when the box is empty.
            anotar(cortado(nombre(e) + QStringLiteral(" (height)"), e->text(), fm.height(), e->contentsRect().height() - 2 * marco));
        } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
            // Every item is measured, not just the current one, against the box width less 24
            // pixels.
            for (int i = 0; i < c->count(); ++i)
                anotar(cortado(nombre(c), c->itemText(i), fm.horizontalAdvance(c->itemText(i)), c->width() - 24));
        } else if (const auto *h = qobject_cast<const QHeaderView *>(w)) {
            // A list's column headers: each caption within its section, less the
            // style's margins on both sides; a grid's row headers within the
            // header's width.
            const QAbstractItemModel *m = h->model();
            const int margen = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            const QFontMetrics fh(h->font());
            // A header without a model has no captions, so nothing is checked.
            for (int i = 0; m && i < h->count(); ++i) {
                // Hidden or collapsed sections show no caption, so they cannot be cut.
                if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
                    continue;
                const QString texto = m->headerData(i, h->orientation()).toString();
                const int lugar = h->orientation() == Qt::Horizontal ? h->sectionSize(i) : h->width();
                anotar(cortado(nombre(h) + QStringLiteral(" [%1]").arg(i), texto, fh.horizontalAdvance(texto),
                               lugar - 2 * margen));
            }
        }
    }
    return out;
}

} // namespace testsupport
