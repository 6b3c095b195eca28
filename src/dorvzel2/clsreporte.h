#pragma once
// ClsReporte: the report printer's settings (the folder of later prints and
// three on/off print options). ClsReporteTabla: the table viewer, which the
// data layer provides through a hook.
#include <QString>
#include <functional>

namespace dorvzel2 {

class ClsReporte {
public:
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
