/*
 * Shared test helpers: a temporary folder that removes itself, whole-file reads and writes,
 * catching a runtime error's number, a loopback listener that accepts connections but never
 * answers, and a check for an installed ODBC driver.
 */
#include "support/test_support.h"

#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/runtime/vberror.h"

#include <QFile>

namespace testsupport {

// Without auto-remove the folder and its files would outlive the test.
TempFolder::TempFolder() { dir_.setAutoRemove(true); }

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open writes nothing and reports nothing.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

long errorOf(const std::function<void()> &f)
{
    // Only VbError is caught; any other exception passes through to the test.
    try {
        f();
    } catch (const vb::VbError &e) {
        return e.number();
    }
    return 0;
}

} // namespace testsupport

namespace testsupport {

SilentListener::SilentListener()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    // If any step fails, port_ stays 0. Once listen succeeds, the system completes handshakes into
    // the backlog of 16 without any accept call.
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd_, 16) == 0
        && ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port_ = ntohs(a.sin_port);
}

SilentListener::~SilentListener()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool odbcDriverInstalled(const QString &name)
{
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    // A timeout, or odbcinst failing to start, counts as not installed.
    if (!p.waitForFinished(10000))
        return false;
    // Looks for the driver's "[name]" section header in the listing, ignoring letter case.
    return QString::fromLocal8Bit(p.readAllStandardOutput())
        .contains(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive);
}

} // namespace testsupport
