// The table import reads and opens a database whose file name is not ASCII, whatever
// locale the process runs in: the name goes to the file system as its UTF-8
// bytes, never through the locale's conversion (which, in the C locale of a
// tool, cannot convert it at all).

#include "owu_XlsWriter.h"
#include "zel_JetInterface.h"

#include "vc_String.h"
#include "win_codepage.h"
#include "win_test_support.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

namespace jet_native_path_test {

TEST(JetNativePath, ADatabaseWithANonAsciiNameReadsInTheCLocale)
{
    wintest::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string bytes = dir.file("Rohrliste-\xC3\x96l-\xE4\xB8\xAD.db");  // "Rohrliste-Öl-中.db"
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(bytes.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Pipes(Name TEXT); INSERT INTO Pipes VALUES('P-100');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    const std::string locale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    std::vector<zel_JetInterface::Sheet> sheets;
    std::wstring error;
    const bool read = zel_JetInterface::readFile(win::utf8ToWide(bytes), sheets, error);
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    const int opened = jet->openDB(win::utf8ToWide(bytes).c_str(), false, true, nullptr);
    jet->closeDB();
    std::setlocale(LC_ALL, locale.c_str());

    EXPECT_EQ(opened, 0);

    ASSERT_TRUE(read) << std::string(error.begin(), error.end());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, L"Pipes");
    EXPECT_EQ(sheets[0].cells[std::make_pair(1, 0)].text, L"P-100");
}

// The spreadsheet writer takes a file whose name is not ASCII in the C locale too (a conversion
// through std::filesystem threw there).
TEST(JetNativePath, TheWriterTakesAFileWithANonAsciiNameInTheCLocale)
{
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    owu_XlsWriter writer;
    bool threw = false;
    try {
        writer.setTarget(vc_String(L"/tmp/Bericht-\u00d6l-\u4e2d.xlsx"), vc_String(L"Pipes"), false, nullptr, nullptr,
                         nullptr, nullptr, nullptr, false, false, false, vc_String(L""));
    } catch (const std::exception&) {
        threw = true;
    }
    std::setlocale(LC_ALL, locale.c_str());
    EXPECT_FALSE(threw);
}

}  // namespace jet_native_path_test
