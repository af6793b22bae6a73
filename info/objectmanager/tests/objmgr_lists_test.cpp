// The object manager dialog's lists on a stored definition database: the
// trades, the type list and its pages of fifteen, the libraries of a type
// (top ten first, "Standard" made when a type has none, construction-set
// libraries per user), the top ten of twelve, the per-type name filters, the
// library operations with their refusals and rights, and the results.

#include "objmgr_world.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <functional>

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

namespace objmgr_lists_test_cpp {

using Names = std::vector<std::wstring>;

class ObjectManagerListsTest : public objmgrtest::ObjectManagerWorld {
protected:
    void SetUp() override
    {
        ObjectManagerWorld::SetUp();
        owned = std::make_unique<objmgrtest::ScriptedObjectManager>();
    }
    void TearDown() override
    {
        owned.reset();
        ObjectManagerWorld::TearDown();
    }
    std::unique_ptr<objmgrtest::ScriptedObjectManager> owned;
    objmgrtest::ScriptedObjectManager& dialog() { return *owned; }
};

TEST_F(ObjectManagerListsTest, TradesMapTheirIndexToTheirMaskAndNarrowTheTypes)
{
    const struct {
        int index;
        int mask;
    } cases[] = {{0, 511}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 32}, {7, 64}, {8, 256}, {9, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(zel_NewObjectManagerInfo::tradeMaskOf(c.index), c.mask) << c.index;

    item("ZEL-PUMP", L"P1", L"Lib", 1);
    item("ZEL-VALV", L"V1", L"Lib", 128);
    item("ZEL-TANK", L"T1", L"Lib", 256);
    item("ZEL-NOTRADE", L"N1", L"Lib", 0);
    dialog().fillTypeList(true);
    EXPECT_EQ(dialog().typeCodes().size(), 3u) << "an object without a trade bit is never listed";

    dialog().tradeChanged(9);
    ASSERT_EQ(dialog().typeCodes().size(), 1u);
    EXPECT_STREQ(dialog().typeCodes()[0].asChar(), "ZEL-VALV");
    dialog().tradeChanged(8);
    ASSERT_EQ(dialog().typeCodes().size(), 1u);
    EXPECT_STREQ(dialog().typeCodes()[0].asChar(), "ZEL-TANK");
    dialog().tradeChanged(0);
    EXPECT_EQ(dialog().tradeMask(), 511);
    EXPECT_EQ(dialog().typeCodes().size(), 3u);
}

TEST_F(ObjectManagerListsTest, TypesAreSortedByNameWithoutHiddenTypes)
{
    item("ZEL-C", L"c", L"Lib");
    item("ZEL-A", L"a", L"Lib");
    item("ZEL-HIDDEN", L"h", L"Lib");
    item("ZEL-B", L"b", L"Lib");
    item("ZEL-A", L"a2", L"Other");
    manager->addHiddenType("ZEL-HIDDEN");
    dialog().fillTypeList(true);
    std::vector<std::string> codes;
    for (const zel_String& code : dialog().typeCodes())
        codes.emplace_back(code.asChar());
    // Without language texts the names are the codes themselves; a type
    // with two default objects is listed once.
    EXPECT_EQ(codes, (std::vector<std::string>{"ZEL-A", "ZEL-B", "ZEL-C"}));
    ASSERT_EQ(dialog().typeNames().size(), 3u);
}

TEST_F(ObjectManagerListsTest, SixteenTypesMakeTwoPagesOfFifteen)
{
    for (int i = 0; i < 16; ++i) {
        const std::string type = "ZEL-T" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        item(type.c_str(), L"x", L"Lib");
    }
    dialog().fillTypeList(true);
    ASSERT_EQ(dialog().typeCodes().size(), 16u);
    EXPECT_EQ(dialog().typePageStart(), 0);
    dialog().previousTypePage();
    EXPECT_EQ(dialog().typePageStart(), 0) << "no page before the first";
    dialog().nextTypePage();
    EXPECT_EQ(dialog().typePageStart(), 15);
    dialog().nextTypePage();
    EXPECT_EQ(dialog().typePageStart(), 15) << "no page after the last";
    dialog().typeChanged(3);
    EXPECT_EQ(dialog().typePageStart(), 0) << "choosing a type shows its page";
    dialog().typeChanged(15);
    EXPECT_EQ(dialog().typePageStart(), 15);
}

TEST_F(ObjectManagerListsTest, LibrariesAreTopTenFirstThenByCharacterCode)
{
    item("ZEL-PUMP", L"P1", L"beta");
    item("ZEL-PUMP", L"P2", L"Alpha");
    item("ZEL-PUMP", L"P3", L"");
    item("ZEL-PUMP", L"P4", L"Zulu");
    item("ZEL-PUMP", L"P5", L"beta");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    EXPECT_EQ(libraries(dialog()), (Names{L"TEXT_TOPTEN", L"Alpha", L"Zulu", L"beta", text(L"defaultbib")}));
    EXPECT_EQ(std::wstring(dialog().currentLibrary().asWChar()), L"TEXT_TOPTEN");
    show(dialog(), "ZEL-PUMP", L"beta");
    EXPECT_EQ(names(dialog().rows()), (Names{L"P1", L"P5"}));
    // The sheet of the objects without a library lists them.
    show(dialog(), "ZEL-PUMP", text(L"defaultbib").c_str());
    EXPECT_EQ(names(dialog().rows()), (Names{L"P3"}));
}

TEST_F(ObjectManagerListsTest, ATypeWithoutLibraryGetsStandardInTheDefinitionDatabase)
{
    // The type's default object: registered, but in no library of its own
    // once its library name is taken away.
    zel_WorldObject* only = item("ZEL-PUMP", L"P1", L"Lib");
    manager->removeDefaultObject(only);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    EXPECT_EQ(typeIndex(dialog(), "ZEL-PUMP"), -1) << "no default object, no type";

    manager->addDefaultObject(only);
    only->setPropertyText(vc_String(L"DEFAULTOBJBIB"), vc_String(L"TEXT_TOPTEN"), false);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    ASSERT_EQ(libraries(dialog()), (Names{L"TEXT_TOPTEN", L"Standard"}));
    vc_Collection<zel_WorldObject> standard;
    manager->defaultObjectsOfLibrary("ZEL-PUMP", vc_String(L"Standard"), standard, nullptr);
    ASSERT_EQ(standard.count(), 1u);
    EXPECT_NE(standard.at(0), only) << "a copy";
    EXPECT_EQ(standard.at(0)->objectState(), 0);
}

TEST_F(ObjectManagerListsTest, ConstructionSetLibrariesOfOtherUsersAreHiddenFromPlainUsers)
{
    const std::wstring me = vc_Environment::userName().wstr();
    item("ZEL-CSET", L"a", (L"USER:" + me).c_str());
    std::wstring upperMe = me;
    for (wchar_t& c : upperMe)
        c = static_cast<wchar_t>(std::towupper(c));
    item("ZEL-CSET", L"b", (L"USER:" + upperMe + L"X").c_str());
    item("ZEL-CSET", L"c", L"USER");
    item("ZEL-CSET", L"d", L"Common");
    dialog().preselectType(zel_String("ZEL-CSET"));
    EXPECT_EQ(libraries(dialog()).size(), 5u) << "an administrator sees all";

    asPlainUser();
    dialog().preselectType(zel_String("ZEL-CSET"));
    EXPECT_EQ(libraries(dialog()), (Names{L"TEXT_TOPTEN", L"Common", L"USER", L"USER:" + me}));
}

TEST_F(ObjectManagerListsTest, TopTenHoldsTheTwelveMostUsedAndIsClearedOnRequest)
{
    for (int i = 1; i <= 14; ++i)
        item("ZEL-PUMP", (L"P" + std::to_wstring(i)).c_str(), L"Lib", 1, i == 14 ? 0 : i);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    const Names rows = names(dialog().rows());
    ASSERT_EQ(rows.size(), 12u) << "twelve, not ten, and never an unused one";
    EXPECT_EQ(rows.front(), L"P13");
    EXPECT_EQ(rows.back(), L"P2");

    asUserWithout("DELETEACCOUNT");
    dialog().clearTopTen();
    EXPECT_EQ(dialog().rows().count(), 12u) << "resetting the counts needs the delete right";
    asAdministrator();
    dialog().clearTopTen();
    EXPECT_EQ(dialog().rows().count(), 0u);
}

TEST_F(ObjectManagerListsTest, EachTypeKeepsItsOwnNameFilter)
{
    item("ZEL-PUMP", L"abc", L"Lib");
    item("ZEL-PUMP", L"ABD", L"Lib");
    item("ZEL-PUMP", L"xab", L"Lib");
    item("ZEL-VALV", L"v1", L"Lib");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().applyFilter(zel_UcString(L"ab"));
    EXPECT_EQ(names(dialog().rows()), (Names{L"abc", L"ABD"}));

    show(dialog(), "ZEL-VALV", L"Lib");
    EXPECT_EQ(std::wstring(dialog().currentFilter().asWChar()), L"");
    EXPECT_EQ(names(dialog().rows()), (Names{L"v1"}));
    show(dialog(), "ZEL-PUMP", L"Lib");
    EXPECT_EQ(std::wstring(dialog().currentFilter().asWChar()), L"ab");
    EXPECT_EQ(names(dialog().rows()).size(), 2u);
}

TEST_F(ObjectManagerListsTest, NewLibraryRefusesBlankAndTakenNames)
{
    item("ZEL-PUMP", L"P1", L"Lib");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    const struct {
        const wchar_t* name;
        const wchar_t* refusal;
    } refused[] = {{L"   ", L"INFO_WRONGBIBNAME"},
                   {L"", L"INFO_WRONGBIBNAME"},
                   {L"Lib", L"INFO_BIBNAMEEXIST"},
                   {L"TEXT_TOPTEN", L"INFO_BIBNAMEEXIST"}};
    for (const auto& c : refused) {
        dialog().shown.clear();
        dialog().texts = {c.name};
        dialog().newLibrary();
        EXPECT_EQ(dialog().shown, (Names{c.refusal})) << c.name;
    }
    EXPECT_EQ(libraries(dialog()), (Names{L"TEXT_TOPTEN", L"Lib"}));

    dialog().texts = {L"lib"};  // compared exactly: another name
    dialog().newLibrary();
    EXPECT_EQ(libraries(dialog()), (Names{L"TEXT_TOPTEN", L"Lib", L"lib"}));
    show(dialog(), "ZEL-PUMP", L"lib");
    EXPECT_EQ(names(dialog().rows()), (Names{L"P1"})) << "a copy of the object";
}

// Each change of the catalogue that needs a right the user lacks changes
// nothing, asks nothing, and tells the user which right is missing.
TEST_F(ObjectManagerListsTest, EachChangeWithoutItsRightSaysWhichRightIsMissing)
{
    item("ZEL-PUMP", L"P1", L"Lib");
    item("ZEL-PUMP", L"P2", L"Other");
    const struct {
        const char* what;
        const char* withheld;
        std::function<void(zel_NewObjectManagerInfo&)> change;
        const wchar_t* said;
    } cases[] = {
        {"new library", "CREATEACCOUNT", [](zel_NewObjectManagerInfo& d) { d.newLibrary(); },
         L"SYSWARNING_NO_CREATE_RIGHT"},
        {"rename library", "CREATEACCOUNT", [](zel_NewObjectManagerInfo& d) { d.renameLibrary(); },
         L"SYSWARNING_NO_CREATE_RIGHT"},
        {"copy object", "CREATEACCOUNT", [](zel_NewObjectManagerInfo& d) { d.createDefaultObject(); },
         L"SYSWARNING_NO_CREATE_RIGHT"},
        {"move to library", "CREATEACCOUNT",
         [](zel_NewObjectManagerInfo& d) { d.moveToLibrary(zel_UcString(L"Other")); }, L"SYSWARNING_NO_CREATE_RIGHT"},
        {"delete library", "DELETEACCOUNT", [](zel_NewObjectManagerInfo& d) { d.deleteLibrary(); },
         L"INFO_NORIGHT_DELETEDEFAULTS"},
        {"clear top ten", "DELETEACCOUNT", [](zel_NewObjectManagerInfo& d) { d.clearTopTen(); },
         L"INFO_NORIGHT_DELETEDEFAULTS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asAdministrator();
        dialog().preselectType(zel_String("ZEL-PUMP"));
        show(dialog(), "ZEL-PUMP", L"Lib");
        const Names before = libraries(dialog());
        asUserWithout(c.withheld);
        dialog().shown.clear();
        dialog().asked.clear();
        dialog().texts = {L"New"};
        dialog().yesNo = {true, true};
        c.change(dialog());
        EXPECT_EQ(dialog().shown, (Names{c.said}));
        EXPECT_TRUE(dialog().asked.empty()) << "nothing asked";
        EXPECT_EQ(libraries(dialog()), before);
        EXPECT_EQ(names(dialog().rows()), (Names{L"P1"}));
    }
}

TEST_F(ObjectManagerListsTest, MovingToALibraryNeedsTheCreateRight)
{
    item("ZEL-PUMP", L"P1", L"Lib");
    item("ZEL-PUMP", L"P2", L"Other");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    asUserWithout("CREATEACCOUNT");
    dialog().moveToLibrary(zel_UcString(L"Other"));
    EXPECT_EQ(names(dialog().rows()), (Names{L"P1"}));
    asAdministrator();
    dialog().moveToLibrary(zel_UcString(L"Other"));
    EXPECT_EQ(dialog().rows().count(), 0u);
    show(dialog(), "ZEL-PUMP", L"Other");
    EXPECT_EQ(names(dialog().rows()), (Names{L"P1", L"P2"}));
}

TEST_F(ObjectManagerListsTest, PreselectingANonFavouriteSwitchesTheFavouritesOff)
{
    item("ZEL-PUMP", L"P1", L"Lib");
    item("ZEL-VALV", L"V1", L"Lib");
    vc_Environment::setFavoritTypes(vc_TokenString(vc_String(L"ZEL-VALV")));
    dialog().toggleFavourites();
    ASSERT_TRUE(dialog().favouritesOnly());
    EXPECT_EQ(dialog().typeCodes().size(), 1u);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    EXPECT_FALSE(dialog().favouritesOnly());
    EXPECT_STREQ(dialog().currentType().asChar(), "ZEL-PUMP");

    dialog().preselectType(zel_String("ZEL-UNKNOWN"));
    EXPECT_EQ(dialog().currentTypeIndex(), -1);
    EXPECT_EQ(dialog().rows().count(), 0u);
    vc_Environment::setFavoritTypes(vc_TokenString());
}

TEST_F(ObjectManagerListsTest, InsertingCountsAUseAndHandsTheObjectsOver)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().insertOnlySymbol();
    EXPECT_EQ(zel_ObjectManager::useCountOf(pump), 1);
    vc_Collection<zel_PropertyObject> taken;
    dialog().takeResults(taken);
    ASSERT_EQ(taken.count(), 1u);
    EXPECT_EQ(taken.at(0), pump);
}

TEST_F(ObjectManagerListsTest, InsertingWithDialogsHandsOverCopies)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib");
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().insertWithDialog();
    EXPECT_EQ(zel_ObjectManager::useCountOf(pump), 1);
    vc_Collection<zel_PropertyObject> taken;
    dialog().takeResults(taken);
    ASSERT_EQ(taken.count(), 1u);
    EXPECT_NE(taken.at(0), pump);
    EXPECT_EQ(std::wstring(taken.at(0)->name().asWChar()), L"P1");
    EXPECT_EQ(taken.at(0)->objectState(), 0);
    EXPECT_EQ(names(dialog().rows()), (Names{L"P1"})) << "the copy is no default object";
}

// The copies the insertion with dialogs made stay the dialog's: the next
// insertion deletes them with the structure sub-objects they were copied
// with, and leaves the default object and its own sub-object alone.
TEST_F(ObjectManagerListsTest, TheNextInsertionDeletesTheCopiesWithTheirSubObjects)
{
    zel_WorldObject* pump = item("ZEL-PUMP", L"P1", L"Lib");
    auto* motor = makeIn<zel_WorldObject>(definitions(), zel_String("ZEL-MOTOR"), 2);
    ASSERT_EQ(pump->addSubObject(motor, ow_LinkKind::STRUCTURE), 1);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    show(dialog(), "ZEL-PUMP", L"Lib");
    dialog().insertWithDialog();
    vc_Collection<zel_PropertyObject> taken;
    dialog().takeResults(taken);
    ASSERT_EQ(taken.count(), 1u);
    zel_PropertyObject* copy = taken.at(0);
    ASSERT_NE(copy, pump);
    vc_Collection<zel_PropertyObject> below;
    copy->collectSubObjects(below, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(below.count(), 1u) << "the copy came with a copy of the motor";
    ASSERT_NE(below.at(0), motor);
    zel_PropertyObject* sub = below.at(0);
    ow_Database& db = theDatabase();

    dialog().insertWithDialog();
    EXPECT_FALSE(db.isValidObject(copy, true)) << "the first copy is gone";
    EXPECT_FALSE(db.isValidObject(sub, true)) << "and so is its sub-object";
    EXPECT_TRUE(db.isValidObject(pump, true));
    EXPECT_TRUE(db.isValidObject(motor, true));
}

TEST_F(ObjectManagerListsTest, WithoutAnObjectManagerEverythingStaysEmpty)
{
    item("ZEL-PUMP", L"P1", L"Lib");
    ow_GlobalContext::instance().setObjectManager(nullptr);
    dialog().preselectType(zel_String("ZEL-PUMP"));
    dialog().texts = {L"New"};
    dialog().newLibrary();
    dialog().clearTopTen();
    EXPECT_TRUE(dialog().typeCodes().empty());
    EXPECT_TRUE(dialog().libraryNames().empty());
    EXPECT_EQ(dialog().rows().count(), 0u);
    EXPECT_TRUE(dialog().asked.empty()) << "nothing is asked without an object manager";
    ow_GlobalContext::instance().setObjectManager(manager);
}

}  // namespace objmgr_lists_test_cpp
