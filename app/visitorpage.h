#pragma once

#include "concertdocument.h"

#include <QWidget>

#include <functional>

class PriceBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SearchField;
class TicketPreview;
class UserDialogs;
class WholeNumberBox;

// The "Verwaltung" tab: the current visitor with its seats and ticket, the
// category prices, the data file, the titles, the booking figures and the
// buttons that print tickets (wired by the window).
class VisitorPage : public QWidget
{
    Q_OBJECT
public:
    using TicketPainter = std::function<bool(int nr, QImage *ticket, QString *error)>;

    VisitorPage(const ConcertDocument &model, UserDialogs &dialogs, QWidget *parent = nullptr);

    void setTicketPainter(TicketPainter painter) { m_paintTicket = std::move(painter); }
    // Shows the fields of the visitor at index without making it current
    // (a batch shows each visitor as its ticket is printed).
    void showVisitorFields(int index);
    // Shows the current visitor, its seats and its ticket anew.
    void showCurrent();
    // The name typed in "Dateiname": what "Daten lesen" reads and "Daten
    // sichern" writes.
    QString fileName() const;
    void setFileName(const QString &name);
    // The ticket the preview shows.
    const QImage &previewTicket() const;
    // Puts the keyboard into "Suchen", its text chosen for typing over.
    void focusSearch();

signals:
    void statusMessage(const QString &text);
    // Reserving was switched on: the plan should be the page shown.
    void reserveModeRequested();
    void reserveModeChanged(bool on);
    void newVisitorRequested();
    void deleteVisitorRequested();
    // "Daten lesen", "Daten sichern", and a file to be chosen and read.
    void readRequested();
    void saveRequested();
    void chooseFileRequested();
    void printCurrentRequested();
    void printAllRequested();
    void printRemainderRequested();
    // The spin box chose a visitor.
    void visitorChosen(int index);
    // Double clicks on the spin box and the name field.
    void sortByIdRequested();
    void sortByNameRequested();
    // The current visitor's fields and the titles as typed; a field left
    // ends its typing step.
    void nameTyped(const QString &text);
    void placeTyped(const QString &text);
    void remarkTyped(const QString &text);
    void title1Typed(const QString &text);
    void title2Typed(const QString &text);
    void fieldLeft();
    // A category's price, and whether seats of their own price follow it.
    void categoryPriceRequested(int category, double euro, bool alsoOwnPrices);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void onModelChanged(const DocumentChange &change);
    void refreshPreview(bool reportFailure);
    void categoryPriceTyped(int category, double price);

    QFrame *panel = nullptr;
    QLabel *headerLabel = nullptr;
    WholeNumberBox *visitorNumberBox = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLineEdit *placeEdit = nullptr;
    QLabel *idLabel = nullptr;
    QLabel *remarkLabel = nullptr;
    WholeNumberBox *idBox = nullptr;
    QLineEdit *remarkEdit = nullptr;
    QLabel *seatsLabel = nullptr;
    QLabel *categoryPriceLabel = nullptr;
    QPushButton *newVisitorButton = nullptr;
    QPlainTextEdit *seatListView = nullptr;
    QLabel *categoryLabel1 = nullptr;
    PriceBox *categoryPriceBox1 = nullptr;
    QPushButton *deleteVisitorButton = nullptr;
    PriceBox *categoryPriceBox2 = nullptr;
    QLabel *categoryLabel2 = nullptr;
    QPushButton *reserveButton = nullptr;
    PriceBox *categoryPriceBox3 = nullptr;
    QLabel *categoryLabel3 = nullptr;
    QLabel *fileNameLabel = nullptr;
    QPushButton *readButton = nullptr;
    QLineEdit *fileNameEdit = nullptr;
    QPushButton *saveButton = nullptr;
    QLabel *titleLabel = nullptr;
    QLineEdit *titleEdit1 = nullptr;
    QLineEdit *titleEdit2 = nullptr;
    QPushButton *printAllButton = nullptr;
    QPlainTextEdit *summaryView = nullptr;
    QPushButton *printOneButton = nullptr;
    QPushButton *printRemainderButton = nullptr;
    QLabel *ticketPreview = nullptr;
    QLabel *searchLabel = nullptr;
    SearchField *searchEdit = nullptr;

    const ConcertDocument &m_model;
    UserDialogs &m_dialogs;
    TicketPainter m_paintTicket;
    TicketPreview *m_preview = nullptr;
    bool m_fileNameLabelPressed = false;
    bool m_showingOther = false;
    bool m_previewStale = false;
    QString m_shownFileName; // the concert's file as "Dateiname" last showed it
};
