/*
 * Paints admission tickets as pictures. TicketTemplate reads the template file and caches it
 * decoded, or else a copy with the two title lines already written on it. It also hands out
 * working copies, reusing spare buffers where it can. paintTicketLines takes the titled picture,
 * copies it, writes the remaining lines and the code onto the copy and offers that copy back for
 * reuse. Each cache is checked against the file's current stamp, so a changed file is read again.
 */
#include "ticketpainter.h"

#include "fileerrors.h"
#include "ticketdraw.h"
#include "ticketlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cerrno>
#include <cstring>

// Opens its own painter for each line. The right limit comes from the picture's width: 1440 on a
// 1700-pixel template.
void textLine(QImage &bm, const QString &text, const QString &font, QRgb color, int size,
              float row, float column)
{
    if (text.isEmpty() || bm.isNull() || size <= 0)
        return;
    QPainter p(&bm);
    ticketdraw::drawLine(p, ticketdraw::placeLine(text, font, size, row, column,
                                                  ticketdraw::textEnd(bm.width())),
                         color);
}

TicketTemplate::TicketTemplate(const QString &path)
    : m_path(path)
{
}

void TicketTemplate::setPath(const QString &path)
{
    m_path = path;
}

// The stamp is filled even for a missing file. Only an existing file that is not a directory
// reports true, so a vanished file never matches the cache.
bool TicketTemplate::currentStamp(Stamp *stamp) const
{
    const QFileInfo info(m_path);
    stamp->name = info.absoluteFilePath();
    stamp->size = info.size();
    stamp->modified = info.lastModified();
    return info.exists() && !info.isDir();
}

bool TicketTemplate::load(QImage *picture, QString *error)
{
    // Taken before reading: should the file change while it is read, the
    // next call sees a different size or time and reads it again.
    Stamp stamp;
    const bool isFile = currentStamp(&stamp);
    if (isFile && !m_picture.isNull() && stamp == m_stamp) {
        *picture = m_picture;
        return true;
    }
    const QFileInfo info(m_path);
    const QString fullName = stamp.name;

    QFile file(m_path);
    QString reason;
    // Cleared first, so a code left over from earlier calls is not reported as the reason.
    errno = 0;
    if (info.isDir()) {
        reason = fileerrors::accessDenied();
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = errno != 0 ? fileerrors::fromErrno(errno) : fileerrors::accessDenied();
    }
    QByteArray bytes;
    if (reason.isEmpty()) {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            reason = errno != 0 ? fileerrors::fromErrno(errno) : fileerrors::readBeyondEnd();
    }
    // On any failure the cached picture and stamp stay as they were.
    if (!reason.isEmpty()) {
        if (error)
            *error = QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(fullName, reason);
        return false;
    }

    QImage decoded;
    if (!decoded.loadFromData(bytes)) {
        if (error)
            *error = QStringLiteral("Laden des Bitmaps fehlgeschlagen (%1).").arg(fullName);
        return false;
    }
    // Text is painted onto the picture, so keep it in a format QPainter draws on.
    if (decoded.format() != QImage::Format_RGB32
        && decoded.format() != QImage::Format_ARGB32_Premultiplied)
        decoded = decoded.convertToFormat(decoded.hasAlphaChannel()
                                              ? QImage::Format_ARGB32_Premultiplied
                                              : QImage::Format_RGB32);

    m_picture = decoded;
    m_stamp = stamp;
    *picture = m_picture;
    return true;
}

bool TicketTemplate::loadTitled(const TicketLine &title1, const TicketLine &title2, const QString &font,
                                QRgb color, QImage *picture, QString *error)
{
    const Titles titles{title1, title2, font, color};
    Stamp stamp;
    // The file's stamp and the titles, font and colour must all match. Otherwise the titled
    // picture is built again.
    if (currentStamp(&stamp) && !m_titled.isNull() && stamp == m_titledStamp && titles == m_titles) {
        *picture = m_titled;
        return true;
    }

    QImage titled;
    if (!load(&titled, error))
        return false;
    // Only one of the two is kept: a change of titles decodes the file again,
    // which is rare and costs less than holding a second large picture. Let
    // go of the plain one first, so the titles are written on it in place.
    m_picture = QImage();
    textLine(titled, title1.text, font, color, title1.size, title1.row, title1.column);
    textLine(titled, title2.text, font, color, title2.size, title2.row, title2.column);

    m_titled = titled;
    m_titledStamp = m_stamp;
    m_titles = titles;
    *picture = m_titled;
    return true;
}

QImage TicketTemplate::workingCopy(const QImage &picture)
{
    // A spare is reused only if nobody else holds it and its size, format and row length match.
    // Then one memcpy of sizeInBytes fills it exactly; otherwise a deep copy is made. Either way,
    // painting the result leaves the cached titled picture untouched.
    for (QImage &spare : m_spares) {
        if (!spare.isNull() && spare.isDetached() && spare.size() == picture.size()
            && spare.format() == picture.format() && spare.bytesPerLine() == picture.bytesPerLine()) {
            QImage copy = std::move(spare);
            // Nulled explicitly, so keepForReuse sees the slot as free.
            spare = QImage();
            std::memcpy(copy.bits(), picture.constBits(), size_t(picture.sizeInBytes()));
            return copy;
        }
    }
    return picture.copy();
}

void TicketTemplate::keepForReuse(const QImage &painted)
{
    // An empty slot first, else one whose picture nobody uses any more.
    for (QImage &spare : m_spares) {
        if (spare.isNull()) {
            spare = painted;
            return;
        }
    }
    // If every slot's picture is still held elsewhere, painted is not kept.
    for (QImage &spare : m_spares) {
        if (spare.isDetached()) {
            spare = painted;
            return;
        }
    }
}

bool paintTicketImage(TicketTemplate &ticketTemplate, const QString &title1, const QString &title2,
                         const VisitorList &visitors, const SeatTable &seats, int Nr,
                         QImage *ticket, QString *error)
{
    // Paints the first ticket of entry Nr, without a Code line.
    return paintTicketLines(ticketTemplate, ticketLayout(title1, title2, visitors, seats, Nr), ticket, error);
}

bool paintTicketLines(TicketTemplate &ticketTemplate, const QVector<TicketLine> &lines, QImage *ticket,
                      QString *error)
{
    const QRgb black = ticketdraw::Ink;
    const QString font = ticketdraw::fontFamily();
    // The two titles are the minimum. For an Nr outside the lists, ticketLayout returns just
    // these, which paints the titled template alone.
    if (lines.size() < 2) {
        if (error)
            *error = QStringLiteral("Keine Eintrittskarte vorhanden.");
        return false;
    }

    // The first two lines are the titles, the same on every ticket.
    QImage picture;
    if (!ticketTemplate.loadTitled(lines.at(0), lines.at(1), font, black, &picture, error))
        return false;

    picture = ticketTemplate.workingCopy(picture);
    for (int i = 2; i < lines.size(); ++i) {
        const TicketLine &line = lines.at(i);
        if (line.kind == TicketLine::Code) {
            // Scoped to this branch, so this painter has ended before textLine opens another on
            // the same picture.
            QPainter p(&picture);
            ticketdraw::drawCode(p, line.text, picture.size());
        } else {
            textLine(picture, line.text, font, black, line.size, line.row, line.column);
        }
    }

    // The slot and the caller now share the picture. workingCopy reuses it only after the caller
    // lets go, when isDetached holds.
    ticketTemplate.keepForReuse(picture);
    *ticket = picture;
    return true;
}
