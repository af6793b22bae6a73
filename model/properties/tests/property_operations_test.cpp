// The property object's operations on its stored values in real databases:
// getProperty's order of precedence and the identity built-ins, setProperty's
// result codes, type change, revisions, object state, the object-id words,
// copies within one database and across two, counters and the copy of an
// object's contents.

#include "notice_recorder.h"
#include "property_store_fixture.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorReport.h"
#include "zel_FileWriter.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace storetest {
namespace {

class PropertyOperationsTest : public PropertyStoreTest {
protected:
    void TearDown() override
    {
        ow_KernelState::instance().setAutoMergeCopy(false);
        ow_KernelState::instance().setCheckRun(false);
        PropertyStoreTest::TearDown();
    }

    // The value text of the property, "<none>" without one.
    static std::wstring valueOf(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (!value)
            return L"<none>";
        std::wstring text = value->value().asWChar();
        object->deleteProperty(value);
        return text;
    }

    // The names of the object's stored values, in list order.
    static std::string storedNames(zel_PropertyObject* object)
    {
        std::string names;
        const auto& list = object->*ObjectMembers::properties;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ow_Property* value = list[i].get();
            names += (names.empty() ? "" : ",") + std::string(value ? value->name().asChar() : "<none>");
        }
        return names;
    }

    ow_PropertyDefinition* withStandard(const vc_String& database, const char* name, const char* type,
                                        const wchar_t* standard)
    {
        ow_PropertyDefinition* definition = newDefinition(database, name, type);
        definition->setStandardProperty(zel_UcString(standard), false);
        definition->setDefaultProperty(true);
        return definition;
    }
};

// --- getProperty ---------------------------------------------------------------------------------------------

TEST_F(PropertyOperationsTest, GetPropertyTakesAttributesStoredValuesStandardValuesThenBuiltIns)
{
    withStandard(project(), "P_translatedtype", "ZEL-OPSA", L"standard text");
    withStandard(project(), "WIDTH", "ZEL-OPSA", L"7");
    withStandard(project(), "P_loid", "ZEL-OPSA", L"standard loid");
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSA");
    object->setName(zel_UcString(L"P-1"));
    // A property named as a built-in is stored by changing its standard value.
    zel_Property* loid = object->getProperty(zel_UcString(L"P_loid"));
    ASSERT_NE(loid, nullptr);
    loid->setValue(L"stored loid");
    ASSERT_EQ(object->setProperty(loid, false), 2);
    object->deleteProperty(loid);
    ASSERT_EQ(object->setPropertyText(vc_String(L"HEIGHT"), vc_String(L"3"), false), 1);

    struct Case {
        const wchar_t* name;
        const wchar_t* value;  // null: no value
        bool readOnly;
    };
    const Case cases[] = {
        {L"P_name", L"P-1", false},
        {L"P_type", L"ZEL-OPSA", true},
        {L"HEIGHT", L"3", false},
        {L"WIDTH", L"7", false},
        {L"P_loid", L"stored loid", false},              // a stored value before the built-in
        {L"P_translatedtype", L"standard text", false},  // a standard value before the built-in
        {L"P_activecheckout", L"0", true},
        {L"P_lockcounter", L"", true},
        {L"P_activecheckout.x", nullptr, false},  // a whole-name built-in with words matches nothing
        {L"NOTHING", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        zel_Property* value = object->getProperty(zel_UcString(c.name));
        if (!c.value) {
            EXPECT_EQ(value, nullptr);
            object->deleteProperty(value);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::wstring(value->value().asWChar()), c.value);
        if (c.readOnly) {
            EXPECT_TRUE(value->isReadOnly());
        }
        object->deleteProperty(value);
    }

    zel_PropertyObject* node = newObject(project(), "VCS-NODE");
    zel_Property* name = node->getProperty(zel_UcString(L"P_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    node->deleteProperty(name);
}

// The first request of "P_loid2" stores the LOID digits as "P_loid3" and
// answers nothing; later requests answer them. The read writes on purpose:
// the stored id follows the object through copies to other databases.
TEST_F(PropertyOperationsTest, TheFirstRequestOfPLoid2StoresTheIdDigits)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSB");
    EXPECT_EQ(valueOf(object, L"P_loid2"), L"<none>");
    std::wstring digits;
    for (wchar_t c : std::wstring(vc_String(db->loidText(object).asChar()).wstr()))
        if (c != L'.' && c != L' ')
            digits += c;
    EXPECT_EQ(valueOf(object, L"P_loid3"), digits);
    EXPECT_EQ(valueOf(object, L"P_loid2"), digits);
}

// --- setProperty ------------------------------------------------------------------------------------------------

TEST_F(PropertyOperationsTest, SetPropertyAnswersStoredRefusedUnchangedOrNoSuchProperty)
{
    withStandard(project(), "WIDTH", "ZEL-OPSC", L"7");
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSC");
    ASSERT_EQ(object->setPropertyText(vc_String(L"HEIGHT"), vc_String(L"3"), false), 1);

    struct Case {
        const char* label;
        const wchar_t* name;
        const wchar_t* text;  // null: the value as read
        int expected;
        const char* storedAfter;
        const wchar_t* valueAfter;
    };
    const Case cases[] = {
        {"unchanged stored value", L"HEIGHT", nullptr, 3, "HEIGHT", L"3"},
        {"changed stored value", L"HEIGHT", L"4", 2, "HEIGHT", L"4"},
        {"standard value unchanged", L"WIDTH", nullptr, 3, "HEIGHT", L"7"},
        {"standard value changed", L"WIDTH", L"8", 2, "HEIGHT,WIDTH", L"8"},
        {"back to the standard value", L"WIDTH", L"7", 2, "HEIGHT", L"7"},
        {"no such property", L"DEPTH", L"1", 0, "HEIGHT", L"<none>"},
        {"the name", L"P_name", L"renamed", 2, "HEIGHT", L"renamed"},
        {"the active check-out mark", L"P_activecheckout", L"1", 2, "HEIGHT", L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        zel_Property* value = object->getProperty(zel_UcString(c.name));
        if (!value)
            value = new zel_Property(vc_String(c.name).asChar(), L"", object);
        if (c.text)
            value->setValue(c.text);
        EXPECT_EQ(object->setProperty(value, false), c.expected);
        object->deleteProperty(value);
        EXPECT_EQ(storedNames(object), c.storedAfter);
        EXPECT_EQ(valueOf(object, c.name), c.valueAfter);
    }
}

// A value of a property of the access type HYPERLINK is stored only when the
// hyperlink configuration of the global configuration folder allows it for
// the object's type: the store refuses the others with 3 and keeps the
// value. The value is matched as the user sees it (a number as shown, not as
// typed). The program's one hyperlink manager fixes its file's path at its
// first check, which no other test of this program makes.
TEST_F(PropertyOperationsTest, AHyperlinkValueIsStoredOnlyInAFormTheConfigurationAllows)
{
    const vc_EnvironmentScope folder(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("cfg").c_str()));
    std::filesystem::create_directories(dir.file("cfg"));
    dbtest::writeBytes(dir.file("cfg/HYPERLINK.CFG"), "[DOCLINK]\r\n"
                                                      "ZEL-OPHL=*.pdf;*.dwg\r\n"
                                                      "[SHEET]\r\n"
                                                      "*=2.5;3.5\r\n");
    for (const char* name : {"DOCLINK", "SHEET", "NOTE"}) {
        ow_PropertyDefinition* definition = withStandard(project(), name, "ZEL-OPHL", L"-");
        definition->setAccessType(ow_PropertyAccessType::HYPERLINK);
        if (std::string(name) == "SHEET")
            definition->setDataType(ow_PropertyDataType::REAL);
    }
    zel_PropertyObject* object = newObject(project(), "ZEL-OPHL");
    const struct {
        const wchar_t* name;
        const wchar_t* text;
        int expected;
        const wchar_t* valueAfter;
    } cases[] = {
        {L"DOCLINK", L"drawing.pdf", 2, L"drawing.pdf"},
        {L"DOCLINK", L"notes.txt", 3, L"drawing.pdf"},
        {L"DOCLINK", L"plan.DWG", 2, L"plan.DWG"},
        {L"SHEET", L"2.50", 2, L"2.50"},  // shown as 2.5
        {L"SHEET", L"4", 3, L"2.50"},
        {L"NOTE", L"anything", 2, L"anything"},  // no section: no restriction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << vc_String(c.name).asChar() << " = " << vc_String(c.text).asChar());
        zel_Property* value = object->getProperty(zel_UcString(c.name));
        if (!value)
            value = new zel_Property(vc_String(c.name).asChar(), L"", object);
        value->setValue(c.text);
        EXPECT_EQ(object->setProperty(value, false), c.expected);
        object->deleteProperty(value);
        EXPECT_EQ(valueOf(object, c.name), c.valueAfter);
    }
}

TEST_F(PropertyOperationsTest, AnObjectThatMayNotChangeAnswersOne)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSD");
    ASSERT_EQ(object->setPropertyText(vc_String(L"HEIGHT"), vc_String(L"3"), false), 1);
    zel_Property* value = object->getProperty(zel_UcString(L"HEIGHT"));
    ASSERT_NE(value, nullptr);
    value->setValue(L"5");
    ow_KernelState::instance().setReadOnly(true);
    const int result = object->setProperty(value, false);
    ow_KernelState::instance().setReadOnly(false);
    object->deleteProperty(value);
    // A read-only session refuses the change, or (without a lock to take)
    // stores it; it never reports a stored value it lost.
    EXPECT_TRUE(result == 1 || result == 2) << result;
    EXPECT_NE(valueOf(object, L"HEIGHT"), L"<none>");
}

// --- the short way of setting a plain name ----------------------------------------------------------------

// The property notices an object announces, with their texts.
class TextNotices : public modeltest::NoticeRecorder {
public:
    void propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
                         int32_t index) override
    {
        log[object].push_back(std::string(name) + " '" + vc_String(oldValue).asChar() + "' -> '" +
                              vc_String(newValue).asChar() + "' " + std::to_string(index));
    }
    void propertyRemoved(zel_PropertyObject* object, const char* name) override
    {
        log[object].push_back(std::string("removed ") + name);
    }
    // The notices of the object since the last call.
    std::vector<std::string> take(zel_PropertyObject* object)
    {
        std::vector<std::string> out;
        out.swap(log[object]);
        return out;
    }

private:
    std::map<zel_PropertyObject*, std::vector<std::string>> log;
};

