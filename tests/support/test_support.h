#pragma once
// Small helpers shared by the tests.
#include <QString>
#include <QTemporaryDir>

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

} // namespace testsupport
