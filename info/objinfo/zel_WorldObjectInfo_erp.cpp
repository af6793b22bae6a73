// The ERP commands of plant objects: the world object, and for some
// commands its sub objects, handed to the exchange of the configured ERP
// variant; objects an exchange did not handle are listed afterwards.
#include "zel_WorldObjectInfo.h"

#include "CustomerErpInterface.h"
#include "ErpInterface.h"
#include "MaintenanceErpInterface.h"
#include "SapMaterialExchange.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_TypeManager.h"
#include "owu_KM_VSKRMOVEX.h"
#include "owu_VSKRPDVA.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <cwctype>
#include <string>

namespace zel_WorldObjectInfo_erp_cpp {

using Objects = vc_Collection<zel_PropertyObject>;

// The exchange of a plant object's command. The maintenance variant's
// entries of this popup carry their own codes (16 and 128).
zel_TableView::ErpRun runFor(const vc_String& variant, int datum)
{
    using R = zel_TableView::ErpRun;
    if (vc_upper(variant) == L"SC_PM")
        return datum == 16 ? R::PmNewModules : datum == 128 ? R::PmDeleteModules : R::None;
    return zel_TableView::erpRunFor(variant, datum);
}

// The deep walks give each object once; the walked object itself is
// already first in the list.
void appendOnce(Objects& into, zel_PropertyObject* object)
{
    if (object != nullptr)
        into.append(object);
}

// The composite and structure sub objects at any depth, each once.
void appendSubObjects(Objects& into, zel_PropertyObject* object)
{
    Objects subs;
    object->collectSubObjectsDeep(subs, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                  zel_TypeNumberList(), 0);
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i) != object)
            appendOnce(into, subs.at(i));
}

// The structure sub objects at any depth of a type; of every type when the
// object has no type manager to name it.
void appendStructureOfType(Objects& into, zel_PropertyObject* object, const char* type)
{
    const bool byType = object->typeManager() != nullptr;
    Objects subs;
    object->collectSubObjectsDeep(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList(), 0);
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i) != object && (!byType || subs.at(i)->type() == zel_String(type)))
            appendOnce(into, subs.at(i));
}

}  // namespace zel_WorldObjectInfo_erp_cpp

namespace werp = zel_WorldObjectInfo_erp_cpp;

vc_Collection<zel_PropertyObject> zel_WorldObjectInfo::erpObjects(const vc_String& variant, int datum)
{
    using R = zel_TableView::ErpRun;
    werp::Objects objects;
    if (m_worldObject == nullptr)
        return objects;
    switch (werp::runFor(variant, datum)) {
    case R::None:
        return objects;
    case R::PmNewModules:
        objects.append(m_worldObject);
        werp::appendSubObjects(objects, m_worldObject);
        return objects;
    case R::PmDeleteModules: {
        // Only the project's deletion records, none of the object's own.
        zel_PropertyObject* project = m_worldObject->project();
        if (project == nullptr)
            return objects;
        werp::Objects records;
        project->collectSubObjects(records, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < records.count(); ++i)
            if (records.at(i) != nullptr && records.at(i)->type() == zel_String("QBR-SDEL"))
                werp::appendOnce(objects, records.at(i));
        return objects;
    }
    case R::MovexStructure:
    case R::MovexProduction:
        objects.append(m_worldObject);
        werp::appendStructureOfType(objects, m_worldObject,
                                    werp::runFor(variant, datum) == R::MovexStructure ? "ZEL-PLNT" : "QBR-PROD");
        return objects;
    case R::MovexItems:
    case R::MovexExecute:
        if (!(m_worldObject->type() == zel_String("VCS-CPOS")))
            objects.append(m_worldObject);
        werp::appendSubObjects(objects, m_worldObject);
        return objects;
    default:
        objects.append(m_worldObject);
        return objects;
    }
}

void zel_WorldObjectInfo::runErpCommand(VMenuItem& item)
{
    using R = zel_TableView::ErpRun;
    werp::Objects errors;
    const wchar_t* errorTitle = nullptr;
    {
        giu_BusyPhase busy;
        const vc_String variant = ErpInterface().sapSystem();
        const R run = werp::runFor(variant, item.itemData());
        werp::Objects objects = erpObjects(variant, item.itemData());
        if (run == R::None || objects.count() == 0)
            return;
        // The Movex exchanges take the objects in their tree order.
        if (run == R::MovexStructure || run == R::MovexItems || run == R::MovexExecute || run == R::MovexProduction)
            objects.sort(true, true, true);
        errorTitle = zel_TableView::runErpExchange(run, objects, errors);
    }
    if (errorTitle != nullptr)
        zel_TableView::showErpErrors(errors, errorTitle);
}

void zel_WorldObjectInfo::runCustomErpCommand(VMenuItem& item)
{
    if (m_worldObject == nullptr)
        return;
    giu_BusyPhase busy;
    werp::Objects objects;
    objects.append(m_worldObject);
    werp::appendSubObjects(objects, m_worldObject);
    ErpInterface erp;
    // The configured commands are read once; the one of the entry's number
    // is the interface's own look-up.
    erp.customCommands();
    CustomSAPCommand* command = erp.selectCommandByNumber(item.itemData());
    if (command == nullptr)
        return;
    // A customer command runs the order flow its parameter file names; the
    // dispatcher falls back to the general exchange for any other file.
    if (command->interfaceType.wstr() == L"PDV-A")
        owu_VSKRPDVA().runCommand(objects, command->number);
    else if (command->interfaceType.wstr() == L"KQD-SAP")
        CustomerErpInterface().runFlow(objects, command->number);
    else
        erp.runSapExchange(objects, command->number, nullptr);
}

// The requisition (create) or its deletion for the world object alone, by
// the variant key only.
void zel_WorldObjectInfo::requisitionByVariant(bool create, int datum)
{
    if (m_worldObject == nullptr)
        return;
    giu_BusyPhase busy;
    werp::Objects objects;
    objects.append(m_worldObject);
    const std::wstring variant = vc_upper(ErpInterface().sapSystem());
    const bool split = datum != 0;
    if (variant == L"YOK_WS")
        create ? ErpInterface().createRequisitions(objects, split) : ErpInterface().deleteRequisitions(objects);
    else if (variant == L"WUB_TARNEL")
        create ? ErpInterface().createAttachmentRequisitions(objects, split)
               : ErpInterface().deleteAttachmentRequisitions(objects);
    else
        create ? SapMaterialExchange().createReservations(objects, datum)
               : SapMaterialExchange().cleanReservations(objects);
}

void zel_WorldObjectInfo::sapRequisitionByVariant(VMenuItem& item)
{
    requisitionByVariant(true, item.itemData());
}

void zel_WorldObjectInfo::sapDeleteByVariant(VMenuItem& item)
{
    requisitionByVariant(false, item.itemData());
}
