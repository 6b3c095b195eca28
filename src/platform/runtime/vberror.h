#pragma once
// The runtime's error object: a failure carries a number, a description and the
// source that raised it. Members that "fail with an error" throw VbError; the
// procedures of the program catch it and hand it to an error handler.
#include <QString>
#include <exception>
#include <string>

namespace vb {

// Error numbers of the language runtime used across the program.
enum ErrNumber : long {
    ErrInvalidProcedureCall = 5,
    ErrOverflow = 6,
    ErrSubscriptOutOfRange = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrFileAlreadyOpen = 55,
    ErrInputPastEnd = 62,
    ErrPermissionDenied = 70,
    ErrPathNotFound = 76,
    ErrObjectVariableNotSet = 91,
    ErrInvalidUseOfNull = 94,
    ErrObjectDoesNotSupport = 438,
    ErrInvalidArgument = 5, // "Invalid procedure call or argument"
    ErrItemNotFound = 3265, // item not found in the collection (a missing field)
};

struct ErrObject {
    long Number = 0;
    QString Description;
    QString Source;
    long NativeError = 0; // provider's own number, when the error came from a database
    QString SQLState;
    bool isSet() const { return Number != 0; }
    void Clear() { *this = ErrObject(); }
};

// The source of the errors the program's own code raises without naming one:
// the running program's name (error boxes are titled by the source). Empty
// until set: then the executable's name without extension.
QString programErrorSource();
void setProgramErrorSource(const QString &name);

class VbError : public std::exception {
public:
    VbError(long number, QString description, QString source = {})
    {
        err_.Number = number;
        err_.Description = std::move(description);
        err_.Source = source.isEmpty() ? programErrorSource() : std::move(source);
        what_ = err_.Description.toStdString();
    }
    explicit VbError(ErrObject e) : err_(std::move(e))
    {
        if (err_.Source.isEmpty())
            err_.Source = programErrorSource();
        what_ = err_.Description.toStdString();
    }

    long number() const { return err_.Number; }
    const QString &description() const { return err_.Description; }
    const QString &source() const { return err_.Source; }
    const ErrObject &err() const { return err_; }
    const char *what() const noexcept override { return what_.c_str(); }

private:
    ErrObject err_;
    std::string what_;
};

// Not an error: the program is ending (the runtime's End). Error handlers and the
// step runner let it pass so that nothing runs after the end was asked for.
class EndSignal : public std::exception {
public:
    const char *what() const noexcept override { return "program ended"; }
};

// The runtime's standard description of an error number in the language of
// the regional settings ("No coinciden los tipos" / "Type mismatch" ...).
QString errorDescription(long number);

// A file error that names its file: the standard description, the path, and
// the system's reason when there is one ("Permiso denegado: \"/x/pcc.xls\"
// (Permission denied)").
VbError fileError(long number, const QString &path, const QString &reason = {});

// The program's own Spanish text for a common file or database failure named by
// the system's or the database engine's English text (rights, a full disk, a
// locked database, a missing table, column or file, a read-only disk), followed by
// that text in parentheses: "No existe la tabla o vista (no such table: X)". Any
// other text is returned as it stands.
QString textoDeFallo(const QString &sistema);

// Raises the runtime error `number` with its standard description.
[[noreturn]] void raise(long number, const QString &source = {});

} // namespace vb
