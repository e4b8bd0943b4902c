/*
 * Builds the visitor page at fixed positions and keeps it in step with the concert document. The
 * page only reads the model: each edit by the operator leaves as a signal for others to apply.
 * onModelChanged is the path by which model changes reach the controls; it checks the change flags
 * and refreshes only the parts they touch, then repaints the ticket preview through the
 * m_paintTicket callback and the TicketPreview on the preview label. m_showingOther keeps fields
 * filled for a visitor other than the current one from being reported as typing, and
 * m_previewStale defers painting while the page is hidden.
 */
#include "visitorpage.h"

#include "appsettings.h"
#include "collation.h"
#include "controls.h"
#include "fieldvalidator.h"
#include "fileerrors.h"
#include "price.h"
#include "pricebox.h"
#include "register.h"
#include "searchfield.h"
#include "visitorsearch.h"
#include "summary.h"
#include "ticketpreview.h"
#include "userdialogs.h"
#include "wholenumberbox.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

VisitorPage::VisitorPage(const ConcertDocument &model, UserDialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_dialogs(dialogs)
{
    // Controls must exist before they are connected, and connected before the first fill.
    buildControls();
    connectControls();
    // EverythingChanged makes the first fill run every branch of onModelChanged, so the page
    // starts out showing the whole model.
    onModelChanged(DocumentChange(ConcertDocument::EverythingChanged));
}

void VisitorPage::buildControls()
{
    using namespace controls;
    panel = new QFrame(this);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(panel);
    QWidget *p = panel;

    headerLabel = label(p, QStringLiteral("Idx               Name                                       Ort"), 37, 8, 339, 17);
    visitorNumberBox = numberBox(p, 0, 200, 0, QStringLiteral("Besuchernummer"), 2, 25, 75, 22);
    visitorNumberBox->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    nameEdit = edit(p, QString(), QStringLiteral("Besuchername"), 85, 25, 153, 22);
    placeEdit = edit(p, QString(), QStringLiteral("Besucherort"), 243, 25, 168, 22);
    // A ';' would split the field in the data file, and the file's code page
    // holds no other characters than these.
    for (QLineEdit *field : {nameEdit, placeEdit}) {
        auto *validator = new FieldValidator(FieldValidator::NoSemicolon, field);
        field->setValidator(validator);
        connect(validator, &FieldValidator::refused, this, &VisitorPage::statusMessage);
    }
    idLabel = label(p, QStringLiteral("Nr"), 90, 47, 32, 17);
    remarkLabel = label(p, QStringLiteral("Bemerkung"), 243, 47, 74, 17);
    // The full int range keeps the box from clamping any id the model holds.
    idBox = numberBox(p, INT_MIN, INT_MAX, 0, QString(), 85, 63, 37, 22);
    // The number is shown, never typed: the box looks read-only, and a click
    // on it takes the focus, so typing afterwards goes nowhere unexpected
    // (not into a price box that had the focus).
    idBox->setReadOnly(true);
    idBox->setFocusPolicy(Qt::ClickFocus);
    // The box's Base colour is set to the window colour, so the read-only field blends into the
    // page.
    QPalette readOnly = idBox->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    idBox->setPalette(readOnly);
    remarkEdit = edit(p, QString(), QStringLiteral("Bemerkungen zb. Telefon/Mail"), 245, 63, 169, 22);
    auto *remarkValidator = new FieldValidator(FieldValidator::SemicolonAllowed, remarkEdit);
    remarkEdit->setValidator(remarkValidator);
    connect(remarkValidator, &FieldValidator::refused, this, &VisitorPage::statusMessage);
    seatsLabel = label(p, QStringLiteral("Eintrittskarten"), 8, 84, 82, 17);
    categoryPriceLabel = label(p, QStringLiteral("Kat. Preis €"), 247, 90, 109, 17);
    newVisitorButton = button(p, QStringLiteral("Neuer Besucher"), QStringLiteral("Legt neuen Besucher an."), 316, 93,
                              100, 22);
    seatListView = memo(p, QStringLiteral("Reservierte Karten"), 8, 104, 231, 77);
    categoryLabel1 = label(p, QStringLiteral("1"), 249, 114, 11, 17);
    categoryPriceBox1 = priceBox(p, 100, 20, QStringLiteral("Preis Kategorie 1"), 268, 115, 40, 22);
    deleteVisitorButton = button(p, QStringLiteral("Besucher löschen"),
                                 QStringLiteral("Besucher löschen und Plätze freigeben"), 316, 123, 100, 22);
    categoryPriceBox2 = priceBox(p, 100, 20, QStringLiteral("Preis Kategorie 2"), 268, 137, 40, 22);
    categoryLabel2 = label(p, QStringLiteral("2"), 249, 139, 11, 17);
    reserveButton = button(p, QStringLiteral("Platz resevieren"), QStringLiteral("Plaätze reservieren"), 316, 153,
                           100, 22, true);
    categoryPriceBox3 = priceBox(p, 100, 20, QStringLiteral("Preis Kategorie 3"), 268, 159, 40, 22);
    categoryLabel3 = label(p, QStringLiteral("3"), 249, 164, 11, 17);
    fileNameLabel = label(p, QStringLiteral("Dateiname "), 8, 195);
    readButton = button(p, QStringLiteral("Daten lesen"), QStringLiteral("Daten einlesen"), 316, 201, 100, 20);
    fileNameEdit = edit(p, QStringLiteral("Beispieldaten.csv"), QStringLiteral("Dateiauswahl mit Doppelklick links"),
                        8, 213, 300, 20);
    saveButton = button(p, QStringLiteral("Daten sichern"), QStringLiteral("Daten speichern"), 316, 229, 100, 20);
    titleLabel = label(p, QStringLiteral("Titel"), 8, 232, 33, 17);
    titleEdit1 = edit(p, QStringLiteral("Solvane Konzert"), QStringLiteral("Konzerttitel"), 8, 250, 300, 22);
    titleEdit2 = edit(p, QStringLiteral("8.9.2024 18 Uhr  Auenkapelle Brennholm"),
                      QStringLiteral("Datum,Uhrzeit, Ort"), 8, 274, 300, 22);
    printAllButton = button(p, QStringLiteral("Kartendruck"), QStringLiteral("Druckt alle Eintrittskarten"), 316, 290,
                            100, 22);
    summaryView = memo(p, QStringLiteral("Buchungsinformationen"), 8, 301, 300, 72);
    printOneButton = button(p, QStringLiteral("Einzelkarte"), QStringLiteral("Druckt aktuelle Eintrittskarte"), 316,
                            320, 100, 22);
    printRemainderButton = button(p, QStringLiteral("Restkartendruck"), QStringLiteral("Druckt alle Restkarten"), 316,
                                  350, 100, 22);

    // "Suchen" under the figures; what matches drops down over the preview.
    searchLabel = label(p, QStringLiteral("Suchen"), 8, 386, 40, 17);
    searchEdit = new SearchField(p);
    searchEdit->setGeometry(52, 383, 256, 22);
    searchEdit->setToolTip(QStringLiteral("Besucher suchen: Name, Ort, Bemerkung oder Platz (Strg+F)"));
    searchEdit->setPlaceholderText(QStringLiteral("Name, Ort oder Platz"));

    // The ticket preview fills the lower part of the page.
    ticketPreview = new QLabel(p);
    ticketPreview->setAlignment(Qt::AlignCenter);
    // Only a starting geometry: the panel's resize in eventFilter moves the preview to the bottom
    // edge and stretches it to the full width.
    ticketPreview->setGeometry(0, 408, 424, 182);
    // The preview is a child of the label and watches its resizes, so the ticket is rescaled
    // whenever the page changes size.
    m_preview = new TicketPreview(ticketPreview);

    // The controls are found by these names (the window's tests drive them).
    const std::pair<QObject *, const char *> names[] = {
        {panel, "panel"}, {visitorNumberBox, "visitorNumberBox"}, {nameEdit, "nameEdit"}, {placeEdit, "placeEdit"},
        {idBox, "idBox"}, {remarkEdit, "remarkEdit"}, {newVisitorButton, "newVisitorButton"},
        {seatListView, "seatListView"}, {categoryPriceBox1, "categoryPriceBox1"},
        {categoryPriceBox2, "categoryPriceBox2"}, {categoryPriceBox3, "categoryPriceBox3"},
        {deleteVisitorButton, "deleteVisitorButton"}, {reserveButton, "reserveButton"},
        {fileNameLabel, "fileNameLabel"}, {readButton, "readButton"}, {fileNameEdit, "fileNameEdit"},
        {saveButton, "saveButton"}, {titleEdit1, "titleEdit1"}, {titleEdit2, "titleEdit2"},
        {printAllButton, "printAllButton"}, {summaryView, "summaryView"}, {printOneButton, "printOneButton"},
        {printRemainderButton, "printRemainderButton"}, {ticketPreview, "ticketPreview"},
        {searchEdit, "searchEdit"}};
    // Each control gets a fixed object name, so it can be looked up by name.
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));
}

