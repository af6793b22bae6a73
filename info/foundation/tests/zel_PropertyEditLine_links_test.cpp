// The property edit line's quick links on a stored project: the objects
// offered and the current link selected, and what a commit links or
// unlinks (a new link, no object chosen, a link that is already there, a
// line without an object to search under), each commit one "EDIT_PROP".

#include "property_edit_line_world.h"

#include "ow_Document.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Project.h"
#include "zel_PropertyEditLine.h"
#include "zel_QuickEditLine.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include <string>
#include <vector>

namespace zel_PropertyEditLine_links_test {

using Objects = std::vector<zel_PropertyObject*>;

class PropertyEditLineLinksTest : public propedittest::PropertyEditLineWorld {
protected:
    void SetUp() override
    {
        PropertyEditLineWorld::SetUp();
        plant = makeIn<zel_Project>(project());
        areaA = world("ZEL-AREA", L"A-1");
        areaB = world("ZEL-AREA", L"B-2");
        unit = world("ZEL-UNIT", L"U-9");
        linkedPipe = world("ZEL-PIPE", L"P-100");
        define("AREA", ow_PropertyDataType::TEXT, ow_PropertyAccessType::QUICKLINK)
            ->setUcFormula(zel_UcString(L"ZEL-AREA.P_name"));
        define("PART", ow_PropertyDataType::TEXT, ow_PropertyAccessType::QUICKCOMPLINK)
            ->setUcFormula(zel_UcString(L"ZEL-AREA:ZEL-UNIT.P_name,P_name"));
        define("INUNIT", ow_PropertyDataType::TEXT, ow_PropertyAccessType::MAJORQUICKLINK)
            ->setUcFormula(zel_UcString(L"ZEL-UNIT.ZEL-AREA.P_name"));
        for (const wchar_t* name : {L"AREA", L"PART", L"INUNIT"})
            linkedPipe->setPropertyText(vc_String(name), vc_String(L""), false);
    }
    zel_WorldObject* world(const char* type, const wchar_t* name)
    {
        zel_WorldObject* made = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
        made->setName(zel_UcString(name));
        plant->addWorldObject(made);
        return made;
    }
    // The STRUCTURE (or COMPOSITE) major objects of the pipe.
    Objects majorsOf(zel_PropertyObject* object, int kind)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectMajorObjectsBySpec(found, kind, zel_TokenString("ZEL-AREA:ZEL-UNIT:VCS-DGRP", ":"),
                                          zel_TokenString("ZEL-AREA:ZEL-UNIT:VCS-DGRP", ":"));
        return sorted(found);
    }
    // The objects the list offers.
    Objects listed(zel_PropertyEditLine* line) { return sorted(line->quickLinkList()->listedObjects()); }
    // Compared as sets: the order is the tree texts' and the walks'.
    static Objects sorted(const vc_Collection<zel_PropertyObject>& objects)
    {
        Objects list;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            list.push_back(objects.at(i));
        std::sort(list.begin(), list.end());
        return list;
    }
    static Objects sorted(std::initializer_list<zel_PropertyObject*> objects)
    {
        Objects list(objects);
        std::sort(list.begin(), list.end());
        return list;
    }

    zel_Project* plant = nullptr;
    zel_WorldObject* areaA = nullptr;
    zel_WorldObject* areaB = nullptr;
    zel_WorldObject* unit = nullptr;
    zel_WorldObject* linkedPipe = nullptr;
};

TEST_F(PropertyEditLineLinksTest, TheListOffersTheObjectsOfTheTypesAndSelectsTheCurrentLink)
{
    areaB->addSubObject(linkedPipe, ow_LinkKind::STRUCTURE);
    zel_PropertyEditLine* line = editLine(L"AREA", linkedPipe);
    ASSERT_NE(line->quickLinkList(), nullptr);
    EXPECT_EQ(line->quickLinkList()->frame(), (VFrame{0, 0, 301, 100}));
    EXPECT_EQ(listed(line), sorted({areaA, areaB}));
    EXPECT_EQ(line->quickLinkList()->entries().front(), L"(none)");
    EXPECT_EQ(line->quickLinkList()->selectedObject(), areaB);
    EXPECT_FALSE(line->noQuickLinkRoot());
    // Without a list of values, the object list's drop-down is the one asked about.
    EXPECT_FALSE(line->isListOpen());
    line->quickLinkList()->notification(zel_QuickEditLine::kDropDownOpen);
    EXPECT_TRUE(line->isListOpen());
    line->quickLinkList()->notification(zel_QuickEditLine::kCloseUp);
    EXPECT_FALSE(line->isListOpen());

    // A composite link of several types.
    unit->addSubObject(linkedPipe, ow_LinkKind::COMPOSITE);
    zel_PropertyEditLine* part = editLine(L"PART", linkedPipe);
    EXPECT_EQ(listed(part), sorted({areaA, areaB, unit}));
    EXPECT_EQ(part->quickLinkList()->selectedObject(), unit);
    // An object has one composite major: a new one replaces it, and a new
    // load selects that.
    areaA->addSubObject(linkedPipe, ow_LinkKind::COMPOSITE);
    ASSERT_EQ(majorsOf(linkedPipe, ow_LinkKind::COMPOSITE), sorted({areaA}));
    part->loadValue();
    EXPECT_EQ(part->quickLinkList()->selectedObject(), areaA);
}

