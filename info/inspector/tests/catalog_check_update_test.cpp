// The update of outdated objects from the catalogue out of the check
// table: which objects are taken, the filter lines each object is searched
// by, the catalogue groups, and the outcome written into
// OBJECT_CATALOG_UPDATE.
#include "catalog_check_world.h"

#include "vc_KelvornObject.h"
#include "zel_CatalogSelector.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

namespace catalogchecktest {
namespace {

// A selector that records the silent searches and finds an entry unless told not to.
class SearchRecorder : public zel_CatalogSelector {
public:
    SearchRecorder() { install(this); }
    ~SearchRecorder() override { install(nullptr); }
    int mfc_quickSelektor(Request& request, vc_KelvornObject& item) override
    {
        std::wstring filter;
        for (std::uint32_t i = 0; request.filterLines != nullptr && i < request.filterLines->count(); ++i)
            filter += L"[" + request.filterLines->at(i)->wstr() + L"]";
        searched.push_back(request.catalogId.wstr() + L"|" + filter);
        if (!finds)
            return 0;
        item.properties.append(new vc_TokenString(vc_String(L"green;P_colour;;;;;;;;")));
        return 1;
    }
    int mfc_showSelektor(Request&, vc_KelvornObject&, int, bool) override
    {
        shown = true;
        return 0;
    }
    bool finds = true;
    bool shown = false;
    std::vector<std::wstring> searched;
};

class CvcUpdateTest : public CatalogCheckTest {
protected:
    SearchRecorder selector;
};

TEST_F(CvcUpdateTest, EachObjectIsSearchedByItsFilterLines)
{
    writeUpdateConfig("ZEL-MOTR;P_itemno\n");
    const struct {
        const char* what;
        const char* type;
        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values;
        const wchar_t* filter;
    } cases[] = {
        {"by the catalogue guid", "ZEL-PUMP", {{L"CATALOG_GUID", L"G1"}}, L"[0;1;CATALOG_GUID;=;G1]"},
        {"by the catalogue property", "ZEL-MOTR", {{L"P_itemno", L"M-1"}}, L"[0;1;P_itemno;=;M-1]"},
        {"a configuration key like the item key",
         "ZEL-PUMP",
         {{L"CATALOG_GUID", L"G1"}, {L"CFGKEY", L"K-A"}, {L"ITEMKEY", L"K-A"}},
         L"[0;1;CATALOG_GUID;=;G1]"},
        {"a configuration key of its own",
         "ZEL-PUMP",
         {{L"CATALOG_GUID", L"G1"}, {L"CFGKEY", L"K-B"}, {L"ITEMKEY", L"K-A"}},
         L"[CFGKEY;=;K-B]"},
        {"an empty configuration key",
         "ZEL-PUMP",
         {{L"CATALOG_GUID", L"G1"}, {L"CFGKEY", L"999999999"}, {L"ITEMKEY", L"K-A"}},
         L"[0;1;CATALOG_GUID;=;G1]"},
        {"a configuration guid", "ZEL-PUMP", {{L"CATALOG_GUID", L"G1"}, {L"CFGGUID", L"C-9"}}, L"[CFGGUID;=;K1:C-9]"},
        {"a key of its own and a configuration guid",
         "ZEL-PUMP",
         {{L"CATALOG_GUID", L"G1"}, {L"CFGKEY", L"K-B"}, {L"ITEMKEY", L"K-A"}, {L"CFGGUID", L"C-9"}},
         L"[CFGKEY;=;K-B][CFGGUID;=;K1:C-9]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selector.searched.clear();
        zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}}, c.type);
        for (const auto& [name, text] : c.values)
            set(o, name, text);
        pressOn({o}, L"selector", {o});
        EXPECT_EQ(selector.searched, std::vector<std::wstring>{std::wstring(L"K1|") + c.filter});
        EXPECT_EQ(value(o, L"OBJECT_CATALOG_UPDATE"), L"CHECK_GRAPHIC");
        EXPECT_EQ(value(o, L"P_colour"), L"green");
    }
    EXPECT_FALSE(selector.shown);
}

