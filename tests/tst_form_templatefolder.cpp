// The ticket template the real window paints on: an organiser's own design
// in the working folder first, then the installed one, looked for anew with
// each ticket; missing in both, the message names the working folder's file.
#include "formfixture.h"

#include "programdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool isOwnDesign(const QImage &ticket)
{
    // A corner the layout writes nothing on.
    const QRgb corner = ticket.pixel(2, 2);
    return qRed(corner) > 160 && qGreen(corner) < 90 && qBlue(corner) < 90;
}

} // namespace

class TstFormTemplateFolder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ownDesignBeforeInstalled();
    void missingInBoth();

private:
    std::unique_ptr<QTemporaryDir> m_work, m_data;
    QString m_previous;
};

void TstFormTemplateFolder::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid() && m_data->isValid());
    m_previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_work->path()));
    setProgramDataFolder(m_data->path());
}

void TstFormTemplateFolder::cleanup()
{
    setProgramDataFolder(QString());
    QDir::setCurrent(m_previous);
    m_work.reset();
    m_data.reset();
}

void TstFormTemplateFolder::ownDesignBeforeInstalled()
{
    const QString installed = m_data->filePath("EKarteLeer.jpg");
    QVERIFY(QFile::copy(QStringLiteral(PV_ASSETS_DIR "/EKarteLeer.jpg"), installed));
    FormFixture f;
    f.newVisitor(QStringLiteral("Anna"));
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(!f.form->visitors->previewTicket().isNull());
    QVERIFY(!isOwnDesign(f.form->visitors->previewTicket()));

    // Put in while the program runs: the next ticket is painted on it.
    QImage own(QImage(installed).size(), QImage::Format_RGB32);
    own.fill(QColor(200, 30, 30));
    QVERIFY(own.save(m_work->filePath("EKarteLeer.jpg"), "JPG"));
    f.newVisitor(QStringLiteral("Bernd"));
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(isOwnDesign(f.form->visitors->previewTicket()));

    // Taken away again: the installed one.
    QVERIFY(QFile::remove(m_work->filePath("EKarteLeer.jpg")));
    f.newVisitor(QStringLiteral("Clara"));
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(!isOwnDesign(f.form->visitors->previewTicket()));
}

void TstFormTemplateFolder::missingInBoth()
{
    FormFixture f;
    f.newVisitor(QStringLiteral("Anna"));
    QVERIFY(!f.dialogs.errors.isEmpty());
    QCOMPARE(f.dialogs.errors.first(), QStringLiteral("Datei %1 kann nicht geöffnet werden. Datei nicht gefunden.")
                                           .arg(QDir(m_work->path()).absoluteFilePath("EKarteLeer.jpg")));
}

QTEST_MAIN(TstFormTemplateFolder)
#include "tst_form_templatefolder.moc"
