// Every test runs in a home of its own in the build tree (isolation.cmake):
// the variables that lead to the user's folders point there, for this test
// and for every other test of the build, and the settings found there hold
// the odd values that no test may be swayed by.
#include "appsettings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QStringList kHomeVariables{"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};

bool insideBuildTree(const QString &path)
{
    return !path.isEmpty()
        && QDir::cleanPath(path).startsWith(QDir::cleanPath(QStringLiteral(PV_BUILD_DIR)) + QLatin1Char('/'));
}

// name -> its ENVIRONMENT entries, for every test CTest knows in this build.
QHash<QString, QStringList> environmentOfEveryTest()
{
    QProcess ctest;
    ctest.start(QStringLiteral(PV_CTEST), {"--show-only=json-v1", "--test-dir", PV_BUILD_DIR});
    if (!ctest.waitForFinished(60000) || ctest.exitCode() != 0)
        return {};
    QHash<QString, QStringList> tests;
    const QJsonArray all = QJsonDocument::fromJson(ctest.readAllStandardOutput()).object().value("tests").toArray();
    for (const QJsonValue &t : all) {
        QStringList environment;
        for (const QJsonValue &p : t.toObject().value("properties").toArray())
            if (p.toObject().value("name").toString() == QLatin1String("ENVIRONMENT"))
                for (const QJsonValue &e : p.toObject().value("value").toArray())
                    environment << e.toString();
        tests.insert(t.toObject().value("name").toString(), environment);
    }
    return tests;
}

} // namespace

class TstTestHomes : public QObject
{
    Q_OBJECT
private slots:
    void foldersOfThisTest_data();
    void foldersOfThisTest();
    void oddSettingsAreThere();
    void everyTestHasAHomeOfItsOwn();
};

void TstTestHomes::foldersOfThisTest_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &v : kHomeVariables)
        QTest::newRow(qPrintable(v)) << qEnvironmentVariable(qPrintable(v));
    // What the program and Qt make of them.
    QTest::newRow("home") << QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QTest::newRow("settings") << QSettings(QStringLiteral("Auenkapelle"), QStringLiteral("Platzverwaltung")).fileName();
    QTest::newRow("data") << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QTest::newRow("cache") << QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QTest::newRow("runtime") << QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QTest::newRow("temporary files") << QDir::tempPath();
}

void TstTestHomes::foldersOfThisTest()
{
    QFETCH(QString, path);
    QVERIFY2(insideBuildTree(path), qPrintable(path));
}

// The settings a window reads when a test does not give it a folder of its
// own: so a test that read them would open its window 5000 pixels wide.
void TstTestHomes::oddSettingsAreThere()
{
    const AppSettings settings;
    QCOMPARE(settings.windowSize(), QSize(5000, 3));
    QString title1, title2;
    QVERIFY(settings.titles(&title1, &title2));
    QCOMPARE(title1, QStringLiteral("Fremder Titel aus den Einstellungen"));
}

void TstTestHomes::everyTestHasAHomeOfItsOwn()
{
    const QHash<QString, QStringList> tests = environmentOfEveryTest();
    QVERIFY2(tests.contains(QStringLiteral("tst_crashrecovery")), "ctest --show-only gave no list");
    QSet<QString> homes;
    for (auto t = tests.constBegin(); t != tests.constEnd(); ++t) {
        for (const QString &v : kHomeVariables) {
            const QStringList set = t.value().filter(QRegularExpression(QStringLiteral("^%1=").arg(v)));
            QVERIFY2(set.size() == 1 && insideBuildTree(set[0].section(u'=', 1)),
                     qPrintable(t.key() + QStringLiteral(": ") + v + QStringLiteral(" = ") + set.join(u'|')));
            if (v == QLatin1String("HOME"))
                homes.insert(set[0]);
        }
    }
    QCOMPARE(homes.size(), tests.size());
}

QTEST_MAIN(TstTestHomes)
#include "tst_testhomes.moc"
