#include "platform/runtime/vberror.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vb {

namespace {
QString &errorSourceStore()
{
    static QString name;
    return name;
}
} // namespace

QString programErrorSource()
{
    if (!errorSourceStore().isEmpty())
        return errorSourceStore();
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return {};
}

void setProgramErrorSource(const QString &name) { errorSourceStore() = name; }

QString errorDescription(long number)
{
    switch (number) {
    case 0: return {};
    case 3: return QStringLiteral("Return without GoSub");
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 54: return QStringLiteral("Bad file mode");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 70: return QStringLiteral("Permission denied");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 93: return QStringLiteral("Invalid pattern string");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 94: return QStringLiteral("Invalid use of Null");
    case 424: return QStringLiteral("Object required");
    case 438: return QStringLiteral("Object doesn't support this property or method");
    case 440: return QStringLiteral("Automation error");
    case 3265: return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void raise(long number, const QString &source)
{
    throw VbError(number, errorDescription(number), source);
}

} // namespace vb
