// The workbook reader of the table import: any bytes as an .xlsx file, read
// as the import opens it (zel_JetInterface::readFile). Any bytes are read
// without a fault; a refused file says why and gives no sheet; a file that
// reads gives cells at real positions only. The limits are set small here
// so that each run stays short; the corpus holds a tiny workbook, one of
// many character references and one whose shared strings use an entity
// thousands of times.

#include "fuzz_support.h"

#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "zel_JetInterface.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fuzz_xlsx_cpp {

std::wstring bookFile()
{
    return std::filesystem::path(fuzz::scratchFolder() + "/book.xlsx").wstring();
}

}  // namespace fuzz_xlsx_cpp

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const vc_EnvironmentScope part(vc_String(L"XLSX_MAX_ENTRY_MB"), vc_String(L"8"));
    static const vc_EnvironmentScope total(vc_String(L"XLSX_MAX_TOTAL_MB"), vc_String(L"16"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring file = fuzz_xlsx_cpp::bookFile();
    fuzz::writeFile(std::filesystem::path(file).string(), data, size);
    std::vector<zel_JetInterface::Sheet> sheets;
    std::wstring error;
    if (!zel_JetInterface::readFile(file, sheets, error)) {
        fuzz::require(!error.empty(), "a refused workbook without a reason");
        fuzz::require(sheets.empty(), "a refused workbook with sheets");
        return 0;
    }
    for (const zel_JetInterface::Sheet& sheet : sheets)
        for (const auto& [position, cell] : sheet.cells)
            fuzz::require(position.first >= 0 && position.second >= 0, "a cell before the first row or column");
    return 0;
}
