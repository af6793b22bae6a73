#pragma once
// Helpers of the workbook tests: a sheet read back from its file (through the
// Jet interface's own reader: libzip and libxml2 for .xlsx) as CSV text, one
// line per row from the first row to the last, each cell its text or its
// number ("%.15g"), cells quoted with doubled quotes when they hold a
// separator, a quote or a line end.

#include "../../lists/tests/list_test_world.h"
#include "zel_JetInterface.h"

#include <string>
#include <vector>

namespace sheettest {

std::string csvOf(const zel_JetInterface::Sheet& sheet);
// The sheets of the file; a failure of the test when it cannot be read.
std::vector<zel_JetInterface::Sheet> book(const std::string& file);
// The sheet of that name in the file (CSV), "<no sheet NAME>" when none.
std::string sheetCsv(const std::string& file, const std::wstring& name);
// The file tests/fixtures/<name> of this folder.
std::string golden(const std::string& name);

class SheetTest : public listtest::ListTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string out(const std::string& name) const { return outFolder() + "/" + name; }
};

}  // namespace sheettest
