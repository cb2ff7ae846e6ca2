#pragma once
// Dialog units to pixels from the dialog font: average character width / 4
// horizontally, height / 8 vertically, so windows keep their templates' proportions.
#include <QFont>
#include <QRect>

namespace lanvero {

struct DialogUnits {
    int baseX = 8;   // average character width, pixels
    int baseY = 16;  // character height, pixels

    static DialogUnits FromFont(const QFont& font);
    // Each value rounded to the nearest pixel, as the dialog manager maps them.
    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
};

}  // namespace lanvero