TEST_F(CvcUpdateTest, OnlyOutdatedAndRemovedEntriesAreUpdatedByCatalogueInOrder)
{
    zel_WorldObject* outdated =
        pump({{L"CATALOG_ID", L"K2"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}, {L"CATALOG_GUID", L"G-A"}});
    zel_WorldObject* removed =
        pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"CATALOGENTRY_REMOVED"}, {L"CATALOG_GUID", L"G-B"}});
    zel_WorldObject* again =
        pump({{L"CATALOG_ID", L"K2"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}, {L"CATALOG_GUID", L"G-C"}});
    zel_WorldObject* actual = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"ACTUAL"}, {L"CATALOG_GUID", L"G-D"}});
    zel_WorldObject* unsearchable = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}});
    zel_WorldObject* noCatalogue = pump({{L"OBJECT_STATUS", L"NOT_ACTUAL"}, {L"CATALOG_GUID", L"G-E"}});
    std::vector<zel_PropertyObject*> all{outdated, removed, again, actual, unsearchable, noCatalogue};
    pressOn(all, L"selector", all);
    EXPECT_EQ(errors.asked,
              std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"CCC_YESNO_UPDATE_CATALOG")).wstr()});
    EXPECT_EQ(selector.searched,
              (std::vector<std::wstring>{L"K2|[0;1;CATALOG_GUID;=;G-A]", L"K2|[0;1;CATALOG_GUID;=;G-C]",
                                         L"K1|[0;1;CATALOG_GUID;=;G-B]"}));
    for (zel_WorldObject* o : {outdated, removed, again})
        EXPECT_EQ(value(o, L"OBJECT_CATALOG_UPDATE"), L"CHECK_GRAPHIC");
    for (zel_WorldObject* o : {actual, unsearchable, noCatalogue})
        EXPECT_EQ(value(o, L"OBJECT_CATALOG_UPDATE"), L"");
}

TEST_F(CvcUpdateTest, AFailedSearchMarksTheObjectAndANoChangesNothing)
{
    zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}, {L"CATALOG_GUID", L"G"}});
    errors.yes = false;
    pressOn({o}, L"selector", {o});
    EXPECT_TRUE(selector.searched.empty());
    EXPECT_EQ(value(o, L"OBJECT_CATALOG_UPDATE"), L"");

    errors.yes = true;
    selector.finds = false;
    pressOn({o}, L"selector", {o});
    EXPECT_EQ(selector.searched.size(), 1u);
    EXPECT_EQ(value(o, L"OBJECT_CATALOG_UPDATE"), L"UPDATE_FAILED");
    EXPECT_EQ(value(o, L"OBJECT_STATUS"), L"NOT_ACTUAL");
}

TEST_F(CvcUpdateTest, ASelectionWithoutOutdatedObjectsAsksNothing)
{
    zel_WorldObject* a = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"ACTUAL"}, {L"CATALOG_GUID", L"G"}});
    zel_WorldObject* b = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"MANUAL_OK"}, {L"CATALOG_GUID", L"G"}});
    zel_WorldObject* c = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"ASSIGNED"}, {L"CATALOG_GUID", L"G"}});
    pressOn({a, b, c}, L"selector", {a, b, c});
    EXPECT_TRUE(errors.asked.empty());
    EXPECT_TRUE(selector.searched.empty());
}

TEST_F(CvcUpdateTest, WithTheCatalogueCheckOnAnUpdatedObjectIsAssignedForTheNextCheck)
{
    const bool before = vc_Environment::CvcActive(true);
    zel_WorldObject* o = pump({{L"CATALOG_ID", L"K1"}, {L"OBJECT_STATUS", L"NOT_ACTUAL"}, {L"CATALOG_GUID", L"G"}});
    pressOn({o}, L"selector", {o});
    vc_Environment::CvcActive(before);
    EXPECT_EQ(value(o, L"OBJECT_CATALOG_UPDATE"), L"CHECK_GRAPHIC");
    EXPECT_EQ(value(o, L"OBJECT_STATUS"), L"ASSIGNED");
}

}  // namespace
}  // namespace catalogchecktest
