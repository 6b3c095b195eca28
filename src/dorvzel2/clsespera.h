#pragma once
// ClsEspera: the modeless progress window shown during long operations.
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace dorvzel2 {

class ClsEspera {
public:
    ClsEspera() = default;
    ~ClsEspera();
    ClsEspera(const ClsEspera &) = delete;
    ClsEspera &operator=(const ClsEspera &) = delete;

    // Opens the window (or brings it up again) with the caption `texto`; does
    // not wait. The mode is not used.
    void Mostrar(const QString &texto, int mode = 0);
    // Sets the window's title, detail and progress texts (opening it when
    // closed) and lets it paint.
    void Actualizar(int mode, const QString &titulo, const QString &detalle, const QString &progreso);
    // Closes the window; harmless when it is closed.
    void Cerrar();

    bool Visible() const;
    QString Titulo() const;
    QString Detalle() const;
    QString Progreso() const;
    QWidget *window() const { return window_; }

    // Steps the window aside while a window the user must answer is open (the
    // login window), and brings it back afterwards when it was showing.
    class Aparte {
    public:
        explicit Aparte(ClsEspera &espera);
        ~Aparte();
        Aparte(const Aparte &) = delete;
        Aparte &operator=(const Aparte &) = delete;
    private:
        ClsEspera &espera_;
        bool estaba_;
    };

private:
    void ensureWindow();
    void showCentred();

    QPointer<QWidget> window_;
    QPointer<QLabel> title_, detail_, progress_;
};

} // namespace dorvzel2
