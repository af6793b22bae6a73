// The copy of one source's graphic entries to target objects (see the header).
#include "cmd_MergeGraphicEntries.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace cmd_MergeGraphicEntries_cpp {

const char kUnit[] = "MergeGraphicEntries";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

bool sameType(zel_PropertyObject* a, zel_PropertyObject* b)
{
    return std::strcmp(a->type().asChar(), b->type().asChar()) == 0;
}

// The object's plain entries (graphic type 0) of the view type, as new
// handles in the caller's collection; the others are released.
void plainEntriesOf(zel_ObjectWithGraphic* object, const zel_String& viewType, vc_Collection<zel_GraphicEntry>& entries)
{
    vc_Collection<zel_GraphicEntry> all;
    object->getGraphicEntries(&all);
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        zel_GraphicEntry* entry = all.at(i);
        if (entry != nullptr && entry->graphicType() == 0 && entry->graphicKey().getViewType() == viewType)
            entries.append(entry);
        else
            zel_GraphicEntry::deleteEntry(&entry);
    }
}

// The object's entry for the first key of the list that finds one (a new
// handle, the caller's), or null. Without repair: the repair would link the
// entry the object's graphic still uses, which is the entry just replaced,
// and so undo the copy.
zel_GraphicEntry* entryForFirstKey(zel_ObjectWithGraphic* object, vc_Collection<zel_GraphicKey>& keys)
{
    for (std::uint32_t i = 0; i < keys.count(); ++i)
        if (zel_GraphicKey* key = keys.at(i))
            if (zel_GraphicEntry* found = object->findGraphicEntry(*key, false))
                return found;
    return nullptr;
}

// The object's graphics in the drawing that are not texts are switched to
// the entry (when there is one), marked and redrawn.
void redrawGraphics(zel_ObjectWithGraphic* object, zel_GraphicEntry* entry, zel_CadDrawing* drawing)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    object->getObjectGraphics(graphics);
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        ow_model::guardAccess(
            graphic, kUnit, __LINE__,
            [&] {
                if (!theDatabase().isValidObject(graphic, false) || graphic->getDrawing() != drawing ||
                    graphic->getGraphicKey().getReality() == zel_GraphicKey::Text)
                    return;
                // The graphic takes the object's own entry of the key: changing
                // the key of its former entry in place would change it for
                // every object that shares that entry.
                if (entry != nullptr && entry->entry() != nullptr && graphic->graphicEntry() != entry->entry())
                    graphic->setGraphicEntryFrom(*entry);
                graphic->setOption(zel_XCadObject::UpdatePending | zel_XCadObject::Moved, true);
                graphic->updateInDrawing();
            },
            1);
    }
}

}  // namespace cmd_MergeGraphicEntries_cpp

void cmd_MergeGraphicEntries::setObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    // A null element has no type to compare and nothing to change.
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) != nullptr)
            m_objects.append(objects.at(i));
}

int cmd_MergeGraphicEntries::step()
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    if (m_objects.count() == 0 || ow_GlobalContext::instance().currentDrawing() == nullptr || keys == nullptr ||
        keys->count() == 0 || keys->at(0) == nullptr)
        return 1;
    if (ow_KernelState::instance().isReadOnly()) {
        giu_consoleNotice(L"INFO_COPYGRAPHIC_READONLY_SESSION");
        return 1;
    }
    if (settleTypes())
        copyEntries();
    return 1;
}

bool cmd_MergeGraphicEntries::settleTypes()
{
    using namespace cmd_MergeGraphicEntries_cpp;
    zel_PropertyObject* reference = m_objects.at(0);
    std::vector<bool> dropped(m_objects.count(), false);
    int answer = 0;
    for (std::uint32_t i = 1; i < m_objects.count() && answer != 2; ++i) {
        if (sameType(m_objects.at(i), reference))
            continue;
        if (answer == 0) {
            zel_InfoManager* view = giu_GuiContext::instance().mainView();
            if (view == nullptr)
                return false;
            answer =
                view->askWithButtons(true, text(L"TITLE_SETINSTANCE_DIFFERENTTYPES").c_str(),
                                     text(L"BUTTON_YESEQUALTYPE").c_str(), text(L"BUTTON_YESALL").c_str(),
                                     text(L"BUTTON_CANCEL").c_str(), text(L"ASK_COPYGRAPHIC_DIFFERENTTYPES").c_str());
            if (answer != 1 && answer != 2)
                return false;
        }
        if (answer == 1)
            dropped[i] = true;
    }
    // One pass keeps the others in their order.
    vc_Collection<zel_PropertyObject> kept;
    for (std::uint32_t i = 0; i < m_objects.count(); ++i)
        if (!dropped[i])
            kept.append(m_objects.at(i));
    m_objects = kept;
    return true;
}

void cmd_MergeGraphicEntries::copyEntries()
{
    using namespace cmd_MergeGraphicEntries_cpp;
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    vc_Collection<zel_GraphicKey>& keys = *ow_UtilityContext::instance().entryCollection();
    const zel_String viewType = keys.at(0)->getViewType();

    zel_PropertyObject* reference = m_objects.at(0);
    vc_String commonType(reference->type().asChar());
    for (std::uint32_t i = 1; i < m_objects.count(); ++i)
        if (!sameType(m_objects.at(i), reference)) {
            commonType = vc_String(L"");
            break;
        }

    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    vc_Collection<zel_PropertyObject> picked;
    view->objectManager(&picked, commonType, zel_UcTokenString(), false, nullptr, true);
    auto* source = picked.count() != 0 ? dynamic_cast<zel_WorldObject*>(picked.at(0)) : nullptr;
    if (source == nullptr)
        return;

    vc_Collection<zel_GraphicEntry> copied;
    plainEntriesOf(source, viewType, copied);

    std::vector<zel_ObjectWithGraphic*> changed;
    for (std::uint32_t i = 0; i < m_objects.count(); ++i) {
        zel_PropertyObject* target = m_objects.at(i);
        if (!theDatabase().isValidObject(target, false))
            continue;
        ow_model::guardAccess(target, kUnit, __LINE__, [&] {
            auto* object = dynamic_cast<zel_ObjectWithGraphic*>(target);
            if (object == nullptr)
                return;
            vc_Collection<zel_GraphicEntry> own;
            plainEntriesOf(object, viewType, own);
            try {
                for (std::uint32_t n = 0; n < own.count(); ++n)
                    object->removeGraphicEntry(own.at(n));
                for (std::uint32_t n = 0; n < copied.count(); ++n)
                    object->addGraphicEntry(copied.at(n));
            } catch (...) {
                zel_GraphicEntry::deleteAll(own);
                throw;
            }
            zel_GraphicEntry::deleteAll(own);
            changed.push_back(object);
        });
    }

    for (zel_ObjectWithGraphic* object : changed) {
        zel_GraphicEntry* entry = nullptr;
        ow_model::guardAccess(object, kUnit, __LINE__, [&] { entry = entryForFirstKey(object, keys); });
        redrawGraphics(object, entry, drawing);
        zel_GraphicEntry::deleteEntry(&entry);
    }
    zel_GraphicEntry::deleteAll(copied);
}
