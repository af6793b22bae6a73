// The request and result files of the purchase requisition runs: the
// request file written from the request lines (the requester column, the
// markings of a summed line moved into its order text), the result file read
// back into result lines (deleted requisitions losing their number and
// position) and the look-up of an entry in a request line.

#include "ErpInterface.h"

#include "ErpLineTable.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Text.h"

#include <vector>

namespace ErpInterface_requisitionFiles_cpp {

// The run codes whose files follow rules of their own.
constexpr int kSummedRequisitions = 4;
constexpr int kDeletion = 8;

const wchar_t kUnitColumn[] = L"UNIT";
const wchar_t kMarkingLabel[] = L"Kennzeichnung / Marking: ";

// The cells of a request line as one line.
vc_String rowOf(const std::vector<vc_String>& cells)
{
    vc_TokenString row(vc_String(), vc_String(L";"));
    for (const vc_String& cell : cells)
        row.addWord(cell);
    return vc_String(row.wstr());
}

// The position of the last name equal to the wanted one (upper-cased names
// compared); -1 when none.
int lastColumn(const std::vector<vc_String>& names, const wchar_t* wanted)
{
    int found = -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (vc_upper(names[i]) == wanted)
            found = int(i);
    return found;
}

}  // namespace ErpInterface_requisitionFiles_cpp

ErpPair* ErpInterface::findRequestEntry(ErpRecord* line, const vc_String& name)
{
    // The field names of a line are compared without regard to case.
    return findPairByName(line, name);
}

bool ErpInterface::writeRequisitionRequestFile(int runCode, zel_PropertyObject* /*reference*/, const vc_String& path,
                                               const vc_String& header, ErpRecordList& lines)
{
    namespace rf = ErpInterface_requisitionFiles_cpp;
    vc_FileWriter file;
    // Narrow text; a request that cannot be written whole leaves the earlier file.
    if (!file.openReplacing(path, false))
        return false;

    const std::vector<vc_String> fields = ErpLineTable::wordsOf(header, L";");
    std::vector<vc_String> properties;
    for (const vc_String& field : fields)
        properties.push_back(internalFieldName(field));
    const int requesterColumn = rf::lastColumn(fields, L"AFNAM");
    const int markingColumn = rf::lastColumn(properties, L"PLANT_BMK");
    const int orderTextColumn = rf::lastColumn(properties, L"SAP_ORDERTEXT");
    const vc_String requester = requesterColumn >= 0 ? currentUserName() : vc_String();

    bool written = file.writeLine(header);
    for (uint32_t l = 0; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        std::vector<vc_String> cells(fields.size());
        for (size_t c = 0; c < fields.size(); ++c) {
            const ErpPair* entry = findRequestEntry(line, properties[c]);
            cells[c] = exportValue(entry ? entry->value : vc_String(), fields[c]);
            if (c + 1 < fields.size() && properties[c + 1] == rf::kUnitColumn) {
                cells[c + 1] = exportValue(entry ? entry->unit : vc_String(), fields[c + 1]);
                ++c;
            }
        }
        if (runCode == rf::kSummedRequisitions && markingColumn >= 0) {
            // SAP takes one marking per line: a summed line sends "*" and
            // names its markings in the order text.
            vc_TokenString markings(cells[markingColumn], vc_String(L","));
            markings.replaceToken(vc_String(L", "));
            cells[markingColumn] = vc_String(L"*");
            if (orderTextColumn >= 0) {
                vc_String& orderText = cells[orderTextColumn];
                if (!orderText.isEmpty())
                    orderText += L"||";
                orderText += rf::kMarkingLabel;
                orderText += markings;
            }
        }
        if (requesterColumn >= 0)
            cells[requesterColumn] = requester;
        written = file.writeLine(rf::rowOf(cells)) && written;
    }
    return file.close() && written;
}

bool ErpInterface::readRequisitionResultFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                             ErpRecordList& lines)
{
    namespace rf = ErpInterface_requisitionFiles_cpp;
    const uint32_t first = lines.count();
    if (!readResultFile(reference, path, lines))
        return false;
    if (runCode != rf::kDeletion)
        return true;

    // The columns that tell a deleted requisition, by their SAP field names.
    std::vector<vc_String> fields;
    {
        vc_FileReader file;
        if (file.open(path))
            fields = ErpLineTable::wordsOf(file.getLine(), L";");
    }
    const int errorColumn = rf::lastColumn(fields, L"FEHLER");
    const int statusColumn = rf::lastColumn(fields, L"STATUS");
    const int numberColumn = rf::lastColumn(fields, L"RSNUM");
    const int positionColumn = rf::lastColumn(fields, L"RSPOS");
    if (errorColumn < 0 || statusColumn < 0 || numberColumn < 0 || positionColumn < 0)
        return true;
    const vc_String errorName = internalFieldName(fields[errorColumn]);
    const vc_String statusName = internalFieldName(fields[statusColumn]);
    const vc_String numberName = internalFieldName(fields[numberColumn]);
    const vc_String positionName = internalFieldName(fields[positionColumn]);

    // SAP deleted the requisition of a line without error whose status is
    // "LOES": the objects lose their requisition number and position.
    for (uint32_t l = first; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        if (!resultValue(line, errorName).isEmpty() || vc_upper(resultValue(line, statusName)) != L"LOES")
            continue;
        setResultValue(line, numberName, vc_String());
        setResultValue(line, positionName, vc_String());
    }
    return true;
}
