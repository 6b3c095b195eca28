#pragma once
// Small helpers shared by the tests.
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

// Texts in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

// A fresh temporary folder for one test, removed at the end of it.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }
private:
    QTemporaryDir dir_;
};

// Reads a whole file as bytes; empty when missing.
QByteArray readBytes(const QString &path);
// Writes bytes to a file, creating or replacing it.
void writeBytes(const QString &path, const QByteArray &bytes);

// The runtime error number a call raises; 0 when it raises none.
long errorOf(const std::function<void()> &f);

// A server on 127.0.0.1 that takes connections and never answers: the system
// completes the connection (the listening socket is never read), so a client
// waits for a reply that does not come.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;
    int port() const { return port_; }
private:
    int fd_ = -1;
    int port_ = 0;
};

// Whether unixODBC knows a driver of that name (odbcinst.ini).
bool odbcDriverInstalled(const QString &name);

} // namespace testsupport
