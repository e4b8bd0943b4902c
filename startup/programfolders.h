#pragma once

#include <QString>

// Where the program works and where it finds its files. Started from the
// menu it works in the user's documents, in a folder of its own that the
// first start creates with a copy of the example data. A folder prepared
// by hand (as scripts/run.sh prepares run/) stays the working folder. The
// ticket template is taken from the working folder, so an organiser can put
// in a design of their own, and otherwise from the installed data folder.
namespace programfolders {

QString templateFileName();    // "EKarteLeer.jpg"
QString exampleDataFileName(); // "Beispieldaten.csv"
QString ownFolderName();       // "Platzverwaltung", below the documents

// A folder that holds the ticket template or the example data is prepared
// for the program to work in.
bool isPrepared(const QString &folder);

// The folder the program works in: the folder it was started in when that
// is prepared, else its own folder below documentsFolder. Without a
// documents folder it stays where it was started.
QString workingFolder(const QString &startFolder, const QString &documentsFolder);

// Creates folder when it is missing, with a copy of the example data from
// dataFolder (when that holds it). An existing folder is left as it is, so
// the operator's own changes and deletions stay. False, with the message in
// *error, when the folder cannot be made.
bool prepare(const QString &folder, const QString &dataFolder, QString *error);

// The ticket template to print on: the one in the working folder, else the
// one in dataFolder. When neither is there, the name in the working folder,
// so the message about the missing file says where it belongs.
QString ticketTemplate(const QString &workingFolder, const QString &dataFolder);

// The installed data folder; a program run from the build tree (its folder
// being the one it was built in) takes the source's assets instead.
QString dataFolder(const QString &programFolder);

} // namespace programfolders
