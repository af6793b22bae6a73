// Property texts, assignment areas and layout graphics of schematic drawings on real databases, against the
// recording CAD host: the text a property text shows (user units, terms, missing values), edits taken back
// into the property only where the user may edit it, moving texts between graphics, the connection-set keys;
// the area and circumference of an area's outline, its inside test and copies; the viewport of layout
// graphics.

#include "property_store_fixture.h"

#include "cad_test_fixture.h"

#include "FakeCadHost.h"

#include "ObjectPairMap.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vskr_XRefData.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_Property.h"
#include "zel_XAssignArea.h"
#include "zel_XConnection.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include "win_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace storetest {
namespace {

struct SchematicEntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicKey;
};
struct SchematicKeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
};
struct SchematicGraphicTexts : zel_XObjectGraphic {
    using zel_XObjectGraphic::pPropertyTexts;
};
struct SchematicLineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};

class SchematicGraphicsTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        cadtest::currentLog() = &log;
        zel_ChangeNotices::setProvider(&cadtest::logProvider);
    }
    void TearDown() override
    {
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().kernelState().setReadOnly(false);
        ow_GlobalContext::instance().kernelState().setCalculationOff(false);
        ow_UtilityContext::instance().setCopyEntitiesWithObjects(1);
        zel_ChangeNotices::setProvider(nullptr);
        cadtest::currentLog() = nullptr;
        UnitsTest::TearDown();
    }

    // A plant object of type ZEL-PIPE with LENGTH (a magnitude in m) and TAG (a text).
    zel_ObjectWithGraphic* pipe(const wchar_t* length = L"0.25")
    {
        if (!m_defined) {
            ow_PropertyDefinition* d = newDefinition(project(), "LENGTH", "ZEL-PIPE");
            d->setDataType(3);
            d->setUcUnit(zel_UcString(L"m"));
            newDefinition(project(), "TAG", "ZEL-PIPE")->setDataType(0);
            m_defined = true;
        }
        auto* object = makeIn<zel_ObjectWithGraphic>(project());
        object->setType("ZEL-PIPE");
        object->setPropertyText(vc_String("LENGTH"), vc_String(length), false);
        object->setPropertyText(vc_String("TAG"), vc_String("P-101"), false);
        return object;
    }
    // An entry of the reality.
    ow_GraphicEntry* entry(int reality)
    {
        auto* e = makeIn<ow_GraphicEntry>(project());
        zel_GraphicKey& key = e->*(&SchematicEntryFields::pGraphicKey);
        key.*(&SchematicKeyFields::pReal) = reality;
        return e;
    }
    zel_XObjectGraphic* graphicOf(zel_ObjectWithGraphic* owner)
    {
        auto* graphic = makeIn<zel_XObjectGraphic>(project());
        if (owner)
            owner->addObjectGraphic(graphic);
        return graphic;
    }
    // A text of the property at the graphic, with an entity of the host.
    zel_XPropertyText* textOf(zel_XObjectGraphic* graphic, const char* property)
    {
        auto* text = makeIn<zel_XPropertyText>(project(), graphic, zel_String(property));
        text->getHandles().assign(cadtest::textEntityAt(host, 0, 0, 0).c_str());
        return text;
    }
    std::vector<std::string> notices()
    {
        std::vector<std::string> taken;
        taken.swap(log.lines);
        return taken;
    }
    static std::wstring wide(const zel_UcString& text) { return text.asWChar(); }

    cadtest::FakeCadHost host;
    cadtest::NoticeLog log;
    bool m_defined = false;
};

// --- property texts --------------------------------------------------------------------------------------

TEST_F(SchematicGraphicsTest, MagnitudesAreShownInTheTextsUserUnit)
{
    zel_ObjectWithGraphic* object = pipe();
    zel_XPropertyText* text = textOf(graphicOf(object), "LENGTH");
    zel_XPropertyText* tag = textOf(graphicOf(object), "TAG");

    struct Case {
        const char* label;
        zel_XPropertyText* text;
        const char* unit;  // null: no user format at all
        int decimals;
        int showUnit;
        bool postCommaMissing;
        bool formatted;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"millimetres with the unit", text, "mm", 1, 1, false, true, L"250.0 mm"},
        {"millimetres without the unit", text, "mm", 1, 0, false, true, L"250.0"},
        {"centimetres, no decimals", text, "cm", 0, 1, false, true, L"25 cm"},
        {"negative decimals give six", text, "m", -1, 0, false, true, L"0.250000"},
        {"an empty unit is the property's own format", text, "", 1, 1, false, false, L"n.V."},
        {"no decimals given is the property's own format", text, "mm", 1, 1, true, false, L"n.V."},
        {"a text property is never converted", tag, "mm", 1, 1, false, false, L"n.V."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_XPropertyText* fresh = textOf(c.text->objectGraphic(), c.text == tag ? "TAG" : "LENGTH");
        if (c.postCommaMissing)
            fresh->setPropertyText(vc_String("USER_UNIT"), vc_String(c.unit), false);
        else
            fresh->setUserFormat(zel_String(c.unit), c.decimals, c.showUnit);
        zel_Property* property = fresh->getShownProperty();
        ASSERT_NE(property, nullptr);
        zel_UcString shown;
        EXPECT_EQ(fresh->formatWithUserUnit(*property, shown), c.formatted);
        EXPECT_EQ(wide(shown), c.shown);
        property->owner()->deleteProperty(property);
    }
}

TEST_F(SchematicGraphicsTest, TheEntityShowsTheValueATermOrNotAvailable)
{
    host.attach();
    zel_ObjectWithGraphic* object = pipe();
    zel_XPropertyText* length = textOf(graphicOf(object), "LENGTH");
    length->setUserFormat(zel_String("mm"), 1, 1);
    zel_XPropertyText* tag = textOf(graphicOf(object), "TAG");
    zel_XPropertyText* term = textOf(graphicOf(object), "NO_SUCH_PROPERTY");
    zel_XPropertyText* orphan = textOf(graphicOf(nullptr), "TAG");
    ow_GlobalContext::instance().kernelState().setCalculationOff(true);

    struct Case {
        const char* label;
        zel_XPropertyText* text;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"a magnitude in the user unit", length, L"250.0 mm"},
        {"a text value", tag, L"P-101"},
        {"a term while calculation is off", term, L"n.V."},
        {"a graphic without object", orphan, L"n.V."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_UcString handle;
        zel_UcString shown;
        ASSERT_EQ(c.text->getTextAndHandle(handle, shown), 1);
        EXPECT_EQ(wide(shown), c.shown);
        EXPECT_EQ(wide(handle), wide(zel_UcString(c.text->getHandles().word(0).asChar())));
        EXPECT_EQ(c.text->updateTextInDrawing(), 1);
        EXPECT_EQ(cadtest::shownText(host, cadtest::narrow(handle)), cadtest::narrow(zel_UcString(c.shown)));
    }
    // The layer data of a text without plant object: the defaults and 0.
    zel_UcString layer;
    zel_UcString lineType;
    int colour = 0;
    EXPECT_EQ(orphan->getLayerSettings(layer, colour, lineType), 0);
    EXPECT_EQ(wide(layer), L"NOT_DEFINED");
    EXPECT_EQ(colour, 7);

    // Without a host nothing is read or written.
    host.detach();
    zel_UcString handle(L"untouched");
    zel_UcString shown(L"untouched");
    EXPECT_EQ(length->getTextAndHandle(handle, shown), 0);
    EXPECT_EQ(wide(shown), L"untouched");
    EXPECT_EQ(length->updateTextInDrawing(), 0);
}

