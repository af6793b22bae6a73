// The marking flags and document positions of the customer flows' sum
// lines: markings of objects flagged "0" dropped, and "ZEL-SAPD" position
// objects made from their default object, linked under the objects of
// their line in place of older ones and sent as lines of their own.

#include "CustomerErpInterface.h"

#include "requisition_test_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sap_customer_positions_test {

using requisitiontest::RequisitionTest;

// Sum lines, destroyed with the collection.
struct SumLines : vc_Collection<zel_PropertyObject> {
    ~SumLines() override { clearAndDestroy(); }
    // A line of name and value pairs.
    zel_TableLine* add(std::initializer_list<std::pair<const wchar_t*, std::wstring>> values)
    {
        auto* line = new zel_TableLine();
        for (const auto& [name, value] : values)
            line->setPropertyText(vc_String(name), vc_String(value.c_str()), false);
        append(line);
        return line;
    }
};

class CustomerPositions : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        positionDefault = worldIn(nullptr, "ZEL-SAPD");
        positionDefault->setName(zel_UcString(L""));
        for (const char* name : {"SAP_DOCMAIN_EL_NUM", "SAP_DOCSEC_EL_NUM", "SAP_DOCMAIN_P_NUM", "SAP_DOCSEC_P_NUM",
                                 "ORDER_NO", "KQD_PRODGRP_KIT", "KQD_PRODGRP_BUC", "SAP_MATNO", "MAT_PRICE",
                                 "SAP_QUANTITY", "SAP_POSTYPE", "DESCRIPTION", "PLANT_BMK", "P_name"})
            set(positionDefault, name, L"");
        ASSERT_EQ(objects->addDefaultObject(positionDefault), positionDefault);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        RequisitionTest::TearDown();
    }
    // A sum line of the objects: their LOIDs, and the markings when given.
    zel_TableLine* sumLine(std::initializer_list<zel_PropertyObject*> members, const wchar_t* markings = nullptr)
    {
        std::wstring loids;
        for (zel_PropertyObject* member : members)
            loids += (loids.empty() ? L"" : L",") + vc_String(loid(member).c_str()).wstr();
        zel_TableLine* line = lines.add({{L"SUM", std::to_wstring(members.size())}, {L"SUMLOIDS", loids}});
        if (markings)
            line->setPropertyText(vc_String(L"PLANT_BMK"), vc_String(markings), false);
        return line;
    }
    static std::wstring markingOf(zel_PropertyObject* line) { return valueOf(line, "PLANT_BMK"); }
    // The "ZEL-SAPD" objects directly under the object.
    static std::vector<zel_PropertyObject*> positionsUnder(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjectsBySpec(found, 8, zel_TokenString("", ","), zel_TokenString("ZEL-SAPD", ","));
        std::vector<zel_PropertyObject*> result;
        for (uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }
    void documents(zel_PropertyObject* object, const wchar_t* mainEl, const wchar_t* secEl, const wchar_t* mainP,
                   const wchar_t* secP)
    {
        set(object, "SAP_DOCMAIN_EL_NUM", mainEl);
        set(object, "SAP_DOCSEC_EL_NUM", secEl);
        set(object, "SAP_DOCMAIN_P_NUM", mainP);
        set(object, "SAP_DOCSEC_P_NUM", secP);
    }
    // An older position object, linked under the objects.
    zel_WorldObject* olderPosition(std::initializer_list<zel_PropertyObject*> holders)
    {
        zel_WorldObject* older = make("ZEL-SAPD", L"OLD");
        for (zel_PropertyObject* holder : holders)
            link(holder, older);
        return older;
    }
    // The property list of the run, as the position lines carry it.
    const vc_TokenString properties{vc_String(L"SAP_MATNO;DESCRIPTION;SAP_DOCMAIN_EL_NUM"), vc_String(L";")};

    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* positionDefault = nullptr;
    CustomerErpInterface customer;
    SumLines lines;
};

// --- marking flags ----------------------------------------------------------------------------------------

