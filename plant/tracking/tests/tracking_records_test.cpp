// The tracking records the change-tracking manager writes for the batches of
// the update manager: one record per created object, catalogue attachment,
// link, property change and deletion, the project's user list, and what is
// left out (worked-out values, the view string, the manager's own settings
// and records, check and transfer runs).

#include "tracking_test_world.h"

#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "owu_MOCManager.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace trackingtest {
namespace records_test {

// Motors and rows are tracked; a motor counts while "MOC_ACTIVE" is set and
// not "0". "DESCRIPTION" is tracked for every type, "POWER" for motors.
const char* const kConfig = "[ObjectTypes_To_Check]\n"
                            "ZEL-MOTR\n"
                            "ZEL-TROW\n"
                            "\n"
                            "[Fields_To_Activate_Moc]\n"
                            "common=MOC_ACTIVE:0\n"
                            "\n"
                            "[Fields_For_Tracking]\n"
                            "common=DESCRIPTION\n"
                            "ZEL-MOTR=POWER;COUNTER;P_viewstring\n";

const char* const kTexts = "ZEL-MOTR=Motor\n"
                           "ZEL-TROW=Terminal row\n"
                           "POWER=Power\n"
                           "DESCRIPTION=Description\n"
                           "MOC_NEW=new object\n"
                           "MOC_ADDCATLINK=article attached\n"
                           "MOC_REMOVECATLINK=article removed\n"
                           "MOC_ADDLINK=link added\n"
                           "MOC_REMOVELINK=link removed\n"
                           "MOC_OLDVALUE=old:\n"
                           "MOC_NEWVALUE=new:\n"
                           "MOC_EMPTY=(empty)\n"
                           "MOC_DEL=deleted\n"
                           "STATUS_NO_PROJECT_STATUS=no status\n"
                           "MOC_ERR_RECORD_NOT_CREATED=no record of type %s\n";

// The switches a test turns on; all others stay off.
struct Switches {
    bool propChange = false;
    bool creation = false;
    bool deletion = false;
    bool catAttach = false;
    bool catDetach = false;
    bool linkAdd = false;
    bool linkRemove = false;
};

Switches all()
{
    return Switches{true, true, true, true, true, true, true};
}

std::wstring wide(const vc_String& text)
{
    return text.wstr();
}

// The fields of a record a test compares.
using Fields = std::map<std::string, std::wstring>;

// Shows, and notes with the session's default database at that moment.
class Messages : public zel_ErrorManager {
public:
    Messages() : m_before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~Messages() override { ow_GlobalContext::instance().setErrorManager(m_before); }
    void showMessage(const wchar_t* text) override
    {
        shown.push_back(text ? text : L"");
        defaultThen.push_back(theDatabase().defaultDatabaseName().wstr());
    }
    std::vector<std::wstring> shown;
    std::vector<std::wstring> defaultThen;

private:
    zel_ErrorManager* m_before;
};

class RecordsTest : public TrackingTest {
public:
    // What the scripted batches of the case tables do.
    zel_WorldObject* makeObject(const char* type, const wchar_t* name) { return make(type, name); }
    static void put(zel_PropertyObject* object, const char* name, const wchar_t* value) { set(object, name, value); }
    static void linkUnder(zel_PropertyObject* major, zel_PropertyObject* sub, int kind) { link(major, sub, kind); }
    void endBatch() { flush(); }

protected:
    // Settings, configuration and texts, then the manager.
    void TearDown() override
    {
        if (m_userSet)
            ow_UserManager::instance()->setCurrentUser(zel_String(m_previousLoid.c_str()),
                                                       zel_UcString(m_previousUser.c_str()), m_previousUid.c_str());
        TrackingTest::TearDown();
    }

