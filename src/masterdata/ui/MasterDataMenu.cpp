/*
 * Maps the master-data menu action names to the list windows they open. An unknown name returns
 * false. The storno reason list opens without a rights check, and every other list first needs the
 * master-data right. Each list opens in browse mode with no row chosen.
 */
#include "masterdata/ui/MasterDataMenu.h"

#include "app/Rights.h"
#include "masterdata/ui/ItemLists.h"
#include "masterdata/ui/MasterLists.h"
#include "stock/ui/CollectorLists.h"

const QStringList& MasterDataActionNames() {
    // Built once on first use; RunMasterDataAction uses it to reject unknown names.
    static const QStringList names = {
        QStringLiteral("aTorzsAsztal"), QStringLiteral("aTorzsPincer"),
        QStringLiteral("aTorzsMert"),   QStringLiteral("aTorzsKat"),
        QStringLiteral("aTorzsStorno"), QStringLiteral("aTorzsArlista"),
        QStringLiteral("aTorzsGyujto")};
    return names;
}

bool RunMasterDataAction(AppContext& app, const QString& name, QWidget* parent) {
    if (!MasterDataActionNames().contains(name))
        return false;
    // Storno reasons are handled before the rights check, so this list opens without the
    // master-data right.
    if (name == QLatin1String("aTorzsStorno")) {
        OpenStornoReasonList(app, -1, false, parent);
        return true;
    }
    if (!CheckRight(app, Right::MasterData))
        return false;
    // After the contains check, the final else is reached only by aTorzsGyujto.
    if (name == QLatin1String("aTorzsAsztal"))
        OpenTableList(app, -1, false, parent);
    else if (name == QLatin1String("aTorzsPincer"))
        OpenWaiterList(app, -1, false, parent);
    else if (name == QLatin1String("aTorzsMert"))
        OpenUnitList(app, -1, false, parent);
    else if (name == QLatin1String("aTorzsKat"))
        OpenCategoryList(app, -1, false, parent);
    else if (name == QLatin1String("aTorzsArlista"))
        OpenItemList(app, -1, false, parent);
    else
        OpenCollectorList(app, -1, false, parent);
    return true;
}
