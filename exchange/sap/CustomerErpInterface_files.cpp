// The request and result files of the customer order flows, and the sum
// line of a single object. The request file carries one row per request
// line in the header's column order; some columns play a role of their own
// (requester, order text, marking, and those a documentation line fills).
// The result file is read back by column into result lines.

#include "CustomerErpInterface.h"

#include "ErpLineTable.h"

#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Text.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SumBuilder.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <string>
#include <vector>

namespace CustomerErpInterface_files_cpp {

using ErpLineTable::joined;
using ErpLineTable::wordsOf;

// The run code of the summed requisitions, the one that documents.
constexpr int kSummedRequisitions = 4;

const wchar_t kUnitColumn[] = L"UNIT";
const wchar_t kMessageType[] = L"MESSAGE_TYPE";
const wchar_t kMarkingLabel[] = L"Kennzeichnung / Marking: ";
const wchar_t kDocumentations[] = L"Dokumentationen";

// The columns of a request that play a role, by position; -1 for none.
// Where several columns qualify the last one holds the role.
struct Roles {
    int user = -1;
    int sumLoids = -1;
    int sum = -1;
    int quantity = -1;
    int unit = -1;
    int orderText = -1;
    int marking = -1;
    int materialNumber = -1;
    int name = -1;
    int orderCode = -1;
    int shortText = -1;
    int price = -1;
    int materialGroup = -1;

    Roles(const std::vector<vc_String>& fields, const std::vector<vc_String>& properties)
    {
        for (size_t c = 0; c < fields.size(); ++c) {
            const int at = int(c);
            const vc_String field = vc_upper(fields[c]);
            const vc_String property = vc_upper(properties[c]);
            struct {
                const vc_String& name;
                const wchar_t* wanted;
                int& role;
            } const byName[] = {
                {field, L"AFNAM", user},
                {field, L"SUMLOIDS", sumLoids},
                {field, L"SUM", sum},
                {field, L"MENGE", quantity},
                {field, L"UNIT", unit},
                {field, L"LGTXD", orderText},
                {property, L"SAP_ORDERTEXT", orderText},
                {property, L"PLANT_BMK", marking},
                {property, L"ORG_PLANT_BMK", marking},
                {property, L"SAP_MATNO", materialNumber},
                {property, L"P_NAME", name},
                {property, L"SAP_ORDERCODE", orderCode},
                {property, L"TEXT_SHORT", shortText},
                {property, L"MAT_PRICE", price},
                {property, L"SAP_MATGROUP", materialGroup},
            };
            for (const auto& rule : byName)
                if (rule.name == rule.wanted)
                    rule.role = at;
        }
    }
};

void replaceAll(vc_String& text, wchar_t from, wchar_t to)
{
    std::wstring changed = text.wstr();
    for (wchar_t& c : changed)
        if (c == from)
            c = to;
    text = vc_String(std::move(changed));
}

// The text with each CR LF as a single LF: a line break goes out as one
// "|", never leaving a lone CR inside the row.
vc_String withLineFeeds(const vc_String& text)
{
    std::wstring changed = text.wstr();
    for (auto at = changed.find(L"\r\n"); at != std::wstring::npos; at = changed.find(L"\r\n", at))
        changed.erase(at, 1);
    return vc_String(std::move(changed));
}

}  // namespace CustomerErpInterface_files_cpp

