// The information dialog of objects with graphics on the headless core: the
// control set-up and its defaults, the copy and insert options, storing the
// comments, switching objects, and the requests to a recording CAD host.

#include "../../objinfo/tests/plant_object_popup_world.h"

#include "kit_Window.h"
#include "ui_Core.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_Point.h"
#include "zel_Property.h"
#include "zel_StepLine.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace graphic_object_dialog_test_cpp {

// A CAD host that records the calls the dialog makes, with whether the
// dialog was in its modal run at that moment, and gives scripted answers.
class RecordingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    uint32_t getDistance(double& value, const zel_UcString& key) override
    {
        record("getDistance " + narrow(key));
        value = distance;
        return distanceAnswer;
    }
    int selectObject(const zel_UcString& prompt) override
    {
        record("selectObject " + narrow(prompt));
        return selectAnswer;
    }
    int selectObjects(const zel_UcString& prompt) override
    {
        record("selectObjects " + narrow(prompt));
        return selectAnswer;
    }
    void selectedObjects(vc_Collection<zel_PersistentObject>& objects) override
    {
        for (zel_PersistentObject* o : selection)
            objects.append(o);
    }
    void showPoint(const zel_Point& point) override
    {
        record("showPoint " + std::to_string(int(point.x())) + "," + std::to_string(int(point.y())));
    }
    int getPointWithPrompt(zel_Point&, const zel_UcString& prompt, int flag) override
    {
        record("getPoint " + narrow(prompt) + " " + std::to_string(flag));
        return 1;
    }

    static std::string narrow(const zel_UcString& text)
    {
        const std::wstring wide(text.asWChar());
        return std::string(wide.begin(), wide.end());
    }
    void record(const std::string& call)
    {
        calls.push_back(call + (dialog != nullptr && dialog->isRunningModal() ? " (in modal run)" : ""));
    }

    VDialog* dialog = nullptr;
    std::vector<std::string> calls;
    double distance = 0;
    uint32_t distanceAnswer = 1;
    int selectAnswer = 1;
    std::vector<zel_PersistentObject*> selection;
};

class GraphicInfoTest : public plantobjectpopuptest::PlantObjectPopupTest {
protected:
    void SetUp() override
    {
        PlantObjectPopupTest::SetUp();
        setVariable("VRF_PATH", (std::filesystem::path(__FILE__).parent_path() / "fixtures").string());
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        PlantObjectPopupTest::TearDown();
    }
    void attachHost(zel_ObjectWithGraphicInfo& info)
    {
        recorder.dialog = &info;
        ow_UtilityContext::instance().setCadApplication(&recorder);
    }
    // The dialog loaded and set up for the object.
    void open(zel_ObjectWithGraphicInfo& info, zel_ObjectWithGraphic* shown)
    {
        info.loadDialog(L"graphic_object.vrf", L"GraphicObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.setUpControls(shown);
    }
    static bool checked(zel_ObjectWithGraphicInfo& info, const wchar_t* name)
    {
        auto* box = kit_cast<VCheckBox>(info.findControl(name));
        return box != nullptr && box->isChecked();
    }
    static void press(zel_ObjectWithGraphicInfo& info, const wchar_t* name)
    {
        auto* button = kit_cast<VButton>(info.findControl(name));
        ASSERT_NE(button, nullptr) << "no control";
        button->clicked();
    }
    // The check marks of the option buttons as one text, "L M R C / F A P".
    static std::string marks(zel_ObjectWithGraphicInfo& info)
    {
        std::string text;
        for (const wchar_t* name : {L"insertleft", L"insertmiddle", L"insertright", L"insertcorner"})
            text += checked(info, name) ? "1" : "0";
        text += "/";
        for (const wchar_t* name : {L"copyfree", L"copyaxis", L"copypier"})
            text += checked(info, name) ? "1" : "0";
        return text;
    }
    std::wstring text(zel_ObjectWithGraphicInfo& info, const wchar_t* name)
    {
        VWindow* control = info.findControl(name);
        return control != nullptr ? control->text() : L"<missing>";
    }

    RecordingHost recorder;
};

TEST_F(GraphicInfoTest, TheSetUpShowsCommentsAndStampsAndStartsWithTheDefaultOptions)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"P_comment"), vc_String(L"feed pump"), false);
    pump->setPropertyText(vc_String(L"P_revisioncomment"), vc_String(L"rev B"), false);
    pump->setPropertyText(vc_String(L"P_creationuser"), vc_String(L"anna"), false);
    pump->setPropertyText(vc_String(L"P_updateuser"), vc_String(L"bert"), false);
    pump->setNoGraphic(true);
    zel_ObjectWithGraphicInfo info;
    open(info, pump);
    EXPECT_EQ(info.graphicObject(), pump);
    EXPECT_EQ(text(info, L"comment"), L"feed pump");
    EXPECT_EQ(text(info, L"revision"), L"rev B");
    zel_String created;
    zel_String updated;
    pump->getCreationDateTimeText(created);
    pump->getUpdateDateTimeText(updated);
    EXPECT_EQ(text(info, L"creation"), L"anna   " + std::wstring(zel_UcString(created.asChar()).asWChar()));
    EXPECT_EQ(text(info, L"update"), L"bert   " + std::wstring(zel_UcString(updated.asChar()).asWChar()));
    EXPECT_TRUE(checked(info, L"nographic"));
    EXPECT_EQ(marks(info), "0100/100") << "insert in the middle, free copy";
    EXPECT_EQ(info.copyMode(), 0);
    EXPECT_EQ(info.insertPosition(), 1);
    EXPECT_EQ(info.copyNumber(), 1);
    EXPECT_FALSE(info.withDimension());
    EXPECT_TRUE(info.findControl(L"comment")->isEnabled());
    EXPECT_TRUE(info.findControl(L"revision")->isEnabled());
    EXPECT_FALSE(info.findControl(L"copydistancebutton")->isEnabled()) << "measuring only in mode 1";
    press(info, L"dimension");
    EXPECT_TRUE(info.withDimension());

    zel_ObjectWithGraphicInfo measuring;
    measuring.setMode(1);
    open(measuring, pump);
    EXPECT_TRUE(measuring.findControl(L"copydistancebutton")->isEnabled());
}

