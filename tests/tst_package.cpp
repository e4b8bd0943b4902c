// The Debian package as a volunteer's computer gets it: built from this
// build tree into the test's own folder, then read back with dpkg-deb.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The result of one program run; code stays -1 when the program could not start, timed out or
// crashed.
struct Run
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to completion with a default limit of 300000 ms, five minutes, which the package
// build in initTestCase relies on.
Run run(const QString &program, const QStringList &arguments, const QString &folder = QString(),
        int timeoutMs = 300000)
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    Run r;
    // waitForFinished also returns false when the program cannot start, so a missing tool ends up
    // with code -1, which binaryIsStripped turns into a skip.
    if (!p.waitForFinished(timeoutMs)) {
        // Killed and waited for, so the QProcess is not destroyed while its child still runs.
        p.kill();
        p.waitForFinished();
        r.err = "did not finish in time";
        return r;
    }
    // A crash gives -1 even if an exit code is available, so callers need only test for code 0 or
    // a negative code.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The reverse-domain id shared by the desktop entry, the metainfo file and every icon name checked
// below.
const QString kId = QStringLiteral("de.auenkapelle.Platzverwaltung");

} // namespace

class TstPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void files_data();
    void files();
    void onlyOwnFilesOwnedByRoot();
    void programFindsItsDataFolder();
    void control();
    void binaryIsStripped();
    void compressedWithoutNameOrTime();
    void desktopEntry();
    void validators_data();
    void validators();
    void lintian();

private:
    // Returns an empty array when the file is missing, so content checks fail instead of crashing.
    QByteArray packaged(const QString &path);

    QTemporaryDir m_dir;
    QString m_deb;
    // path ("./usr/...") -> "mode owner", from dpkg-deb -c
    QMap<QString, QString> m_entries;
};

void TstPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A build tree configured before the prefix became /usr would make a
    // package below /usr/local; scripts/package.sh configures its own.
    if (QStringLiteral(PV_INSTALL_PREFIX) != QLatin1String("/usr"))
        QSKIP("this build tree installs below " PV_INSTALL_PREFIX ", a package needs /usr "
              "(configure with -DCMAKE_INSTALL_PREFIX=/usr)");
    // Both tools must be present before building, so their absence skips the test rather than
    // failing it.
    for (const char *tool : {"dpkg-deb", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/deps.sh installs dpkg-dev)").arg(tool)));

    // CPack builds with this build tree's own configuration and writes into the temporary folder,
    // which also serves as its working folder.
    const Run cpack = run(QStringLiteral(PV_CPACK),
                          {"-G", "DEB", "--config", PV_BUILD_DIR "/CPackConfig.cmake", "-B", m_dir.path()},
                          m_dir.path());
    QVERIFY2(cpack.code == 0, cpack.out + cpack.err);
    // The expected file name is made from the version and the amd64 architecture; if it differs,
    // the check below lists what was actually built.
    m_deb = m_dir.filePath(QStringLiteral("platzverwaltung_" PV_VERSION "_amd64.deb"));
    QVERIFY2(QFile::exists(m_deb), qPrintable(QDir(m_dir.path()).entryList().join(' ')));

    const Run list = run("dpkg-deb", {"-c", m_deb});
    QCOMPARE(list.code, 0);
    // drwxr-xr-x root/root         0 2026-12-16 12:00 ./usr/bin/
    static const QRegularExpression line(QStringLiteral("^(\\S+) (\\S+) +\\d+ \\S+ \\S+ (\\S.*)$"));
    // Each listing line yields mode, owner and path; size, date and time are skipped, so
    // "drwxr-xr-x root/root 0 … ./usr/bin/" gives "drwxr-xr-x", "root/root" and "./usr/bin/".
    for (const QString &l : QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(l);
        QVERIFY2(m.hasMatch(), qPrintable(l));
        QString path = m.captured(3);
        // Directory paths lose their trailing slash, so "./usr/bin/" becomes "./usr/bin", while
        // "./" keeps it because it is only two characters long.
        if (path.size() > 2 && path.endsWith('/'))
            path.chop(1);
        m_entries.insert(path, m.captured(1) + ' ' + m.captured(2));
    }
    // The unpacked tree below root/ serves packaged(), readelf, gzip and the validators.
    const Run unpack = run("dpkg-deb", {"-x", m_deb, m_dir.filePath("root")});
    QVERIFY2(unpack.code == 0, unpack.err);
}