TEST_F(CustomerPositions, MarkingsOfObjectsFlaggedZeroAreDropped)
{
    struct Case {
        const wchar_t* flags[3];  // null: the object has no flag
        const wchar_t* markings;
        const wchar_t* kept;
    } cases[] = {
        {{L"1", L"0", L""}, L"A,B,C", L"A,C"},
        {{nullptr, nullptr, nullptr}, L"A,B,C", L"A,B,C"},
        {{L"0", L"0", L"0"}, L"A,B,C", L""},
        // Markings that do not go one to one with the objects: none is kept
        // once an object is flagged "0"; otherwise missing ones are empty.
        {{L"1", L"0", L"1"}, L"A,C", L""},
        {{L"1", L"1", L"1"}, L"A,B", L"A,B,"},
        {{L"0", L"1", L"1"}, L"", L""},
    };
    zel_PropertyObject* members[] = {P1, P2, E};
    for (const Case& c : cases) {
        for (int m = 0; m < 3; ++m) {
            if (c.flags[m])
                set(members[m], "KQD_MARKINGFLAG", c.flags[m]);
            else
                members[m]->setPropertyValue(vc_String(L"KQD_MARKINGFLAG"), L"");
        }
        lines.clearAndDestroy();
        zel_TableLine* line = sumLine({P1, P2, E}, c.markings);
        customer.applyMarkingFlags(lines);
        EXPECT_EQ(markingOf(line), c.kept) << vc_String(c.markings).asChar();
    }
}

TEST_F(CustomerPositions, AMarkingOfAnObjectThatCannotBeFoundIsDroppedAndALineWithoutMarkingsStaysAsItIs)
{
    zel_TableLine* line =
        lines.add({{L"SUMLOIDS", vc_String(loid(P1).c_str()).wstr() + L",9.9.9999"}, {L"PLANT_BMK", L"A,B"}});
    zel_TableLine* bare = sumLine({P1, P2});
    lines.append(nullptr);
    customer.applyMarkingFlags(lines);
    EXPECT_EQ(markingOf(line), L"A");
    long position = 0;
    EXPECT_FALSE(bare->findPropertyIndex("PLANT_BMK", position));
    EXPECT_EQ(valueOf(bare, "SUM"), L"2");
}

// --- document positions -----------------------------------------------------------------------------------