TEST_F(GraphicInfoTest, TheOptionButtonsSetTheirGroupsAndTheQueriesReadThem)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> presses;
        std::string marks;
        int position, mode;
    };
    const Case cases[] = {
        {"left", {L"insertleft"}, "1000/100", 0, 0},
        {"right", {L"insertright"}, "0010/100", 2, 0},
        {"corner while left is checked keeps both", {L"insertleft", L"insertcorner"}, "1001/100", 0, 0},
        {"corner clears the middle", {L"insertcorner"}, "0001/100", 3, 0},
        {"the middle clears the corner", {L"insertright", L"insertcorner", L"insertmiddle"}, "0100/100", 1, 0},
        {"right after corner keeps the corner", {L"insertcorner", L"insertright"}, "0011/100", 2, 0},
        {"along an axis", {L"copyaxis"}, "0100/010", 1, 1},
        {"at a pier", {L"copypier"}, "0100/001", 1, 2},
        {"free again", {L"copypier", L"copyfree"}, "0100/100", 1, 0},
    };
    zel_WorldObject* pump = object("ZEL-PUMP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_ObjectWithGraphicInfo info;
        open(info, pump);
        for (const wchar_t* name : c.presses)
            press(info, name);
        EXPECT_EQ(marks(info), c.marks);
        EXPECT_EQ(info.insertPosition(), c.position);
        EXPECT_EQ(info.copyMode(), c.mode);
    }

    // With no copy button checked the mode is "along an axis"; with no
    // insert button checked the position is "left".
    zel_ObjectWithGraphicInfo none;
    open(none, pump);
    for (const wchar_t* name : {L"copyfree", L"insertmiddle"})
        kit_cast<VCheckBox>(none.findControl(name))->setChecked(false);
    EXPECT_EQ(none.copyMode(), 1);
    EXPECT_EQ(none.insertPosition(), 0);
}

TEST_F(GraphicInfoTest, WithoutTheControlsEveryQueryAnswersItsDefault)
{
    zel_ObjectWithGraphicInfo info;
    info.bindObject(object("ZEL-PUMP"));
    info.onCopyAxis();
    info.onInsertRight();
    EXPECT_EQ(info.copyMode(), 1);
    EXPECT_EQ(info.insertPosition(), 0);
    const zel_Magnitude distance = info.copyDistance();
    EXPECT_EQ(std::wstring(distance.unit().asWChar()), L"m");
    EXPECT_EQ(double(distance.value()), 0.0);
    EXPECT_EQ(info.copyNumber(), 0);
    EXPECT_FALSE(info.withDimension());
    info.onCopyDistanceButton();
    EXPECT_EQ(info.loadedDialog(), nullptr);
}