// A file of the unpacked package, by its path in the package ("./usr/...").
QByteArray TstPackage::packaged(const QString &path)
{
    QFile f(m_dir.filePath(QStringLiteral("root/") + path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TstPackage::files_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    // Ordinary files must have mode 644; only the program is executable.
    const QString file = QStringLiteral("-rw-r--r--");
    QTest::newRow("program") << "./usr/bin/platzverwaltung" << "-rwxr-xr-x";
    QTest::newRow("template") << "./usr/share/platzverwaltung/EKarteLeer.jpg" << file;
    QTest::newRow("example") << "./usr/share/platzverwaltung/Beispieldaten.csv" << file;
    QTest::newRow("desktop entry") << "./usr/share/applications/" + kId + ".desktop" << file;
    QTest::newRow("metainfo") << "./usr/share/metainfo/" + kId + ".metainfo.xml" << file;
    QTest::newRow("svg icon") << "./usr/share/icons/hicolor/scalable/apps/" + kId + ".svg" << file;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
            << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId) << file;
    QTest::newRow("man page") << "./usr/share/man/man1/platzverwaltung.1.gz" << file;
    QTest::newRow("copyright") << "./usr/share/doc/platzverwaltung/copyright" << file;
    QTest::newRow("changelog") << "./usr/share/doc/platzverwaltung/changelog.gz" << file;
}

void TstPackage::files()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);
    QVERIFY2(m_entries.contains(path), qPrintable(m_entries.keys().join('\n')));
    // Entries are stored as "mode owner", so each file must match both its mode and root/root.
    QCOMPARE(m_entries.value(path), mode + QStringLiteral(" root/root"));
}

void TstPackage::onlyOwnFilesOwnedByRoot()
{
    // Each entry must lie below ./usr (and not ./usr/local), be owned by root, and every directory
    // must have mode 755.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        const QString &path = it.key();
        QVERIFY2(path == QLatin1String("./") || path == QLatin1String("./usr") || path.startsWith("./usr/"),
                 qPrintable(path));
        QVERIFY2(!path.startsWith("./usr/local"), qPrintable(path));
        QVERIFY2(it.value().endsWith(" root/root"), qPrintable(path + ' ' + it.value()));
        if (it.value().startsWith('d'))
            QVERIFY2(it.value().startsWith("drwxr-xr-x"), qPrintable(path + ' ' + it.value()));
    }
}

// The folder compiled into the program is the one the package fills.
void TstPackage::programFindsItsDataFolder()
{
    // The compiled-in paths are absolute, so prefixing "." turns them into the form dpkg-deb
    // lists.
    QVERIFY(m_entries.contains("." PV_INSTALLED_DATA_DIR "/EKarteLeer.jpg"));
    QVERIFY(m_entries.contains("." PV_INSTALLED_PROGRAM));
}

void TstPackage::control()
{
    // dpkg-deb -f prints each requested control field as "Field: value" on its own line.
    const Run info = run("dpkg-deb", {"-f", m_deb, "Package", "Version", "Architecture", "Depends"});
    QCOMPARE(info.code, 0);
    const QString text = QString::fromUtf8(info.out);
    QVERIFY2(text.contains("Package: platzverwaltung\n"), qPrintable(text));
    QVERIFY2(text.contains("Version: " PV_VERSION "\n"), qPrintable(text));
    QVERIFY2(text.contains("Architecture: amd64\n"), qPrintable(text));
    // From the binary, and the faces, Qt's German texts and the database
    // driver the program asks for.
    for (const char *dependency : {"libc6", "libqt6widgets6", "libqt6printsupport6", "fonts-dejavu-core",
                                   "fonts-liberation", "qt6-translations-l10n", "libqt6sql6-psql"})
        QVERIFY2(QRegularExpression(QStringLiteral("[ ,]%1([ ,(]|$)").arg(dependency), QRegularExpression::MultilineOption)
                     .match(text).hasMatch(),
                 qPrintable(QString::fromLatin1(dependency) + " missing in\n" + text));

    // The package path reaches the pipe as $1, with "sh" as $0, so it never has to be quoted into
    // the script text.
    const Run controlFiles = run("sh", {"-c", "dpkg-deb --ctrl-tarfile \"$1\" | tar -t", "sh", m_deb});
    QVERIFY2(controlFiles.out.contains("./md5sums"), controlFiles.out);
}