// What a sub-graphic text asks of the host from its insertion to an edit the user made, as a transcript.
TEST_F(SchematicGraphicsTest, TheHostCallsOfASubGraphicText)
{
    zel_ObjectWithGraphic* object = pipe();
    zel_XObjectGraphic* graphic = graphicOf(object);
    auto* text = makeIn<zel_XPropertyText>(project(), graphic, zel_String("LENGTH"));
    text->setSubGraphic(true);
    text->setUserFormat(zel_String("mm"), 1, 1);
    host.attach();
    graphic->getHandles().assign(cadtest::entityAt(host, 10, 20, 0).c_str());
    host.clearCalls();

    ASSERT_EQ(text->insertText(), 1);
    const std::string handle = text->getHandles().asChar();
    ASSERT_TRUE(cadtest::exists(host, handle));
    EXPECT_EQ(cadtest::pointOf(host, handle), "(10,20,0)") << "the text stands at its graphic";
    EXPECT_EQ(text->applyLayerSettings(), 1);
    cadtest::typeText(host, handle, "1200");
    text->takeOverEditedText();
    EXPECT_EQ(text->restoreEntities(), 1);
    cadtest::expectGolden("property_text_host_calls.txt", host.transcript());
    EXPECT_DOUBLE_EQ(zel_UcString(object->getPropertyValue(L"LENGTH").asWChar()).asDouble(), 1.2);
}

TEST_F(SchematicGraphicsTest, NumbersTypedInTheUserUnitBecomeMetres)
{
    zel_XPropertyText* text = textOf(graphicOf(pipe()), "LENGTH");
    zel_XPropertyText* plain = textOf(graphicOf(pipe()), "LENGTH");
    text->setUserFormat(zel_String("mm"), 1, 1);
    struct Case {
        zel_XPropertyText* text;
        const wchar_t* typed;
        bool converted;
        const wchar_t* result;
    };
    const Case cases[] = {
        {text, L"1500", true, L"1.500000000000 m"},
        {text, L"2,5", true, L"0.002500000000 m"},
        {text, L"", false, L""},
        {plain, L"1500", false, L"1500"},
    };
    for (const Case& c : cases) {
        zel_UcString typed(c.typed);
        EXPECT_EQ(c.text->convertUserTextToMetres(typed), c.converted) << vc_String(c.typed).asChar();
        EXPECT_EQ(wide(typed), c.result);
    }
    text->clearUserUnit();
    zel_UcString typed(L"1500");
    EXPECT_FALSE(text->convertUserTextToMetres(typed));
}

// An edit in the drawing reaches the property only where the user could have edited it in the object's
// property sheet; every other edit is undone by writing the entity again from the object.
TEST_F(SchematicGraphicsTest, EditedTextsReachThePropertyOnlyWhereTheUserMayEdit)
{
    host.attach();
    struct Case {
        const char* label;
        const char* typed;
        int refusal;  // 0 none, 1 read-only session, 2 write-protected object, 3 checked out
        const wchar_t* stored;
        const char* entityAfter;
    };
    const Case cases[] = {
        {"an editable value takes the edit", "1500", 0, L"1.5", "1500"},
        {"the same text changes nothing", "250.0 mm", 0, L"0.25", "250.0 mm"},
        {"a read-only session undoes the edit", "1500", 1, L"0.25", "250.0 mm"},
        {"a write-protected object undoes the edit", "1500", 2, L"0.25", "250.0 mm"},
        {"a checked-out object undoes the edit", "1500", 3, L"0.25", "250.0 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_ObjectWithGraphic* object = pipe();
        zel_XPropertyText* text = textOf(graphicOf(object), "LENGTH");
        text->setUserFormat(zel_String("mm"), 1, 1);
        const std::string handle = text->getHandles().word(0).asChar();
        cadtest::typeText(host, handle, c.typed);
        if (c.refusal == 1)
            ow_GlobalContext::instance().kernelState().setReadOnly(true);
        if (c.refusal == 2)
            object->setWriteProtected(true);
        if (c.refusal == 3)
            object->setCheckOutMark(true);
        text->takeOverEditedText();
        ow_GlobalContext::instance().kernelState().setReadOnly(false);
        object->setWriteProtected(false);
        object->setCheckOutMark(false);
        EXPECT_DOUBLE_EQ(zel_Magnitude(zel_UcString(object->getPropertyValue(L"LENGTH").asWChar()), zel_UcString(L"m"))
                             .value()
                             .
                             operator double(),
                         zel_UcString(c.stored).asDouble());
        if (c.refusal == 0 && std::string(c.typed) == "1500")
            continue;  // the stored value is shown as the limits leave it
        EXPECT_EQ(cadtest::shownText(host, handle), c.entityAfter);
    }
}

TEST_F(SchematicGraphicsTest, MovingATextReportsBothLinksAndTheRecordNamesItsGraphic)
{
    zel_ObjectWithGraphic* object = pipe();
    zel_XObjectGraphic* first = graphicOf(object);
    zel_XObjectGraphic* second = graphicOf(object);
    second->setGraphicEntry(entry(2));
    zel_XPropertyText* text = makeIn<zel_XPropertyText>(project(), first, zel_String("TAG"));
    notices();
    text->attachTo(second, zel_String("TAG"));
    const std::vector<std::string> moved = notices();
    EXPECT_NE(std::find(moved.begin(), moved.end(), "link- 16"), moved.end());
    EXPECT_NE(std::find(moved.begin(), moved.end(), "link+ 16"), moved.end());
    EXPECT_EQ(text->objectGraphic(), second);
    EXPECT_EQ(text->getGraphicObject(), object);
    text->attachTo(second, zel_String("TAG"));  // the same graphic relinks nothing
    for (const std::string& line : notices())
        EXPECT_EQ(line.rfind("link", 0), std::string::npos) << line;

    host.attach();
    text->getHandles().assign(cadtest::textEntityAt(host, 0, 0, 0).c_str());
    text->setSubGraphic(true);
    auto* loose = makeIn<zel_XPropertyText>(project());
    loose->getHandles().assign(cadtest::textEntityAt(host, 0, 0, 0).c_str());
    text->writeConnectionSetData(7);
    loose->writeConnectionSetData(8);
    const auto attached = cadtest::allData(host, text->getHandles().word(0).asChar());
    EXPECT_EQ(attached.at("ZEL-CONSET-NR"), "7");
    EXPECT_EQ(attached.at("ZEL-CONSET-ID"), "PropertyText");
    EXPECT_EQ(attached.at("ZEL-CONSET-NAME"), "TAG");
    EXPECT_EQ(attached.at("ZEL-CONSET-ISSUB"), "Y");
    EXPECT_EQ(attached.at("ZEL-CONSET-REALITY"), "SYMBOL");
    EXPECT_EQ(attached.count("ZEL-CONSET-LOID"), 1u);
    const auto unattached = cadtest::allData(host, loose->getHandles().word(0).asChar());
    EXPECT_EQ(unattached.size(), 2u + 1u);  // number, kind and the (empty) name only
    EXPECT_EQ(unattached.count("ZEL-CONSET-LOID"), 0u);

    // Taken out of its graphic's list, the text is no longer attached.
    second->removePropertyText(text);
    EXPECT_EQ(text->objectGraphic(), nullptr);
    EXPECT_FALSE(text->clean(false, 0));
}

// Copies for entities the host copied take the text's values only; the entity-copy switch is left as the
// caller had it, also when that was off.
TEST_F(SchematicGraphicsTest, CopiesForCopiedEntitiesLeaveTheCopySwitchAsItWas)
{
    zel_XPropertyText* text = textOf(graphicOf(pipe()), "TAG");
    for (int32_t before : {1, 0}) {
        ow_UtilityContext::instance().setCopyEntitiesWithObjects(before);
        vc_Collection<zel_UcString> handles;
        zel_UcString made(L"E99");
        if (before == 1)
            handles.append(&made);
        auto* copy = static_cast<zel_XPropertyText*>(text->copyForHandles(0, handles));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ow_UtilityContext::instance().copyEntitiesWithObjects(), before);
        EXPECT_EQ(wide(copy->name()), L"TAG");
        EXPECT_EQ(std::string(copy->getHandles().asChar()), before == 1 ? "E99" : "");
        EXPECT_EQ(copy->objectGraphic(), nullptr);
        handles.clear();
    }
}