void VisitorPage::connectControls()
{
    connect(&m_model, &ConcertDocument::changed, this, &VisitorPage::onModelChanged);
    // Only the operator's changes reach visitorChosen: onModelChanged blocks this box's signals
    // while it sets the value.
    connect(visitorNumberBox, &QSpinBox::valueChanged, this, &VisitorPage::visitorChosen);
    connect(visitorNumberBox, &WholeNumberBox::doubleClicked, this, &VisitorPage::sortByIdRequested);
    // Fields shown for another visitor than the current one (while a batch
    // prints) must not write into the current one.
    connect(nameEdit, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_showingOther)
            emit nameTyped(t);
    });
    connect(placeEdit, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_showingOther)
            emit placeTyped(t);
    });
    connect(remarkEdit, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_showingOther)
            emit remarkTyped(t);
    });
    const PriceBox *boxes[] = {categoryPriceBox1, categoryPriceBox2, categoryPriceBox3};
    // k runs 1 to 3 and is captured by value, so each box reports its own category; boxes[k - 1]
    // maps it to the array.
    for (int k = 1; k <= 3; ++k) {
        connect(boxes[k - 1], &PriceBox::valueChanged, this,
                [this, k](double value) { categoryPriceTyped(k, value); });
        connect(boxes[k - 1], &PriceBox::refused, this, &VisitorPage::statusMessage);
        // The box reports the highest price it accepts when it limits a typed value; the message
        // names that price.
        connect(boxes[k - 1], &PriceBox::clamped, this, [this](double max) {
            emit statusMessage(QStringLiteral("Höchstpreis %1 €").arg(price::format(max)));
        });
    }
    connect(newVisitorButton, &QPushButton::clicked, this, &VisitorPage::newVisitorRequested);
    connect(deleteVisitorButton, &QPushButton::clicked, this, &VisitorPage::deleteVisitorRequested);
    // toggled fires on both checking and unchecking, and also when the state is set in code;
    // reserveModeChanged gets every change.
    connect(reserveButton, &QPushButton::toggled, this, &VisitorPage::reserveModeChanged);
    connect(printOneButton, &QPushButton::clicked, this, &VisitorPage::printCurrentRequested);
    connect(printAllButton, &QPushButton::clicked, this, &VisitorPage::printAllRequested);
    connect(printRemainderButton, &QPushButton::clicked, this, &VisitorPage::printRemainderRequested);
    // clicked fires only for the operator's click, and the request and the hint go out only when
    // that click turned the mode on.
    connect(reserveButton, &QPushButton::clicked, this, [this] {
        if (!reserveButton->isChecked())
            return;
        emit reserveModeRequested();
        emit statusMessage(QStringLiteral("Sitzplätze mit rechter Maustaste auswählen."));
    });
    // Typing in one field is one step to undo until the field is left.
    for (QLineEdit *edit : {nameEdit, placeEdit, remarkEdit})
        connect(edit, &QLineEdit::editingFinished, this, &VisitorPage::fieldLeft);
    // Each match is one list line of a visitor, with its index and its text, taken from the model
    // as it is at the time of typing.
    searchEdit->setFinder([this](const QString &typed) {
        QVector<SearchField::Match> found;
        for (const visitorsearch::Line &line : visitorsearch::listLines(m_model.visitors(), m_model.seats(), typed,
                                                                        visitorsearch::ListFor::Visitors))
            found.append({line.index, line.text});
        return found;
    });
    connect(searchEdit, &SearchField::chosen, this, [this](int index) {
        searchEdit->clear();
        emit visitorChosen(index);
    });
    connect(readButton, &QPushButton::clicked, this, &VisitorPage::readRequested);
    connect(saveButton, &QPushButton::clicked, this, &VisitorPage::saveRequested);
    // The titles belong to the concert; typing in one is one step until
    // the field is left, like the visitor's fields.
    connect(titleEdit1, &QLineEdit::textChanged, this, &VisitorPage::title1Typed);
    connect(titleEdit2, &QLineEdit::textChanged, this, &VisitorPage::title2Typed);
    for (QLineEdit *title : {titleEdit1, titleEdit2})
        connect(title, &QLineEdit::editingFinished, this, &VisitorPage::fieldLeft);
    // The watched controls are handled in eventFilter: double-clicks on the file name and the
    // name, the file name label as a button, and the panel's resizes.
    fileNameEdit->installEventFilter(this);
    nameEdit->installEventFilter(this);
    fileNameLabel->installEventFilter(this);
    panel->installEventFilter(this);
}

