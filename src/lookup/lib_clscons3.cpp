#include "lookup/lib_clscons3.h"
#include "platform/ui/teclas_adelantadas.h"

#include "data/db_dll.h"
#include "dorvzel2/archivo_programa.h"
#include "dorvzel2/dorvzel2.h"
#include "lookup/consulta_sql.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/lib_frmcons3tree.h"
#include "lookup/lookup_hooks.h"
#include "lookup/mascaras.h"
#include "platform/ado/ado.h"
#include "platform/ado/tsql_text.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QTreeWidget>
#include <QPointer>
#include <functional>
#include <memory>

namespace lookup {

namespace {

bool enBlanco(const QString &s) { return vb::Trim(s).isEmpty(); }

vb::Variant nivelStock(const QString &key)
{
    const QString value = cfg(key);
    if (value.isEmpty())
        return vb::Variant(0);
    return vb::Variant(value);
}

// Columns of a table whose definition is not in the file, learned from one row.
struct ColumnasTabla {
    QString lista;
    QString campoBusqueda;
};

ColumnasTabla columnasDeTabla(const QString &sql, const QString &campoBusqueda)
{
    ColumnasTabla out{QString(), campoBusqueda};
    const bool conId = vb::sameText(sql, QStringLiteral("v_mv_mutuales")) || vb::sameText(sql, QStringLiteral("V_MV_TROPA_STOCK"));
    ado::RecordsetPtr rs = ado::Recordset::create();
    vb::resumeNext([&] {
        data::gDB().AbrirRecordset(QStringLiteral("select top 1 * from ") + sql, rs, nullptr,
                                   ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    vb::resumeNext([&] {
        const ado::Fields fields = rs->fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const QString name = fields.Item(i).Name();
            const QString upper = name.toUpper();
            if (upper == QLatin1String("ID") || upper == QLatin1String("FECHAHORA_MODIFICACION")
                || upper == QLatin1String("FECHAHORA_GRABACION")) {
                if (!conId)
                    continue;
                out.campoBusqueda = name;
            } else if (upper == QLatin1String("DESCRIPCION") || upper == QLatin1String("NOMBRE")
                       || upper == QLatin1String("DETALLE")) {
                out.campoBusqueda = name;
            } else if (out.lista.isEmpty()) {
                out.campoBusqueda = name;
            }
            out.lista = name + QLatin1Char(',') + out.lista;
        }
    });
    vb::resumeNext([&] { data::gDB().CierraRecordset(rs); });
    return out;
}

[[noreturn]] void rechazar(const QString &consulta, const QString &porque) { rechazarConsulta(consulta, porque); }

// A column of a select list or of an ORDER BY is one expression: what it holds stays
// inside the list and never ends the statement or reads another table.
// A blank one is left to the engine, as a definition or a caller may leave it.
void unaColumna(const QString &consulta, const QString &que, const QString &columna)
{
    if (enBlanco(columna))
        return;
    const QString porque = ado::tsql::notOneExpression(columna);
    if (!porque.isEmpty())
        rechazar(consulta, QStringLiteral("%1 \"%2\" %3.").arg(que, columnaComoSeMuestra(columna), porque));
}

void unaTabla(const QString &consulta, const QString &tabla)
{
    if (!ado::tsql::isOneName(tabla))
        rechazar(consulta, QStringLiteral("\"%1\" no es el nombre de una tabla.").arg(vb::Trim(tabla)));
}

} // namespace

Lib_ClsCons3::Lib_ClsCons3()
{
    CmpsDevueltos = newCollection();
    Valores = newCollection();
    vb::resumeNext([&] { MuestraStock = cfg(QStringLiteral("MostrarStockenConsultas")); });
    vb::resumeNext([&] { StkNivel1 = nivelStock(QStringLiteral("Stk_Nivel1")); });
    vb::resumeNext([&] { StkNivel2 = nivelStock(QStringLiteral("Stk_Nivel2")); });
    vb::resumeNext([&] { StkNivel3 = nivelStock(QStringLiteral("Stk_Nivel3")); });
    vb::resumeNext([&] { StkNivel4 = nivelStock(QStringLiteral("Stk_Nivel4")); });
    vb::resumeNext([&] { CfgUsaConsultaLike_ = vb::sameText(cfg(QStringLiteral("UsaConsultaLike")), QStringLiteral("SI")); });
}

Lib_ClsCons3::~Lib_ClsCons3() = default;

QString Lib_ClsCons3::consultaDefinicion(const RegMascara &reg, QString &campoBusqueda, const QString &where,
                                         long n, bool &abrir)
{
    const dorvzel2::ClsUtil &util = dorvzel2::gUtil();
    QString tabla = limpiarCampoFijo(reg.Tabla);
    // The definition is read from a file others may write: its table is one name and
    // each of its columns one expression, or nothing runs.
    const QString definicion = QStringLiteral("\"%1\" del archivo de consultas \"%2\"").arg(tabla, gRutaMascaraConsultas);
    unaTabla(definicion, tabla);
    const QString columnaMal = columnaRechazada(reg.Campos);
    if (!columnaMal.isEmpty())
        rechazar(definicion, columnaMal);
    QString columnas = vb::Trim(util.Reemplazar(reg.Campos, QStringLiteral("|"), QStringLiteral(",")));
    if (columnas.startsWith(QLatin1Char(',')))
        columnas.remove(0, 1);
    if (columnas.endsWith(QLatin1Char(',')))
        columnas.chop(1);
    if (columnas.isEmpty())
        columnas = QStringLiteral("*");
    if (campoBusqueda.isEmpty()) {
        const qsizetype coma = columnas.indexOf(QLatin1Char(','));
        if (coma < 0) {
            ui::services().MsgBox(QStringLiteral("Debe configurar la consulta para esta tabla"), ui::vbInformation,
                                  QStringLiteral("Aviso al operador"));
            abrir = false;
            return {};
        }
        campoBusqueda = columnas.left(coma);
    }
    unaColumna(definicion, QStringLiteral("La columna de búsqueda"), campoBusqueda);
    QString condicion = limpiarCampoFijo(reg.Extra);
    if (enBlanco(condicion) && !enBlanco(where))
        condicion = where;
    if ((vb::sameText(tabla, QStringLiteral("VT_PROVEEDORES")) || vb::sameText(tabla, QStringLiteral("VT_CLIENTES")))
        && enBlanco(condicion))
        condicion = QStringLiteral("Dada_De_Baja = 0");
    if (vb::sameText(tabla, QStringLiteral("V_MA_ARTICULOS"))) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (enBlanco(condicion))
            condicion = QStringLiteral("SUSPENDIDO = 0");
    }
    const QString head = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + columnas
        + QStringLiteral(" FROM ") + tabla;
    abrir = true;
    const QString cabeza = head + (campoBusqueda.isEmpty() ? QStringLiteral(" with(nolock) ") : QStringLiteral("  with(nolock) "));
    const QString orden = campoBusqueda.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + campoBusqueda;
    if (enBlanco(condicion))
        return cabeza + orden;
    // The stored condition is joined as a condition: a comment or an OR of its own
    // neither swallows the ORDER BY nor widens what a caller or F5 adds later. One that
    // cannot be joined so refuses the definition.
    try {
        const QString narrowed = ado::tsql::withCondition(cabeza, condicion);
        return orden.isEmpty() ? narrowed : ado::tsql::withClauseAtEnd(narrowed, orden);
    } catch (const vb::VbError &e) {
        rechazar(definicion, e.description());
    }
}

QString Lib_ClsCons3::consultaDefault(const QString &sql, QString &campoBusqueda, const QString &where,
                                      const QString &SentenciaOpcional, long n)
{
    if (!SentenciaOpcional.isEmpty())
        return SentenciaOpcional;
    const QString consulta = QStringLiteral("\"%1\"").arg(vb::Trim(sql));
    struct Fija {
        const char *tabla, *columnas, *busqueda;
    };
    static const Fija fijas[] = {
        {"V_TA_Unidad", "Descripcion,IdUnidad", "IdUnidad"},
        {"V_TA_DEPOSITO", "Descripcion,Unidad,IdDeposito", "IdDeposito"},
        {"V_TA_STATUS", "Descripcion,Tipo,CodigoEstado", "CodigoEstado"},
    };
    QString columnas;
    bool fija = false;
    for (const Fija &f : fijas) {
        if (vb::sameText(sql, QString::fromLatin1(f.tabla))) {
            columnas = QString::fromLatin1(f.columnas);
            campoBusqueda = QString::fromLatin1(f.busqueda);
            fija = true;
            break;
        }
    }
    if (!fija) {
        const ColumnasTabla c = columnasDeTabla(sql, campoBusqueda);
        campoBusqueda = c.campoBusqueda;
        columnas = c.lista.isEmpty() ? QStringLiteral(" * ") : c.lista.left(c.lista.size() - 1);
    }
    unaColumna(consulta, QStringLiteral("La columna de búsqueda"), campoBusqueda);
    const QString head = QStringLiteral("SELECT TOP ") + QString::number(n) + QLatin1Char(' ') + columnas
        + QStringLiteral(" FROM ") + sql;
    const QString orden = QStringLiteral(" ORDER BY ") + campoBusqueda;
    if (enBlanco(where))
        return head + QLatin1Char(' ') + orden;
    try {
        return ado::tsql::withClauseAtEnd(ado::tsql::withCondition(head, where), orden);
    } catch (const vb::VbError &e) {
        rechazar(consulta, e.description());
    }
}

Lib_ClsCons3::Consulta Lib_ClsCons3::ArmarConsulta(const QString &sql, const QString &CampoBusqueda,
                                                   const QString &Where, const QString &SentenciaOpcional)
{
    Consulta c;
    c.campoBusqueda = CampoBusqueda;
    c.where = Where;
    c.abrir = true;
    const QString consulta = QStringLiteral("\"%1\"").arg(vb::Trim(sql));
    // A condition or a statement that could not be joined safely (it could widen or
    // end what it is joined to) refuses the lookup, naming it.
    const auto unida = [&](const std::function<QString()> &unir) {
        try {
            return unir();
        } catch (const vb::VbError &e) {
            if (e.number() != vb::ErrInvalidArgument)
                throw;
            rechazar(consulta, e.description());
        }
    };
    // 1. The caller's condition is wrapped in parentheses ("(A) OR (B)" too, and a
    // comment at its end never swallows the closing one). One that brings a join
    // before its own WHERE is left whole: the join is parted from it where it is joined.
    if (vb::Trim(c.where).size() > 1 && !tieneWhere(c.where))
        c.where = unida([&] { return QLatin1Char(' ') + ado::tsql::asCondition(c.where) + QLatin1Char(' '); });
    // 2. Row limit.
    const long n = topConsArt();
    // 3. Source of the query: a SELECT the caller wrote. The article view is read
    // through its stock view wherever the statement names it (never a literal).
    if (ado::tsql::hasWord(sql, "SELECT")) {
        c.sql = ado::tsql::mapNames(sql, [](const QString &nombre) -> std::optional<QString> {
            if (vb::sameText(nombre, QStringLiteral("V_MA_ARTICULOS")))
                return QStringLiteral("VT_MA_ARTICULOS");
            return std::nullopt;
        });
        if (!enBlanco(c.where)) {
            // The condition joins each SELECT's own WHERE as a condition, before its own
            // GROUP BY or ORDER BY; a condition that brings its WHERE (behind a join)
            // puts the join before it. The caller gets the condition back as it went in.
            const QString condicion = c.where;
            c.sql = unida([&] { return ado::tsql::withCondition(c.sql, condicion); });
            if (!tieneWhere(condicion))
                c.where = (tieneWhere(sql) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condicion;
        }
        return c;
    }
    // Anything else names one table: it goes into the statement as a name.
    unaTabla(consulta, sql);
    if (!gUsarMascarasConsultas) {
        c.sql = consultaDefault(sql, c.campoBusqueda, c.where, SentenciaOpcional, n);
        return c;
    }
    // The definitions file as it stands now (it can be replaced while the program
    // runs). Anything there that is not a regular file that can be read lists nothing:
    // the default lookup would drop the definition's condition.
    std::optional<QByteArray> definiciones;
    try {
        definiciones = leerDefiniciones(gRutaMascaraConsultas);
    } catch (const vb::VbError &e) {
        rechazar(consulta, e.description());
    }
    if (!definiciones) {
        c.sql = sql;
        return c;
    }
    const std::optional<RegMascara> reg = mascaraEn(*definiciones, sql);
    if (reg)
        c.sql = consultaDefinicion(*reg, c.campoBusqueda, c.where, n, c.abrir);
    else
        c.sql = consultaDefault(sql, c.campoBusqueda, c.where, SentenciaOpcional, n);
    return c;
}

void Lib_ClsCons3::mostrarLista(const QString &query, CollectionPtr cmps, const QString &Clave,
                                const QString &campoBusqueda, const QString &ValoresDefault)
{
    if (gConnString.isEmpty())
        gConnString = data::gDB().gConnString;
    QPointer<Lib_FrmCons3> dlg = new Lib_FrmCons3(QApplication::activeWindow());
    dialogo_ = dlg.data();
    struct Borrar {
        QPointer<Lib_FrmCons3> &d;
        ~Borrar() { delete d.data(); }
    } borrar{dlg};
    dlg->StkNivel1 = StkNivel1;
    dlg->StkNivel2 = StkNivel2;
    dlg->StkNivel3 = StkNivel3;
    dlg->StkNivel4 = StkNivel4;
    dlg->MuestraStock = MuestraStock;
    dlg->CfgUsaConsultaLIKE = CfgUsaConsultaLike_;
    dlg->OrdenarPorLwv = ado::tsql::topLevelWord(query, "ORDER") < 0;   // the rows come in the statement's order
    dlg->FiltroInicial = Clave;
    dlg->CampoBusqueda = campoBusqueda;
    dlg->sql = query;
    dlg->gConnString = gConnString;
    dlg->CampoDevuelto = CampoDevuelto;
    dlg->CheckBoxes = Checks;
    dlg->UsaCantidades = UsaCantidades;
    dlg->ValoresDefault = ValoresDefault;
    dlg->CmpsDevueltos = cmps;
    dlg->Valores = nullptr;
    dlg->Cantidades = nullptr;
    Valores = nullptr;
    Cantidades = nullptr;
    dlg->Form_Load();
    ui::services().ShowModal(dlg.data());
    Checks = false;
    if (dlg) {
        Valores = dlg->Valores;
        Cantidades = dlg->Cantidades;
        ValorDevuelto = dlg->ValorDevuelto;
        dlg->CampoDevuelto.clear();
        dlg->Form_Unload();
    }
    dialogo_ = nullptr;
}

void Lib_ClsCons3::mostrarArbol(const QString &query)
{
    QPointer<Lib_FrmCons3Tree> dlg = new Lib_FrmCons3Tree(QApplication::activeWindow());
    struct Borrar {
        QPointer<Lib_FrmCons3Tree> &d;
        ~Borrar() { delete d.data(); }
    } borrar{dlg};
    dlg->sql = query;
    dlg->CampoDevuelto = CampoDevuelto;
    dlg->CheckBoxes = Checks;
    Valores = nullptr;
    Cantidades = nullptr;   // a tree takes no quantities
    ui::services().ShowModal(dlg.data());
    Checks = false;
    if (dlg) {
        ValorDevuelto = dlg->ValorDevuelto;
        Valores = dlg->Valores;
        dlg->Form_Unload();
    }
}

void Lib_ClsCons3::ConsultaSearch(QString sql, CollectionPtr *CmpsDevueltosArg, const QString &Clave,
                                  QString *CampoBusqueda, QString *Where, const QString &SentenciaOpcional,
                                  bool TreeView, const QString &ValoresDefault)
{
    const ui::TeclasAdelantadas teclas;   // the keys typed ahead are the window's
    Consulta c;
    try {
        c = ArmarConsulta(sql, CampoBusqueda ? *CampoBusqueda : QString(), Where ? *Where : QString(),
                          SentenciaOpcional);
        if (CampoBusqueda)
            *CampoBusqueda = c.campoBusqueda;
        if (Where)
            *Where = c.where;
    } catch (const vb::VbError &e) {
        // A lookup whose query could not be built (a definition or a condition refused,
        // a definitions file that cannot be read) is told as a failing query is, and
        // runs nothing: no dialog, no value.
        c = Consulta{};
        ui::services().MsgBox(e.description(), ui::vbExclamation, QStringLiteral("Aviso al operador"));
    }
    CollectionPtr cmps = CmpsDevueltosArg ? *CmpsDevueltosArg : nullptr;
    if (c.abrir) {
        if (TreeView)
            vb::resumeNext([&] { mostrarArbol(c.sql); });
        else
            vb::resumeNext([&] { mostrarLista(c.sql, cmps, Clave, c.campoBusqueda, ValoresDefault); });
        dialogo_ = nullptr;
    } else {
        // No dialog: the caller must not read the previous lookup's value.
        ValorDevuelto = QString();
        Checks = false;
    }
    CampoDevuelto.clear();
    if (cmps)
        cmps->Clear();
    if (CmpsDevueltosArg && CmpsDevueltosArg != &CmpsDevueltos)
        *CmpsDevueltosArg = nullptr;
}

QString Lib_ClsCons3::mostrarOpciones(const QString &titulo, const QStringList &filas, const QList<bool> &ticks,
                                      bool checks, int largo)
{
    const ui::TeclasAdelantadas teclas;   // the keys typed ahead are the window's
    QPointer<Lib_FrmCons3> dlg = new Lib_FrmCons3(QApplication::activeWindow());
    struct Borrar {
        QPointer<Lib_FrmCons3> &d;
        ~Borrar() { delete d.data(); }
    } borrar{dlg};
    QString resultado;
    vb::resumeNext([&] { dlg->Form_Load(); });
    vb::resumeNext([&] {
        dlg->setWindowTitle(titulo);
        dlg->CmdNueva()->hide();
        dlg->relayout();   // two buttons: the dialog may be narrower
        dlg->OrdenarPorLwv = true;
        dlg->sql.clear();
        dlg->gConnString.clear();
        dlg->CampoDevuelto = titulo;
        dlg->CheckBoxes = checks;
        dlg->CmdTodos()->setVisible(checks);
    });
    vb::resumeNext([&] {
        QTreeWidget *lista = dlg->ListView1();
        lista->clear();
        lista->setColumnCount(1);
        lista->setHeaderLabels({titulo});
        QList<QTreeWidgetItem *> items;
        for (int i = 0; i < filas.size(); ++i) {
            auto *item = new QTreeWidgetItem;
            item->setText(0, filas[i]);
            if (checks)
                item->setCheckState(0, ticks.value(i) ? Qt::Checked : Qt::Unchecked);
            items << item;
        }
        lista->addTopLevelItems(items);
        if (!items.isEmpty())
            lista->setCurrentItem(items.first());
    });
    vb::resumeNext([&] {
        const QScreen *pantalla = dlg->screen() ? dlg->screen() : QGuiApplication::primaryScreen();
        const int pantallaTw = pantalla ? ui::pixelsToTwips(pantalla->availableGeometry().width()) : 1 << 20;
        const int ancho = largo * 120 < pantallaTw ? largo * 120 : pantallaTw;
        dlg->resize(ui::twipsToPixels(ancho), dlg->height());
        dlg->ListView1()->setColumnWidth(0, dlg->ListView1()->width());
        dlg->relayout();
    });
    ui::services().ShowModal(dlg.data());
    if (dlg) {
        if (checks)
            Valores = dlg->Valores;
        else
            resultado = dlg->ValorDevuelto.toString();
        dlg->Form_Unload();
    }
    return resultado;
}

QString Lib_ClsCons3::CheckOpciones(const QString &Titulo, const CollectionPtr &CmpsDevueltos, const QStringList &Opc)
{
    Q_UNUSED(CmpsDevueltos);
    QStringList filas;
    QList<bool> ticks;
    int largo = int(Titulo.size());
    for (const QString &o : Opc) {
        filas << o.mid(1);
        ticks << o.startsWith(QLatin1Char('1'));
        largo = qMax(largo, int(o.size()));
    }
    mostrarOpciones(Titulo, filas, ticks, true, largo);
    return QString();
}

QString Lib_ClsCons3::MenuOpciones(const QString &Titulo, const QStringList &Opc)
{
    int largo = int(Titulo.size());
    for (const QString &o : Opc)
        largo = qMax(largo, int(o.size()));
    return mostrarOpciones(Titulo, Opc, {}, false, largo);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString &Titulo, const QString &QueArchivo, const QString &Separador)
{
    Q_UNUSED(Separador);
    QString ruta = QueArchivo;
    ruta.remove(QLatin1Char('"'));
    // The file is read once, as ExisteArchivo would open it: a file that is there and is
    // refused (anything but a regular file, a file that cannot be read, one far beyond
    // what a list of lines holds) is named with the reason, never called missing.
    std::optional<QByteArray> leido;
    try {
        leido = dorvzel2::leerArchivoPrograma(ruta, dorvzel2::ClaseArchivo::Definiciones);
    } catch (const vb::VbError &e) {
        ui::services().MsgBox(e.description(), ui::vbExclamation);
        return QString();
    }
    if (!leido) {
        ui::services().MsgBox(QStringLiteral("No existe el archivo ") + QueArchivo
                                  + QStringLiteral(" que desea consultar consulta "),
                              ui::vbOKOnly);
        return QString();
    }
    QStringList lineas;
    QString texto = vb::fromAnsi(*leido);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    if (!texto.isEmpty() || !leido->isEmpty())
        lineas = texto.split(QLatin1Char('\n'));
    int largo = int(Titulo.size());
    for (const QString &l : lineas)
        largo = qMax(largo, int(l.size()));
    return mostrarOpciones(Titulo, lineas, {}, false, largo);
}

void rechazarConsulta(const QString &consulta, const QString &porque)
{
    throw vb::VbError(vb::ErrInvalidArgument, QStringLiteral("La consulta de %1 no se abre: %2").arg(consulta, porque));
}

namespace {
std::unique_ptr<Lib_ClsCons3> &instance()
{
    static std::unique_ptr<Lib_ClsCons3> engine;
    return engine;
}
} // namespace

Lib_ClsCons3 &gConsulta()
{
    if (!instance())
        instance() = std::make_unique<Lib_ClsCons3>();
    return *instance();
}

void releaseGlobals() { instance().reset(); }

} // namespace lookup
