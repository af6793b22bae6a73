// Catalogue parts of the overlay: the template and article caches (the catalogue asked once per distinct
// request, a gone article dropped), duct and trench requests that always ask, the pipe class's selection
// type, the connection-point check of a new part, the orientation parameter, the hidden templates without
// an entity interface, linking the new parts under the line's owners and handing their graphics on.

#include "overlay_test_world.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "owu_MLSupport.h"
#include "zel_ObjectDeleter.h"
#include "zel_TokenString.h"

namespace overlaytest {
namespace catalog_parts_test {

class CatalogParts : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        definePipingParts();
        fillPipeCatalogue();
    }
    void TearDown() override
    {
        // Tests that take the entity interface away give it back before the world closes.
        host.attach();
        OverlayTest::TearDown();
    }

    static vc_TokenString selection(const char* text) { return vc_TokenString(vc_String(text)); }

    // A part of the pipe catalogue: the graphic, or null.
    zel_XObjectGraphic* request(const char* type, const char* text, bool report = true, int orientation = 0)
    {
        vc_TokenString s = selection(text);
        return controller().createCatalogPart(vc_String(kCatalog), vc_String(type), s, report, orientation);
    }
    static zel_PropertyObject* objectOf(zel_XObjectGraphic* graphic)
    {
        return graphic ? graphic->getGraphicObject() : nullptr;
    }
    // What a run's end does to the templates: the lists emptied (the article cache stays).
    void endRun()
    {
        controller().m_templateKeys.clearAndDestroy();
        controller().m_templateObjects.clear();
        controller().m_templateHandles.clearAndDestroy();
    }
    static std::string key(int i)
    {
        return cadtest::narrow(zel_UcString(owu_MLController::instance().m_articleKeys.at(uint32_t(i))->asWChar()));
    }
};

constexpr const char* kElbow90 = "0;1;DN;=;100;ANGLE;=;90.0;RAD_FACTOR;=;1.5";

TEST_F(CatalogParts, TwoEqualRequestsInOneRunAskTheCatalogueOnce)
{
    zel_XObjectGraphic* first = request("ZEL-PELB", kElbow90);
    ASSERT_NE(first, nullptr);
    zel_PropertyObject* firstPart = objectOf(first);
    ASSERT_TRUE(isValid(firstPart));
    EXPECT_EQ(valueOf(firstPart, "NAME"), "ELB-90.0");
    EXPECT_EQ(valueOf(firstPart, "MADE_BY"), "MLC");
    ASSERT_EQ(controller().m_templateKeys.count(), 1u);
    ASSERT_EQ(controller().m_articleKeys.count(), 1u);
    EXPECT_EQ(key(0), std::string("ZEL-PELB@CAT-1#") + kElbow90);
    EXPECT_NE(controller().m_articleObjects.at(0), firstPart) << "the filled object is kept, a copy placed";

    zel_XObjectGraphic* second = request("ZEL-PELB", kElbow90);
    ASSERT_NE(second, nullptr);
    zel_PropertyObject* secondPart = objectOf(second);
    ASSERT_TRUE(isValid(secondPart)) << "a template's copy loses the deleted mark";
    EXPECT_NE(second, first);
    EXPECT_NE(secondPart, firstPart);
    EXPECT_EQ(valueOf(secondPart, "NAME"), "ELB-90.0");
    EXPECT_EQ(recorder.count("select ZEL-PELB"), 1);
    EXPECT_EQ(controller().m_templateKeys.count(), 1u) << "the template served; none stored beside it";
    EXPECT_EQ(controller().m_articleKeys.count(), 1u);

    // The copy stands in the drawing, visible; the template is hidden and out of the drawing's list.
    vc_Collection<zel_XCadObject> inDrawing;
    drawing->getXCadObjects(inDrawing);
    EXPECT_GE(inDrawing.indexOf(second), 0);
    EXPECT_GE(inDrawing.indexOf(first), 0);
    auto* templ = dynamic_cast<zel_ObjectWithGraphic*>(controller().m_templateObjects.at(0));
    ASSERT_NE(templ, nullptr);
    vc_Collection<zel_XObjectGraphic> hidden;
    templ->getObjectGraphics(hidden);
    ASSERT_EQ(hidden.count(), 1u);
    EXPECT_LT(inDrawing.indexOf(hidden.at(0)), 0);
    const std::string handle = cadtest::narrow(zel_UcString(controller().m_templateHandles.at(0)->asWChar()));
    EXPECT_EQ(callsStartingWith("setEntityVisible " + handle + " 0").size(), 1u);
    zel_UcString secondHandle;
    second->getHandle(secondHandle);
    EXPECT_EQ(callsStartingWith("setEntityVisible " + cadtest::narrow(secondHandle) + " 1").size(), 1u);

    // Both new parts and both graphics wait for the end of the batch.
    ASSERT_EQ(controller().m_placedObjects.count(), 2u);
    EXPECT_EQ(controller().m_placedObjects.at(0), firstPart);
    EXPECT_EQ(controller().m_placedObjects.at(1), secondPart);
    EXPECT_EQ(controller().m_placedGraphics.count(), 2u);
}

