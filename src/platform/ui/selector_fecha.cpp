#include "platform/ui/selector_fecha.h"

#include "platform/runtime/datetime.h"
#include "platform/runtime/regional.h"
#include "platform/ui/campo_rechazado.h"
#include "platform/ui/ui_services.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// The input mask of a date pattern: a digit for each letter, the separators as
// they stand.
QString mascaraDe(const QString &patron)
{
    static const QString especiales = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    QString mascara;
    for (const QChar c : patron) {
        if (c.isLetter())
            mascara += QLatin1Char('9');
        else if (especiales.contains(c))
            mascara += QLatin1Char('\\') + QString(c);
        else
            mascara += c;
    }
    return mascara + QStringLiteral(";_");
}

bool esDigitoTecleado(const QKeyEvent *k)
{
    const QString t = k->text();
    return t.size() == 1 && t[0] >= u'0' && t[0] <= u'9'
           && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

QString fechaNoValida(const QString &campo, const QString &texto)
{
    return QStringLiteral("La fecha ingresada en \"%1\" no es v\u00E1lida: %2").arg(campo, texto);
}

SelectorFecha::SelectorFecha(const QDate &inicial, const QString &campo, QWidget *parent)
    : QDialog(parent), campo_(campo.trimmed().isEmpty() ? QStringLiteral("Fecha") : campo.trimmed())
{
    const vb::RegionalSettings &rs = vb::regional();
    patron_ = vb::shortDatePatternOf(rs.dateOrder, rs.dateSeparator);
    setObjectName(QStringLiteral("SelectorFecha"));
    setWindowTitle(campo.trimmed().isEmpty() ? appTitle() : campo.trimmed());

    auto *etiqueta = new QLabel(QStringLiteral("&Fecha:"), this);
    caja_ = new QLineEdit(this);
    caja_->setObjectName(QStringLiteral("TxtFecha"));
    caja_->setInputMask(mascaraDe(patron_));
    caja_->setToolTip(QString(patron_).replace(QLatin1String("yyyy"), QLatin1String("aaaa")).toLower());
    etiqueta->setBuddy(caja_);

    calendario_ = new QCalendarWidget(this);
    calendario_->setObjectName(QStringLiteral("Calendario"));
    // The calendar's own typed-date editor reads the locale's short pattern (a
    // year of two digits, days and months of one): the box above takes the digits.
    calendario_->setDateEditEnabled(false);
    // Month and day names, and the first day of the week, of the regional settings.
    calendario_->setLocale(rs.locale());
    calendario_->setFirstDayOfWeek(rs.locale().firstDayOfWeek());
    calendario_->setDateRange(vb::firstStatementDay(), vb::lastStatementDay());
    const QDate desde = inicial.isValid() && inicial >= vb::firstStatementDay() && inicial <= vb::lastStatementDay()
                            ? inicial
                            : QDate::currentDate();
    calendario_->setSelectedDate(desde);
    mostrar(desde);
    if (QAbstractItemView *dias = calendario_->findChild<QAbstractItemView *>())
        dias->installEventFilter(this);

    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = botones->button(QDialogButtonBox::Ok);
    ok->setText(buttonCaption(vbOK));
    ok->setDefault(true);
    botones->button(QDialogButtonBox::Cancel)->setText(buttonCaption(vbCancel));

    auto *fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(caja_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fila);
    layout->addWidget(calendario_);
    layout->addWidget(botones);

    connect(botones, &QDialogButtonBox::accepted, this, &SelectorFecha::aceptar);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(calendario_, &QCalendarWidget::selectionChanged, this, [this] { mostrar(calendario_->selectedDate()); });
    connect(calendario_, &QCalendarWidget::activated, this, [this](const QDate &d) {
        mostrar(d);
        aceptar();
    });
    // A whole date typed shows its month in the calendar, without writing the box
    // again under the clerk's caret.
    connect(caja_, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const QDate d = QDate::fromString(texto, patron_);
        if (d.isValid() && d >= calendario_->minimumDate() && d <= calendario_->maximumDate()) {
            const QSignalBlocker quieto(calendario_);
            calendario_->setSelectedDate(d);
        }
    });
    calendario_->setFocus();
}

void SelectorFecha::mostrar(const QDate &d)
{
    if (d.isValid())
        caja_->setText(d.toString(patron_));
}

bool SelectorFecha::eventFilter(QObject *watched, QEvent *event)
{
    // A digit typed on the calendar starts a date in the box: the box takes the
    // focus, its date selected, and the key, which the calendar would have used to
    // jump to another day.
    if (event->type() == QEvent::KeyPress && esDigitoTecleado(static_cast<QKeyEvent *>(event))) {
        const auto *k = static_cast<QKeyEvent *>(event);
        volverAlCampo(caja_);
        QKeyEvent copia(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), ushort(k->count()));
        QCoreApplication::sendEvent(caja_, &copia);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SelectorFecha::aceptar()
{
    const QString texto = caja_->text();   // the digits typed and the separators, no blank places
    const QDate d = QDate::fromString(texto, patron_);
    if (!d.isValid() || d < vb::firstStatementDay() || d > vb::lastStatementDay()) {
        const bool conDigitos = std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
        services().MsgBox(fechaNoValida(campo_, conDigitos ? texto : QString()), vbExclamation,
                          QStringLiteral("Aviso al Operador..."));
        volverAlCampo(caja_);
        return;
    }
    fecha_ = d;
    accept();
}

} // namespace ui
