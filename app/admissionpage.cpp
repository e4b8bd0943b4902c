/*
 * Builds and drives the door page: a code field, an answer area that switches between the result
 * panel and the running sale, the seat plan with its legend, the evening's figures and the selling
 * controls. Entered text goes through scandecision::decide, which leads to an admission, a seat
 * added to m_sale, or the sale confirmed. Plan clicks and the best-seat search also feed m_sale.
 * Changes to the sale go through updateSale, which drops seats taken meanwhile, picks the answer
 * page and schedules one deferred plan redraw. The page never changes the document: admissions,
 * take-backs and confirmed sales leave as signals, and the window answers through showResult and
 * updateFigures.
 */
#include "admissionpage.h"

#include "concertdocument.h"
#include "eveningaccount.h"
#include "floorplanbits.h"
#include "planview.h"
#include "salepanel.h"
#include "scandecision.h"
#include "searchfield.h"
#include "seathittest.h"
#include "visitorsearch.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "numformat.h"

#include <QLocale>
#include <QPushButton>
#include <QResource>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using numformat::seatCount;

// redrawPlan paints admitted seats in this tint, and the legend shows it as "eingelassen".
QColor AdmissionPage::admittedTint()
{
    return QColor(0x70, 0x70, 0x70);
}

// redrawPlan paints the running sale's seats in this tint, and the legend shows it as "im
// Verkauf".
QColor AdmissionPage::saleTint()
{
    return QColor(0xff, 0x98, 0x00);
}