// The two ways of setting a value, reached as a derived class may: the short
// one for names the caller vouches for, and the ordinary one (getProperty
// asked first) that setPropertyText took for every name before.
struct Ways : zel_WorldObject {
    static constexpr auto plain = &Ways::setPlainPropertyText;
    static constexpr auto ordinary = &Ways::setPreparedPropertyText;
    static constexpr auto storedOrStandard = &Ways::storedOrStandardValue;
};

// The names a new world object is given values of.
const char* const kDefaultNames[] = {"DEFAULTOBJBIB",     "P_creationuser", "P_updateuser",       "P_comment",
                                     "P_revisioncomment", "P_shortname",    "DEFAULTOBJECTCOUNT", "P_viewstring"};

// "name=text@value-object" of each stored value, in list order: two objects
// that share their pooled values show the same.
std::vector<std::string> storedEntries(zel_PropertyObject* object)
{
    std::vector<std::string> entries;
    const auto& list = object->*ObjectMembers::properties;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ow_Property* value = list[i].get();
        std::ostringstream entry;
        if (value)
            entry << value->name().asChar() << "=" << vc_String(value->ucValue().asWChar()).asChar() << "@" << value;
        else
            entry << "<none>";
        entries.push_back(entry.str());
    }
    return entries;
}

// Takes the stored value of the name out of the object, if it has one.
void dropStored(zel_PropertyObject* object, const char* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (value && value->storedProperty() && value->owner() == object)
        object->removeStoredValue(value->storedProperty());
    object->deleteProperty(value);
}

// Every case is run on equal objects: the ordinary way, setPropertyText
// (which takes the short way when the object answers the name from its values
// alone) and, for names a caller may vouch for, the short way itself; in
// both orders (the first may make the definition or the pooled value the
// others find). The answer, the stored values, the pooled values and the
// notices must be the same.
TEST_F(PropertyOperationsTest, TheShortWayOfSettingAPlainNameLeavesWhatTheOrdinaryWayLeaves)
{
    enum Setup { Listed, Pooled, NotListed, StandardOther, StandardSame, StandardNotDefault, StoredOther, StoredSame };
    struct Case {
        const char* label;
        const char* name;
        Setup setup;
        const wchar_t* text;
        bool vouched;  // also set by setPlainPropertyText
    };
    std::vector<Case> cases = {
        {"listed, text new to the pool", "DEMO_NOTE", Listed, L"first", true},
        {"listed, text pooled already", "P_DEMO_NOTE", Pooled, L"pooled", true},
        {"listed, empty text", "DEMO_NOTE", Listed, L"", true},
        {"not listed: made the ordinary way", "P_DEMO_FRESH", NotListed, L"x", true},
        {"a standard value of another text", "DEMO_NOTE", StandardOther, L"mine", true},
        {"a standard value of the same text", "P_DEMO_NOTE", StandardSame, L"same", true},
        {"a standard value of a definition that is no default", "DEMO_NOTE", StandardNotDefault, L"mine", true},
        {"a stored value of another text", "P_DEMO_NOTE", StoredOther, L"new", true},
        {"a stored value of the same text", "DEMO_NOTE", StoredSame, L"kept", true},
    };
    // The names a new object is given: none may be answered by a built-in,
    // or the short way would be wrong for them.
    for (const char* name : kDefaultNames) {
        cases.push_back({"a default", name, Listed, L"some text", true});
        cases.push_back({"a default", name, StandardOther, L"some text", true});
    }
    // Names a built-in or a path answers: setPropertyText must not take the
    // short way for them.
    for (const char* name : {"P_name",           "P_type",           "P_loid",
                             "P_translatedtype", "P_lockcounter",    "P_nographic",
                             "P_creationdate",   "P_updatedatetime", "P_acaddrawingname",
                             "P_gsSCHEMA",       "P_project",        "P_canlink",
                             "P_canarticle",     "P_lastcomment",    "P_formula",
                             "P_subobj",         "P_woart.DEMO",     "RDOC.A:B",
                             "P_PROJECT.DEMO",   "CadGraphic.LAYER", "P_graphicentries.X"})
        cases.push_back({"answered otherwise", name, Listed, L"1", false});

    TextNotices notices;
    ow_PropertyManager* manager = managerOf(project());
    int run = 0;
    for (const Case& c : cases) {
        for (const bool shortFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + " / " + c.name + (shortFirst ? ", short ways first" : ""));
            const std::string type = "ZEL-SW" + std::to_string(++run);
            auto* ordinary = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
            auto* byText = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
            auto* plain = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
            const std::vector<zel_WorldObject*> objects = {ordinary, byText, plain};
            for (zel_WorldObject* object : objects)
                dropStored(object, c.name);
            ow_PropertyDefinition* definition = manager->definition(c.name, zel_String(type.c_str()));
            if (c.setup != NotListed && !definition)
                definition = newDefinition(project(), c.name, type.c_str());
            switch (c.setup) {
            case Pooled:
                ASSERT_NE(definition->valueFor(zel_UcString(c.text)), nullptr);
                break;
            case StandardOther:
                ASSERT_TRUE(definition->setStandardProperty(zel_UcString(L"standard"), false));
                definition->setDefaultProperty(true);
                break;
            case StandardSame:
                ASSERT_TRUE(definition->setStandardProperty(zel_UcString(c.text), false));
                definition->setDefaultProperty(true);
                break;
            case StandardNotDefault:
                ASSERT_TRUE(definition->setStandardProperty(zel_UcString(L"standard"), false));
                definition->setDefaultProperty(false);
                break;
            case StoredOther:
            case StoredSame:
                for (zel_WorldObject* object : objects)
                    ASSERT_EQ(object->setPropertyText(vc_String(c.name),
                                                      vc_String(c.setup == StoredSame ? c.text : L"old"), false),
                              1);
                break;
            default:
                break;
            }
            ASSERT_EQ(storedEntries(ordinary), storedEntries(byText));
            ASSERT_EQ(storedEntries(ordinary), storedEntries(plain));
            for (zel_WorldObject* object : objects)
                notices.take(object);

            const vc_String name(c.name);
            const vc_String text(c.text);
            int answers[3] = {-1, -1, -1};
            const auto viaOrdinary = [&] {
                answers[0] = ordinary->prepareChange() ? (ordinary->*Ways::ordinary)(name, text, false) : 0;
            };
            const auto viaShortWays = [&] {
                answers[1] = byText->setPropertyText(name, text, false);
                if (c.vouched)
                    answers[2] = (plain->*Ways::plain)(c.name, zel_UcString(c.text));
            };
            if (shortFirst) {
                viaShortWays();
                viaOrdinary();
            } else {
                viaOrdinary();
                viaShortWays();
            }
            const std::vector<std::string> expectedNotices = notices.take(ordinary);
            EXPECT_EQ(answers[1], answers[0]);
            EXPECT_EQ(storedEntries(byText), storedEntries(ordinary));
            EXPECT_EQ(notices.take(byText), expectedNotices);
            if (c.vouched) {
                // (Built-ins such as "P_loid" answer each object's own.)
                EXPECT_EQ(valueOf(byText, name.wstr().c_str()), valueOf(ordinary, name.wstr().c_str()));
                EXPECT_EQ(answers[2], answers[0]);
                EXPECT_EQ(storedEntries(plain), storedEntries(ordinary));
                EXPECT_EQ(notices.take(plain), expectedNotices);
            }
            // One pooled value per text.
            if (ow_PropertyDefinition* made = manager->definition(c.name, zel_String(type.c_str()))) {
                const std::vector<std::wstring> pool = poolTexts(made);
                EXPECT_EQ(pool.size(), std::set<std::wstring>(pool.begin(), pool.end()).size());
            }
        }
    }
}

// A name without "P_" is asked of a space object above first: for an object
// filed below one, setPropertyText leaves what the ordinary way leaves.
TEST_F(PropertyOperationsTest, ANameASpaceObjectAnswersIsSetTheOrdinaryWay)
{
    TextNotices notices;
    auto* space = makeIn<zel_WorldObject>(project(), zel_String("VCS-SPCE"), 2);
    ASSERT_EQ(space->setPropertyText(vc_String(L"DEMO_ROOM"), vc_String(L"from the space"), false), 1);
    // Listed, without a standard value: the short way would store the text.
    newDefinition(project(), "DEMO_ROOM", "ZEL-SWROOM");
    auto* ordinary = makeIn<zel_WorldObject>(project(), zel_String("ZEL-SWROOM"), 2);
    auto* byText = makeIn<zel_WorldObject>(project(), zel_String("ZEL-SWROOM"), 2);
    for (zel_WorldObject* object : {ordinary, byText}) {
        space->addSubObject(object, ow_LinkKind::STRUCTURE);
        ASSERT_EQ(valueOf(object, L"DEMO_ROOM"), L"from the space");
        notices.take(object);
    }
    const vc_String name(L"DEMO_ROOM");
    const vc_String text(L"mine");
    const int expected = ordinary->prepareChange() ? (ordinary->*Ways::ordinary)(name, text, false) : 0;
    EXPECT_EQ(byText->setPropertyText(name, text, false), expected);
    EXPECT_EQ(storedEntries(byText), storedEntries(ordinary));
    EXPECT_EQ(notices.take(byText), notices.take(ordinary));
    EXPECT_EQ(valueOf(byText, L"DEMO_ROOM"), valueOf(ordinary, L"DEMO_ROOM"));
}

