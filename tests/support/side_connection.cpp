#include "support/side_connection.h"

#include "platform/ado/ado.h"

namespace testsupport {

namespace {

ado::ConnectionPtr openOn(const QString &file)
{
    auto c = ado::Connection::create();
    c->Open(QStringLiteral("Provider=SQLite;Data Source=") + file + QLatin1Char(';'));
    return c;
}

QString textOf(const vb::Variant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

} // namespace

void execOn(const QString &file, const QString &sql)
{
    auto c = openOn(file);
    c->Execute(sql);
    c->Close();
}

QStringList rowsOf(const QString &file, const QString &sql)
{
    auto c = openOn(file);
    ado::RecordsetPtr rs = c->Execute(sql);
    QStringList out;
    while (rs->State() == ado::adStateOpen && !rs->EOF()) {
        QStringList cols;
        for (int i = 0; i < rs->fields().Count(); ++i)
            cols << textOf(rs->fields().Item(i).Value());
        out << cols.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    c->Close();
    return out;
}

QString valueOf(const QString &file, const QString &sql)
{
    auto c = openOn(file);
    ado::RecordsetPtr rs = c->Execute(sql);
    QString out;
    if (rs->State() == ado::adStateOpen && !rs->EOF())
        out = textOf(rs->fields().Item(0).Value());
    c->Close();
    return out;
}

} // namespace testsupport
