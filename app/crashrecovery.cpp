#include "crashrecovery.h"

#include "recoverytexts.h"
#include "snapshot.h"
#include "userdialogs.h"
#include "visitorpage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>

CrashRecovery::CrashRecovery(BookingModel &model, VisitorPage &visitors, UserDialogs &dialogs, const QString &folder,
                             QWidget *window)
    : QObject(window)
    , m_model(model)
    , m_visitors(visitors)
    , m_dialogs(dialogs)
    , m_window(window)
    , m_store(folder.isEmpty() ? RecoveryStore::defaultFolder() : folder)
    , m_timer([this] { writeNow(); })
{
    connect(&m_model, &BookingModel::changed, this, &CrashRecovery::changed);
    for (QLineEdit *edit : {visitors.titleEdit1, visitors.titleEdit2, visitors.fileNameEdit})
        connect(edit, &QLineEdit::textChanged, this, &CrashRecovery::changed);
}

void CrashRecovery::changed()
{
    m_timer.changed();
}

void CrashRecovery::writeNow()
{
    RecoverySnapshot snapshot;
    snapshot.data = m_model.serialized();
    for (int k = 1; k <= 3; ++k)
        snapshot.prices[std::size_t(k - 1)] = m_model.categoryPrice(k);
    snapshot.variant = m_model.variant();
    snapshot.title1 = m_visitors.title1();
    snapshot.title2 = m_visitors.title2();
    snapshot.fileName = m_visitors.fileName();
    snapshot.taken = QDateTime::currentDateTime();
    QString error;
    if (m_store.write(snapshot, &error)) {
        m_failureReported = false;
        return;
    }
    // Said once; the program goes on, and says it again only after a write
    // has worked in between.
    if (!m_failureReported)
        emit statusMessage(recoverytexts::autosaveFailed(error));
    m_failureReported = true;
}

void CrashRecovery::flushNow()
{
    m_timer.flushNow();
}

void CrashRecovery::discard()
{
    m_timer.cancel();
    m_store.discard();
}

bool CrashRecovery::offerLeftovers()
{
    bool restored = false;
    for (const QString &file : m_store.leftovers()) {
        RecoverySnapshot snapshot;
        QString error;
        QString kept;
        if (!m_store.load(file, &snapshot, &error)) {
            QString ignored;
            m_store.keepAside(file, &kept, &ignored);
            m_dialogs.error(m_window, recoverytexts::damagedFile(error, QFileInfo(kept).fileName()));
            continue;
        }
        if (restored || !m_dialogs.confirm(m_window, recoverytexts::restoreQuestion(snapshot.taken))) {
            QString ignored;
            m_store.keepAside(file, &kept, &ignored); // nothing is deleted on a "Nein"
            continue;
        }
        BookingState state;
        state.variant = snapshot.variant;
        state.categoryPrices = snapshot.prices;
        if (!restoreSnapshotData(snapshot, state.visitors, state.seats, &error)) {
            QString ignored;
            m_store.keepAside(file, &kept, &ignored);
            m_dialogs.error(m_window, recoverytexts::damagedFile(error, QFileInfo(kept).fileName()));
            continue;
        }
        m_visitors.titleEdit1->setText(snapshot.title1);
        m_visitors.titleEdit2->setText(snapshot.title2);
        m_visitors.fileNameEdit->setText(snapshot.fileName);
        m_model.replaceAll(state);
        m_store.adopt(file, &error);
        m_timer.cancel();
        restored = true;
    }
    return restored;
}
