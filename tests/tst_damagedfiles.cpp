// Every truncation and every single-bit flip of sample data files and
// sample imports (Windows-1252, UTF-8 with mark, UTF-16) either loads or fails with one of the file layer's messages,
// leaving visitors and seats exactly as they were.
#include "windowcontrols.h"
#include "formfixture.h"
#include "loadcheck.h"
#include "robustnessenv.h"

#include "datafile.h"
#include "fileerrors.h"
#include "wholenumberbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray truncated(const QByteArray &bytes, int length) { return bytes.left(length); }

QByteArray flipped(const QByteArray &bytes, int bit)
{
    QByteArray out = bytes;
    out[bit / 8] = char(uchar(out.at(bit / 8)) ^ (1u << (bit % 8)));
    return out;
}

} // namespace

class TstDamagedFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_workDir.enter()); }
    void everyTruncationAndBitFlip_data();
    void everyTruncationAndBitFlip();
    void damagedFileThroughWindow_data();
    void damagedFileThroughWindow();

private:
    WorkingDirWithTemplate m_workDir;
};

void TstDamagedFiles::everyTruncationAndBitFlip_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("ownFormat");
    QTest::addColumn<bool>("marked"); // a byte order mark: damage inside must be refused sometimes
    QTest::newRow("data file") << "datafile/sample.csv" << true << false;
    QTest::newRow("import") << "import/sample.txt" << false << false;
    // The decoding is the same for both kinds; the short import keeps the
    // run short.
    QTest::newRow("import in UTF-8 with mark") << "import/utf8_mark.txt" << false << true;
    QTest::newRow("import in UTF-8 without mark") << "import/utf8.txt" << false << false;
    QTest::newRow("import in UTF-16 LE") << "import/utf16le.txt" << false << true;
    QTest::newRow("import in UTF-16 BE") << "import/utf16be.txt" << false << true;
}

void TstDamagedFiles::everyTruncationAndBitFlip()
{
    QFETCH(QString, sample);
    QFETCH(bool, ownFormat);
    QFETCH(bool, marked);
    const QByteArray bytes = corpusFile(sample);
    QVERIFY(!bytes.isEmpty());
    QElapsedTimer timer;
    timer.start();
    int cases = 0;
    int loaded = 0;
    int encodingRefused = 0;
    const auto tryOne = [&](const QByteArray &damaged, const QString &what) {
        const loadcheck::Outcome outcome = loadcheck::check(damaged, ownFormat);
        ++cases;
        loaded += outcome.loaded ? 1 : 0;
        encodingRefused += outcome.message == fileerrors::unreadableEncoding() ? 1 : 0;
        if (!outcome.violation.isEmpty())
            QFAIL(qPrintable(what + QStringLiteral(": ") + outcome.violation));
    };
    for (int length = 0; length < bytes.size(); ++length) {
        tryOne(truncated(bytes, length), QStringLiteral("cut at %1").arg(length));
        if (QTest::currentTestFailed())
            return;
    }
    for (int bit = 0; bit < bytes.size() * 8; ++bit) {
        tryOne(flipped(bytes, bit), QStringLiteral("bit %1 flipped").arg(bit));
        if (QTest::currentTestFailed())
            return;
    }
    // A file with a mark, cut in a character or with a flipped bit in one,
    // is refused for its encoding; one without never is (it falls back on
    // Windows-1252).
    QCOMPARE(encodingRefused > 0, marked);
    qInfo("%s: %d damaged versions, %d loaded, %d refused (%d for the encoding), %lld ms", qPrintable(sample),
          cases, loaded, cases - loaded, encodingRefused, timer.elapsed());
}

// The window's reading command on damaged files: on refusal the error box
// shows the message, and visitors, seats, the current visitor and the spin
// box stay as they were.
void TstDamagedFiles::damagedFileThroughWindow_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("data file") << "datafile/sample.csv" << "schaden.csv";
    QTest::newRow("import") << "import/sample.txt" << "schaden.txt";
    QTest::newRow("import in UTF-16") << "import/utf16le.txt" << "schaden.txt";
}

void TstDamagedFiles::damagedFileThroughWindow()
{
    QFETCH(QString, sample);
    QFETCH(QString, fileName);
    const QByteArray bytes = corpusFile(sample);
    QVERIFY(!bytes.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);

    FormFixture f;
    TFormMain &w = *f.form;
    f.newVisitor(QStringLiteral("Anna"));
    f.newVisitor(QStringLiteral("Bert"));
    control<QPushButton>(&w, "reserveButton")->click();
    f.clickSeat(12);
    control<QLineEdit>(&w, "fileNameEdit")->setText(path);
    int cases = 0;
    int refused = 0;
    // Each cut at a line end and a few inside lines, each flip of the
    // first byte's bits in every line: the window adds its own steps to the
    // reading, the library test above covers every byte.
    QVector<QByteArray> damaged;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n' || i % 97 == 0) {
            damaged.append(truncated(bytes, i));
            damaged.append(flipped(bytes, i * 8 + (i % 8)));
        }
    }
    for (const QByteArray &version : damaged) {
        const loadcheck::State before{f.state.visitors, f.state.seats};
        const int current = f.state.currentIndex;
        const int spin = control<WholeNumberBox>(&w, "visitorNumberBox")->value();
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(version);
        out.close();
        f.dialogs.errors.clear();
        w.actions->readData();
        ++cases;
        QCOMPARE(f.state.seats.size(), 181);
        QVERIFY(!f.state.visitors.isEmpty());
        QVERIFY(f.state.currentIndex >= 0 && f.state.currentIndex < f.state.visitors.size());
        if (f.dialogs.errors.isEmpty())
            continue;
        ++refused;
        QVERIFY2(f.dialogs.errors.size() == 1, qPrintable(f.dialogs.errors.join(" | ")));
        QString message = f.dialogs.errors.first();
        message.chop(1); // the error box's full stop
        QVERIFY2(loadcheck::isReadingMessage(message), qPrintable(message));
        QCOMPARE(loadcheck::difference(before, {f.state.visitors, f.state.seats}), QString());
        QCOMPARE(f.state.currentIndex, current);
        QCOMPARE(control<WholeNumberBox>(&w, "visitorNumberBox")->value(), spin);
    }
    qInfo("%s through the window: %d damaged versions, %d refused", qPrintable(sample), cases, refused);
}

QTEST_MAIN(TstDamagedFiles)
#include "tst_damagedfiles.moc"
