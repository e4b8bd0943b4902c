#include "concertactions.h"

#include "concertdocument.h"
#include "concertstore.h"
#include "databasename.h"
#include "datafile.h"
#include "fieldvalidator.h"
#include "fileerrors.h"
#include "userdialogs.h"
#include "visitornumbers.h"

#include <QFileInfo>

#include <memory>

ConcertActions::ConcertActions(ConcertDocument &document, UserDialogs &dialogs, QWidget *dialogParent,
                               std::function<QString()> typedName, std::function<void(const QString &)> showName,
                               QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_dialogs(dialogs)
    , m_dialogParent(dialogParent)
    , m_typedName(std::move(typedName))
    , m_showName(std::move(showName))
{
    // A concert that left its database (a file read, a run restored) needs
    // the connection no more.
    connect(&m_document, &ConcertDocument::changed, this, [this](const DocumentChange &change) {
        if (change.has(DocumentChange::File) && m_store && !m_document.isShared())
            dropStore();
    });
}

void ConcertActions::showError(const QString &message)
{
    m_dialogs.error(m_dialogParent, fileerrors::withFullStop(message));
}

void ConcertActions::newVisitor()
{
    if (m_dialogs.confirm(m_dialogParent, QStringLiteral("Neuer Besucher ?")))
        m_document.newVisitor();
    emit statusMessage(QStringLiteral("Zu reservierende Plätze mit rechter Maustaste auswählen."));
}

void ConcertActions::deleteVisitor()
{
    const int current = m_document.currentIndex();
    if (!m_document.isVisitorIndex(current)) {
        emit statusMessage(QStringLiteral("Kein Besucher ausgewählt."));
        return;
    }
    if (!m_dialogs.confirm(m_dialogParent, QStringLiteral("Besucher löschen ?")))
        return;
    // Seats booked under a number two visitors share may be the other's.
    if (visitornumbers::isShared(m_document.visitors(), current)
        && !m_dialogs.confirm(m_dialogParent, visitornumbers::sharedNumberQuestion(m_document.visitors(), current)))
        return;
    m_document.deleteVisitor(current);
}

// Reading replaces what is shown; unsaved changes are offered for saving
// first, into the concert's own file, never into the file about to be read.
// False when the operator cancels or the save does not happen.
bool ConcertActions::mayReplaceShownData(const QString &aboutToRead)
{
    if (!m_document.hasUnsavedChanges())
        return true;
    switch (m_dialogs.askSaveBeforeClose(m_dialogParent, QStringLiteral("Daten wurden geändert. Vor dem Lesen sichern?"))) {
    case UserDialogs::Save: return saveConcert(aboutToRead);
    case UserDialogs::Discard: return true;
    case UserDialogs::Cancel: break;
    }
    return false;
}

bool ConcertActions::readData()
{
    const QString path = m_typedName();
    if (databasename::isDatabaseName(path))
        return readDatabase(path.trimmed());
    if (isBookedListImport(path))
        return importList(path, true);
    return mayReplaceShownData(path) && readFile(path);
}

bool ConcertActions::isBookedListImport(const QString &path) const
{
    return !isOwnDataFileName(path) && !path.endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive)
        && m_document.occupiedSeatCount() > 0;
}

// A visitor list read while seats are booked: the bookings stay with their
// visitors ("Anhängen"), or every booked seat is freed ("Ersetzen"); never
// do they pass to whoever gets their number. Appending replaces nothing, so
// only replacing offers to save unsaved changes first.
bool ConcertActions::importList(const QString &path, bool offerSave)
{
    const int booked = m_document.occupiedSeatCount();
    const QString question =
        QStringLiteral("„%1“ ist eine Besucherliste, und %2 gebucht.\n\n"
                       "Anhängen: die Besucher der Liste kommen zu den vorhandenen dazu; jede Buchung bleibt bei "
                       "ihrem Besucher.\n"
                       "Ersetzen: die Besucherliste wird ersetzt, und alle %3 gebuchten Plätze werden frei.")
            .arg(QFileInfo(path).fileName(),
                 booked == 1 ? QStringLiteral("1 Platz ist") : QStringLiteral("%1 Plätze sind").arg(booked))
            .arg(booked);
    const int answer = m_dialogs.choose(
        m_dialogParent, question,
        {QStringLiteral("Anhängen"), QStringLiteral("Ersetzen"), QStringLiteral("Abbrechen")}, 0);
    if (answer != 0 && answer != 1)
        return false;
    if (answer == 1 && offerSave && !mayReplaceShownData(path))
        return false;
    QString error;
    const auto mode = answer == 0 ? ConcertDocument::AppendVisitors : ConcertDocument::ReplaceVisitors;
    if (!m_document.importVisitors(path, mode, &error)) {
        showError(error);
        return false;
    }
    emit statusMessage(answer == 0 ? QStringLiteral("Besucher aus „%1“ angehängt").arg(QFileInfo(path).fileName())
                                   : QStringLiteral("Besucherliste ersetzt, %1 Plätze frei").arg(booked));
    return true;
}