// After a copy run a pasted text hangs on the copy of its source's graphic, or on the source's graphic when
// that was not copied. A graphic without an entity stands for its object: when the object or another of its
// graphics was copied, the text gets a graphic of its own, a new copy of its source's graphic (or, in a
// check-in, the graphic the source's graphic names by its logical id); so does a text copied into another
// drawing.
TEST_F(SchematicGraphicsTest, APastedTextFindsItsGraphic)
{
    enum class Expect { CopiedGraphic, SourceGraphic, NewCopy, NamedGraphic };
    struct Case {
        const char* label;
        bool graphicCopied;
        bool objectCopied;
        bool otherGraphicCopied;
        bool graphicHasEntity;
        bool checkIn;
        bool otherDrawing;
        Expect expected;
    };
    const Case cases[] = {
        {"the graphic copied along", true, false, false, false, false, false, Expect::CopiedGraphic},
        {"nothing of the object copied", false, false, false, false, false, false, Expect::SourceGraphic},
        {"the object copied", false, true, false, false, false, false, Expect::NewCopy},
        {"another graphic of the object copied", false, false, true, false, false, false, Expect::NewCopy},
        {"the object copied, the graphic drawn", false, true, false, true, false, false, Expect::SourceGraphic},
        {"the object copied in a check-in", false, true, false, false, true, false, Expect::NamedGraphic},
        {"into the drawing's copy", false, false, false, true, false, true, Expect::NewCopy},
        {"into the drawing's copy in a check-in", false, false, false, true, true, true, Expect::NamedGraphic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        db->setDefaultDatabase(project());
        zel_ObjectWithGraphic* object = pipe();
        zel_XObjectGraphic* graphic = graphicOf(object);
        zel_XObjectGraphic* otherGraphic = graphicOf(object);
        zel_XObjectGraphic* copiedGraphic = graphicOf(pipe());
        // The graphic a check-in finds for the source's graphic.
        zel_XObjectGraphic* named = graphicOf(pipe());
        graphic->setLoidFromObject(named);
        if (c.graphicHasEntity)
            graphic->getHandles().assign(cadtest::entityAt(host, 0, 0, 0).c_str());
        zel_XPropertyText* source = textOf(graphic, "TAG");
        auto* drawing = makeIn<zel_CadDrawing>(project());
        drawing->addXCadObject(source);
        zel_XPropertyText* copy = source->copyPersistent();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->objectGraphic(), nullptr);
        EXPECT_EQ(wide(copy->name()), L"TAG");
        ObjectPairMap pairs;
        pairs.add(source, copy, false);
        // The drawing copied too: the copy joins the drawing's copy.
        if (c.otherDrawing)
            pairs.add(drawing, makeIn<zel_CadDrawing>(project()), false);
        if (c.graphicCopied)
            pairs.add(graphic, copiedGraphic, false);
        if (c.objectCopied)
            pairs.add(object, pipe(), false);
        if (c.otherGraphicCopied)
            pairs.add(otherGraphic, graphicOf(pipe()), false);
        ow_KernelState::instance().setLoidCopy(c.checkIn);
        copy->changeHook(pairs);
        ow_KernelState::instance().setLoidCopy(false);
        zel_XObjectGraphic* target = copy->objectGraphic();
        ASSERT_NE(target, nullptr);
        switch (c.expected) {
        case Expect::CopiedGraphic:
            EXPECT_EQ(target, copiedGraphic);
            break;
        case Expect::SourceGraphic:
            EXPECT_EQ(target, graphic);
            EXPECT_EQ(pairs.secondOf(graphic), nullptr);
            break;
        case Expect::NewCopy:
            EXPECT_NE(target, graphic);
            EXPECT_NE(target, named);
            EXPECT_EQ(pairs.secondOf(graphic), target) << "the new graphic joins the pairs";
            break;
        case Expect::NamedGraphic:
            EXPECT_EQ(target, named);
            break;
        }
        EXPECT_EQ(wide(copy->name()), L"TAG");
    }
}

