#include "admissionpage.h"

#include "concertdocument.h"
#include "searchfield.h"
#include "ticketcode.h"
#include "visitorsearch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Longer than any code with blanks between its groups; a pasted paragraph
// is cut here and read as no code.
constexpr int MaxTyped = 100;

// A name search never runs this long without a blank; a text like this is
// a code on its way in, and a list dropping down would take its Enter.
bool looksLikeCode(const QString &typed)
{
    QString compact;
    for (const QChar c : typed) {
        if (c == u' ' || c == u'-')
            continue;
        compact += c.toUpper();
    }
    if (compact.size() < ticketcode::Length)
        return false;
    const QString letters = ticketcode::alphabet();
    for (const QChar c : std::as_const(compact))
        if (!letters.contains(c))
            return false;
    return true;
}

} // namespace

AdmissionPage::AdmissionPage(const ConcertDocument &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *codeLabel = new QLabel(QStringLiteral("Code oder Name:"), this);
    m_code = new SearchField(this);
    m_code->setObjectName(QStringLiteral("codeEdit"));
    m_code->setMaxLength(MaxTyped);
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
    m_result->setMinimumHeight(160);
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
    layout->addWidget(m_result, 1);

    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("admissionFigures"));
    m_expected = new QLabel(this);
    m_expected->setObjectName(QStringLiteral("expectedVisitors"));
    QFont figuresFont = m_figures->font();
    figuresFont.setPixelSize(15);
    m_figures->setFont(figuresFont);
    m_expected->setFont(figuresFont);
    layout->addWidget(m_figures);
    layout->addWidget(m_expected);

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
    layout->addLayout(deskRow);

    m_code->setFinder([this](const QString &typed) {
        QVector<SearchField::Match> found;
        if (looksLikeCode(typed))
            return found;
        const QVector<int> matches = searchVisitors(m_model.visitors(), m_model.seats(), typed);
        if (matches.isEmpty())
            return found;
        QHash<qint32, int> seatsOf;
        QHash<qint32, int> admittedOf;
        for (int seat = 1; seat < m_model.seats().size(); ++seat) {
            const qint32 id = m_model.seats().at(seat).visitorId;
            if (id == 0)
                continue;
            ++seatsOf[id];
            if (m_model.admittedAt(seat).isValid())
                ++admittedOf[id];
        }
        // The list is for choosing: beyond a few dozen the operator types on.
        for (int index : matches.mid(0, 50)) {
            const Visitor &v = m_model.visitors().at(index);
            QString text = v.name.isEmpty() ? QStringLiteral("Nr. %1").arg(v.id) : v.name;
            const int seats = seatsOf.value(v.id);
            const int admitted = admittedOf.value(v.id);
            text += seats == 1 ? QStringLiteral(" – 1 Platz") : QStringLiteral(" – %1 Plätze").arg(seats);
            if (seats > 0 && admitted == seats)
                text += QStringLiteral(" – eingelassen");
            else if (admitted > 0)
                text += QStringLiteral(" – %1 eingelassen").arg(admitted);
            found.append({index, text});
        }
        return found;
    });
    connect(m_code, &SearchField::chosen, this, [this](int index) {
        m_code->clear();
        emit visitorChosen(index);
    });
    connect(m_code, &QLineEdit::returnPressed, this, &AdmissionPage::enter);
    connect(m_takeBack, &QPushButton::clicked, this, [this] {
        if (!m_shownCode.isEmpty())
            emit takeBackRequested(m_shownCode);
        focusCode();
    });
    connect(m_desk, &QLineEdit::editingFinished, this, [this] { emit deskTyped(m_desk->text().trimmed().toLower()); });

    updateFigures();
}

void AdmissionPage::enter()
{
    // Emptied first: the scanner's next code may already be on its way.
    const QString text = m_code->text();
    m_code->clear();
    if (text.trimmed().isEmpty())
        return;
    emit codeEntered(text);
}

void AdmissionPage::focusCode()
{
    m_code->setFocus(Qt::OtherFocusReason);
}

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
    m_shownCode = result.admitted() ? code : QString();
    m_takeBack->setVisible(!m_shownCode.isEmpty());
    if (!green && !neutral)
        QApplication::beep();
}

void AdmissionPage::updateFigures()
{
    m_figures->setText(m_model.admissionFiguresText());
    const int expected = m_model.expectedVisitorCount();
    m_expected->setText(expected == 1 ? QStringLiteral("Noch erwartet: 1 Besucher")
                                      : QStringLiteral("Noch erwartet: %1 Besucher").arg(expected));
}

void AdmissionPage::setDesk(const QString &desk)
{
    m_desk->setText(desk);
}