bool VisitorPage::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click on the file name is consumed, so it opens the file choice only; on the name
    // it also goes on to the edit, which still selects the word.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == fileNameEdit) {
            emit chooseFileRequested();
            return true;
        }
        if (watched == nameEdit)
            emit sortByNameRequested();
    }
    // A click on the file name label deletes the visitor, as the button does:
    // a press and a release on the label.
    if (watched == fileNameLabel) {
        // The press is consumed and remembered, so the release can tell whether the click began on
        // the label.
        if (event->type() == QEvent::MouseButtonPress) {
            m_fileNameLabelPressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *release = static_cast<QMouseEvent *>(event);
            // release->position() is in the label's coordinates, like rect(): a press on the label
            // with the release dragged off it deletes nothing.
            const bool click = m_fileNameLabelPressed && fileNameLabel->rect().contains(release->position().toPoint());
            m_fileNameLabelPressed = false;
            if (click)
                emit deleteVisitorRequested();
            return true;
        }
    }
    // The preview, the search label and the search field keep a fixed distance from the bottom: at
    // a panel height of 590 these give 408, 386 and 383, the positions buildControls starts with.
    if (watched == panel && event->type() == QEvent::Resize) {
        // The preview stays aligned to the bottom of the page, full width.
        ticketPreview->setGeometry(0, panel->height() - 182, panel->width(), 182);
        searchLabel->move(8, panel->height() - 204);
        searchEdit->move(52, panel->height() - 207);
    }
    // QWidget::eventFilter returns false, so the events not consumed above still reach their
    // controls.
    return QWidget::eventFilter(watched, event);
}