TEST_F(CatalogParts, ALaterRunCopiesTheArticleWithoutAskingTheCatalogue)
{
    ASSERT_NE(request("ZEL-PELB", kElbow90), nullptr);
    endRun();
    zel_XObjectGraphic* later = request("ZEL-PELB", kElbow90);
    ASSERT_NE(later, nullptr);
    zel_PropertyObject* part = objectOf(later);
    ASSERT_TRUE(isValid(part)) << "the article's copy loses the deleted mark";
    EXPECT_EQ(valueOf(part, "NAME"), "ELB-90.0");
    ASSERT_NE(pointOf(part, "1"), nullptr);
    EXPECT_TRUE(isValid(pointOf(part, "1"))) << "and so do its connection points";
    EXPECT_EQ(recorder.count("select ZEL-PELB"), 1);
    EXPECT_EQ(controller().m_templateKeys.count(), 1u) << "a new template for the rest of the run";
    EXPECT_EQ(controller().m_articleKeys.count(), 1u);
}

TEST_F(CatalogParts, AnArticleDeletedMeanwhileIsDroppedAndTheCatalogueAskedAgain)
{
    ASSERT_NE(request("ZEL-PELB", kElbow90), nullptr);
    endRun();
    zel_WorldObject* article = controller().m_articleObjects.at(0);
    ow_Database& db = theDatabase();
    ASSERT_TRUE(db.emptyWasteBasket(db.databaseNameOf(article)));

    zel_XObjectGraphic* fresh = request("ZEL-PELB", kElbow90);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(valueOf(objectOf(fresh), "NAME"), "ELB-90.0");
    EXPECT_EQ(recorder.count("select ZEL-PELB"), 2) << "the gone article was not copied";
    ASSERT_EQ(controller().m_articleKeys.count(), 1u) << "key and object left the lists together";
    ASSERT_EQ(controller().m_articleObjects.count(), 1u);
    EXPECT_NE(controller().m_articleObjects.at(0), article);

    endRun();
    ASSERT_NE(request("ZEL-PELB", kElbow90), nullptr);
    EXPECT_EQ(recorder.count("select ZEL-PELB"), 2) << "the new article serves";
}

TEST_F(CatalogParts, DuctAndTrenchRequestsAskTheCatalogueEveryTime)
{
    controller().m_arcKind = ML_DUCTARC;
    ASSERT_NE(request("ZEL-PELB", kElbow90), nullptr);
    ASSERT_NE(request("ZEL-PELB", kElbow90), nullptr);
    EXPECT_EQ(recorder.count("select ZEL-PELB"), 2);
    EXPECT_EQ(controller().m_templateKeys.count(), 0u);
    EXPECT_EQ(controller().m_articleKeys.count(), 2u) << "every new article is still kept";
    EXPECT_EQ(controller().m_articleObjects.count(), 2u);
}

TEST_F(CatalogParts, ATemplateThatCannotBeSwitchedIsPassedOver)
{
    ASSERT_NE(request("ZEL-PELB", kElbow90), nullptr);
    host.failing.insert("setEntityState");
    zel_XObjectGraphic* second = request("ZEL-PELB", kElbow90);
    host.failing.clear();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(valueOf(objectOf(second), "NAME"), "ELB-90.0");
    EXPECT_EQ(recorder.count("select ZEL-PELB"), 1) << "the article served instead";
}

