/*
 * Renders the icon resources and judges them by their pixels: known numbers must give a visible
 * picture in the requested size, others a null one. The legend bitmaps must be the same pictures
 * as the row images. The program has its own main because QPixmap needs a QGuiApplication to exist
 * before any test runs.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtGlobal>

#include "resources/Icons.h"

namespace lanvero {
namespace {

// Counts pixels that are not fully transparent; a drawing that failed to
// render leaves none.
int VisiblePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++count;
    return count;
}

TEST(Icons, EveryIconLoadsAtSixteenAndThirtyTwoPixels) {
    for (int number : {128, 129, 133, 134, 135, 136, 137, 139, 150, 153}) {
        SCOPED_TRACE(number);
        const QIcon icon = LoadIcon(number);
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 32}) {
            const QImage image = icon.pixmap(size, size).toImage();
            ASSERT_EQ(image.size(), QSize(size, size));
            // More than an eighth of the area must be drawn, so over 32 of 256 pixels at size 16.
            EXPECT_GT(VisiblePixels(image), size * size / 8);
        }
    }
}

// These numbers lie before or between the known ones. 145 is a legend bitmap but still no icon.
TEST(Icons, UnknownNumbersGiveNullIcons) {
    for (int number : {0, 127, 130, 131, 138, 145, 152}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(LoadIcon(number).isNull());
    }
}

TEST(Icons, BusyIconsAreGrey) {
    for (int number : {135, 136}) {
        SCOPED_TRACE(number);
        const QImage image =
            LoadIcon(number).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        int coloured = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb p = image.pixel(x, y);
                // Fully transparent pixels have no colour that counts, and a channel difference of
                // up to 2 still passes as grey.
                if (qAlpha(p) > 0 &&
                    (qAbs(qRed(p) - qGreen(p)) > 2 || qAbs(qGreen(p) - qBlue(p)) > 2))
                    ++coloured;
            }
        EXPECT_EQ(coloured, 0);
    }
}

TEST(Icons, RowImagesAndLegendBitmaps) {
    for (int index = 0; index <= 5; ++index) {
        SCOPED_TRACE(index);
        const QPixmap row = RowImage(index);
        ASSERT_FALSE(row.isNull());
        EXPECT_EQ(row.size(), QSize(16, 16));
        EXPECT_GT(VisiblePixels(row.toImage()), 16 * 16 / 8);
        EXPECT_EQ(RowImage(index, 32).size(), QSize(32, 32));
    }
    EXPECT_TRUE(RowImage(-1).isNull());
    EXPECT_TRUE(RowImage(6).isNull());
    EXPECT_TRUE(RowImage(0, 0).isNull());

    // The bitmap numbers do not follow the row order, so each pair is listed.
    const struct {
        int bitmap;
        int row;
    } legend[] = {{145, 2}, {146, 4}, {147, 3}, {148, 1}, {155, 5}, {156, 0}};
    for (const auto& entry : legend) {
        SCOPED_TRACE(entry.bitmap);
        EXPECT_EQ(LegendBitmap(entry.bitmap).toImage(), RowImage(entry.row).toImage());
    }
    EXPECT_TRUE(LegendBitmap(131).isNull());
    EXPECT_TRUE(LegendBitmap(149).isNull());
}

}  // namespace
}  // namespace lanvero

int main(int argc, char** argv) {
    // The offscreen platform lets the tests run without a display; a platform already set in the
    // environment is kept. It must be chosen before the application object is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