TEST_F(CustomerPositions, APositionTakesTheLargestDocumentNumbersAndIsLinkedUnderItsObjects)
{
    documents(P1, L"2", L"0", L"", L"x");
    documents(P2, L"0", L"3", L"0", L"0");
    set(P2, "ORDER_NO", L"4711");
    set(P2, "SAP_MATNO", L"M-100");
    set(P2, "KQD_PRODGRP_KIT", L"KIT-7");
    customer.defaultTable.append(new vc_TokenString(vc_String(L"MATKL;PG01")));
    customer.append(new vc_TokenString(vc_String(L"PRODUCT_GROUP;MATKL")));
    zel_TableLine* line = sumLine({P1, P2}, L"=A1,=A2");
    for (auto [name, value] :
         {std::pair{"DESCRIPTION", L"Pipes"}, std::pair{"SAP_MATNO", L"M-line"}, std::pair{"MAT_PRICE", L"12.50"},
          std::pair{"SAP_QUANTITY", L"2"}, std::pair{"SAP_POSTYPE", L"L"}, std::pair{"P_name", L"PIPE"}})
        set(line, name, value);

    customer.addDocumentPositions(lines, properties);

    ASSERT_EQ(lines.count(), 2u);
    EXPECT_EQ(lines.at(0), line);
    const std::vector<zel_PropertyObject*> under1 = positionsUnder(P1);
    ASSERT_EQ(under1.size(), 1u);
    zel_PropertyObject* position = under1[0];
    EXPECT_EQ(positionsUnder(P2), under1);
    EXPECT_NE(position, positionDefault);
    struct {
        const char* name;
        const wchar_t* value;
    } expected[] = {
        {"SAP_DOCMAIN_EL_NUM", L"2"},
        {"SAP_DOCSEC_EL_NUM", L"3"},
        {"SAP_DOCMAIN_P_NUM", L"0"},
        {"SAP_DOCSEC_P_NUM", L"0"},
        {"ORDER_NO", L"4711"},
        {"KQD_PRODGRP_KIT", L"KIT-7"},
        {"KQD_PRODGRP_BUC", L"PG01"},
        {"SAP_MATNO", L"M-100-D"},
        {"MAT_PRICE", L"0.01"},
        {"SAP_QUANTITY", L"1"},
        {"SAP_POSTYPE", L"N"},
        {"DESCRIPTION", L"Pipes"},
        // Names the position never takes from its line.
        {"PLANT_BMK", L""},
        {"P_name", L""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(valueOf(position, e.name), e.value) << e.name;

    // The position's own line: one object, the properties of the run.
    zel_PropertyObject* positionLine = lines.at(1);
    EXPECT_EQ(valueOf(positionLine, "SUM"), L"1");
    EXPECT_EQ(valueOf(positionLine, "SUMLOIDS"), vc_String(loid(position).c_str()).wstr());
    EXPECT_EQ(valueOf(positionLine, "SAP_MATNO"), L"M-100-D");
    EXPECT_EQ(valueOf(positionLine, "DESCRIPTION"), L"Pipes");
    EXPECT_EQ(valueOf(positionLine, "SAP_DOCMAIN_EL_NUM"), L"2");
}

TEST_F(CustomerPositions, ObjectsBeforeTheFirstWithDocumentsDoNotGetThePosition)
{
    documents(P2, L"0", L"0", L"5", L"0");
    sumLine({P1, P2, E});
    customer.addDocumentPositions(lines, properties);
    ASSERT_EQ(lines.count(), 2u);
    EXPECT_TRUE(positionsUnder(P1).empty());
    ASSERT_EQ(positionsUnder(P2).size(), 1u);
    EXPECT_EQ(positionsUnder(E), positionsUnder(P2));
    EXPECT_EQ(valueOf(positionsUnder(E)[0], "SAP_DOCMAIN_P_NUM"), L"5");
}

TEST_F(CustomerPositions, EachLineWithDocumentsIsFollowedByItsPositionLine)
{
    documents(P1, L"1", L"0", L"0", L"0");
    documents(P2, L"0", L"0", L"0", L"7");
    zel_TableLine* first = sumLine({P1});
    zel_TableLine* without = sumLine({E});
    zel_TableLine* second = sumLine({P2});
    customer.addDocumentPositions(lines, properties);
    ASSERT_EQ(lines.count(), 5u);
    EXPECT_EQ(lines.at(0), first);
    EXPECT_EQ(valueOf(lines.at(1), "SUMLOIDS"), vc_String(loid(positionsUnder(P1).at(0)).c_str()).wstr());
    EXPECT_EQ(lines.at(2), without);
    EXPECT_EQ(lines.at(3), second);
    EXPECT_EQ(valueOf(lines.at(4), "SUMLOIDS"), vc_String(loid(positionsUnder(P2).at(0)).c_str()).wstr());
    EXPECT_NE(positionsUnder(P1), positionsUnder(P2));
}

TEST_F(CustomerPositions, OlderPositionsAreUnlinkedButStayInTheDatabase)
{
    zel_WorldObject* older = olderPosition({P1, E});
    const std::string olderLoid = loid(older);
    documents(P1, L"1", L"0", L"0", L"0");
    // E has no documents: its older position goes all the same, and the line
    // of E alone gets none.
    sumLine({P1});
    sumLine({E});
    customer.addDocumentPositions(lines, properties);
    ASSERT_EQ(lines.count(), 3u);
    ASSERT_EQ(positionsUnder(P1).size(), 1u);
    EXPECT_NE(positionsUnder(P1)[0], older);
    EXPECT_TRUE(positionsUnder(E).empty());
    EXPECT_EQ(db->objectFromLoid(zel_String(olderLoid.c_str())), older);
}

TEST_F(CustomerPositions, WithoutAPositionObjectNothingChangesForTheLine)
{
    zel_WorldObject* older = olderPosition({P1});
    documents(P1, L"1", L"0", L"0", L"0");
    objects->removeDefaultObject(positionDefault);
    sumLine({P1});
    customer.addDocumentPositions(lines, properties);
    EXPECT_EQ(lines.count(), 1u);
    EXPECT_EQ(positionsUnder(P1), std::vector<zel_PropertyObject*>{older});
}

}  // namespace sap_customer_positions_test
