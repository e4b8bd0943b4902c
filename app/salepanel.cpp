/*
 * Builds the door sale's panel once in the constructor and from then on only forwards input. Each
 * of the three payment buttons emits paymentChosen with its own payment, Abbrechen emits
 * cancelled, and Enter in the name field emits nameEntered. showSale, name and clearName are the
 * only ways in, and the panel decides nothing about the sale itself.
 */
#include "salepanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SalePanel::SalePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("salePanel"));
    setAutoFillBackground(true);
    QPalette salePalette = palette();
    // A window colour of its own, filled in because of autoFillBackground, sets the panel apart
    // from the page around it.
    salePalette.setColor(QPalette::Window, QColor(0xff, 0xe0, 0xb2));
    setPalette(salePalette);
    auto *saleLayout = new QVBoxLayout(this);
    auto *saleHeadline = new QLabel(QStringLiteral("Platz verkaufen?"), this);
    QFont saleFont = saleHeadline->font();
    saleFont.setPixelSize(20);
    saleFont.setBold(true);
    saleHeadline->setFont(saleFont);
    m_seats = new QLabel(this);
    m_seats->setObjectName(QStringLiteral("saleSeats"));
    m_seats->setWordWrap(true);
    QFont saleSeatsFont = m_seats->font();
    saleSeatsFont.setPixelSize(16);
    m_seats->setFont(saleSeatsFont);
    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("saleNameEdit"));
    // Names longer than 60 characters cannot be typed.
    m_name->setMaxLength(60);
    nameLabel->setBuddy(m_name);
    connect(m_name, &QLineEdit::returnPressed, this, &SalePanel::nameEntered);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    auto *payRow = new QHBoxLayout;
    const auto payButton = [this, payRow](const QString &text, const char *name, DoorSale::Payment payment) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // No button takes the focus, so a click leaves the keyboard where it was.
        b->setFocusPolicy(Qt::NoFocus);
        payRow->addWidget(b);
        // Each lambda captures its payment by value, so the three buttons share one way of
        // emitting.
        connect(b, &QPushButton::clicked, this, [this, payment] { emit paymentChosen(payment); });
        return b;
    };
    QPushButton *cash = payButton(QStringLiteral("Bar"), "cashButton", DoorSale::Cash);
    // Enter in the empty code field takes it, as a default button would.
    cash->setDefault(true);
    payButton(QStringLiteral("Karte"), "cardButton", DoorSale::Card);
    payButton(QStringLiteral("Frei"), "complimentaryButton", DoorSale::Free);
    auto *cancelSale = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelSale->setObjectName(QStringLiteral("cancelSaleButton"));
    cancelSale->setFocusPolicy(Qt::NoFocus);
    // The stretch pushes Abbrechen to the row's right end, apart from the payment buttons.
    payRow->addStretch(1);
    payRow->addWidget(cancelSale);
    connect(cancelSale, &QPushButton::clicked, this, &SalePanel::cancelled);
    saleLayout->addWidget(saleHeadline);
    saleLayout->addWidget(m_seats);
    saleLayout->addLayout(nameRow);
    saleLayout->addLayout(payRow);
}

void SalePanel::showSale(const QString &seatsText, const QString &placeholder)
{
    m_seats->setText(seatsText);
    // The placeholder shows only while the field is empty; name() still returns the empty text
    // then, never the placeholder.
    m_name->setPlaceholderText(placeholder);
}

QString SalePanel::name() const
{
    return m_name->text();
}

void SalePanel::clearName()
{
    m_name->clear();
}
