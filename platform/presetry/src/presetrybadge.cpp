/*
 * Returns the PNG named after the lower-cased badge when the folder has it, and otherwise paints
 * the badge text in white on a rounded tile.
 */
#include "presetrybadge.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>

QIcon PresetryBadge::icon(const QString& badge, const QString& iconFolder, int size)
{
    if (!iconFolder.isEmpty()) {
        const QString file = iconFolder + QLatin1Char('/') + badge.toLower() + QStringLiteral(".png");
        if (QFileInfo::exists(file))
            return QIcon(file);
    }
    QPixmap tile(size, size);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    // One colour per badge, so groups tell apart at a glance.
    const QColor colour = QColor::fromHsv(int(qHash(badge) % 360), 140, 170);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    // Longer texts get smaller letters: at size 32 a two-letter badge gets 32 / 3 = 10 pixels, a
    // six-letter one 32 / 6 = 5, raised to 6.
    font.setPixelSize(qMax(6, size / qMax<int>(3, badge.size())));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tile.rect(), Qt::AlignCenter, badge);
    painter.end();
    return QIcon(tile);
}
