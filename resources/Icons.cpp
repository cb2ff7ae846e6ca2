/*
 * Draws the embedded SVG files into pixmaps for icons, table rows and the legend. Render does the
 * drawing for LoadIcon and RowImage, and LegendBitmap goes through RowImage, so legend and table
 * share the same drawings. An unknown number or index, or a size below 1, ends as a null icon or
 * pixmap instead of an error.
 */
#include "resources/Icons.h"

#include <QIcon>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace lanvero {
namespace {

QPixmap Render(const QString& path, int size) {
    if (size < 1) return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    QPixmap pixmap(size, size);
    // A new pixmap starts with undefined content, so without this fill stray pixels would show
    // wherever the SVG paints nothing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return pixmap;
}

QString IconPath(int iconNumber) {
    switch (iconNumber) {
        case 128:
        case 129:
            return QStringLiteral(":/icons/program.svg");
        case 133:
        case 134:
        case 135:
        case 136:
        case 137:
        case 139:
        case 150:
        case 153:
            return QStringLiteral(":/icons/%1.svg").arg(iconNumber);
        default:
            return {};
    }
}

}  // namespace

QIcon LoadIcon(int iconNumber) {
    const QString path = IconPath(iconNumber);
    if (path.isEmpty()) return {};
    // Pre-rendered sizes: no dependency on the SVG icon engine plugin, and the
    // program icon gets its own simpler drawing for 16 pixels.
    QIcon icon;
    const bool program = iconNumber == 128 || iconNumber == 129;
    for (int size : {16, 20, 24, 32, 48, 64, 128}) {
        // For 128 and 129 the sizes 16 and 20 take the simpler drawing, and 24 and above take
        // program.svg.
        const QString source =
            program && size <= 20 ? QStringLiteral(":/icons/program16.svg") : path;
        const QPixmap pixmap = Render(source, size);
        // One size that cannot be drawn gives up the whole icon, so a caller gets either the full
        // set of sizes or a null icon.
        if (pixmap.isNull()) return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap RowImage(int index, int size) {
    if (index < 0 || index > 5) return {};
    return Render(QStringLiteral(":/icons/row%1.svg").arg(index), size);
}

QPixmap LegendBitmap(int bitmapNumber) {
    switch (bitmapNumber) {
        case 145:
            return RowImage(2);
        case 146:
            return RowImage(4);
        case 147:
            return RowImage(3);
        case 148:
            return RowImage(1);
        case 155:
            return RowImage(5);
        case 156:
            return RowImage(0);
        case 157: {
            // The magnifier greyed, as the table shows a row not read.
            const QPixmap found = RowImage(0);
            return QIcon(found).pixmap(found.deviceIndependentSize().toSize(), QIcon::Disabled);
        }
        default:
            return {};
    }
}

}  // namespace lanvero
