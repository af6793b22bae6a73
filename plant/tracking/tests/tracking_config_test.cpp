// The change-tracking manager's configuration: the project's switches, the
// ".moc" file it names and what is read from it.
#include "tracking_test_world.h"

#include "vc_Action.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"

#include <filesystem>

namespace trackingtest {
namespace config_test {

const char kConfiguration[] = "[ObjectTypes_To_Check]\n"
                              "ZEL-PIPE\n"
                              "ZEL-VALV\n"
                              "[Fields_To_Activate_Moc]\n"
                              "ZEL-PIPE=STATUS:new\n"
                              "[Fields_For_Tracking]\n"
                              "common=DESCRIPTION\n"
                              "ZEL-PIPE=MEDIUM;PRESSURE\n";

// Keeps the messages shown while it is registered.
class Messages : public zel_ErrorManager {
public:
    Messages() : before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~Messages() override { ow_GlobalContext::instance().setErrorManager(before); }
    void showMessage(const wchar_t* text) override { shown.push_back(text ? text : L""); }
    static std::wstring textOf(const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); }
    std::vector<std::wstring> shown;
    zel_ErrorManager* before;
};

class TrackingConfigTest : public TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        texts("MOC_NO_CONFIGURATION_AVAILABLE=No configuration\n"
              "MOC_ERR_CONFIGURATION_FILE_READ=Configuration not read\n");
    }
    // Tracking on with property changes, the file named.
    void trackChanges(const wchar_t* file)
    {
        setting("NOTIFICATION_MODE", L"2");
        setting("NOTIFY_PROPCHANGE", L"1");
        setting("NOTIFICATION_CONFIGURATION", file);
    }
    std::wstring cfgFile(const std::string& name) const
    {
        const std::string path = cfgDir() + "/" + name;
        return std::wstring(path.begin(), path.end());
    }
    // Whether the manager answers the update manager's drawing notices.
    bool drawingObserved()
    {
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        const std::size_t before = moc().drawingEditCount();
        zel_UpdateManager::instance()->drawingOpened(drawing);
        const bool observed = moc().drawingEditCount() > before;
        moc().drawingEditEnd(drawing);
        return observed;
    }

    Messages messages;
};

TEST_F(TrackingConfigTest, TheConfigurationFileIsRead)
{
    writeConfig("plant.moc", kConfiguration);
    trackChanges(L"plant");
    owu_MOCManager& manager = moc();
    EXPECT_TRUE(manager.trackingOn());
    EXPECT_EQ(manager.configPath().wstr(), cfgFile("plant.moc"));
    EXPECT_EQ(manager.commonTrackedFields().wstr(), L"DESCRIPTION");
    EXPECT_EQ(manager.trackedFieldsOf(vc_String(L"ZEL-PIPE")).wstr(), L"MEDIUM;PRESSURE");
    EXPECT_EQ(manager.trackedFieldsOf(vc_String(L"ZEL-VALV")).wstr(), L"");
    EXPECT_TRUE(messages.shown.empty());
}

