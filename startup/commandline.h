#pragma once

#include <QString>
#include <QStringList>

// What the program was asked on its command line: its help, its version,
// or to start, perhaps with a data file to read (as the file manager hands
// one over). Parsing needs no application object, so the help and the
// version are answered before anything needs a display.
struct CommandLine
{
    enum Action { Start, ShowHelp, ShowVersion, Refuse };
    Action action = Start;
    // The data file to read at start, made absolute against the folder the
    // program was started in, or a database's name as given; empty for none.
    QString file;
    // For the help, the version and a refusal: the text to print.
    QString text;
};

// arguments as in main's argv, the program's name first. The help and the
// version are answered even among options the parser does not know (Qt's
// own, which QApplication takes out later).
CommandLine parseCommandLine(const QStringList &arguments, const QString &startFolder);

QString programVersion(); // the project's version, e.g. "1.0"