// A copied layout graphic joins the copies of its viewport object and its owner; when they were not
// copied, a check-in's copy joins the objects they name by their logical ids, any other copy the objects
// themselves.
TEST_F(SchematicGraphicsTest, ACopiedLayoutGraphicFindsItsViewportAndOwner)
{
    for (const bool checkIn : {false, true}) {
        SCOPED_TRACE(checkIn ? "check-in" : "plain copy");
        db->setDefaultDatabase(project());
        zel_ObjectWithGraphic* viewport = pipe();
        zel_ObjectWithGraphic* owner = pipe();
        zel_ObjectWithGraphic* namedViewport = pipe();
        zel_ObjectWithGraphic* namedOwner = pipe();
        viewport->setLoidFromObject(namedViewport);
        owner->setLoidFromObject(namedOwner);
        auto* layout = makeIn<zel_XLayoutGraphic>(project());
        viewport->addLayoutGraphic(layout);
        owner->addObjectGraphic(layout);
        auto* copy =
            static_cast<zel_XLayoutGraphic*>(static_cast<const zel_PersistentObject*>(layout)->copyPersistent());
        ASSERT_NE(copy, nullptr);
        ObjectPairMap pairs;
        pairs.add(layout, copy, false);
        ow_KernelState::instance().setLoidCopy(checkIn);
        copy->changeHook(pairs);
        ow_KernelState::instance().setLoidCopy(false);
        EXPECT_EQ(copy->getViewportObject(), checkIn ? namedViewport : viewport);
        EXPECT_EQ(copy->graphicObject(), checkIn ? namedOwner : owner);
    }
}

TEST_F(SchematicGraphicsTest, OldDatabasesGetTheWideName)
{
    struct OldText : zel_XPropertyText {
        using zel_XPropertyText::pPropertyName;
    };
    auto* text = makeIn<zel_XPropertyText>(project());
    text->*(&OldText::pPropertyName) = "DN";
    EXPECT_TRUE(text->convertPropertyName());
    EXPECT_EQ(wide(text->name()), L"DN");
    EXPECT_EQ(std::string((text->*(&OldText::pPropertyName)).asChar()), "");
}

// --- assignment areas ------------------------------------------------------------------------------------

// A closed square of the side at the origin, clockwise or anti-clockwise.
std::shared_ptr<zel_PolyLine> square(double side, bool clockwise, bool closed = true)
{
    auto outline = std::make_shared<zel_PolyLine>();
    std::vector<zel_Point> corners = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
    if (clockwise)
        std::reverse(corners.begin() + 1, corners.end());
    const std::size_t edges = closed ? 4 : 3;
    for (std::size_t i = 0; i < edges; ++i)
        outline->append(new zel_Line(corners[i], corners[(i + 1) % 4]));
    return outline;
}

// --- property texts at their graphic ------------------------------------------------------------------------

// The graphic hands the host the shown text of every text with an entity in order, in one call; a text without
// entity, a drawing whose entities are out of order or a missing host send nothing.
TEST_F(SchematicGraphicsTest, AGraphicHandsTheHostItsTextsValuesInOneCall)
{
    zel_ObjectWithGraphic* object = pipe();
    zel_XObjectGraphic* graphic = graphicOf(object);
    zel_XPropertyText* length = textOf(graphic, "LENGTH");
    length->setUserFormat(zel_String("mm"), 1, 1);
    zel_XPropertyText* tag = textOf(graphic, "TAG");
    makeIn<zel_XPropertyText>(project(), graphic, zel_String("TAG"));  // never drawn
    const std::string lengthEntity = length->getHandles().word(0).asChar();
    const std::string tagEntity = tag->getHandles().word(0).asChar();

    struct Case {
        const char* label;
        bool attached;
        int entitiesValid;
        std::string sent;  // the one setPropertyTextValues line; empty: none
    };
    const Case cases[] = {
        {"no host", false, 1, ""},
        {"entities out of order", true, 0, ""},
        {"texts in order", true, 1, "setPropertyTextValues " + lengthEntity + ";250.0 mm | " + tagEntity + ";P-101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.attached)
            host.attach();
        else
            host.detach();
        host.failing.clear();
        if (!c.entitiesValid)
            host.failing.insert("isObjectEntityValid");
        host.clearCalls();
        EXPECT_EQ(graphic->updatePropertyTexts(), 1);
        std::vector<std::string> sent;
        for (const std::string& call : host.calls())
            if (call.rfind("setPropertyTextValues", 0) == 0)
                sent.push_back(call);
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty()) << sent.front();
            if (!c.attached) {
                EXPECT_TRUE(host.calls().empty()) << host.transcript();
            }
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << host.transcript();
        EXPECT_EQ(sent.front(), c.sent);
        EXPECT_EQ(cadtest::shownText(host, lengthEntity), "250.0 mm");
        // The host hears of the changed graphic before it gets the values.
        const auto changed = std::find(host.calls().begin(), host.calls().end(), "graphicChanged");
        const auto values = std::find(host.calls().begin(), host.calls().end(), c.sent);
        EXPECT_LT(changed, values);
    }
    host.failing.clear();
    // A host that fails while taking the values: the failure reaches the caller and the list is freed.
    host.throwing.insert("setPropertyTextValues");
    EXPECT_THROW(graphic->updatePropertyTexts(), std::runtime_error);
    host.throwing.clear();
}

// Adding a text to a graphic moves it there under the new name (both links reported) and gives its entity the
// value it now shows and its layer; without a host only the stored links change.
TEST_F(SchematicGraphicsTest, AddingATextMovesItAndGivesItItsLayer)
{
    zel_ObjectWithGraphic* object = pipe();
    zel_XObjectGraphic* first = graphicOf(object);
    zel_XObjectGraphic* second = graphicOf(object);
    zel_XPropertyText* text = textOf(first, "LENGTH");
    const std::string entity = text->getHandles().word(0).asChar();

    for (bool attached : {true, false}) {
        SCOPED_TRACE(attached ? "with the host" : "without a host");
        zel_XObjectGraphic* from = text->objectGraphic();
        zel_XObjectGraphic* to = from == first ? second : first;
        const char* name = attached ? "TAG" : "LENGTH";
        if (attached)
            host.attach();
        else
            host.detach();
        host.clearCalls();
        notices();
        to->addPropertyText(text, zel_String(name));
        EXPECT_EQ(text->objectGraphic(), to);
        EXPECT_EQ(cadtest::narrow(text->name()), name);
        EXPECT_FALSE((from->*(&SchematicGraphicTexts::pPropertyTexts)).contains(text));
        EXPECT_TRUE((to->*(&SchematicGraphicTexts::pPropertyTexts)).contains(text));
        const std::vector<std::string> moved = notices();
        EXPECT_NE(std::find(moved.begin(), moved.end(), "link- 16"), moved.end());
        EXPECT_NE(std::find(moved.begin(), moved.end(), "link+ 16"), moved.end());
        if (attached) {
            EXPECT_EQ(cadtest::shownText(host, entity), "P-101");
            // The layer step rewrote the entity and asked for the layer data (no layer table here: no layer).
            EXPECT_NE(host.transcript().find("writeText " + entity + " \"P-101\""), std::string::npos)
                << host.transcript();
            EXPECT_NE(host.transcript().find("layerDataEnabled"), std::string::npos) << host.transcript();
        } else {
            EXPECT_TRUE(host.calls().empty()) << host.transcript();
        }
    }
    second->addPropertyText(nullptr, zel_String("TAG"));  // nothing to add
}

