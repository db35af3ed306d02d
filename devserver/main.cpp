// devserver: the operator's servers on loopback for the local run.
//
//   devserver [--data DIR] [--log FILE] [--config FILE] [--port-ROLE N ...]
//   devserver publish --tags A,B --title T [--content C] [--sender S] [--host URL]
//
// Ports: the fixed defaults of Roles, then the config file's {"ports": {"cms": 18081, ...}},
// then --port-ROLE options; 0 picks a free port. When every port listens it prints each
// role and its base address, one per line, then "ready".
#include "devserver/DevServer.h"
#include "devserver/PublishCommand.h"
#include "devserver/Roles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdio>

namespace {

// Accepts only a JSON number that is whole and within 0 to 65535, and leaves `port` untouched
// otherwise. 18081.5 fails because int() makes it 18081, which differs. The range is tested first,
// so the conversion to int cannot overflow.
bool parsePort(const QJsonValue &value, quint16 *port)
{
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > 65535 || number != int(number))
        return false;
    *port = quint16(number);
    return true;
}

// Overwrites only the roles the file names, so `ports` must already hold the defaults. Entries are
// stored as they are read; after a false return some may already have changed.
bool readConfig(const QString &path, QMap<QString, quint16> *ports, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2)").arg(path, parseError.errorString());
        return false;
    }
    // A missing "ports" key, or one that is not an object, gives an empty object here: the loop
    // does nothing and the defaults stay.
    const QJsonObject configured = doc.object().value(QStringLiteral("ports")).toObject();
    for (auto it = configured.begin(); it != configured.end(); ++it) {
        quint16 port = 0;
        if (!devserver::Roles::isKnown(it.key()) || !parsePort(it.value(), &port)) {
            *error = QStringLiteral("%1: bad port entry \"%2\"").arg(path, it.key());
            return false;
        }
        ports->insert(it.key(), port);
    }
    return true;
}

// Returns the exit code, so main() can print the message and leave in a single statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "devserver: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devserver"));
    // Handled before the parser below is set up, since that parser does not know the options of
    // "publish" and would end the program on them.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("publish")) {
        QStringList arguments = app.arguments();
        // Drops the word "publish" at index 1, so that run() sees the program name followed
        // directly by the options.
        arguments.removeAt(1);
        return devserver::PublishCommand::run(arguments);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the operator's HTTP servers."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data folder: the demo data, and what the services keep across restarts (the push gateway's bindings)."),
                                        QStringLiteral("DIR"), devserver::DevServer::defaultDataDir());
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Request log, one JSON line per request."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("JSON file: {\"ports\": {\"ROLE\": N, ...}}."),
                                          QStringLiteral("FILE"));
    parser.addOption(dataOption);
    parser.addOption(logOption);
    parser.addOption(configOption);
    // Filled in the order of Roles::names(). The loop that reads the values relies on this to turn
    // an option's index back into its role, so both must keep the same order.
    QList<QCommandLineOption> portOptions;
    for (const QString &role : devserver::Roles::names()) {
        portOptions.append(QCommandLineOption(QStringLiteral("port-") + role,
                                              QStringLiteral("Port of %1 (default %2, 0 = any free port).")
                                                  .arg(role)
                                                  .arg(devserver::Roles::defaultPort(role)),
                                              QStringLiteral("N")));
        parser.addOption(portOptions.last());
    }
    // Ends the process itself on --help or an unknown option, so the code below sees only a
    // command line that parsed.
    parser.process(app);

    devserver::DevServer::Options options;
    options.dataDir = parser.value(dataOption);
    options.logFile = parser.value(logOption);
    // Ports are set in three passes over the same map, each insert replacing the earlier value:
    // defaults, config file, command line. With "cms" at 19000 in the file and --port-cms 19500,
    // the result is 19500.
    for (const QString &role : devserver::Roles::names())
        options.ports.insert(role, devserver::Roles::defaultPort(role));
    QString error;
    if (parser.isSet(configOption) && !readConfig(parser.value(configOption), &options.ports, &error))
        return fail(error);
    for (int i = 0; i < portOptions.size(); ++i) {
        // An option that was not given must be skipped, since its empty value would fail the
        // number check and stop the program.
        if (!parser.isSet(portOptions[i]))
            continue;
        const QString role = devserver::Roles::names().at(i);
        quint16 port = 0;
        bool ok = false;
        const uint value = parser.value(portOptions[i]).toUInt(&ok);
        // toUInt() already refuses "-1" and "abc". The upper limit needs its own test before the
        // narrowing cast, which would turn 70000 into 4464.
        if (!ok || value > 65535)
            return fail(QStringLiteral("bad --port-%1").arg(role));
        port = quint16(value);
        options.ports.insert(role, port);
    }

    devserver::DevServer server(options);
    if (!server.start(&error))
        return fail(error);
    for (const QString &role : devserver::Roles::names())
        std::printf("%s %s\n", qPrintable(role), qPrintable(server.baseAddress(role)));
    std::printf("ready\n");
    // Output to a pipe is buffered, and the event loop below keeps the program running, so without
    // the flush a script waiting for "ready" might not see it.
    std::fflush(stdout);
    return app.exec();
}
