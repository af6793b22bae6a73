// Object graphics on real databases: what a new graphic holds, the marker lookup, the rights and 3D lock it
// takes from its plant object, its built-in properties and type text, what its graphic entry decides, and the
// layer, colour and lock values it derives from its object and project and from the layer table.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "PClass.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace projecttest {
namespace {

struct GraphicFields : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
    using zel_XObjectGraphic::pPropertyTexts;
    static constexpr auto options = &GraphicFields::pOptions;
};
struct ObjectOptions : zel_PropertyObject {
    static constexpr auto options = &ObjectOptions::pOptions;
};
struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
    using ow_GraphicEntry::pGraphicType;
    using ow_GraphicEntry::pUcUserLayer;
};
struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
    using zel_GraphicKey::pViewType;
};

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

std::string text(zel_PropertyObject* object, const wchar_t* name, bool* readOnly = nullptr)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    const std::string result = cadtest::narrow(value->value());
    if (readOnly)
        *readOnly = value->isReadOnly();
    object->deleteProperty(value);
    return result;
}

void put(zel_PropertyObject* object, const char* name, const char* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

class CadGraphicTest : public ProjectTest {
protected:
    void TearDown() override
    {
        host.detach();
        ::unsetenv("LAYER_TABLE");
        ProjectTest::TearDown();
    }

    static ow_GraphicEntry* entry(int reality, int type = 0, const char* viewType = "PID")
    {
        auto* e = make<ow_GraphicEntry>();
        zel_GraphicKey& key = e->*(&EntryFields::pGraphicKey);
        key.*(&KeyFields::pReal) = reality;
        key.*(&KeyFields::pViewType) = zel_String(viewType);
        e->*(&EntryFields::pGraphicType) = type;
        return e;
    }
    // A graphic of the owner (none for null) with an entry of the reality (none when negative).
    static zel_XObjectGraphic* graphic(zel_ObjectWithGraphic* owner, int reality = -1, int type = 0)
    {
        auto* g = make<zel_XObjectGraphic>(reality >= 0 ? entry(reality, type) : nullptr);
        if (owner)
            owner->addObjectGraphic(g);
        return g;
    }
    static zel_XConnectionMarker* marker(zel_XObjectGraphic* on, const char* name)
    {
        auto* m = make<zel_XConnectionMarker>();
        m->setName(zel_UcString(name));
        (on->*(&GraphicFields::pConnectionMarker)).add(m);
        return m;
    }

    cadtest::FakeCadHost host;
};

// --- a new graphic ---------------------------------------------------------------------------------------------

TEST_F(CadGraphicTest, ANewGraphicHoldsItsTypeAndTheEightEmptyValues)
{
    zel_XObjectGraphic* g = graphic(nullptr);
    EXPECT_STREQ(g->type().asChar(), "ObjectGraphic");
    EXPECT_FALSE(g->isNoAreaUpdate());
    EXPECT_FALSE(g->isUpdatePending());
    EXPECT_EQ(g->graphicEntry(), nullptr);
    for (const wchar_t* name : {L"P_rasterpos", L"P_rasterpos_x", L"P_rasterpos_y", L"P_blockfilename",
                                L"PropTextLayer", L"UserLayer", L"LayerColor", L"LayerLock"})
        EXPECT_EQ(text(g, name), "") << cadtest::narrow(zel_UcString(name));

    ow_GraphicEntry* e = entry(zel_GraphicKey::Real3D);
    zel_XObjectGraphic* withEntry = make<zel_XObjectGraphic>(e);
    EXPECT_EQ(withEntry->graphicEntry(), e);
    EXPECT_EQ(withEntry->reality(), 0);
}

// Everything a graphic holds comes back from the store in a fresh read: its entry (not owned, shared), its texts
// and markers with their back links, its plant object listing it, its bits, type and the eight values.
TEST_F(CadGraphicTest, AGraphicComesBackFromTheStoreWithItsLinksBitsAndValues)
{
    zel_WorldObject* owner = world("ZEL-PIPE");
    ow_GraphicEntry* shared = entry(zel_GraphicKey::Real2D);
    auto* g = make<zel_XObjectGraphic>(shared);
    owner->addObjectGraphic(g);
    auto* label = make<zel_XPropertyText>();
    (g->*(&GraphicFields::pPropertyTexts)).add(label);
    zel_XConnectionMarker* end = marker(g, "2");
    g->setUpdatePending(true);
    g->setEntityUpdateNeeded(true);
    put(g, "UserLayer", "PIPES");
    ASSERT_EQ(label->objectGraphic(), g);
    ASSERT_EQ(end->objectGraphic(), g);
    db->commit();

    const PLink graphicLink(g), ownerLink(owner), entryLink(shared), textLink(label), markerLink(end);
    for (const PLink* link : {&graphicLink, &ownerLink, &entryLink, &textLink, &markerLink})
        PLink(*link).releaseobj();
    ASSERT_FALSE(graphicLink.is_pinned());

    auto* back = graphicLink.as<zel_XObjectGraphic>();
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->type().asChar(), "ObjectGraphic");
    EXPECT_EQ(back->options(), 0x208u);
    EXPECT_EQ(back->graphicEntry(), entryLink.as<ow_GraphicEntry>());
    EXPECT_EQ(back->graphicObject(), ownerLink.as<zel_ObjectWithGraphic>());
    EXPECT_EQ(textLink.as<zel_XPropertyText>()->objectGraphic(), back);
    EXPECT_EQ(back->findConnectionMarker(zel_String("2")), markerLink.as<zel_XConnectionMarker>());
    EXPECT_EQ(markerLink.as<zel_XConnectionMarker>()->objectGraphic(), back);
    vc_Collection<zel_XObjectGraphic> listed;
    ownerLink.as<zel_ObjectWithGraphic>()->getObjectGraphics(listed);
    ASSERT_EQ(listed.count(), 1u);
    EXPECT_EQ(listed.at(0), back);
    EXPECT_EQ(text(back, L"UserLayer"), "PIPES");
    for (const wchar_t* name : {L"P_rasterpos", L"P_rasterpos_x", L"P_rasterpos_y", L"P_blockfilename",
                                L"PropTextLayer", L"LayerColor", L"LayerLock"})
        EXPECT_EQ(text(back, name), "") << cadtest::narrow(zel_UcString(name));
}