// Which switches are read, and whether the file is opened, by the settings.
TEST_F(TrackingConfigTest, SwitchesAndWhetherTheFileIsOpened)
{
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, const wchar_t*>> settings;
        const wchar_t* switches;
        bool fileOpened;
    };
    const Case cases[] = {
        {"mode 1: only the mode and NOTIFY_ALL are read",
         {{"NOTIFICATION_MODE", L"1"}, {"NOTIFY_ALL", L"1"}, {"NOTIFY_PROPCHANGE", L"1"}, {"RECORD_DRAWINGEDIT", L"1"}},
         L"ALL=1 TRACKING=0 PROPCHANGE=0 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 CATDETACH=0 LINKADD=0 LINKREMOVE=0 "
         L"DRAWINGEDIT=0",
         false},
        {"mode 0",
         {{"NOTIFICATION_MODE", L"0"}, {"NOTIFY_OBJCREATION", L"1"}},
         L"ALL=0 TRACKING=0 PROPCHANGE=0 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 CATDETACH=0 LINKADD=0 LINKREMOVE=0 "
         L"DRAWINGEDIT=0",
         false},
        {"tracking on without a switch: no file",
         {{"NOTIFICATION_MODE", L"2"}, {"NOTIFY_ALL", L"0"}},
         L"ALL=0 TRACKING=1 PROPCHANGE=0 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 CATDETACH=0 LINKADD=0 LINKREMOVE=0 "
         L"DRAWINGEDIT=0",
         false},
        {"switches that do not read as 1 are off",
         {{"NOTIFICATION_MODE", L"2"},
          {"NOTIFY_PROPCHANGE", L"yes"},
          {"NOTIFY_OBJDELETE", L""},
          {"NOTIFY_LINKADD", L"2"}},
         L"ALL=0 TRACKING=1 PROPCHANGE=0 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 CATDETACH=0 LINKADD=0 LINKREMOVE=0 "
         L"DRAWINGEDIT=0",
         false},
        {"every switch",
         {{"NOTIFICATION_MODE", L"7"},
          {"NOTIFY_PROPCHANGE", L"1"},
          {"NOTIFY_OBJCREATION", L"1"},
          {"NOTIFY_OBJDELETE", L"1"},
          {"NOTIFY_CATATTACH", L"1"},
          {"NOTIFY_CATDETACH", L"1"},
          {"NOTIFY_LINKADD", L"1"},
          {"NOTIFY_LINKREMOVE", L"1"},
          {"RECORD_DRAWINGEDIT", L"1"}},
         L"ALL=0 TRACKING=1 PROPCHANGE=1 OBJCREATION=1 OBJDELETE=1 CATATTACH=1 CATDETACH=1 LINKADD=1 LINKREMOVE=1 "
         L"DRAWINGEDIT=1",
         true},
        {"drawing edits alone open the file",
         {{"NOTIFICATION_MODE", L"2"}, {"RECORD_DRAWINGEDIT", L"1"}},
         L"ALL=0 TRACKING=1 PROPCHANGE=0 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 CATDETACH=0 LINKADD=0 LINKREMOVE=0 "
         L"DRAWINGEDIT=1",
         true},
        {"one link switch opens the file",
         {{"NOTIFICATION_MODE", L"2"}, {"NOTIFY_LINKREMOVE", L"1"}},
         L"ALL=0 TRACKING=1 PROPCHANGE=0 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 CATDETACH=0 LINKADD=0 LINKREMOVE=1 "
         L"DRAWINGEDIT=0",
         true},
    };
    writeConfig("plant.moc", kConfiguration);
    setting("NOTIFICATION_CONFIGURATION", L"plant");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* name :
             {"NOTIFICATION_MODE", "NOTIFY_ALL", "NOTIFY_PROPCHANGE", "NOTIFY_OBJCREATION", "NOTIFY_OBJDELETE",
              "NOTIFY_CATATTACH", "NOTIFY_CATDETACH", "NOTIFY_LINKADD", "NOTIFY_LINKREMOVE", "RECORD_DRAWINGEDIT"})
            setting(name, L"");
        for (const auto& [name, value] : c.settings)
            setting(name, value);
        EXPECT_EQ(moc().loadConfiguration(), true);
        EXPECT_EQ(moc().switchesText(), c.switches);
        EXPECT_EQ(moc().configPath().wstr(), c.fileOpened ? cfgFile("plant.moc") : L"");
        EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-PIPE")).wstr(), c.fileOpened ? L"MEDIUM;PRESSURE" : L"");
    }
    EXPECT_TRUE(messages.shown.empty());
}

// The file the name leads to: with or without ".moc", blanks, letter case,
// "\" as separator; names that lead out of the configuration folder are refused.
TEST_F(TrackingConfigTest, TheFileTheNameLeadsTo)
{
    writeConfig("plant.moc", kConfiguration);
    writeConfig("Units/Pipes.moc", kConfiguration);
    writeConfig("plant.moc.moc", kConfiguration);
    wintest::writeBytes(dir.file("outside.moc"), kConfiguration);
    std::filesystem::create_symlink(dir.file("outside.moc"), cfgDir() + "/linked.moc");

    struct Case {
        const wchar_t* name;
        const char* opened;  // under cfgDir(), null: refused with the read error
    };
    const Case cases[] = {
        {L"plant", "plant.moc"},
        {L"plant.moc", "plant.moc"},
        {L"plant   ", "plant.moc"},
        {L"plant.moc  ", "plant.moc"},
        {L"PLANT", "plant.moc"},
        {L"plant.MOC", "plant.moc.moc"},  // the extension compares exactly
        {L"units\\pipes", "Units/Pipes.moc"},
        {L"Units/Pipes.moc", "Units/Pipes.moc"},
        {L"missing", nullptr},
        {L"../outside", nullptr},
        {L"..\\outside.moc", nullptr},
        {L"Units/../../outside", nullptr},
        {L"linked", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        messages.shown.clear();
        trackChanges(c.name);
        const bool read = moc().loadConfiguration();
        EXPECT_EQ(read, c.opened != nullptr);
        EXPECT_EQ(moc().configPath().wstr(), c.opened ? cfgFile(c.opened) : L"");
        if (c.opened) {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-PIPE")).wstr(), L"MEDIUM;PRESSURE");
        } else {
            EXPECT_EQ(messages.shown, std::vector<std::wstring>{L"Configuration not read"});
            // Nothing of the file is taken: no list to track by.
            EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-PIPE")).wstr(), L"");
            EXPECT_TRUE(moc().trackingOn()) << "the switches read so far stay";
        }
    }
    // An absolute path is refused too, also when it names the file inside.
    const std::string inside = cfgDir() + "/plant.moc";
    trackChanges(std::wstring(inside.begin(), inside.end()).c_str());
    messages.shown.clear();
    EXPECT_TRUE(moc().loadConfiguration()) << "a path into the folder itself is inside";
    const std::string outside = dir.file("outside.moc");
    trackChanges(std::wstring(outside.begin(), outside.end()).c_str());
    EXPECT_FALSE(moc().loadConfiguration());
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{L"Configuration not read"});
}