class AssignAreaTest : public SchematicGraphicsTest {
protected:
    // An area lying in a drawing, with an outline entity of the host that will be read as the polyline.
    zel_XAssignArea* areaIn(cadtest::FakeCadHost& cad, std::shared_ptr<zel_PolyLine> outline, bool inDrawing = true)
    {
        auto* area = makeIn<zel_XAssignArea>(project());
        const std::string handle = cadtest::polylineEntity(cad, *outline);
        area->getHandles().assign(handle.c_str());
        if (!inDrawing)
            m_drawing->removeXCadObject(area);
        return area;
    }
    double magnitudeOf(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        EXPECT_NE(value, nullptr);
        if (!value)
            return -1;
        const double number = double(value->magnitude().value());
        object->deleteProperty(value);
        return number;
    }
    void SetUp() override
    {
        SchematicGraphicsTest::SetUp();
        m_drawing = makeIn<zel_CadDrawing>(project());
        ow_GlobalContext::instance().setCurrentDrawing(m_drawing);
    }
    zel_CadDrawing* m_drawing = nullptr;
};

TEST_F(AssignAreaTest, ASquareOutlineGivesItsAreaAndCircumferenceInMetres)
{
    // Drawings measure in millimetres: a square of 2000 by 2000 is 4 m2 with 8 m around it.
    host.attach();
    struct Case {
        const char* label;
        bool clockwise;
        bool closed;
        bool inDrawing;
        double area;
        double circumference;
    };
    const Case cases[] = {
        {"anti-clockwise", false, true, true, 4.0, 8.0},
        {"clockwise", true, true, true, 4.0, 8.0},
        {"outside any drawing the area stays", false, true, false, 0.0, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_XAssignArea* area = areaIn(host, square(2000, c.clockwise, c.closed), c.inDrawing);
        EXPECT_DOUBLE_EQ(magnitudeOf(area, L"P_assignarea"), 0.0);
        EXPECT_EQ(area->readOutlineFromDrawing(), 2);
        EXPECT_NEAR(magnitudeOf(area, L"P_assignarea"), c.area, 1e-9);
        EXPECT_NEAR(magnitudeOf(area, L"P_circumference"), c.circumference, 1e-9);
        // Read again without a change: nothing moves.
        EXPECT_EQ(area->readOutlineFromDrawing(), 1);
    }

    // An open outline is closed by the host and read again before the values are taken.
    host.clearCalls();
    zel_XAssignArea* open = areaIn(host, square(2000, false, false));
    const std::string handle = open->getHandles().asChar();
    EXPECT_EQ(open->readOutlineFromDrawing(), 2);
    const std::vector<std::string> expected = {"readPolyline " + handle, "closePolyline " + handle,
                                               "readPolyline " + handle};
    std::vector<std::string> geometry;
    for (const std::string& line : host.calls())
        if (line.rfind("readPolyline", 0) == 0 || line.rfind("closePolyline", 0) == 0)
            geometry.push_back(line.substr(0, line.find(" ->")));
    EXPECT_EQ(geometry, expected);

    // Without a current drawing nothing is read.
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_EQ(areaIn(host, square(2000, false))->readOutlineFromDrawing(), 0);
}

// Drawings in inches: the stored area and circumference are still in square metres and metres.
TEST_F(AssignAreaTest, DrawingUnitsAreConvertedIntoMetres)
{
    cadtest::FakeCadHost inches;
    inches.drawing().setVariable(L"UNITS", L"INCH");
    inches.attach();
    zel_XAssignArea* area = areaIn(inches, square(100, false));
    EXPECT_EQ(area->readOutlineFromDrawing(), 2);
    EXPECT_NEAR(magnitudeOf(area, L"P_assignarea"), 100 * 100 * 0.0254 * 0.0254, 1e-9);
    EXPECT_NEAR(magnitudeOf(area, L"P_circumference"), 400 * 0.0254, 1e-9);
    inches.detach();
}

TEST_F(AssignAreaTest, TheAreaManagersRectangleIsTheOneBeforeTheFirstChange)
{
    wintest::ScopedEnv quintar("QUINTAR", std::string("ON"));
    host.attach();
    zel_XAssignArea* area = areaIn(host, square(2000, false));
    EXPECT_EQ(std::string(area->getPropertyValue(L"AREAMGR_DATA").asChar()), "");
    ASSERT_EQ(area->readOutlineFromDrawing(), 2);
    EXPECT_EQ(std::string(area->getPropertyValue(L"AREAMGR_DATA").asChar()), "0.000000,0.000000,0.000000,0.000000");
    // The user stretches the outline to 5000 by 5000.
    ASSERT_TRUE(
        host.drawing().scale(std::wstring(zel_UcString(area->getHandles().asChar()).asWChar()), {0, 0, 0}, 2.5));
    ASSERT_EQ(area->readOutlineFromDrawing(), 2);
    EXPECT_EQ(std::string(area->getPropertyValue(L"AREAMGR_DATA").asChar()), "0.000000,0.000000,0.000000,0.000000");
    EXPECT_NEAR(magnitudeOf(area, L"P_assignarea"), 25.0, 1e-9);
}

// A copy keeps the outline that its area values describe, also without a host to read it from.
TEST_F(AssignAreaTest, ACopyKeepsTheOutlineOfItsValues)
{
    host.attach();
    zel_XAssignArea* area = areaIn(host, square(2000, false));
    ASSERT_EQ(area->readOutlineFromDrawing(), 2);
    host.detach();
    zel_XAssignArea* copy = area->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(magnitudeOf(copy, L"P_assignarea"), 4.0, 1e-9);
    EXPECT_EQ(copy->getPolyline().segmentCount(), 4);
    EXPECT_NEAR(double(copy->getPolyline().getArea()), 4.0e6, 1e-3);
    EXPECT_TRUE(copy->containsPoint(zel_Point(1000, 1000, 0)));
    zel_String* kind = copy->typeCopy();
    EXPECT_EQ(std::string(kind->asChar()), "ASSIGNAREA");
    delete kind;
}

TEST_F(AssignAreaTest, GraphicsInsideTheOutline)
{
    host.attach();
    zel_XAssignArea* area = areaIn(host, square(10, false));
    ASSERT_EQ(area->readOutlineFromDrawing(), 2);
    auto placed = [&](double x, double y, bool valid = true) {
        zel_XObjectGraphic* graphic = graphicOf(nullptr);
        if (valid)
            graphic->setOrigin(zel_Point(x, y, 0));
        return graphic;
    };
    auto line = [&](std::vector<zel_Point> points) {
        auto* connection = makeIn<zel_XConnection>(project());
        zel_PolyLine& polyline = connection->*(&SchematicLineFields::pPolyline);
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            polyline.append(makeIn<zel_Line>(project(), points[i], points[i + 1]));
        return connection;
    };
    struct Case {
        const char* label;
        zel_XObjectGraphic* graphic;
        bool inside;
    };
    const Case cases[] = {
        {"a symbol inside", placed(5, 5), true},
        {"a symbol on the outline", placed(10, 5), true},
        {"a symbol outside", placed(11, 5), false},
        {"a symbol without origin", placed(5, 5, false), false},
        {"a line inside", line({{1, 1, 0}, {5, 1, 0}, {5, 5, 0}}), true},
        {"a line with one vertex outside", line({{1, 1, 0}, {12, 1, 0}, {5, 5, 0}}), false},
        {"an area inside",
         [&] {
             auto* inner = makeIn<zel_XAssignArea>(project());
             inner->outline() = *square(3, false);
             return static_cast<zel_XObjectGraphic*>(inner);
         }(),
         true},
        {"a line ending outside", line({{1, 1, 0}, {5, 1, 0}, {5, 15, 0}}), false},
        {"the area itself", area, false},
        {"nothing", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(area->containsGraphic(c.graphic), c.inside) << c.label;

    // Only the objects of 3D, 2D and symbol graphics inside are hung under the area's object.
    zel_ObjectWithGraphic* owner = pipe();
    owner->addObjectGraphic(area);
    zel_XPropertyText* notAGraphic = makeIn<zel_XPropertyText>(project());
    vc_Collection<zel_XCadObject> objects;
    objects.append(notAGraphic);
    objects.append(area);
    EXPECT_EQ(area->assignObjectsInside(objects, false), 1);
}

// A full refresh of an area (the object graphic's refresh, as its callers make it) reads the outline, has the
// host redraw the entity and, when asked, has the area manager assign the area in the current drawing.
TEST_F(AssignAreaTest, AFullRefreshRedrawsTheAreaAndAssignsItWhenAsked)
{
    struct Request {
        zel_CadDrawing* drawing;
        zel_XObjectGraphic* graphic;
        int flag;
    };
    static std::vector<Request> requests;
    ow_GlobalContext::instance().setGraphicAreasHook(
        [](zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag) {
            requests.push_back({drawing, graphic, flag});
            return 1;
        });
    struct Case {
        const char* label;
        bool withHost;
        bool alsoAreas;
        bool redrawn;
        bool assigned;
    };
    const Case cases[] = {
        {"host, with areas", true, true, true, true},
        {"host, without areas", true, false, true, false},
        {"no host", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host.attach();
        zel_XAssignArea* area = areaIn(host, square(2000, false));
        const std::string handle = area->getHandles().asChar();
        if (!c.withHost)
            host.detach();
        host.clearCalls();
        requests.clear();
        zel_XObjectGraphic* graphic = area;
        graphic->refreshAllFromDrawing(c.alsoAreas);
        // Without the host nothing reads the outline either.
        EXPECT_NEAR(magnitudeOf(area, L"P_circumference"), c.withHost ? 8.0 : 0.0, 1e-9);
        EXPECT_EQ(host.transcript().find("redrawEntity " + handle) != std::string::npos, c.redrawn)
            << host.transcript();
        ASSERT_EQ(requests.size(), c.assigned ? 1u : 0u);
        if (c.assigned) {
            EXPECT_EQ(requests[0].drawing, m_drawing);
            EXPECT_EQ(requests[0].graphic, area);
            EXPECT_EQ(requests[0].flag, 1);
        }
    }
    ow_GlobalContext::instance().setGraphicAreasHook(nullptr);
}

TEST_F(AssignAreaTest, TheOutlineIsDrawnOnTheAreasLayer)
{
    host.attach();
    struct Case {
        const char* label;
        const char* layer;  // null: no "Layer" value
        const char* drawnOn;
    };
    const Case cases[] = {{"without a layer value", nullptr, "0"},
                          {"a layer value", "AREAS", "AREAS"},
                          {"the placeholder is handed on", "~~~", "~~~"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* area = makeIn<zel_XAssignArea>(project());
        area->outline() = *square(3, false);
        if (c.layer)
            area->setPropertyText(vc_String("Layer"), vc_String(c.layer), false);
        ASSERT_EQ(area->createEntities(), 1);
        const std::string handle = area->getHandles().asChar();
        ASSERT_TRUE(cadtest::exists(host, handle));
        EXPECT_EQ(cadtest::narrow(host.drawing().entity(std::wstring(zel_UcString(handle.c_str()).asWChar()))->layer),
                  c.drawnOn);
        zel_Point origin(1, 2, 3);
        EXPECT_EQ(area->getValidOrigin(origin), 0);
        EXPECT_TRUE(origin == zel_Point(0, 0, 0));
    }
}

// --- layout graphics ---------------------------------------------------------------------------------------

// A copy into another database links the entry its own database shares for the source's, and keeps the
// source's name.
TEST_F(SchematicGraphicsTest, ALayoutCopyInAnotherDatabaseLinksThatDatabasesEntry)
{
    auto* foreign = makeIn<ow_GraphicEntry>(definitions());
    auto* layout = makeIn<zel_XLayoutGraphic>(definitions());
    layout->setGraphicEntry(foreign);
    layout->setName(zel_UcString(L"Plan A"));
    db->setDefaultDatabase(project());
    zel_XLayoutGraphic* copy = layout->copyPersistent();
    ASSERT_NE(copy, nullptr);
    ow_GraphicEntry* linked = copy->graphicEntry();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(theDatabase().databaseNameOf(linked), theDatabase().databaseNameOf(copy));
    EXPECT_EQ(linked->getGraphicKey(), foreign->getGraphicKey());
    EXPECT_EQ(wide(copy->name()), L"Plan A");
}

TEST_F(SchematicGraphicsTest, LayoutGraphicsFollowTheirViewport)
{
    zel_ObjectWithGraphic* viewport = pipe();
    auto* layout = makeIn<zel_XLayoutGraphic>(project());
    viewport->addLayoutGraphic(layout);
    layout->setLayoutType(3);
    EXPECT_EQ(layout->getViewportObject(), viewport);
    zel_String* kind = layout->typeCopy();
    EXPECT_EQ(std::string(kind->asChar()), "LAYOUT");
    delete kind;

    // Read-only through the viewport object.
    EXPECT_FALSE(layout->isReadOnly());
    viewport->setWriteProtected(true);
    EXPECT_TRUE(layout->isReadOnly());
    viewport->setWriteProtected(false);

    // A copy takes the layout type but no viewport.
    db->setDefaultDatabase(project());
    zel_XLayoutGraphic* copy = layout->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), 3);
    EXPECT_EQ(copy->getViewportObject(), nullptr);

    // The record names the viewport's number only when there is a viewport.
    host.attach();
    layout->getHandles().assign(cadtest::entityAt(host, 0, 0, 0).c_str());
    copy->getHandles().assign(cadtest::entityAt(host, 0, 0, 0).c_str());
    host.clearCalls();
    layout->writeConnectionSetData(4);
    // The record in its order: the kind once, the viewport's number right after the LOID.
    std::vector<std::string> keys;
    for (const std::string& call : host.calls())
        if (call.rfind("setEntityData", 0) == 0) {
            const std::size_t from = call.find(' ', call.find(' ') + 1) + 1;
            keys.push_back(call.substr(from, call.find('=') - from));
        }
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(keys.begin(), keys.begin() + 4),
        (std::vector<std::string>{"ZEL-CONSET-NR", "ZEL-CONSET-ID", "ZEL-CONSET-LOID", "ZEL-CONSET-VIEWPORT-NR"}));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "ZEL-CONSET-ID"), 1);
    copy->writeConnectionSetData(5);
    const auto linked = cadtest::allData(host, layout->getHandles().asChar());
    EXPECT_EQ(linked.at("ZEL-CONSET-ID"), "LayoutGraphic");
    EXPECT_EQ(linked.at("ZEL-CONSET-VIEWPORT-NR"), "0");
    EXPECT_EQ(cadtest::allData(host, copy->getHandles().asChar()).count("ZEL-CONSET-VIEWPORT-NR"), 0u);

    // A copy for an entity the host copies takes the values and the host's copy of the entity; the
    // entity-copy switch stays as it was.
    const std::wstring layoutEntity = zel_UcString(layout->getHandles().asChar()).asWChar();
    for (int32_t before : {1, 0}) {
        ow_UtilityContext::instance().setCopyEntitiesWithObjects(before);
        const std::vector<std::wstring> copied = host.copyEntities({layoutEntity}, {10, 0, 0});
        auto* entityCopy = static_cast<zel_XLayoutGraphic*>(layout->copyForHandles(2, vc_Collection<zel_UcString>()));
        ASSERT_NE(entityCopy, nullptr);
        EXPECT_EQ(ow_UtilityContext::instance().copyEntitiesWithObjects(), before);
        EXPECT_EQ(entityCopy->getLayoutType(), 3);
        EXPECT_EQ(std::string(entityCopy->getHandles().asChar()), cadtest::narrow(copied.at(0)));
    }
    host.copyEntities({layoutEntity}, {10, 0, 0});
    host.failing.insert("copyGraphicEntity");
    EXPECT_EQ(layout->copyForHandles(2, vc_Collection<zel_UcString>()), nullptr);

    // A copy within one database joins the source's viewport after the copy run.
    ObjectPairMap pairs;
    pairs.add(layout, copy, false);
    copy->changeHook(pairs);
    EXPECT_EQ(copy->getViewportObject(), viewport);
}

