#pragma once
// The world of the not-placed objects dialog: the stored project of the
// plant-object tests with two current graphic keys (3D first, then 2D),
// graphic entries and object graphics made per key (in a drawing or in
// none), tree definitions of the session, the layouts of the layer and
// helpers that load the dialog without running it.
//
//   Area (ZEL-AREA)
//   +- Unit 1 (ZEL-UNIT)
//   |  +- Pump (ZEL-PUMP)
//   |  +- Motor (ZEL-MOTR)
//   +- Unit 2 (ZEL-UNIT)
//      +- Valve (ZEL-VALV)
//
// The objects get their entries and graphics in each test.

#include "info_test_support.h"
#include "world_object_test_world.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "win_system.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_NonplacedDialog.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nptest {

// The definitions of the session: the structure tree is the default of
// areas, the composite tree of units.
constexpr const wchar_t* kStructureTree = L"NP_STRUCTURE;SUB;STRUCTURE;ZEL-AREA;;";
constexpr const wchar_t* kCompositeTree = L"NP_COMPOSITE;SUB;STRUCTURE,COMPOSITE;ZEL-UNIT;;";
constexpr const wchar_t* kMajorTree = L"NP_ABOVE;MAJOR;STRUCTURE;;;";

inline std::string narrow(const zel_UcString& text)
{
    std::string out;
    for (wchar_t c : std::wstring(text.asWChar()))
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline std::vector<std::string> names(const vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        out.push_back(narrow(objects.at(i)->name()));
    return out;
}

class NotPlacedWorld : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        threeD.setReality(0);
        twoD.setReality(1);
        keys().clear();
        keys().append(&threeD);
        keys().append(&twoD);
        giu_GuiContext::instance().clearTreeDefinitions();
        define({kStructureTree, kCompositeTree, kMajorTree});
        zel_NonplacedDialog::lastTreeDefinitionIndex() = -1;
        area = named(object("ZEL-AREA"), L"Area");
        unit1 = named(object("ZEL-UNIT", area), L"Unit 1");
        unit2 = named(object("ZEL-UNIT", area), L"Unit 2");
        pump = named(object("ZEL-PUMP", unit1), L"Pump");
        motor = named(object("ZEL-MOTR", unit1), L"Motor");
        valve = named(object("ZEL-VALV", unit2), L"Valve");
        drawing = makeIn<zel_CadDrawing>(project());
    }
    void TearDown() override
    {
        keys().clear();
        giu_GuiContext::instance().clearTreeDefinitions();
        zel_NonplacedDialog::lastTreeDefinitionIndex() = -1;
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }

    static vc_Collection<zel_GraphicKey>& keys() { return *ow_UtilityContext::instance().entryCollection(); }
    static void define(std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* text : texts)
            giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(text, L";"));
    }
    static zel_WorldObject* named(zel_WorldObject* object, const wchar_t* name)
    {
        object->setName(zel_UcString(name));
        return object;
    }

    // A graphic entry of the object for the key (graphic type 4: a
    // construction set), showing the slide file.
    static void giveEntry(zel_ObjectWithGraphic* object, const zel_GraphicKey& key, int graphicType = 0,
                          const wchar_t* file = L"pump.dwg")
    {
        zel_GraphicEntry entry(object->graphicEntryManager(), key, zel_UcString(file), object->type(), graphicType,
                               zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        object->addGraphicEntry(&entry);
    }
    // An object graphic of the object's entry for the key, in the drawing
    // or in none.
    zel_XObjectGraphic* giveGraphic(zel_ObjectWithGraphic* object, const zel_GraphicKey& key, bool inDrawing)
    {
        zel_GraphicEntry* handle = object->findGraphicEntry(key, false);
        EXPECT_NE(handle, nullptr) << "the key has no entry";
        if (handle == nullptr)
            return nullptr;
        zel_XObjectGraphic* graphic = nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(object);
            graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(*handle);
        }
        zel_GraphicEntry::deleteEntry(&handle);
        object->addObjectGraphic(graphic);
        if (inDrawing)
            drawing->addXCadObject(graphic);
        return graphic;
    }
    static int graphicCount(zel_ObjectWithGraphic* object)
    {
        vc_Collection<zel_XObjectGraphic> graphics;
        object->getObjectGraphics(graphics);
        return static_cast<int>(graphics.count());
    }

    // A dialog loaded and bound on the root, not run.
    static std::unique_ptr<zel_NonplacedDialog> prepared(zel_PropertyObject* root)
    {
        auto dialog = std::make_unique<zel_NonplacedDialog>();
        EXPECT_TRUE(dialog->prepare(root));
        return dialog;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    // Held on the heap: a key's destructor may throw, a test's may not.
    std::unique_ptr<zel_GraphicKey> threeDKey = std::make_unique<zel_GraphicKey>();
    std::unique_ptr<zel_GraphicKey> twoDKey = std::make_unique<zel_GraphicKey>();
    zel_GraphicKey& threeD = *threeDKey;
    zel_GraphicKey& twoD = *twoDKey;
    zel_WorldObject* area = nullptr;
    zel_WorldObject* unit1 = nullptr;
    zel_WorldObject* unit2 = nullptr;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* motor = nullptr;
    zel_WorldObject* valve = nullptr;
    zel_CadDrawing* drawing = nullptr;
};

}  // namespace nptest
