/*
 * Tests the fixed-width text export of the visitor table and the file it is written to. tableText
 * turns rows into bytes: the cells are taken in the given column order, each is padded to the
 * widest text of its column and followed by one space, and each line ends in CR LF. writeTable
 * writes those bytes to a path, replacing any older file in full. On failure it returns false with
 * a German message in its error argument, keeps the old content and leaves no other file behind.
 * The data slots feed the same-named test slots row by row.
 */
#include "tableexport.h"
#include "testdata.h"
#include "visitortable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Identity order: all five columns are shown, in model order.
const QVector<int> kLogical = { 0, 1, 2, 3, 4 };

// QVERIFY and QCOMPARE return only from this helper, so a failure here marks the test failed but
// does not stop the calling slot.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Two visitors; the widest name has 11 characters.
const QVector<QStringList> kRows = {
    { "007", "Hans Meier", "Köln", "", " 2/ 1 12/ 7 12/ 8 " },
    { "234", "Li Bartosch", "", "Loge", "13/ 0 " },
};

} // namespace

// Each *_data slot fills a table that QtTest runs through the slot of the same name, once per row.
class TstTableExport : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void writesAndReplacesFile();
    void failedExportKeepsOldFile_data();
    void failedExportKeepsOldFile();
    void fullDiskKeepsOldFile();
    void fileNameAndMessage();
};

void TstTableExport::text_data()
{
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<QVector<int>>("order");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no rows") << QVector<QStringList>{} << kLogical << QByteArray();
    // Five empty cells of width 0, each followed by its space, give five blanks per line.
    QTest::newRow("100 empty rows") << QVector<QStringList>(100, QStringList(5)) << kLogical
                                    << QByteArray("     \r\n").repeated(100);
    // Widths here are 3, 11, 4, 4 and 18: "Hans Meier" gets two trailing blanks (one of padding,
    // one separator), and the empty remark becomes four blanks plus one.
    QTest::newRow("padding")
            << kRows << kLogical
            << QByteArray("007 Hans Meier  K\xF6ln       2/ 1 12/ 7 12/ 8  \r\n"
                          "234 Li Bartosch      Loge 13/ 0              \r\n");
    // The operator dragged "Plätze" to the front and "ID" behind "Name".
    QTest::newRow("moved columns")
            << kRows << QVector<int>{ 4, 1, 0, 2, 3 }
            << QByteArray(" 2/ 1 12/ 7 12/ 8  Hans Meier  007 K\xF6ln      \r\n"
                          "13/ 0              Li Bartosch 234      Loge \r\n");
    // Columns left out of the order are left out of the text.
    QTest::newRow("hidden column") << kRows << QVector<int>{ 1, 0 }
                                   << QByteArray("Hans Meier  007 \r\n"
                                                 "Li Bartosch 234 \r\n");
    // Widths count characters before conversion; what the code page lacks
    // becomes '?'. Short rows read as empty cells.
    QTest::newRow("code page") << QVector<QStringList>{ { "001", "Łódź €" }, { "002" } } << kLogical
                               << QByteArray("001 ?\xF3" "d? \x80    \r\n"
                                             "002           \r\n");
}

void TstTableExport::text()
{
    QFETCH(QVector<QStringList>, rows);
    QFETCH(QVector<int>, order);
    QFETCH(QByteArray, bytes);
    // The comparison is byte for byte, so line ends and the code page conversion are checked too.
    QCOMPARE(tableText(rows, order), bytes);
}

void TstTableExport::writesAndReplacesFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(tableFileName());
    QString error;

    // Writing twice over an existing file must also succeed.
    QVERIFY(writeTable(path, kRows, kLogical, &error));
    QCOMPARE(fileBytes(path), tableText(kRows, kLogical));
    QVERIFY(writeTable(path, kRows, kLogical, &error));
    QCOMPARE(fileBytes(path), tableText(kRows, kLogical));

    // A shorter table replaces the longer one entirely.
    QVERIFY(writeTable(path, {}, kLogical, &error));
    QCOMPARE(fileBytes(path), QByteArray());
    // Hidden entries are listed too, so a leftover temporary file from replacing would fail this
    // check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ tableFileName() });
}

void TstTableExport::failedExportKeepsOldFile_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary directory
    QTest::addColumn<QString>("message");
    // Three ways the target cannot be written: it is a directory, its parent is a plain file, or
    // its parent does not exist.
    QTest::newRow("directory") << "Tabelle.txt" << "Dateizugriff verweigert";
    QTest::newRow("below a file") << "Tabelle.txt/Tabelle.txt" << "Ungültiger Dateiname";
    QTest::newRow("missing directory") << "fehlt/Tabelle.txt" << "Datei nicht gefunden";
}

void TstTableExport::failedExportKeepsOldFile()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = dir.filePath("Tabelle.txt");
    const QByteArray oldBytes = "alte Tabelle\r\n\xE4\r\n";
    // In the "directory" row the old Tabelle.txt is a directory with a file inside, and that
    // file's content is what must survive.
    if (QByteArray(QTest::currentDataTag()) == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("Tabelle.txt"));
        writeAll(old + "/inhalt", oldBytes);
    } else {
        writeAll(old, oldBytes);
    }

    QString error;
    QVERIFY(!writeTable(dir.filePath(target), kRows, kLogical, &error));
    QCOMPARE(error, message);

    if (QFileInfo(old).isDir())
        QCOMPARE(fileBytes(old + "/inhalt"), oldBytes);
    else
        QCOMPARE(fileBytes(old), oldBytes);
    // Only Tabelle.txt may remain, so neither a temporary file nor the missing folder may be
    // created.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{ "Tabelle.txt" });
}

// A file size limit makes writes fail as on a full disk.
void TstTableExport::fullDiskKeepsOldFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(tableFileName());
    const QByteArray oldBytes = tableText(kRows, kLogical);
    writeAll(path, oldBytes);

    QVector<QStringList> big;
    // About 2000 lines of over 40 bytes each, far beyond the 4096-byte limit set below. The small
    // old table is written before the limit is set.
    for (int i = 0; i < 2000; ++i)
        big.append({ QString::number(i), QString(40, QLatin1Char('x')), "Ort", "", " 1/ 1 " });

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Without ignoring SIGXFSZ, a write beyond the size limit would kill the test process instead
    // of failing.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = writeTable(path, big, kLogical, &error);
    // Both the limit and the handler are restored before any check, because a failing QVERIFY
    // returns at once and would leave the limit in force for the following slots.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!ok);
    QCOMPARE(error, QStringLiteral("Zu wenig Speicherplatz"));
    QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ tableFileName() });
#else
    // RLIMIT_FSIZE exists only on Unix systems.
    QSKIP("needs a file size limit");
#endif
}

void TstTableExport::fileNameAndMessage()
{
    QCOMPARE(tableFileName(), QStringLiteral("Tabelle.txt"));
    QCOMPARE(tableDoneMessage(), QStringLiteral("Fertig Daten stehen in Datei Tabelle.txt"));
}

// Runs with a QCoreApplication only; no GUI is needed.
QTEST_GUILESS_MAIN(TstTableExport)
#include "tst_tableexport.moc"