TEST_F(GraphicInfoTest, StoringWritesTheRevisionCommentAlwaysAndTheCommentOnlyWhereItMayChange)
{
    ow_PropertyDefinition* locked = newDefinition(project(), "P_comment", "ZEL-PUMP");
    locked->*storetest::DefinitionMembers::accessType = 1;  // READONLY
    ow_PropertyDefinition* lockedRevision = newDefinition(project(), "P_revisioncomment", "ZEL-PUMP");
    lockedRevision->*storetest::DefinitionMembers::accessType = 1;
    zel_WorldObject* pump = object("ZEL-PUMP");
    pump->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
    pump->setPropertyText(vc_String(L"P_revisioncomment"), vc_String(L"old revision"), false);
    zel_WorldObject* valve = object("ZEL-VALV");
    valve->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);

    zel_ObjectWithGraphicInfo info;
    open(info, pump);
    EXPECT_FALSE(info.findControl(L"comment")->isEnabled()) << "a read-only comment";
    EXPECT_TRUE(info.findControl(L"revision")->isEnabled());
    info.findControl(L"comment")->setText(L"new comment");
    info.findControl(L"revision")->setText(L"new revision");
    info.storeValues();
    EXPECT_EQ(pump->getPropertyValue(L"P_comment"), vc_String(L"old comment"));
    EXPECT_EQ(pump->getPropertyValue(L"P_revisioncomment"), vc_String(L"new revision"));

    zel_ObjectWithGraphicInfo editable;
    open(editable, valve);
    editable.findControl(L"comment")->setText(L"new comment");
    editable.okPressed();
    EXPECT_EQ(valve->getPropertyValue(L"P_comment"), vc_String(L"new comment")) << "OK stores";
    EXPECT_EQ(editable.wasAccepted(), 1);

    readOnly(true);
    zel_ObjectWithGraphicInfo session;
    open(session, valve);
    EXPECT_FALSE(session.findControl(L"comment")->isEnabled());
    EXPECT_FALSE(session.findControl(L"revision")->isEnabled());
}

TEST_F(GraphicInfoTest, ANewObjectTakesTheEditedCommentsIntoTheOldOneFirst)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_WorldObject* valve = object("ZEL-VALV");
    const struct {
        zel_WorldObject* object;
        const wchar_t* comment;
        const wchar_t* revision;
    } values[] = {{pump, L"comment of ZEL-PUMP", L"revision of ZEL-PUMP"},
                  {valve, L"comment of ZEL-VALV", L"revision of ZEL-VALV"}};
    for (const auto& v : values) {
        v.object->setPropertyText(vc_String(L"P_comment"), vc_String(v.comment), false);
        v.object->setPropertyText(vc_String(L"P_revisioncomment"), vc_String(v.revision), false);
    }
    zel_ObjectWithGraphicInfo info;
    open(info, pump);
    info.findControl(L"comment")->setText(L"edited");
    info.findControl(L"revision")->setText(L"edited revision");
    info.setObject(valve);
    EXPECT_EQ(pump->getPropertyValue(L"P_comment"), vc_String(L"edited"));
    EXPECT_EQ(pump->getPropertyValue(L"P_revisioncomment"), vc_String(L"edited revision"));
    EXPECT_EQ(info.graphicObject(), valve);
    EXPECT_EQ(text(info, L"comment"), L"comment of ZEL-VALV");
    EXPECT_EQ(text(info, L"revision"), L"revision of ZEL-VALV");
    EXPECT_EQ(info.currentObject(), valve);

    // An object without graphics is handed to the bases only: the comments
    // stay those of the object with graphics.
    zel_PropertyObject* plain = newObject(project(), "ZEL-NOTE");
    info.findControl(L"comment")->setText(L"edited again");
    info.setObject(plain);
    EXPECT_EQ(valve->getPropertyValue(L"P_comment"), vc_String(L"edited again"));
    EXPECT_EQ(info.graphicObject(), valve);
    EXPECT_EQ(text(info, L"comment"), L"edited again");
}

