// Spec sheets: the overwrite question decides which present values give
// way, new properties come in whatever the answer, 3D-locked objects stay as
// they are, and the distinct values of a property over several entries.
#include "article_attach_world.h"
#include "catalog_takeover_world.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spec_sheet_test_cpp {

// The fixture selector that also answers the quick multiple selection with
// the lines it is given, and records the type it was asked for.
class SheetSelector : public catalogtakeovertest::FixtureSelector {
public:
    SheetSelector() : FixtureSelector("spec_sheet.item") {}
    int mfc_showSelektor(Request& request, vc_KelvornObject& item, int number, bool mode) override
    {
        askedTypes.push_back(request.typeCode.wstr());
        return chooses ? FixtureSelector::mfc_showSelektor(request, item, number, mode) : 0;
    }
    int mfc_quickMultiSelektor(Request& request, const vc_Collection<vc_String>& wanted,
                               vc_Collection<vc_TokenString>& lines) override
    {
        askedTypes.push_back(request.typeCode.wstr() + L"|" + request.catalogId.wstr());
        for (std::uint32_t i = 0; i < wanted.count(); ++i)
            wantedNames.push_back(wanted.at(i)->wstr());
        for (const std::wstring& line : multiLines)
            lines.append(new vc_TokenString(vc_String(line.c_str())));
        return 0;
    }
    bool chooses = true;
    std::vector<std::wstring> askedTypes;
    std::vector<std::wstring> wantedNames;
    std::vector<std::wstring> multiLines;
};

class SpecSheetTest : public articleattachtest::ArticleAttachTest {
protected:
    void apply(const std::vector<zel_WorldObject*>& objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : objects)
            list.append(o);
        giu_WorldObjectUtil util;
        util.applySpecSheet(list);
    }
    std::vector<std::wstring> values(const wchar_t* property)
    {
        giu_WorldObjectUtil util;
        vc_Collection<vc_String> found;
        util.selectPropertyValues(vc_String(L"ZEL-PIPE"), vc_String(L"CS150"), vc_TokenString(vc_String(L"0;1")),
                                  vc_String(property), found);
        std::vector<std::wstring> texts;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            texts.push_back(found.at(i)->wstr());
        found.clearAndDestroy();
        return texts;
    }
    SheetSelector selector;
};

TEST_F(SpecSheetTest, TheAnswerDecidesWhichPresentValuesGiveWay)
{
    const struct {
        int button;
        const wchar_t* colour;  // present "red"
        const wchar_t* size;    // present as an empty text
        const wchar_t* form;    // present "F1"
        const wchar_t* note;    // not present
    } cases[] = {
        {1, L"green", L"DN50", L"F2", L"first\nsecond"},
        {2, L"red", L"DN50", L"F2", L"first\nsecond"},
        {3, L"red", L"", L"F1", L""},
        {0, L"red", L"", L"F1", L""},
    };
    for (const auto& c : cases) {
        zel_WorldObject* pump = object("ZEL-PUMP");
        set(pump, L"P_colour", L"red");
        set(pump, L"P_size", L"");
        set(pump, L"REPORT_FORM", L"F1");
        view().answers = {c.button};
        view().asked.clear();
        apply({pump});
        EXPECT_EQ(value(pump, L"P_colour"), c.colour) << c.button;
        EXPECT_EQ(value(pump, L"P_size"), c.size) << c.button;
        EXPECT_EQ(value(pump, L"REPORT_FORM"), c.form) << c.button;
        EXPECT_EQ(value(pump, L"P_note"), c.note) << c.button;
        EXPECT_EQ(view().asked, std::vector<std::wstring>{
                                    zel_LangInterface::langStr(L"TITLE_OVERWRITESPECSHEETVALUES").wstr() + L"|" +
                                    zel_LangInterface::langStr(L"ASK_OVERWRITESPECSHEETVALUES").wstr() + L"|3"});
    }
}

