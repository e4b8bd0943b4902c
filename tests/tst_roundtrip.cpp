// Saving, reading and saving again gives the same bytes: for the sample
// files through the window's commands, and for every fuzz seed file that
// loads through the file functions.
#include "windowcontrols.h"
#include "formfixture.h"
#include "testdata.h"
#include "loadcheck.h"
#include "robustnessenv.h"

#include "datafile.h"

#include <QDir>

class TstRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    // Every test runs in the directory m_workDir enters. The case stops if it cannot be entered.
    void initTestCase() { QVERIFY(m_workDir.enter()); }
    void samplesThroughWindow_data();
    void samplesThroughWindow();
    void corpusFilesThatLoad_data();
    void corpusFilesThatLoad();

private:
    WorkingDirWithTemplate m_workDir;
};

void TstRoundTrip::samplesThroughWindow_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asWritten"); // the file is exactly as the program writes it
    QTest::newRow("example data") << PV_ASSETS_DIR "/Beispieldaten.csv" << "beispiel.csv" << true;
    QTest::newRow("sample data file") << PV_CORPUS_DIR "/datafile/sample.csv" << "probe.csv" << true;
    // The import sample is not in the program's own file form, so only its two saves are compared,
    // not the original.
    QTest::newRow("sample import") << PV_CORPUS_DIR "/import/sample.txt" << "liste.txt" << false;
}

void TstRoundTrip::samplesThroughWindow()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(bool, asWritten);
    const QByteArray original = fileBytes(source);
    QVERIFY(!original.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(source, dir.filePath(name)));

    FormFixture f;
    TFormMain &w = *f.form;
    // Types the path into the file name field and clicks the button as a user would. Each command
    // acts on whatever the field holds at the click.
    const auto command = [&](QPushButton *button, const QString &file) {
        control<QLineEdit>(&w, "fileNameEdit")->setText(dir.filePath(file));
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // Read, save, read the saved file, save again. The two saves are compared, so the first read's
    // format does not matter.
    command(control<QPushButton>(&w, "readButton"), name);
    command(control<QPushButton>(&w, "saveButton"), QStringLiteral("eins.csv"));
    command(control<QPushButton>(&w, "readButton"), QStringLiteral("eins.csv"));
    command(control<QPushButton>(&w, "saveButton"), QStringLiteral("zwei.csv"));
    // None of the four commands may have raised an error dialog.
    QCOMPARE(f.dialogs.errors, QStringList());
    const QByteArray first = fileBytes(dir.filePath(QStringLiteral("eins.csv")));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("zwei.csv"))), first);
    // The same bytes, and after them the concert's identity the first save
    // gave it (an older file has none).
    if (asWritten)
        QCOMPARE(first, original + "Konzert;" + w.model().concertId().toLatin1() + "\r\n");
}

void TstRoundTrip::corpusFilesThatLoad_data()
{
    QTest::addColumn<QString>("path");
    // Seeds from the datafile and import folders, sorted by name, each one a data row named
    // kind/name.
    for (const char *kind : {"datafile", "import"}) {
        const QDir dir(QStringLiteral(PV_CORPUS_DIR "/") + QLatin1String(kind));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(QLatin1String(kind) + u'/' + name)) << dir.filePath(name);
    }
}

void TstRoundTrip::corpusFilesThatLoad()
{
    QFETCH(QString, path);
    // Each read starts from a fresh program state, so the second read cannot build on what the
    // first one left.
    loadcheck::State s = loadcheck::programState();
    QString error;
    // A seed that does not load is skipped with its error, not failed.
    if (!readDataFile(path, s.visitors, s.seats, &error))
        QSKIP(qPrintable(QStringLiteral("does not load: ") + error));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("eins.csv"));
    const QString second = dir.filePath(QStringLiteral("zwei.csv"));
    QVERIFY(saveDataFile(first, s.visitors, s.seats, &error));
    loadcheck::State again = loadcheck::programState();
    QVERIFY2(readDataFile(first, again.visitors, again.seats, &error), qPrintable(error));
    QVERIFY(saveDataFile(second, again.visitors, again.seats, &error));
    // The second save is compared with the first, not with the seed, since a seed need not be in
    // the form the program writes.
    QCOMPARE(fileBytes(second), fileBytes(first));
}

QTEST_MAIN(TstRoundTrip)
#include "tst_roundtrip.moc"
