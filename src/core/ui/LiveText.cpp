/*
 * Keeps a live-text mark as a boolean dynamic property on a widget; a null or unmarked object
 * reads as false.
 */
#include "core/ui/LiveText.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kLiveText = "zoLiveText";

} // namespace

void MarkLiveText(QWidget* widget) {
    if (widget)
        widget->setProperty(kLiveText, true);
}

bool IsLiveText(const QObject* object) {
    return object && object->property(kLiveText).toBool();
}