bool ConcertActions::readFile(const QString &path)
{
    QString error;
    if (!m_document.read(path, &error)) {
        showError(error); // nothing in memory has changed
        return false;
    }
    // Numbers held twice or seats of no visitor are readable, but said.
    const QString note = visitornumbers::readingNote(m_document.visitors(), m_document.seats());
    if (!note.isEmpty())
        emit statusMessage(note);
    return true;
}

bool ConcertActions::saveData()
{
    const QString name = m_typedName();
    if (!databasename::isDatabaseName(name))
        return saveTo(name);
    if (m_document.isShared() && m_store && m_store->name() == name.trimmed()) {
        // Every step is in the database the moment it counts.
        emit statusMessage(QStringLiteral("Alles ist in der Datenbank gesichert"));
        return true;
    }
    return copyIntoDatabase(name.trimmed());
}

// Connects to the database, the window going on meanwhile; when the server
// asks for a password libpq finds nowhere, the operator is asked (a few
// times at most). connected runs once the connection is there.
void ConcertActions::connectTo(const QString &name, std::function<void(ConcertStore *)> connected)
{
    dropPending();
    auto *store = new ConcertStore(this);
    m_pending = store;
    auto password = std::make_shared<QString>(m_passwords.value(name));
    auto asked = std::make_shared<int>(0);
    connect(store, &ConcertStore::opened, this, [=](bool ok, const QString &error) {
        if (store != m_pending)
            return;
        if (ok) {
            if (!password->isEmpty())
                m_passwords.insert(name, *password);
            connected(store);
            return;
        }
        if (!store->needsPassword() || *asked == 3) {
            dropPending();
            showError(error);
            return;
        }
        const QString question = *asked == 0 && password->isEmpty()
            ? QStringLiteral("Passwort für die Datenbank „%1“:").arg(name)
            : QStringLiteral("Das Passwort wurde nicht angenommen. Passwort für die Datenbank „%1“:").arg(name);
        ++*asked;
        if (!m_dialogs.password(m_dialogParent, question, password.get())) {
            dropPending();
            return;
        }
        emit statusMessage(QStringLiteral("Verbinde mit der Datenbank …"));
        store->open(name, *password);
    });
    emit statusMessage(QStringLiteral("Verbinde mit der Datenbank …"));
    store->open(name, *password);
}

// Reads the concert of the connected database into the document; taken
// runs once it is the document's.
void ConcertActions::takeConcert(ConcertStore *store, std::function<void()> taken)
{
    connect(store, &SharedConcert::loaded, this, [=](const ConcertRows &rows, bool elsewhere) {
        if (store != m_pending || elsewhere)
            return;
        m_pending = nullptr;
        store->disconnect(this);
        if (!m_document.openShared(store, rows)) {
            store->deleteLater(); // the concert shown stays where it was
            showError(QStringLiteral("Das Konzert der Datenbank konnte nicht gelesen werden"));
            return;
        }
        useStore(store);
        taken();
    });
    connect(store, &SharedConcert::loadFailed, this, [=](const QString &error) {
        if (store != m_pending)
            return;
        dropPending();
        if (error == ConcertStore::emptyDatabaseText())
            m_dialogs.information(m_dialogParent, error);
        else
            showError(error);
    });
    store->requestLoad();
}

// The document lives in the store's database from now on; the connection
// before (another database's) goes.
void ConcertActions::useStore(ConcertStore *store)
{
    if (m_store != store)
        dropStore();
    m_store = store;
    connect(store, &ConcertStore::connectionChanged, this, &ConcertActions::connectionChanged);
    emit connectionChanged(store->isOnline(), store->connectionText());
}

void ConcertActions::dropStore()
{
    if (!m_store)
        return;
    ConcertStore *old = m_store;
    m_store = nullptr;
    old->disconnect(this);
    // Not at once: this may run inside a signal of the document.
    old->deleteLater();
}

void ConcertActions::dropPending()
{
    if (!m_pending)
        return;
    ConcertStore *old = m_pending;
    m_pending = nullptr;
    old->disconnect(this);
    // Not at once: this may run inside one of its signals.
    old->deleteLater();
}

bool ConcertActions::readDatabase(const QString &name)
{
    if (!mayReplaceShownData(name))
        return false;
    connectTo(name, [this](ConcertStore *store) {
        takeConcert(store, [this] {
            emit statusMessage(QStringLiteral("Konzert aus der Datenbank: %1 Besucher, %2 belegte Plätze")
                                   .arg(m_document.visitorCount())
                                   .arg(m_document.occupiedSeatCount()));
        });
    });
    return true;
}