void TstPackage::binaryIsStripped()
{
    const QString program = m_dir.filePath("root/usr/bin/platzverwaltung");
    // The ELF magic, checked so that a script or an empty file does not pass as the program.
    QVERIFY(packaged("./usr/bin/platzverwaltung").startsWith("\x7f" "ELF"));
    const Run sections = run("readelf", {"-S", "-W", program});
    // Only a failed start or a crash gives a negative code, which here means readelf is missing.
    if (sections.code < 0)
        QSKIP("readelf is not installed");
    QVERIFY(sections.out.contains(".text"));
    // A stripped binary has no symbol table and no debug sections left.
    QVERIFY2(!sections.out.contains(".symtab") && !sections.out.contains(".debug_"), sections.out);
}

// gzip -n: no name and no time in the header, so the same sources give the
// same package.
void TstPackage::compressedWithoutNameOrTime()
{
    for (const QString &path : {QStringLiteral("./usr/share/man/man1/platzverwaltung.1.gz"),
                                QStringLiteral("./usr/share/doc/platzverwaltung/changelog.gz")}) {
        const QByteArray bytes = packaged(path);
        // The gzip magic bytes; bytes 3..7 are the flag byte and the four-byte modification time,
        // all zero when neither a name nor a time is stored.
        QVERIFY2(bytes.size() > 10 && bytes.startsWith("\x1f\x8b"), qPrintable(path));
        QVERIFY2(bytes.mid(3, 5) == QByteArray(5, '\0'), qPrintable(path)); // flags and time
    }
    // The changelog's newest entry is this version.
    const Run changelog = run("gzip", {"-dc", m_dir.filePath("root/usr/share/doc/platzverwaltung/changelog.gz")});
    // Decompresses the changelog; its first line must begin with the package name and this version
    // in parentheses.
    QVERIFY2(changelog.out.startsWith("platzverwaltung (" PV_VERSION ") "), changelog.out + changelog.err);
}

void TstPackage::desktopEntry()
{
    const QString entry = QString::fromUtf8(packaged("./usr/share/applications/" + kId + ".desktop"));
    // Each line includes its newline, so a longer value such as an extra category does not match.
    for (const char *line : {"Name=Platzverwaltung Auenkapelle\n", "Exec=platzverwaltung %f\n", "Categories=Office;\n"})
        QVERIFY2(entry.contains(QString::fromUtf8(line)), qPrintable(entry));
    QVERIFY(entry.contains("\nIcon=" + kId + "\n"));
    QVERIFY(entry.contains("\nComment=Besucher, Sitzplätze und Eintrittskarten"));
    const QString metainfo = QString::fromUtf8(packaged("./usr/share/metainfo/" + kId + ".metainfo.xml"));
    QVERIFY(metainfo.contains("<id>" + kId + "</id>"));
    QVERIFY(metainfo.contains("<launchable type=\"desktop-id\">" + kId + ".desktop</launchable>"));
    QVERIFY(metainfo.contains("<release version=\"" PV_VERSION "\""));
}

void TstPackage::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("path");
    // Each row names a validator, its options and the packaged file it checks.
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{}
                                   << "./usr/share/applications/" + kId + ".desktop";
    QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net"}
                              << "./usr/share/metainfo/" + kId + ".metainfo.xml";
}

void TstPackage::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, options);
    QFETCH(QString, path);
    if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP(qPrintable(tool + " is not installed (scripts/package.sh installs it)"));
    const QString file = m_dir.filePath(QStringLiteral("root/") + path);
    QVERIFY(QFile::exists(file));
    // The file is appended to the fetched copy of the options, so each row's list stays unchanged.
    const Run check = run(tool, options << file);
    QVERIFY2(check.code == 0, check.out + check.err);
    // desktop-file-validate says hints only where something is wrong.
    if (tool == QLatin1String("desktop-file-validate"))
        QVERIFY2(check.out.isEmpty(), check.out);
}

// No error and no warning; information is fine.
void TstPackage::lintian()
{
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        QSKIP("lintian is not installed (scripts/package.sh installs it)");
    // A limit of 0 lets lintian print every occurrence of each tag, so none is hidden from the
    // check below.
    const Run check = run("lintian", {"--tag-display-limit", "0", m_deb});
    // The full report is logged before checking, so it is visible even when the test passes.
    qInfo().noquote() << "lintian:\n" + QString::fromUtf8(check.out);
    // A nonzero exit alone does not fail; only a failure to run does, and the E: and W: lines
    // decide the rest.
    QVERIFY2(check.code >= 0, check.err);
    for (const QString &line : QString::fromUtf8(check.out).split('\n', Qt::SkipEmptyParts))
        QVERIFY2(!line.startsWith("E: ") && !line.startsWith("W: "), qPrintable(line));
}

QTEST_GUILESS_MAIN(TstPackage)
#include "tst_package.moc"
