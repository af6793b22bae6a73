// The table view's new graphic entry: edited in the graphic entry dialog and
// added to every selected object with graphics when the dialog stored it.
#include "ITABVIEW_popup.h"

#include "giu_WorldObjectUtil_scope.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"

#include <memory>

void zel_TableObjectServices::addGraphicEntry(vc_Collection<zel_PropertyObject>& objects, zel_TableView& owner)
{
    auto* first = objects.count() > 0 ? dynamic_cast<zel_ObjectWithGraphic*>(objects.at(0)) : nullptr;
    if (first == nullptr)
        return;
    // The key in effect first, as for every new graphic of an object.
    zel_GraphicKey key;
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (keys != nullptr && keys->count() > 0 && keys->at(0) != nullptr)
        key.assign(*keys->at(0));
    // The entry is made in the first object's database; the user's default
    // database is back before the dialog opens.
    std::unique_ptr<zel_GraphicEntry> entry;
    {
        giu_DefaultDatabaseScope scope(first->databaseName());
        entry = std::make_unique<zel_GraphicEntry>(first->graphicEntryManager(), key, zel_UcString(L""), first->type(),
                                                   0, zel_UcString(L""), 1.0, 1.0, 1.0,
                                                   vc_Collection<zel_TokenString>(), zel_String(""));
        if (entry->entry() == nullptr)
            return;
        // Type 4 is no type a new entry may start with: it starts as 0,
        // as the tree's new graphic does.
        if (entry->graphicType() == 4)
            entry->setGraphicType(0);
    }
    zel_GraphicEntryInfo dialog(&owner);
    dialog.edit(entry.get(), true);
    if (dialog.wasCancelled() || !dialog.mayStore())
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (auto* object = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i)))
            object->addGraphicEntry(entry.get());
}