TEST_F(SchematicGraphicsTest, ALayoutGraphicGoingToTheDeletePoolLeavesItsViewportRestorably)
{
    zel_ObjectWithGraphic* viewport = pipe();
    auto* layout = makeIn<zel_XLayoutGraphic>(project());
    viewport->addLayoutGraphic(layout);
    notices();

    // With the viewport object going too, the link stays for the pool.
    vc_Collection<zel_PersistentObject> both;
    both.append(layout);
    both.append(viewport);
    vc_Collection<vc_LinkAction> kept;
    layout->collectGraphics(both, kept);
    EXPECT_EQ(layout->getViewportObject(), viewport);
    EXPECT_EQ(kept.count(), 0u);

    vc_Collection<zel_PersistentObject> alone;
    alone.append(layout);
    vc_Collection<vc_LinkAction> actions;
    layout->collectGraphics(alone, actions);
    EXPECT_EQ(layout->getViewportObject(), nullptr);
    ASSERT_EQ(actions.count(), 1u);
    EXPECT_EQ(actions.at(0)->object(), viewport);
    EXPECT_EQ(actions.at(0)->linkedObject(), layout);
    EXPECT_EQ(actions.at(0)->linkKind(), 0x800);
    EXPECT_EQ(actions.at(0)->removed(), 1);
    actions.clearAndDestroy();
    const std::vector<std::string> cut = notices();
    EXPECT_NE(std::find(cut.begin(), cut.end(), "link- 2048"), cut.end());

    // A layout graphic that is deleted leaves its viewport object's list.
    auto* second = makeIn<zel_XLayoutGraphic>(project());
    viewport->addLayoutGraphic(second);
    vc_Collection<zel_XLayoutGraphic> listed;
    EXPECT_EQ(viewport->getLayoutGraphics(listed), 1);
    notices();
    delete second;
    const std::vector<std::string> left = notices();
    EXPECT_NE(std::find(left.begin(), left.end(), "link- 2048"), left.end());
    listed.clear();
    EXPECT_EQ(viewport->getLayoutGraphics(listed), 0);
}

