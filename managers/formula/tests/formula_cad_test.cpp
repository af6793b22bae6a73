// Formula keywords that read drawings, graphics and connection markers, on
// real databases: the coordinates of connection points and of the corner of
// an arc, the view type of a drawing, the electrical types of connected
// wires, short file names, and counters that an open drawing owns.

#include "formula_test_support.h"

#include "FakeCadHost.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <string>

using namespace formulatest;

namespace {

struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
};

struct GraphicFields : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
};

class FormulaCadTest : public FormulaTest {
protected:
    // Connected through a connection point on each.
    void connect(zel_WorldObject* a, zel_WorldObject* b)
    {
        const auto point = [&](zel_WorldObject* owner) {
            m_dom->set_default_db("plant.prj");
            auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
            made->setName(zel_UcString(std::to_wstring(++m_points).c_str()));
            owner->addConnectionPoint(made);
            return made;
        };
        point(a)->connect(point(b));
    }
    int m_points = 0;
    void link(zel_PropertyObject* major, zel_PropertyObject* sub, int kind)
    {
        ASSERT_NE(major->addSubObject(sub, kind), 0);
    }
    // A graphic of the object whose entry has the reality.
    zel_XObjectGraphic* graphicOf(zel_WorldObject* owner, int reality)
    {
        m_dom->set_default_db("plant.prj");
        auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry();
        (entry->*(&EntryFields::pGraphicKey)).setReality(reality);
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(entry);
        owner->addObjectGraphic(graphic);
        return graphic;
    }
    // A connection marker of the graphic, named, at the point (none when not placed), with its vector.
    zel_XConnectionMarker* markerOf(zel_XObjectGraphic* graphic, const wchar_t* name, const zel_Point* at,
                                    const zel_Vector& vector = zel_Vector(0, 0, 0))
    {
        auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        marker->setName(zel_UcString(name));
        if (at)
            marker->setOrigin(*at);
        marker->setConnVector(vector);
        (graphic->*(&GraphicFields::pConnectionMarker)).add(marker);
        return marker;
    }
};