TEST_F(CadGraphicTest, OptionBitsOfAGraphicAreItsOwn)
{
    zel_XObjectGraphic* g = graphic(nullptr);
    g->setEntityUpdateNeeded(true);
    g->setUpdatePending(true);
    EXPECT_EQ(g->options(), 0x208u);
    g->setNoAreaUpdate(true);
    g->setEntityUpdateNeeded(false);
    EXPECT_EQ(g->options(), 0xcu);
    EXPECT_TRUE(g->isNoAreaUpdate());
    EXPECT_FALSE(g->isEntityUpdateNeeded());
}

TEST_F(CadGraphicTest, MarkersAreFoundByNameInListOrder)
{
    zel_XObjectGraphic* g = graphic(nullptr);
    zel_XConnectionMarker* first = marker(g, "1");
    marker(g, "2");
    zel_XConnectionMarker* twin = marker(g, "1");
    ASSERT_NE(first, twin);
    EXPECT_EQ(g->findConnectionMarker(zel_String("1")), first);
    EXPECT_EQ(g->findConnectionMarker(zel_String("3")), nullptr);
    EXPECT_EQ(g->findConnectionMarker(zel_String("")), nullptr);
    vc_Collection<zel_XConnectionMarker> all;
    g->getConnectionMarkers(all);
    EXPECT_EQ(all.count(), 3u);
}

// --- rights and lock from the plant object ---------------------------------------------------------------------

TEST_F(CadGraphicTest, TheThreeDLockFollowsTheObjectOnlyForThreeDGraphics)
{
    struct Case {
        int reality;  // -1 no entry
        bool ownerLocked;
        bool ownBit;
        bool expected;
    } cases[] = {
        {0, true, false, true},  {0, false, false, false}, {-1, true, false, true},
        {1, true, false, false}, {2, true, false, false},  {3, true, false, false},
        {4, true, false, false}, {1, false, true, true},   {-1, false, true, true},
    };
    for (const Case& c : cases) {
        zel_WorldObject* owner = world("ZEL-PIPE");
        owner->set3dLocked(c.ownerLocked);
        zel_XObjectGraphic* g = graphic(owner, c.reality);
        if (c.ownBit)
            g->*GraphicFields::options |= 0x200000;
        EXPECT_EQ(g->is3dLocked(), c.expected) << c.reality << " " << c.ownerLocked << " " << c.ownBit;
    }
}

