/*
 * Checks how the program picks its working folder, prepares it, finds the ticket template and
 * chooses its data folder, using only temporary folders. Each data-driven test first builds a
 * folder layout with fill(), then calls one programfolders function and compares the returned path
 * or the resulting folder contents. The expected paths are built from the same temporary folders,
 * so the rows test only which folder is chosen. preparingCopiesTheExampleOnce calls prepare three
 * times in a row, so each later call sees what the earlier call and the test left behind.
 */
#include "programfolders.h"
#include "testdata.h"
#include "ticketpainter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns true only if the file opened for writing and every byte was written. Opening with
// WriteOnly truncates an existing file, which the later overwrite of the copied example relies on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Makes the entries named in what inside folder: "name" a file, "name/" a folder.
bool fill(const QString &folder, const QStringList &what)
{
    // An empty list makes nothing and counts as success, which the rows with empty folders need.
    for (const QString &entry : what) {
        // A trailing slash marks a folder, and chopped(1) drops it, so "EKarteLeer.jpg/" becomes a
        // folder with a file's name. Each plain entry gets the one-byte content "x".
        const bool ok = entry.endsWith(QLatin1Char('/')) ? QDir(folder).mkpath(entry.chopped(1))
                                                         : writeFile(QDir(folder).filePath(entry), "x");
        // Stops at the first entry that cannot be made, so the caller's QVERIFY fails before the
        // function under test runs on a half-filled folder.
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

class TstProgramFolders : public QObject
{
    Q_OBJECT
private slots:
    void workingFolder_data();
    void workingFolder();
    void preparingCopiesTheExampleOnce();
    void preparingWithoutExample();
    void preparingFails_data();
    void preparingFails();
    void ticketTemplate_data();
    void ticketTemplate();
    void missingTemplateGivesTheFileMessage();
    void dataFolder();
};

void TstProgramFolders::workingFolder_data()
{
    // inStartFolder is what fill() puts into the start folder. withDocuments decides whether a
    // documents folder is passed at all. staysInStartFolder says which of the two paths
    // workingFolder must return.
    QTest::addColumn<QStringList>("inStartFolder");
    QTest::addColumn<bool>("withDocuments");
    QTest::addColumn<bool>("staysInStartFolder");

    // An empty start folder with a documents folder available moves to the subfolder
    // Platzverwaltung below the documents folder.
    QTest::newRow("empty start folder") << QStringList{} << true << false;
    // Either the template or the example file alone is enough to keep the start folder.
    QTest::newRow("prepared with the template") << QStringList{"EKarteLeer.jpg"} << true << true;
    QTest::newRow("prepared with the example") << QStringList{"Beispieldaten.csv"} << true << true;
    // Files with other names do not count, even when they look like data.
    QTest::newRow("other data only") << QStringList{"Konzert.csv", "Tabelle.txt"} << true << false;
    // Folders of those names prepare nothing.
    QTest::newRow("folders of the names") << QStringList{"EKarteLeer.jpg/", "Beispieldaten.csv/"} << true << false;
    // Without a documents folder, passed as an empty QString, the start folder is kept even when
    // it is empty.
    QTest::newRow("no documents folder") << QStringList{} << false << true;
}

void TstProgramFolders::workingFolder()
{
    QFETCH(QStringList, inStartFolder);
    QFETCH(bool, withDocuments);
    QFETCH(bool, staysInStartFolder);

    QTemporaryDir start, documents;
    QVERIFY(start.isValid() && documents.isValid());
    QVERIFY(fill(start.path(), inStartFolder));
    const QString chosen = programfolders::workingFolder(start.path(), withDocuments ? documents.path() : QString());
    // QCOMPARE compares the strings exactly, so workingFolder must return the path in the same
    // form filePath builds it.
    QCOMPARE(chosen, staysInStartFolder ? start.path() : documents.filePath("Platzverwaltung"));
}

void TstProgramFolders::preparingCopiesTheExampleOnce()
{
    QTemporaryDir data, documents;
    QVERIFY(data.isValid() && documents.isValid());
    // Installed files are read-only to the user; the copy must not be.
    const QString example = data.filePath("Beispieldaten.csv");
    QVERIFY(writeFile(example, "Beispiel\r\n"));
    // Only the read bits remain, so the source has no write bit the copy could inherit.
    QVERIFY(QFile::setPermissions(example, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Neither this folder nor its parent Dokumente exists yet, so prepare must create missing
    // parents too.
    const QString folder = documents.filePath("Dokumente/Platzverwaltung");

    QString error;
    // The copy must keep the CRLF bytes exactly, and afterwards the folder counts as prepared.
    QVERIFY(programfolders::prepare(folder, data.path(), &error));
    QVERIFY(error.isEmpty());
    const QString copy = QDir(folder).filePath("Beispieldaten.csv");
    QCOMPARE(fileBytes(copy), QByteArray("Beispiel\r\n"));
    QVERIFY(QFileInfo(copy).permissions() & QFile::WriteOwner);
    QVERIFY(programfolders::isPrepared(folder));
    // Only the example comes along: the template stays where it is found.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Beispieldaten.csv"});

    // The operator's changes and deletions are kept at the next start.
    QVERIFY(writeFile(copy, "geändert"));
    QVERIFY(programfolders::prepare(folder, data.path(), &error));
    QCOMPARE(fileBytes(copy), QByteArray("geändert"));
    QVERIFY(QFile::remove(copy));
    // Since the copy was made once already, a missing example is not copied again.
    QVERIFY(programfolders::prepare(folder, data.path(), &error));
    QVERIFY(!QFile::exists(copy));
}

void TstProgramFolders::preparingWithoutExample()
{
    QTemporaryDir data, documents;
    QVERIFY(data.isValid() && documents.isValid());
    const QString folder = documents.filePath("Platzverwaltung");
    QString error;
    // With an empty data folder there is nothing to copy, yet prepare still succeeds and leaves an
    // empty folder.
    QVERIFY(programfolders::prepare(folder, data.path(), &error));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty());
}

void TstProgramFolders::preparingFails_data()
{
    QTest::addColumn<QString>("folder"); // below the temporary folder, which holds a file "datei"
    QTest::newRow("a file in its place") << "datei";
    QTest::newRow("below a file") << "datei/Platzverwaltung";
    // A single 300-character name is longer than common file systems allow for one name, so
    // creating it fails although the parent exists.
    QTest::newRow("name too long") << QString(300, QLatin1Char('p'));
}

void TstProgramFolders::preparingFails()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file datei exists in every row, so the first two rows fail because a file is in the way.
    QVERIFY(writeFile(dir.filePath("datei"), "x"));
    const QString path = dir.filePath(folder);
    QString error;
    QVERIFY(!programfolders::prepare(path, QStringLiteral(PV_SOURCE_ASSETS_DIR), &error));
    // Only the start of the message is fixed: it names the full path and ends with a space before
    // the reason, which the test leaves open.
    QVERIFY2(error.startsWith(QStringLiteral("Der Ordner %1 kann nicht angelegt werden. ").arg(path)), qPrintable(error));
    // The file in the way must keep its content, so a failed prepare must not replace it.
    QCOMPARE(fileBytes(dir.filePath("datei")), QByteArray("x"));
}

void TstProgramFolders::ticketTemplate_data()
{
    QTest::addColumn<QStringList>("inWorkingFolder");
    QTest::addColumn<QStringList>("inDataFolder");
    QTest::addColumn<QString>("found"); // "work" or "data"

    const QStringList both{"EKarteLeer.jpg"};
    // With the template in both folders, the working folder's copy wins.
    QTest::newRow("own design first") << both << both << "work";
    QTest::newRow("own design only") << both << QStringList{} << "work";
    QTest::newRow("installed one") << QStringList{} << both << "data";
    QTest::newRow("a folder of the name is no design") << QStringList{"EKarteLeer.jpg/"} << both << "data";
    // Missing in both: the name in the working folder, for the message.
    QTest::newRow("missing in both") << QStringList{"Beispieldaten.csv"} << QStringList{"Beispieldaten.csv"} << "work";
}

void TstProgramFolders::ticketTemplate()
{
    QFETCH(QStringList, inWorkingFolder);
    QFETCH(QStringList, inDataFolder);
    QFETCH(QString, found);

    QTemporaryDir work, data;
    QVERIFY(work.isValid() && data.isValid());
    QVERIFY(fill(work.path(), inWorkingFolder));
    QVERIFY(fill(data.path(), inDataFolder));
    // Both candidate paths are formed the same way, so found only chooses which temporary folder
    // the expected EKarteLeer.jpg path lies in.
    const QString expected = (found == QLatin1String("work") ? work : data).filePath("EKarteLeer.jpg");
    QCOMPARE(programfolders::ticketTemplate(work.path(), data.path()), expected);
    // Without a data folder, as the window's tests run.
    QCOMPARE(programfolders::ticketTemplate(work.path(), QString()), work.filePath("EKarteLeer.jpg"));
}

void TstProgramFolders::missingTemplateGivesTheFileMessage()
{
    QTemporaryDir work, data;
    QVERIFY(work.isValid() && data.isValid());
    // No EKarteLeer.jpg exists in either folder, so ticketTemplate returns the working folder's
    // path, and the load error names that path.
    TicketTemplate ticketTemplate(programfolders::ticketTemplate(work.path(), data.path()));
    QImage picture;
    QString error;
    QVERIFY(!ticketTemplate.load(&picture, &error));
    QCOMPARE(error, QStringLiteral("Datei %1 kann nicht geöffnet werden. Datei nicht gefunden")
                        .arg(work.filePath("EKarteLeer.jpg")));

    // The installed template, once there, is the one read.
    QVERIFY(QFile::copy(QStringLiteral(PV_SOURCE_ASSETS_DIR "/EKarteLeer.jpg"), data.filePath("EKarteLeer.jpg")));
    // The lookup is repeated after the copy because the first one returned the working folder's
    // path; setPath lets the same TicketTemplate load from the new one.
    ticketTemplate.setPath(programfolders::ticketTemplate(work.path(), data.path()));
    QVERIFY2(ticketTemplate.load(&picture, &error), qPrintable(error));
    // Comparing the size with a QImage read directly from the data folder shows that the installed
    // file was the one loaded.
    QCOMPARE(picture.size(), QImage(data.filePath("EKarteLeer.jpg")).size());
}

void TstProgramFolders::dataFolder()
{
    // The installed program, or a copy anywhere else, uses the installed folder.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // Any folder other than the build tree's program folder, including an empty string, maps to
    // the installed data folder.
    QCOMPARE(programfolders::dataFolder(elsewhere.path()), QStringLiteral(PV_INSTALLED_DATA_DIR));
    QCOMPARE(programfolders::dataFolder(QString()), QStringLiteral(PV_INSTALLED_DATA_DIR));
    // The program in its build tree takes the source's assets.
    QCOMPARE(programfolders::dataFolder(QStringLiteral(PV_BUILD_PROGRAM_DIR)), QStringLiteral(PV_SOURCE_ASSETS_DIR));
    // A trailing slash on the program folder still matches, so the result does not depend on how
    // the path ends.
    QCOMPARE(programfolders::dataFolder(QStringLiteral(PV_BUILD_PROGRAM_DIR "/")), QStringLiteral(PV_SOURCE_ASSETS_DIR));
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TstProgramFolders)
#include "tst_programfolders.moc"
