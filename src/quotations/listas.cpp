// The requisition lists (by article or by requester, the detail of the clicked
// row, the sort by a header) and the selection of their rows into the request's
// article lines and providers.
#include "quotations/frm_solicitud_admin.h"

#include "data/db_dll.h"
#include "dorvzel2/dorvzel2.h"
#include "platform/runtime/collation.h"
#include "platform/runtime/errcontract.h"
#include "platform/runtime/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "platform/ui/ui_services.h"
#include "quotations/articulos.h"
#include "quotations/grabacion.h"
#include "quotations/lectura.h"
#include "quotations/sentencias.h"
#include "session/ayudas.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>

namespace quotations {

namespace {

const QString kVarios = QStringLiteral("VARIOS         ");
const QString kDetalle = QStringLiteral("Detalle de Solicitud de Compra");

// A quantity as the request's lines show it: the configured decimals, no
// thousands separator.
QString cantidad(double valor)
{
    return session::FmtMoneda(vb::Variant(valor).toString(), session::kDecimalesConfigurados, false);
}

// The groups of requisition lines a request's line is made of.
void ponerFuentes(ui::ListView *art, int fila, const Fuentes &f)
{
    art->setText(fila, 5, cantidad(CantidadDe(f)));
    art->setRowData(fila, QVariant::fromValue(f));
}

Fuentes fuentesDe(const ui::ListView *art, int fila) { return art->rowData(fila).value<Fuentes>(); }

// The request's line of an article and description taken out: the groups of
// requisition lines it was made of (nothing when there is none).
Fuentes sacar(ui::ListView *art, const QString &codigo, const QString &descripcion)
{
    const int n = art->count();
    for (int i = 0; i < n; ++i) {
        if (vb::igualEnBase(art->text(i, 1), codigo) && vb::igualEnBase(art->text(i, 2), descripcion)) {
            const Fuentes f = fuentesDe(art, i);
            art->removeRow(i);
            return f;
        }
    }
    return {};
}

// A request's line made of `f`, appended unchecked: its quantity is theirs.
int agregarLinea(ui::ListView *art, const QString &codigo, const QString &descripcion, const Fuentes &f)
{
    const int r = art->addRow();
    art->setText(r, 1, codigo);
    art->setText(r, 2, descripcion);
    ponerFuentes(art, r, f);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// the lists

void FrmSolicitudAdmin::CargaVista()
{
    optArticulos_->setEnabled(true);
    optUsuarios_->setEnabled(true);
    // The detail is emptied with the lists: its caption names nothing either.
    lblDet_->setText(kDetalle);
    if (optArticulos_->isChecked()) {
        ColumnasArticulos(lvwCab_);
        ColumnasSolicitudes(lvwDet_);
        CargaArticulos(lvwCab_, -1);
    } else {
        ColumnasArticulos(lvwDet_);
        ColumnasSolicitudes(lvwCab_);
        CargaSolicitudes(lvwCab_, -1);
    }
}

// A new size lays the columns out again and keeps the rows and their ticks:
// refilling would drop ticks whose quantities the request keeps.
void FrmSolicitudAdmin::AnchosVista()
{
    if (lvwCab_->columns() == 0)
        return;
    if (optArticulos_->isChecked()) {
        anchosArticulos(lvwCab_);
        anchosSolicitudes(lvwDet_);
    } else {
        anchosArticulos(lvwDet_);
        anchosSolicitudes(lvwCab_);
    }
}

void FrmSolicitudAdmin::ColumnasArticulos(ui::ListView *lista)
{
    lista->clearColumns();
    for (const char *c : {"", "Código", "Descripción", "Marca", "Presentacion", "Cantidad", "U.M."})
        lista->addColumn(QString::fromUtf8(c), 0);
    anchosArticulos(lista);
}

void FrmSolicitudAdmin::anchosArticulos(ui::ListView *lista)
{
    const double w = ui::pixelsToTwips(lista->width()) / 7.0;
    const bool porArticulo = optArticulos_->isChecked();
    const double anchos[] = {porArticulo ? 300.0 : 0.0, w - 1000, w + (porArticulo ? 3900 : 4200),
                             w - 1000, w - 1000, w - 1000, w - 400};
    for (int i = 0; i < 7; ++i)
        lista->setColumnWidthTwips(i, int(anchos[i]));
}

void FrmSolicitudAdmin::ColumnasSolicitudes(ui::ListView *lista)
{
    lista->clearColumns();
    for (const char *c : {"", "Usuario", "Cantidad", "Comentario", "Fecha", "Fecha Entrega", "NroSolicitud", "Proveedor",
                          "U.Negocio"})
        lista->addColumn(QString::fromUtf8(c), 0);
    anchosSolicitudes(lista);
}

void FrmSolicitudAdmin::anchosSolicitudes(ui::ListView *lista)
{
    const double w = ui::pixelsToTwips(lista->width()) / 6.0;
    const bool porArticulo = optArticulos_->isChecked();
    const double anchos[] = {porArticulo ? 0.0 : 300.0, porArticulo ? 2300.0 : 2000.0, w - 1000,
                             w + (porArticulo ? 2850 : 2900), w - 1000, porArticulo ? 1150.0 : 1100.0,
                             0, porArticulo ? 2300.0 : 2000.0, porArticulo ? 800.0 : 1000.0};
    for (int i = 0; i < 9; ++i)
        lista->setColumnWidthTwips(i, int(anchos[i]));
}

void FrmSolicitudAdmin::CargaArticulos(ui::ListView *lista, int fila)
{
    data::DB_Dll &db = data::gDB();
    if (!db.gOpenFlag)
        return;
    const QString sql = fila < 0 ? SentenciaArticulos() : SentenciaArticulos(lvwCab_->text(fila, 6), true);
    LeerFilas(sql, [&](const ado::RecordsetPtr &rs) {
        const int r = lista->addRow();
        lista->setText(r, 1, vb::Trim(Texto(rs, "IdArticulo")));
        lista->setText(r, 2, Texto(rs, "Descripcion"));
        lista->setText(r, 3, Texto(rs, "Marca"));
        lista->setText(r, 4, Texto(rs, "Presentacion"));
        const vb::Variant cantidad = Valor(rs, "Cantidad");
        lista->setText(r, 5, cantidad.toString());
        lista->setSortKey(r, 5, ui::numberSortKey(cantidad));
        lista->setText(r, 6, Texto(rs, "unimed"));
    });
}

void FrmSolicitudAdmin::CargaSolicitudes(ui::ListView *lista, int fila)
{
    data::DB_Dll &db = data::gDB();
    if (!db.gOpenFlag)
        return;
    const QString sql = fila < 0 ? SentenciaSolicitudes()
                                 : SentenciaSolicitudesDeArticulo(CodigoGuardado(lvwCab_->text(fila, 1)),
                                                                  lvwCab_->text(fila, 2));
    LeerFilas(sql, [&](const ado::RecordsetPtr &rs) {
        const int r = lista->addRow();
        int c = 1;
        for (const char *campo : {"Usuario", "Cantidad", "Comentario", "FechaCarga", "FechaComprometido", "nrosolicitud",
                                  "ProveedorSug", "UNegocio"}) {
            const vb::Variant valor = Valor(rs, campo);
            lista->setText(r, c, valor.toString());
            // The quantity and the two dates sort by their values.
            if (c == 2)
                lista->setSortKey(r, c, ui::numberSortKey(valor));
            else if (c == 4 || c == 5)
                lista->setSortKey(r, c, ui::dateSortKey(valor));
            ++c;
        }
    });
}

void FrmSolicitudAdmin::LvwCab_ItemClick(int fila)
{
    if (fila < 0)
        return;
    lvwCab_->setSelectedRow(fila);
    if (optArticulos_->isChecked()) {
        ColumnasSolicitudes(lvwDet_);
        CargaSolicitudes(lvwDet_, fila);
        lblDet_->setText(kDetalle + QStringLiteral(" de ") + lvwCab_->text(fila, 2));
    } else {
        ColumnasArticulos(lvwDet_);
        CargaArticulos(lvwDet_, fila);
        lblDet_->setText(kDetalle + QStringLiteral(" de ") + lvwCab_->text(fila, 1));
    }
}

// The first click on a header sorts descending, every further click on any
// header of the same list the other way.
void FrmSolicitudAdmin::ordenar(ui::ListView *lista, int &direccion, int columna)
{
    direccion = direccion == 1 ? 0 : 1;
    lista->sortByColumn(columna, direccion == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    lista->ensureVisible(lista->selectedRow());
}

// ---------------------------------------------------------------------------
// selecting

void FrmSolicitudAdmin::InicializaArticulos()
{
    lvwArt_->clearColumns();
    const std::pair<const char *, int> columnas[] = {{"", 300},         {"Artículo", 1500},    {"Descripción", 6000},
                                                     {"Marca", 2500},   {"Presentacion", 2500}, {"Cantidad", 1100},
                                                     {"U.M.", 600}};
    for (const auto &[titulo, ancho] : columnas)
        lvwArt_->addColumn(QString::fromUtf8(titulo), ancho);
}

// The open requisition lines a row of the upper list stands for, read now.
Fuentes FrmSolicitudAdmin::lineasDeFila(int fila) const
{
    if (optArticulos_->isChecked())
        return LineasAbiertasDeArticulo(CodigoGuardado(lvwCab_->text(fila, 1)), lvwCab_->text(fila, 2),
                                        lvwCab_->text(fila, 6));
    return LineasAbiertasDeSolicitud(lvwCab_->text(fila, 6));
}

// What names a row of the upper list across a reload: the article, its
// description and unit, or the requisition, as the database tells them apart.
QStringList FrmSolicitudAdmin::claveDeFila(int fila) const
{
    if (optArticulos_->isChecked())
        return {vb::claveEnBase(lvwCab_->text(fila, 1)), vb::claveEnBase(lvwCab_->text(fila, 2)),
                vb::claveEnBase(lvwCab_->text(fila, 6))};
    return {vb::claveEnBase(lvwCab_->text(fila, 6))};
}

// A ticked row adds the open lines it stands for to the request; an unticked
// one takes them out. A line's quantity is always the sum of the groups it is
// made of, so a group is never counted twice.
void FrmSolicitudAdmin::LvwCab_ItemCheck(int fila)
{
    const bool tildada = lvwCab_->isChecked(fila);
    LvwCab_ItemClick(fila);
    const bool porArticulo = optArticulos_->isChecked();
    if (tildada) {
        optUsuarios_->setEnabled(optUsuarios_->isChecked());
        optArticulos_->setEnabled(optArticulos_->isChecked());
        const Fuentes abiertas = lineasDeFila(fila);
        // What the tick gives is what an untick takes back.
        lvwCab_->setRowData(fila, QVariant::fromValue(abiertas));
        if (porArticulo) {
            const QString codigo = lvwCab_->text(fila, 1);
            const QString descripcion = lvwCab_->text(fila, 2);
            const Fuentes f = UnirFuentes(sacar(lvwArt_, codigo, descripcion), abiertas);
            if (!f.isEmpty()) {
                const int r = agregarLinea(lvwArt_, codigo, descripcion, f);
                for (int c = 3; c <= 4; ++c)
                    lvwArt_->setText(r, c, lvwCab_->text(fila, c));
            }
            AgregaProveedor(ProveedorDe(codigo));
            return;
        }
        const int n = lvwDet_->count();
        for (int d = 0; d < n; ++d) {
            const QString codigo = lvwDet_->text(d, 1);
            const QString descripcion = lvwDet_->text(d, 2);
            const QString unidad = lvwDet_->text(d, 6);
            Fuentes delDetalle;
            for (const FuenteLinea &f : abiertas)
                if (f.deLinea(codigo, descripcion) && vb::igualEnBase(f.uniMed, unidad))
                    delDetalle << f;
            const Fuentes f = UnirFuentes(sacar(lvwArt_, codigo, descripcion), delDetalle);
            if (!f.isEmpty()) {
                const int r = agregarLinea(lvwArt_, codigo, descripcion, f);
                lvwArt_->setText(r, 6, unidad);
                if (const auto datos = BuscarDatosArticulo(codigo)) {
                    lvwArt_->setText(r, 4, datos->presentacion);
                    lvwArt_->setText(r, 3, datos->marca);
                }
            }
            AgregaProveedor(ProveedorDe(codigo));
            ui::DoEvents();
        }
        return;
    }
    // Unticked: the line keeps the groups of the rows still ticked, without
    // brand, presentation and unit. A group goes when the row's tick gave it
    // (one of its lines) or when it is the row's as the database compares texts.
    const Fuentes dadas = lvwCab_->rowData(fila).value<Fuentes>();
    lvwCab_->setRowData(fila, QVariant());
    const auto quitar = [&](const QString &codigo, const QString &descripcion, const auto &delaFila) {
        Fuentes quedan;
        for (const FuenteLinea &f : sacar(lvwArt_, codigo, descripcion))
            if (!delaFila(f)
                && std::none_of(dadas.begin(), dadas.end(), [&](const FuenteLinea &d) { return d.compartenLineas(f); }))
                quedan << f;
        if (quedan.isEmpty())
            return;
        agregarLinea(lvwArt_, codigo, descripcion, quedan);
        AgregaProveedor(ProveedorDe(codigo));
    };
    if (porArticulo) {
        const QString unidad = lvwCab_->text(fila, 6);
        quitar(lvwCab_->text(fila, 1), lvwCab_->text(fila, 2),
               [&](const FuenteLinea &f) { return vb::igualEnBase(f.uniMed, unidad); });
        ColumnasSolicitudes(lvwDet_);
    } else {
        const QString nro = lvwCab_->text(fila, 6);
        const int n = lvwDet_->count();
        for (int d = 0; d < n; ++d)
            quitar(lvwDet_->text(d, 1), lvwDet_->text(d, 2),
                   [&](const FuenteLinea &f) { return vb::igualEnBase(f.nroSolicitud, nro); });
        ColumnasArticulos(lvwDet_);
    }
    for (int i = 0; i < lvwCab_->count(); ++i)
        if (lvwCab_->isChecked(i))
            return;
    optArticulos_->setEnabled(true);
    optUsuarios_->setEnabled(true);
    lblDet_->setText(kDetalle);
}

// The lists read again with the rows still open ticked as they were, and the
// request's lines made again from the lines those rows stand for now: lines
// taken meanwhile (by this save or another workstation) leave, and nothing is
// counted twice. The lines keep their place and their check marks.
void FrmSolicitudAdmin::LeerListasDeNuevo()
{
    QList<QStringList> tildadas;
    for (int i = 0; i < lvwCab_->count(); ++i)
        if (lvwCab_->isChecked(i))
            tildadas << claveDeFila(i);
    CargaVista();
    Fuentes abiertas;
    bool alguna = false;
    for (int i = 0; i < lvwCab_->count(); ++i) {
        if (!tildadas.contains(claveDeFila(i)))
            continue;
        lvwCab_->setChecked(i, true);
        alguna = true;
        const Fuentes deLaFila = lineasDeFila(i);
        lvwCab_->setRowData(i, QVariant::fromValue(deLaFila));
        abiertas = UnirFuentes(abiertas, deLaFila);
    }
    // While rows are ticked the view cannot change.
    if (alguna) {
        optUsuarios_->setEnabled(optUsuarios_->isChecked());
        optArticulos_->setEnabled(optArticulos_->isChecked());
    }
    // A stored request loaded in the editor has lines of its own.
    if (cargada_)
        return;
    for (int r = lvwArt_->count() - 1; r >= 0; --r) {
        Fuentes f;
        for (const FuenteLinea &x : abiertas)
            if (x.deLinea(lvwArt_->text(r, 1), lvwArt_->text(r, 2)))
                f << x;
        if (f.isEmpty()) {
            lvwArt_->removeRow(r);
            continue;
        }
        ponerFuentes(lvwArt_, r, f);
        abiertas = QuitarFuentes(abiertas, f);
    }
    // Lines that came to a ticked requisition meanwhile join the request.
    while (!abiertas.isEmpty()) {
        const FuenteLinea primera = abiertas.first();
        const QString codigo = vb::Trim(primera.idArticulo);
        Fuentes f;
        for (const FuenteLinea &x : abiertas)
            if (x.deLinea(codigo, primera.descripcion))
                f << x;
        abiertas = QuitarFuentes(abiertas, f);
        const int r = agregarLinea(lvwArt_, codigo, primera.descripcion, f);
        if (!optArticulos_->isChecked())
            lvwArt_->setText(r, 6, primera.uniMed);
        if (const auto datos = BuscarDatosArticulo(codigo)) {
            lvwArt_->setText(r, 4, datos->presentacion);
            lvwArt_->setText(r, 3, datos->marca);
        }
        AgregaProveedor(ProveedorDe(codigo));
    }
}

// The requisition rows unticked and their detail emptied: the request in the
// editor is no longer made of them.
void FrmSolicitudAdmin::SoltarSolicitudes()
{
    for (int i = 0; i < lvwCab_->count(); ++i)
        lvwCab_->setChecked(i, false);
    if (optArticulos_->isChecked())
        ColumnasSolicitudes(lvwDet_);
    else
        ColumnasArticulos(lvwDet_);
    optArticulos_->setEnabled(true);
    optUsuarios_->setEnabled(true);
    lblDet_->setText(kDetalle);
}

void FrmSolicitudAdmin::AgregaProveedor(const QString &codigo)
{
    const QString c = vb::Trim(codigo).isEmpty() ? kVarios : codigo;
    for (int i = 0; i < lstPro_->count(); ++i)
        if (vb::igualEnBase(vb::Trim(lstPro_->item(i)->text().left(15)), vb::Trim(c)))
            return;
    QString nombre;
    vb::resumeNext([&] {
        nombre = data::gDB()
                     .DatosTabla(kRazonSocialProveedor.Tabla(), c, kRazonSocialProveedor.Columnas(), kRazonSocialProveedor.Clave())
                     .toString();
    });
    lstPro_->addItem(c + QString(10, QLatin1Char(' ')) + nombre);
}

void FrmSolicitudAdmin::MarcaArticulosProveedor(const QString &codigo)
{
    if (!lvwArt_->isEnabled())
        return;
    const int n = lvwArt_->count();
    for (int i = 0; i < n; ++i)
        lvwArt_->setChecked(i, vb::igualEnBase(ProveedorDe(lvwArt_->text(i, 1)), codigo));
}

void FrmSolicitudAdmin::LstPro_Click()
{
    QLineEdit *cuenta = Campo(QStringLiteral("CUENTA"));
    const QListWidgetItem *elegido = lstPro_->currentItem();
    if (!cuenta || !elegido)
        return;
    cuenta->setText(elegido->text().left(cuenta->maxLength()));
    campoKeyDown(cuenta, 13, 0);
}

bool FrmSolicitudAdmin::HayArticulosMarcados() const
{
    for (int i = 0; i < lvwArt_->count(); ++i)
        if (lvwArt_->isChecked(i))
            return true;
    return false;
}

void FrmSolicitudAdmin::QuitaArticulosMarcados()
{
    for (int i = lvwArt_->count() - 1; i >= 0; --i)
        if (lvwArt_->isChecked(i))
            lvwArt_->removeRow(i);
}

} // namespace quotations
