#include "zel_LittleCmdsCmd.h"

#include "CmdSystem.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "zel_CmdInterpreter.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

namespace zel_LittleCmdsCmd_cpp {

const char* const kUnit = "CLITTLE";
// The composite link kind.
constexpr int kComposite = 4;

zel_XCadEvent* cad()
{
    return ow_UtilityContext::instance().cadApplication();
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

bool mayOverrideAssignmentRule()
{
    ow_UserManager* users = ow_UserManager::instance();
    return users != nullptr && users->isAdministrator() != 0;
}

}  // namespace zel_LittleCmdsCmd_cpp

namespace lcc = zel_LittleCmdsCmd_cpp;

int zel_LittleCmdsCmd::step()
{
    if (ow_GlobalContext::instance().currentProject() == nullptr && m_mode != 2) {
        CmdSystem::interpreter().interpret(zel_UcString(L"SelectProjectCmd"));
        if (ow_GlobalContext::instance().currentProject() == nullptr)
            return 1;
    }
    switch (m_mode) {
    case 1:
        return insertDefaultObject();
    case 2:
        return forwardToOutside();
    case 4:
        return attachObjectsByLoid();
    default:
        return 1;
    }
}

int zel_LittleCmdsCmd::insertDefaultObject()
{
    zel_XCadEvent* host = lcc::cad();
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    zel_UcString name;
    if (host != nullptr) {
        int next = 0;
        if (host->getWideStringArgument(name, 1, next) != 1) {
            name = zel_UcString(L"");
            host->promptString(name, zel_UcString(L"Geben Sie den Defaultobjektnamen ein: "));
        }
    } else if (view != nullptr) {
        // The text entered is the name, confirmed or not: a cancelled input
        // answers an empty one.
        bool confirmed = false;
        name = view->askText(confirmed, lcc::text(L"TEXT_DEFAULTSELECT").c_str(), L"",
                             lcc::text(L"TEXT_INSERTDEFAULTOBJECTNAME").c_str(), zel_MessageArgs());
    }
    if (name.length() == 0)
        return 1;

    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    zel_PropertyObject* found = manager != nullptr ? manager->findObjectByName(name) : nullptr;
    if (found != nullptr && host != nullptr) {
        zel_ObjectWithGraphic* withGraphic = nullptr;
        try {
            withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(found);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, lcc::kUnit, 231);
        }
        // Only an object with graphics has something to insert.
        if (withGraphic != nullptr)
            host->insertObjectByLoid(theDatabase().loidText(withGraphic));
        return 1;
    }
    if (view != nullptr)
        view->infoBox(lcc::text(L"INFO_SELDEFOBJ").c_str(), lcc::text(L"INFO_NODEFOBJ").c_str(), zel_MessageArgs());
    return 1;
}

int zel_LittleCmdsCmd::forwardToOutside()
{
    if (auto* manager = dynamic_cast<zel_InfoSystemManager*>(giu_GuiContext::instance().mainView()))
        manager->forwardToOutside();
    return 1;
}

int zel_LittleCmdsCmd::attachObjectsByLoid()
{
    zel_XCadEvent* host = lcc::cad();
    if (host == nullptr)
        return 1;
    host->openHostBatch();
    int next = 1;
    zel_String targetLoid;
    vc_Collection<zel_UcString> loids;
    int ruleOff = 0;
    if (host->getStringArgument(targetLoid, next, next) != 1 || host->getStringListArgument(loids, next, next) != 1) {
        host->message(zel_UcString(L"\nERROR: getCommandArgument FAILED!"));
        loids.clearAndDestroy();
        // The batch opened above is closed on this way out too: a host left
        // in a batch would hold back its updates.
        host->closeHostBatch();
        return 1;
    }
    host->getIntegerArgument(ruleOff, next, next);
    const bool checkRule = ruleOff == 0 || !lcc::mayOverrideAssignmentRule();

    ow_Database& db = theDatabase();
    auto* target = dynamic_cast<zel_WorldObject*>(db.objectFromLoid(targetLoid));
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    for (std::uint32_t i = 0; i < loids.count(); ++i) {
        const vc_String loid(loids.at(i)->asWChar());
        auto* object = dynamic_cast<zel_WorldObject*>(db.objectFromLoid(zel_String(loid.asChar())));
        if (object == nullptr || target == nullptr)
            continue;
        if (checkRule && (manager == nullptr || manager->mayAssign(target, object) != 4))
            continue;
        target->addSubObject(object, lcc::kComposite);
    }
    loids.clearAndDestroy();
    host->closeHostBatch();
    return 1;
}