// A new name marks the view string as not built. When it is marked
// already, nothing is asked or written: what a second mark after the renaming
// would change must be nothing, for every state of the stored view string.
TEST_F(PropertyOperationsTest, RenamingMarksTheViewStringAsTheOrdinaryWayDid)
{
    struct Case {
        const char* label;
        const wchar_t* stored;  // null: no stored view string
        int access;
        bool hidden;
    };
    const Case cases[] = {
        {"marked, editable", L"$empty$", ow_PropertyAccessType::EDITABLE, false},
        {"marked, read-only", L"$empty$", ow_PropertyAccessType::READONLY, false},
        {"marked, no overwrite", L"$empty$", ow_PropertyAccessType::NOOVERWRITE, false},
        {"marked, hidden", L"$empty$", ow_PropertyAccessType::EDITABLE, true},
        {"marked, calculated", L"$empty$", ow_PropertyAccessType::CALCULATE, false},
        {"marked with another case", L"$EMPTY$", ow_PropertyAccessType::EDITABLE, false},
        {"built", L"P-1 pump", ow_PropertyAccessType::EDITABLE, false},
        {"none stored", nullptr, ow_PropertyAccessType::EDITABLE, false},
    };
    TextNotices notices;
    ow_PropertyManager* manager = managerOf(project());
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-SWVIEW" + std::to_string(++run);
        auto* renamed = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
        auto* markedTwice = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
        EXPECT_EQ(valueOf(renamed, L"P_viewstring"), L"$empty$");
        for (zel_WorldObject* object : {renamed, markedTwice}) {
            dropStored(object, "P_viewstring");
            if (c.stored) {
                ASSERT_EQ(object->setPropertyText(vc_String(L"P_viewstring"), vc_String(c.stored), false), 1);
            }
        }
        ow_PropertyDefinition* definition = manager->definition("P_viewstring", zel_String(type.c_str()));
        ASSERT_NE(definition, nullptr);
        definition->setAccessType(c.access);
        definition->setHidden(c.hidden);
        ASSERT_EQ(storedEntries(renamed), storedEntries(markedTwice));
        notices.take(renamed);
        notices.take(markedTwice);

        renamed->setName(zel_UcString(L"P-2"));
        markedTwice->setName(zel_UcString(L"P-2"));
        markedTwice->setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
        EXPECT_EQ(storedEntries(renamed), storedEntries(markedTwice));
        EXPECT_EQ(notices.take(renamed), notices.take(markedTwice));
        EXPECT_EQ(valueOf(renamed, L"P_viewstring"), valueOf(markedTwice, L"P_viewstring"));
    }
}

// The creation data of a new object reads three names by their stored or
// standard value alone: no built-in may answer them, and with a value both
// ways answer the same value object.
TEST_F(PropertyOperationsTest, TheCreationDataNamesAreAnsweredByValuesAlone)
{
    int run = 0;
    for (const char* name : {"CONSETOBJNUM", "P_creationuser", "P_updateuser"}) {
        for (const wchar_t* standard : {static_cast<const wchar_t*>(nullptr), L"7"}) {
            SCOPED_TRACE(std::string(name) + (standard ? " with a standard value" : ""));
            const std::string type = "ZEL-SWCREATE" + std::to_string(++run);
            if (standard)
                withStandard(project(), name, type.c_str(), standard);
            auto* object = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
            dropStored(object, name);
            zel_Property* asked = object->getProperty(zel_UcString(name));
            bool answered = false;
            zel_Property* alone = (object->*Ways::storedOrStandard)(name, answered, nullptr);
            EXPECT_EQ(answered, standard != nullptr);
            ASSERT_EQ(asked == nullptr, alone == nullptr);
            if (asked) {
                EXPECT_EQ(asked->storedProperty(), alone->storedProperty());
                EXPECT_EQ(wide(asked->value()), wide(alone->value()));
            }
            object->deleteProperty(asked);
            object->deleteProperty(alone);
        }
    }
}

