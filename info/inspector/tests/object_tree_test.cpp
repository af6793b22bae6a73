// The object tree of the property-object dialog on the headless core: the
// tree definition of every tree sheet and direction as the tree view reads
// it, the tree's selection making the selected object current (the old one
// written back first, the same object twice taken once, per dialog), the
// direction buttons and the sheet buttons they hide, and the slide and
// drawing buttons of the object taken over.

#include "world_object_test_world.h"

#include "kit_Window.h"
#include "ow_TypeManager.h"
#include "sld_test_builder.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_Property.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_SldView.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace object_tree_test_cpp {

class ObjectTreeTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }
    // A dialog set up on the object as open does it, without the modal run.
    void setUp(zel_PropertyObjectInfo& info, zel_PropertyObject* shown)
    {
        info.loadDialog(L"igendlgc.vrf", L"ZElObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.setUpControls(shown);
        ASSERT_NE(info.treeView(), nullptr);
    }
    // The row of the property of that name; null when none.
    static zel_TableLine* rowOf(zel_PropertyObjectInfo& info, const char* name)
    {
        for (std::uint32_t i = 0; i < info.tableLines().count(); ++i) {
            auto* line = static_cast<zel_TableLine*>(info.tableLines().at(i));
            zel_Property* helpName = line->getProperty(zel_UcString("P_helpname"));
            if (helpName != nullptr && std::wstring(helpName->value().asWChar()) == vc_String(name).wstr())
                return line;
        }
        return nullptr;
    }
    static void editRow(zel_TableLine* row, const wchar_t* value)
    {
        zel_Property edited("P_value", value, nullptr);
        row->setProperty(&edited, false);
    }
    static bool enabled(zel_PropertyObjectInfo& info, const wchar_t* name)
    {
        VWindow* control = info.findControl(name);
        return control != nullptr && control->isEnabled();
    }
    static bool pressed(zel_PropertyObjectInfo& info, const wchar_t* name)
    {
        auto* button = kit_cast<VButton>(info.findControl(name));
        return button != nullptr && button->isPressed();
    }
    // A pump with a component below it, each with a tag of its own.
    void pumpWithMotor()
    {
        pump = object("ZEL-PUMP");
        motor = object("ZEL-MOTOR");
        pump->addSubObject(motor, ow_LinkKind::COMPOSITE);
        pump->setPropertyText(vc_String(L"PUMP_TAG"), vc_String(L"T1"), false);
        motor->setPropertyText(vc_String(L"PUMP_TAG"), vc_String(L"M1"), false);
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* motor = nullptr;
};

TEST_F(ObjectTreeTest, EveryTreeSheetGivesTheViewItsDefinition)
{
    zel_WorldObject* root = object("ZEL-PUMP");
    ow_TypeManager* types = root->typeManager();
    ASSERT_NE(types, nullptr);
    for (const char* code : {"ZEL-PUMP", "ZEL-RDOC", "VCS-MODI", "QBR-TREC", "ZEL-VALVE"})
        types->typeNumber(zel_String(code));
    const std::wstring allButThree =
        vc_String(types->otherTypeCodes(zel_TokenString("ZEL-RDOC,VCS-MODI,QBR-TREC", ",")).asChar()).wstr();
    const std::wstring allButDocs = vc_String(types->otherTypeCodes(zel_TokenString("ZEL-RDOC", ",")).asChar()).wstr();
    ASSERT_NE(allButThree.find(L"ZEL-PUMP"), std::wstring::npos);
    ASSERT_NE(allButDocs.find(L"VCS-MODI"), std::wstring::npos);

    const struct {
        int sheet;
        bool down;
        std::wstring definition;
        int kind;
        bool major;
        int linkKinds;
    } cases[] = {
        {0, true, L"Component;SUB;COMPOSITE;;ZEL-RDOC", 1, false, 0x4},
        {0, false, L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;;;;", 1, true, 0x1 | 0x8 | 0x4},
        {1, true, L"Connections;SUB;CONNECTED;;;;", 3, false, 0x20},
        {1, false, L"Connections;SUB;CONNECTED;;;;", 3, false, 0x20},
        {2, true, L"Graphic;SUB;COMPOSITE,STRUCTURE,GRAPHIC;;" + allButThree + L";" + allButThree, 2, false,
         0x4 | 0x8 | 0x10},
        {3, true, L"DocumentTree;SUB;DOCUMENT;;;", 4, false, 0x2},
        {6, true, L"Structure;SUB;STRUCTURE;;;;", 1, false, 0x8},
        {6, false, L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;;;;", 1, true, 0x1 | 0x8 | 0x4},
        {20, true, L"Structure;SUB;COMPOSITE,STRUCTURE;;" + allButDocs + L";" + allButDocs, 5, false, 0x4 | 0x8},
        {20, false, L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;;" + allButDocs + L";" + allButDocs, 5, true,
         0x1 | 0x8 | 0x4},
        {4, true, L"", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("sheet " + std::to_string(c.sheet) + (c.down ? " down" : " up"));
        const std::wstring made = zel_PropertyObjectInfo::treeDefinitionOf(c.sheet, c.down, types);
        EXPECT_EQ(made, c.definition);
        EXPECT_EQ(zel_PropertyObjectInfo::treeKindOf(c.sheet), c.kind);
        if (made.empty())
            continue;
        zel_TreeView view(VFrame{0, 0, 200, 200}, nullptr, root, nullptr);
        view.setTreeDefinition(zel_UcTokenString(made.c_str(), L";"));
        EXPECT_EQ(view.majorTree(), c.major);
        EXPECT_EQ(view.linkKinds(), c.linkKinds);
        if (c.sheet == 2) {
            // The graphic tree lists only the other types: never documents
            // or modifications.
            EXPECT_EQ(std::wstring(view.typeListA().asWChar()), std::wstring(view.typeListB().asWChar()));
            for (const wchar_t* hidden : {L"ZEL-RDOC", L"VCS-MODI", L"QBR-TREC"})
                EXPECT_EQ(std::wstring(view.typeListB().asWChar()).find(hidden), std::wstring::npos) << hidden;
            EXPECT_FALSE(view.showsModificationTypes());
        }
    }
    EXPECT_EQ(zel_PropertyObjectInfo::treeDefinitionOf(2, true, nullptr), L"Graphic;SUB;COMPOSITE,STRUCTURE,GRAPHIC;;;")
        << "without a type manager the lists are empty";
}

TEST_F(ObjectTreeTest, SelectingInTheTreeMakesTheObjectCurrentAfterWritingTheOldOneBack)
{
    pumpWithMotor();
    zel_PropertyObjectInfo info;
    setUp(info, pump);
    EXPECT_EQ(info.rootObject(), pump);
    EXPECT_EQ(info.currentObject(), pump);
    zel_TableLine* pumpRow = rowOf(info, "PUMP_TAG");
    ASSERT_NE(pumpRow, nullptr);
    editRow(pumpRow, L"T2");

    info.treeView()->selectObject(motor);
    info.onTreeSelection();
    EXPECT_EQ(info.currentObject(), motor);
    EXPECT_EQ(info.lastTakenObject(), motor);
    EXPECT_EQ(pump->getPropertyValue(L"PUMP_TAG"), vc_String(L"T2")) << "the old object's edit is written back";
    zel_TableLine* motorRow = rowOf(info, "PUMP_TAG");
    ASSERT_NE(motorRow, nullptr);
    EXPECT_EQ(std::wstring(motorRow->getProperty(zel_UcString("P_value"))->value().asWChar()), L"M1");

    // The same selection again changes nothing: the edited row stays as it is.
    editRow(motorRow, L"M2");
    info.onTreeSelection();
    EXPECT_EQ(rowOf(info, "PUMP_TAG"), motorRow);
    EXPECT_TRUE(motorRow->isChanged());
    EXPECT_EQ(motor->getPropertyValue(L"PUMP_TAG"), vc_String(L"M1"));

    // Back to the root: the motor's edit goes into the motor.
    info.treeView()->selectObject(pump);
    info.onTreeSelection();
    EXPECT_EQ(info.currentObject(), pump);
    EXPECT_EQ(motor->getPropertyValue(L"PUMP_TAG"), vc_String(L"M2"));
}

TEST_F(ObjectTreeTest, TheObjectTakenOverLastBelongsToOneDialog)
{
    pumpWithMotor();
    zel_PropertyObjectInfo first;
    setUp(first, pump);
    first.treeView()->selectObject(motor);
    first.onTreeSelection();
    ASSERT_EQ(first.currentObject(), motor);

    zel_PropertyObjectInfo second;
    setUp(second, pump);
    EXPECT_EQ(second.lastTakenObject(), nullptr);
    second.treeView()->selectObject(motor);
    second.onTreeSelection();
    EXPECT_EQ(second.currentObject(), motor) << "another dialog takes the object the first took last";

    // A deleted object is forgotten, so nothing compares with it later: the
    // root shown in its place is the object taken over.
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    vc_DeleteAction gone(motor);
    deletes.append(&gone);
    first.objectsChanged(links, changes, created, deletes);
    EXPECT_EQ(first.lastTakenObject(), pump);
    EXPECT_EQ(first.currentObject(), pump) << "the dialog falls back to its root";
    EXPECT_EQ(first.treeView()->selectedObject(), pump) << "and the tree shows it";
}

TEST_F(ObjectTreeTest, SheetsSetTheirButtonsAndTheUpDirectionHidesTheSubObjectSheets)
{
    pumpWithMotor();
    for (const char* code : {"ZEL-PUMP", "ZEL-MOTOR"})
        pump->typeManager()->typeNumber(zel_String(code));
    zel_PropertyObjectInfo info;
    setUp(info, pump);
    EXPECT_TRUE(info.isTreeDown());
    EXPECT_TRUE(pressed(info, L"treedownviewbutton"));

    const struct {
        int sheet;
        bool direction;
        bool managers;
        int kind;
    } sheets[] = {{1, false, true, 3}, {0, true, true, 1},   {2, false, true, 2},
                  {6, true, true, 1},  {3, false, false, 4}, {20, true, true, 5}};
    for (const auto& s : sheets) {
        SCOPED_TRACE("sheet " + std::to_string(s.sheet));
        info.sheetButton(s.sheet) != nullptr ? (void)0 : ADD_FAILURE() << "no sheet button";
        switch (s.sheet) {
        case 0:
            info.onSheet0();
            break;
        case 1:
            info.onSheet1();
            break;
        case 2:
            info.onSheet2();
            break;
        case 3:
            info.onSheet3();
            break;
        case 6:
            info.onSheet6();
            break;
        default:
            info.onSheet20();
            break;
        }
        EXPECT_EQ(enabled(info, L"treedownviewbutton"), s.direction);
        EXPECT_EQ(enabled(info, L"treeupviewbutton"), s.direction);
        EXPECT_EQ(enabled(info, L"callsingleobjectmanager"), s.managers);
        EXPECT_EQ(enabled(info, L"callmultiobjectmanager"), s.managers);
        EXPECT_EQ(info.treeKind(), s.kind);
        EXPECT_EQ(info.currentSheet(), s.sheet);
        EXPECT_EQ(std::wstring(info.treeView()->treeDefinition().asWChar()),
                  zel_PropertyObjectInfo::treeDefinitionOf(s.sheet, true, pump->typeManager()));
    }
    EXPECT_FALSE(info.isCompositeSheet()) << "sheet 20 was chosen last";

    info.onSheet0();
    info.onTreeUp();
    info.showTreeDirection();
    EXPECT_FALSE(info.isTreeDown());
    EXPECT_TRUE(pressed(info, L"treeupviewbutton"));
    EXPECT_FALSE(pressed(info, L"treedownviewbutton"));
    EXPECT_TRUE(info.treeView()->majorTree());
    for (int sheet : {1, 2, 3, 20})
        EXPECT_TRUE(info.sheetButton(sheet)->isHidden()) << sheet;
    info.onSheet6();
    for (int sheet : {1, 2, 3, 20})
        EXPECT_TRUE(info.sheetButton(sheet)->isHidden()) << "still hidden on sheet 6: " << sheet;
    EXPECT_TRUE(info.treeView()->majorTree()) << "sheet 6 upwards lists major objects";

    info.onTreeDown();
    info.showTreeDirection();
    EXPECT_TRUE(pressed(info, L"treedownviewbutton"));
    EXPECT_FALSE(pressed(info, L"treeupviewbutton"));
    EXPECT_EQ(std::wstring(info.treeView()->treeDefinition().asWChar()), L"Component;SUB;STRUCTURE;;;")
        << "sheet 6 cleared the composite-sheet flag";
    for (int sheet : {1, 2, 3, 20})
        EXPECT_FALSE(info.sheetButton(sheet)->isHidden()) << sheet;
    info.onSheet1();
    EXPECT_FALSE(info.sheetButton(2)->isHidden()) << "visible on every sheet again";
}

TEST_F(ObjectTreeTest, AReadOnlyDialogKeepsTheObjectManagerButtonsDisabled)
{
    pumpWithMotor();
    pump->setWriteProtected(true);
    ASSERT_TRUE(pump->isReadOnly());
    ui::Core& core = ui::Core::instance();
    bool managers = true;
    zel_PropertyObjectInfo opened;
    core.script().then([&] {
        opened.onSheet0();
        managers = enabled(opened, L"callsingleobjectmanager") || enabled(opened, L"callmultiobjectmanager");
        core.click(opened.cancelButton()->handle());
    });
    opened.open(pump);
    EXPECT_TRUE(opened.isReadOnlyDialog());
    EXPECT_FALSE(managers);
}

TEST_F(ObjectTreeTest, TheSlideFollowsTheTypeAndTheDrawingButtonsTheGraphics)
{
    const std::filesystem::path library = std::filesystem::path(::testing::TempDir()) / "object_tree_library";
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "object_tree_root";
    std::filesystem::create_directories(library / "PICTURES");
    std::filesystem::create_directories(root / "Slides");
    sldtest::house(sldtest::Layout::LittleEndian).writeTo((library / "PICTURES" / "ZEL-PUMP.sld").string());
    vc_EnvironmentScope bib(vc_String(L"BIB_PATH"), vc_String(library.wstring().c_str()));
    vc_EnvironmentScope rootPath(vc_String(L"ROOT_PATH"), vc_String(root.wstring().c_str()));
    const std::wstring noPicture = (root / "Slides" / "nopic.sld").wstring();

    const struct {
        const char* type;
        std::wstring slide;
    } types[] = {{"ZEL-PUMP", (library / "PICTURES" / "ZEL-PUMP.sld").wstring()},
                 {"ZEL-MOTOR", noPicture},
                 {"../ZEL-PUMP", noPicture},
                 {"", noPicture}};
    for (const auto& t : types)
        EXPECT_EQ(zel_PropertyObjectInfo::slideFileOf(zel_String(t.type)), t.slide) << t.type;

    pumpWithMotor();
    zel_PropertyObjectInfo info;
    setUp(info, pump);
    ASSERT_NE(info.slideView(), nullptr);
    EXPECT_EQ(std::wstring(info.slideView()->fileName().asWChar()), types[0].slide);
    info.treeView()->selectObject(motor);
    info.onTreeSelection();
    EXPECT_EQ(std::wstring(info.slideView()->fileName().asWChar()), noPicture);
    for (const wchar_t* button : {L"openwithviewer", L"panobject", L"viewobjectindrawing"})
        EXPECT_FALSE(enabled(info, button)) << "no graphics in drawings: " << std::wstring(button);
}

}  // namespace object_tree_test_cpp
