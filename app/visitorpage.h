#pragma once

#include "bookingmodel.h"

#include <QWidget>

#include <functional>

class PriceBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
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

    VisitorPage(BookingModel &model, UserDialogs &dialogs, QWidget *parent = nullptr);

    void setTicketPainter(TicketPainter painter) { m_paintTicket = std::move(painter); }
    // Shows the fields of the visitor at index without making it current
    // (a batch shows each visitor as its ticket is printed).
    void showVisitorFields(int index);
    // Shows the current visitor, its seats and its ticket anew.
    void showCurrent();
    QString fileName() const;
    QString title1() const;
    QString title2() const;
    // The ticket the preview shows.
    const QImage &previewTicket() const;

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

    // The commands behind the buttons.
    void newVisitor();
    void deleteVisitor();
    bool readData();
    bool saveData();
    void chooseAndReadFile();

signals:
    void statusMessage(const QString &text);
    // Reserving was switched on: the plan should be the page shown.
    void reserveModeRequested();
    // The data file was written; the bookings are safe in it.
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void onModelChanged(BookingModel::Changes what);
    void refreshPreview(bool reportFailure);
    void categoryPriceTyped(int category, double price);
    void showError(const QString &message);
    bool mayReplaceShownData();
    bool readFile();

    BookingModel &m_model;
    UserDialogs &m_dialogs;
    TicketPainter m_paintTicket;
    TicketPreview *m_preview = nullptr;
    bool m_fileNameLabelPressed = false;
    bool m_showingOther = false;
};
