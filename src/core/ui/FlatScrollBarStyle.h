#pragma once

#include <QHash>
#include <QPixmap>
#include <QProxyStyle>

class QAbstractScrollArea;
class QStyleOptionSlider;

// The vertical scroll bar of a grid drawn as the Fusion style lays it out
// (the same buttons, arrows, slider and groove in the same places and
// shades), with every shade a solid fill. Fusion fills the groove and the
// slider with gradients, and the raster engine hands a gradient taller than a
// few dozen pixels to its thread pool: on a till's two cores every paint of a
// tall scroll bar then waits on thread hand-overs that cost more than the
// grid's rows. A bar drawn once is kept as a picture until it changes. Under
// any other style the base style draws unchanged.
class FlatScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

    // What a bar's picture depends on.
    struct BarLook {
        QSize size;
        int sliderTop; // from the bar's top
        int sliderHeight;
        uint state;
        uint active; // the pressed part
        uint parts;
        qint64 palette;
        qreal ratio;
        bool operator==(const BarLook& o) const;
    };

private:
    // The bar drawn with solid fills (drawComplexControl keeps the result).
    void drawFlatBar(const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const;

    mutable QHash<BarLook, QPixmap> pictures_;
};

size_t qHash(const FlatScrollBarStyle::BarLook& k, size_t seed = 0);

// Gives the view's vertical scroll bar the flat drawing (one style shared by
// every view, owned by the application).
void UseFlatScrollBar(QAbstractScrollArea* view);