TEST_F(TrackingConfigTest, AMissingConfigurationNameIsReported)
{
    setting("NOTIFICATION_MODE", L"2");
    setting("NOTIFY_OBJCREATION", L"1");
    EXPECT_FALSE(moc().loadConfiguration());
    EXPECT_EQ(messages.shown.size(), 2u) << "once at construction, once now";
    EXPECT_EQ(messages.shown.back(), L"No configuration");
    EXPECT_EQ(moc().switchesText(), L"ALL=0 TRACKING=1 PROPCHANGE=0 OBJCREATION=1 OBJDELETE=0 CATATTACH=0 "
                                    L"CATDETACH=0 LINKADD=0 LINKREMOVE=0 DRAWINGEDIT=0");
    EXPECT_EQ(moc().configPath().wstr(), L"");
}

TEST_F(TrackingConfigTest, NoProjectOrNoObjectManagerReadsNothing)
{
    writeConfig("plant.moc", kConfiguration);
    trackChanges(L"plant");
    ASSERT_TRUE(moc().trackingOn());
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_FALSE(moc().loadConfiguration());
    EXPECT_FALSE(moc().trackingOn());
    EXPECT_EQ(moc().configPath().wstr(), L"");
    ow_GlobalContext::instance().setObjectManager(objects);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    EXPECT_FALSE(moc().loadConfiguration());
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_TRUE(moc().loadConfiguration());
    EXPECT_TRUE(messages.shown.empty());
}

// configure reads anew for a readable project; for none it only clears the
// tracking switch. reset clears the tracking switches but the drawing one.
TEST_F(TrackingConfigTest, ConfigureAndReset)
{
    writeConfig("plant.moc", kConfiguration);
    trackChanges(L"plant");
    setting("NOTIFY_LINKADD", L"1");
    setting("RECORD_DRAWINGEDIT", L"1");
    owu_MOCManager& manager = moc();
    manager.configure(nullptr);
    EXPECT_EQ(manager.switchesText(), L"ALL=0 TRACKING=0 PROPCHANGE=1 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 "
                                      L"CATDETACH=0 LINKADD=1 LINKREMOVE=0 DRAWINGEDIT=1");
    EXPECT_EQ(manager.trackedFieldsOf(vc_String(L"ZEL-PIPE")).wstr(), L"MEDIUM;PRESSURE");

    manager.configure(static_cast<zel_Project*>(project));
    EXPECT_TRUE(manager.trackingOn());

    zel_CadDrawing* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    ASSERT_NE(manager.drawingEditEntry(drawing), nullptr);
    manager.reset();
    EXPECT_EQ(manager.switchesText(), L"ALL=0 TRACKING=0 PROPCHANGE=0 OBJCREATION=0 OBJDELETE=0 CATATTACH=0 "
                                      L"CATDETACH=0 LINKADD=1 LINKREMOVE=0 DRAWINGEDIT=1");
    EXPECT_EQ(manager.drawingEditCount(), 0u);

    // The update manager's project-opened notice reaches the manager (it
    // announces projects only while the system database is not connected).
    ASSERT_TRUE(db->disconnect("net.sys"));
    EXPECT_EQ(zel_UpdateManager::instance()->projectOpened(static_cast<zel_Project*>(project)), 1);
    EXPECT_TRUE(manager.trackingOn());
    EXPECT_EQ(manager.drawingEditCount(), 0u);
    ASSERT_TRUE(db->connect("net.sys"));
}

