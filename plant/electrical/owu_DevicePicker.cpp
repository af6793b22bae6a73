#include "owu_DevicePicker.h"

#include "owu_ElectricSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_Action.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManager.h"

#include <cstdint>
#include <cstring>

namespace owu_devicepicker {

const wchar_t kDeviceKinds[] = L"ZEL-RLAY,ZEL-SWIT,ZEL-PSWT,ZEL-MPRO,ZEL-MREL,ZEL-CBRK,ZEL-CPRO,ZEL-FISC,ZEL-FICP";

// Made before main runs; its destructor runs at exit.
owu_DevicePicker thePicker;

}  // namespace owu_devicepicker

owu_DevicePicker::owu_DevicePicker() : m_deviceKinds(owu_devicepicker::kDeviceKinds, L",")
{
    zel_UpdateManager::instance()->addObserver(this, &owu_DevicePicker::updateCallback,
                                               &owu_DevicePicker::projectOpenedCallback, nullptr, nullptr, nullptr);
}

owu_DevicePicker::~owu_DevicePicker()
{
    m_kindTypeNumbers.clearAndDestroy();
    zel_UpdateManager::instance()->removeObserver(this);
}

owu_DevicePicker& owu_DevicePicker::global()
{
    return owu_devicepicker::thePicker;
}

bool owu_DevicePicker::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                      const vc_Collection<vc_ChangeAction>& changes,
                                      const vc_Collection<vc_Action>& created,
                                      const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    return static_cast<owu_DevicePicker*>(context)->onUpdate(links, changes, created, deletes);
}

bool owu_DevicePicker::projectOpenedCallback(void* context, zel_Project* project)
{
    if (context)
        static_cast<owu_DevicePicker*>(context)->onProjectOpened(project);
    return true;
}

bool owu_DevicePicker::onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>&,
                                const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes)
{
    using namespace owu_devicepicker;
    if (m_mode == -1)
        return true;
    const zel_UcString word = m_deviceKinds.word(m_chosenKind);
    const vc_String chosen(word.asWChar() ? word.asWChar() : L"");
    bool plants = false, areas = false, devices = false;
    const auto look = [&](const zel_PropertyObject* object) {
        if (!object)
            return;
        plants = plants || typeIs(object, "ZEL-PLNT");
        areas = areas || typeIs(object, "ZEL-AREA") || typeIs(object, "ZEL-CABI");
        devices = devices || (!chosen.isEmpty() && vc_String(object->type().asChar()) == chosen);
    };
    for (std::uint32_t i = 0; i < created.count(); ++i)
        if (created.at(i))
            look(created.at(i)->object());
    for (std::uint32_t i = 0; i < links.count(); ++i)
        if (links.at(i)) {
            look(links.at(i)->object());
            look(links.at(i)->linkedObject());
        }
    // A deleted object leaves every list and selection it is in.
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* action = deletes.at(i);
        if (!action)
            continue;
        const zel_PropertyObject* gone = action->keptAddress();
        for (Objects* list : {&m_plants, &m_areasAndCabinets, &m_devices})
            if (list->indexOf(gone) != -1) {
                list->remove(gone);
                plants = plants || list == &m_plants;
                areas = areas || list == &m_areasAndCabinets;
                devices = devices || list == &m_devices;
            }
        for (zel_PropertyObject** selected : {&m_selectedPlant, &m_selectedAreaOrCabinet, &m_selectedObject})
            if (*selected == gone)
                *selected = nullptr;
    }
    if (plants)
        m_plants.clear();
    if (areas)
        m_areasAndCabinets.clear();
    if (devices)
        m_devices.clear();
    if (plants || areas || devices)
        m_initialised = false;
    return true;
}

void owu_DevicePicker::onProjectOpened(zel_PropertyObject* project)
{
    if (!project || !theDatabase().isValidObject(project, true))
        return;
    m_mode = -1;
    m_initialised = false;
    m_optionFlag = false;
}
