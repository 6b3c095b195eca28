#pragma once
// Helpers shared by the numbering sources.
#include "numbering/codigo_guardado.h"
#include "platform/ado/ado.h"
#include "platform/runtime/variant.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace numbering::detail {

// The statements of one routine under the error contract of the data layer:
// a failure goes to DB_Dll::TratamientoErrores with the routine's name; retry
// runs the statement again, ignore goes on with the next one, any other answer
// leaves the routine, and every later statement of it is then skipped. In a
// number take, a read of a recordset that an open left closed leaves the
// routine without a word: the open's failure was shown (and answered) by the
// data layer already, and the take ends with nothing written. In any routine,
// a failure after a statement of it failed and was shown leaves the same way.
// Inside a write (data::EscrituraEnCurso) "Omitir" leaves as well: a write
// never goes on from a read that failed.
class Rutina {
public:
    explicit Rutina(QString nombre);
    // Runs the statement; false once the routine has been left.
    bool operator()(const std::function<void()> &sentencia);
    bool abandonada() const { return abandonada_; }
    const QString &nombre() const { return nombre_; }
private:
    QString nombre_;
    bool abandonada_ = false;
    std::uint64_t desde_;   // the data layer's failed statements when the routine began
};

// While an object lives, the numbering runs a number take (TomarNroComprobante).
class TomaEnCurso {
public:
    TomaEnCurso() { ++abiertas_; }
    ~TomaEnCurso() { --abiertas_; }
    TomaEnCurso(const TomaEnCurso &) = delete;
    TomaEnCurso &operator=(const TomaEnCurso &) = delete;
    static bool activa() { return abiertas_ > 0; }
private:
    static int abiertas_;
};

// The type code as code columns store it: trimmed, in width 4.
QString codigo4(const QString &TC);

// The value equals one of the list's texts as the database compares them
// (letter case and trailing blanks aside).
bool enLista(const QString &valor, std::initializer_list<const char *> lista);

// Runs a statement that writes and returns the rows it changed; a failure
// (the first entry of the connection's error list that is not a warning)
// raises as vb::VbError.
long escribirFilas(const QString &sql);

// A field of the current row through ValorSinNulo, as text ("" for Null).
QString texto(const ado::RecordsetPtr &rs, const QString &campo);
// A field of the current row as a number: Null and "" give 0.
double numero(const ado::RecordsetPtr &rs, const QString &campo);
bool esNulo(const ado::RecordsetPtr &rs, const QString &campo);

// True when the running program is the family's stock-voucher program.
bool esProgramaStock();

// Format(n, "0000") and Format(n, "00000000") of a whole number.
QString cuatroDigitos(double n);
QString ochoDigitos(double n);

} // namespace numbering::detail