// The running sale asks the document through three callbacks: whether a seat may be sold, what it
// is called, and what the seats cost when paid in cash. The plan image is decoded from the
// floorplan.pbm resource.
AdmissionPage::AdmissionPage(const ConcertDocument &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_sale({[&model](int seat) { return model.isSellable(seat); },
              [&model](int seat) { return model.seatName(seat); },
              [&model](const QVector<int> &seats) { return model.salePrice(seats, DoorSale::Cash); }})
    , m_plan(floorplanbits::read(QResource(QStringLiteral(":/floorplan.pbm")).uncompressedData()))
{
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *codeLabel = new QLabel(QStringLiteral("Code oder Name:"), this);
    m_code = new SearchField(this);
    m_code->setObjectName(QStringLiteral("codeEdit"));
    m_code->setMaxLength(scandecision::MaxTyped);
    QFont big = m_code->font();
    big.setPixelSize(18);
    m_code->setFont(big);
    codeLabel->setBuddy(m_code);
    top->addWidget(codeLabel);
    top->addWidget(m_code, 1);
    layout->addLayout(top);

    // The result: a coloured panel, its headline big enough to read from a
    // step away.
    m_result = new QWidget(this);
    m_result->setObjectName(QStringLiteral("admissionResult"));
    m_result->setAutoFillBackground(true);
    m_result->setMinimumHeight(110);
    auto *resultLayout = new QVBoxLayout(m_result);
    m_headline = new QLabel(m_result);
    m_headline->setObjectName(QStringLiteral("resultHeadline"));
    m_headline->setWordWrap(true);
    QFont headlineFont = m_headline->font();
    headlineFont.setPixelSize(26);
    headlineFont.setBold(true);
    m_headline->setFont(headlineFont);
    m_details = new QLabel(m_result);
    m_details->setObjectName(QStringLiteral("resultDetails"));
    m_details->setWordWrap(true);
    QFont detailsFont = m_details->font();
    detailsFont.setPixelSize(20);
    m_details->setFont(detailsFont);
    m_takeBack = new QPushButton(QStringLiteral("Zurücknehmen"), m_result);
    m_takeBack->setObjectName(QStringLiteral("takeBackButton"));
    // A click leaves the keyboard with the code field.
    m_takeBack->setFocusPolicy(Qt::NoFocus);
    m_takeBack->setVisible(false);
    resultLayout->addWidget(m_headline);
    resultLayout->addWidget(m_details);
    resultLayout->addStretch(1);
    resultLayout->addWidget(m_takeBack, 0, Qt::AlignRight);

    // The running sale: the seats gathered, their price, and how it is paid.
    m_salePanel = new SalePanel(this);
    // A payment chosen on the panel confirms with that payment, while a confirmation from the code
    // field (see enter) always books cash.
    connect(m_salePanel, &SalePanel::paymentChosen, this, &AdmissionPage::confirmSale);
    // Cancelling drops every gathered seat and the typed name, and then returns the keyboard for
    // the next scan.
    connect(m_salePanel, &SalePanel::cancelled, this, [this] {
        clearSale();
        focusCode();
    });
    // The next ticket is scanned into the code field, never into the name.
    connect(m_salePanel, &SalePanel::nameEntered, this, &AdmissionPage::focusCode);
    // The sale stands where the answer stands, so the plan under it keeps
    // its place while seats are added.
    m_answer = new QStackedWidget(this);
    // updateSale picks between these two pages: the result panel while the sale is empty, the sale
    // panel otherwise.
    m_answer->addWidget(m_result);
    m_answer->addWidget(m_salePanel);
    layout->addWidget(m_answer);

    // The plan: who is in, and the seats of the sale being made.
    m_planView = new PlanView(this);
    m_planView->setObjectName(QStringLiteral("admissionPlan"));
    // The view is handed the address of m_plan's image, and redrawPlan redraws that image in place
    // before asking the view to update.
    m_planView->setImage(&m_plan.image());
    m_planView->setMinimumHeight(150);
    layout->addWidget(m_planView, 1);
    auto *legend = new QHBoxLayout;
    // Two sample seats give the legend the plan's own colours for a free seat and for one booked
    // to a visitor (visitorId 1) who is not yet in.
    Seat freeSeat;
    freeSeat.number = 1;
    Seat bookedSeat = freeSeat;
    bookedSeat.visitorId = 1;
    for (const auto &[text, tint] : {std::pair{QStringLiteral("frei"), SeatPlanCanvas::stateColor(freeSeat)},
                                     std::pair{QStringLiteral("erwartet"), SeatPlanCanvas::stateColor(bookedSeat)},
                                     std::pair{QStringLiteral("eingelassen"), admittedTint()},
                                     std::pair{QStringLiteral("im Verkauf"), saleTint()}}) {
        auto *swatch = new QLabel(this);
        swatch->setFixedSize(12, 12);
        // As the box shows it: the tint laid half over white.
        const QColor shown((tint.red() + 255) / 2, (tint.green() + 255) / 2, (tint.blue() + 255) / 2);
        // For the sale tint (255, 152, 0), the swatch shows (255, 203, 127): each channel is
        // averaged with 255 using integer division.
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #555;").arg(shown.name()));
        legend->addWidget(swatch);
        legend->addWidget(new QLabel(text, this));
        legend->addSpacing(8);
    }
    legend->addStretch(1);
    layout->addLayout(legend);
    // clickOnPlan ignores every press except a left click while "Verkaufen" is checked.
    connect(m_planView, &PlanView::mousePressed, this, &AdmissionPage::clickOnPlan);

    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("admissionFigures"));
    m_expected = new QLabel(this);
    m_expected->setObjectName(QStringLiteral("expectedVisitors"));
    QFont figuresFont = m_figures->font();
    figuresFont.setPixelSize(14);
    figuresFont.setBold(true);
    m_figures->setFont(figuresFont);
    m_expected->setFont(figuresFont);
    auto *figuresRow = new QHBoxLayout;
    figuresRow->addWidget(m_figures);
    figuresRow->addStretch(1);
    figuresRow->addWidget(m_expected);
    layout->addLayout(figuresRow);

    // The evening's account as it stands, and its printout.
    m_account = new QLabel(this);
    m_account->setObjectName(QStringLiteral("accountFigures"));
    // Plain text, so the account's line breaks show as written and nothing in it is read as
    // markup.
    m_account->setTextFormat(Qt::PlainText);
    layout->addWidget(m_account);

    // Selling from the plan: clicks choose free seats, or the best ones are found.
    auto *sellRow = new QHBoxLayout;
    m_sellMode = new QPushButton(QStringLiteral("Verkaufen"), this);
    m_sellMode->setObjectName(QStringLiteral("sellModeButton"));
    // clickOnPlan reads the checked state to decide whether clicks on the plan sell seats.
    m_sellMode->setCheckable(true);
    // Like the other buttons in this row, it never takes focus, so scans keep landing in the code
    // field.
    m_sellMode->setFocusPolicy(Qt::NoFocus);
    m_bestCount = new QSpinBox(this);
    m_bestCount->setObjectName(QStringLiteral("bestCountBox"));
    // One to ten seats per search, and findBestSeats passes the value on as the count wanted.
    m_bestCount->setRange(1, 10);
    m_bestCategory = new QComboBox(this);
    m_bestCategory->setObjectName(QStringLiteral("bestCategoryBox"));
    // The combo's index goes to bestSeatsToAdd unchanged: 0 for any category, and 1 to 3 for Kat.
    // 1 to Kat. 3.
    m_bestCategory->addItems({QStringLiteral("jede Kat."), QStringLiteral("Kat. 1"), QStringLiteral("Kat. 2"),
                              QStringLiteral("Kat. 3")});
    auto *bestButton = new QPushButton(QStringLiteral("beste freie Plätze"), this);
    bestButton->setObjectName(QStringLiteral("bestSeatsButton"));
    bestButton->setFocusPolicy(Qt::NoFocus);
    sellRow->addWidget(m_sellMode);
    sellRow->addSpacing(12);
    sellRow->addWidget(m_bestCount);
    sellRow->addWidget(bestButton);
    sellRow->addWidget(m_bestCategory);
    sellRow->addStretch(1);
    layout->addLayout(sellRow);
    connect(bestButton, &QPushButton::clicked, this, &AdmissionPage::findBestSeats);

    auto *deskRow = new QHBoxLayout;
    auto *deskLabel = new QLabel(QStringLiteral("Tür:"), this);
    m_desk = new QLineEdit(this);
    m_desk->setObjectName(QStringLiteral("deskEdit"));
    m_desk->setMaxLength(30);
    m_desk->setFixedWidth(120);
    deskLabel->setBuddy(m_desk);
    deskRow->addWidget(deskLabel);
    deskRow->addWidget(m_desk);
    deskRow->addStretch(1);
    auto *accountButton = new QPushButton(QStringLiteral("Abrechnung drucken"), this);
    accountButton->setObjectName(QStringLiteral("printAccountButton"));
    accountButton->setFocusPolicy(Qt::NoFocus);
    deskRow->addWidget(accountButton);
    layout->addLayout(deskRow);
    connect(accountButton, &QPushButton::clicked, this, &AdmissionPage::accountPrintRequested);


    // For a name, each line visitorsearch lists for the door becomes a match of visitor index and
    // display text. The search is given the visitors, the seats and who is admitted.
    m_code->setFinder([this](const QString &typed) {
        QVector<SearchField::Match> found;
        // A code on its way in: a list dropping down would take its Enter.
        if (scandecision::looksLikeCode(typed))
            return found;
        for (const visitorsearch::Line &line : visitorsearch::listLines(
                 m_model.visitors(), m_model.seats(), typed, visitorsearch::ListFor::Door, m_model.state().admitted))
            found.append({line.index, line.text});
        return found;
    });
    // Choosing a name empties the field before the window is told, so the next scan starts on an
    // empty field.
    connect(m_code, &SearchField::chosen, this, [this](int index) {
        m_code->clear();
        emit visitorChosen(index);
    });
    connect(m_code, &QLineEdit::returnPressed, this, &AdmissionPage::enter);
    // A code is present only while an admitted result is shown (see showResult). Either way, the
    // keyboard goes back to the code field.
    connect(m_takeBack, &QPushButton::clicked, this, [this] {
        if (!m_shownCode.isEmpty())
            emit takeBackRequested(m_shownCode);
        focusCode();
    });
    // The desk name is passed on trimmed and lower-cased, so " Tuer2 " becomes "tuer2".
    connect(m_desk, &QLineEdit::editingFinished, this, [this] { emit deskTyped(m_desk->text().trimmed().toLower()); });
    // The next ticket is scanned into the code field, never into the desk's name.
    connect(m_desk, &QLineEdit::returnPressed, this, &AdmissionPage::focusCode);

    // Fills the figures and schedules the first plan drawing, which waits until the page is
    // visible.
    updateFigures();
}