TEST_F(FormulaCadTest, ConnectionPointCoordinatesComeFromTheHostsThreeDimensionalGraphic)
{
    zel_WorldObject* pipe = make("ZEL-PIPE", L"R1");
    zel_WorldObject* part = make("ZEL-PPRT", L"P1");
    link(pipe, part, ow_LinkKind::COMPOSITE);
    // A symbol graphic with a marker "1" is passed over; the 3D graphic's markers count.
    const zel_Point wrong(9, 9, 9);
    markerOf(graphicOf(pipe, zel_GraphicKey::Symbol), L"1", &wrong);
    zel_XObjectGraphic* solid = graphicOf(pipe, zel_GraphicKey::Real3D);
    const zel_Point first(1.5, -2, 3.25);
    markerOf(solid, L"1", &first);
    markerOf(solid, L"12", nullptr);
    // A part of a fitting takes the fitting's own host.
    zel_WorldObject* fitting = make("ZEL-PFIT", L"F1");
    zel_WorldObject* inner = make("ZEL-PPRT", L"P2");
    link(pipe, fitting, ow_LinkKind::COMPOSITE);
    link(fitting, inner, ow_LinkKind::COMPOSITE);
    commit();

    const struct {
        zel_WorldObject* object;
        const char* keyword;
        const wchar_t* expected;
    } cases[] = {
        {part, "PARAMETER_DCP1X", L"1.50000000000000000000"},
        {part, "parameter_dcp1Y", L"-2.00000000000000000000"},
        {part, "PARAMETER_DCP1Z", L"3.25000000000000000000"},
        {part, "PARAMETER_DCP12X", L"0.00000000000000000000"},   // a marker without a position: the origin
        {part, "PARAMETER_DCP2X", L"0.0"},                       // no such marker: the fallback
        {inner, "PARAMETER_DCP1Y", L"-2.00000000000000000000"},  // through the fitting to the pipe
        {pipe, "PARAMETER_DCP1X", L"0.0"},                       // no host
        {part, "PARAMETER_DCP1x", L"<null>"},
        {part, "PARAMETER_DCP0X", L"<null>"},
        {part, "PARAMETER_DCPX", L"<null>"},
        {part, "PARAMETER_DCPAX", L"<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected);
    }
}

TEST_F(FormulaCadTest, TheCornerOfAnArcIsWhereItsEndDirectionsMeet)
{
    // A quarter circle from (1, 0, 0) to (0, 1, 0): its end directions meet at (1, 1, 0).
    struct Case {
        const char* what;
        zel_Vector first;   // from (1, 0, 0)
        zel_Vector second;  // from (0, 1, 0)
        const wchar_t* x;
        const wchar_t* y;
        const wchar_t* z;  // the corner's 0 written as a coordinate, the fallback "0.0" where none is found
    };
    const Case cases[] = {
        {"vectors away from the arc", zel_Vector(0, -1, 0), zel_Vector(-1, 0, 0), L"1.00000000000000000000",
         L"1.00000000000000000000", L"0.00000000000000000000"},
        {"short vectors toward the corner", zel_Vector(0, 0.5, 0), zel_Vector(0.5, 0, 0), L"0.0", L"0.0", L"0.0"},
        {"parallel ends", zel_Vector(0, 1, 0), zel_Vector(0, 1, 0), L"0.0", L"0.0", L"0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* arc = make("ZEL-PARC", L"ARC");
        zel_WorldObject* part = make("ZEL-PPRT", L"P");
        link(arc, part, ow_LinkKind::COMPOSITE);
        zel_XObjectGraphic* solid = graphicOf(arc, zel_GraphicKey::Real3D);
        const zel_Point a(1, 0, 0);
        const zel_Point b(0, 1, 0);
        markerOf(solid, L"1", &a, c.first);
        markerOf(solid, L"2", &b, c.second);
        EXPECT_EQ(keyword(part, "PARAMETER_REFX"), c.x);
        EXPECT_EQ(keyword(part, "PARAMETER_REFY"), c.y);
        EXPECT_EQ(keyword(part, "PARAMETER_REFZ"), c.z);
        EXPECT_EQ(keyword(part, "PARAMETER_REF1X"), L"<null>");
    }
    zel_WorldObject* loose = make("ZEL-PPRT", L"P");
    EXPECT_EQ(keyword(loose, "PARAMETER_REFX"), L"<null>") << "no arc above";
}

TEST_F(FormulaCadTest, TheViewTypeOfTheDrawingAGraphicLiesIn)
{
    m_dom->set_default_db("plant.prj");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    auto* bare = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    vc_Collection<zel_GraphicKey> keys;
    zel_GraphicKey first(zel_UcString(L"DIN"), zel_UcString(L"2D"), zel_String("PID"));
    zel_GraphicKey second(zel_UcString(L"DIN"), zel_UcString(L"3D"), zel_String("ISO"));
    keys.append(&first);
    keys.append(&second);
    drawing->setGraphicKeys(keys);
    keys.clear();
    auto* inDrawing = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    drawing->addXCadObject(inDrawing);
    auto* inBare = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    bare->addXCadObject(inBare);
    auto* nowhere = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();

    EXPECT_STREQ(engine().drawingViewType(inDrawing).asChar(), "PID");
    EXPECT_STREQ(engine().drawingViewType(inBare).asChar(), "");
    EXPECT_STREQ(engine().drawingViewType(nowhere).asChar(), "");
    EXPECT_STREQ(engine().drawingViewType(nullptr).asChar(), "");
}

TEST_F(FormulaCadTest, ElectricalTypesOfConnectedWiresWithTheSwitchOn)
{
    zel_WorldObject* device = make("ZEL-DEVI", L"D1");
    zel_WorldObject* idle = make("ZEL-DEVI", L"D2");
    zel_WorldObject* w1 = make("ZEL-WIRE", L"W1");
    zel_WorldObject* w2 = make("ZEL-WIRE", L"W2");
    zel_WorldObject* bundle = make("ZEL-COLL", L"C1");
    zel_WorldObject* other = make("ZEL-TERM", L"T1");
    set(w1, "ELEC_TYPE_DESC", L"NYY");
    set(w2, "ELEC_TYPE_DESC", L"H07");
    set(bundle, "ELEC_TYPE_DESC", L"NYY");
    set(other, "ELEC_TYPE_DESC", L"XX");
    for (zel_WorldObject* connected : {w1, w2, bundle, other})
        connect(device, connected);
    commit();

    const struct {
        const char* what;
        const char* quintar;
        zel_WorldObject* object;
        const wchar_t* expected;
    } cases[] = {
        {"sorted, each once, only wires and bundles", "ON", device, L"H07:NYY"},
        {"nothing connected", "ON", idle, L""},
        {"a wire itself", "ON", w1, L"<null>"},
        {"the switch off", "OFF", device, L"<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::ScopedEnv quintar("QUINTAR", std::string(c.quintar));
        EXPECT_EQ(keyword(c.object, "ELEC_TYPE_DESC"), c.expected);
    }
}

TEST_F(FormulaCadTest, AShortFileNameIsTheLastPartOfTheDocumentsPath)
{
    m_dom->set_default_db("plant.prj");
    const struct {
        const wchar_t* stored;
        const wchar_t* expected;
    } cases[] = {
        {L"pump.dwg", L"pump.dwg"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.stored).asChar());
        auto* document = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        project->addSubObject(document, ow_LinkKind::STRUCTURE);
        document->setFileName(zel_UcString(c.stored));
        // The full path puts the project's folder in front; the short name is the file alone.
        EXPECT_EQ(keyword(document, "SHORTFILE"), c.expected);
    }
    // A file name stored with Windows separators, on an object outside any project.
    auto* loose = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    loose->setFileName(zel_UcString(L"C:\\plans\\valve.dwg"));
    EXPECT_EQ(keyword(loose, "SHORTFILE"), L"valve.dwg");
}

TEST_F(FormulaCadTest, AnOpenDrawingOwnsTheCountersThatNameIt)
{
    m_dom->set_default_db("plant.prj");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    const auto counted = [&](zel_WorldObject* object, const char* name, const wchar_t* formula) {
        define(object, name, INTEGER, ow_PropertyAccessType::COUNTABLE, formula);
        set(object, name, L"");
        return property(object, vc_String(name).asWChar());
    };
    struct Case {
        const char* what;
        bool drawingOpen;
        const wchar_t* formula;
        bool drawingOwns;
    };
    const Case cases[] = {
        {"the drawing among the owner types", true, L"ZEL-NONE:CadDrawing,DCNT", true},
        {"no drawing open", false, L"ZEL-NONE:CadDrawing,DCNT", false},
        {"the drawing not named", true, L"ZEL-NONE,DCNT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* tag = make("ZEL-TAG", L"T");
        context.setCurrentDrawing(c.drawingOpen ? drawing : nullptr);
        context.setCurrentProject(project, false);
        const std::wstring before = property(drawing, L"DCNT");
        EXPECT_NE(counted(tag, "NUMBER", c.formula), L"");
        EXPECT_EQ(property(drawing, L"DCNT") != before, c.drawingOwns);
        context.setCurrentDrawing(nullptr);
        context.setCurrentProject(nullptr, false);
    }
}

}  // namespace

// A property text whose name is no property of the object shows that name evaluated: a plain term as the term
// evaluator reads it, and also a whole formula such as a lone function call, which the text evaluates through the
// formula evaluator on purpose (docs/schematic-graphics.md).
TEST_F(FormulaCadTest, APropertyTextThatNamesNoPropertyShowsItsNameEvaluated)
{
    cadtest::FakeCadHost host;
    host.attach();
    zel_WorldObject* pipe = make("ZEL-PIPE", L"R1");
    set(pipe, "TAG", L"P-101", TEXT);
    define(pipe, "LENGTH", MAGNITUDE);
    set(pipe, "LENGTH", L"0.25 m");
    zel_XObjectGraphic* graphic = graphicOf(pipe, zel_GraphicKey::Symbol);

    const struct {
        const char* what;
        const char* name;
        const wchar_t* shown;
    } cases[] = {
        {"the object's property itself", "TAG", L"P-101"},
        {"a combination of properties and a literal", "TAG+` / `+TAG", L"P-101 / P-101"},
        {"a quoted literal", "`fixed`", L"fixed"},
        {"a function as an operand", "LEFT(TAG,1)+`-`", L"P-"},
        {"a whole formula: a function alone", "LEFT(TAG,1)", L"P"},
        {"a name the object does not have", "NO_SUCH_PROPERTY", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dom->set_default_db("plant.prj");
        auto* text = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText(graphic, zel_String(c.name));
        text->getHandles().assign(cadtest::textEntityAt(host, 0, 0, 0).c_str());
        zel_UcString handle;
        zel_UcString shown;
        ASSERT_EQ(text->getTextAndHandle(handle, shown), 1);
        EXPECT_EQ(std::wstring(shown.asWChar()), c.shown);
    }

    // While calculation is off the term is not read.
    m_dom->set_default_db("plant.prj");
    auto* term = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText(graphic, zel_String("TAG+TAG"));
    term->getHandles().assign(cadtest::textEntityAt(host, 0, 0, 0).c_str());
    ow_KernelState::instance().setCalculationOff(true);
    zel_UcString handle;
    zel_UcString shown;
    EXPECT_EQ(term->getTextAndHandle(handle, shown), 1);
    ow_KernelState::instance().setCalculationOff(false);
    EXPECT_EQ(std::wstring(shown.asWChar()), L"n.V.");
    host.detach();
}
