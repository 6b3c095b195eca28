// mkdemodb: creates a demo database file with generated data, and the statistics
// database VM_ESTADISTICAS.db beside it.
//
//   mkdemodb <file> [--orders N] [--articles N] [--seed S] [--force]
//
// An existing database file is left alone unless --force is given; an existing
// VM_ESTADISTICAS.db beside it is kept (it holds only settings) unless --force.
#include "demodb/demodb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

int usage(QTextStream &err, const QString &message = QString())
{
    if (!message.isEmpty())
        err << "mkdemodb: " << message << '\n';
    err << "usage: mkdemodb <file> [--orders N] [--articles N] [--seed S] [--force]\n";
    return 2;
}

// Reads the number after an option; false when it is missing or not a whole number
// in the range.
bool readNumber(const QStringList &args, int &i, qint64 minimum, qint64 &value)
{
    if (i + 1 >= args.size())
        return false;
    bool ok = false;
    value = args.at(++i).toLongLong(&ok);
    return ok && value >= minimum;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();

    QString file;
    demodb::Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        qint64 value = 0;
        if (arg == QLatin1String("--orders")) {
            if (!readNumber(args, i, 0, value) || value > 10000000)
                return usage(err, QStringLiteral("--orders takes a number from 0 to 10000000"));
            options.orders = int(value);
        } else if (arg == QLatin1String("--articles")) {
            if (!readNumber(args, i, 0, value) || value > 999999)
                return usage(err, QStringLiteral("--articles takes a number from 0 to 999999"));
            options.articles = int(value);
        } else if (arg == QLatin1String("--seed")) {
            if (!readNumber(args, i, 0, value))
                return usage(err, QStringLiteral("--seed takes a whole number"));
            options.seed = std::uint64_t(value);
        } else if (arg == QLatin1String("--force")) {
            options.replace = true;
        } else if (arg.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            return usage(err, QStringLiteral("unexpected argument %1").arg(arg));
        } else {
            file = arg;
        }
    }
    if (file.isEmpty())
        return usage(err);

    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath())) {
        err << "mkdemodb: cannot create the folder " << info.absolutePath() << '\n';
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!demodb::create(info.absoluteFilePath(), options, &error)) {
        err << "mkdemodb: " << error;
        if (!options.replace && info.exists())
            err << " (--force replaces it)";
        err << '\n';
        return 1;
    }
    const QString statistics = info.absoluteDir().filePath(QStringLiteral("VM_ESTADISTICAS.db"));
    if (options.replace || !QFileInfo::exists(statistics)) {
        if (!demodb::createStatistics(statistics, options.replace, &error)) {
            err << "mkdemodb: " << error << '\n';
            return 1;
        }
    }
    out << "mkdemodb: " << info.absoluteFilePath() << " with " << options.orders
        << " purchase orders (" << timer.elapsed() << " ms)\n";
    return 0;
}
