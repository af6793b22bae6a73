#include "zel_UpdtGrCmd.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

namespace zel_UpdtGrCmd_cpp {
constexpr const char* kUnit = "CUPDTGR";
constexpr int kObjectLine = 170;
constexpr int kCommandLine = 183;

// The project's "CADREFRESHALL" as a switch; off without a project or the value.
bool refreshAll()
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (project == nullptr)
        return false;
    zel_OwnedProperty value(project, zel_UcString(L"CADREFRESHALL"));
    if (!value)
        return false;
    const bool on = value->boolValue();
    return on;
}
}  // namespace zel_UpdtGrCmd_cpp

zel_UpdtGrCmd::~zel_UpdtGrCmd() = default;

int zel_UpdtGrCmd::step()
{
    using namespace zel_UpdtGrCmd_cpp;
    try {
        refresh();
    } catch (...) {
        reportCaughtException(kUnit, kCommandLine);
    }
    return 1;
}

void zel_UpdtGrCmd::refresh()
{
    using namespace zel_UpdtGrCmd_cpp;
    if (ow_KernelState::instance().isLockFree())
        return;
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    zel_XCadEvent* cad = utility.cadApplication();
    if (cad == nullptr || cad->selectDrawingEntities() == 0)
        return;
    const bool all = refreshAll();

    vc_Collection<zel_PropertyObject> owners;
    cad->selectedPlantObjects(owners);
    vc_Collection<zel_PropertyObject>* updated = utility.updatedObjects();
    for (uint32_t i = 0; i < owners.count(); ++i) {
        auto* object = dynamic_cast<zel_ObjectWithGraphic*>(owners.at(i));
        if (object == nullptr)
            continue;
        try {
            if (all)
                object->markObjectGraphicsForUpdate(true);
            if (object->hasGraphicToUpdate()) {
                object->updateObjectGraphics();
                updated->appendIfAbsent(object);
            }
        } catch (const PError& error) {
            ow_model::reportAccessFailure(error, object, kUnit, kObjectLine);
        } catch (...) {
            ow_model::reportAccessFailure(object, kUnit, kObjectLine);
        }
    }
}