void AdmissionPage::enter()
{
    // Emptied first: the scanner's next code may already be on its way.
    const QString text = m_code->text();
    m_code->clear();
    // decide is given the text, whether a sale is running, the milliseconds since the previous
    // non-blank entry (-1 before the first), and a lookup from a code to its sellable seat.
    const scandecision::Decision d =
        scandecision::decide(text, !m_sale.isEmpty(), m_sinceCode.isValid() ? m_sinceCode.elapsed() : -1,
                             [this](const QString &code) { return m_model.sellableSeatOfCode(code); });
    // Only non-blank entries restart the clock, so an empty Enter does not shorten the interval
    // that the next decision sees.
    if (!text.trimmed().isEmpty())
        m_sinceCode.start();
    switch (d.action) {
    case scandecision::Action::Nothing: break;
    case scandecision::Action::ConfirmSale: confirmSale(DoorSale::Cash); break;
    case scandecision::Action::AddToSale: addToSale(d.seat, false); break;
    // The untrimmed text goes out, and the window judges the admission and answers through
    // showResult.
    case scandecision::Action::Admit: emit codeEntered(text); break;
    }
}

void AdmissionPage::addToSale(int seat, bool fromPlan)
{
    // A seat that RunningSale::add refuses changes nothing, and the old answer stays on screen.
    if (!m_sale.add(seat, fromPlan))
        return;
    // What was answered before belongs to the last visitor, not to this sale.
    clearResult();
    updateSale();
}