TEST_F(GraphicInfoTest, WithoutACadHostTheRequestsDoNothing)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    auto* graphic = makeIn<zel_XObjectGraphic>(project());
    pump->addObjectGraphic(graphic);
    graphic->setOrigin(zel_Point(5, 6, 0));
    zel_ObjectWithGraphicInfo info;
    info.setMode(1);
    open(info, pump);
    double distance = 7.5;
    EXPECT_EQ(info.measureDistance(distance), 0);
    EXPECT_EQ(distance, 7.5);
    info.onCopyDistanceButton();
    EXPECT_EQ(info.copyDistanceLine()->valueText().wstr(), L"0");
    info.selectObject(vc_String(L"zel_WorldObject"), true);
    info.selectObjects(vc_String(L"zel_WorldObject"), false);
    EXPECT_EQ(info.selectionList().count(), 0u);
    info.showInDrawing();
    EXPECT_TRUE(ui::Core::instance().script().empty()) << "the dialog was not run";
}

TEST_F(GraphicInfoTest, TheHostMeasuresWhileTheDialogIsOutOfItsModalRun)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_ObjectWithGraphicInfo info;
    info.setMode(1);
    open(info, pump);
    attachHost(info);
    struct Case {
        double measured;
        const wchar_t* shown;
    };
    const Case cases[] = {{0.123456, L"0.1235"}, {2500, L"2500"}, {12345678, L"1.235e+07"}};
    ui::Core& core = ui::Core::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        recorder.calls.clear();
        recorder.distance = c.measured;
        // The dialog runs; the button measures, and the dialog runs again
        // until it is closed.
        core.script().then([&] { info.onCopyDistanceButton(); }).then([&] { info.close(); });
        info.showModal();
        EXPECT_EQ(recorder.calls, std::vector<std::string>{"getDistance CMD_get_dist"});
        EXPECT_EQ(info.copyDistanceLine()->valueText().wstr(), c.shown);
        EXPECT_TRUE(core.script().empty()) << "the dialog ran again after measuring";
    }
    recorder.distanceAnswer = 3;
    double distance = 0;
    core.script().then([&] { info.close(); });
    EXPECT_EQ(info.measureDistance(distance), 3);
}

TEST_F(GraphicInfoTest, SelectionsFillTheListOnlyOnAnAnswerThatCounts)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_PropertyObject* plain = newObject(project(), "ZEL-NOTE");
    zel_ObjectWithGraphicInfo info;
    open(info, pump);
    attachHost(info);
    recorder.selection = {plain, pump};
    ui::Core& core = ui::Core::instance();
    struct Case {
        const char* what;
        bool several;
        int answer;
        bool rerun;
        std::size_t selected;
    };
    const Case cases[] = {
        {"one, chosen, run again", false, 1, true, 1},
        {"one, any answer but 0 counts", false, 2, false, 1},
        {"one, nothing chosen: not run again", false, 0, true, 0},
        {"several, chosen", true, 1, true, 1},
        {"several, only 1 counts", true, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.calls.clear();
        recorder.selectAnswer = c.answer;
        const bool runsAgain = c.rerun && c.selected > 0;
        if (runsAgain)
            core.script().then([&] { info.close(); });
        if (c.several)
            info.selectObjects(vc_String(L"zel_WorldObject"), c.rerun);
        else
            info.selectObject(vc_String(L"zel_WorldObject"), c.rerun);
        EXPECT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls.front(),
                  c.several ? "selectObjects CMD_select_many" : "selectObject CMD_select_single");
        ASSERT_EQ(info.selectionList().count(), c.selected);
        if (c.selected > 0) {
            EXPECT_EQ(info.selectionList().at(0), pump) << "only objects of the class";
        }
        EXPECT_TRUE(core.script().empty());
    }
}

TEST_F(GraphicInfoTest, ShowInDrawingUsesTheFirstGraphicWithAValidOrigin)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    auto* noOrigin = makeIn<zel_XObjectGraphic>(project());
    pump->addObjectGraphic(noOrigin);
    zel_ObjectWithGraphicInfo info;
    open(info, pump);
    attachHost(info);
    info.showInDrawing();
    EXPECT_TRUE(recorder.calls.empty()) << "no graphic has a valid origin";

    auto* first = makeIn<zel_XObjectGraphic>(project());
    auto* second = makeIn<zel_XObjectGraphic>(project());
    pump->addObjectGraphic(first);
    pump->addObjectGraphic(second);
    first->setOrigin(zel_Point(12, 34, 0));
    second->setOrigin(zel_Point(56, 78, 0));
    ui::Core::instance().script().then([&] { info.close(); });
    info.showInDrawing();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"showPoint 12,34", "getPoint Bitte eine Taste druecken -1"}));
    EXPECT_TRUE(ui::Core::instance().script().empty()) << "the dialog ran again";
}

}  // namespace graphic_object_dialog_test_cpp