TEST_F(CatalogParts, ThePipeClassAddsTheSelectionTypeBeforeTheKey)
{
    addEntry(L"ZEL-PELB", {{L"NAME", L"ELB-X"}, {L"DN", L"100"}, {L"TYPE", L"X"}});
    struct Case {
        const char* what;
        const char* value;  // null: the pipe class lacks the property
        const char* selection;
        const char* name;
    };
    const Case cases[] = {
        {"no property", nullptr, "0;1;DN;=;100", "ELB-90.0"},
        {"an empty value", "", "0;1;DN;=;100", "ELB-90.0"},
        {"the value X", "X", "0;1;DN;=;100;TYPE;=;X", "ELB-X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetController();
        zel_WorldObject* pipeClass = world("ZEL-PCLS");
        if (c.value)
            setText(pipeClass, "SELTYPE_ZEL_PELB", c.value);
        controller().m_pipeClass = pipeClass;
        vc_TokenString s = selection("0;1;DN;=;100");
        zel_XObjectGraphic* graphic =
            controller().createCatalogPart(vc_String(kCatalog), vc_String("ZEL-PELB"), s, true, 0);
        EXPECT_EQ(textOf(s), c.selection);
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(valueOf(objectOf(graphic), "NAME"), c.name);
        ASSERT_EQ(controller().m_articleKeys.count(), 1u);
        EXPECT_EQ(key(0), std::string("ZEL-PELB@CAT-1#") + c.selection);
    }
}

TEST_F(CatalogParts, APartNeedsTwoConnectionPointsUnlessItIsAnOutlet)
{
    using M = SimulatedCadHost::BlockMarker;
    defineCatalogPart("ZEL-PVLV", L"STUB", {M{{0, 0, 0}, {1, 0, 0}}}, {{"1", "VCS-CPX1"}});
    addEntry(L"ZEL-PVLV", {{L"NAME", L"STUB-100"}, {L"DN", L"100"}});

    zel_XObjectGraphic* outlet = request("ZEL-POLT", "0;1;DN;=;50");
    ASSERT_NE(outlet, nullptr);
    EXPECT_EQ(valueOf(objectOf(outlet), "NAME"), "OLT-50");
    EXPECT_EQ(controller().m_errorCount, 0);

    const std::size_t placed = controller().m_placedObjects.count();
    EXPECT_EQ(request("ZEL-PVLV", "0;1;DN;=;100"), nullptr);
    EXPECT_EQ(controller().m_errorCount, 1);
    const std::string shown =
        "showError " + cadtest::narrow(owu_MLController::text(L"E2013_INVALID_GRAPHIC_GENERATED"));
    EXPECT_EQ(callsStartingWith(shown).size(), 1u);
    EXPECT_EQ(controller().m_placedObjects.count(), placed) << "the rejected part is not placed";
    EXPECT_EQ(controller().m_templateKeys.count(), 1u) << "only the outlet's template";
}

TEST_F(CatalogParts, NotFoundIsShownOnlyWhenAsked)
{
    struct Case {
        bool report;
        int errors;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.report);
        host.clearCalls();
        controller().m_errorCount = 0;
        EXPECT_EQ(request("ZEL-PELB", "0;1;DN;=;999", c.report), nullptr);
        EXPECT_EQ(controller().m_errorCount, c.errors);
        const std::string shown =
            "showError " + cadtest::narrow(owu_MLController::text(L"E2011_OBJECT_IN_CATALOG_NOT_FOUND"));
        EXPECT_EQ(callsStartingWith(shown).size(), std::size_t(c.errors));
        EXPECT_EQ(controller().m_articleKeys.count(), 0u);
        EXPECT_EQ(controller().m_placedObjects.count(), 0u);
    }
    EXPECT_EQ(request("ZEL-XXXX", "0;1"), nullptr) << "a type without a default object";
    EXPECT_EQ(
        callsStartingWith("showError " + cadtest::narrow(owu_MLController::text(L"E2010_COPY_OBJECT_FAILED"))).size(),
        1u);
}

