/*
 * Each helper here boils down to a virtual primitive: the string-list ChooseFromList, Pick or
 * AskNumber. A subclass that implements only those primitives therefore gets every convenience
 * form too. The comma-list overloads split their text through SplitChoiceList. The Pick wrappers
 * copy fields of Picked out only when its key is 0 or more, so a cancelled pick leaves the
 * caller's values as they were.
 */
#include "core/Dialogs.h"

#include "core/CashChange.h"

QStringList SplitChoiceList(const QString& commaItems) {
    const QStringList fields = commaItems.split(QLatin1Char(','));
    QStringList out;
    // Only the first 20 fields are looked at, empty ones included. So "a,,b" gives two items, and
    // a 21st field is dropped even when earlier fields were empty.
    for (int i = 0; i < fields.size() && i < 20; ++i) {
        if (!fields[i].isEmpty())
            out << fields[i];
    }
    return out;
}

Dialogs::SaveChoice Dialogs::AskSaveChanges(const QString& text) {
    // Any other index, including -1 for a cancelled list, counts as Cancel.
    switch (
        ChooseFromList(0, QStringList{QStringLiteral("Mentés"), QStringLiteral("Elvetés")}, text)) {
    case 0:
        return SaveChoice::Save;
    case 1:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

int Dialogs::ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption) {
    return ChooseFromList(initialIndex, SplitChoiceList(commaItems), caption);
}

int Dialogs::ChooseFromList(int initialIndex, const QString& commaItems, const QString& caption,
                            QString& chosenText) {
    const QStringList items = SplitChoiceList(commaItems);
    const int idx = ChooseFromList(initialIndex, items, caption);
    // The range check keeps chosenText unchanged when the list was cancelled or an implementation
    // returns an index outside items.
    if (idx >= 0 && idx < items.size())
        chosenText = items[idx];
    return idx;
}

int Dialogs::PickTable(int key, QString* name) {
    const Picked p = Pick(PickList::Table, key);
    if (name && p.key >= 0)
        *name = p.name;
    return p.key;
}

int Dialogs::PickCollector(int key, double* price) {
    const Picked p = Pick(PickList::Collector, key);
    if (price && p.key >= 0)
        *price = p.price;
    return p.key;
}

int Dialogs::PickItem(double& price, bool& askPrice) {
    const Picked p = Pick(PickList::Item, -1);
    if (p.key >= 0) {
        price = p.price;
        askPrice = p.askPrice;
    }
    return p.key;
}

int Dialogs::PickCustomerNamed(int key, QString& name) {
    const Picked p = Pick(PickList::Customer, key);
    if (p.key >= 0)
        name = p.name;
    return p.key;
}

int Dialogs::PickCustomerDiscount(int key, double& discount, QString& name) {
    const Picked p = Pick(PickList::CustomerDiscount, key);
    if (p.key >= 0) {
        discount = p.discount;
        name = p.name;
    }
    return p.key;
}

int Dialogs::PickRoomNamed(int key, QString& name) {
    const Picked p = Pick(PickList::Room, key);
    if (p.key >= 0)
        name = p.name;
    return p.key;
}

const char* PickListName(PickList list) {
    switch (list) {
    case PickList::Table:
        return "Table";
    case PickList::Waiter:
        return "Waiter";
    case PickList::Unit:
        return "Unit";
    case PickList::Category:
        return "Category";
    case PickList::StornoReason:
        return "StornoReason";
    case PickList::Collector:
        return "Collector";
    case PickList::PriceListItem:
        return "PriceListItem";
    case PickList::Item:
        return "Item";
    case PickList::Customer:
        return "Customer";
    case PickList::CustomerDiscount:
        return "CustomerDiscount";
    case PickList::Room:
        return "Room";
    }
    // This is reached only for a value outside the enumerators.
    return "?";
}

bool Dialogs::AskReceivedAmount(double due, double& received) {
    // The prompt text comes from ReceivedAmountPrompt for the amount due; received is both the
    // starting value and the confirmed answer.
    return AskNumber(QStringLiteral("Kapott összeg"), ReceivedAmountPrompt(due), received);
}
