// The export of new materials, the clean-up of reservations and the change
// run: object runs in the frame of the reservation runs, told apart only by
// their parameter file, selection, summing and bridge mode.

#include "SapMaterialExchange.h"

bool SapMaterialExchange::exportNewMaterials(vc_Collection<zel_PropertyObject>& objects)
{
    static const wchar_t* const summed[] = {L"SAP_QUANTITY", nullptr};
    return runObjectExchange(
        {16, 16, 16, L"MAT", L"WAIT_START_SAP_RESERVE", SapSelection::toExport, false, true, summed, false}, objects);
}

bool SapMaterialExchange::cleanReservations(vc_Collection<zel_PropertyObject>& objects)
{
    return runObjectExchange(
        {64, 64, 2, L"CLE", L"WAIT_START_SAP_CLEAN", SapSelection::all, false, false, nullptr, false}, objects);
}

bool SapMaterialExchange::changeMaterials(vc_Collection<zel_PropertyObject>& objects)
{
    return runObjectExchange(
        {32, 64, 2, L"REC", L"WAIT_START_SAP_CLEAN", SapSelection::all, false, false, nullptr, true}, objects);
}

bool SapMaterialExchange::exportAndReserve(vc_Collection<zel_PropertyObject>& objects, int kind)
{
    switch (kind) {
    case 0:
        // The reservation sees what the export wrote back, material numbers included.
        return exportNewMaterials(objects) && reserveMaterials(objects);
    case 1:
        return exportNewMaterials(objects);
    case 2:
        return reserveMaterials(objects);
    default:
        return false;
    }
}
