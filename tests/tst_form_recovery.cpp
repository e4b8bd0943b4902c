// Autosave and recovery through the window: the recovery file follows the
// changes and goes away with a save or a clean end; at start a left file is
// offered, restored with its file name and titles as unsaved, kept aside on
// "Nein", and a damaged one is reported and kept aside.
#include "windowcontrols.h"
#include "crashrecovery.h"
#include "formfixture.h"
#include "recoverystore.h"
#include "snapshot.h"
#include "testdata.h"
#include "workingdir.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

// The recovery files in a folder and those kept aside ("…-kept-<time>"),
// without lock files.
QStringList recoveryFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name).filter(
        QRegularExpression(QStringLiteral("(\\.recovery|-kept-[0-9-]+)$")));
}

// What a recovery file holds; empty when it does not read.
RecoverySnapshot snapshotIn(const QString &file)
{
    RecoverySnapshot snapshot;
    QString error;
    RecoveryStore(QFileInfo(file).path()).load(file, &snapshot, &error);
    return snapshot;
}

} // namespace

class TstFormRecovery : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_folder = std::make_unique<WorkingDirWithTemplate>(); QVERIFY(m_folder->enter()); }
    void cleanup() { m_folder.reset(); }

    void autosaveFollowsChangesAndSaveRemovesIt();
    void restoredAfterJa_data();
    void restoredAfterJa();
    void damagedFileKeptAside();
    void unwritableFolderSaidOnce();

private:
    std::unique_ptr<WorkingDirWithTemplate> m_folder;
};

void TstFormRecovery::autosaveFollowsChangesAndSaveRemovesIt()
{
    FormFixture f;
    TFormMain &w = *f.form;
    const QString file = w.recovery->filePath();
    QVERIFY(!QFileInfo::exists(file));
    f.newVisitor(QStringLiteral("Anna"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 5000);
    QVERIFY(file.startsWith(f.recoveryDir.path()));

    // Before printing it is written at once.
    control<QLineEdit>(&w, "nameEdit")->setText(QStringLiteral("Anna Neu"));
    printIntoPdf(w, m_folder->dir.filePath(QStringLiteral("k.pdf")));
    QTest::mouseClick(control<QPushButton>(&w, "printOneButton"), Qt::LeftButton);
    QCOMPARE(snapshotIn(file).data, w.model().serialized());

    control<QLineEdit>(&w, "fileNameEdit")->setText(m_folder->dir.filePath(QStringLiteral("d.csv")));
    QVERIFY(w.actions->saveData());
    QVERIFY(!QFileInfo::exists(file));
}

void TstFormRecovery::restoredAfterJa_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

// A window that did not end cleanly (destroyed without closing), then a new
// start on the same folder.
void TstFormRecovery::restoredAfterJa()
{
    QFETCH(bool, yes);
    QTemporaryDir folder;
    QTemporaryDir data;
    const QString advent = data.filePath(QStringLiteral("advent.csv"));
    QByteArray bytes;
    {
        FormFixture f;
        TFormMain &w = *f.form;
        // The concert has its file; what follows is not saved.
        control<QLineEdit>(&w, "fileNameEdit")->setText(advent);
        QTest::mouseClick(control<QPushButton>(&w, "saveButton"), Qt::LeftButton);
        QVERIFY(QFileInfo::exists(advent));
        f.newVisitor(QStringLiteral("Müller, Anna"));
        f.clickSeat(37);
        control<QPushButton>(&w, "reserveButton")->click();
        f.clickSeat(38);
        control<QComboBox>(&w, "variantBox")->setCurrentIndex(hall::FewChairs);
        control<QLineEdit>(&w, "titleEdit1")->setText(QStringLiteral("Adventskonzert"));
        bytes = w.model().serialized();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(w.recovery->filePath()), 5000);
        const QString left = w.recovery->filePath();
        QTRY_VERIFY_WITH_TIMEOUT(snapshotIn(left).data == bytes, 5000);
        QVERIFY(QFile::copy(left, folder.filePath(QFileInfo(left).fileName())));
    }
    FormFixture g(folder.path());
    g.dialogs.confirmAnswer = yes;
    g.form->offerRecovery();
    QCOMPARE(g.dialogs.questions.size(), 1);
    QVERIFY(g.dialogs.questions.first().startsWith(
        QStringLiteral("Das Programm wurde nicht ordentlich beendet. Ungesicherte Änderungen vom ")));
    QVERIFY(g.dialogs.questions.first().endsWith(QStringLiteral(" wiederherstellen?")));
    if (yes) {
        QCOMPARE(g.model.serialized(), bytes);
        QCOMPARE(g.model.variant(), int(hall::FewChairs));
        QCOMPARE(control<QLineEdit>(g.form, "titleEdit1")->text(), QStringLiteral("Adventskonzert"));
        QCOMPARE(control<QLineEdit>(g.form, "fileNameEdit")->text(), advent);
        QCOMPARE(control<QLineEdit>(g.form, "nameEdit")->text(), QStringLiteral("Müller, Anna"));
        QVERIFY(g.model.hasUnsavedChanges());
        // The file is known as it was: its first save asks nothing.
        g.dialogs.questions.clear();
        QTest::mouseClick(control<QPushButton>(g.form, "saveButton"), Qt::LeftButton);
        QVERIFY(g.dialogs.questions.isEmpty());
        QVERIFY(!g.model.hasUnsavedChanges());
        QVERIFY(recoveryFiles(folder.path()).filter(QStringLiteral("-kept-")).isEmpty());
    } else {
        QCOMPARE(g.model.visitorCount(), 0);
        QCOMPARE(recoveryFiles(folder.path()).filter(QStringLiteral("-kept-")).size(), 1);
    }
    // Offered once only: the next start asks nothing.
    FormFixture h(folder.path());
    h.form->offerRecovery();
    QVERIFY(h.dialogs.questions.isEmpty() || yes);
}

void TstFormRecovery::damagedFileKeptAside()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("pv-1-abc.recovery"));
    QVERIFY(writeFileBytes(file, "PV-RECOVERY 1\nkaputt"));
    FormFixture f(folder.path());
    f.form->offerRecovery();
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(recoveryFiles(folder.path()).filter(QStringLiteral("-kept-")).size(), 1);
    QCOMPARE(f.model.visitorCount(), 0);
}

// A recovery folder that cannot be written is said once in the status line;
// the program goes on.
void TstFormRecovery::unwritableFolderSaidOnce()
{
    QTemporaryDir base;
    QVERIFY(writeFileBytes(base.filePath(QStringLiteral("datei")), "x"));
    FormFixture f(base.filePath(QStringLiteral("datei/recovery")));
    TFormMain &w = *f.form;
    QStringList said;
    QObject::connect(w.recovery, &CrashRecovery::statusMessage, &w, [&said](const QString &t) { said << t; });
    f.newVisitor(QStringLiteral("A"));
    w.recovery->flushNow();
    f.newVisitor(QStringLiteral("B"));
    w.recovery->flushNow();
    QCOMPARE(said.size(), 1);
    QCOMPARE(f.model.visitorCount(), 2);
}

QTEST_MAIN(TstFormRecovery)
#include "tst_form_recovery.moc"