// The concert shown goes into the database in place of what it holds; the
// bookings another concert has there are replaced only when the operator
// says so.
bool ConcertActions::copyIntoDatabase(const QString &name)
{
    if (!m_dialogs.confirm(m_dialogParent, QStringLiteral("Konzert in die Datenbank übernehmen?")))
        return false;
    connectTo(name, [this](ConcertStore *store) {
        connect(store, &ConcertStore::concertChecked, this,
                [=](bool ok, bool concert, int booked, const QString &error) {
                    if (store != m_pending)
                        return;
                    if (!ok) {
                        dropPending();
                        showError(error);
                        return;
                    }
                    if (concert && booked > 0) {
                        const QString seats = booked == 1 ? QStringLiteral("1 gebuchten Platz")
                                                          : QStringLiteral("%1 gebuchten Plätzen").arg(booked);
                        if (!m_dialogs.confirm(
                                m_dialogParent,
                                QStringLiteral("Die Datenbank enthält schon ein Konzert mit %1. Durch dieses Konzert "
                                               "ersetzen? Die Buchungen dort gehen dann verloren, mit ihnen "
                                               "Einlass und Verkäufe an der Abendkasse, und schon gedruckte Karten "
                                               "passen nicht mehr.")
                                    .arg(seats))) {
                            dropPending();
                            emit statusMessage(
                                QStringLiteral("Nicht übernommen: die Datenbank enthält schon ein Konzert mit %1.")
                                    .arg(seats));
                            return;
                        }
                    }
                    // What the document holds now, after the questions.
                    store->copyIn(m_document.rows());
                });
        connect(store, &ConcertStore::copiedIn, this, [=](bool ok, const QString &error) {
            if (store != m_pending)
                return;
            if (!ok) {
                dropPending();
                showError(error);
                return;
            }
            takeConcert(store, [this] {
                emit saved();
                emit statusMessage(QStringLiteral("In die Datenbank übernommen: %1 Besucher, %2 belegte Plätze")
                                       .arg(m_document.visitorCount())
                                       .arg(m_document.occupiedSeatCount()));
            });
        });
        store->checkConcert();
    });
    return true;
}

bool ConcertActions::saveConcert(const QString &aboutToRead)
{
    // A concert in its database is saved there with every step.
    if (m_document.isShared())
        return true;
    // A concert that has never been in a file goes to the name typed in
    // "Dateiname", unless that is the very file about to be read: then the
    // operator names one.
    QString path = m_document.fileName();
    if (path.isEmpty()) {
        path = m_typedName();
        if (path.trimmed().isEmpty()
            || (!aboutToRead.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(aboutToRead).absoluteFilePath()))
            path = m_dialogs.saveFileName(m_dialogParent, QStringLiteral("CSV-Datei (*.csv)"));
        if (path.isEmpty())
            return false;
    }
    return saveTo(path);
}

// Saving never replaces a file this program has not read (or that changed
// on disk since) and never turns characters into '?' without asking.
bool ConcertActions::saveTo(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Any other name would be read back as a visitor list, not as the concert.
    if (!path.trimmed().isEmpty() && !isOwnDataFileName(path) && !QFileInfo(path).isDir()) {
        showError(QStringLiteral("„%1“ würde beim Lesen als Besucherliste eingelesen; Daten werden nur in .csv-Dateien "
                                 "gesichert")
                      .arg(name));
        return false;
    }
    if (m_document.wouldReplaceUnknownFile(path)) {
        DataFileCounts counts;
        const QString question = peekDataFile(path, m_document.seats().size() - 1, &counts)
            ? QStringLiteral("Die Datei „%1“ enthält Daten, die nicht geladen sind (%2 Besucher, %3 belegte Plätze). "
                             "Trotzdem überschreiben?")
                  .arg(name)
                  .arg(counts.visitors)
                  .arg(counts.occupiedSeats)
            : QStringLiteral("Die Datei „%1“ wurde nicht von diesem Programm gelesen. Trotzdem überschreiben?").arg(name);
        if (!m_dialogs.confirm(m_dialogParent, question))
            return false;
    }
    if (!confirmLosingCharacters(m_dialogParent, m_dialogs, unencodableInData(m_document.visitors())))
        return false;
    QString error;
    if (!m_document.save(path, &error)) {
        showError(error);
        return false;
    }
    emit saved();
    // The concert stays in its database; the file is a copy.
    if (m_document.isShared()) {
        emit statusMessage(QStringLiteral("Kopie gesichert: %1").arg(name));
        return true;
    }
    emit statusMessage(QStringLiteral("Gesichert: %1 (%2 Besucher, %3 belegte Plätze)")
                           .arg(name)
                           .arg(m_document.visitorCount())
                           .arg(m_document.occupiedSeatCount()));
    return true;
}

void ConcertActions::chooseAndReadFile()
{
    if (!mayReplaceShownData())
        return;
    const QString name = m_dialogs.openFileName(m_dialogParent, QStringLiteral("CSV-Datei (*.csv);;TXT-Datei (*.TXT)"));
    if (name.isEmpty())
        return;
    m_showName(name);
    if (isBookedListImport(name))
        importList(name, false);
    else
        readFile(name);
}
