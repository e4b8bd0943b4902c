#pragma once

#include "concertdocument.h"

#include <QMainWindow>

#include <memory>

class AdmissionPage;
class ConcertActions;
class CrashRecovery;
class ListPrintJob;
class PrinterProvider;
class QTabWidget;
class SeatPlanPage;
class StatusLine;
class TablePage;
class TicketPrintJob;
class UserDialogs;
class VisitorPage;

// The one window of the program: four tabs ("Sitzplan", "Verwaltung",
// "Tabelle", "Einlass"), each a page of its own, and a status bar. The window wires the
// pages to the concert document and to the print jobs, names the concert's
// file in its title, and asks before closing with unsaved changes. For a
// concert in a database, the status bar shows the connection throughout.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    // Without dialogs or printers the window uses the real ones; without a
    // recovery folder, the one in the user's data folder.
    explicit TFormMain(ConcertDocument &model, UserDialogs *dialogs = nullptr, PrinterProvider *printers = nullptr,
                       const QString &recoveryFolder = QString(), QWidget *parent = nullptr);
    ~TFormMain() override;

    ConcertDocument &model() { return m_model; }
    // At start: offers what a run that did not end cleanly left behind.
    void offerRecovery();
    void undo();
    void redo();

    QTabWidget *tabs = nullptr;
    SeatPlanPage *plan = nullptr;
    VisitorPage *visitors = nullptr;
    TablePage *table = nullptr;
    AdmissionPage *admission = nullptr;
    ConcertActions *actions = nullptr;
    TicketPrintJob *tickets = nullptr;
    CrashRecovery *recovery = nullptr;
    ListPrintJob *lists = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTabs();
    void buildUndoActions();
    void wirePages();
    void buildAdmission();
    void changeDesk(const QString &desk);
    void tabChanged(int index);
    void followModel(const DocumentChange &change);
    void showFileInTitle();
    void wireReseating();
    void chooseSeating(int variant);
    void applyReseating(const reseat::Proposal &proposal);

    ConcertDocument &m_model;
    UserDialogs *m_dialogs = nullptr;
    std::unique_ptr<UserDialogs> m_ownDialogs;
    PrinterProvider *m_printers = nullptr;
    std::unique_ptr<PrinterProvider> m_ownPrinters;
    QString m_rememberedFile; // the concert's file as last kept for the next start
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    StatusLine *m_status = nullptr;
    qint32 m_currentNumber = 0; // the number of the visitor "Verwaltung" was last sent to
};
