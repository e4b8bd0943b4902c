#pragma once

#include "tperson.h"
#include "tplatz.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// Writes one line of text onto the picture. The font's pixel size is size;
// one column is the width of "+" in that font, one row the height of the
// text itself laid out on one line. The text's top-left corner goes to
// (spalte columns, zeile rows) from the picture's top-left corner. An empty
// text writes nothing.
void TextLine(QImage &bm, const QString &text, const QString &font, QRgb farbe, int size,
              float zeile, float spalte);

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

    // An unshared copy of picture to write a ticket on, and its return once
    // written. A batch paints ticket after ticket; reusing a picture that
    // nobody holds any more saves allocating and faulting in several
    // megabytes of fresh memory for each one.
    QImage workingCopy(const QImage &picture);
    void keepForReuse(const QImage &painted);

private:
    QImage m_spares[2];
    QString m_path;
    QImage m_picture;
    QString m_loadedFrom; // absolute name the cached picture was read from
    qint64 m_size = -1;
    QDateTime m_modified;
};

// Paints ticket Nr (see ticketLayout) onto a copy of the template. On failure
// *ticket is untouched and *error holds the message.
bool PaintEintrittskarte(TicketTemplate &vorlage, const QString &titel1, const QString &titel2,
                         const PersonList &persons, const SeatTable &seats, int Nr,
                         QImage *ticket, QString *error);
