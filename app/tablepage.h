#pragma once

#include "concertdocument.h"

#include <QWidget>

class QAction;
class QMenu;
class QTableView;
class UserDialogs;
class VisitorTableModel;
class VisitorTableSort;

// The "Tabelle" tab: the visitors with their seats in a grid that sorts by
// any column, and its menu that sorts by name, writes "Tabelle.txt", and
// offers the printouts for the door (wired by the window).
//
// While shown, the grid follows each change of the bookings in the rows it
// touched; changes made while it is hidden are caught up when it is shown.
class TablePage : public QWidget
{
    Q_OBJECT
public:
    TablePage(const ConcertDocument &model, UserDialogs &dialogs, QWidget *parent = nullptr);

    // Shows the visitors as they are now, in their own order, and fits the
    // columns to their texts.
    void rebuild();
    // Orders the grid's rows by the column's texts; the visitors keep theirs.
    void sortGrid(int column);
    // Writes the grid, in its shown column and row order, to "Tabelle.txt".
    bool exportTable();

    // Opens the table's menu at a point of the screen.
    void popupMenu(const QPoint &globalPos);

signals:
    // "Sitzplan drucken" and "Einlassliste drucken" in the menu.
    void seatPlanPrintRequested();
    void doorListPrintRequested();
    void accountPrintRequested();
    // A click on a visitor's row.
    void visitorChosen(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What a change of the bookings means for the table.
    void followBookings(const DocumentChange &change);
    // Rebuilds if the bookings changed since the grid last showed them.
    void catchUp();
    // Fits the logical columns whose bits are set to their texts.
    void fitColumns(unsigned columns);

    QTableView *grid = nullptr;
    QMenu *menu = nullptr;
    QAction *sortByNameAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *printSeatPlanAction = nullptr;
    QAction *printDoorListAction = nullptr;
    QAction *printAccountAction = nullptr;
    const ConcertDocument &m_model;
    UserDialogs &m_dialogs;
    VisitorTableModel *m_table = nullptr;
    VisitorTableSort *m_order = nullptr;
    bool m_stale = true;       // the bookings changed while the grid was hidden (or never shown)
    unsigned m_unfitted = 0;   // bit per logical column whose texts changed since it was fitted
};
