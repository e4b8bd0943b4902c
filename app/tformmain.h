#pragma once

#include "appstate.h"
#include "printerprovider.h"
#include "seatplanrenderer.h"
#include "userdialogs.h"

#include <QWidget>

#include <memory>

class PlanView;
class WholeNumberBox;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TicketTemplate;

// The one window of the program: three tabs ("Sitzplan", "Verwaltung",
// "Tabelle") and a status line. The handlers read the controls, call the
// subsystem libraries on the state and show the result.
class TFormMain : public QWidget
{
    Q_OBJECT
public:
    // Without dialogs or printers the window uses the real ones.
    explicit TFormMain(AppState &state, UserDialogs *dialogs = nullptr, PrinterProvider *printers = nullptr,
                       QWidget *parent = nullptr);
    ~TFormMain() override;

    AppState &state() { return m_state; }
    const QImage &planImage() const { return m_plan.image(); }

    // --- controls, named as in the window's design ---
    QTabWidget *TabControl1 = nullptr;
    QWidget *TabItem1 = nullptr;
    QWidget *TabItem2 = nullptr;
    QWidget *TabItem3 = nullptr;
    QLabel *LabelStatus = nullptr;

    // "Sitzplan"
    PlanView *Image1 = nullptr;
    QFrame *PanelPreis = nullptr;
    QLabel *Label10 = nullptr;
    WholeNumberBox *NumberBoxPreis = nullptr;
    QComboBox *ComboBoxStuehle = nullptr;
    QPushButton *ButtonFreiPlatz = nullptr;
    QPushButton *ButtonPlatzPreis = nullptr;

    // "Verwaltung"
    QFrame *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    WholeNumberBox *SpinBox1 = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditOrt = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label8 = nullptr;
    WholeNumberBox *NumberBoxPerson = nullptr;
    QLineEdit *EditBem = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *ButtonNeuGast = nullptr;
    QPlainTextEdit *MemoKarten = nullptr;
    QLabel *Label3 = nullptr;
    WholeNumberBox *TicketPreis1 = nullptr;
    QPushButton *ButonDelGast = nullptr;
    WholeNumberBox *Ticketpreis2 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *ButtonReservPlatz = nullptr;
    WholeNumberBox *Ticketpreis3 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Button1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button3 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *EditTitel1 = nullptr;
    QLineEdit *EditTitel2 = nullptr;
    QPushButton *Button6 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button4 = nullptr;
    QLabel *ImageEK = nullptr;

    // "Tabelle"
    QTableWidget *StringGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *SortName = nullptr;
    QAction *DruckListe = nullptr;

    // --- start-up, tabs, seat table and plan ---
    void FormCreate();
    void TabControl1Change();
    void SetSeatPoinT();
    void ReSetPatzNr();
    void ComboBoxStuehleChange();
    void SetKategoriePreis();
    void TicketPreis1Change();
    void Ticketpreis2Change();
    void Ticketpreis3Change();
    void DrawAllSeats();
    int LocateSeat(float x, float y) const;

    // --- mouse on the plan, modes, price panel ---
    void Image1MouseDown(Qt::MouseButton button, const QPointF &pos);
    void Image1MouseMove(const QPointF &pos);
    void ButtonReservPlatzClick();
    void ButtonFreiPlatzClick();
    void ButtonPlatzPreisClick();
    void NumberBoxPreisChange();
    void NumberBoxPreisEnter();
    void NumberBoxPreisExit();

    // --- visitor register ---
    int GetGastIdx(int nr) const;
    void GetPerson();
    void DeletePerson(int n);
    void ButtonNeuGastClick();
    void ButonDelGastClick();
    void EditNameChange();
    void EditOrtChange();
    void EditBemChange();
    void SpinBox1Change();

    // --- data file, booking figures, visitor order ---
    bool SaveData();
    bool ReadData();
    void Button1Click();
    void Button3Click();
    void Edit1DblClick();
    void Belegt();
    void SortPersonName();
    void SortPersonID();
    void EditNameDblClick();
    void SpinBox1DblClick();
    bool hasUnsavedChanges() const;

    // --- tickets ---
    bool PaintEintrittskarte(int Nr);
    void Button2Click();
    bool PrintOneCard();
    void Button6Click();
    bool DruckEintrittskarten();
    void Button4Click();
    bool DruckRestKarten();
    // The printer the tickets go to; tests point it at a PDF file.
    QPrinter *printer();

    // --- visitor table ---
    void MachTabelle();
    void SortGrid(QTableWidget *grid, int column);
    void StringGrid1CellDblClick(int column, int row);
    void SortNameClick();
    void DruckListeClick();
    bool DruckTabelle();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSitzplanTab();
    void buildVerwaltungTab();
    void buildTabelleTab();
    void connectHandlers();
    void showError(const QString &message);
    QString seatStatusText(int seat) const;
    bool isVisitorIndex(int idx) const;
    void clearVisitorFields();
    // Makes the visitor at index current and shows its number in the spin
    // box without selecting it anew.
    void setCurrentQuietly(int index);
    // Makes the visitor at index current and shows it, also when the box
    // already showed that number (another visitor may stand there now).
    void selectVisitor(int index);
    void markSaved();
    bool paintTicket(int Nr, QImage *ticket, QString *error);
    bool printBatch(const QVector<int> &nrs, bool showVisitors);
    // The print dialog before a batch; false when the operator cancels it.
    bool askBatchPrinter();

    AppState &m_state;
    UserDialogs *m_dialogs = nullptr;
    std::unique_ptr<UserDialogs> m_ownDialogs;
    PrinterProvider *m_printers = nullptr;
    std::unique_ptr<PrinterProvider> m_ownPrinters;
    SeatPlanCanvas m_plan;
    QWidget *m_statusStrip = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TicketTemplate> m_ticketTemplate;
    QByteArray m_savedFingerprint; // the data file as last saved or read
    bool m_creating = true;
};