TEST_F(CadGraphicTest, ReadOnlyAndAccessFollowThePlantObjectUnlessTheGraphicDecides)
{
    zel_WorldObject* owner = world("ZEL-PIPE");
    zel_XObjectGraphic* g = graphic(owner, 2);
    zel_XObjectGraphic* alone = graphic(nullptr, 2);
    EXPECT_FALSE(g->isReadOnly());
    EXPECT_FALSE(alone->isReadOnly());
    EXPECT_FALSE(alone->isAccessDenied());

    owner->*ObjectOptions::options |= 0x2000;
    EXPECT_TRUE(g->isReadOnly());

    // The graphic's own access-list bit decides without the object: no access list, no refusal.
    g->*GraphicFields::options |= 0x100000;
    EXPECT_FALSE(g->isReadOnly());
    EXPECT_FALSE(g->isAccessDenied());

    alone->*GraphicFields::options |= 0x2000;
    EXPECT_TRUE(alone->isReadOnly());
}

// --- built-in properties and type text -------------------------------------------------------------------------

TEST_F(CadGraphicTest, TypeTextAndKeyValuesFollowTheReality)
{
    struct Case {
        int reality;
        const char* typeText;
        const char* realityName;
    } cases[] = {{0, "3DSYMBOL", "3D"},  {1, "2DSYMBOL", "2D"}, {2, "SYMBOL", "SYMBOL"},
                 {3, "GRATEXT", "TEXT"}, {4, "", "LAYOUT"},     {-1, "", "<none>"}};
    for (const Case& c : cases) {
        zel_XObjectGraphic* g = graphic(nullptr, c.reality);
        zel_String* type = g->typeCopy();
        EXPECT_STREQ(type->asChar(), c.typeText) << c.reality;
        delete type;
        bool readOnly = false;
        EXPECT_EQ(text(g, L"P_grareal", &readOnly), c.realityName) << c.reality;
        if (c.reality >= 0) {
            EXPECT_TRUE(readOnly);
            zel_Property* norm = g->getProperty(zel_UcString(L"P_granorm"));
            ASSERT_NE(norm, nullptr);
            EXPECT_EQ(std::wstring(norm->value().asWChar()), L"\u00D6NORM");
            g->deleteProperty(norm);
            EXPECT_NE(text(g, L"P_viewtype"), "<none>");
        } else {
            EXPECT_EQ(text(g, L"P_granorm"), "<none>");
            EXPECT_EQ(text(g, L"P_viewtype"), "<none>");
        }
    }
}

TEST_F(CadGraphicTest, OriginAndDrawingNameAreAnsweredReadOnly)
{
    zel_XObjectGraphic* g = graphic(nullptr);
    EXPECT_EQ(text(g, L"P_drawingname"), "<none>");
    bool readOnly = false;
    zel_Property* x = g->getProperty(zel_UcString(L"P_originX"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->doubleValue(), 0.0);
    EXPECT_TRUE(x->isReadOnly());
    g->deleteProperty(x);

    g->setOrigin(zel_Point(1.5, -2.0, 3.25));
    zel_Property* y = g->getProperty(zel_UcString(L"P_originY"));
    zel_Property* z = g->getProperty(zel_UcString(L"P_originZ"));
    ASSERT_NE(y, nullptr);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(y->doubleValue(), -2.0);
    EXPECT_EQ(z->doubleValue(), 3.25);
    g->deleteProperty(y);
    g->deleteProperty(z);
    EXPECT_EQ(g->getProperty(zel_UcString(L"p_originx")), nullptr);  // names are exact

    zel_CadDrawing* drawing = make<zel_CadDrawing>();
    drawing->setName(zel_UcString(L"PID-100"));
    drawing->addXCadObject(g);
    EXPECT_EQ(text(g, L"P_drawingname", &readOnly), "PID-100");
    EXPECT_TRUE(readOnly);
}

TEST_F(CadGraphicTest, TheListOfBuiltInsStartsWithTheFourNamesOnlyWithFlagFour)
{
    zel_XObjectGraphic* g = graphic(nullptr, 2);
    for (int flags : {4, 8}) {
        vc_Collection<zel_Property> values;
        g->getProperties(values, flags);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < values.count(); ++i)
            names.push_back(values.at(i)->name().asChar());
        g->deletePropertyList(values);
        const std::vector<std::string> four = {"P_drawingname", "P_granorm", "P_grareal", "P_viewtype"};
        if (flags & 4) {
            ASSERT_GE(names.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), four);
        } else {
            for (const std::string& name : four)
                EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        }
    }
}

// --- graphic entry and key -------------------------------------------------------------------------------------

