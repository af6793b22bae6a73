#pragma once
// The world of the SAP exchange tests: an INI file whose section
// "SAP-INITIALISIERUNG" names the exchange folder "sap" of a scratch folder
// (with its closing separator, as the settings write it), files written into
// that folder, and item lists that destroy their items.

#include "SapMaterialExchange.h"

#include "../../erp/tests/erp_pair_test_support.h"

#include "db_test_support.h"

#include "vc_String.h"
#include "vc_TokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace saptest {

using Entries = erppairs::Pairs;

// An item list that destroys its items and their entries.
struct Items : SapItemList {
    ~Items() override { clear(); }
    void clear()
    {
        for (uint32_t i = 0; i < count(); ++i)
            if (SapExchangeLine* item = at(i))
                item->clearAndDestroy();
        clearAndDestroy();
    }
    // Appends an item of the given entries.
    void add(const Entries& entries) { append(erppairs::recordOf(entries)); }
    // The entries of an item, in order.
    Entries entries(uint32_t index) { return erppairs::pairsOf(at(index)); }
};

inline vc_String text(const std::string& narrow)
{
    return vc_String(narrow.c_str());
}

class SapTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        std::filesystem::create_directories(sapDir());
        sapIni("");
    }
    // The SAP section: the exchange folder, then the given entries.
    void sapIni(const std::string& entries)
    {
        rewriteIni("[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + sapDir() + "/\n" + entries);
    }
    std::string sapDir() const { return dir.file("sap"); }
    std::string sapFile(const std::string& name) const { return sapDir() + "/" + name; }
    // Writes a file of the exchange folder; its path.
    std::string writeSap(const std::string& name, const std::string& bytes) const
    {
        dbtest::writeBytes(sapFile(name), bytes);
        return sapFile(name);
    }
    // A golden file of this folder's fixtures.
    static std::string golden(const std::string& name)
    {
        return dbtest::readBytes((std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string());
    }

    SapMaterialExchange sap;
};

}  // namespace saptest
