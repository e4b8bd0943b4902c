#pragma once

#include "concertdocument.h"

#include <QObject>
#include <QPair>

#include <functional>

class QPrinter;
class QWidget;
class UserDialogs;

// The printouts for the door, offered in the table's menu: "Sitzplan
// drucken" (one page, the hall with the visitors' names on their seats) and
// "Einlassliste drucken" (every visitor in name order, a box to tick). Both
// go to the one printer of the run, through the print dialog, so what the
// operator chose there holds for tickets and lists alike.
class ListPrintJob : public QObject
{
    Q_OBJECT
public:
    using Printer = std::function<QPrinter *()>;
    using Titles = std::function<QPair<QString, QString>()>;

    ListPrintJob(ConcertDocument &model, UserDialogs &dialogs, Printer printer, Titles titles, QWidget *window);

    // "Sitzplan drucken": false when the dialog was cancelled or printing failed.
    bool printSeatPlan();
    // "Einlassliste drucken": false when the dialog or the progress was
    // cancelled or printing failed.
    bool printDoorList();
    // "Umsetzungsliste drucken": whose seats the proposal moves, made on the
    // seats as they are before the seating is switched.
    bool printReseatList(const reseat::Proposal &proposal);
    // "Abrechnung drucken": the evening's account on one page.
    bool printAccount();

signals:
    // After every printout what went where ("2 Seiten Einlassliste an
    // „Liste.pdf“ gesendet"), or that nothing was printed.
    void statusMessage(const QString &text);

private:
    QPrinter *askPrinter();
    void giveUp(QPrinter *printer, const QString &error);

    ConcertDocument &m_model;
    UserDialogs &m_dialogs;
    Printer m_printer;
    Titles m_titles;
    QWidget *m_window;
};