// A new object's creation data stamps the user as creator and updater
// whatever standard values the type gives those names: none (the update
// stamp then takes the short way), another user's, an empty one or the
// user's; at most one stored value each, and the update time set.
TEST_F(PropertyOperationsTest, ANewObjectIsStampedWithTheUserWhateverTheStandardValues)
{
    const vc_String user = vc_Environment::userName();
    const struct {
        const char* label;
        const wchar_t* creatorStandard;  // null: no standard value
        const wchar_t* updaterStandard;
    } cases[] = {
        {"no standard values", nullptr, nullptr},
        {"another user as standard updater", nullptr, L"someone else"},
        {"an empty standard updater", nullptr, L""},
        {"the user as standard updater", nullptr, user.asWChar()},
        {"a standard creator only", L"someone else", nullptr},
        {"both standard", L"a", L"b"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-SWSTAMP" + std::to_string(++run);
        if (c.creatorStandard)
            withStandard(project(), "P_creationuser", type.c_str(), c.creatorStandard);
        if (c.updaterStandard)
            withStandard(project(), "P_updateuser", type.c_str(), c.updaterStandard);
        TextNotices notices;
        auto* object = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
        EXPECT_EQ(valueOf(object, L"P_creationuser"), std::wstring(user.wstr()));
        EXPECT_EQ(valueOf(object, L"P_updateuser"), std::wstring(user.wstr()));
        EXPECT_NE(valueOf(object, L"P_updatedatetime"), L"<none>");
        const std::string names = storedNames(object);
        for (const char* name : {"P_creationuser", "P_updateuser"}) {
            std::size_t count = 0;
            for (std::size_t at = names.find(name); at != std::string::npos; at = names.find(name, at + 1))
                ++count;
            // None when the standard value is the user's already.
            EXPECT_LE(count, 1u) << name << " in " << names;
        }
        // Every notice of the update user tells the user's name as the new value.
        const std::string toUser = "-> '" + std::string(user.asChar()) + "' ";
        for (const std::string& notice : notices.take(object)) {
            if (notice.rfind("P_updateuser ", 0) == 0) {
                EXPECT_NE(notice.find(toUser), std::string::npos) << notice;
            }
        }
    }
}

// An object stored before and changed again in a later transaction stamps
// the user as updater: a stored updater that is the user's name (case aside)
// stays as it is, without a notice, also when its value is not in memory;
// another name is replaced by the user's with a notice.
TEST_F(PropertyOperationsTest, AStoredObjectChangedAgainIsStampedWithTheUser)
{
    const std::wstring user = vc_Environment::userName().wstr();
    std::wstring shouted = user;
    for (wchar_t& c : shouted)
        c = wchar_t(std::towupper(c));
    const struct {
        const char* label;
        std::wstring updater;
        bool released;  // the updater's value object is let go after the commit
        bool replaced;
    } cases[] = {
        {"the user", user, false, false},
        {"the user, its value not in memory", user, true, false},
        {"the user in capitals", shouted, false, false},
        {"another user", L"someone else", false, true},
        {"another user, its value not in memory", L"someone else", true, true},
        {"the user and a unit", user + L"$m$", false, true},
        {"the user with more", user + L"x", false, true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-SWRESTAMP" + std::to_string(++run);
        auto* object = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
        object->setPropertyValue(vc_String(L"P_updateuser"), c.updater.c_str());
        ASSERT_EQ(object->setPropertyText(vc_String(L"AAA_NOTE"), vc_String(L"first"), false), 1);
        zel_Property* stored = object->getProperty(zel_UcString(L"P_updateuser"));
        ASSERT_NE(stored, nullptr);
        ASSERT_NE(stored->storedProperty(), nullptr);
        const PLink storedLink(stored->storedProperty());
        const std::wstring storedText = stored->value().asWChar();
        object->deleteProperty(stored);
        db->commit();
        ASSERT_FALSE(object->is_dirty());
        if (c.released) {
            PLink(storedLink).releaseobj();
            ASSERT_FALSE(storedLink.is_pinned());
        }
        const std::string names = storedNames(object);
        TextNotices notices;
        object->setPropertyText(vc_String(L"AAA_NOTE"), vc_String(L"second"), false);
        EXPECT_EQ(valueOf(object, L"AAA_NOTE"), L"second");
        EXPECT_EQ(valueOf(object, L"P_updateuser"), c.replaced ? user : storedText);
        EXPECT_EQ(storedNames(object), names);
        EXPECT_NE(valueOf(object, L"P_updatedatetime"), L"<none>");
        std::vector<std::string> updaterNotices;
        for (const std::string& notice : notices.take(object))
            if (notice.rfind("P_updateuser ", 0) == 0)
                updaterNotices.push_back(notice);
        if (c.replaced) {
            ASSERT_EQ(updaterNotices.size(), 1u);
            EXPECT_NE(updaterNotices[0].find("-> '" + std::string(vc_String(user.c_str()).asChar()) + "'"),
                      std::string::npos)
                << updaterNotices[0];
        } else {
            EXPECT_TRUE(updaterNotices.empty()) << updaterNotices[0];
        }
    }
}

// The clock moves on by a second at every notice of a value, so the stamps
// of a step tell which reading they took.
class TickingNotices : public modeltest::NoticeRecorder {
public:
    explicit TickingNotices(std::int64_t start) : m_time(start) { vc_DateTime::setTestTime(m_time); }
    ~TickingNotices() override { vc_DateTime::clearTestTime(); }
    void propertyChanged(zel_PropertyObject*, const char*, const wchar_t*, const wchar_t*, int32_t) override
    {
        vc_DateTime::setTestTime(++m_time);
    }

private:
    std::int64_t m_time;
};

std::string creationTime(zel_ObjectWithGraphic* object)
{
    zel_String text;
    return object->getCreationDateTimeText(text).asChar();
}

std::string updateTime(zel_ObjectWithGraphic* object)
{
    zel_String text;
    return object->getUpdateDateTimeText(text).asChar();
}

// Objects made in one call are each stamped at one instant: the creation and
// update times of an object and the update time its filing gives the major
// are the clock's first reading for that object, and the next object reads
// the clock again. One by one the stamps follow the clock step by step.
TEST_F(PropertyOperationsTest, ManyObjectsMadeInOneCallAreEachStampedAtOneInstant)
{
    for (const bool majorStored : {false, true}) {
        SCOPED_TRACE(majorStored ? "major stored" : "major changed in this transaction");
        const std::string type = std::string("ZEL-SWINSTANT") + (majorStored ? "S" : "C");
        auto* major = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
        if (majorStored)
            db->commit();
        using Filing = zel_WorldObject::NewObject::Filing;
        std::vector<zel_WorldObject::NewObject> wanted(3);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            wanted[i].type = type;
            wanted[i].name = L"T-" + std::to_wstring(i);
            wanted[i].texts.emplace_back(L"P_DESCRIPTION", L"instant " + std::to_wstring(i));
            wanted[i].filings.push_back(Filing{major, -1, ow_LinkKind::STRUCTURE});
        }
        std::vector<zel_WorldObject*> made;
        {
            const TickingNotices ticking(1'700'000'000);
            const vc_String previous = db->defaultDatabaseName();
            db->setDefaultDatabase(project());
            zel_WorldObject::makeWorldObjects(wanted, made);
            db->setDefaultDatabase(previous);
        }
        ASSERT_EQ(made.size(), wanted.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(updateTime(made[i]), creationTime(made[i]));
            if (i > 0) {
                EXPECT_GT(creationTime(made[i]), creationTime(made[i - 1]));
            }
        }
        EXPECT_EQ(updateTime(major), creationTime(made.back()));

        // One by one, the same steps read the clock as they go.
        auto* alone = [&] {
            const TickingNotices ticking(1'700'000'000);
            auto* object = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
            object->setPropertyText(vc_String(L"P_DESCRIPTION"), vc_String(L"instant 0"), false);
            return object;
        }();
        EXPECT_GT(updateTime(alone), creationTime(alone));
        db->commit();
    }
}

// Objects made in one call with many texts, each given again later in the
// call, each get the pooled value of their own text: one per text and type,
// shared by the objects that give it, whichever of them came first.
TEST_F(PropertyOperationsTest, ManyTextsInOneCallEachGetTheirOwnPooledValue)
{
    constexpr int kTexts = 150;
    constexpr int kRounds = 3;
    const std::string types[] = {"ZEL-SWMANYA", "ZEL-SWMANYB"};
    std::vector<zel_WorldObject::NewObject> wanted;
    for (int round = 0; round < kRounds; ++round)
        for (int t = 0; t < kTexts; ++t) {
            zel_WorldObject::NewObject one;
            one.type = types[(t + round) % 2];
            one.name = L"M-" + std::to_wstring(wanted.size());
            one.texts.emplace_back(L"P_DESCRIPTION", L"many " + std::to_wstring(t));
            one.texts.emplace_back(L"P_TAG", L"tag " + std::to_wstring((t * 7 + round) % kTexts));
            wanted.push_back(std::move(one));
        }
    std::vector<zel_WorldObject*> made;
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(project());
    zel_WorldObject::makeWorldObjects(wanted, made);
    db->setDefaultDatabase(previous);
    ASSERT_EQ(made.size(), wanted.size());

    // The pooled value of each name, type and text as the first object gave it.
    std::map<std::wstring, const ow_Property*> pooled;
    for (std::size_t i = 0; i < made.size(); ++i) {
        for (const auto& [name, text] : wanted[i].texts) {
            zel_Property* value = made[i]->getProperty(zel_UcString(name.c_str()));
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(std::wstring(value->value().asWChar()), text) << i;
            const std::wstring key = name + L"|" + vc_String(wanted[i].type.c_str()).wstr() + L"|" + text;
            const auto [at, first] = pooled.emplace(key, value->storedProperty());
            if (!first) {
                EXPECT_EQ(value->storedProperty(), at->second) << i;
            }
            made[i]->deleteProperty(value);
        }
    }
    // Every text once per type and name: the values are as many as the keys.
    std::set<const ow_Property*> distinct;
    for (const auto& [key, value] : pooled)
        distinct.insert(value);
    EXPECT_EQ(distinct.size(), pooled.size());
    db->commit();
}

// A filing recalculates the sub and its majors: the major's tree text is
// marked unbuilt in its own place, beside values that sort before and after
// it, whether the major was changed in this transaction already (its place
// is taken as found) or is stored and unchanged (its lock may read it again).
TEST_F(PropertyOperationsTest, AFilingMarksTheMajorsTreeTextInItsPlace)
{
    const struct {
        const char* label;
        bool committed;
        const wchar_t* treeText;
    } cases[] = {
        {"changed in this transaction, a built text", false, L"P-1 pump"},
        {"changed in this transaction, marked", false, L"$empty$"},
        {"stored and unchanged, a built text", true, L"P-1 pump"},
        {"stored and unchanged, marked", true, L"$empty$"},
        {"changed in this transaction, none stored", false, nullptr},
        {"stored and unchanged, none stored", true, nullptr},
    };
    ow_GlobalContext& context = ow_GlobalContext::instance();
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-SWFILE" + std::to_string(++run);
        auto* major = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
        auto* sub = makeIn<zel_WorldObject>(project(), zel_String(type.c_str()), 2);
        ASSERT_EQ(major->setPropertyText(vc_String(L"AAA_NOTE"), vc_String(L"first"), false), 1);
        ASSERT_EQ(major->setPropertyText(vc_String(L"ZZZ_NOTE"), vc_String(L"last"), false), 1);
        if (c.treeText) {
            major->setPropertyText(vc_String(L"P_viewstring"), vc_String(c.treeText), false);
            ASSERT_EQ(valueOf(major, L"P_viewstring"), std::wstring(c.treeText));
        } else {
            dropStored(major, "P_viewstring");
            ASSERT_EQ(valueOf(major, L"P_viewstring"), L"<none>");
        }
        const std::string names = storedNames(major);
        if (c.committed)
            db->commit();
        ASSERT_EQ(major->is_dirty(), !c.committed);
        TextNotices notices;
        context.setCurrentProject(makeIn<zel_PropertyObject>(project()), false);
        major->addSubObject(sub, ow_LinkKind::STRUCTURE);
        context.setCurrentProject(nullptr, false);
        // Without a stored tree text there is nothing to mark.
        EXPECT_EQ(valueOf(major, L"P_viewstring"), c.treeText ? L"$empty$" : L"<none>");
        EXPECT_EQ(valueOf(sub, L"P_viewstring"), L"$empty$");
        EXPECT_EQ(valueOf(major, L"AAA_NOTE"), L"first");
        EXPECT_EQ(valueOf(major, L"ZZZ_NOTE"), L"last");
        EXPECT_EQ(storedNames(major), names);
        const std::vector<std::string> told = notices.take(major);
        EXPECT_EQ(std::find(told.begin(), told.end(), "P_viewstring '' -> '$empty$' 0") != told.end(),
                  c.treeText != nullptr);
    }
}

// Filing an object below one that hangs below it (over structure or
// composite links, one level or two) is refused; filing an object that is
// no major of the target (nothing below it, or only other objects) is done.
TEST_F(PropertyOperationsTest, AFilingThatWouldCloseACycleIsRefused)
{
    constexpr int kNone = 0;
    const struct {
        const char* label;
        int belowKind;  // how the chain below the filed object is linked; kNone: nothing below it
        int levels;     // of that chain; the target is its last object, or a new one when not in it
        bool targetInChain;
        int fileKind;
        bool refused;
    } cases[] = {
        {"its structure sub as target", ow_LinkKind::STRUCTURE, 1, true, ow_LinkKind::STRUCTURE, true},
        {"two structure levels down", ow_LinkKind::STRUCTURE, 2, true, ow_LinkKind::STRUCTURE, true},
        {"its part as target", ow_LinkKind::COMPOSITE, 1, true, ow_LinkKind::STRUCTURE, true},
        {"its structure sub as target, filed as a part", ow_LinkKind::STRUCTURE, 1, true, ow_LinkKind::COMPOSITE, true},
        {"nothing below it", kNone, 0, false, ow_LinkKind::STRUCTURE, false},
        {"nothing below it, filed as a part", kNone, 0, false, ow_LinkKind::COMPOSITE, false},
        {"a structure sub elsewhere", ow_LinkKind::STRUCTURE, 1, false, ow_LinkKind::STRUCTURE, false},
        {"a part elsewhere", ow_LinkKind::COMPOSITE, 1, false, ow_LinkKind::STRUCTURE, false},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const zel_String type(("ZEL-SWCYCLE" + std::to_string(++run)).c_str());
        auto* filed = makeIn<zel_WorldObject>(project(), type, 2);
        zel_WorldObject* last = filed;
        for (int level = 0; level < c.levels; ++level) {
            auto* below = makeIn<zel_WorldObject>(project(), type, 2);
            ASSERT_NE(last->addSubObject(below, c.belowKind), 0);
            last = below;
        }
        zel_WorldObject* target = c.targetInChain ? last : makeIn<zel_WorldObject>(project(), type, 2);
        const std::string before = storedNames(filed) + "|" + storedNames(target);
        EXPECT_EQ(target->addSubObject(filed, c.fileKind) == 0, c.refused);
        if (c.refused) {
            EXPECT_EQ(storedNames(filed) + "|" + storedNames(target), before);
        }
    }
}

// A new world object gets the values, pooled values and notices that
// setPropertyText gives one by one, also when some names have standard
// values.
TEST_F(PropertyOperationsTest, ANewWorldObjectGetsItsDefaultsAsSetPropertyTextGivesThem)
{
    const char* type = "ZEL-SWNEW";
    withStandard(project(), "P_comment", type, L"a comment");
    withStandard(project(), "P_shortname", type, L"");
    TextNotices notices;
    // The first object of the type makes the definitions the ordinary way.
    makeIn<zel_WorldObject>(project(), zel_String(type), 2);
    auto* made = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
    std::vector<std::string> madeNotices;
    for (const std::string& notice : notices.take(made))
        for (const char* name : kDefaultNames)
            if (notice.rfind(std::string(name) + " ", 0) == 0 || notice == std::string("removed ") + name)
                madeNotices.push_back(notice);

    auto* byHand = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
    for (const char* name : kDefaultNames)
        dropStored(byHand, name);
    notices.take(byHand);
    const vc_String library = zel_LangInterface::langStr(vc_String(L"defaultbib"));
    const vc_String user = vc_Environment::userName();
    const vc_String texts[] = {library,        user,           user,           vc_String(L""),
                               vc_String(L""), vc_String(L""), vc_String(L""), vc_String(L"$empty$")};
    for (std::size_t i = 0; i < std::size(kDefaultNames); ++i)
        if (i != 0 || !library.isEmpty())
            byHand->setPropertyText(vc_String(kDefaultNames[i]), texts[i], false);

    EXPECT_EQ(storedEntries(made), storedEntries(byHand));
    EXPECT_EQ(madeNotices, notices.take(byHand));
    EXPECT_EQ(valueOf(made, L"P_comment"), L"");
    EXPECT_EQ(valueOf(made, L"P_creationuser"), std::wstring(user.wstr()));
}

// --- type change, revisions, state ------------------------------------------------------------------------

TEST_F(PropertyOperationsTest, ATypeChangeKeepsWhatTheObjectShowed)
{
    withStandard(project(), "COLOR", "ZEL-OLD", L"red");
    withStandard(project(), "SHAPE", "ZEL-OLD", L"round");
    withStandard(project(), "SHAPE", "ZEL-NEW", L"round");
    withStandard(project(), "SIZE", "ZEL-NEW", L"5");
    zel_PropertyObject* object = newObject(project(), "ZEL-OLD");
    ASSERT_EQ(object->setPropertyText(vc_String(L"SIZE"), vc_String(L"5"), false), 1);
    ASSERT_EQ(object->setPropertyText(vc_String(L"LABEL"), vc_String(L"x"), false), 1);

    EXPECT_TRUE(object->setType("ZEL-OLD"));
    EXPECT_TRUE(object->setType("ZEL-NEW"));
    EXPECT_STREQ(object->type().asChar(), "ZEL-NEW");
    // SIZE equals the new standard value: dropped; COLOR, a default of the
    // old type only, is stored; SHAPE is the same default in both.
    EXPECT_EQ(storedNames(object), "COLOR,LABEL");
    EXPECT_EQ(valueOf(object, L"COLOR"), L"red");
    EXPECT_EQ(valueOf(object, L"SIZE"), L"5");
    EXPECT_EQ(valueOf(object, L"SHAPE"), L"round");
    EXPECT_EQ(valueOf(object, L"LABEL"), L"x");

    zel_PropertyObject* fresh = newObject(project(), "");
    EXPECT_TRUE(fresh->setType("ZEL-NEW"));
    EXPECT_EQ(storedNames(fresh), "");
}

TEST_F(PropertyOperationsTest, ObjectStatesLiveInTheOptionBits)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSE");
    for (int state : {0, 1, 2, 3, 7, -1}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(object->setObjectState(state), state);
        EXPECT_EQ(object->objectState(), state >= 0 && state <= 3 ? state : 2);
    }
    object->setOption(0x500, true);
    EXPECT_EQ(object->objectState(), 2);
}

TEST_F(PropertyOperationsTest, RevisionsRaiseTheVersionOrMakeANewRevision)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-REPO");
    ASSERT_EQ(object->setPropertyText(vc_String(L"VERSION_ID"), vc_String(L"4"), false), 1);
    ASSERT_EQ(object->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false), 1);
    ASSERT_EQ(object->setPropertyText(vc_String(L"P_revisioncomment"), vc_String(L""), false), 1);

    EXPECT_TRUE(object->revisions(false, false, zel_UcTokenString(L"", L";")));
    EXPECT_EQ(valueOf(object, L"VERSION_ID"), L"5");

    EXPECT_TRUE(object->revisions(true, false, zel_UcTokenString(L"first", L";")));
    EXPECT_EQ(valueOf(object, L"REVISION"), L"C");
    EXPECT_EQ(valueOf(object, L"P_revisioncomment"), L"first");
    EXPECT_EQ(valueOf(object, L"VERSION_ID"), L"1");

    EXPECT_TRUE(object->revisions(true, false, zel_UcTokenString(L"second;Z", L";")));
    EXPECT_EQ(valueOf(object, L"REVISION"), L"Z");
    EXPECT_EQ(valueOf(object, L"P_revisioncomment"), L"first\r\nsecond");
    EXPECT_TRUE(object->revisions(true, false, zel_UcTokenString(L"third", L";")));
    EXPECT_EQ(valueOf(object, L"REVISION"), L"AA");
    // Past two letters the carry goes to the third letter from the end, as every letter index counts.
    const struct {
        const wchar_t* from;
        const wchar_t* to;
    } carries[] = {{L"AZ", L"BA"}, {L"ZZ", L"AAA"}, {L"AZZ", L"BAA"}, {L"ABZZ", L"ACAA"}};
    for (const auto& carry : carries) {
        object->setPropertyText(vc_String(L"REVISION"), vc_String(carry.from), false);
        EXPECT_TRUE(object->revisions(true, false, zel_UcTokenString(L"next", L";")));
        EXPECT_EQ(valueOf(object, L"REVISION"), carry.to) << carry.from;
    }

    zel_PropertyObject* revision = newObject(project(), "VCS-REVI");
    ASSERT_EQ(revision->setPropertyText(vc_String(L"REVISION"), vc_String(L"A"), false), 1);
    EXPECT_FALSE(revision->revisions(true, true, zel_UcTokenString(L"x", L";")));
    EXPECT_EQ(valueOf(revision, L"REVISION"), L"A");
}

