#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class ConcertDocument;
class ConcertStore;
class QWidget;
class UserDialogs;

// What the operator asks of the concert that needs a question or a file
// first: a new or a deleted visitor, reading and saving the data file. A
// name in "Dateiname" may instead be a database's (postgresql://…): then
// reading connects to it, and saving copies the concert into it. The
// connection of the concert's database is kept here, one at a time.
// The pages only say what was asked; this does it.
class ConcertActions : public QObject
{
    Q_OBJECT
public:
    // typedName: the name in "Dateiname"; showName: puts a chosen file there.
    ConcertActions(ConcertDocument &document, UserDialogs &dialogs, QWidget *dialogParent,
                   std::function<QString()> typedName, std::function<void(const QString &)> showName,
                   QObject *parent = nullptr);

    void newVisitor();
    void deleteVisitor();
    // Reads the file named in "Dateiname", offering to save unsaved
    // changes first; a database's name connects to it, and the window goes
    // on meanwhile: true then says the connecting has begun.
    bool readData();
    // Saves into the file named in "Dateiname"; a database's name takes the
    // concert into that database (after asking), the window going on while
    // it connects.
    bool saveData();
    // Saves the concert into its own file: the save offered before reading
    // another file or closing, never into the file about to be read.
    bool saveConcert(const QString &aboutToRead = QString());
    void chooseAndReadFile();

    // The connection of the concert's database; null for a concert of a file.
    ConcertStore *store() const { return m_store; }

signals:
    void statusMessage(const QString &text);
    // The data file was written; the bookings are safe in it.
    void saved();
    // The database's connection came or went, or another database is the
    // concert's now; text as ConcertStore::connectionText().
    void connectionChanged(bool online, const QString &text);

private:
    bool mayReplaceShownData(const QString &aboutToRead = QString());
    bool readFile(const QString &path);
    bool isBookedListImport(const QString &path) const;
    bool importList(const QString &path, bool offerSave);
    bool saveTo(const QString &path);
    void showError(const QString &message);
    bool readDatabase(const QString &name);
    bool copyIntoDatabase(const QString &name);
    void connectTo(const QString &name, std::function<void(ConcertStore *)> connected);
    void takeConcert(ConcertStore *store, std::function<void()> taken);
    void useStore(ConcertStore *store);
    void dropStore();
    void dropPending();

    ConcertDocument &m_document;
    UserDialogs &m_dialogs;
    QWidget *m_dialogParent;
    std::function<QString()> m_typedName;
    std::function<void(const QString &)> m_showName;
    ConcertStore *m_store = nullptr;
    // A connection on its way (asking, checking, copying), not yet the
    // concert's: one at a time, a newer one replaces it.
    ConcertStore *m_pending = nullptr;
    // Passwords the operator typed, by database name: in memory only.
    QHash<QString, QString> m_passwords;
};