TEST_F(CadGraphicTest, WithoutEntryNothingIsDecidedOrChanged)
{
    zel_WorldObject* owner = world("ZEL-PIPE");
    zel_XObjectGraphic* g = graphic(owner);
    EXPECT_EQ(g->getGraphicEntry(), nullptr);
    EXPECT_EQ(g->getGraphicKey().getReality(), zel_GraphicKey::Symbol);
    EXPECT_FALSE(g->is3d());
    EXPECT_FALSE(g->isParametric());
    EXPECT_FALSE(g->hasGraphicKey(zel_GraphicKey()));
    EXPECT_FALSE(g->isMainGraphicInDrawing());
    EXPECT_EQ(cadtest::narrow(g->propertyAssignmentValue(L"DN")), "");
    g->setGraphicKey(zel_GraphicKey());
    EXPECT_EQ(g->graphicEntry(), nullptr);
    zel_GraphicEntry* none = nullptr;
    EXPECT_FALSE(g->deleteGraphicEntry(none));

    // With an entry but without plant object there is no handle and no main graphic.
    zel_XObjectGraphic* alone = graphic(nullptr, 1);
    EXPECT_EQ(alone->getGraphicEntry(), nullptr);
    EXPECT_FALSE(alone->isMainGraphicInDrawing());
    EXPECT_EQ(alone->flowDependency(), 0);
}

TEST_F(CadGraphicTest, VariantsAndPartShapesAreParametric)
{
    struct Case {
        int type;
        bool parametric;
    } cases[] = {{0, false},  {1, false},  {8, false},  {19, false}, {20, true},
                 {21, false}, {99, false}, {100, true}, {150, true}};
    for (const Case& c : cases)
        EXPECT_EQ(graphic(nullptr, 0, c.type)->isParametric(), c.parametric) << c.type;
}

TEST_F(CadGraphicTest, AHandleOfTheEntryGoesBackThroughDelete)
{
    zel_WorldObject* owner = world("ZEL-PIPE");
    zel_XObjectGraphic* g = graphic(owner, 2);
    zel_GraphicEntry* handle = g->getGraphicEntry();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->entry(), g->graphicEntry());
    EXPECT_TRUE(g->deleteGraphicEntry(handle));
    EXPECT_EQ(handle, nullptr);
}

TEST_F(CadGraphicTest, ChangingTheKeyChangesItForEveryGraphicOfTheEntry)
{
    ow_GraphicEntry* shared = entry(1);
    zel_XObjectGraphic* a = make<zel_XObjectGraphic>(shared);
    zel_XObjectGraphic* b = make<zel_XObjectGraphic>(shared);
    zel_GraphicKey threeD;
    threeD.setReality(zel_GraphicKey::Real3D);
    threeD.setViewType(zel_String("PID"));
    EXPECT_FALSE(b->hasGraphicKey(threeD));
    a->setGraphicKey(threeD);
    EXPECT_TRUE(b->hasGraphicKey(threeD));
    EXPECT_TRUE(b->is3d());
    EXPECT_EQ(b->getGraphicKey().getReality(), 0);
}

TEST_F(CadGraphicTest, TheMainGraphicIsTheOneOfLowestRealityInItsDrawing)
{
    zel_CadDrawing* here = make<zel_CadDrawing>();
    zel_CadDrawing* there = make<zel_CadDrawing>();
    struct Case {
        int reality;
        int otherReality;  // -1: no other graphic
        bool otherHere;
        bool main;
    } cases[] = {
        {0, 0, true, true},    // 3D beside 3D
        {3, -1, true, false},  // TEXT, even alone
        {1, 0, true, false},   // 2D beside a 3D graphic in the same drawing
        {1, 0, false, true},   // ... in another drawing
        {1, 2, true, true},    // beside a symbol
        {2, 1, true, false},  {1, -1, true, true},
    };
    for (const Case& c : cases) {
        zel_WorldObject* owner = world("ZEL-PIPE");
        zel_XObjectGraphic* g = graphic(owner, c.reality);
        here->addXCadObject(g);
        if (c.otherReality >= 0) {
            zel_XObjectGraphic* other = graphic(owner, c.otherReality);
            (c.otherHere ? here : there)->addXCadObject(other);
        }
        EXPECT_EQ(g->isMainGraphicInDrawing(), c.main) << c.reality << " " << c.otherReality << " " << c.otherHere;
    }
}

