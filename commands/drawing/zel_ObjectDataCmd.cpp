#include "zel_ObjectDataCmd.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "zel_InfoManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

namespace zel_ObjectDataCmd_cpp {
constexpr const char* kUnit = "COBJDATA";
constexpr int kLookupLine = 218;

// The plant object with graphics of the LOID; null for none or another class.
zel_PropertyObject* objectOfLoid(const zel_String& loid)
{
    try {
        ow_Database* db = getDatabaseMgr()->getDatabase();
        if (db == nullptr)
            return nullptr;
        return dynamic_cast<zel_ObjectWithGraphic*>(db->objectFromLoid(loid));
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kUnit, kLookupLine);
        return nullptr;
    }
}
}  // namespace zel_ObjectDataCmd_cpp

zel_ObjectDataCmd::zel_ObjectDataCmd(const zel_ObjectDataCmd& /*other*/) : zel_Command()
{
    reportNotCopyable("zel_ObjectDataCmd");
}

zel_ObjectDataCmd::~zel_ObjectDataCmd() = default;

int zel_ObjectDataCmd::step()
{
    using namespace zel_ObjectDataCmd_cpp;
    zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication();
    if (cad == nullptr)
        return 1;
    zel_PropertyObject* object = nullptr;
    zel_XCadEvent::EntityName entity;
    int next = 1;
    if (cad->getEntityArgument(entity, 1, next) == 1) {
        object = cad->objectOfEntity(entity);
    } else {
        zel_String loid;
        if (cad->getStringArgument(loid, 1, next) != 1)
            return 1;
        object = objectOfLoid(loid);
    }
    if (object != nullptr)
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->editObject(object, 0, 0);
    return 1;
}