// Empties the seats and the typed name together, and updateSale then switches back to the result
// panel and schedules a redraw.
void AdmissionPage::clearSale()
{
    m_sale.clear();
    m_salePanel->clearName();
    updateSale();
}

void AdmissionPage::updateSale()
{
    // Seats sold elsewhere in the meantime (another desk, an undo) drop out,
    // and the operator is told which.
    const QStringList gone = m_sale.dropTaken();
    // A refusal listing the dropped seats appears only when nothing is left. When some seats
    // remain, the dropped names reach the panel through m_sale.text(gone) instead.
    if (!gone.isEmpty() && m_sale.isEmpty()) {
        AdmissionResult taken;
        taken.outcome = AdmissionResult::NotSellable;
        taken.headline = RunningSale::allTakenHeadline();
        taken.seatsText = gone.join(QStringLiteral(", "));
        // The empty code offers no take-back. Since NotSellable is neither admitted nor taken
        // back, showResult also beeps.
        showResult(taken, QString());
    }
    m_answer->setCurrentWidget(m_sale.isEmpty() ? m_result : m_salePanel);
    if (!m_sale.isEmpty())
        m_salePanel->showSale(m_sale.text(gone), m_model.nextDoorSaleName());
    scheduleRedraw();
}

void AdmissionPage::confirmSale(DoorSale::Payment payment)
{
    // Seats sold elsewhere are dropped first, so the handover holds only seats still sellable. If
    // none remain, the refusal shown by updateSale stands and nothing is emitted.
    updateSale();
    if (m_sale.isEmpty())
        return;
    // The handover is taken before clearSale, which empties both the seats and the panel's name.
    const RunningSale::Handover sale = m_sale.confirm(m_salePanel->name());
    clearSale();
    emit saleConfirmed(sale.seats, payment, sale.name, sale.printTickets);
    focusCode();
}

void AdmissionPage::clickOnPlan(Qt::MouseButton button, const QPointF &pos)
{
    if (button != Qt::LeftButton || !m_sellMode->isChecked())
        return;
    // seatAt maps the press position to a seat using the view's current size. A value of 0 or less
    // means no seat was hit.
    const int seat = seatAt(m_model.seats(), pos, QSizeF(m_planView->size()));
    if (seat <= 0)
        return;
    // A click toggles the seat: a seat already in the sale leaves it, and any other seat is
    // offered to addToSale, which may refuse it.
    if (m_sale.seats().contains(seat)) {
        m_sale.remove(seat);
        updateSale();
    } else {
        addToSale(seat, true);
    }
    focusCode();
}

void AdmissionPage::findBestSeats()
{
    const QVector<int> found =
        m_sale.bestSeatsToAdd(m_model.seats(), m_bestCount->value(), m_bestCategory->currentIndex());
    // When nothing is found, the refusal names the count asked for. Otherwise, each seat goes
    // through addToSale as if it had been clicked, so the first one clears the old answer.
    if (found.isEmpty()) {
        AdmissionResult none;
        none.outcome = AdmissionResult::NotSellable;
        none.headline = RunningSale::noBestSeatsHeadline(m_bestCount->value());
        showResult(none, QString());
    } else {
        for (int seat : found)
            addToSale(seat, true);
    }
    focusCode();
}

void AdmissionPage::scheduleRedraw()
{
    // The flag stays set until redrawPlan runs, so further calls before then queue no second
    // timer.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    // A burst of scanned codes redraws the plan once, after it.
    QTimer::singleShot(0, this, &AdmissionPage::redrawPlan);
}

