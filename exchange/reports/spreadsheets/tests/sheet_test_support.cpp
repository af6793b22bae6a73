#include "sheet_test_support.h"

#include "win_codepage.h"
#include "zel_JetInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sheettest {

std::string csvOf(const zel_JetInterface::Sheet& sheet)
{
    int rows = 0, columns = 0;
    for (const auto& [at, cell] : sheet.cells) {
        rows = std::max(rows, at.first + 1);
        columns = std::max(columns, at.second + 1);
    }
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c)
                text += ',';
            auto it = sheet.cells.find({r, c});
            if (it == sheet.cells.end())
                continue;
            std::string value;
            if (it->second.isNumber) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%.15g", it->second.number);
                value = buffer;
            } else {
                value = win::wideToUtf8(it->second.text);
            }
            if (value.find_first_of(",\"\r\n") != std::string::npos) {
                std::string quoted = "\"";
                for (char ch : value)
                    quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                value = quoted + "\"";
            }
            text += value;
        }
        text += '\n';
    }
    return text;
}

std::vector<zel_JetInterface::Sheet> book(const std::string& file)
{
    std::vector<zel_JetInterface::Sheet> sheets;
    std::wstring error;
    EXPECT_TRUE(zel_JetInterface::readFile(std::filesystem::path(file).wstring(), sheets, error))
        << win::wideToUtf8(error);
    return sheets;
}

std::string sheetCsv(const std::string& file, const std::wstring& name)
{
    for (const auto& sheet : book(file))
        if (sheet.name == name)
            return csvOf(sheet);
    return "<no sheet " + win::wideToUtf8(name) + ">";
}

std::string golden(const std::string& name)
{
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void SheetTest::SetUp()
{
    ListTest::SetUp();
    zel_JetInterface::setDriver(nullptr);
}

void SheetTest::TearDown()
{
    zel_JetInterface::jetInter()->closeDB();
    zel_JetInterface::setDriver(nullptr);
    ListTest::TearDown();
}

}  // namespace sheettest
