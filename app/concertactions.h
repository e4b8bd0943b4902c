#pragma once

#include <QObject>
#include <QString>

#include <functional>

class ConcertDocument;
class QWidget;
class UserDialogs;

// What the operator asks of the concert that needs a question or a file
// first: a new or a deleted visitor, reading and saving the data file.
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
    // changes first.
    bool readData();
    // Saves into the file named in "Dateiname".
    bool saveData();
    // Saves the concert into its own file: the save offered before reading
    // another file or closing, never into the file about to be read.
    bool saveConcert(const QString &aboutToRead = QString());
    void chooseAndReadFile();

signals:
    void statusMessage(const QString &text);
    // The data file was written; the bookings are safe in it.
    void saved();

private:
    bool mayReplaceShownData(const QString &aboutToRead = QString());
    bool readFile(const QString &path);
    bool isBookedListImport(const QString &path) const;
    bool importList(const QString &path, bool offerSave);
    bool saveTo(const QString &path);
    void showError(const QString &message);

    ConcertDocument &m_document;
    UserDialogs &m_dialogs;
    QWidget *m_dialogParent;
    std::function<QString()> m_typedName;
    std::function<void(const QString &)> m_showName;
};