TEST_F(SpecSheetTest, ALockedObjectStaysAndTheFirstTypeIsAsked)
{
    zel_WorldObject* locked = object("ZEL-PUMP");
    zel_WorldObject* valve = object("ZEL-VALV");
    zel_WorldObject* pump = object("ZEL-PUMP");
    locked->set3dLocked(true);
    view().answers = {1};
    apply({locked, valve, pump});
    EXPECT_EQ(selector.askedTypes, std::vector<std::wstring>{L"ZEL-PUMP"});
    EXPECT_EQ(value(locked, L"P_colour"), L"");
    for (zel_WorldObject* written : {valve, pump}) {
        EXPECT_EQ(value(written, L"P_colour"), L"green");
        EXPECT_EQ(value(written, L"REPORT_FORM"), L"F2");
    }
}

TEST_F(SpecSheetTest, NothingChosenOrNothingToAskChangesNothingAndTheDefaultDatabaseComesBack)
{
    ow_Database& db = theDatabase();
    const vc_String before = db.defaultDatabaseName();
    zel_WorldObject* pump = object("ZEL-PUMP");
    set(pump, L"P_colour", L"red");
    selector.chooses = false;
    apply({pump});
    EXPECT_TRUE(view().asked.empty());
    selector.chooses = true;
    giu_GuiContext::instance().setMainView(nullptr);
    apply({pump});
    EXPECT_EQ(value(pump, L"P_colour"), L"red");
    EXPECT_EQ(db.defaultDatabaseName(), before);
    apply({});
    EXPECT_EQ(selector.askedTypes.size(), 2u);
}

TEST_F(SpecSheetTest, TheDistinctValuesOfAPropertyOverTheChosenEntries)
{
    selector.multiLines = {L"10;P_dn;;mm", L"steel;P_mat;;", L"8;P_dn;;mm", L"10;P_dn;;mm", L"12;P_dn;;"};
    EXPECT_EQ(values(L"P_dn"), (std::vector<std::wstring>{L"10 mm", L"12", L"8 mm"}));
    EXPECT_EQ(selector.askedTypes, std::vector<std::wstring>{L"ZEL-PIPE|CS150"});
    EXPECT_EQ(selector.wantedNames, std::vector<std::wstring>{L"P_dn"});
    selector.multiLines.clear();
    EXPECT_TRUE(values(L"P_dn").empty());
}

}  // namespace spec_sheet_test_cpp

// ===== values with units =====
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_UnitElement.h"

namespace spec_sheet_test_cpp {

// A selector that hands out the one property line it is given.
class LineSelector : public zel_CatalogSelector {
public:
    explicit LineSelector(const wchar_t* line) : m_line(line) { install(this); }
    ~LineSelector() override { install(nullptr); }
    int mfc_showSelektor(Request& request, vc_KelvornObject& item, int, bool) override
    {
        item.properties.append(new vc_TokenString(vc_String(m_line)));
        request.catalogId = vc_String(L"FIXTURE");
        return 1;
    }

private:
    const wchar_t* m_line;
};

class SpecSheetUnitTest : public SpecSheetTest {
protected:
    void SetUp() override
    {
        SpecSheetTest::SetUp();
        ow_GlobalElements* elements = elementsOf(definitions());
        ASSERT_TRUE(elements->addUnitElement(
            makeIn<zel_UnitElement>(definitions(), zel_UcString(L"m"), zel_UcString(L"m"), 1.0, 0.0)));
        ASSERT_TRUE(elements->addUnitElement(
            makeIn<zel_UnitElement>(definitions(), zel_UcString(L"m"), zel_UcString(L"mm"), 0.001, 0.0)));
    }
    // The value in the unit of its definition, which must be metres.
    static double metres(zel_PropertyObject* object, const wchar_t* name, std::wstring* viewUnit = nullptr)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (value == nullptr)
            return -1.0;
        EXPECT_EQ(std::wstring(value->definitionUnit().asWChar()), L"m") << name;
        const double result = value->doubleValue();
        if (viewUnit != nullptr)
            *viewUnit = value->viewUnit().asWChar();
        object->deleteProperty(value);
        return result;
    }
    void giveDiameter(zel_WorldObject* pump)
    {
        auto* before = new zel_Property("DIAMETER_O", zel_Magnitude(1.0, zel_UcString(L"m")), pump);
        pump->setPropertyFrom(before);
        pump->deleteProperty(before);
        ASSERT_NEAR(metres(pump, L"DIAMETER_O"), 1.0, 1e-9);
    }
    // The one-line spec sheet written over a new pump (with DIAMETER_O at 1 m
    // when present) with the answer overwrite: the diameter in metres.
    double sheetInto(const wchar_t* line, bool present, std::wstring& viewUnit)
    {
        zel_WorldObject* pump = object("ZEL-PUMP");
        if (present)
            giveDiameter(pump);
        LineSelector sheet(line);
        view().answers = {1};
        apply({pump});
        return metres(pump, L"DIAMETER_O", &viewUnit);
    }
};

