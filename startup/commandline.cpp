/*
 * Turns the program's arguments into one action and its message: help, version, a refusal of
 * unknown options or of extra files, or a start with at most one file. Help and version are
 * checked before the parse result, so they answer even when other options are unknown. A file
 * argument is kept as it is when it is a database name, otherwise it becomes a clean absolute path
 * resolved against the start folder.
 */
#include "commandline.h"

#include "databasename.h"

#include <QCommandLineParser>
#include <QDir>

// The version text is fixed at build time by the PV_VERSION macro.
QString programVersion()
{
    return QStringLiteral(PV_VERSION);
}

namespace {

QString helpText()
{
    return QStringLiteral(
        "Aufruf: platzverwaltung [Optionen] [Datei]\n"
        "Platzverwaltung Auenkapelle: Besucher, Sitzplätze, Preise und Eintrittskarten eines Konzerts.\n"
        "\n"
        "Optionen:\n"
        "  -h, --help     Zeigt diese Hilfe.\n"
        "  -v, --version  Zeigt die Version des Programms.\n"
        "\n"
        "Argument:\n"
        "  Datei          Datendatei, die beim Start gelesen wird wie mit „Daten lesen“,\n"
        "                 oder Name einer Datenbank (postgresql://rechner/konzert).\n"
        "\n"
        "Das Programm arbeitet im Ordner „Platzverwaltung“ unter den Dokumenten des Benutzers;\n"
        "der erste Start legt ihn mit den Beispieldaten an. Ein Ordner, der die Kartenvorlage\n"
        "EKarteLeer.jpg oder Beispieldaten.csv enthält, bleibt der Arbeitsordner, wenn das\n"
        "Programm darin gestartet wird.\n");
}

QString moreText()
{
    return QStringLiteral("Mehr dazu: platzverwaltung --help\n");
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &startFolder)
{
    QCommandLineParser parser;
    // "-reverse" is one of Qt's options, not -r -e -v -e ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // The result is only used after help and version are checked, so either of them still answers
    // alongside an unknown option.
    const bool parsed = parser.parse(arguments);

    CommandLine line;
    if (parser.isSet(help)) {
        line.action = CommandLine::ShowHelp;
        line.text = helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::ShowVersion;
        line.text = QStringLiteral("platzverwaltung %1\n").arg(programVersion());
        return line;
    }
    if (!parsed) {
        line.action = CommandLine::Refuse;
        const QStringList unknown = parser.unknownOptionNames();
        QStringList shown;
        for (const QString &name : unknown)
            shown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        line.text = (unknown.size() == 1 ? QStringLiteral("Unbekannte Option: %1\n")
                                         : QStringLiteral("Unbekannte Optionen: %1\n"))
                        .arg(shown.join(QStringLiteral(", ")))
                    + moreText();
        return line;
    }
    const QStringList files = parser.positionalArguments();
    // More than one positional argument is refused instead of reading only the first.
    if (files.size() > 1) {
        line.action = CommandLine::Refuse;
        line.text = QStringLiteral("Es kann nur eine Datei angegeben werden.\n") + moreText();
        return line;
    }
    // A database's name is no path: "postgresql:///konzert" stays as it is.
    if (!files.isEmpty() && databasename::isDatabaseName(files.first()))
        line.file = files.first().trimmed();
    else if (!files.isEmpty() && !files.first().isEmpty())
        line.file = QDir::cleanPath(QDir(startFolder).absoluteFilePath(files.first()));
    // Without a file argument, or with an empty one, file stays empty.
    return line;
}
