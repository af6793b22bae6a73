// The order update: fetches the current state of orders from SAP for the
// plant objects that carry an order number and writes it into them. Given
// the project alone, every order of the project is asked for; given plant
// objects, the orders they carry, with every object of the project that
// belongs to one of them.

#include "CustomerErpInterface.h"
#include "CustomerFlowFrame.h"

#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"

#include "PClass.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_SumBuilder.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"

#include <algorithm>
#include <string>
#include <vector>

const wchar_t* const CustomerErpInterface::kOrderUpdateTypes =
    L"ZEL-SAPD;ZEL-CABI;ZEL-HWCO;ZEL-MOTR;ZEL-DRIV;ZEL-BEAM;ZEL-CLMN;ZEL-FOND;ZEL-HEAT;ZEL-LPRT;ZEL-MCHI;ZEL-MEQI;"
    L"ZEL-MCON;ZEL-MPRT;ZEL-AGIT;ZEL-CHIM;ZEL-CMPR;ZEL-CNTR;ZEL-CONV;ZEL-CTWR;ZEL-DRYR;ZEL-FAST;ZEL-HEXC;ZEL-MWAY;"
    L"ZEL-PARC;ZEL-PBND;ZEL-PBRD;ZEL-PCAP;ZEL-PCMP;ZEL-PCON;ZEL-PCOP;ZEL-PCRO;ZEL-PELT;ZEL-PEQI;ZEL-PFIT;ZEL-PFLG;"
    L"ZEL-PFLT;ZEL-PGSK;ZEL-PHOS;ZEL-PIPE;ZEL-PJNT;ZEL-PNIP;ZEL-POLT;ZEL-PPLG;ZEL-PRED;ZEL-PSAD;ZEL-PSCK;ZEL-PSCR;"
    L"ZEL-PSIL;ZEL-PTEE;ZEL-PUMP;ZEL-PVL3;ZEL-PVL4;ZEL-PVLE;ZEL-PVLS;ZEL-PVLM;ZEL-PYTE;ZEL-STEA;ZEL-STOR;ZEL-STRN;"
    L"ZEL-TANK;ZEL-TBDY;ZEL-TCAP;ZEL-TEQI;ZEL-THEC;ZEL-TINS;ZEL-TSUP;ZEL-WEIG;ZEL-SWIT;ZEL-TRCV;ZEL-LOAD;VCS-FUNT;"
    L"VCS-ENGH;VCS-INMH;VCS-INEH;VCS-COMH";

namespace CustomerErpInterface_orderUpdate_cpp {

constexpr int kOrderUpdate = 300;

// The display text of the object's order number; empty without one.
vc_String orderNumberText(zel_PropertyObject* object)
{
    zel_OwnedProperty value(object, zel_UcString(L"SAP_RESNO"));
    if (!value)
        return vc_String();
    vc_String text(value->displayText().asWChar());
    return text;
}

}  // namespace CustomerErpInterface_orderUpdate_cpp

bool CustomerErpInterface::updateOrders(const vc_String& settingsKey, vc_Collection<zel_PropertyObject>& objects)
{
    namespace fr = CustomerFlowFrame;
    namespace ou = CustomerErpInterface_orderUpdate_cpp;
    fr::Exchange exchange;
    if (!exchange.start(*this, settingsKey, L"WAIT_START_SAP_UPDATE"))
        return false;
    zel_PropertyObject* const reference = fr::referenceOf(objects);

    // The types of the dispatched run mode, looked up apart so that this
    // interface keeps its own current command.
    vc_String types(kOrderUpdateTypes);
    {
        ErpInterface lookUp;
        lookUp.customCommands();
        // A command that names no types is for every type: the update's own.
        if (CustomSAPCommand* command = lookUp.selectCommandByNumber(runMode);
            command != nullptr && command->objectTypes.wordNumber() > 0)
            types = vc_String(command->objectTypes.wstr());
    }

    zel_PropertyObject* const first = objects.count() > 0 ? objects.at(0) : nullptr;
    const bool projectForm = first && dynamic_cast<zel_Project*>(first) != nullptr;
    zel_Project* const project =
        projectForm ? static_cast<zel_Project*>(first) : dynamic_cast<zel_Project*>(first ? first->project() : nullptr);

    vc_Collection<zel_PropertyObject> sent, functions;
    if (project) {
        std::vector<vc_String> orders;
        if (!projectForm)
            for (uint32_t i = 0; i < objects.count(); ++i) {
                zel_PropertyObject* object = objects.at(i);
                if (!object || object->type() == "QBR-DELO")
                    continue;
                const vc_String order = ou::orderNumberText(object);
                if (!order.isEmpty() && std::find(orders.begin(), orders.end(), order) == orders.end())
                    orders.push_back(order);
            }

        vc_Collection<zel_PropertyObject> candidates;
        project->collectObjectsOfTypes(zel_TokenString(zel_String(types.asChar()), ";"), candidates);
        for (uint32_t i = 0; i < candidates.count(); ++i) {
            zel_PropertyObject* candidate = candidates.at(i);
            if (!exchange.passes(*this, candidate))
                continue;
            int order = 0;
            if (!ErpLineTable::integerValue(candidate, L"SAP_RESNO", order) || order == 0)
                continue;
            if (fr::isBelowFunction(candidate))
                continue;
            if (!projectForm) {
                const vc_String text = ou::orderNumberText(candidate);
                if (std::find(orders.begin(), orders.end(), text) == orders.end())
                    continue;
                if (candidate->type() == "VCS-FUNT")
                    functions.append(candidate);
            }
            sent.append(candidate);
        }
    }
    if (sent.count() == 0) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }
    if (!fr::prepareFiles(exchange))
        return false;
    fr::loadTables(*this, exchange);

    ErpWaitDisplay::step(L"WAIT_SAP_SUM_OBJECTS", 1);
    const fr::SumSpec spec = fr::sumSpec(*this, exchange, false, true);

    const bool noticesOn = zel_UpdateManager::instance()->isEnabled();
    ErpOwnedRecords request;
    {
        fr::HeldNotices held(noticesOn);
        fr::OwnedSumLines lines;
        zel_SumBuilder(zel_UcTokenString(spec.keys.asWChar(), L";"))
            .buildSumsWithColumns(spec.sumFields(), sent, lines);
        ErpWaitDisplay::step(L"WAIT_EXPORT_TO_SAP", 2);
        buildRequestLines(reference, lines, vc_TokenString(vc_String(L"SUMLOIDS;SUM;") + exchange.properties()),
                          request, false, nullptr, false);
    }

    ErpOwnedRecords results;
    if (!fr::exchangeWithSap(*this, ou::kOrderUpdate, reference, exchange,
                             vc_String(L"SUMLOIDS;SUM;") + exchange.fields, request, results))
        return false;
    ErpWaitDisplay::step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    {
        fr::HeldNotices held(noticesOn);
        writeBackResults(reference, results);
    }

    const fr::Stamp stamp = fr::Stamp::now();
    for (uint32_t i = 0; i < sent.count(); ++i)
        fr::stampObject(sent.at(i), stamp, false);
    results.destroy();
    const std::vector<vc_String> names = fr::handedDownNames(*this, exchange, {L"SAP_LAST_UPDATE"});
    const bool storedOnly = isSapFastUpdate();
    for (uint32_t f = 0; f < functions.count(); ++f)
        fr::handDown(functions.at(f), names, storedOnly, false);
    ErpWaitDisplay::end(L"WAIT_READY");
    return true;
}
