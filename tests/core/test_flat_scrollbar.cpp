#include "core/ui/FlatScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

namespace {

struct BarCase {
    const char* name;
    int value;
    QStyle::SubControls pressed; // none: not pressed
};

const QRect kBar(7, 5, 16, 300);
const QColor kAround(255, 0, 255);

// The bar of 0..100 with a page of 20 at kBar, drawn onto a magenta image.
QImage drawBar(const QStyle& style, const BarCase& c) {
    QStyleOptionSlider o;
    o.rect = kBar;
    o.palette = QApplication::palette();
    o.orientation = Qt::Vertical;
    o.minimum = 0;
    o.maximum = 100;
    o.pageStep = 20;
    o.singleStep = 1;
    o.sliderPosition = c.value;
    o.sliderValue = c.value;
    o.subControls = QStyle::SC_All;
    o.state = QStyle::State_Enabled;
    if (c.pressed != QStyle::SC_None) {
        o.state |= QStyle::State_Sunken;
        o.activeSubControls = c.pressed;
    }
    QImage image(40, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(kAround);
    QPainter p(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &o, &p);
    return image;
}

const BarCase kCases[] = {
    {"top", 0, QStyle::SC_None},
    {"middle", 50, QStyle::SC_None},
    {"bottom", 100, QStyle::SC_None},
    {"slider pressed", 50, QStyle::SC_ScrollBarSlider},
    {"down arrow pressed", 50, QStyle::SC_ScrollBarAddLine},
};

} // namespace

// A bar is drawn once and then copied: whatever was drawn before, each look
// comes out as it does drawn afresh, covers exactly its own rectangle, and a
// bar that looks different is not given another's picture.
TEST(FlatScrollBar, AKeptPictureIsTheBarAsDrawnAfresh) {
    std::vector<QImage> fresh;
    for (const BarCase& c : kCases) {
        const FlatScrollBarStyle firstTime(QStyleFactory::create(QStringLiteral("fusion")));
        fresh.push_back(drawBar(firstTime, c));
        const QImage& img = fresh.back();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(kBar.contains(x, y), img.pixelColor(x, y) != kAround)
                    << c.name << " at " << x << "," << y;
    }
    for (size_t i = 0; i < fresh.size(); ++i)
        for (size_t j = i + 1; j < fresh.size(); ++j)
            EXPECT_NE(fresh[i], fresh[j]) << kCases[i].name << " / " << kCases[j].name;

    const FlatScrollBarStyle style(QStyleFactory::create(QStringLiteral("fusion")));
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(drawBar(style, kCases[i]), fresh[i]) << kCases[i].name << ", round " << round;
}