void AdmissionPage::redrawPlan()
{
    // The flag is cleared first, so the next change can schedule again even when the page is
    // hidden now.
    m_redrawPending = false;
    // A hidden page skips drawing, and showEvent calls updateFigures, which schedules a fresh
    // redraw.
    if (!isVisible())
        return;
    QHash<int, QColor> tints;
    for (auto it = m_model.state().admitted.cbegin(); it != m_model.state().admitted.cend(); ++it) {
        // Admitted keys outside 1 to size-1, and seats whose visitorId is 0, get no tint.
        if (it.key() > 0 && it.key() < m_model.seats().size() && m_model.seats().at(it.key()).visitorId != 0)
            tints.insert(it.key(), admittedTint());
    }
    // Sale tints are inserted after the admitted ones, so a seat in both shows as being sold.
    for (int seat : m_sale.seats())
        tints.insert(seat, saleTint());
    m_plan.setOwnTints(std::move(tints));
    m_plan.drawEverySeat(m_model.seats(), 0);
    m_planView->update();
}

void AdmissionPage::focusCode()
{
    m_code->setFocus(Qt::OtherFocusReason);
}

// Each time the page appears, the keyboard goes to the code field, and the figures, the account
// and the plan are brought up to date.
void AdmissionPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusCode();
    updateFigures();
}

void AdmissionPage::showResult(const AdmissionResult &result, const QString &code)
{
    // Green lets in, red refuses; an admission taken back is neither.
    const bool green = result.admitted();
    const bool neutral = result.outcome == AdmissionResult::TakenBack;
    QPalette pal = m_result->palette();
    pal.setColor(QPalette::Window, green     ? QColor(0x2e, 0x9e, 0x44)
                                   : neutral ? QColor(0x4a, 0x5e, 0x78)
                                             : QColor(0xc6, 0x28, 0x28));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_result->setPalette(pal);
    m_headline->setText(result.headline);
    QStringList details;
    if (!result.name.isEmpty())
        details << result.name;
    if (!result.seatsText.isEmpty())
        details << result.seatsText;
    m_details->setText(details.join(QLatin1Char('\n')));
    // The code is kept only for an admitted result, and only a kept code makes "Zurücknehmen"
    // visible.
    m_shownCode = result.admitted() ? code : QString();
    m_takeBack->setVisible(!m_shownCode.isEmpty());
    // Refusals beep, while admissions and take-backs stay silent.
    if (!green && !neutral)
        QApplication::beep();
}

void AdmissionPage::updateFigures()
{
    // A running sale is re-checked here too, so seats sold at another desk drop out as soon as the
    // figures change.
    if (!m_sale.isEmpty())
        updateSale();
    else
        scheduleRedraw();
    // door[0], door[1] and door[2] fill the Bar, Karte and Frei parts of the text. The free sales
    // show only their seat count.
    const EveningAccount a = eveningaccount::compute(m_model.seats(), m_model.doorSales(), m_model.state().admitted);
    m_account->setText(QStringLiteral("Vorverkauf: %1, %2\nAbendkasse: Bar %3, %4 · Karte %5, %6 · Frei %7\n"
                                      "Erwartet in der Kasse (Bar): %8")
                           .arg(seatCount(a.advanceTotal.seats), numformat::euroText(a.advanceTotal.sum), seatCount(a.door[0].seats),
                                numformat::euroText(a.door[0].sum), seatCount(a.door[1].seats), numformat::euroText(a.door[1].sum),
                                seatCount(a.door[2].seats), numformat::euroText(a.expectedCash)));
    m_figures->setText(m_model.admissionFiguresText());
    const int expected = m_model.expectedVisitorCount();
    // The singular gets its own wording, while 0 and 2 or more use the plural.
    m_expected->setText(expected == 1 ? QStringLiteral("Noch erwartet: 1 Besucher")
                                      : QStringLiteral("Noch erwartet: %1 Besucher").arg(expected));
}

void AdmissionPage::clearResult()
{
    // Resets to the same neutral background a take-back gets, with no text, no code, no
    // "Zurücknehmen" and no beep.
    QPalette pal = m_result->palette();
    pal.setColor(QPalette::Window, QColor(0x4a, 0x5e, 0x78));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_result->setPalette(pal);
    m_headline->clear();
    m_details->clear();
    m_shownCode.clear();
    m_takeBack->setVisible(false);
}

void AdmissionPage::setDesk(const QString &desk)
{
    // setText does not emit editingFinished, so restoring the kept name sends no deskTyped back.
    m_desk->setText(desk);
}