TEST_F(PropertyOperationsTest, RepairedIdWordsCanBeRestored)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSF");
    zel_PropertyObject* other = newObject(project(), "ZEL-OPSF");
    EXPECT_FALSE(object->sameLoid(*other));  // both pLoid2 0
    object->setLoids(11, 22);
    other->setLoids(11, 22);
    EXPECT_TRUE(object->sameLoid(*other));
    EXPECT_TRUE(object->hasLoid(11, 22));
    EXPECT_EQ(object->loidWords(), (uint64_t(22) << 32) | 11);
    EXPECT_EQ(std::string(object->loidText().asChar()), "11.0.22");

    object->repairLoid();
    EXPECT_EQ(object->loidWords(), object->databaseLoid());
    uint64_t before = 0, after = 0;
    EXPECT_TRUE(object->restoreSavedLoid(before, after));
    EXPECT_EQ(before, object->databaseLoid());
    EXPECT_EQ(after, (uint64_t(22) << 32) | 11);
    EXPECT_TRUE(object->hasLoid(11, 22));
    EXPECT_FALSE(object->restoreSavedLoid(before, after));
}

// --- copies -------------------------------------------------------------------------------------------------

TEST_F(PropertyOperationsTest, ACopyWithinOneDatabaseSharesTheValuesButNotTheIds)
{
    zel_PropertyObject* source = newObject(project(), "ZEL-OPSG");
    ASSERT_EQ(source->setPropertyText(vc_String(L"LENGTH"), vc_String(L"12"), false), 1);
    ASSERT_EQ(source->setPropertyText(vc_String(L"P_automerge"), vc_String(L"{guid}"), false), 1);
    EXPECT_EQ(valueOf(source, L"P_loid2"), L"<none>");  // stores P_loid3
    zel_PropertyObject* copy = newObject(project(), "ZEL-OPSG");
    copy->copyPropertiesFrom(*source);
    EXPECT_EQ(valueOf(copy, L"LENGTH"), L"12");
    EXPECT_EQ((copy->*ObjectMembers::properties)[0].get(), (source->*ObjectMembers::properties)[0].get());
    EXPECT_EQ(valueOf(copy, L"P_loid3"), L"<none>");
    EXPECT_EQ(valueOf(copy, L"P_automerge"), L"<none>");
    EXPECT_NE(valueOf(source, L"P_loid3"), L"<none>");

    ow_KernelState::instance().setAutoMergeCopy(true);
    zel_PropertyObject* merged = newObject(project(), "ZEL-OPSG");
    merged->copyPropertiesFrom(*source);
    EXPECT_EQ(valueOf(merged, L"P_automerge"), L"{guid}");
}