// A property without a display format: the line's definition completion
// makes one from the line's units, so the value is stored in the
// definition's unit and shown in the line's.
TEST_F(SpecSheetUnitTest, AValueWithAUnitIsStoredInTheDefinitionsUnit)
{
    const struct {
        const wchar_t* line;
        bool present;  // the object has the property (1 m) before
        double stored;
        const wchar_t* viewUnit;
    } cases[] = {
        {L"80;DIAMETER_O;;mm;m", false, 0.08, L"mm"},
        {L"2.5;DIAMETER_O;;m;m", false, 2.5, L"m"},
        {L"80;DIAMETER_O;;mm;m", true, 0.08, L"mm"},
        {L"2.5;DIAMETER_O;;m;m", true, 2.5, L"m"},
    };
    for (const auto& c : cases) {
        std::wstring viewUnit;
        EXPECT_NEAR(sheetInto(c.line, c.present, viewUnit), c.stored, 1e-9) << c.line << " present " << c.present;
        EXPECT_EQ(viewUnit, c.viewUnit) << c.line << " present " << c.present;
    }
    zel_PropertyFormat* made = elementsOf(definitions())->format(zel_String("DIAMETER_O_ZEL-PUMP"));
    ASSERT_NE(made, nullptr) << "the completion made the display format";
    EXPECT_EQ(std::wstring(made->ucUnit().asWChar()), L"m");
}

// A property shown in metres by its format: a line in another unit keeps its
// unit as the value's view unit, the number is still stored in metres.
TEST_F(SpecSheetUnitTest, TheLinesUnitBecomesTheViewUnitOfAValueShownInAnother)
{
    auto* shown = makeIn<zel_PropertyFormat>(definitions());
    shown->setName(zel_UcString("DIAMETER_O"));
    shown->setUnit(zel_UcString(L"m"));
    ASSERT_TRUE(elementsOf(definitions())->addFormat(shown));
    const struct {
        const wchar_t* line;
        bool present;
        double stored;
        const wchar_t* viewUnit;
    } cases[] = {
        {L"80;DIAMETER_O;;mm;m", false, 0.08, L"mm"},
        {L"2.5;DIAMETER_O;;m;m", false, 2.5, L"m"},
        {L"80;DIAMETER_O;;mm;m", true, 0.08, L"mm"},
        {L"2.5;DIAMETER_O;;m;m", true, 2.5, L"m"},
    };
    for (const auto& c : cases) {
        std::wstring viewUnit;
        EXPECT_NEAR(sheetInto(c.line, c.present, viewUnit), c.stored, 1e-9) << c.line << " present " << c.present;
        EXPECT_EQ(viewUnit, c.viewUnit) << c.line << " present " << c.present;
    }
}

}  // namespace spec_sheet_test_cpp
