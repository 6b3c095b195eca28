/*
 * Maps the face names the windows, skins and INI may give onto families installed with matching
 * metrics, and makes that mapping and the application font take effect. The static table pairs
 * groups of face names with an ordered list of families. filaDe finds a face's group, and
 * familiasDeCara and fuenteDeCara build their family lists and fonts on it. instalarFuentes
 * registers each known face as a Qt font substitution and sets the application font. A Qt startup
 * hook runs it with its defaults as soon as the application object exists, so windows never open
 * before the mapping is in place.
 */
#include "platform/ui/fuentes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>

namespace ui {

namespace {

// Each face the windows, the skins or the INI may name, with the families that
// stand for it.
struct Familias {
    // Names that select this row, compared with letter case ignored and surrounding spaces
    // trimmed.
    QStringList caras;
    // Families in order of preference, given back for any name of the row.
    QStringList familias;
};

const QList<Familias> &tabla()
{
    // Function-local static: built once on first use and kept for the whole run, so the pointers
    // filaDe returns stay valid. Its first row also serves as the fallback for unknown faces.
    static const QList<Familias> t = {
        {{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
          QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Shell Dlg"),
          QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"),
          QStringLiteral("Verdana"), QStringLiteral("Arial Rounded MT Bold"), QStringLiteral("Sans Serif"),
          QStringLiteral("Sans"), QStringLiteral("sans-serif")},
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")}},
        {{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow")},
         {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")}},
        {{QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"), QStringLiteral("Times"),
          QStringLiteral("serif")},
         {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")}},
        {{QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), QStringLiteral("Courier"),
          QStringLiteral("monospace")},
         {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")}},
    };
    return t;
}

const Familias *filaDe(const QString &cara)
{
    const QString buscada = cara.trimmed();
    // The first row holding the name wins. The pointer is into the static table and is never owned
    // by the caller.
    for (const Familias &f : tabla())
        for (const QString &c : f.caras)
            if (c.compare(buscada, Qt::CaseInsensitive) == 0)
                return &f;
    return nullptr;
}

// The application font's installation when the program's QApplication starts:
// every process that shows one of these windows has it before its first window.
void alArrancar()
{
    instalarFuentes();
}
// Registers alArrancar to run right after the QCoreApplication object is constructed.
Q_COREAPP_STARTUP_FUNCTION(alArrancar)

} // namespace

QStringList familiasDeCara(const QString &cara)
{
    if (const Familias *f = filaDe(cara))
        return f->familias;
    // Unknown face: the first (sans-serif) row's families. The name itself leads them only if the
    // font database has it, so a blank or unavailable name never heads the list.
    QStringList familias = tabla().first().familias;
    if (!cara.trimmed().isEmpty() && QFontDatabase::hasFamily(cara.trimmed()))
        familias.prepend(cara.trimmed());
    return familias;
}

QFont fuenteDeCara(const QString &cara, double puntos)
{
    // Starts from the application font so its other attributes carry over; a size of 0 or less
    // keeps its size.
    QFont f = QGuiApplication::font();
    f.setFamilies(familiasDeCara(cara));
    if (puntos > 0)
        f.setPointSizeF(puntos);
    return f;
}

void instalarFuentes(const QString &cara, double puntos)
{
    // Does nothing unless the running application is a QApplication, for example in a process that
    // only has a QCoreApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    for (const Familias &f : tabla())
        for (const QString &c : f.caras)
            if (QFont::substitutes(c) != f.familias)
                QFont::insertSubstitutions(c, f.familias);
    QFont fuente;
    fuente.setFamilies(familiasDeCara(cara));
    fuente.setPointSizeF(puntos > 0 ? puntos : kPuntosVentanas);
    // Sets the font only when it differs in its attributes or its family list, so a repeat call
    // with the same face and size changes nothing.
    if (QApplication::font() != fuente || QApplication::font().families() != fuente.families())
        QApplication::setFont(fuente);
}

} // namespace ui