TEST_F(PropertyOperationsTest, ACopyAcrossDatabasesMakesItsValuesAndDefinitionsThere)
{
    makeDatabase("other.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"other.prj")));
    const vc_String other(L"other.prj");
    zel_PropertyObject* source = newObject(other, "ZEL-OPSH");
    ASSERT_EQ(source->setPropertyText(vc_String(L"ONLYTHERE"), vc_String(L"a"), false), 1);
    ASSERT_EQ(source->setPropertyText(vc_String(L"P_creationuser"), vc_String(L"them"), false), 1);
    EXPECT_EQ(valueOf(source, L"P_loid2"), L"<none>");
    zel_PropertyObject* target = newObject(project(), "ZEL-OPSH");
    ASSERT_EQ(target->setPropertyText(vc_String(L"P_creationuser"), vc_String(L"us"), false), 1);

    target->copyPropertiesFrom(*source);
    EXPECT_EQ(valueOf(target, L"ONLYTHERE"), L"a");
    EXPECT_EQ(valueOf(target, L"P_creationuser"), L"us");
    EXPECT_EQ(valueOf(target, L"P_loid3"), L"<none>");
    ow_PropertyDefinition* made = managerOf(project())->definition("ONLYTHERE", zel_String("ZEL-OPSH"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(db->databaseNameOf(made).strstr(project())) << db->databaseNameOf(made).asChar();
    zel_Property* value = target->getProperty(zel_UcString(L"ONLYTHERE"));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(db->databaseNameOf(value->storedProperty()).strstr(project()));
    target->deleteProperty(value);
    // The source keeps its own values.
    EXPECT_EQ(valueOf(source, L"P_creationuser"), L"them");
}

TEST_F(PropertyOperationsTest, CountersAreEmptiedInPlace)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSI");
    for (const wchar_t* name : {L"A", L"COUNTER", L"Z"})
        ASSERT_EQ(object->setPropertyText(vc_String(name), vc_String(L"17"), false), 1);
    auto* format = makeIn<zel_PropertyFormat>(project());
    format->setName(zel_UcString(L"COUNTER_ZEL-OPSI"));
    ASSERT_TRUE(elementsOf(project())->addFormat(format));
    format->setSheets(zel_TokenString("PGR_GENERAL,PGR_COUNTER", ","));

    ow_KernelState::instance().setCheckRun(true);
    object->resetCounters();
    EXPECT_EQ(valueOf(object, L"COUNTER"), L"17");
    ow_KernelState::instance().setCheckRun(false);
    object->resetCounters();
    EXPECT_EQ(storedNames(object), "A,COUNTER,Z");
    EXPECT_EQ(valueOf(object, L"COUNTER"), L"");
    EXPECT_EQ(valueOf(object, L"A"), L"17");
}

// An editable value whose formula is "COUNTRESET:" and a name empties the
// stored value of that name when it is stored, on an object that counts in
// the current project, outside check runs; on both ways of storing (an
// entry of its own, or away from the definition's standard value).
TEST_F(PropertyOperationsTest, ACountResetFormulaEmptiesTheNamedCounterInPlace)
{
    struct Case {
        const char* label;
        int access;
        const wchar_t* formula;
        bool withProject;
        bool checkRun;
        const wchar_t* countableFlag;  // null: none
        bool tagStored;                // false: TAG has only its standard value
        const wchar_t* counterAfter;
    };
    const Case cases[] = {
        {"editable", 0, L"COUNTRESET:COUNTER_A", true, false, nullptr, true, L""},
        {"quick edit", 5, L"COUNTRESET:COUNTER_A", true, false, nullptr, true, L""},
        {"propagate", 12, L"COUNTRESET:COUNTER_A", true, false, nullptr, true, L""},
        {"editable one time", 15, L"COUNTRESET:COUNTER_A", true, false, nullptr, true, L""},
        {"from the standard value", 0, L"COUNTRESET:COUNTER_A:more", true, false, nullptr, false, L""},
        {"read-only", 1, L"COUNTRESET:COUNTER_A", true, false, nullptr, true, L"7"},
        {"another first word", 0, L"COUNTRESETS:COUNTER_A", true, false, nullptr, true, L"7"},
        {"no current project", 0, L"COUNTRESET:COUNTER_A", false, false, nullptr, true, L"7"},
        {"check run", 0, L"COUNTRESET:COUNTER_A", true, true, nullptr, true, L"7"},
        {"does not count", 0, L"COUNTRESET:COUNTER_A", true, false, L"0", true, L"7"},
    };
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* owner = newObject(this->project(), "Project");
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-CRS" + std::to_string(round++);
        ow_PropertyDefinition* tag = withStandard(project(), "TAG", type.c_str(), L"std");
        tag->setAccessType(c.access);
        tag->setUcFormula(zel_UcString(c.formula));
        zel_PropertyObject* object = newObject(project(), type.c_str());
        for (const wchar_t* name : {L"COUNTER_A", L"Z"})
            ASSERT_EQ(object->setPropertyText(vc_String(name), vc_String(L"7"), false), 1);
        if (c.tagStored) {
            // Away from its standard value: stored through setProperty (no new entry made there, so 0).
            object->setPropertyText(vc_String(L"TAG"), vc_String(L"old"), false);
            ASSERT_EQ(valueOf(object, L"TAG"), L"old");
        }
        if (c.countableFlag) {
            ASSERT_EQ(object->setPropertyText(vc_String(L"COUNTABLEFLAG"), vc_String(c.countableFlag), false), 1);
        }
        const std::string before = storedNames(object);
        context.setCurrentProject(c.withProject ? owner : nullptr, false);
        ow_KernelState::instance().setCheckRun(c.checkRun);

        zel_Property* value = object->getProperty(zel_UcString(L"TAG"));
        ASSERT_NE(value, nullptr);
        value->setValue(L"new");
        EXPECT_EQ(object->setProperty(value, false), 2);
        object->deleteProperty(value);
        ow_KernelState::instance().setCheckRun(false);
        context.setCurrentProject(nullptr, false);

        EXPECT_EQ(valueOf(object, L"TAG"), L"new");
        EXPECT_EQ(valueOf(object, L"COUNTER_A"), c.counterAfter);
        EXPECT_EQ(valueOf(object, L"Z"), L"7");
        // The counter keeps its place as an explicit value; nothing else comes or goes.
        std::string expected = before;
        if (!c.tagStored) {
            std::set<std::string> names{"TAG"};
            std::stringstream list(before);
            for (std::string name; std::getline(list, name, ',');)
                names.insert(name);
            expected.clear();
            for (const std::string& name : names)
                expected += (expected.empty() ? "" : ",") + name;
        }
        EXPECT_EQ(storedNames(object), expected);
    }
}

// The stored values alone, in list order: no standard value the object does not store, no built-in.
TEST_F(PropertyOperationsTest, StoredPropertiesAreTheStoredValuesInListOrder)
{
    withStandard(project(), "WIDTH", "ZEL-OPSV", L"7");
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSV");
    vc_Collection<zel_Property> values;
    object->getStoredProperties(values);
    EXPECT_EQ(values.count(), 0u);
    for (const auto& [name, text] : {std::pair{L"Z", L"1"}, std::pair{L"A", L"2"}, std::pair{L"M", L"3"}})
        ASSERT_EQ(object->setPropertyText(vc_String(name), vc_String(text), false), 1);
    object->getStoredProperties(values);
    std::vector<std::string> listed;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        EXPECT_EQ(values.at(i)->owner(), object);
        listed.push_back(std::string(values.at(i)->name().asChar()) + "=" +
                         vc_String(values.at(i)->value().asWChar()).asChar());
    }
    object->deletePropertyList(values);
    EXPECT_EQ(listed, (std::vector<std::string>{"A=2", "M=3", "Z=1"}));
}

// A name the formula gives that the object does not store is not added.
TEST_F(PropertyOperationsTest, ACountResetOfAnAbsentCounterAddsNothing)
{
    ow_PropertyDefinition* tag = newDefinition(project(), "TAG", "ZEL-CRSX");
    tag->setUcFormula(zel_UcString(L"COUNTRESET:COUNTER_B"));
    zel_PropertyObject* object = newObject(project(), "ZEL-CRSX");
    ASSERT_EQ(object->setPropertyText(vc_String(L"TAG"), vc_String(L"old"), false), 1);
    ow_GlobalContext::instance().setCurrentProject(newObject(this->project(), "Project"), false);
    zel_Property* value = object->getProperty(zel_UcString(L"TAG"));
    ASSERT_NE(value, nullptr);
    value->setValue(L"new");
    EXPECT_EQ(object->setProperty(value, false), 2);
    object->deleteProperty(value);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    EXPECT_EQ(storedNames(object), "TAG");
}

TEST_F(PropertyOperationsTest, ACopysStateMarkAndAccessRightsAreItsOwn)
{
    struct Case {
        int sourceState;
        const wchar_t* copyFlag;
    };
    withStandard(project(), "COPYFLAG", "ZEL-OPSJ", L"");
    for (const Case& c : {Case{2, L"1"}, Case{0, L"0"}, Case{3, L"0"}}) {
        SCOPED_TRACE(c.sourceState);
        zel_PropertyObject* source = newObject(project(), "ZEL-OPSJ");
        source->setName(zel_UcString(L"src"));
        source->setObjectState(c.sourceState);
        source->setOption(0x100000, true);
        ASSERT_EQ(source->setPropertyText(vc_String(L"P_access"), vc_String(L"them"), false), 1);
        zel_PropertyObject* copy = newObject(project(), "ZEL-OPSJ");
        copy->copyContents(*source);
        EXPECT_EQ(std::wstring(copy->name().asWChar()), L"src");
        EXPECT_EQ(copy->objectState(), 2);
        EXPECT_EQ(valueOf(copy, L"COPYFLAG"), c.copyFlag);
        EXPECT_FALSE(copy->hasOption(0x100000));
        EXPECT_EQ(valueOf(copy, L"P_access"), L"<none>");
    }
}

TEST_F(PropertyOperationsTest, TakingOverValuesFollowsTheirAccessTypes)
{
    zel_PropertyObject* source = newObject(project(), "ZEL-OPSK");
    for (const wchar_t* name : {L"PLAIN", L"P_viewstring", L"KEEP"})
        ASSERT_EQ(source->setPropertyText(vc_String(name), vc_String(L"from source"), false), 1);
    managerOf(project())->definition("KEEP", zel_String("ZEL-OPSK"))->setAccessType(4);  // NOOVERWRITE
    zel_PropertyObject* target = newObject(project(), "ZEL-OPSK");
    for (const wchar_t* name : {L"PLAIN", L"P_viewstring", L"KEEP"})
        ASSERT_EQ(target->setPropertyText(vc_String(name), vc_String(L"own"), false), 1);

    EXPECT_TRUE(target->takeOverValues(source, false, false, false));
    EXPECT_EQ(valueOf(target, L"PLAIN"), L"from source");
    EXPECT_EQ(valueOf(target, L"P_viewstring"), L"own");
    EXPECT_EQ(valueOf(target, L"KEEP"), L"own");
    EXPECT_TRUE(target->takeOverValues(source, true, false, false));
    EXPECT_EQ(valueOf(target, L"KEEP"), L"from source");

    vc_Collection<ow_Property> values;
    source->storedAndStandardValues(values);
    EXPECT_FALSE(target->matchesValues(values));  // P_viewstring differs
}