// The condition lists by the index rule: "common" sits at index 0 and is
// appended only to the types listed after it.
TEST_F(TrackingConfigTest, ActivationConditions)
{
    writeConfig("plant.moc", "[ObjectTypes_To_Check]\n"
                             "ZEL-PIPE\n"
                             "ZEL-VALV\n"
                             "ZEL-PUMP\n"
                             "VCS-MODI\n"
                             "[Fields_To_Activate_Moc]\n"
                             "ZEL-PIPE = STATUS:new\n"
                             "common = ORIGIN:none\n"
                             "ZEL-VALV = STATUS:new\n"
                             "VCS-MODI = STATUS:new\n"
                             "ZEL-TANK = STATUS:new\n"
                             "common = IGNORED:x\n"
                             "ZEL-SKIP =\n"
                             "[Fields_For_Tracking]\n"
                             "ZEL-PIPE = MEDIUM\n"
                             " common = DESCRIPTION \n"
                             "ZEL-VALV = SIZE;RATING\n");
    trackChanges(L"plant");
    moc().configure(static_cast<zel_Project*>(project));

    struct Case {
        const char* type;
        std::vector<std::pair<const char*, const wchar_t*>> values;
        bool active;
        const char* why;
    };
    const Case cases[] = {
        {"ZEL-PIPE", {{"STATUS", L"built"}}, true, "listed before common: its own condition alone"},
        {"ZEL-PIPE", {{"STATUS", L"new"}}, false, "the value named"},
        {"ZEL-PIPE", {{"STATUS", L""}}, false, "an empty value"},
        {"ZEL-PIPE", {}, false, "no condition property: nothing matched"},
        {"ZEL-VALV", {{"STATUS", L"built"}, {"ORIGIN", L"site"}}, true, "own and common conditions"},
        {"ZEL-VALV", {{"STATUS", L"built"}}, false, "the common condition's property missing"},
        {"ZEL-VALV", {{"STATUS", L"built"}, {"ORIGIN", L"none"}}, false, "the common condition fails"},
        {"ZEL-PUMP", {{"ORIGIN", L"site"}}, true, "no list of its own: the common list"},
        {"ZEL-PUMP", {{"ORIGIN", L"site"}, {"IGNORED", L"x"}}, true, "a second common entry is ignored"},
        {"ZEL-TANK", {{"STATUS", L"built"}, {"ORIGIN", L"site"}}, false, "not in ObjectTypes_To_Check"},
        {"ZEL-SKIP", {{"ORIGIN", L"site"}}, false, "an empty value is skipped, the type gets common, unchecked"},
        {"VCS-MODI", {{"STATUS", L"built"}, {"ORIGIN", L"site"}}, false, "tracking records never count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.why);
        zel_WorldObject* object = make(c.type, L"O");
        for (const auto& [name, value] : c.values)
            set(object, name, value);
        EXPECT_EQ(moc().isTrackingActive(object, nullptr), c.active);
    }
    // The tracked fields by the same rule, common kept out of the types' lists.
    EXPECT_EQ(moc().commonTrackedFields().wstr(), L"DESCRIPTION");
    EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-PIPE")).wstr(), L"MEDIUM");
    EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-VALV")).wstr(), L"SIZE;RATING");
    EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-PUMP")).wstr(), L"");
}

TEST_F(TrackingConfigTest, WithoutCommonATypeWithoutListIsNotTracked)
{
    writeConfig("plant.moc", kConfiguration);
    trackChanges(L"plant");
    zel_WorldObject* valve = make("ZEL-VALV", L"V1");
    set(valve, "STATUS", L"built");
    EXPECT_FALSE(moc().isTrackingActive(valve, nullptr));
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P1");
    set(pipe, "STATUS", L"built");
    EXPECT_TRUE(moc().isTrackingActive(pipe, nullptr));
}

// A batch in which the property leaves the value named is not tracked.
TEST_F(TrackingConfigTest, ConditionsWithTheBatchsChanges)
{
    writeConfig("plant.moc", kConfiguration);
    trackChanges(L"plant");
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P1");
    zel_WorldObject* other = make("ZEL-PIPE", L"P2");
    set(pipe, "STATUS", L"built");

    struct Case {
        zel_PropertyObject* object;
        const char* property;
        const wchar_t* oldValue;
        const wchar_t* newValue;
        bool active;
        const char* why;
    };
    const Case cases[] = {
        {pipe, "STATUS", L"new", L"built", false, "the batch took the property off the value"},
        {pipe, "STATUS", L"planned", L"built", true, "another change of the property"},
        {pipe, "MEDIUM", L"new", L"oil", true, "another property's change"},
        {other, "STATUS", L"new", L"built", true, "another object's change"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        vc_Collection<vc_ChangeAction> changes;
        changes.append(new vc_ChangeAction(c.object, c.property, c.oldValue, c.newValue, -1));
        EXPECT_EQ(moc().isTrackingActive(pipe, &changes), c.active);
        changes.clearAndDestroy();
    }
}

// The drawing registration follows "RECORD_DRAWINGEDIT" at every load, once.
TEST_F(TrackingConfigTest, DrawingObserverFollowsTheSetting)
{
    writeConfig("plant.moc", kConfiguration);
    trackChanges(L"plant");
    EXPECT_FALSE(drawingObserved());

    struct Step {
        const wchar_t* mode;
        const wchar_t* record;
        bool observed;
        const char* why;
    };
    const Step steps[] = {
        {L"2", L"1", true, "switched on"},
        {L"2", L"1", true, "on again"},
        {L"2", L"0", false, "switched off: a second registration would still answer"},
        {L"2", L"1", true, "on once more"},
        {L"0", L"1", true, "tracking off stops the load before the registration"},
        {L"2", L"1", true, "the load after it finds the switch off and registers no second time"},
        {L"2", L"", false, "off"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        setting("NOTIFICATION_MODE", s.mode);
        setting("RECORD_DRAWINGEDIT", s.record);
        moc().loadConfiguration();
        EXPECT_EQ(drawingObserved(), s.observed);
    }
}

// Counts what the project asks of the change tracking.
class CountingTracking : public ow_ChangeTracking {
public:
    void configure(zel_Project*) override {}
    void reset() override {}
    bool captureDeletedObject(zel_PropertyObject*, vc_DeleteAction*) override { return false; }
    void projectStateChanged() override { ++stateChanges; }
    int stateChanges = 0;
};

TEST_F(TrackingConfigTest, AChangedProjectStatusIsTold)
{
    CountingTracking counting;
    ow_ChangeTracking* before = ObjectListHolder::instance().mocManager();
    ObjectListHolder::instance().setMocManager(&counting);
    set(project, "P_prjstate", L"released");
    set(project, "P_prjstate", L"released");
    set(project, "P_prjstate", L"built");
    ObjectListHolder::instance().setMocManager(before);
    EXPECT_EQ(counting.stateChanges, 2) << "only a different value counts";
    EXPECT_EQ(valueOf(project, "P_prjstate"), L"built");
    // Without a manager the status still changes.
    set(project, "P_prjstate", L"archived");
    EXPECT_EQ(valueOf(project, "P_prjstate"), L"archived");
}

}  // namespace config_test
}  // namespace trackingtest

namespace trackingtest {
namespace config_test {

// A configuration as it is delivered: comments, other sections, blanks
// around "=", a type listed twice.
TEST_F(TrackingConfigTest, ADeliveredConfiguration)
{
    // The plant layer's fixture folder is plant/tests/fixtures; these lie beside the tracking tests.
    const std::string fixture =
        std::string(PLANT_TEST_FIXTURES) + "/../../tracking/tests/fixtures/tracking_example.moc";
    ASSERT_TRUE(std::filesystem::exists(fixture)) << fixture;
    writeConfig("Tracking/Example.moc", wintest::readBytes(fixture));
    trackChanges(L"tracking\\example");
    EXPECT_EQ(moc().configPath().wstr(), cfgFile("Tracking/Example.moc"));
    EXPECT_EQ(moc().commonTrackedFields().wstr(), L"DESCRIPTION;TAGNUMBER");
    EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-PIPE")).wstr(), L"MEDIUM;PRESSURE;TEMPERATURE");
    EXPECT_EQ(moc().trackedFieldsOf(vc_String(L"ZEL-VALV")).wstr(), L"RATING");

    struct Case {
        const char* type;
        std::vector<std::pair<const char*, const wchar_t*>> values;
        bool active;
    };
    const Case cases[] = {
        {"ZEL-PIPE", {{"STATUS", L"built"}}, true},
        {"ZEL-PIPE", {{"STATUS", L"planned"}}, false},
        {"ZEL-VALV", {{"STATUS", L"built"}, {"RATING", L"PN16"}, {"SIZE", L"50"}}, true},
        {"ZEL-VALV", {{"STATUS", L"built"}, {"RATING", L"PN16"}, {"SIZE", L"0"}}, false},
        {"ZEL-PUMP", {{"STATUS", L"built"}}, false},
    };
    for (const Case& c : cases) {
        zel_WorldObject* object = make(c.type, L"O");
        for (const auto& [name, value] : c.values)
            set(object, name, value);
        EXPECT_EQ(moc().isTrackingActive(object, nullptr), c.active) << c.type;
    }
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace config_test
}  // namespace trackingtest