TEST_F(CatalogParts, TheOrientationFlagSetsTheDirectionParameterOfDuctAndTrenchParts)
{
    using M = SimulatedCadHost::BlockMarker;
    const std::vector<std::pair<const char*, const char*>> two = {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}};
    for (const char* type : {"VCS-VSGR", "QBR-TREN"}) {
        const std::string block = std::string("B-") + type;
        defineCatalogPart(type, std::wstring(block.begin(), block.end()),
                          {M{{0, 0, 0}, {1, 0, 0}}, M{{1, 0, 0}, {-1, 0, 0}}}, two);
        addEntry(zel_UcString(type).asWChar(), {{L"NAME", L"D"}, {L"PARAMETER_DS", L"7"}});
    }
    addEntry(L"ZEL-PIPE", {{L"NAME", L"PIPE-DS"}, {L"DN", L"80"}});
    controller().m_arcKind = ML_DUCTARC;
    struct Case {
        const char* type;
        const char* selection;
        int orientation;
        const char* expected;
    };
    const Case cases[] = {
        {"VCS-VSGR", "0;1", 1, "1"},        {"VCS-VSGR", "0;1", 0, "0"}, {"VCS-VSGR", "0;1", 2, "7"},
        {"QBR-TREN", "0;1", 1, "1"},        {"QBR-TREN", "0;1", 0, "0"}, {"QBR-TREN", "0;1", -1, "7"},
        {"ZEL-PIPE", "0;1;DN;=;80", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.orientation));
        zel_XObjectGraphic* graphic = request(c.type, c.selection, true, c.orientation);
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(valueOf(objectOf(graphic), "PARAMETER_DS"), c.expected);
    }
}

TEST_F(CatalogParts, WithoutAnEntityInterfaceNoTemplateIsKept)
{
    ow_UtilityContext::instance().setCadEntityInterface(nullptr);
    zel_XObjectGraphic* first = request("ZEL-PELB", kElbow90);
    ASSERT_NE(first, nullptr) << "the part itself is still made";
    EXPECT_EQ(controller().m_templateKeys.count(), 0u);
    EXPECT_FALSE(controller().storeTemplate(vc_String(L"k"), first));
    EXPECT_EQ(controller().m_templateKeys.count(), 0u);

    // A template kept while the interface was there is not copied without it.
    host.attach();
    ASSERT_TRUE(controller().storeTemplate(vc_String(L"k"), first));
    ow_UtilityContext::instance().setCadEntityInterface(nullptr);
    EXPECT_EQ(controller().copyTemplate(vc_String(L"k")), nullptr);
    host.attach();
    EXPECT_NE(controller().copyTemplate(vc_String(L"k")), nullptr);
    EXPECT_EQ(controller().copyTemplate(vc_String(L"other")), nullptr);
}

TEST_F(CatalogParts, CopyWithGraphicNeedsExactlyOneGraphic)
{
    EXPECT_EQ(controller().copyWithGraphic(nullptr, true), nullptr);
    zel_WorldObject* bare = world("ZEL-PELB");
    EXPECT_EQ(controller().copyWithGraphic(bare, true), nullptr) << "no graphic";
    zel_XObjectGraphic* graphic = request("ZEL-PELB", kElbow90);
    ASSERT_NE(graphic, nullptr);
    auto* part = dynamic_cast<zel_WorldObject*>(objectOf(graphic));
    ASSERT_NE(part, nullptr);
    zel_WorldObject* copy = controller().copyWithGraphic(part, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, part);
    vc_Collection<zel_XObjectGraphic> graphics;
    copy->getObjectGraphics(graphics);
    ASSERT_EQ(graphics.count(), 1u);
    EXPECT_NE(graphics.at(0), graphic);
    part->placeDefaultGraphic();
    EXPECT_EQ(controller().copyWithGraphic(part, true), nullptr) << "two graphics";
}

// --- linking the new parts and handing their graphics on -----------------------------------------------

class PlacedParts : public CatalogParts {
protected:
    void SetUp() override
    {
        CatalogParts::SetUp();
        config.definition = vc_String(L"ZEL-3DCL");
        config.elementType[ML_T_ELEMENT] = vc_String(L"ZEL-PTEE");
        record.line = centreLine({zel_Point(0, 0, 0), zel_Point(5, 0, 0)}, "ZEL-3DCL", "100", &lineObject);
        record.lineObject = lineObject;
        record.config = &config;
    }
    sMLConfigData config;
    sMLData record;
    zel_WorldObject* lineObject = nullptr;
};

bool holds(zel_PropertyObject* owner, zel_PropertyObject* part)
{
    vc_Collection<zel_PropertyObject> subs;
    const zel_TokenString none("", ";");
    owner->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, none, none);
    return subs.indexOf(part) >= 0;
}