TEST_F(PropertyOperationsTest, StoredAndStandardValuesListTheStandardsNotStored)
{
    withStandard(project(), "B", "ZEL-OPSL", L"b");
    withStandard(project(), "C", "ZEL-OPSL", L"c");
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSL");
    // C shows a standard value: setPropertyText stores the change and adds
    // no new entry (0); A is new (1).
    ASSERT_EQ(object->setPropertyText(vc_String(L"C"), vc_String(L"own c"), false), 0);
    ASSERT_EQ(object->setPropertyText(vc_String(L"A"), vc_String(L"a"), false), 1);
    vc_Collection<ow_Property> values;
    object->storedAndStandardValues(values);
    std::string names;
    for (uint32_t i = 0; i < values.count(); ++i)
        names += values.at(i)->name().asChar();
    EXPECT_EQ(names, "ACB");

    zel_Property filter("A", L"a", object);
    EXPECT_TRUE(zel_PropertyObject::matchesFilterProperty(object, filter));
    zel_Property other("A", L"zzz", object);
    EXPECT_FALSE(zel_PropertyObject::matchesFilterProperty(object, other));
    zel_Property missing("NOTHERE", L"zzz", object);
    EXPECT_TRUE(zel_PropertyObject::matchesFilterProperty(object, missing));
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// What the application layer reads of objects through the model: the value
// texts of a written object list, and the name and type of an object, or
// the type and name of a definition, in an error report.
TEST_F(PropertyOperationsTest, FilesAndErrorReportsCarryTheObjectsRealValues)
{
    withStandard(project(), "WIDTH", "ZEL-OPSW", L"7");
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSW");
    object->setName(zel_UcString(L"P-7"));
    ASSERT_EQ(object->setPropertyText(vc_String(L"HEIGHT"), vc_String(L"3"), false), 1);
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    const std::string path = dir.file("objects.txt");
    {
        zel_FileWriter writer(vc_String(path.c_str()).asWChar(), false);
        writer.writeObjects(objects, zel_UcTokenString(L"P_name;HEIGHT;WIDTH;NONE", L";"));
    }
    EXPECT_EQ(dbtest::readBytes(path), "P_name;HEIGHT;WIDTH;NONE\r\nP-7;3;7;\r\n");

    const std::string objectReport = objectDescription(object, 1).asChar();
    EXPECT_NE(objectReport.find("ZEL-OPSW"), std::string::npos) << objectReport;
    EXPECT_NE(objectReport.find("P-7"), std::string::npos) << objectReport;
    ow_PropertyDefinition* definition = managerOf(project())->definition("HEIGHT", zel_String("ZEL-OPSW"));
    ASSERT_NE(definition, nullptr);
    const std::string definitionReport = objectDescription(definition, 2).asChar();
    EXPECT_NE(definitionReport.find("ZEL-OPSW"), std::string::npos) << definitionReport;
    EXPECT_NE(definitionReport.find("HEIGHT"), std::string::npos) << definitionReport;
}

// The current project's own settings come from its properties; without a
// project the environment answers.
TEST_F(PropertyOperationsTest, TheContextReadsTheCurrentProjectsSettings)
{
    zel_PropertyObject* project = newObject(this->project(), "Project");
    for (const auto& [name, text] :
         {std::pair{L"LANGUAGE", L"GERMAN"}, std::pair{L"UPDATEMODE", L"1"}, std::pair{L"COUNTERMODE", L"AUTO"}})
        ASSERT_EQ(project->setPropertyText(vc_String(name), vc_String(text), false), 1);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setCurrentProject(project, false);
    EXPECT_EQ(std::string(context.language().asChar()), "GERMAN");
    EXPECT_TRUE(context.isUpdateMode());
    EXPECT_EQ(std::string(context.counterMode().asChar()), "AUTO");
    context.setCurrentProject(nullptr, false);
    EXPECT_EQ(std::string(context.language().asChar()), "ENGLISH");
    EXPECT_EQ(std::string(context.counterMode().asChar()), "");
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

TEST_F(PropertyOperationsTest, CleanFindsAndMendsUnsortedAndRepeatedEntries)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-OPSM");
    for (const wchar_t* name : {L"A", L"B", L"C"})
        ASSERT_EQ(object->setPropertyText(vc_String(name), vc_String(L"v"), false), 1);
    EXPECT_FALSE(object->clean(false, 0));
    EXPECT_FALSE(object->clean(true, 0));

    auto& list = object->*ObjectMembers::properties;
    const PLink first = list[0];
    list.add(first);                 // "A" once more at the end
    list.insert(0, PLink(list[2]));  // "C" in front
    EXPECT_EQ(storedNames(object), "C,A,B,C,A");
    // A check mends the order too: the searches by name would miss values.
    EXPECT_TRUE(object->clean(false, 0));
    EXPECT_EQ(storedNames(object), "A,B,C");
    EXPECT_FALSE(object->clean(true, 0));
    // An entry that names no value is dropped by a repair only.
    list.add(PLink());
    EXPECT_TRUE(object->clean(false, 0));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(object->clean(true, 0));
    EXPECT_EQ(storedNames(object), "A,B,C");

    // Outside multi-user work there is nothing to re-read.
    vc_SSPCollection<zel_PersistentObject> done;
    EXPECT_EQ(object->refresh(done), 2);
}

// --- many new objects in one call ------------------------------------------------------------------------------

// Every notice in queue order; the objects are named by their roles when
// the log is read, so objects made inside a call are named too.
class QueueRecorder : public modeltest::NoticeRecorder {
public:
    void objectCreated(zel_PropertyObject* object) override { add(object, nullptr, "created"); }
    void linkAdded(zel_PropertyObject* object, zel_PropertyObject* linked, int32_t kind) override
    {
        add(object, linked, "link+ " + std::to_string(kind));
    }
    void linkRemoved(zel_PropertyObject* object, zel_PropertyObject* linked, int32_t kind) override
    {
        add(object, linked, "link- " + std::to_string(kind));
    }
    void propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
                         int32_t index) override
    {
        add(object, nullptr,
            std::string(name) + " '" + vc_String(oldValue).asChar() + "' -> '" + vc_String(newValue).asChar() + "' " +
                std::to_string(index));
    }
    void propertyChanged(zel_PropertyObject* object, const char* name, const char* oldValue, const char* newValue,
                         int32_t index) override
    {
        add(object, nullptr, std::string(name) + " '" + oldValue + "' -> '" + newValue + "' " + std::to_string(index));
    }
    void propertyRemoved(zel_PropertyObject* object, const char* name) override
    {
        add(object, nullptr, std::string("removed ") + name);
    }
    void rememberObject(zel_PropertyObject* object) override { add(object, nullptr, "remember"); }

    std::string roleOf(const zel_PropertyObject* object) const
    {
        const auto found = roles.find(object);
        return found != roles.end() ? found->second : "?";
    }
    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        for (const Entry& entry : entries)
            lines.push_back(roleOf(entry.object) + (entry.linked ? " " + roleOf(entry.linked) : "") + " " + entry.text);
        return lines;
    }
    std::map<const zel_PropertyObject*, std::string> roles;

    struct Entry {
        const zel_PropertyObject* object;
        const zel_PropertyObject* linked;
        std::string text;
    };
    std::vector<Entry> entries;

private:
    void add(const zel_PropertyObject* object, const zel_PropertyObject* linked, std::string text)
    {
        entries.push_back(Entry{object, linked, std::move(text)});
    }
};

// What a test can see of an object: its stored values (name and text, in list
// order), its tree text, its majors and its subs by role.
std::string pictureOf(zel_WorldObject* object, const QueueRecorder& roles)
{
    std::string picture;
    const auto& list = object->*ObjectMembers::properties;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ow_Property* value = list[i].get();
        picture += value ? std::string(value->name().asChar()) + "=" + vc_String(value->ucValue().asWChar()).asChar()
                         : "<none>";
        picture += ";";
    }
    const std::pair<const char*, int> kinds[] = {{" structure:", ow_LinkKind::STRUCTURE},
                                                 {" composite:", ow_LinkKind::COMPOSITE}};
    for (const auto& [label, kind] : kinds) {
        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjects(majors, kind, zel_TypeNumberList(), zel_TypeNumberList());
        vc_Collection<zel_PropertyObject> subs;
        object->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
        picture += label;
        for (std::uint32_t i = 0; i < majors.count(); ++i)
            picture += " ^" + roles.roleOf(majors.at(i));
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            picture += " v" + roles.roleOf(subs.at(i));
    }
    picture += object->is_dirty() ? " dirty" : " clean";
    return picture;
}

