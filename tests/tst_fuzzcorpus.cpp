// Replays every file of the fuzz seed corpus through the same load check the
// fuzz targets use, so the normal and the sanitizer build run it too.
#include "loadcheck.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstFuzzCorpus : public QObject
{
    Q_OBJECT
private slots:
    void corpusFile_data();
    void corpusFile();
};

void TstFuzzCorpus::corpusFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ownFormat");
    int rows = 0;
    for (const char *kind : {"datafile", "import"}) {
        const QDir dir(QStringLiteral(PV_CORPUS_DIR "/") + QLatin1String(kind));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(QLatin1String(kind) + u'/' + name))
                << dir.filePath(name) << (qstrcmp(kind, "datafile") == 0);
            ++rows;
        }
    }
    QVERIFY2(rows > 0, "no corpus found");
}

void TstFuzzCorpus::corpusFile()
{
    QFETCH(QString, path);
    QFETCH(bool, ownFormat);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const loadcheck::Outcome outcome = loadcheck::check(f.readAll(), ownFormat);
    QVERIFY2(outcome.violation.isEmpty(), qPrintable(outcome.violation));
}

QTEST_GUILESS_MAIN(TstFuzzCorpus)
#include "tst_fuzzcorpus.moc"
