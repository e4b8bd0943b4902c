#pragma once

#include "ticketlayout.h"
#include "visitor.h"
#include "seat.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// Writes one line of text onto the picture. The font's pixel size is size;
// one column is the width of "+" in that font, one row the height of the
// text itself laid out on one line. The text's top-left corner goes to
// (column columns, row rows) from the picture's top-left corner. An empty
// text writes nothing. Text that would run into the ticket's stub is made
// smaller or shortened (see ticketdraw::placeLine).
void textLine(QImage &bm, const QString &text, const QString &font, QRgb color, int size,
              float row, float column);

// The empty ticket picture, read from its file. The decoded picture is kept
// while the file's size and modification time stay the same, so a batch does
// not decode it for every ticket and a changed file shows with the next one.
class TicketTemplate
{
public:
    explicit TicketTemplate(const QString &path = QStringLiteral("EKarteLeer.jpg"));

    QString path() const { return m_path; }
    void setPath(const QString &path);

    // On failure *picture is untouched and *error holds the message.
    bool load(QImage *picture, QString *error);

    // The template with the two title lines already written on it in the
    // given font and colour, as textLine writes them. Every ticket of an
    // evening carries the same titles, and their large letters are the
    // slowest part of writing one, so the titled picture is kept instead of
    // the plain one while the file and the titles stay the same.
    bool loadTitled(const TicketLine &title1, const TicketLine &title2, const QString &font,
                    QRgb color, QImage *picture, QString *error);

    // An unshared copy of picture to write a ticket on, and its return once
    // written. A batch paints ticket after ticket; reusing a picture that
    // nobody holds any more saves allocating and faulting in several
    // megabytes of fresh memory for each one.
    QImage workingCopy(const QImage &picture);
    void keepForReuse(const QImage &painted);

private:
    // What identifies the file a picture was decoded from.
    struct Stamp
    {
        QString name; // absolute
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp &o) const
        {
            return name == o.name && size == o.size && modified == o.modified;
        }
    };
    // The stamp of the file as it is now; false if it is no readable file.
    bool currentStamp(Stamp *stamp) const;

    QImage m_spares[2];
    QString m_path;
    QImage m_picture;
    Stamp m_stamp; // of m_picture, taken before it was read

    // What was written on m_titled.
    struct Titles
    {
        TicketLine first, second;
        QString font;
        QRgb color = 0;
        bool operator==(const Titles &o) const
        {
            const auto same = [](const TicketLine &a, const TicketLine &b) {
                return a.text == b.text && a.size == b.size && a.row == b.row && a.column == b.column;
            };
            return same(first, o.first) && same(second, o.second) && font == o.font && color == o.color;
        }
    };

    QImage m_titled;
    Stamp m_titledStamp;
    Titles m_titles;
};

// Paints ticket Nr (see ticketLayout) onto a copy of the template. On failure
// *ticket is untouched and *error holds the message.
bool paintTicketImage(TicketTemplate &ticketTemplate, const QString &title1, const QString &title2,
                         const VisitorList &visitors, const SeatTable &seats, int Nr,
                         QImage *ticket, QString *error);

// Paints a ticket of the given lines (ticketLayouts; the first two are the
// titles) onto a copy of the template, its code line too.
bool paintTicketLines(TicketTemplate &ticketTemplate, const QVector<TicketLine> &lines, QImage *ticket,
                      QString *error);
