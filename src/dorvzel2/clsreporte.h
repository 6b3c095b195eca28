#pragma once
// ClsReporte: the report printer's settings (the folder of later prints and
// three on/off print options). ClsReporteTabla: the table viewer, which the
// data layer provides through a hook.
#include <QString>
#include <QStringList>
#include <functional>

namespace dorvzel2 {

// One print asked of the report printer: the report's name, the record
// selection formula ("{Table.Field}='value'" comparisons joined by AND), the
// formula texts and the three print options as they stood. No connection text
// travels with it: the printer reads through the program's own connection, so
// no password is ever handed over or kept.
struct PedidoImpresion {
    QString reporte;
    int textos = 0;            // elements of the caller's text array
    QString seleccion;
    QStringList formulas;      // formula texts 1 to 5 (empty when not given)
    bool opciones[3] = {false, false, false};
};

class ClsReporte {
public:
    using Impresora = std::function<void(const PedidoImpresion &)>;

    // Prints the report through the program's printer (setImpresora); without
    // one the user is told that no printer is available. No result.
    void Imprimir(const QString &reporte, const QStringList &textos, const QString &seleccion,
                  const QStringList &formulas = {}) const;
    // The printer that Imprimir hands its prints to; an empty function removes it.
    static void setImpresora(Impresora impresora);

    // The folder of later prints.
    void Carpeta(const QString &folder) { carpeta_ = folder; }
    QString Carpeta() const { return carpeta_; }

    void OpcionImpresion1(bool on) { opciones_[0] = on; }
    void OpcionImpresion2(bool on) { opciones_[1] = on; }
    void OpcionImpresion3(bool on) { opciones_[2] = on; }
    bool Opcion(int i) const { return i >= 1 && i <= 3 && opciones_[i - 1]; }

private:
    QString carpeta_;
    bool opciones_[3] = {false, false, false};
};

class ClsReporteTabla {
public:
    using Viewer = std::function<void(const QString &table, const QString &connection, const QString &title)>;

    // Shows the rows of `table` through the viewer hook; without a hook it
    // tells the user that no viewer is available. No result.
    void VerTabla(const QString &table, const QString &connection, const QString &title) const;

    // The viewer (set by the data layer); an empty function removes it.
    static void setViewer(Viewer viewer);
};

} // namespace dorvzel2
