// The purge of the graphics that lie in no drawing (see the header).
#include "zel_DelXCadCmd.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Settings.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_UcTokenString.h"
#include "zel_XObjectGraphic.h"

#include <exception>
#include <string>

namespace zel_DelXCadCmd_cpp {

const char kUnit[] = "DelXCadCmd";
const char kWithoutDrawing[] = "zel_XCadObject::pDrawing.PBiLink::ulink";

bool isText(int reality)
{
    return reality == zel_GraphicKey::Text || reality == zel_GraphicKey::Layout;
}

// Offers the objects in the main view's shared table dialog (or one of our
// own) with the property columns; the rows the user chose go to chosen.
// Whether the user confirmed.
bool chooseInTable(const wchar_t* titleKey, vc_Collection<zel_PropertyObject>& offered, const wchar_t* columns,
                   vc_Collection<zel_PropertyObject>& chosen)
{
    const vc_String title = zel_LangInterface::langStr(vc_String(titleKey));
    const zel_UcTokenString list(columns, L";");
    return zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
        dialog.runSelectionWithLabel(chosen, title.asWChar(), offered, list, list, 1, -1, false, false);
    });
}

}  // namespace zel_DelXCadCmd_cpp

zel_DelXCadCmd::zel_DelXCadCmd(zel_PropertyObject* object)
{
    if (object != nullptr && theDatabase().isValidObject(object, false))
        m_project = object;
}

int zel_DelXCadCmd::step()
{
    switch (m_step) {
    case 1:
        return purgeUnusedGraphics() ? 0 : 1;
    case 2:
        return removeEmptyGraphics() ? 0 : 1;
    case 3:
        removeObjectsWithoutGraphic();
        return 1;
    default:
        return 1;
    }
}

bool zel_DelXCadCmd::purgeUnusedGraphics()
{
    using namespace zel_DelXCadCmd_cpp;
    // A read-only session may not delete: nothing is searched or offered.
    if (ow_KernelState::instance().isReadOnly()) {
        giu_consoleNotice(L"INFO_PURGE_READONLY_SESSION");
        return false;
    }
    const bool slow = settings::GraphicPurgeSlow.on();
    if (m_project != nullptr) {
        giu_BusyPhase busy;
        PLinkVstr found;
        try {
            ow_DirtyHelper keepDirty;
            const PPredicate predicate = slow ? PPredicate() : PPredicate(PAttribute(kWithoutDrawing) == 0);
            const std::string database = m_project->databaseName().asAsciiChar();
            found = PClassObject<zel_XObjectGraphic>::Pointer()->select(database.c_str(), 1, predicate);
        } catch (const PError& error) {
            ow_model::reportDatabaseException(error, kUnit, __LINE__);
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            zel_XObjectGraphic* graphic = nullptr;
            try {
                graphic = static_cast<zel_XObjectGraphic*>(found[i].get());
                if (graphic == nullptr || !theDatabase().isValidObject(graphic, false))
                    continue;
                if (slow && graphic->getDrawing() != nullptr)
                    continue;
                zel_ObjectWithGraphic* owner = graphic->graphicObject();
                if (owner != nullptr && owner->project() == m_project)
                    m_unusedGraphics.append(graphic);
            } catch (const PError& error) {
                ow_model::reportAccessFailure(error, graphic, kUnit, __LINE__, 1);
            } catch (const std::exception&) {
                ow_model::reportAccessFailure(graphic, kUnit, __LINE__, 1);
            }
        }
    }
    if (m_unusedGraphics.count() != 0)
        return true;
    giu_consoleNotice(L"INFO_NO_UNUSED_GRAPHICS_FOUND");
    return false;
}

bool zel_DelXCadCmd::removeEmptyGraphics()
{
    using namespace zel_DelXCadCmd_cpp;
    vc_Collection<zel_PropertyObject> offered;
    for (std::uint32_t i = 0; i < m_unusedGraphics.count(); ++i)
        offered.append(m_unusedGraphics.at(i));
    vc_Collection<zel_PropertyObject> chosen;
    const bool confirmed =
        chooseInTable(L"TITLE_REMOVE_EMPTY_GRAPHICS", offered, L"P_translatedtype;P_name;P_grareal;P_viewtype", chosen);
    if (confirmed && chosen.count() != 0) {
        giu_BusyPhase busy;
        for (std::uint32_t i = 0; i < chosen.count(); ++i) {
            auto* graphic = static_cast<zel_XObjectGraphic*>(chosen.at(i));
            try {
                if (!theDatabase().isValidObject(graphic, false))
                    continue;
                ow_GraphicEntry* entry = graphic->graphicEntry();
                if (entry == nullptr)
                    continue;
                zel_ObjectWithGraphic* owner = nullptr;
                bool last = false;
                if (!isText(entry->getGraphicKey().getReality())) {
                    owner = graphic->graphicObject();
                    last = owner != nullptr && owner->isLastMainGraphic(graphic);
                }
                m_deleter.deleteObject(graphic, 0, false, false, false);
                // The deleter may keep a graphic it cannot change and still
                // answer 1: only a graphic that has really left its object
                // counts, or an object that keeps its graphic would be
                // offered for deletion.
                if (owner == nullptr || !hasLeft(graphic, owner))
                    continue;
                if (last && m_listed.insert(owner).second)
                    m_objectsWithoutGraphic.append(owner);
            } catch (const PError& error) {
                ow_model::reportAccessFailure(error, graphic, kUnit, __LINE__, 1);
            } catch (const std::exception&) {
                ow_model::reportAccessFailure(graphic, kUnit, __LINE__, 1);
            }
        }
    }
    return m_objectsWithoutGraphic.count() != 0;
}

bool zel_DelXCadCmd::hasLeft(zel_XObjectGraphic* graphic, zel_ObjectWithGraphic* owner)
{
    if (!theDatabase().isValidObject(graphic, true))
        return true;
    return graphic->graphicObject() != owner;
}

void zel_DelXCadCmd::removeObjectsWithoutGraphic()
{
    using namespace zel_DelXCadCmd_cpp;
    giu_consoleNotice(L"INFO_NEW_OBJECTS_WITHOUT_GRAPHIC");
    vc_Collection<zel_PropertyObject> offered;
    for (std::uint32_t i = 0; i < m_objectsWithoutGraphic.count(); ++i)
        offered.append(m_objectsWithoutGraphic.at(i));
    vc_Collection<zel_PropertyObject> chosen;
    if (!chooseInTable(L"TITLE_REMOVE_OBJECTS_WITHOUT_GRAPHIC", offered, L"P_loid;P_translatedtype;P_name", chosen) ||
        chosen.count() == 0)
        return;
    giu_BusyPhase busy;
    m_deleter.deleteObjects(chosen, 0, false, false, true);
}
