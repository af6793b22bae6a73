// The customer flow of a run mode: its parameter file's name says which of
// the six flows runs; any other file goes to the general SAP exchange.

#include "CustomerErpInterface.h"

#include "win_path.h"

#include <string>

namespace CustomerErpInterface_dispatch_cpp {

enum class Flow { SummedRequisition, OrderUpdate, ShippingNotes, ShippingUpdate, Revision, Confirmation, General };

// The file name of the parameter-file entry, without its folder, compared
// without regard to case: the settings are written by hand.
Flow flowOf(const vc_String& parameterFile)
{
    std::wstring name = parameterFile.wstr();
    const size_t slash = name.find_last_of(L"/\\");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    name = win::LowerCase(name);
    const struct {
        const wchar_t* file;
        Flow flow;
    } flows[] = {{L"kqd_banf_crea.ini", Flow::SummedRequisition}, {L"kqd_best_updt.ini", Flow::OrderUpdate},
                 {L"kqd_ship_crea.ini", Flow::ShippingNotes},     {L"kqd_ship_updt.ini", Flow::ShippingUpdate},
                 {L"kqd_banf_revi.ini", Flow::Revision},          {L"kqd_revi_conf.ini", Flow::Confirmation}};
    for (const auto& entry : flows)
        if (name == entry.file)
            return entry.flow;
    return Flow::General;
}

}  // namespace CustomerErpInterface_dispatch_cpp

bool CustomerErpInterface::runFlow(vc_Collection<zel_PropertyObject>& objects, int32_t mode)
{
    using namespace CustomerErpInterface_dispatch_cpp;
    customCommands();
    CustomSAPCommand* record = selectCommandByNumber(mode);
    if (!record)
        return false;
    runMode = mode;
    const vc_String key = record->key;
    switch (flowOf(record->commandFile)) {
    case Flow::SummedRequisition:
        return createRequisition(key, objects, false);
    case Flow::OrderUpdate:
        return updateOrders(key, objects);
    case Flow::ShippingNotes:
        return createShippingNotes(key, objects);
    case Flow::ShippingUpdate:
        return updateShippingNotes(key, objects);
    case Flow::Revision:
        return reviseRequisitions(key, objects);
    case Flow::Confirmation:
        return confirmRevisions(key, objects);
    case Flow::General:
        break;
    }
    return runSapExchange(objects, mode, nullptr);
}