TEST_F(CadGraphicTest, AnAssignmentIsFoundByItsExactName)
{
    zel_WorldObject* owner = world("ZEL-PIPE");
    zel_XObjectGraphic* g = graphic(owner, 0, 100);
    ow_GraphicEntry* e = g->graphicEntry();
    for (const char* assignment : {"DN;NOMINAL_SIZE", "LEN;LENGTH", "DN;OTHER"}) {
        auto* token = make<zel_TokenString>(zel_String(assignment), zel_String(";"));
        e->addPropertyAssignment(token);
    }
    EXPECT_EQ(cadtest::narrow(g->propertyAssignmentValue(L"DN")), "NOMINAL_SIZE");
    EXPECT_EQ(cadtest::narrow(g->propertyAssignmentValue(L"LEN")), "LENGTH");
    EXPECT_EQ(cadtest::narrow(g->propertyAssignmentValue(L"dn")), "");
    EXPECT_EQ(cadtest::narrow(g->propertyAssignmentValue(L"NONE")), "");
}

TEST_F(CadGraphicTest, TheFlowDependencyIsTheObjectsNumber)
{
    struct Case {
        const char* value;  // null: no property
        int expected;
    } cases[] = {{"2", 2}, {"abc", 0}, {"", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        zel_WorldObject* owner = world("ZEL-PIPE");
        if (c.value)
            put(owner, "FLOWDEPEND", c.value);
        EXPECT_EQ(graphic(owner, 2)->flowDependency(), c.expected) << (c.value ? c.value : "none");
    }
}

// --- layers and colours ----------------------------------------------------------------------------------------

class CadLayerTest : public CadGraphicTest {
protected:
    // A plant object of the project and its graphic, with "Layer" and "Color" defined on the graphic.
    zel_XObjectGraphic* layered(int reality, zel_WorldObject*& owner)
    {
        owner = world("ZEL-PIPE");
        zel_XObjectGraphic* g = graphic(owner, reality);
        put(g, "Layer", "");
        put(g, "Color", "");
        return g;
    }
};

TEST_F(CadLayerTest, TheProjectSwitchDecidesWhetherAnythingIsDerived)
{
    struct Case {
        int reality;
        const char* threeD;  // "3D_LAYER", null: not set
        const char* pid;     // "PID_LAYER"
        int expected;
    } cases[] = {
        {0, nullptr, nullptr, 0}, {0, "on", "ON", 0},    {0, "ON ", nullptr, 0}, {0, "ON", nullptr, 1},
        {1, "ON", nullptr, 0},    {1, nullptr, "ON", 1}, {2, nullptr, "ON", 1},  {3, "ON", "OFF", 0},
    };
    for (const Case& c : cases) {
        zel_Project* own = newProject();
        if (c.threeD)
            put(own, "3D_LAYER", c.threeD);
        if (c.pid)
            put(own, "PID_LAYER", c.pid);
        zel_WorldObject* owner = worldIn(own, "ZEL-PIPE");
        zel_XObjectGraphic* g = graphic(owner, c.reality);
        put(g, "Layer", "");
        put(owner, "LAYER", "PIPES");
        EXPECT_EQ(g->determineLayerProperties(), c.expected)
            << c.reality << " " << (c.threeD ? c.threeD : "-") << " " << (c.pid ? c.pid : "-");
        EXPECT_EQ(text(g, L"Layer"), c.expected ? "PIPES" : "");
    }
}

TEST_F(CadLayerTest, ResultBitsCountLayerColourAndLock)
{
    put(project, "3D_LAYER", "ON");
    put(project, "PID_LAYER", "ON");
    struct Case {
        int reality;
        const char* layer;
        const char* geomColour;
        const char* colour;
        bool locked;
        int expected;
        const char* lock;  // "LayerLock" afterwards
    } cases[] = {
        {0, "PIPES", nullptr, nullptr, false, 1, ""},  // "LayerLock" is not true and not locked: unchanged
        {1, nullptr, nullptr, "3", false, 2, ""},
        {1, "PIPES", nullptr, "3", false, 3, ""},
        {0, "PIPES", "5", nullptr, false, 1, ""},
        {0, "PIPES", nullptr, nullptr, true, 5, "1"},  // a locked object's lock is written with its layer
        {1, "PIPES", nullptr, nullptr, true, 1, ""},   // the lock counts for 3D graphics only
        {0, nullptr, "", nullptr, false, 0, ""},       // an empty colour takes nothing
    };
    for (const Case& c : cases) {
        zel_WorldObject* owner = nullptr;
        zel_XObjectGraphic* g = layered(c.reality, owner);
        if (c.layer)
            put(owner, "LAYER", c.layer);
        if (c.geomColour)
            put(owner, "GEOM_COL", c.geomColour);
        if (c.colour)
            put(owner, "COLOR", c.colour);
        owner->set3dLocked(c.locked);
        EXPECT_EQ(g->determineLayerProperties(), c.expected) << c.reality << " " << (c.layer ? c.layer : "-");
        EXPECT_EQ(text(g, L"LayerLock"), c.lock);
        if (c.geomColour && *c.geomColour) {
            EXPECT_EQ(text(g, L"LayerColor"), c.geomColour);
        }
        if (c.colour) {
            EXPECT_EQ(text(g, L"Color"), c.colour);
        }
        // Nothing left to do the second time, unless the lock is written again with a changed layer.
        EXPECT_EQ(g->determineLayerProperties(), 0);
    }
}

TEST_F(CadLayerTest, APresentHostThatRefusesLayerDataStopsTheDerivation)
{
    put(project, "3D_LAYER", "ON");
    zel_WorldObject* owner = nullptr;
    zel_XObjectGraphic* g = layered(0, owner);
    put(owner, "LAYER", "PIPES");
    host.attach();
    host.failing.insert("layerDataEnabled");
    EXPECT_EQ(g->determineLayerProperties(), 0);
    EXPECT_EQ(text(g, L"Layer"), "");
    zel_UcString layer(L"kept"), lineType(L"kept");
    int colour = -1;
    EXPECT_EQ(g->getLayerSettings(layer, colour, lineType), 0);
    EXPECT_EQ(cadtest::narrow(layer), "kept");
    EXPECT_EQ(colour, -1);
    host.failing.clear();
    EXPECT_EQ(g->determineLayerProperties(), 1);
    EXPECT_EQ(text(g, L"Layer"), "PIPES");
}

TEST_F(CadLayerTest, InsulationAndCollectionValuesGoToParametricThreeDGraphics)
{
    struct Case {
        int reality;
        int type;
        const char* property;  // null: nothing taken
    } cases[] = {
        {0, 20, "VC3D_VARIANTENTITY_LAYERCOL_INSU"},
        {0, 100, nullptr},  // filled in below from the type's keyword
        {1, 20, nullptr},
        {0, 19, nullptr},
    };
    for (const Case& c : cases) {
        zel_WorldObject* owner = world("ZEL-PIPE");
        zel_XObjectGraphic* g = graphic(owner, c.reality, c.type);
        std::string property = c.property ? c.property : "";
        if (c.type == 100 && c.reality == 0)
            property = std::string(ow_GraphicEntry::getGraphicTypeName(100)) + "_LAYERCOL_INSU";
        const std::string other = property.empty() ? "VC3D_VARIANTENTITY_LAYERCOL_INSU" : property;
        put(g, other.c_str(), "old");
        put(owner, "LAYERCOL_INSU", "7");
        vc_Collection<zel_Property> changed;
        g->updateInsulationCollectionProperties(changed);
        const std::wstring wide(other.begin(), other.end());
        if (property.empty()) {
            EXPECT_EQ(changed.count(), 0u) << c.reality << " " << c.type;
            EXPECT_EQ(text(g, wide.c_str()), "old");
        } else {
            ASSERT_EQ(changed.count(), 1u) << property;
            EXPECT_STREQ(changed.at(0)->name().asChar(), property.c_str());
            EXPECT_EQ(text(g, wide.c_str()), "7");
        }
        g->deletePropertyList(changed);
    }
}

// The layer table of three rows, for the object type, the kind and the user layer.
class LayerTableTest : public CadGraphicTest {
protected:
    void SetUp() override
    {
        CadGraphicTest::SetUp();
        m_table = std::filesystem::temp_directory_path() / ("layers-" + std::to_string(::getpid()) + ".tab");
        std::ofstream out(m_table);
        out << "# type;kind;user layer;layer;further;colour;linetype\n"
            << "ZEL-PIPE;3D;;PIPE_3D;x;3;DASHED\n"
            << "ZEL-PIPE;TEXT;;PIPE_TEXT;;5;CONTINUOUS\n"
            << "*;SYMBOL;USER1;SYMBOLS_USER1;;7;DOT\n";
        out.close();
        ::setenv("LAYER_TABLE", m_table.c_str(), 1);
    }
    void TearDown() override
    {
        std::filesystem::remove(m_table);
        CadGraphicTest::TearDown();
    }
    struct Settings {
        int found;
        std::string layer;
        int colour;
        std::string lineType;
    };
    static Settings settingsOf(zel_XObjectGraphic* g)
    {
        zel_UcString layer, lineType;
        int colour = -1;
        const int found = g->getLayerSettings(layer, colour, lineType);
        return {found, cadtest::narrow(layer), colour, cadtest::narrow(lineType)};
    }

    std::filesystem::path m_table;
};

TEST_F(LayerTableTest, TheRowOfTypeKindAndUserLayerGivesTheSettings)
{
    struct Case {
        const char* type;
        int reality;
        const char* userLayer;  // the entry's user layer
        const char* ownLayer;   // the graphic's "Layer", null: none
        Settings expected;
    } cases[] = {
        {"ZEL-PIPE", 0, "", nullptr, {1, "PIPE_3D", 3, "DASHED"}},
        {"ZEL-PIPE", 3, "", nullptr, {1, "PIPE_TEXT", 5, "CONTINUOUS"}},
        {"ZEL-PUMP", 2, "USER1", nullptr, {1, "SYMBOLS_USER1", 7, "DOT"}},
        {"ZEL-PUMP", 2, "USER2", nullptr, {0, "NOT_DEFINED", 256, "CONTINUOUS"}},
        {"ZEL-PUMP", 1, "", nullptr, {0, "NOT_DEFINED", 256, "CONTINUOUS"}},
        {"ZEL-PIPE", 0, "", "OWN", {1, "OWN", 3, "DASHED"}},
        {"ZEL-PIPE", 0, "", "~~~", {1, "PIPE_3D", 3, "DASHED"}},
        {"ZEL-PIPE", 0, "", "", {1, "PIPE_3D", 3, "DASHED"}},
    };
    for (const Case& c : cases) {
        zel_XObjectGraphic* g = graphic(world(c.type), c.reality);
        g->graphicEntry()->*(&EntryFields::pUcUserLayer) = zel_UcString(c.userLayer);
        if (c.ownLayer)
            put(g, "Layer", c.ownLayer);
        const Settings got = settingsOf(g);
        EXPECT_EQ(got.found, c.expected.found) << c.type << " " << c.reality << " " << c.userLayer;
        EXPECT_EQ(got.layer, c.expected.layer) << c.type << " " << c.reality;
        EXPECT_EQ(got.colour, c.expected.colour) << c.type << " " << c.reality;
        EXPECT_EQ(got.lineType, c.expected.lineType) << c.type << " " << c.reality;
        // The entry's user layer is kept in the graphic's empty "UserLayer".
        EXPECT_EQ(text(g, L"UserLayer"), c.userLayer);
    }
}

TEST_F(LayerTableTest, ATextGraphicWithALeaderIsLookedUpAsLeader)
{
    {
        std::ofstream out(m_table, std::ios::app);
        out << "ZEL-PIPE;LEADER;;PIPE_LEADER;;2;CONTINUOUS\n";
    }
    zel_XObjectGraphic* g = graphic(world("ZEL-PIPE"), 3);
    const std::string handle = cadtest::entityAt(host, 0, 0, 0);
    cadtest::setData(host, handle, "ENTITY_CLASS", "LEADER");
    g->getHandles().assign(handle.c_str());
    EXPECT_EQ(settingsOf(g).layer, "PIPE_TEXT");  // no host: the kind stays TEXT
    host.attach();
    EXPECT_EQ(settingsOf(g).layer, "PIPE_LEADER");
}

TEST_F(LayerTableTest, WithoutObjectOrEntryThereAreOnlyTheDefaults)
{
    for (zel_XObjectGraphic* g : {graphic(nullptr, 0), graphic(world("ZEL-PIPE"))}) {
        const Settings got = settingsOf(g);
        EXPECT_EQ(got.found, 0);
        EXPECT_EQ(got.layer, "NOT_DEFINED");
        EXPECT_EQ(got.colour, 256);
        EXPECT_EQ(got.lineType, "CONTINUOUS");
    }
    ::setenv("LAYER_TABLE", (m_table.string() + ".missing").c_str(), 1);
    EXPECT_EQ(settingsOf(graphic(world("ZEL-PIPE"), 0)).found, 0);
}

// --- blocks --------------------------------------------------------------------------------------------------------

TEST_F(CadGraphicTest, BlockNamesNameTimeProcessAndCounterAndNeverRepeat)
{
    const std::regex format("zel_-?[0-9]+_" + std::to_string(::getpid()) + "_[0-9]+");
    std::vector<std::string> names(400);
    // Two threads at once, as the benchmark's worker beside the user interface.
    std::thread other([&] {
        for (int i = 0; i < 200; ++i)
            names[std::size_t(i)] = cadtest::narrow(zel_XObjectGraphic::newBlockName());
    });
    for (int i = 200; i < 400; ++i)
        names[std::size_t(i)] = cadtest::narrow(zel_XObjectGraphic::newBlockName());
    other.join();
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(name, format)) << name;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST_F(CadGraphicTest, TheBlockIsInsertedAndBecomesTheGraphicsOnlyEntity)
{
    ::setenv("BIB_PATH", "/lib/voskare", 1);
    vc_Environment::reload();
    zel_XObjectGraphic* g = graphic(world("ZEL-PUMP"), 2);
    g->getHandles().assign("OLD");
    EXPECT_EQ(g->createEntities(), 0);  // no host
    host.attach();
    EXPECT_EQ(g->createEntities(), 0);  // no block file
    put(g, "P_blockfilename", "\\..\\outside.dwg");
    EXPECT_EQ(g->createEntities(), 0);
    EXPECT_EQ(host.transcript().find("insertBlock"), std::string::npos);

    put(g, "P_blockfilename", "\\SYM\\PUMP.dwg");
    host.clearCalls();
    EXPECT_EQ(g->createEntities(), 1);
    const std::string transcript = host.transcript();
    EXPECT_NE(transcript.find(" /lib/voskare\\SYM\\PUMP.dwg (0,0,0) 1 0"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("insertBlock zel_"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("writeEntityAttributes"), std::string::npos) << transcript;
    ASSERT_EQ(host.drawing().entityCount(), 1u);
    const cad::Entity* block = host.drawing().entities().front();
    EXPECT_EQ(block->kind, cad::EntityKind::BlockReference);
    EXPECT_EQ(cadtest::narrow(block->handle), g->getHandles().asChar());
    EXPECT_EQ(cadtest::dataOf(host, cadtest::narrow(block->handle), "SYMBOL_FILE"), "/lib/voskare\\SYM\\PUMP.dwg");
    EXPECT_STRNE(g->getHandles().asChar(), "OLD");
    EXPECT_EQ(g->getHandles().wordNumber(), 1);

    host.failing.insert("insertBlock");
    const std::string before = g->getHandles().asChar();
    EXPECT_EQ(g->createEntities(), 0);
    EXPECT_EQ(before, g->getHandles().asChar());
    ::unsetenv("BIB_PATH");
    vc_Environment::reload();
}

// Texts drawn inside a graphic's block find their entities there by their property name, whether or not the
// block could be inserted; texts of their own and texts the block lacks keep theirs.
TEST_F(CadGraphicTest, TextsInsideTheBlockTakeTheirEntitiesThere)
{
    ::setenv("BIB_PATH", "/lib/voskare", 1);
    vc_Environment::reload();
    zel_XObjectGraphic* g = graphic(world("ZEL-PUMP"), 2);
    auto* inside = make<zel_XPropertyText>(g, zel_String("TAG"));
    auto* lacking = make<zel_XPropertyText>(g, zel_String("NOT_IN_BLOCK"));
    auto* own = make<zel_XPropertyText>(g, zel_String("TAG"));
    inside->setSubGraphic(true);
    lacking->setSubGraphic(true);
    auto resetHandles = [&] {
        inside->getHandles().assign("T_OLD");
        lacking->getHandles().assign("L_OLD");
        own->getHandles().assign("O_OLD");
    };
    // The block's file brings a sub-entity named TAG along: the block is the drawing's first entity (E1),
    // its TAG the second.
    host.defineBlock(L"PUMP", {{{0, 1, 0}, {0, 1, 0}, L"TAG", 0}});
    const std::string tagEntity = "E2";

    struct Case {
        const char* label;
        bool attached;
        bool blockFails;
        int result;
        std::string inside;  // the sub-graphic text's handles afterwards
    };
    const Case cases[] = {
        {"no host", false, false, 0, "T_OLD"},
        {"the block inserted", true, false, 1, tagEntity},
        {"the block refused", true, true, 0, tagEntity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        resetHandles();
        if (c.attached)
            host.attach();
        else
            host.detach();
        if (c.blockFails)
            host.failing.insert("insertBlock");
        put(g, "P_blockfilename", "\\SYM\\PUMP.dwg");
        EXPECT_EQ(g->createEntities(), c.result);
        EXPECT_EQ(inside->getHandles().asChar(), c.inside);
        EXPECT_STREQ(lacking->getHandles().asChar(), "L_OLD");
        EXPECT_STREQ(own->getHandles().asChar(), "O_OLD");
        host.failing.clear();
    }
    // The text finds nothing without a graphic.
    auto* loose = make<zel_XPropertyText>();
    loose->setSubGraphic(true);
    EXPECT_EQ(loose->attachToBlockEntity(), 0);
    ::unsetenv("BIB_PATH");
    vc_Environment::reload();
}

}  // namespace
}  // namespace projecttest