TEST_F(PropertyEditLineLinksTest, TheListIsInTheOrderOfTheTreeTexts)
{
    // Made last, named to come first: the order is the texts', not the making's.
    zel_WorldObject* first = world("ZEL-AREA", L"0-0");
    zel_PropertyEditLine* line = editLine(L"AREA", linkedPipe);
    ASSERT_NE(line->quickLinkList(), nullptr);
    const vc_Collection<zel_PropertyObject>& objects = line->quickLinkList()->listedObjects();
    const std::vector<std::wstring>& entries = line->quickLinkList()->entries();
    ASSERT_EQ(objects.count(), 3u);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(objects.at(0), first);
    EXPECT_EQ(objects.at(1), areaA);
    EXPECT_EQ(objects.at(2), areaB);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        EXPECT_EQ(entries[i + 1], std::wstring(objects.at(i)->treeText().asWChar()));
    EXPECT_TRUE(std::is_sorted(entries.begin() + 1, entries.end()));
}

TEST_F(PropertyEditLineLinksTest, ACommitLinksOrUnlinksTheObject)
{
    struct Case {
        const char* what;
        const wchar_t* property;
        std::vector<zel_WorldObject*> structureBefore;
        zel_WorldObject* choose;  // null: no object
        bool stores;
        std::vector<zel_WorldObject*> structureAfter;
        std::vector<zel_WorldObject*> compositeAfter;
    };
    const Case cases[] = {
        {"a first link", L"AREA", {}, areaA, true, {areaA}, {}},
        {"another area is added", L"AREA", {areaA}, areaB, true, {areaA, areaB}, {}},
        {"the link that is there is not made twice", L"AREA", {areaB}, areaB, false, {areaB}, {}},
        {"no object takes it out of its areas", L"AREA", {areaA, areaB}, nullptr, true, {}, {}},
        {"no object and no link: nothing", L"AREA", {}, nullptr, false, {}, {}},
        {"a unit is no area: it stays", L"AREA", {unit}, nullptr, false, {unit}, {}},
        {"a composite link", L"PART", {}, unit, true, {}, {unit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pipe = world("ZEL-PIPE", L"P-1");
        for (const wchar_t* name : {L"AREA", L"PART"})
            pipe->setPropertyText(vc_String(name), vc_String(L""), false);
        for (zel_WorldObject* major : c.structureBefore)
            major->addSubObject(pipe, ow_LinkKind::STRUCTURE);
        zel_PropertyEditLine* line = editLine(c.property, pipe);
        ASSERT_NE(line->quickLinkList(), nullptr);
        if (c.choose != nullptr)
            line->quickLinkList()->selectObject(c.choose);
        else
            line->quickLinkList()->setSelection(0);
        ASSERT_EQ(line->quickLinkList()->selectedObject(), c.choose);
        endedCommands();
        EXPECT_EQ(line->commitValue(), c.stores);
        EXPECT_EQ(line->stored(), c.stores);
        Objects structure(c.structureAfter.begin(), c.structureAfter.end());
        Objects composite(c.compositeAfter.begin(), c.compositeAfter.end());
        std::sort(structure.begin(), structure.end());
        std::sort(composite.begin(), composite.end());
        EXPECT_EQ(majorsOf(pipe, ow_LinkKind::STRUCTURE), structure);
        EXPECT_EQ(majorsOf(pipe, ow_LinkKind::COMPOSITE), composite);
        EXPECT_EQ(endedCommands(), std::vector<std::wstring>{L"EDIT_PROP"});
        delete line;
    }
}

TEST_F(PropertyEditLineLinksTest, OneChoiceLinksEveryObjectOfTheRow)
{
    zel_WorldObject* second = world("ZEL-PIPE", L"P-200");
    second->setPropertyText(vc_String(L"AREA"), vc_String(L""), false);
    areaB->addSubObject(second, ow_LinkKind::STRUCTURE);
    zel_PropertyEditLine* line = editLine(L"AREA", linkedPipe);
    line->setCommitOnLeave(true);
    line->quickLinkList()->selectObject(areaA);
    vc_Collection<zel_PropertyObject> further;
    further.append(second);
    zel_PropertyEditLine::endCellEdit(line, further);
    EXPECT_EQ(majorsOf(linkedPipe, ow_LinkKind::STRUCTURE), sorted({areaA}));
    EXPECT_EQ(majorsOf(second, ow_LinkKind::STRUCTURE), sorted({areaA, areaB}));
}

// A row of the object dialog's property table: a line that holds the name
// of the property it stands for and a copy of the object's value. The
// edit line over its value lists the links of the object the value
// belongs to, and its choice links that object.
TEST_F(PropertyEditLineLinksTest, ARowForTheValueOfAnObjectListsAndLinksThatObject)
{
    areaB->addSubObject(linkedPipe, ow_LinkKind::STRUCTURE);
    zel_TableLine row;
    row.setPropertyFrom(new zel_Property("P_helpname", zel_UcString(L"AREA"), linkedPipe));
    zel_Property* value = linkedPipe->getProperty(zel_UcString(L"AREA"));
    ASSERT_NE(value, nullptr);
    row.setPropertyFrom(new zel_Property(*value));
    linkedPipe->deleteProperty(value);

    zel_PropertyEditLine* line = editLine(L"P_value", &row);
    ASSERT_NE(line->quickLinkList(), nullptr);
    EXPECT_FALSE(line->noQuickLinkRoot()) << "the object's project is searched";
    EXPECT_EQ(listed(line), sorted({areaA, areaB}));
    EXPECT_EQ(line->quickLinkList()->selectedObject(), areaB) << "the object's link is selected";
    line->quickLinkList()->selectObject(areaA);
    EXPECT_TRUE(line->commitValue());
    EXPECT_EQ(majorsOf(linkedPipe, ow_LinkKind::STRUCTURE), sorted({areaA, areaB}));
    delete line;
}

TEST_F(PropertyEditLineLinksTest, AMajorQuickLinkSearchesUnderTheObjectsMajor)
{
    unit->addSubObject(areaA, ow_LinkKind::STRUCTURE);
    zel_PropertyEditLine* line = editLine(L"INUNIT", linkedPipe);
    // Without a unit above the pipe there is nothing to search under.
    EXPECT_TRUE(line->noQuickLinkRoot());
    line->quickLinkList()->setSelection(0);
    EXPECT_FALSE(line->commitValue());
    delete line;

    unit->addSubObject(linkedPipe, ow_LinkKind::STRUCTURE);
    line = editLine(L"INUNIT", linkedPipe);
    EXPECT_FALSE(line->noQuickLinkRoot());
    EXPECT_EQ(listed(line), sorted({areaA})) << "only the areas below the unit";
    line->quickLinkList()->selectObject(areaA);
    EXPECT_TRUE(line->commitValue());
    EXPECT_EQ(majorsOf(linkedPipe, ow_LinkKind::STRUCTURE), sorted({areaA, unit}));
}

TEST_F(PropertyEditLineLinksTest, ADocumentGoesIntoADocumentGroupOnlyFromTheDatabase)
{
    plant->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    std::wstring folder = plant->getProjectPath().asWChar();
    while (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    win::CreateDirectories(folder);
    newDefinition(project(), "GROUP", "ZEL-RDOC")->setAccessType(ow_PropertyAccessType::QUICKLINK);
    managerOf(project())->definition("GROUP", zel_String("ZEL-RDOC"))->setUcFormula(zel_UcString(L"VCS-DGRP.P_name"));
    zel_WorldObject* group = world("VCS-DGRP", L"Drawings");
    auto* document = makeIn<ow_Document>(project());
    document->setType("ZEL-RDOC");
    plant->addWorldObject(document);
    document->setFileName(zel_UcString(L"plan.txt"));
    document->setPropertyText(vc_String(L"GROUP"), vc_String(L""), false);
    dbtest::writeBytes(win::ToOsPath(document->filePath().asWChar()), "plan");
    ASSERT_FALSE(document->hasNoFile()) << "the file is on disk, not in the database";

    zel_PropertyEditLine* line = editLine(L"GROUP", document);
    ASSERT_NE(line->quickLinkList(), nullptr);
    line->quickLinkList()->selectObject(group);
    ASSERT_EQ(line->quickLinkList()->selectedObject(), group);
    EXPECT_FALSE(line->commitValue());
    EXPECT_TRUE(majorsOf(document, ow_LinkKind::STRUCTURE).empty());

    ASSERT_TRUE(document->storeFileInDatabase());
    EXPECT_TRUE(line->commitValue());
    EXPECT_EQ(majorsOf(document, ow_LinkKind::STRUCTURE), sorted({group}));
}

}  // namespace zel_PropertyEditLine_links_test
