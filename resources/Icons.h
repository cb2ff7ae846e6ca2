#pragma once
// Icons, row images and legend bitmaps of the desktop program, drawn from the
// embedded SVGs (":/icons/<number>.svg", ":/icons/row<index>.svg",
// ":/icons/program.svg"). Needs a QGuiApplication.
#include <QIcon>
#include <QPixmap>

namespace lanvero {

// Icon by resource number: 128 and 129 (program icon), 133 to 137, 139, 150,
// 153. A null icon for any other number.
QIcon LoadIcon(int iconNumber);

// Row image `index` (0 Found ... 5 BadRecord) of the gateway table, `size`
// pixels square. A null pixmap for an index outside 0 to 5 or a size below 1.
QPixmap RowImage(int index, int size = 16);

// Legend bitmaps under the gateway table: 145 -> row image 2, 146 -> 4,
// 147 -> 3, 148 -> 1, 155 -> 5, 156 -> 0, at 16 pixels. A null pixmap for any
// other number.
QPixmap LegendBitmap(int bitmapNumber);

}  // namespace lanvero
