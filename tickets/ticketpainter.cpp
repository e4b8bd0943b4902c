#include "ticketpainter.h"

#include "fileerrors.h"
#include "ticketlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cerrno>
#include <cstring>

void TextLine(QImage &bm, const QString &text, const QString &font, QRgb farbe, int size,
              float zeile, float spalte)
{
    if (text.isEmpty() || bm.isNull() || size <= 0)
        return;

    QFont f(font);
    f.setPixelSize(size);
    const QFontMetricsF fm(f, &bm);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    QRectF extent = fm.boundingRect(QRectF(0, 0, bm.width(), bm.height()), flags, text);
    extent.moveTopLeft(QPointF(0, 0));

    const float plusWidth = float(fm.horizontalAdvance(QStringLiteral("+")));
    const float textHeight = float(extent.height());
    const float x = float(double(spalte) * double(plusWidth));
    const float y = float(double(zeile) * double(textHeight));
    extent.translate(x, y);

    QPainter p(&bm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    p.setPen(QColor::fromRgba(farbe));
    p.drawText(extent, flags | Qt::TextDontClip, text);
}

TicketTemplate::TicketTemplate(const QString &path)
    : m_path(path)
{
}

void TicketTemplate::setPath(const QString &path)
{
    m_path = path;
}

bool TicketTemplate::load(QImage *picture, QString *error)
{
    const QFileInfo info(m_path);
    const QString fullName = info.absoluteFilePath();

    // Taken before reading: should the file change while it is read, the
    // next call sees a different size or time and reads it again.
    const bool isFile = info.exists() && !info.isDir();
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    if (isFile && !m_picture.isNull() && fullName == m_loadedFrom && size == m_size
        && modified == m_modified) {
        *picture = m_picture;
        return true;
    }

    QFile file(m_path);
    QString reason;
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
    m_loadedFrom = fullName;
    m_size = size;
    m_modified = modified;
    *picture = m_picture;
    return true;
}

QImage TicketTemplate::workingCopy(const QImage &picture)
{
    for (QImage &spare : m_spares) {
        if (!spare.isNull() && spare.isDetached() && spare.size() == picture.size()
            && spare.format() == picture.format() && spare.bytesPerLine() == picture.bytesPerLine()) {
            QImage copy = std::move(spare);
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
    for (QImage &spare : m_spares) {
        if (spare.isDetached()) {
            spare = painted;
            return;
        }
    }
}

bool PaintEintrittskarte(TicketTemplate &vorlage, const QString &titel1, const QString &titel2,
                         const PersonList &persons, const SeatTable &seats, int Nr,
                         QImage *ticket, QString *error)
{
    QImage picture;
    if (!vorlage.load(&picture, error))
        return false;

    picture = vorlage.workingCopy(picture);
    const QRgb black = 0xFF000000;
    const QString font = QStringLiteral("Arial");
    for (const TicketLine &line : ticketLayout(titel1, titel2, persons, seats, Nr))
        TextLine(picture, line.text, font, black, line.size, line.zeile, line.spalte);

    vorlage.keepForReuse(picture);
    *ticket = picture;
    return true;
}
