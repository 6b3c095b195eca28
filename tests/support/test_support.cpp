#include "support/test_support.h"

#include "platform/runtime/vberror.h"

#include <QFile>

namespace testsupport {

TempFolder::TempFolder() { dir_.setAutoRemove(true); }

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

long errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vb::VbError &e) {
        return e.number();
    }
    return 0;
}

} // namespace testsupport