    owu_MOCManager& track(const Switches& on, const char* config = kConfig, bool tagNumber = true)
    {
        // The manager takes the user's name when it is made.
        ow_UserManager* users = ow_UserManager::instance();
        if (!m_userSet) {
            m_userSet = true;
            m_previousLoid = users->currentUserLoid().asChar();
            m_previousUser = users->currentUserName().asWChar();
            m_previousUid = users->currentUserUid();
        }
        users->setCurrentUser(zel_String(""), zel_UcString(L"anna.k"), L"");
        writeConfig("records.moc", config);
        texts(kTexts);
        setting("NOTIFICATION_MODE", L"2");
        setting("NOTIFICATION_CONFIGURATION", L"records");
        setting("NOTIFY_PROPCHANGE", on.propChange ? L"1" : L"0");
        setting("NOTIFY_OBJCREATION", on.creation ? L"1" : L"0");
        setting("NOTIFY_OBJDELETE", on.deletion ? L"1" : L"0");
        setting("NOTIFY_CATATTACH", on.catAttach ? L"1" : L"0");
        setting("NOTIFY_CATDETACH", on.catDetach ? L"1" : L"0");
        setting("NOTIFY_LINKADD", on.linkAdd ? L"1" : L"0");
        setting("NOTIFY_LINKREMOVE", on.linkRemove ? L"1" : L"0");
        setting("USERLIST", L"");
        if (tagNumber)
            setting("TRACK_TAGNUMBER", L"TAG");
        flush();
        owu_MOCManager& manager = moc();
        flush();
        return manager;
    }

    // A motor whose changes count, stored before the batch under test.
    zel_WorldObject* motor(const wchar_t* name, const wchar_t* tag)
    {
        zel_WorldObject* object = make("ZEL-MOTR", name);
        set(object, "MOC_ACTIVE", L"1");
        set(object, "TAG", tag);
        set(object, "POWER", L"3");
        set(object, "DESCRIPTION", L"");
        return object;
    }

    static Fields fieldsOf(zel_PropertyObject* record)
    {
        Fields fields;
        for (const char* name :
             {"ACTION", "COMMENT", "PROPERTY", "OLD_VALUE", "NEW_VALUE", "LOID", "OBJECTTYPE", "TAGNUMBER"})
            fields[name] = valueOf(record, name);
        return fields;
    }

    // The whole stored text of the property, its parts included.
    static std::wstring storedTextOf(zel_PropertyObject* object, const char* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (!value)
            return L"(none)";
        const std::wstring text = value->storedUcValue().asWChar();
        object->deleteProperty(value);
        return text;
    }

    static std::wstring loidOf(zel_PropertyObject* object)
    {
        return wide(vc_String(theDatabase().loidText(object).asChar()));
    }

    static std::wstring currentUser() { return L"anna.k"; }

    std::vector<zel_PropertyObject*> allRecords() { return storedOfType("VCS-MODI"); }

    // A project database beside the world's databases, held as the project
    // database by the database object (the world's tear-down clears the name).
    void useProjectDatabase()
    {
        makeDatabase("track.prj");
        ASSERT_TRUE(db->connect("track.prj"));
        db->setProjectDbName(vc_String(L"track.prj"));
        ASSERT_FALSE(db->projectDbName().isEmpty());
    }

