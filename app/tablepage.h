#pragma once

#include "concertdocument.h"

#include <QWidget>

class QAction;
class QMenu;
class QTableWidget;
class UserDialogs;

// The "Tabelle" tab: the visitors with their seats in a grid that sorts by
// any column, and its menu that sorts by name, writes "Tabelle.txt", and
// offers the printouts for the door (wired by the window).
class TablePage : public QWidget
{
    Q_OBJECT
public:
    TablePage(ConcertDocument &model, UserDialogs &dialogs, QWidget *parent = nullptr);

    // Fills the grid from the visitors as they are.
    void rebuild();
    // Orders the grid's rows by the column's texts; the visitors keep theirs.
    void sortGrid(int column);
    // Writes the grid, in its shown column order, to "Tabelle.txt".
    bool exportTable();

    QTableWidget *grid = nullptr;
    QMenu *menu = nullptr;
    QAction *sortByNameAction = nullptr;
    QAction *exportAction = nullptr;
    QAction *printSeatPlanAction = nullptr;
    QAction *printDoorListAction = nullptr;

private:
    ConcertDocument &m_model;
    UserDialogs &m_dialogs;
};
