#pragma once
// The engine ending a write's transaction by itself at a chosen statement, in the
// ways SQLite does: a trigger's RAISE(ROLLBACK, ...), an I/O error on a read, an I/O
// error on a write, a full file (the connection's max_page_count reached), and an
// interrupt of a statement that writes (as sqlite3_interrupt gives it).
//
// The I/O errors come from a file layer (VFS) over the process's own, the default
// while the object lives: every connection the process opens meanwhile runs over it,
// the SQLite ODBC driver's too (it links the same engine). The full file: connections
// opened meanwhile run over a back end that, at the chosen statement, caps the file
// at the pages it holds, its free pages taken out first. The interrupt: connections
// opened meanwhile, the driver's too, get a progress handler that interrupts the first
// statement that writes once the chosen statement was sent. So open the connection of
// the write after making the object.
//
//     testsupport::FinEnSentencia fin(FinDeTransaccion::LecturaFallida, archivo, "FROM stk_despachos");
//     ... reopen the shared connection, run the write ...
//     EXPECT_TRUE(fin.alcanzado());
#include "platform/ado/backend.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

enum class FinDeTransaccion { Disparador, LecturaFallida, EscrituraFallida, ArchivoLleno, Interrupcion };

inline constexpr FinDeTransaccion kFinesDeTransaccion[] = {FinDeTransaccion::Disparador, FinDeTransaccion::LecturaFallida,
                                                           FinDeTransaccion::EscrituraFallida,
                                                           FinDeTransaccion::ArchivoLleno,
                                                           FinDeTransaccion::Interrupcion};

const char *nombreDeFin(FinDeTransaccion fin);

// Each way the engine ends a transaction, on the embedded engine and, where its
// driver is installed, through the SQLite ODBC driver.
struct CasoDeFin {
    FinDeTransaccion como;
    bool odbc;
    std::string nombre() const { return std::string(nombreDeFin(como)) + (odbc ? ", odbc" : ", embedded"); }
};
std::vector<CasoDeFin> casosDeFin();

class FinEnSentencia {
public:
    // `archivo`: the database file. `marca`: a text of the statement from which on the
    // first read of the database file (or the first write of any of its files) fails,
    // the first statement that writes is interrupted, or at which the file is capped. For a trigger, `disparador` names its event and
    // table ("INSERT ON V_MV_STOCK", "DELETE ON V_MV_CPTE"), `marca` then unused: the
    // trigger rolls back the first such statement, with a message holding kMensaje.
    // `conexion` gives the connection of the write, whose file is capped.
    FinEnSentencia(FinDeTransaccion como, QString archivo, QString marca, QString disparador,
                   std::function<ado::ConnectionPtr()> conexion);
    ~FinEnSentencia();
    FinEnSentencia(const FinEnSentencia &) = delete;
    FinEnSentencia &operator=(const FinEnSentencia &) = delete;

    // The I/O failure or the interrupt was given, or the file capped (a trigger: always).
    bool alcanzado() const;
    static constexpr const char *kMensaje = "transaccion terminada por el disparador";

private:
    FinDeTransaccion como_;
    QString archivo_, marca_;
    std::function<ado::ConnectionPtr()> conexion_;
};

// The BEGIN of the next transaction interrupted, as sqlite3_interrupt gives it: it opens
// none. Every connection the process opens while the object lives (the SQLite ODBC
// driver's too) runs under it; the BEGIN interrupted is the first that connection sends
// once a statement text holding `marca` was sent. So open the connection after making it.
class BeginInterrumpido {
public:
    explicit BeginInterrumpido(QString marca);
    ~BeginInterrumpido();
    BeginInterrumpido(const BeginInterrumpido &) = delete;
    BeginInterrumpido &operator=(const BeginInterrumpido &) = delete;

    bool alcanzado() const;

private:
    QString marca_;
};

} // namespace testsupport
