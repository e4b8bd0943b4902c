/*
 * Tests the command-line handling in two ways. parseCommandLine is called directly with a fixed
 * start folder, and the test checks the action, the resolved file and the message text. The built
 * program is also run as a child process, to see how it answers, how it exits and what it leaves
 * on disk. The process tests change the environment so that display and home folders are under the
 * test's control. Each run happens in a fresh temporary start folder that is checked afterwards.
 */
#include "commandline.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void programAnswersWithoutDisplay_data();
    void programAnswersWithoutDisplay();
    void programRefusesUnknownOption();
    void firstStartMakesTheWorkingFolder_data();
    void firstStartMakesTheWorkingFolder();
};

void TstCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");          // relative to the start folder "/start/here"
    QTest::addColumn<QString>("textHas");

    QTest::newRow("nothing") << QStringList{} << int(CommandLine::Start) << "" << "";
    QTest::newRow("relative file") << QStringList{"Konzert.csv"} << int(CommandLine::Start)
                                   << "/start/here/Konzert.csv" << "";
    QTest::newRow("relative with dots") << QStringList{"../da/Konzert.csv"} << int(CommandLine::Start)
                                        << "/start/da/Konzert.csv" << "";
    QTest::newRow("absolute file") << QStringList{"/daten/Konzert 2026.csv"} << int(CommandLine::Start)
                                   << "/daten/Konzert 2026.csv" << "";
    // The "--" ends the options, so "-x.csv" is taken as a file name and resolved under the start
    // folder.
    QTest::newRow("name like an option") << QStringList{"--", "-x.csv"} << int(CommandLine::Start)
                                         << "/start/here/-x.csv" << "";
    // A database's name is no path in the start folder.
    QTest::newRow("database") << QStringList{"postgresql:///konzert?host=/run/postgresql"} << int(CommandLine::Start)
                              << "postgresql:///konzert?host=/run/postgresql" << "";
    QTest::newRow("database on a server") << QStringList{"postgres://kasse@pfarrhaus/konzert"}
                                          << int(CommandLine::Start) << "postgres://kasse@pfarrhaus/konzert" << "";
    QTest::newRow("--help") << QStringList{"--help"} << int(CommandLine::ShowHelp) << "" << "Aufruf: platzverwaltung";
    QTest::newRow("-h") << QStringList{"-h"} << int(CommandLine::ShowHelp) << "" << "Optionen:";
    QTest::newRow("--version") << QStringList{"--version"} << int(CommandLine::ShowVersion) << ""
                               << "platzverwaltung " PV_VERSION "\n";
    // This row only checks that the version appears somewhere, while the --version row also checks
    // the name and the trailing newline.
    QTest::newRow("-v") << QStringList{"-v"} << int(CommandLine::ShowVersion) << "" << PV_VERSION;
    // Before QApplication has taken out its own options.
    QTest::newRow("help among Qt's options") << QStringList{"-platform", "offscreen", "--help"}
                                             << int(CommandLine::ShowHelp) << "" << "Aufruf";
    // Help wins even when a file comes first, and the file then stays empty.
    QTest::newRow("help before a file") << QStringList{"Konzert.csv", "--help"} << int(CommandLine::ShowHelp) << ""
                                        << "Aufruf";
    // One word with a v in it is not the version.
    QTest::newRow("-reverse") << QStringList{"-reverse"} << int(CommandLine::Refuse) << "" << "reverse";
    QTest::newRow("unknown option") << QStringList{"--drucken", "Konzert.csv"} << int(CommandLine::Refuse) << ""
                                    << "Unbekannte Option: --drucken";
    // A second positional argument is refused rather than replacing the first.
    QTest::newRow("two files") << QStringList{"a.csv", "b.csv"} << int(CommandLine::Refuse) << ""
                               << "Es kann nur eine Datei angegeben werden.";
}

void TstCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, file);
    QFETCH(QString, textHas);

    // The program name is put first, as in argv, and "/start/here" stands for the working
    // directory so relative names resolve the same on every machine.
    const CommandLine line = parseCommandLine(QStringList{"platzverwaltung"} + arguments, "/start/here");
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.file, file);
    // An empty textHas matches any text, because QString::contains of an empty string is true;
    // rows without a message therefore pass this check.
    QVERIFY2(line.text.contains(textHas), qPrintable(line.text));
    // Every refusal ends by pointing the user at --help.
    if (action == CommandLine::Refuse)
        QVERIFY(line.text.endsWith(QStringLiteral("platzverwaltung --help\n")));
}

void TstCommandLine::programAnswersWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("help") << "--help" << "Aufruf: platzverwaltung [Optionen] [Datei]";
    QTest::newRow("version") << "--version" << "platzverwaltung " PV_VERSION;
}

// The answer comes before anything asks for a display: none is there.
void TstCommandLine::programAnswersWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, firstLine);
    QTemporaryDir start;
    QVERIFY(start.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these removed, a run that reached for a display could not find one, and any complaint
    // it wrote to stderr would fail the comparison below.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(start.path());
    program.start(QStringLiteral(PV_PROGRAM), {option});
    // waitForFinished returns false after 30 seconds, so a program that hangs fails the test
    // instead of blocking it.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    // Only the first line is compared, so the rest of the help text can change without breaking
    // this test.
    QCOMPARE(out.section(QLatin1Char('\n'), 0, 0), firstLine);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    // Nothing was prepared for a window that never came.
    QVERIFY(QDir(start.path()).isEmpty());
}

void TstCommandLine::programRefusesUnknownOption()
{
    QTemporaryDir start;
    QVERIFY(start.isValid());
    QProcess program;
    program.setWorkingDirectory(start.path());
    program.start(QStringLiteral(PV_PROGRAM), {"--drucken"});
    QVERIFY(program.waitForFinished(30000));
    // A refusal exits with code 2, writes its message to stderr and writes nothing to stdout.
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).startsWith("Unbekannte Option: --drucken\n"));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

void TstCommandLine::firstStartMakesTheWorkingFolder_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::newRow("started anywhere") << false;
    QTest::newRow("started in a prepared folder") << true;
}

// The real program, shown once and ended (with Qt's own options, which are
// not refused), in a home of the test's own.
void TstCommandLine::firstStartMakesTheWorkingFolder()
{
    QFETCH(bool, prepared);
    QTemporaryDir start, home;
    QVERIFY(start.isValid() && home.isValid());
    if (prepared)
        QVERIFY(QFile::copy(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"), start.filePath("Beispieldaten.csv")));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders point into the temporary home, so the real user's settings and
    // documents are never read or written.
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    // This asks the program to end by itself after its first paint, so no one has to close the
    // window.
    env.insert("PV_QUIT_AFTER_FIRST_PAINT", "1");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(start.path());
    // The parse test refuses "-reverse" on its own, so exit code 0 here shows that the program
    // lets Qt remove its own options before parsing.
    program.start(QStringLiteral(PV_PROGRAM), {"-platform", "offscreen", "-reverse"});
    QVERIFY(program.waitForFinished(60000));
    // On failure, the program's stderr is shown as the message.
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError());

    // Without a settings file for the documents, they are ~/Documents.
    const QString own = home.filePath("Documents/Platzverwaltung");
    // The working folder is created only when the start folder held no data file.
    QCOMPARE(QFileInfo::exists(own), !prepared);
    if (!prepared) {
        // The build tree's program copies the example from the sources.
        QFile copy(own + "/Beispieldaten.csv");
        QFile example(QStringLiteral(PV_ASSETS_DIR "/Beispieldaten.csv"));
        QVERIFY(copy.open(QIODevice::ReadOnly) && example.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), example.readAll());
    }
    // The start folder keeps exactly what the test put there, so nothing was written into it.
    QCOMPARE(QDir(start.path()).entryList(QDir::Files),
             prepared ? QStringList{"Beispieldaten.csv"} : QStringList{});
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
