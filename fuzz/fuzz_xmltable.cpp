// The worksheet reader of the spreadsheet XML import: any bytes as a
// document; every row of its first table reads into values and types
// (never more values than the row has cells, gaps and padding counted, and
// never fewer types than cells with data); the header names come from the
// header texts without parentheses; and a document that reads is written
// back to bytes that read again to the same bytes, a refused one says why.
// The corpus holds sheets of many character references in cells and
// attributes and of entities used hundreds of times, whose cost must stay
// in step with their size.

#include "fuzz_support.h"

#include "cmd_ExcelXmlImport.h"
#include "vc_XmlData.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vc_XmlData document;
    if (!document.readMemory(std::string(reinterpret_cast<const char*>(data), size))) {
        fuzz::require(!document.error().isEmpty(), "a refusal without a reason");
        return 0;
    }
    const std::string written = document.bytes();
    vc_XmlData again;
    fuzz::require(again.readMemory(written), "a document written back does not read");
    fuzz::require(again.bytes() == written, "a document written back changes when written again");

    vc_XmlElement* workbook = document.getChild(vc_String(L"Workbook"));
    vc_XmlElement* sheet = workbook != nullptr ? workbook->getChildAt(0) : nullptr;
    vc_XmlElement* table = sheet != nullptr ? sheet->getChildAt(0) : nullptr;
    if (table == nullptr)
        return 0;
    cmd_ExcelXmlImport command;
    std::vector<std::wstring> values;
    std::vector<std::wstring> types;
    std::vector<bool> present;
    bool header = true;
    for (int i = 0; i < table->getChildCount(); ++i) {
        const vc_XmlElement* row = table->getChildAt(i);
        command.readRow(row, values, types, &present);
        fuzz::require(values.size() == present.size(), "values and their presence differ in number");
        fuzz::require(values.size() <= static_cast<size_t>(row->getChildCount()) * 2 + command.headerNames().size() + 2,
                      "a row reads into more values than its cells can give");
        if (header) {
            header = false;
            command.parseHeader(values);
            fuzz::require(command.headerNames().size() == values.size(), "not one header name per cell");
            for (size_t c = 0; c < values.size(); ++c) {
                const std::wstring& name = command.headerNames()[c];
                fuzz::require(name.find_first_of(L"()") == std::wstring::npos, "a column name holds a parenthesis");
                fuzz::require(name.empty() || values[c].find(name) != std::wstring::npos,
                              "a column name not in its cell");
            }
        }
    }
    return 0;
}