TEST_F(SchematicGraphicsTest, ADeletedTextLeavesItsGraphic)
{
    zel_XObjectGraphic* graphic = graphicOf(pipe());
    auto* text = makeIn<zel_XPropertyText>(project(), graphic, zel_String("TAG"));
    auto* kept = makeIn<zel_XPropertyText>(project(), graphic, zel_String("LENGTH"));
    notices();
    delete text;  // the destructor runs with the links in place
    const std::vector<std::string> cut = notices();
    EXPECT_NE(std::find(cut.begin(), cut.end(), "link- 16"), cut.end());
    EXPECT_EQ(kept->objectGraphic(), graphic);
    EXPECT_FALSE(kept->clean(false, 0));
}

// An area links the entry of its own database's shared pool that equals the one it is given, and is named
// as an assignment area.
TEST_F(AssignAreaTest, TheEntryIsTheSharedOneOfTheAreasDatabase)
{
    auto* foreign = makeIn<ow_GraphicEntry>(definitions());
    auto* area = makeIn<zel_XAssignArea>(project());
    area->setGraphicEntry(foreign);
    ow_GraphicEntry* linked = area->graphicEntry();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(theDatabase().databaseNameOf(linked), theDatabase().databaseNameOf(area));
    EXPECT_FALSE(theDatabase().databaseNameOf(linked) == theDatabase().databaseNameOf(foreign));
    EXPECT_EQ(linked->getGraphicKey(), foreign->getGraphicKey());
    EXPECT_EQ(wide(area->name()), std::wstring(zel_LangInterface::langStr(vc_String("TEXT_ASSIGNAREA")).asWChar()));
}