bool CustomerErpInterface::writeCustomerRequestFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                                    const vc_String& header, ErpRecordList& lines)
{
    namespace cf = CustomerErpInterface_files_cpp;
    vc_FileWriter file;
    // Narrow text whatever the Unicode setting; a request that cannot be
    // written whole leaves the earlier file.
    if (!file.openReplacing(path, false))
        return false;

    const std::vector<vc_String> fields = cf::wordsOf(header, L";");
    std::vector<vc_String> properties;
    properties.reserve(fields.size());
    for (const vc_String& field : fields)
        properties.push_back(internalFieldName(field));
    const cf::Roles roles(fields, properties);
    const vc_String requester = roles.user >= 0 ? currentUserName() : vc_String();

    int documentation = 0;
    vc_String documentationText;
    if (runCode == cf::kSummedRequisitions && reference) {
        documentation = displayedInteger(reference, L"SAP_DOC_ORDER");
        if (documentation != 0) {
            documentationText = reference->getPropertyValue(L"SAP_DOC_ORDERTEXT");
            cleanValue(documentationText);
        }
    }

    bool written = file.writeLine(header);
    for (uint32_t l = 0; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        std::vector<vc_String> cells(fields.size());
        for (size_t c = 0; c < fields.size(); ++c) {
            // An error text is SAP's answer: it never goes out with a request.
            const ErpPair* entry = properties[c] == L"SAP_ERRMSG" ? nullptr : findRequestEntry(line, properties[c]);
            cells[c] = exportValue(entry ? cf::withLineFeeds(entry->value) : vc_String(), fields[c]);
            if (c + 1 < fields.size() && properties[c + 1] == cf::kUnitColumn) {
                cells[c + 1] = exportValue(entry ? entry->unit : vc_String(), fields[c + 1]);
                ++c;
            }
        }
        if (roles.orderText >= 0 && roles.marking >= 0) {
            // SAP takes one marking per line: the line sends "*" and names
            // its markings in the order text.
            vc_String markings = cf::joined(cf::wordsOf(cells[roles.marking], L","), L", ");
            cells[roles.marking] = vc_String(L"*");
            markings.trim();
            if (!markings.isEmpty())
                markings = vc_String(cf::kMarkingLabel) + markings;
            vc_String& orderText = cells[roles.orderText];
            if (!orderText.isEmpty())
                orderText += L"||";
            orderText += markings;
        }
        if (roles.user >= 0)
            cells[roles.user] = requester;
        for (vc_String& cell : cells)
            cf::replaceAll(cell, L'#', L'-');
        written = file.writeLine(cf::joined(cells, L";")) && written;

        const bool documents = documentation == 1 || (documentation == 2 && l + 1 == lines.count());
        if (runCode != cf::kSummedRequisitions || !documents)
            continue;
        // The documentation line goes with the line before it; its own
        // values are written as they are.
        const struct {
            int column;
            vc_String value;
        } documented[] = {
            {roles.orderText, documentationText},
            {roles.sumLoids, vc_String(L"0.0.0")},
            {roles.sum, vc_String(L"1")},
            {roles.quantity, vc_String(L"1")},
            {roles.unit, vc_String(L"ST")},
            {roles.price, vc_String(L"0.01")},
            {roles.materialGroup, defaultValue(externalFieldName(vc_String(L"SAP_MATGROUP")))},
            {roles.materialNumber, defaultValue(externalFieldName(vc_String(L"SAP_MATNO")))},
            {roles.name, vc_String(cf::kDocumentations)},
            {roles.orderCode, vc_String()},
            {roles.shortText, vc_String(cf::kDocumentations)},
        };
        for (const auto& cell : documented)
            if (cell.column >= 0)
                cells[cell.column] = cell.value;
        written = file.writeLine(cf::joined(cells, L";")) && written;
    }
    return file.close() && written;
}

bool CustomerErpInterface::readCustomerResultFile(int /*runCode*/, zel_PropertyObject* reference, const vc_String& path,
                                                  ErpRecordList& lines)
{
    namespace cf = CustomerErpInterface_files_cpp;
    vc_FileReader file;
    if (!file.open(path))
        return false;

    const std::vector<vc_String> fields = cf::wordsOf(file.getLine(), L";");
    std::vector<vc_String> properties;
    properties.reserve(fields.size());
    for (const vc_String& field : fields)
        properties.push_back(internalFieldName(field));

    while (!file.eof()) {
        const vc_String text = file.getLine();
        if (vc_FileReader::isCommentLine(text))
            continue;
        const std::vector<vc_String> cells = cf::wordsOf(text, L";");
        auto* line = new ErpRecord();
        for (size_t c = 0; c < fields.size() && c < cells.size(); ++c) {
            ErpPair* entry = nullptr;
            if (isReadField(fields[c])) {
                if (ErpLineTable::conditionHolds(assignLine(fields[c]), reference))
                    entry = new ErpPair(importValue(cells[c]), properties[c]);
            } else if (fields[c] == cf::kMessageType) {
                // The kind of SAP's answer comes back whatever the tables say.
                entry = new ErpPair(cells[c], vc_String(cf::kMessageType));
            }
            if (c + 1 < fields.size() && properties[c + 1] == cf::kUnitColumn) {
                // The unit column belongs to the entry before it.
                if (entry && isReadField(fields[c + 1]) && c + 1 < cells.size())
                    entry->unit = cells[c + 1];
                ++c;
            }
            if (entry)
                line->append(entry);
        }
        lines.append(line);
    }
    file.close();
    return true;
}

zel_TableLine* makeObjectSumLine(const vc_TokenString& keys, zel_PropertyObject* object)
{
    if (!object)
        return nullptr;
    // The same shape as the lines of a sum over a group of one.
    zel_SumBuilder builder(zel_UcTokenString(zel_UcString(keys.wstr().c_str()), L";"));
    return builder.newSumLineWithColumns(zel_TokenString("SUM;SUMLOIDS", ";"), object);
}
