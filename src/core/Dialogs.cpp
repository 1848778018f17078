#include "core/Dialogs.h"

QStringList SplitChoiceList(const QString& commaItems) {
    const QStringList fields = commaItems.split(QLatin1Char(','));
    QStringList out;
    for (int i = 0; i < fields.size() && i < 20; ++i) {
        if (!fields[i].isEmpty())
            out << fields[i];
    }
    return out;
}

int Dialogs::ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption) {
    return ChooseFromList(initialIndex, SplitChoiceList(commaItems), caption);
}

int Dialogs::ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption,
                            QString& chosenText) {
    const QStringList items = SplitChoiceList(commaItems);
    const int idx = ChooseFromList(initialIndex, items, caption);
    if (idx >= 0 && idx < items.size())
        chosenText = items[idx];
    return idx;
}