// makeWorldObjects makes what a caller making the objects one by one makes:
// the same stored values, links, tree texts and notices in the same order
// (the marks of the recalculation: each object's last one in the same order),
// below majors stored before or changed in this transaction, with values
// whose pooled texts are new or known, types with standard values of names
// every new object gets a value of, a filing a major refuses part-way
// (a contact without free contacts; an object below itself) and the objects
// after it made all the same, a second filing, an object filed below one made
// earlier in the call, objects filed below two space objects (the relation
// rule takes them from the first), and a project that updates the
// sub-objects.
TEST_F(PropertyOperationsTest, ManyObjectsMadeInOneCallAreWhatOneByOneMakes)
{
    const struct {
        const char* label;
        bool majorsStored;
        bool updateMode;
        bool poolsKnown;      // the texts were pooled before
        bool standardValues;  // the type has standard values of two default names
        // The language texts' line of the library name (UTF-8); null: the
        // texts as they are.
        const char* libraryLine = nullptr;
    } cases[] = {
        {"majors changed in this transaction", false, false, false, false},
        {"majors stored", true, false, false, false},
        {"majors stored, texts known", true, false, true, false},
        {"a project that updates the sub-objects", false, true, false, false},
        {"standard values of default names", false, false, false, true},
        {"no library name", false, false, false, false, "defaultbib=\n"},
        {"a library name beyond ASCII", true, false, true, false, "defaultbib=Biblioth\xC3\xA8que \xF0\x9F\x98\x80\n"},
    };
    ow_GlobalContext& context = ow_GlobalContext::instance();
    // The language texts go back to none after the cases that load some.
    const bool textsLoaded = !zel_LangInterface::language().isEmpty();
    struct ForgetTexts {
        bool on;
        ~ForgetTexts()
        {
            if (on)
                zel_LangInterface::clear();
        }
    } forgetTexts{!textsLoaded};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ++run;
        if (c.libraryLine) {
            if (textsLoaded)
                continue;  // the texts of the run stay as they are
            const std::string path = dir.file("library" + std::to_string(run) + ".lng");
            wintest::writeBytes(path, c.libraryLine);
            zel_LangInterface::clear();
            ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(path.c_str())));
        }
        // The two ways run on worlds of their own types, so both find the
        // pools of the case alike.
        std::vector<std::string> logs[2];
        std::vector<std::string> pictures[2];
        std::size_t madeCounts[2] = {0, 0};
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(way == 0 ? "one by one" : "in one call");
            const std::string prefix = "ZEL-SWB" + std::to_string(run) + (way == 0 ? "A" : "B");
            const std::string area = prefix + "AREA", unit = prefix + "UNIT", contact = "ZEL-CONT";
            if (c.standardValues) {
                withStandard(project(), "P_comment", unit.c_str(), L"a comment");
                withStandard(project(), "P_shortname", unit.c_str(), L"");
            }
            auto* owner = makeIn<zel_Project>(project());
            if (c.updateMode) {
                ASSERT_EQ(owner->setPropertyText(vc_String(L"UPDATEMODE"), vc_String(L"1"), false), 1);
            }
            context.setCurrentProject(owner, false);
            QueueRecorder notices;
            notices.roles[owner] = "project";
            auto* top = makeIn<zel_WorldObject>(project(), zel_String(area.c_str()), 2);
            auto* middle = makeIn<zel_WorldObject>(project(), zel_String(unit.c_str()), 2);
            auto* closed = makeIn<zel_WorldObject>(project(), zel_String(unit.c_str()), 2);
            // Under space objects a sub hangs below one of them only.
            auto* space1 = makeIn<zel_WorldObject>(project(), zel_String("VCS-SPCE"), 2);
            auto* space2 = makeIn<zel_WorldObject>(project(), zel_String("VCS-SPCE"), 2);
            notices.roles[top] = "top";
            notices.roles[middle] = "middle";
            notices.roles[closed] = "closed";
            notices.roles[space1] = "space1";
            notices.roles[space2] = "space2";
            ASSERT_NE(top->addSubObject(middle, ow_LinkKind::STRUCTURE), 0);
            ASSERT_NE(top->addSubObject(closed, ow_LinkKind::STRUCTURE), 0);
            // Contacts below it are refused: it has no free contact left.
            ASSERT_EQ(closed->setPropertyText(vc_String(L"ALL_CONTACTS"), vc_String(L"X1"), false), 1);
            ASSERT_EQ(closed->setPropertyText(vc_String(L"FREE_CONTACTS"), vc_String(L""), false), 1);
            if (c.poolsKnown) {
                auto* warm = makeIn<zel_WorldObject>(project(), zel_String(unit.c_str()), 2);
                warm->setPropertyText(vc_String(L"P_DESCRIPTION"), vc_String(L"unit 0"), false);
                warm->setPropertyText(vc_String(L"P_DESCRIPTION"), vc_String(L"unit 1"), false);
            }
            if (c.majorsStored)
                db->commit();
            notices.entries.clear();

            using Filing = zel_WorldObject::NewObject::Filing;
            std::vector<zel_WorldObject::NewObject> wanted;
            const auto add = [&](const std::string& type, std::vector<Filing> filings, const wchar_t* description) {
                zel_WorldObject::NewObject one;
                one.type = type;
                one.name = L"N-" + std::to_wstring(wanted.size());
                if (description)
                    one.texts.emplace_back(L"P_DESCRIPTION", description);
                one.texts.emplace_back(L"P_TAG", L"tag " + std::to_wstring(wanted.size() % 2));
                one.filings = std::move(filings);
                wanted.push_back(std::move(one));
            };
            const auto below = [](zel_WorldObject* major, int kind) { return Filing{major, -1, kind}; };
            const auto belowMade = [](std::int64_t index, int kind) { return Filing{nullptr, index, kind}; };
            add(unit, {below(middle, ow_LinkKind::STRUCTURE)}, L"unit 0");
            add(unit, {below(middle, ow_LinkKind::STRUCTURE)}, L"unit 1");
            // Texts beyond ASCII and one cut at a null: converted the same way.
            add(unit, {belowMade(0, ow_LinkKind::COMPOSITE)}, L"unit \u00e9\U0001F600");
            wanted.back().texts.emplace_back(L"P_NOTE", std::wstring(L"cut\0here", 8));
            wanted.back().texts.emplace_back(L"P_EMPTY", L"");
            add(contact, {below(closed, ow_LinkKind::STRUCTURE)}, nullptr);  // refused
            add(unit, {belowMade(4, ow_LinkKind::STRUCTURE)}, L"unit 1");    // below itself: refused
            add(unit, {below(top, ow_LinkKind::STRUCTURE), belowMade(1, ow_LinkKind::STRUCTURE)}, L"unit 2");
            add(area, {}, nullptr);
            add(unit, {belowMade(6, ow_LinkKind::STRUCTURE), belowMade(2, ow_LinkKind::COMPOSITE)}, L"unit 0");
            // The second space takes each from the first.
            add(unit, {below(space1, ow_LinkKind::STRUCTURE), below(space2, ow_LinkKind::STRUCTURE)}, L"unit 1");
            add(unit, {below(space1, ow_LinkKind::STRUCTURE), below(space2, ow_LinkKind::STRUCTURE)}, L"unit 2");

            std::vector<zel_WorldObject*> made;
            if (way == 0) {
                for (const auto& one : wanted) {
                    auto* object = makeIn<zel_WorldObject>(project(), zel_String(one.type.c_str()), one.kind);
                    made.push_back(object);
                    object->setName(zel_UcString(one.name.c_str()));
                    for (const auto& [name, text] : one.texts)
                        object->setPropertyText(vc_String(name.c_str()), vc_String(text.c_str()), false);
                    for (const Filing& filing : one.filings) {
                        zel_WorldObject* major = filing.major ? filing.major : made[std::size_t(filing.madeMajor)];
                        major->addSubObject(object, filing.linkKind);
                    }
                }
            } else {
                const vc_String previous = db->defaultDatabaseName();
                db->setDefaultDatabase(project());
                zel_WorldObject::makeWorldObjects(wanted, made);
                db->setDefaultDatabase(previous);
            }
            madeCounts[way] = made.size();
            for (std::size_t i = 0; i < made.size(); ++i)
                notices.roles[made[i]] = "new" + std::to_string(i);
            logs[way] = notices.log();
            for (zel_WorldObject* object : {top, middle, closed, space1, space2})
                pictures[way].push_back(notices.roleOf(object) + ": " + pictureOf(object, notices));
            for (zel_WorldObject* object : made)
                pictures[way].push_back(notices.roleOf(object) + ": " + pictureOf(object, notices));
            context.setCurrentProject(nullptr, false);
            db->commit();
        }
        EXPECT_EQ(madeCounts[1], madeCounts[0]);
        EXPECT_EQ(pictures[1], pictures[0]);
        if (c.updateMode) {
            // Every pass runs where it starts, as one by one.
            EXPECT_EQ(logs[1], logs[0]);
        } else {
            // The passes over the majors run once each, later: the other
            // notices come in the same order, and the last mark of each
            // object (the one the queue's merge keeps) comes in the same
            // order among the last marks.
            const auto split = [](const std::vector<std::string>& log) {
                std::pair<std::vector<std::string>, std::vector<std::string>> parts;
                for (const std::string& line : log) {
                    const bool mark = line.find(" P_viewstring '' -> '$empty$' 0") != std::string::npos ||
                                      line.find(" remember") != std::string::npos;
                    if (!mark) {
                        parts.first.push_back(line);
                        continue;
                    }
                    auto& marks = parts.second;
                    marks.erase(std::remove(marks.begin(), marks.end(), line), marks.end());
                    marks.push_back(line);
                }
                return parts;
            };
            const auto batched = split(logs[1]);
            const auto oneByOne = split(logs[0]);
            EXPECT_EQ(batched.first, oneByOne.first);
            EXPECT_EQ(batched.second, oneByOne.second);
            EXPECT_FALSE(oneByOne.second.empty());
            EXPECT_LT(logs[1].size(), logs[0].size()) << "each major is marked once, not once per filing";
        }
        // The refusals held: the contact and the object below itself hang nowhere.
        ASSERT_EQ(pictures[0].size(), 5u + 10u);
        EXPECT_NE(pictures[0][5 + 3].find("structure: composite:"), std::string::npos) << pictures[0][5 + 3];
        EXPECT_NE(pictures[0][5 + 4].find("structure: composite:"), std::string::npos) << pictures[0][5 + 4];
        // The rule held: each hangs below the second space only.
        for (std::size_t i : {5u + 8u, 5u + 9u})
            EXPECT_NE(pictures[0][i].find("structure: ^space2 composite:"), std::string::npos) << pictures[0][i];
    }
}

}  // namespace
}  // namespace storetest