    void dropRecordType()
    {
        zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
        ASSERT_NE(manager, nullptr);
        zel_WorldObject* model = manager->defaultObjectOfType("VCS-MODI");
        ASSERT_NE(model, nullptr);
        manager->removeDefaultObject(model);
        ASSERT_EQ(manager->defaultObjectOfType("VCS-MODI"), nullptr);
    }

private:
    bool m_userSet = false;
    std::string m_previousLoid;
    std::wstring m_previousUser;
    std::wstring m_previousUid;
};

// --- one record per kind of change ---------------------------------------------------------------------

// The object whose record a case looks at, and the record expected under it
// (LOID and OBJECTTYPE are the object's own in every case).
struct RecordCase {
    const char* name;
    Switches on;
    // Runs the batch; answers the object the record belongs to.
    std::function<zel_PropertyObject*(RecordsTest&, zel_WorldObject* motor, zel_WorldObject* row)> script;
    Fields expected;
    // Whether the record is still under the object after the batch.
    bool staysUnder = true;
};

void PrintTo(const RecordCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecordPerChange : public RecordsTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordPerChange, WritesOneRecordUnderTheObject)
{
    const RecordCase& c = GetParam();
    track(c.on);
    zel_WorldObject* m = motor(L"M1", L"=M1");
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    set(row, "MOC_ACTIVE", L"1");
    set(row, "TAG", L"=X1");
    flush();
    const std::vector<zel_PropertyObject*> before = allRecords();

    zel_PropertyObject* object = c.script(*this, m, row);
    flush();

    std::vector<zel_PropertyObject*> made;
    for (zel_PropertyObject* record : allRecords())
        if (std::find(before.begin(), before.end(), record) == before.end())
            made.push_back(record);
    ASSERT_EQ(made.size(), 1u);
    Fields expected = c.expected;
    expected["LOID"] = loidOf(object);
    expected["OBJECTTYPE"] = wide(vc_String(object->type().asChar()));
    EXPECT_EQ(fieldsOf(made[0]), expected);
    EXPECT_EQ(nameOf(made[0]), nameOf(object));
    if (c.staysUnder) {
        const std::vector<zel_PropertyObject*> under = recordsUnder(object);
        EXPECT_NE(std::find(under.begin(), under.end(), made[0]), under.end());
    }
}

Fields changeFields(const wchar_t* action, const wchar_t* comment, const wchar_t* property = L"",
                    const wchar_t* oldValue = L"", const wchar_t* newValue = L"", const wchar_t* tag = L"=M1")
{
    return Fields{{"ACTION", action},      {"COMMENT", comment},    {"PROPERTY", property},
                  {"OLD_VALUE", oldValue}, {"NEW_VALUE", newValue}, {"TAGNUMBER", tag}};
}

ow_Article* articleWith(const char* property, const wchar_t* value)
{
    auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article;
    article->setPropertyText(vc_String(property), vc_String(value), false);
    return article;
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordPerChange,
    ::testing::Values(RecordCase{"Creation", Switches{false, true},
                                 [](RecordsTest& t, zel_WorldObject*, zel_WorldObject*) -> zel_PropertyObject* {
                                     zel_WorldObject* made = t.makeObject("ZEL-MOTR", L"M2");
                                     RecordsTest::put(made, "TAG", L"=M2");
                                     return made;
                                 },
                                 changeFields(L"NEW", L"Motor: new object", L"", L"", L"", L"=M2")},
                      RecordCase{"PropertyChange", Switches{true},
                                 [](RecordsTest&, zel_WorldObject* m, zel_WorldObject*) -> zel_PropertyObject* {
                                     RecordsTest::put(m, "POWER", L"5");
                                     return m;
                                 },
                                 changeFields(L"CHANGE", L"M1:\nPower:\nold: 3\nnew: 5", L"Power", L"3", L"5")},
                      RecordCase{"ChangeFromEmpty", Switches{true},
                                 [](RecordsTest&, zel_WorldObject* m, zel_WorldObject*) -> zel_PropertyObject* {
                                     RecordsTest::put(m, "DESCRIPTION", L"spare");
                                     return m;
                                 },
                                 changeFields(L"CHANGE", L"M1:\nDescription:\nold: (empty)\nnew: spare", L"Description",
                                              L"", L"spare")},
                      RecordCase{"LinkAdded", Switches{false, false, false, false, false, true},
                                 [](RecordsTest&, zel_WorldObject* m, zel_WorldObject* row) -> zel_PropertyObject* {
                                     RecordsTest::linkUnder(row, m, 4);
                                     return m;
                                 },
                                 changeFields(L"LNKADD", L"M1:\nlink added")},
                      RecordCase{"LinkRemoved", Switches{false, false, false, false, false, false, true},
                                 [](RecordsTest& t, zel_WorldObject* m, zel_WorldObject* row) -> zel_PropertyObject* {
                                     RecordsTest::linkUnder(row, m, 4);
                                     t.endBatch();
                                     row->removeSubObject(m, 4);
                                     return m;
                                 },
                                 changeFields(L"LNKREMOVE", L"M1:\nlink removed")},
                      // A structure link: the sub object gets the record (the object
                      // manager's rules may then pass it on to its new major as well).
                      RecordCase{"StructureLinkAdded", Switches{false, false, false, false, false, true},
                                 [](RecordsTest&, zel_WorldObject* m, zel_WorldObject* row) -> zel_PropertyObject* {
                                     RecordsTest::linkUnder(m, row, 8);
                                     return row;
                                 },
                                 changeFields(L"LNKADD", L"X1:\nlink added", L"", L"", L"", L"=X1"), false},
                      RecordCase{"CatalogueAttached", Switches{false, false, false, true},
                                 [](RecordsTest&, zel_WorldObject* m, zel_WorldObject*) -> zel_PropertyObject* {
                                     zel_ChangeNotices::current()->linkAdded(m, articleWith("POWER", L"7"), 256);
                                     return m;
                                 },
                                 changeFields(L"CATALOG", L"M1:\narticle attached")},
                      RecordCase{"CatalogueRemoved", Switches{false, false, false, false, true},
                                 [](RecordsTest&, zel_WorldObject* m, zel_WorldObject*) -> zel_PropertyObject* {
                                     zel_ChangeNotices::current()->linkRemoved(m, articleWith("POWER", L"7"), 256);
                                     return m;
                                 },
                                 changeFields(L"REMOVE", L"M1:\narticle removed")}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, SwitchedOffKindsWriteNothing)
{
    Switches on = all();
    on.linkAdd = false;
    on.propChange = false;
    track(on);
    zel_WorldObject* m = motor(L"M1", L"=M1");
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    set(row, "MOC_ACTIVE", L"1");
    flush();
    const std::size_t before = allRecords().size();

    link(row, m, 8);
    set(m, "POWER", L"9");
    flush();
    EXPECT_EQ(allRecords().size(), before);
}

TEST_F(RecordsTest, ObjectOfAnUntrackedTypeOrWithoutActivationWritesNothing)
{
    track(all());
    zel_WorldObject* pump = make("ZEL-PUMP", L"P1");
    set(pump, "MOC_ACTIVE", L"1");
    set(pump, "DESCRIPTION", L"");
    zel_WorldObject* idle = motor(L"M0", L"=M0");
    set(idle, "MOC_ACTIVE", L"0");
    flush();
    for (zel_PropertyObject* object : {static_cast<zel_PropertyObject*>(pump), static_cast<zel_PropertyObject*>(idle)})
        for (zel_PropertyObject* old : recordsUnder(object))
            object->removeSubObject(old, 4);
    flush();

    set(pump, "DESCRIPTION", L"spare");
    set(idle, "POWER", L"8");
    flush();
    EXPECT_TRUE(recordsUnder(pump).empty());
    EXPECT_TRUE(recordsUnder(idle).empty());
}

// --- what is not tracked -------------------------------------------------------------------------------

struct AccessCase {
    int accessType;
    bool tracked;
};

void PrintTo(const AccessCase& c, std::ostream* out)
{
    *out << "access type " << c.accessType;
}

class AccessTypes : public RecordsTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessTypes, WorkedOutValuesAreNotTracked)
{
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    set(m, "COUNTER", L"1");
    flush();
    zel_Property* counter = m->getProperty(zel_UcString(L"COUNTER"));
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->definition(), nullptr);
    counter->definition()->setAccessType(GetParam().accessType);
    m->deleteProperty(counter);