// The layer of an area: the layer table's row for the object's type and "ASSIGNAREA", unless the area's own
// "Layer" names another; the placeholder "~~~" names none. Texts look up "TEXT" the same way.
TEST_F(AssignAreaTest, LayersComeFromTheTableUnlessTheAreaNamesOne)
{
    const std::string table = dir.file("layers.tab");
    wintest::writeBytes(table, "ZEL-PIPE;ASSIGNAREA;;AREAS;;3;DASHED\nZEL-PIPE;TEXT;;TEXTS;;5;CONTINUOUS\n");
    wintest::ScopedEnv layers("LAYER_TABLE", table);
    vc_Environment::reload();
    struct Case {
        const char* label;
        const char* layer;  // null: none
        const wchar_t* expected;
    };
    const Case cases[] = {{"the table's layer", nullptr, L"AREAS"},
                          {"the area's own layer", "MINE", L"MINE"},
                          {"the placeholder names none", "~~~", L"AREAS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_ObjectWithGraphic* owner = pipe();
        auto* area = makeIn<zel_XAssignArea>(project());
        area->setGraphicEntry(entry(2));
        owner->linkGraphicEntry(area->graphicEntry());
        owner->addObjectGraphic(area);
        if (c.layer)
            area->setPropertyText(vc_String("Layer"), vc_String(c.layer), false);
        zel_UcString layer;
        zel_UcString lineType;
        int colour = 0;
        EXPECT_NE(area->getLayerSettings(layer, colour, lineType), 0);
        EXPECT_EQ(wide(layer), c.expected);
        EXPECT_EQ(colour, 3);
        EXPECT_EQ(wide(lineType), L"DASHED");
    }
    // A text of the area's object takes the row of "TEXT".
    zel_ObjectWithGraphic* owner = pipe();
    zel_XObjectGraphic* graphic = graphicOf(owner);
    graphic->setGraphicEntry(entry(2));
    owner->linkGraphicEntry(graphic->graphicEntry());
    zel_XPropertyText* text = textOf(graphic, "TAG");
    zel_UcString layer;
    zel_UcString lineType;
    int colour = 0;
    EXPECT_NE(text->getLayerSettings(layer, colour, lineType), 0);
    EXPECT_EQ(wide(layer), L"TEXTS");
    EXPECT_EQ(colour, 5);
    vc_Environment::reload();
}

TEST_F(AssignAreaTest, CopiesForCopiedEntitiesAndTheRecord)
{
    auto* area = makeIn<zel_XAssignArea>(project());
    vc_Collection<zel_UcString> handles;
    // Without a host no copy is made.
    EXPECT_EQ(area->copyForHandles(5, handles), nullptr);

    host.attach();
    area->getHandles().assign(cadtest::entityAt(host, 0, 0, 0).c_str());
    const std::wstring areaEntity = zel_UcString(area->getHandles().asChar()).asWChar();
    for (int32_t before : {1, 0}) {
        ow_UtilityContext::instance().setCopyEntitiesWithObjects(before);
        const std::vector<std::wstring> copied = host.copyEntities({areaEntity}, {0, 10, 0});
        host.clearCalls();
        auto* copy = static_cast<zel_XAssignArea*>(area->copyForHandles(5, handles));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ow_UtilityContext::instance().copyEntitiesWithObjects(), before);
        EXPECT_EQ(std::string(copy->getHandles().asChar()), cadtest::narrow(copied.at(0)));
        const auto bound = std::find_if(host.calls().begin(), host.calls().end(), [](const std::string& line) {
            return line.rfind("copyGraphicEntity 5", 0) == 0;
        });
        EXPECT_NE(bound, host.calls().end()) << host.transcript();
    }
    host.copyEntities({areaEntity}, {0, 10, 0});
    host.failing.insert("copyGraphicEntity");
    EXPECT_EQ(area->copyForHandles(5, handles), nullptr);

    area->writeConnectionSetData(3);
    const auto data = cadtest::allData(host, area->getHandles().asChar());
    EXPECT_EQ(data.at("ZEL-CONSET-ID"), "AssignArea");
    EXPECT_EQ(data.at("ZEL-CONSET-NR"), "3");
}

// --- the external-reference list ------------------------------------------------------------------------------

// A host that describes every reference (with no areas).
class ReferenceHost : public cadtest::FakeCadHost {
public:
    int getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& boundaries,
                       vc_Collection<zel_XAssignArea>& areas) override
    {
        FakeCadHost::getAssignAreas(handle, boundaries, areas);
        return describes ? 1 : 0;
    }
    bool describes = true;
};

TEST_F(SchematicGraphicsTest, TheReferenceListHoldsTheInsertedDrawingsOfTheCurrentDrawing)
{
    ReferenceHost cad;
    cad.attach();
    zel_CadDrawing* current = makeIn<zel_CadDrawing>(project());
    zel_CadDrawing* inserted = makeIn<zel_CadDrawing>(project());
    zel_CadDrawing* another = makeIn<zel_CadDrawing>(project());
    ow_GlobalContext::instance().setCurrentDrawing(current);
    auto reference = [&](zel_CadDrawing* shown, bool xref, bool withHandle = true) {
        zel_XObjectGraphic* graphic = graphicOf(shown);
        current->addXCadObject(graphic);
        if (withHandle) {
            const std::string handle = cadtest::entityAt(cad, 0, 0, 0);
            cadtest::setData(cad, handle, "XREF", xref ? "1" : "0");
            graphic->getHandles().assign(handle.c_str());
        }
        return graphic;
    };
    zel_XObjectGraphic* first = reference(inserted, true);
    zel_XObjectGraphic* second = reference(inserted, true);
    reference(another, false);                              // not reported as a reference
    reference(another, true, false);                        // no entity
    zel_XObjectGraphic* symbol = reference(nullptr, true);  // shows no drawing
    auto* area = makeIn<zel_XAssignArea>(project());        // not exactly an object graphic
    inserted->addObjectGraphic(area);
    area->getHandles().assign(cadtest::entityAt(cad, 0, 0, 0).c_str());

    vskr_XRefList list;
    ASSERT_TRUE(list.rebuild());
    ASSERT_EQ(list.count(), 2u);
    EXPECT_TRUE((list.at(0)->m_graphic == first && list.at(1)->m_graphic == second) ||
                (list.at(0)->m_graphic == second && list.at(1)->m_graphic == first));
    EXPECT_EQ(list.at(0)->m_drawing, inserted);
    EXPECT_EQ(list.at(1)->m_drawing, inserted);
    EXPECT_EQ(list.at(0)->m_inUse, 1);

    // Removing through either graphic takes out the first record of that drawing only.
    zel_XObjectGraphic* kept = list.at(1)->m_graphic;
    EXPECT_TRUE(list.removeXRefsOf(second));
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list.at(0)->m_graphic, kept);
    EXPECT_FALSE(list.removeXRefsOf(symbol));
    EXPECT_FALSE(list.addXRef(symbol));

    // A reference the host cannot describe leaves no record.
    cad.describes = false;
    EXPECT_FALSE(list.addXRef(first));
    EXPECT_EQ(list.count(), 1u);

    // Without a current drawing the list stays as it was.
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_FALSE(list.rebuild());
    EXPECT_EQ(list.count(), 1u);
    cad.detach();
}

}  // namespace
}  // namespace storetest