TEST_F(PlacedParts, NewPartsGoUnderTheLinesOwnersButNeverATeeAndNeverUnderSetsPointsOrTheProject)
{
    zel_WorldObject* plin = pipeline();
    zel_WorldObject* other = world("ZEL-PSYS");
    std::vector<zel_WorldObject*> refused;
    for (const char* type : {"Project", "CadDrawing", "ZEL-CSET", "VCS-CPOS", "VCS-PUNT"})
        refused.push_back(world(type));
    for (zel_WorldObject* owner : {plin, other})
        ASSERT_EQ(owner->addSubObject(lineObject, ow_LinkKind::STRUCTURE), 1);
    for (zel_WorldObject* owner : refused)
        ASSERT_EQ(owner->addSubObject(lineObject, ow_LinkKind::STRUCTURE), 1) << owner->type().asChar();

    zel_XObjectGraphic* pipe = request("ZEL-PIPE", "0;1;DN;=;100");
    zel_XObjectGraphic* tee = request("ZEL-PTEE", "0;1;DN1;=;100;DN2;=;100;DN3;=;100");
    ASSERT_NE(pipe, nullptr);
    ASSERT_NE(tee, nullptr);
    ASSERT_EQ(controller().m_placedObjects.count(), 2u);
    EXPECT_TRUE(controller().attachPlacedObjects(&record));
    EXPECT_EQ(controller().m_placedObjects.count(), 0u);

    EXPECT_TRUE(holds(plin, objectOf(pipe)));
    EXPECT_TRUE(holds(other, objectOf(pipe)));
    for (zel_WorldObject* owner : refused) {
        SCOPED_TRACE(owner->type().asChar());
        EXPECT_FALSE(holds(owner, objectOf(pipe)));
    }
    for (zel_WorldObject* owner : {plin, other})
        EXPECT_FALSE(holds(owner, objectOf(tee))) << "a T element is never linked";
}

TEST_F(PlacedParts, APartDeletedBeforeTheBatchEndsIsLeftOut)
{
    zel_WorldObject* plin = pipeline();
    ASSERT_EQ(plin->addSubObject(lineObject, ow_LinkKind::STRUCTURE), 1);
    zel_XObjectGraphic* gone = request("ZEL-PIPE", "0;1;DN;=;100");
    zel_XObjectGraphic* kept = request("ZEL-PELB", kElbow90);
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(kept, nullptr);
    zel_PropertyObject* goneObject = objectOf(gone);
    ASSERT_EQ(zel_ObjectDeleter().deleteObject(goneObject, 0, false, false, true), 1);
    EXPECT_TRUE(controller().attachPlacedObjects(&record));
    EXPECT_TRUE(holds(plin, objectOf(kept)));
    EXPECT_FALSE(holds(plin, goneObject));
    EXPECT_EQ(controller().m_placedObjects.count(), 0u);
}

TEST_F(PlacedParts, AnInvalidRecordAttachesNothing)
{
    zel_WorldObject* plin = pipeline();
    ASSERT_EQ(plin->addSubObject(lineObject, ow_LinkKind::STRUCTURE), 1);
    zel_XObjectGraphic* pipe = request("ZEL-PIPE", "0;1;DN;=;100");
    ASSERT_NE(pipe, nullptr);
    sMLData empty;
    EXPECT_FALSE(controller().attachPlacedObjects(&empty));
    EXPECT_FALSE(controller().attachPlacedObjects(nullptr));
    EXPECT_FALSE(holds(plin, objectOf(pipe)));
}

TEST_F(PlacedParts, FlushHandsEveryStillReadableGraphicToTheManipulatorOnce)
{
    zel_XObjectGraphic* a = request("ZEL-PIPE", "0;1;DN;=;100");
    zel_XObjectGraphic* b = request("ZEL-PIPE", "0;1;DN;=;100");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    controller().m_placedGraphics.appendIfAbsent(a);
    EXPECT_EQ(controller().m_placedGraphics.count(), 2u) << "each graphic at most once";
    host.clearCalls();
    controller().flushPlacedGraphics();
    EXPECT_EQ(controller().m_placedGraphics.count(), 0u);
    for (zel_XObjectGraphic* g : {a, b}) {
        zel_UcString handle;
        g->getHandle(handle);
        EXPECT_EQ(callsStartingWith("updateEntity " + cadtest::narrow(handle) + " 0").size(), 1u);
        // Recorded as modified, each is brought up to date in the drawing when the manipulator runs.
        std::size_t refreshed = 0;
        for (const std::string& call : callsStartingWith("refreshEntity "))
            refreshed += call.find(cadtest::narrow(handle)) != std::string::npos ? 1 : 0;
        EXPECT_GE(refreshed, 1u);
    }
}

}  // namespace catalog_parts_test
}  // namespace overlaytest