    // The change as its setter queues it; its record carries no access type.
    vc_Collection<vc_ChangeAction> changes;
    vc_ChangeAction change(m, "COUNTER", L"1", L"2", 0);
    changes.append(&change);
    moc().onUpdate(vc_Collection<vc_LinkAction>(), changes, vc_Collection<vc_Action>(),
                   vc_Collection<vc_DeleteAction>());
    EXPECT_EQ(recordsUnder(m).size(), GetParam().tracked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Records, AccessTypes,
                         ::testing::Values(AccessCase{0, true}, AccessCase{2, false}, AccessCase{3, false},
                                           AccessCase{7, false}, AccessCase{9, false}, AccessCase{11, false},
                                           AccessCase{13, false}, AccessCase{14, false}, AccessCase{16, false}));

TEST_F(RecordsTest, ViewStringIsNotTrackedEvenWhenListed)
{
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    vc_Collection<vc_ChangeAction> changes;
    vc_ChangeAction view(m, "P_viewstring", L"a", L"b", 0);
    vc_ChangeAction power(m, "POWER", L"3", L"4", 0);
    changes.append(&view);
    changes.append(&power);
    moc().onUpdate(vc_Collection<vc_LinkAction>(), changes, vc_Collection<vc_Action>(),
                   vc_Collection<vc_DeleteAction>());
    const std::vector<zel_PropertyObject*> records = recordsUnder(m);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(valueOf(records[0], "PROPERTY"), L"Power");
}

TEST_F(RecordsTest, FormulaOldValueIsStoredUnformatted)
{
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    vc_Collection<vc_ChangeAction> changes;
    vc_ChangeAction change(m, "POWER", L"$FORMULA=|RATED$", L"4", 0);
    changes.append(&change);
    moc().onUpdate(vc_Collection<vc_LinkAction>(), changes, vc_Collection<vc_Action>(),
                   vc_Collection<vc_DeleteAction>());
    const std::vector<zel_PropertyObject*> records = recordsUnder(m);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(storedTextOf(records[0], "OLD_VALUE"), L"$FORMULA=|RATED$");
    EXPECT_EQ(valueOf(records[0], "NEW_VALUE"), L"4");
    EXPECT_EQ(valueOf(records[0], "COMMENT"), L"M1:\nPower:\nold: $FORMULA=|RATED$\nnew: 4");
}

TEST_F(RecordsTest, ValuesTheCatalogueArticleBroughtAreNotTracked)
{
    track(Switches{true, false, false, true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();

    // The article sets "POWER" to its own value and "DESCRIPTION" to another
    // value than its own: only the latter is a change of the user's.
    ow_Article* article = articleWith("POWER", L"7");
    article->setPropertyText(vc_String("DESCRIPTION"), vc_String(L"catalogue"), false);
    zel_ChangeNotices::current()->linkAdded(m, article, 256);
    set(m, "POWER", L"7");
    set(m, "DESCRIPTION", L"edited");
    flush();

    std::vector<std::wstring> actions;
    for (zel_PropertyObject* record : recordsUnder(m))
        actions.push_back(valueOf(record, "ACTION") + L" " + valueOf(record, "PROPERTY"));
    EXPECT_EQ(actions, (std::vector<std::wstring>{L"CATALOG ", L"CHANGE Description"}));
}

TEST_F(RecordsTest, ProjectSettingsReloadTheConfigurationOnceAndWriteNoRecord)
{
    // The project itself is tracked, and so is "NOTIFY_ALL" and "DESCRIPTION".
    const std::string type = project->type().asChar();
    const std::string config = std::string("[ObjectTypes_To_Check]\nZEL-MOTR\n") + type +
                               "\n\n[Fields_To_Activate_Moc]\ncommon=MOC_ACTIVE:0\n\n"
                               "[Fields_For_Tracking]\ncommon=DESCRIPTION;NOTIFY_ALL;NOTIFY_LINKADD\n";
    track(Switches{true}, config.c_str());
    set(project, "MOC_ACTIVE", L"1");
    set(project, "DESCRIPTION", L"");
    flush();
    const std::vector<zel_PropertyObject*> before = allRecords();

    setting("NOTIFY_ALL", L"0");
    setting("NOTIFY_LINKADD", L"1");
    set(project, "DESCRIPTION", L"plant north");
    flush();
    std::vector<std::wstring> properties;
    for (zel_PropertyObject* record : allRecords())
        if (std::find(before.begin(), before.end(), record) == before.end())
            properties.push_back(valueOf(record, "PROPERTY") + L" " + valueOf(record, "LOID"));
    EXPECT_EQ(properties, std::vector<std::wstring>{L"Description " + loidOf(project)});
    EXPECT_NE(moc().switchesText().find(L"LINKADD=1"), std::wstring::npos);
}

TEST_F(RecordsTest, ManySettingsInOneBatchReloadOnce)
{
    track(Switches{true});
    // The first setting of the batch names a file that is not there: every
    // load after it fails and says so, one message per load.
    Messages messages;
    setting("NOTIFICATION_CONFIGURATION", L"missing");
    setting("NOTIFY_ALL", L"0");
    setting("NOTIFY_LINKADD", L"1");
    setting("NOTIFY_CATATTACH", L"1");
    flush();
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(RecordsTest, SettingsReloadAlsoWhileChangesAreNotTracked)
{
    track(Switches{false, true});
    Messages messages;
    setting("NOTIFICATION_CONFIGURATION", L"missing");
    setting("NOTIFY_ALL", L"0");
    flush();
    EXPECT_EQ(messages.shown.size(), 1u);
}

// The records are objects of the project as well: their creation, their
// links under the objects and their own properties make no records.
struct OwnRecordsCase {
    const char* name;
    Switches on;
    bool recordTypeTracked;
};

void PrintTo(const OwnRecordsCase& c, std::ostream* out)
{
    *out << c.name;
}

class OwnRecords : public RecordsTest, public ::testing::WithParamInterface<OwnRecordsCase> {};

TEST_P(OwnRecords, RecordsDoNotProduceRecords)
{
    std::string config = kConfig;
    if (GetParam().recordTypeTracked)
        config.replace(config.find("ZEL-TROW\n"), 9, "ZEL-TROW\nVCS-MODI\n");
    track(GetParam().on, config.c_str());
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    flush();
    const std::size_t settled = allRecords().size();
    set(m, "POWER", L"4");
    flush();
    EXPECT_EQ(allRecords().size(), settled + 1);
    flush();
    flush();
    EXPECT_EQ(allRecords().size(), settled + 1);
}

INSTANTIATE_TEST_SUITE_P(Records, OwnRecords,
                         ::testing::Values(OwnRecordsCase{"AllSwitches", all(), false},
                                           OwnRecordsCase{"RecordTypeListed", Switches{true, true}, true}),
                         [](const ::testing::TestParamInfo<OwnRecordsCase>& info) {
                             return std::string(info.param.name);
                         });

// --- deletions ------------------------------------------------------------------------------------------

struct DeletionCase {
    const char* name;
    bool tagNumber;
    const wchar_t* active;
    bool recorded;
};

void PrintTo(const DeletionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Deletions : public RecordsTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(Deletions, AreCapturedOnlyWithTagNumberAndHeldConditions)
{
    const DeletionCase& c = GetParam();
    track(Switches{false, false, true}, kConfig, c.tagNumber);
    zel_WorldObject* m = motor(L"M9", L"=M9");
    set(m, "MOC_ACTIVE", c.active);
    set(m, "USAGE", L"drive");
    flush();
    const std::wstring loid = loidOf(m);
    const std::size_t before = allRecords().size();

    zel_UpdateManager::instance()->objectDeleted(m, false, false);
    flush();

    const std::vector<zel_PropertyObject*> records = allRecords();
    if (!c.recorded) {
        EXPECT_EQ(records.size(), before);
        return;
    }
    ASSERT_EQ(records.size(), before + 1);
    zel_PropertyObject* record = nullptr;
    for (zel_PropertyObject* candidate : records)
        if (valueOf(candidate, "ACTION") == L"DELETE")
            record = candidate;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(fieldsOf(record), (Fields{{"ACTION", L"DELETE"},
                                        {"COMMENT", L"M9: deleted"},
                                        {"PROPERTY", L""},
                                        {"OLD_VALUE", L""},
                                        {"NEW_VALUE", L""},
                                        {"LOID", loid},
                                        {"OBJECTTYPE", L"ZEL-MOTR"},
                                        {"TAGNUMBER", L"=M9"}}));
    EXPECT_EQ(nameOf(record), L"M9");
    EXPECT_EQ(valueOf(record, "USAGE"), L"drive");
}

INSTANTIATE_TEST_SUITE_P(Records, Deletions,
                         ::testing::Values(DeletionCase{"Tracked", true, L"1", true},
                                           DeletionCase{"WithoutTagNumber", false, L"1", false},
                                           DeletionCase{"ConditionNotHeld", true, L"0", false}),
                         [](const ::testing::TestParamInfo<DeletionCase>& info) {
                             return std::string(info.param.name);
                         });

// --- runs that are not tracked --------------------------------------------------------------------------

class SkippedRuns : public RecordsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SkippedRuns, CheckAndTransferRunsWriteNothing)
{
    track(all());
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    const std::size_t before = allRecords().size();
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    const bool transfer = GetParam();
    transfer ? state.setTransferRun(true) : state.setCheckRun(true);
    set(m, "POWER", L"4");
    make("ZEL-MOTR", L"M2");
    flush();
    transfer ? state.setTransferRun(false) : state.setCheckRun(false);
    EXPECT_EQ(allRecords().size(), before);
}

INSTANTIATE_TEST_SUITE_P(Records, SkippedRuns, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Transfer" : "Check");
                         });

// --- the user list -------------------------------------------------------------------------------------

TEST_F(RecordsTest, UserListKeepsItsGroupsAndAddsTheUserOnce)
{
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    set(project, "USERLIST", L"draft:\nanna\nbert\n\nreview:\ncarl\n\n");
    set(project, "P_prjstate", L"review");
    moc().projectStateChanged();
    flush();

    set(m, "POWER", L"4");
    flush();
    const std::wstring once = L"draft:\nanna\nbert\n\nreview:\ncarl\n" + currentUser() + L"\n\n";
    EXPECT_EQ(valueOf(project, "USERLIST"), once);

    // The same user in the same status again: the list stays as it is.
    moc().projectStateChanged();
    set(m, "POWER", L"5");
    flush();
    EXPECT_EQ(valueOf(project, "USERLIST"), once);
}

TEST_F(RecordsTest, SecondStatusStartsAGroupOfItsOwn)
{
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    set(project, "P_prjstate", L"draft");
    moc().projectStateChanged();
    flush();
    set(m, "POWER", L"4");
    flush();
    set(project, "P_prjstate", L"issued");
    moc().projectStateChanged();
    flush();
    set(m, "POWER", L"5");
    flush();
    EXPECT_EQ(valueOf(project, "USERLIST"), L"draft:\n" + currentUser() + L"\n\nissued:\n" + currentUser() + L"\n\n");
}

// The list as it is read and written again with the current user added.
struct UserListCase {
    const char* name;
    const wchar_t* before;
    const wchar_t* status;  // "P_prjstate"
    const wchar_t* after;
};

void PrintTo(const UserListCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserLists : public RecordsTest, public ::testing::WithParamInterface<UserListCase> {};

TEST_P(UserLists, AreReadAndWrittenInTheirTextForm)
{
    const UserListCase& c = GetParam();
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    set(project, "USERLIST", c.before);
    set(project, "P_prjstate", c.status);
    moc().projectStateChanged();
    flush();
    set(m, "POWER", L"4");
    flush();
    EXPECT_EQ(valueOf(project, "USERLIST"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Records, UserLists,
    ::testing::Values(
        UserListCase{"Empty", L"", L"", L"no status:\nanna.k\n\n"},
        UserListCase{"UserAlreadyThere", L"draft:\nbert\nanna.k\n\n", L"draft", L"draft:\nbert\nanna.k\n\n"},
        UserListCase{"NewStatusAtTheEnd", L"draft:\nbert\n\n", L"review", L"draft:\nbert\n\nreview:\nanna.k\n\n"},
        UserListCase{"MiddleGroup", L"a:\nx\n\nb:\ny\n\nc:\nz\n\n", L"b", L"a:\nx\n\nb:\ny\nanna.k\n\nc:\nz\n\n"},
        // Without any status the names form one group without a key.
        UserListCase{"NoStatusLine", L"bert\ncarl\n", L"draft", L":\nbert\ncarl\n\ndraft:\nanna.k\n\n"},
        // Blank lines between the names are no names.
        UserListCase{"BlankLines", L"draft:\n\nbert\n\n\n", L"draft", L"draft:\nbert\nanna.k\n\n"}),
    [](const ::testing::TestParamInfo<UserListCase>& info) { return std::string(info.param.name); });

TEST_F(RecordsTest, UserListIsUpdatedOnceUntilTheStatusChanges)
{
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    set(m, "POWER", L"4");
    flush();
    // Someone else's edit of the list stays: the manager does not write it again.
    set(project, "USERLIST", L"x:\ny\n\n");
    flush();
    set(m, "POWER", L"5");
    flush();
    EXPECT_EQ(valueOf(project, "USERLIST"), L"x:\ny\n\n");
}

// --- a record that cannot be made ----------------------------------------------------------------------

TEST_F(RecordsTest, RecordThatCannotBeMadeIsReportedOncePerPart)
{
    track(all());
    std::vector<zel_WorldObject*> m;
    for (const wchar_t* name : {L"M1", L"M2", L"M3", L"M4", L"M5", L"M6"})
        m.push_back(motor(name, name));
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    set(row, "MOC_ACTIVE", L"1");
    flush();
    const std::size_t before = allRecords().size();
    ASSERT_GT(before, 0u);
    dropRecordType();

    Messages messages;
    make("ZEL-MOTR", L"M7");
    make("ZEL-MOTR", L"M8");
    link(row, m[0], 8);
    link(row, m[1], 8);
    set(m[2], "POWER", L"4");
    set(m[3], "POWER", L"4");
    zel_UpdateManager::instance()->objectDeleted(m[4], false, false);
    zel_UpdateManager::instance()->objectDeleted(m[5], false, false);
    flush();

    // Creations, links, changes, deletions: each part says it once and the
    // next part still runs; the records written earlier stay.
    EXPECT_EQ(messages.shown, std::vector<std::wstring>(4, L"no record of type VCS-MODI"));
    EXPECT_EQ(allRecords().size(), before);
}

// --- the project database -------------------------------------------------------------------------------

TEST_F(RecordsTest, RecordsLandInTheProjectDatabaseWhileTheDefaultStaysTheSession)
{
    track(Switches{true});
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    ow_Database& db = theDatabase();
    useProjectDatabase();
    const vc_String projectDb = db.projectDbName();
    const vc_String other(L"net.sys");
    ASSERT_FALSE(db.sameDatabase(other, projectDb));
    ASSERT_TRUE(db.setDefaultDatabase(other));

    set(m, "POWER", L"4");
    flush();
    const vc_String after = db.defaultDatabaseName();
    db.setDefaultDatabase(projectDb);

    const std::vector<zel_PropertyObject*> records = recordsUnder(m);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(db.sameDatabase(db.databaseNameOf(records[0]), projectDb));
    EXPECT_TRUE(db.sameDatabase(after, other));
}

TEST_F(RecordsTest, OtherWorkOfTheBatchSeesTheSessionDefault)
{
    track(all());
    zel_WorldObject* m = motor(L"M1", L"=M1");
    flush();
    ow_Database& db = theDatabase();
    useProjectDatabase();
    const vc_String projectDb = db.projectDbName();
    const vc_String other(L"net.sys");
    ASSERT_TRUE(db.setDefaultDatabase(other));

    // A record is written in the project database; then one cannot be
    // made, and the report of that comes while the batch is being handled.
    set(m, "POWER", L"4");
    flush();
    dropRecordType();
    Messages messages;
    set(m, "POWER", L"5");
    flush();
    db.setDefaultDatabase(projectDb);
    ASSERT_EQ(messages.defaultThen.size(), 1u);
    EXPECT_TRUE(db.sameDatabase(vc_String(messages.defaultThen[0]), other));
}

}  // namespace records_test
}  // namespace trackingtest