void VisitorPage::onModelChanged(const DocumentChange &change)
{
    const ConcertDocument::Changes what = change.what;
    // Matches are drawn from names, places, remarks and seats, so any of these changing makes the
    // open list stale.
    if (what & (ConcertDocument::VisitorsChanged | ConcertDocument::VisitorListChanged | ConcertDocument::SeatsChanged))
        searchEdit->refresh();
    if (what & ConcertDocument::TitlesChanged) {
        // Setting an equal text is skipped: setText would emit textChanged and send the same title
        // back as typing.
        const auto show = [](QLineEdit *edit, const QString &text) {
            if (edit->text() != text)
                edit->setText(text);
        };
        show(titleEdit1, m_model.title1());
        show(titleEdit2, m_model.title2());
    }
    // "Dateiname" names the concert's file whenever that changes (read,
    // saved, or a reading undone); in between it is the operator's to type.
    if (what & ConcertDocument::FileChanged && m_model.fileName() != m_shownFileName) {
        m_shownFileName = m_model.fileName();
        // An empty file name is remembered but not shown, so the text in the edit stays as it was.
        if (!m_shownFileName.isEmpty())
            fileNameEdit->setText(m_shownFileName);
    }
    // When nothing but the file changed (or nothing at all), the rest of the page is unaffected.
    if (!(what & ~ConcertDocument::Changes(ConcertDocument::FileChanged)))
        return;
    {
        // The box shows the current visitor; it selects only when operated.
        const QSignalBlocker block(visitorNumberBox);
        const int count = m_model.visitorCount();
        // Visitor numbers run from 1 to visitorCount(); with no visitors the box keeps its
        // previous range, and setValue is clamped to it.
        if (count > 0)
            visitorNumberBox->setRange(1, count);
        visitorNumberBox->setValue(m_model.currentIndex());
    }
    if (what & ConcertDocument::PricesChanged) {
        // Blocked, so a price coming from the model neither asks about own-priced seats nor
        // requests a new price.
        const QSignalBlocker b1(categoryPriceBox1), b2(categoryPriceBox2), b3(categoryPriceBox3);
        categoryPriceBox1->setValue(m_model.categoryPrice(1));
        categoryPriceBox2->setValue(m_model.categoryPrice(2));
        categoryPriceBox3->setValue(m_model.categoryPrice(3));
    }
    // The fields are refilled when the current visitor or the list changes, when the current
    // visitor itself was edited (an empty visitors list counts for all of them), and when seats or
    // the variant change, as these decide the reserved seat lines.
    const bool fields = what & (ConcertDocument::CurrentChanged | ConcertDocument::VisitorListChanged)
        || (what & ConcertDocument::VisitorsChanged
            && (change.visitors.isEmpty() || change.visitors.contains(m_model.currentIndex())))
        || what & (ConcertDocument::SeatsChanged | ConcertDocument::VariantChanged);
    if (fields)
        showVisitorFields(m_model.currentIndex());
    if (what & (ConcertDocument::SeatsChanged | ConcertDocument::VisitorListChanged))
        summaryView->setPlainText(bookingSummary(m_model.seats(), m_model.visitors()).join(u'\n'));
    // Only a newly chosen visitor reports a failure to paint; the other changes repaint quietly.
    if (what & ConcertDocument::CurrentChanged)
        refreshPreview(true);
    else if (fields
             || what & (ConcertDocument::TitlesChanged | ConcertDocument::PricesChanged | ConcertDocument::IdentityChanged))
        refreshPreview(false);
}

void VisitorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A change made while the page was hidden is painted now, once, instead of at each change.
    if (m_previewStale)
        refreshPreview(false);
}

// A category's new price reaches the seats of that category; seats with a
// price of their own keep it unless the operator agrees.
void VisitorPage::categoryPriceTyped(int category, double value)
{
    // With no own-priced seats no question is asked and alsoOwn is false; e.g. 3 such seats in
    // category 2 ask once, and No keeps their prices.
    const int own = m_model.ownPriceSeats(category);
    const bool alsoOwn = own > 0
        && m_dialogs.confirm(this, QStringLiteral("%1 Plätze der Kategorie %2 haben einen eigenen Preis. Auch diese auf "
                                                  "%3 € setzen?")
                                       .arg(own)
                                       .arg(category)
                                       .arg(price::format(value)));
    emit categoryPriceRequested(category, value, alsoOwn);
}

void VisitorPage::showVisitorFields(int index)
{
    const bool known = m_model.isVisitorIndex(index);
    // An index that is not a visitor's shows an empty Visitor: fields and seat list are cleared,
    // and the id box shows a default-built Visitor's id.
    const Visitor person = known ? m_model.visitors().at(index) : Visitor();
    // Held while the fields are set, so their textChanged signals are dropped for another visitor;
    // it is reset at the end so typing is reported again.
    m_showingOther = index != m_model.currentIndex();
    idBox->setValue(person.id);
    const auto show = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    show(nameEdit, person.name);
    show(placeEdit, person.place);
    show(remarkEdit, person.remark);
    const QString seats =
        known ? reservedSeatLines(m_model.visitors(), m_model.seats(), index).join(u'\n') : QString();
    // Like the edits, the seat list is only rewritten when its text differs.
    if (seatListView->toPlainText() != seats)
        seatListView->setPlainText(seats);
    m_showingOther = false;
}

void VisitorPage::showCurrent()
{
    showVisitorFields(m_model.currentIndex());
    refreshPreview(false);
}

void VisitorPage::refreshPreview(bool reportFailure)
{
    // A hidden page paints its ticket when it is shown again; only a failure
    // to paint the ticket of a newly chosen visitor is said at once.
    if (!isVisible() && !reportFailure) {
        m_previewStale = true;
        return;
    }
    m_previewStale = false;
    if (!m_model.isVisitorIndex(m_model.currentIndex())) {
        // With no current visitor nothing is painted.
        m_preview->clear(); // nothing shown may belong to a deleted visitor
        return;
    }
    // Without a painting callback the preview keeps what it shows.
    if (!m_paintTicket)
        return;
    QImage ticket;
    QString error;
    if (!m_paintTicket(m_model.currentIndex(), &ticket, &error)) {
        if (reportFailure)
            m_dialogs.error(this, fileerrors::withFullStop(error)); // the previous ticket stays
        return;
    }
    // Only a successful painting replaces the preview.
    m_preview->show(ticket);
}

const QImage &VisitorPage::previewTicket() const
{
    // A reference to the picture the preview holds; it is a null image until a ticket has been
    // shown, and again after clear().
    return m_preview->ticket();
}

void VisitorPage::focusSearch()
{
    // Selecting the whole text lets new typing replace the previous search.
    searchEdit->setFocus(Qt::ShortcutFocusReason);
    searchEdit->selectAll();
}

QString VisitorPage::fileName() const { return fileNameEdit->text(); }

void VisitorPage::setFileName(const QString &name)
{
    // Only the edit changes; m_shownFileName stays, so the next FileChanged with a different model
    // file name overwrites this text.
    fileNameEdit->setText(name);
}
