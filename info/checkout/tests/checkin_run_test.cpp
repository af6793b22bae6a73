// The check-in dialog's run on a real work copy: the conflict lines of
// values, counters and 1:n links, the side the user chooses winning, the
// marks of a plain check-in against one that keeps the work copy checked
// out, the server after the run against a golden dump, the abort that
// keeps nothing, and the buttons' states along the run.

#include "checkout_world.h"

#include "gi_CheckIn.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "ow_Article.h"
#include "ow_CheckEntries.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_Document.h"
#include "ow_OutSession.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "zel_Article.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace checkin_run_test {

using citest::kServerDb;
using citest::kWorkDb;

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

std::string golden(const char* name)
{
    // Beside this test: info/checkout/tests/fixtures.
    std::ifstream in(std::string(INFO_FOUNDATION_FIXTURES) + "/../../../checkout/tests/fixtures/" + name,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CheckInRunTest : public citest::CheckInWorld {
protected:
    // The pumps ("ZEL-PUMP") of a database.
    std::size_t allPumps(const char* database)
    {
        std::size_t count = 0;
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i)
            if (zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get(); object && object->type() == "ZEL-PUMP")
                ++count;
        return count;
    }
    // Both sides changed, the run started and waiting for the choice.
    gi_CheckIn* waitingOnConflicts()
    {
        checkOutPlant();
        if (HasFatalFailure())
            return nullptr;
        changeBothSides();
        gi_CheckIn& checkIn = openDialog(false);
        checkIn.onStart();
        tick();
        EXPECT_TRUE(checkIn.isWaitingForChoice()) << citest::narrow(protocol());
        return &checkIn;
    }
};

// What both sides changed becomes a line each: the value, the counter (the
// higher number preselected) and the motor's pump; V-1, changed in the work
// copy only, gives none. The start button waits with the table.
TEST_F(CheckInRunTest, BothSidesChangesBecomeConflictLines)
{
    gi_CheckIn* started = waitingOnConflicts();
    ASSERT_NE(started, nullptr);
    gi_CheckIn& checkIn = *started;
    ASSERT_TRUE(checkIn.isWaitingForChoice()) << citest::narrow(protocol());
    std::string shownLines;
    for (uint32_t i = 0; i < checkIn.lines().count(); ++i)
        shownLines += citest::narrow(cell(checkIn.lines().at(i), L"Attribut") + L"|" +
                                     cell(checkIn.lines().at(i), L"CHECK_CLIENT") + L"|" +
                                     cell(checkIn.lines().at(i), L"CHECK_SERVER")) +
                      "\n";
    ASSERT_EQ(checkIn.lines().count(), 3u) << shownLines;

    struct Want {
        const wchar_t* column;
        std::wstring text;
        const wchar_t* kind;
        std::wstring client, server;
        bool counter;
    };
    const Want wants[] = {
        {L"Attribut", L"SIZE", L"CHECK_SAME_OBJ_CHG", L"[X] DN|80", L"[ ] DN60", false},
        {L"Attribut", L"COUNTER_NO", L"CHECK_SAME_OBJ_CHG", L"[ ] 6", L"[X] 7", true},
        {L"P_name", copyOf(L"M-1")->treeText().asWChar(), L"CHECK_SAME_LINK_1_N", L"[X] X-1", L"[ ] Y-1", false},
    };
    for (const Want& want : wants) {
        SCOPED_TRACE(citest::narrow(want.text));
        zel_TableLine* line = lineOf(want.column, want.text);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(cell(line, L"CHECK_CONFLICT"), lang(want.kind));
        EXPECT_EQ(cell(line, L"CHECK_CLIENT"), want.client);
        EXPECT_EQ(cell(line, L"CHECK_SERVER"), want.server);
        EXPECT_EQ(cell(line, L"COUNTABLE"), want.counter ? L"1" : L"");
        EXPECT_NE(cell(line, L"CHECK_USER_SER").find(L"tester"), std::wstring::npos);
    }
    // The counter is shown with the others, not decided behind the user's back.
    vc_Collection<zel_PropertyObject> shown;
    checkIn.conflictView()->shownObjects(shown);
    EXPECT_EQ(shown.count(), 3u);
    EXPECT_EQ(checkIn.currentSheet(), 1);

    EXPECT_FALSE(enabled(L"startconflikt")) << "a new start would clear the lines the table waits on";
    EXPECT_TRUE(enabled(L"startcheckin"));
    EXPECT_TRUE(enabled(L"abortimport"));
    EXPECT_FALSE(enabled(L"cancelbutton"));
}

// The run condenses the work copy's lists before it compares them: of a
// value changed three times only the last is compared and checked in, and
// the motor moved away and back again is no change at all, neither a
// conflict with the server's move nor a link applied to the server.
TEST_F(CheckInRunTest, TheWorkCopysListsAreCondensedBeforeTheComparison)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    inProject(project, [&] {
        set(server(L"V-1"), L"SIZE", L"DN60");
        moveMotor(server(L"M-1"), pump, other);
    });
    // One notice each: a notice carries a value once, as it stands at its end.
    for (const wchar_t* size : {L"DN30", L"DN31", L"DN32"})
        inProject(work, [&] { set(copyOf(L"V-1"), L"SIZE", size); });
    inProject(work, [&] { moveMotor(copyOf(L"M-1"), copyOf(L"P-1"), copyOf(L"X-1")); });
    inProject(work, [&] { moveMotor(copyOf(L"M-1"), copyOf(L"X-1"), copyOf(L"P-1")); });
    db->commit();
    ow_CheckPrjManager* workManager = work->getCheckPrjManager();
    const int changes = workManager->changeCount();
    const int links = workManager->linkCount();
    ASSERT_GE(changes, 3);
    ASSERT_GE(links, 4);

    gi_CheckIn& checkIn = openDialog(false);
    checkIn.onStart();
    tick();
    ASSERT_TRUE(checkIn.isWaitingForChoice()) << citest::narrow(protocol());
    EXPECT_EQ(workManager->changeCount(), changes - 2);
    EXPECT_EQ(workManager->linkCount(), links - 4);
    int n = 0, d = 0, l = 0, c = 0;
    workManager->targetSessionAt(0)->getIndexes(n, d, l, c);
    EXPECT_LE(c, workManager->changeCount());
    EXPECT_LE(l, workManager->linkCount());
    ASSERT_EQ(checkIn.lines().count(), 1u);
    zel_TableLine* size = lineOf(L"Attribut", L"SIZE");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(cell(size, L"CHECK_CLIENT"), L"[X] DN32");
    EXPECT_EQ(cell(size, L"CHECK_SERVER"), L"[ ] DN60");

    checkIn.onApplyChoice();
    tick();
    ASSERT_EQ(checkIn.stepCounter, 0);
    EXPECT_NE(protocol().find(lang(L"CHECK_CHEK_INOK")), std::wstring::npos) << citest::narrow(protocol());
    EXPECT_EQ(std::wstring(server(L"V-1")->getPropertyValue(L"SIZE").asWChar()), L"DN32");
    vc_Collection<zel_PropertyObject> majors;
    server(L"M-1")->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(majors.count(), 1u) << dump(kServerDb);
    EXPECT_EQ(citest::nameOf(majors.at(0)), L"Y-1") << "the server's move stands";
}

// The user's choice decides every line; the work copy's one-sided change
// and its new pump arrive either way.
struct ChoiceCase {
    const char* name;
    bool serverWins;
    const wchar_t* size;
    const wchar_t* counter;
    const wchar_t* motorUnder;
};

class CheckInDialogChoiceTest : public CheckInRunTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CheckInDialogChoiceTest, TheChosenSideWins)
{
    const ChoiceCase& c = GetParam();
    gi_CheckIn* started = waitingOnConflicts();
    ASSERT_NE(started, nullptr);
    gi_CheckIn& checkIn = *started;
    ASSERT_EQ(checkIn.lines().count(), 3u) << citest::narrow(protocol());
    for (uint32_t i = 0; i < checkIn.lines().count(); ++i)
        checkIn.conflictView()->selectObject(checkIn.lines().at(i), true, false);
    c.serverWins ? checkIn.chooseServer() : checkIn.chooseClient();
    for (uint32_t i = 0; i < checkIn.lines().count(); ++i)
        EXPECT_EQ(cell(checkIn.lines().at(i), L"CHECK_SERVER").substr(0, 4), c.serverWins ? L"[X] " : L"[ ] ");
    checkIn.onApplyChoice();
    EXPECT_FALSE(checkIn.isWaitingForChoice());
    tick();
    ASSERT_EQ(checkIn.stepCounter, 0);
    EXPECT_NE(protocol().find(lang(L"CHECK_CHEK_INOK")), std::wstring::npos) << citest::narrow(protocol());

    zel_WorldObject* p = server(L"P-1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::wstring(p->getPropertyValue(L"SIZE").asWChar()), c.size);
    EXPECT_EQ(std::wstring(p->getPropertyValue(L"COUNTER_NO").asWChar()), c.counter);
    EXPECT_EQ(std::wstring(server(L"V-1")->getPropertyValue(L"SIZE").asWChar()), L"DN30");
    ASSERT_NE(server(L"Z-1"), nullptr) << "the new pump is copied";
    vc_Collection<zel_PropertyObject> subs;
    server(c.motorUnder)->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    bool found = false;
    for (uint32_t i = 0; i < subs.count(); ++i)
        found = found || citest::nameOf(subs.at(i)) == L"M-1";
    EXPECT_TRUE(found) << "M-1 hangs under " << citest::narrow(c.motorUnder) << "\n" << dump(kServerDb);
}

INSTANTIATE_TEST_SUITE_P(Sides, CheckInDialogChoiceTest,
                         ::testing::Values(ChoiceCase{"workCopy", false, L"DN|80", L"6", L"X-1"},
                                           ChoiceCase{"server", true, L"DN60", L"7", L"Y-1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The preselection stands when the user changes nothing: the counter goes
// to the higher number, everything else to the work copy.
TEST_F(CheckInRunTest, UntouchedChoiceKeepsThePreselection)
{
    gi_CheckIn* started = waitingOnConflicts();
    ASSERT_NE(started, nullptr);
    gi_CheckIn& checkIn = *started;
    checkIn.onApplyChoice();
    tick();
    EXPECT_EQ(std::wstring(server(L"P-1")->getPropertyValue(L"COUNTER_NO").asWChar()), L"7");
    EXPECT_EQ(std::wstring(server(L"P-1")->getPropertyValue(L"SIZE").asWChar()), L"DN|80");
}

// A plain check-in gives the objects back (no marks, clean-up offered);
// keeping the work copy checked out leaves the marks and the session.
struct ModeCase {
    const char* name;
    bool keep;
    bool marked;
    std::size_t targetSessions;
    bool cleanOffered;
};

class CheckInDialogModeTest : public CheckInRunTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CheckInDialogModeTest, MarksFollowTheMode)
{
    const ModeCase& c = GetParam();
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    inProject(work, [&] { set(copyOf(L"V-1"), L"SIZE", L"DN40"); });
    gi_CheckIn& checkIn = openDialog(c.keep);
    checkIn.onStart();
    tick();
    ASSERT_TRUE(checkIn.isWaitingForChoice());
    EXPECT_EQ(checkIn.lines().count(), 0u);
    EXPECT_NE(protocol().find(lang(L"CHECK_NO_KONF")), std::wstring::npos);
    EXPECT_EQ(checkIn.currentSheet(), 2) << "no conflicts: the protocol stays";
    checkIn.onApplyChoice();
    tick();
    ASSERT_EQ(checkIn.stepCounter, 0);

    EXPECT_EQ(std::wstring(server(L"V-1")->getPropertyValue(L"SIZE").asWChar()), L"DN40");
    for (const wchar_t* name : {L"P-1", L"M-1", L"V-1", L"V-2", L"X-1", L"Y-1"}) {
        SCOPED_TRACE(citest::narrow(name));
        EXPECT_EQ(server(name)->hasCheckOutMark(), c.marked);
    }
    EXPECT_EQ(work->getCheckPrjManager()->targetSessionCount(), c.targetSessions);
    EXPECT_EQ(checkIn.cleanOffered(), c.cleanOffered);
    EXPECT_FALSE(enabled(L"startconflikt")) << "a finished run is not started again";
    EXPECT_TRUE(enabled(L"cancelbutton"));

    // Kept checked out, a later change goes in with a second check-in.
    if (c.keep) {
        inProject(work, [&] { set(copyOf(L"V-1"), L"SIZE", L"DN45"); });
        gi_CheckIn& again = openDialog(true);
        again.onStart();
        tick();
        again.onApplyChoice();
        tick();
        EXPECT_EQ(std::wstring(server(L"V-1")->getPropertyValue(L"SIZE").asWChar()), L"DN45");
        EXPECT_TRUE(server(L"V-1")->hasCheckOutMark());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CheckInDialogModeTest,
                         ::testing::Values(ModeCase{"plain", false, false, 0, true},
                                           ModeCase{"keep", true, true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The work copy's new objects reach the server in either mode. Kept checked
// out, the server copies of its new documents and drawings are edited in the
// work copy only: write-protected and marked; a revision record and a plant
// object are neither. A plain check-in leaves every copy free.
struct NewCopyCase {
    const wchar_t* name;
    bool protectedWhenKept;
};

class CheckInNewCopiesTest : public CheckInRunTest, public ::testing::WithParamInterface<bool> {
protected:
    // The document of that name in a database; a drawing, named by its
    // file's path, by the path's last part.
    static ow_Document* documentIn(const char* database, const wchar_t* name)
    {
        const std::wstring wanted(name);
        PLinkVstr links = PClassObject<ow_Document>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            ow_Document* document = Link<ow_Document>(links[i]).get();
            const std::wstring shown = citest::nameOf(document);
            const std::size_t part = shown.find_last_of(L"\\/");
            if ((part == std::wstring::npos ? shown : shown.substr(part + 1)) == wanted)
                return document;
        }
        return nullptr;
    }
};

TEST_P(CheckInNewCopiesTest, OnlyDocumentsAndDrawingsStayProtectedWhenKept)
{
    const bool keep = GetParam();
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    inProject(work, [&] {
        copyOfOrNew(L"Z-1");
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        zel_WorldObject* under = copyOf(L"P-1");
        document<ow_Document>("ZEL-DOCU", L"DOC-NEW", under)->setInDatabase(true);
        document<zel_CadDrawing>(nullptr, L"DRW-NEW", under)->setInDatabase(true);
        document<ow_Document>("VCS-REVI", L"REV-NEW", under)->setInDatabase(true);
        db->setDefaultDatabase(previous);
    });
    db->commit();
    checkIn(keep);
    ASSERT_FALSE(HasFatalFailure());

    const NewCopyCase cases[] = {{L"DOC-NEW", true}, {L"DRW-NEW", true}, {L"REV-NEW", false}};
    for (const NewCopyCase& c : cases) {
        SCOPED_TRACE(citest::narrow(c.name));
        ow_Document* copy = documentIn(kServerDb, c.name);
        ASSERT_NE(copy, nullptr) << dump(kServerDb);
        EXPECT_EQ(copy->isReadOnly(), keep && c.protectedWhenKept);
        EXPECT_EQ(copy->hasCheckOutMark(), keep && c.protectedWhenKept);
        ow_Document* original = documentIn(kWorkDb, c.name);
        ASSERT_NE(original, nullptr);
        EXPECT_FALSE(original->isReadOnly()) << "the work copy's own document stays editable";
    }
    zel_WorldObject* pump = server(L"Z-1");
    ASSERT_NE(pump, nullptr);
    EXPECT_FALSE(pump->isReadOnly());
    EXPECT_FALSE(pump->hasCheckOutMark());
}

INSTANTIATE_TEST_SUITE_P(Modes, CheckInNewCopiesTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "keep" : "plain"); });

// Keeping the work copy checked out: with "copyservernew" the server's new
// objects since the check-out come into the work copy, checked out in the
// session on both sides; with the work copy's "SESSIONMODE" at "KEEP" the
// server keeps a closed copy of the session as it stood, with its objects.
struct KeepCase {
    const char* name;
    bool copyServerNew;
    bool keepSessions;
};

class CheckInKeepTest : public CheckInRunTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(CheckInKeepTest, TheServersNewObjectsAndTheSessionCopiesFollowTheChoice)
{
    const KeepCase& c = GetParam();
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    inProject(project, [&] { named("ZEL-VALVE", L"S-NEW", pump); });
    inProject(work, [&] { set(copyOf(L"V-1"), L"SIZE", L"DN40"); });
    // Stamp fields of the work copy, set where nothing records them.
    set(copyOf(L"V-2"), L"CHECKIN_USER", L"-");
    set(copyOf(L"V-2"), L"CHECKIN_TIME", L"-");
    if (c.keepSessions)
        work->setPropertyText(vc_String(L"SESSIONMODE"), vc_String(L"KEEP"), false);
    db->commit();
    gi_CheckIn& checkIn = openDialog(true);
    auto* box = kit_cast<VCheckBox>(checkIn.findControl(vc_String(L"copyservernew")));
    ASSERT_NE(box, nullptr);
    box->setChecked(c.copyServerNew);
    checkIn.onStart();
    tick();
    ASSERT_TRUE(checkIn.isWaitingForChoice()) << citest::narrow(protocol());
    checkIn.onApplyChoice();
    tick();
    ASSERT_EQ(checkIn.stepCounter, 0);
    EXPECT_FALSE(checkIn.abortRequested) << citest::narrow(protocol());
    EXPECT_EQ(std::wstring(server(L"V-1")->getPropertyValue(L"SIZE").asWChar()), L"DN40");
    // The work copy is stamped as the server is, where it has the fields.
    EXPECT_EQ(copyOf(L"V-2")->getPropertyValue(L"CHECKIN_USER").wstr(), vc_Environment::userName().wstr());
    EXPECT_NE(copyOf(L"V-2")->getPropertyValue(L"CHECKIN_TIME").wstr(), L"-");
    EXPECT_EQ(copyOf(L"V-1")->getPropertyValue(L"CHECKIN_USER").wstr(), L"");

    ow_CheckPrjManager* serverManager = project->getCheckPrjManager();
    ow_CheckPrjManager* workManager = work->getCheckPrjManager();
    ASSERT_EQ(serverManager->sourceSessionCount(), 1u);
    ASSERT_EQ(workManager->targetSessionCount(), 1u);
    zel_WorldObject* fresh = server(L"S-NEW");
    zel_WorldObject* copy = copyOf(L"S-NEW");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(copy != nullptr, c.copyServerNew);
    EXPECT_EQ(serverManager->sourceSessionAt(0)->containsCheckObject(fresh), c.copyServerNew);
    EXPECT_EQ(fresh->hasCheckOutMark(), c.copyServerNew);
    if (copy) {
        // The copy names its server object, as the other copies do, and is checked out with it.
        EXPECT_NE(fresh->loid2(), 0);
        EXPECT_EQ(copy->loidWords(), fresh->loidWords());
        EXPECT_EQ(copy->project(), work);
        EXPECT_TRUE(workManager->targetSessionAt(0)->containsCheckObject(copy));
        EXPECT_FALSE(copy->hasCheckOutMark());
    }

    ASSERT_EQ(serverManager->closedSessionCount(), c.keepSessions ? 1u : 0u);
    if (c.keepSessions) {
        vc_Collection<zel_PropertyObject> kept;
        serverManager->closedSessionAt(0)->collectSubObjects(kept, ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                                             zel_TypeNumberList());
        std::vector<std::wstring> names;
        for (uint32_t i = 0; i < kept.count(); ++i)
            names.push_back(citest::nameOf(kept.at(i)));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::wstring>{L"M-1", L"P-1", L"V-1", L"V-2", L"X-1", L"Y-1"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, CheckInKeepTest,
                         ::testing::Values(KeepCase{"neither", false, false}, KeepCase{"serverNewObjects", true, false},
                                           KeepCase{"sessionCopies", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept checked out, the stamps reach both sides of the copied pairs: the
// server's copy of a new work-copy object (it carried the work copy's former
// stamps) and a new server object that came into the work copy, as well as
// that object's copy; an object without the fields gets none.
TEST_F(CheckInRunTest, KeptCheckedOutTheCopiedPairsAreStampedOnBothSides)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    zel_WorldObject* serverNew = nullptr;
    inProject(project, [&] { serverNew = named("ZEL-VALV", L"S-NEW", pump); });
    inProject(work, [&] { copyOfOrNew(L"Z-1"); });
    // Former stamps, set where nothing records them.
    for (zel_WorldObject* object : {serverNew, copyOf(L"Z-1")}) {
        set(object, L"CHECKIN_USER", L"-");
        set(object, L"CHECKIN_TIME", L"-");
    }
    db->commit();
    gi_CheckIn& checkIn = openDialog(true);
    auto* box = kit_cast<VCheckBox>(checkIn.findControl(vc_String(L"copyservernew")));
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    checkIn.onStart();
    tick();
    if (checkIn.isWaitingForChoice()) {
        checkIn.onApplyChoice();
        tick();
    }
    ASSERT_EQ(checkIn.stepCounter, 0);
    ASSERT_FALSE(checkIn.abortRequested) << citest::narrow(protocol());

    const std::wstring user = vc_Environment::userName().wstr();
    const std::pair<const wchar_t*, zel_WorldObject*> stamped[] = {{L"server copy of Z-1", server(L"Z-1")},
                                                                   {L"work copy's Z-1", copyOf(L"Z-1")},
                                                                   {L"server's S-NEW", server(L"S-NEW")},
                                                                   {L"work copy of S-NEW", copyOf(L"S-NEW")}};
    for (const auto& [what, object] : stamped) {
        SCOPED_TRACE(citest::narrow(what));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getPropertyValue(L"CHECKIN_USER").wstr(), user);
        EXPECT_NE(object->getPropertyValue(L"CHECKIN_TIME").wstr(), L"-");
        EXPECT_FALSE(object->getPropertyValue(L"CHECKIN_TIME").isEmpty());
    }
    EXPECT_EQ(server(L"V-1")->getPropertyValue(L"CHECKIN_USER").wstr(), L"");
}

// Kept checked out, each check-in hands the session over: new records on
// both sides take the objects and both change lists are cleaned, so that the
// next check-in sees only what changed since; with "SESSIONMODE" at "KEEP"
// the server's copy of each handed-over session still reads its entries.
class CheckInHandOverTest : public CheckInRunTest {
protected:
    // Starts a check-in that keeps the work copy checked out and runs it to
    // the end with the preselected choices; the conflict lines' attributes.
    std::vector<std::wstring> checkInKept()
    {
        gi_CheckIn& checkIn = openDialog(true);
        checkIn.onStart();
        tick();
        EXPECT_TRUE(checkIn.isWaitingForChoice()) << citest::narrow(protocol());
        std::vector<std::wstring> attributes;
        for (uint32_t i = 0; i < checkIn.lines().count(); ++i)
            attributes.push_back(cell(checkIn.lines().at(i), L"Attribut"));
        checkIn.onApplyChoice();
        tick();
        EXPECT_EQ(checkIn.stepCounter, 0);
        EXPECT_FALSE(checkIn.abortRequested) << citest::narrow(protocol());
        return attributes;
    }
    static std::vector<std::wstring> keptTexts(ow_CheckSession* kept)
    {
        std::vector<std::wstring> texts;
        for (std::size_t i = 0; kept && i < kept->keptChangeCount(); ++i)
            texts.push_back(kept->keptChangeTextAt(i));
        return texts;
    }
    // Whether a kept change text sets the property to the value.
    static bool sets(const std::vector<std::wstring>& texts, const wchar_t* property, const wchar_t* value)
    {
        for (const std::wstring& text : texts) {
            std::wstring name, before, after;
            if (ow_check::parseChange(text, name, before, after) && name == property && after == value)
                return true;
        }
        return false;
    }
};

TEST_F(CheckInHandOverTest, TheNextCheckInSeesOnlyTheNewSessionAndTheCopyKeepsTheOld)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    work->setPropertyText(vc_String(L"SESSIONMODE"), vc_String(L"KEEP"), false);
    inProject(project, [&] { set(server(L"V-2"), L"SIZE", L"DN20"); });
    inProject(work, [&] { set(copyOf(L"V-2"), L"SIZE", L"DN21"); });
    db->commit();
    ow_CheckPrjManager* serverManager = project->getCheckPrjManager();
    ow_CheckPrjManager* workManager = work->getCheckPrjManager();
    const auto firstOrigin = serverManager->sourceSessionAt(0)->databaseLoid();
    const auto firstTarget = workManager->targetSessionAt(0)->databaseLoid();

    EXPECT_EQ(checkInKept(), std::vector<std::wstring>{L"SIZE"});
    EXPECT_EQ(std::wstring(server(L"V-2")->getPropertyValue(L"SIZE").asWChar()), L"DN21");
    ASSERT_EQ(serverManager->sourceSessionCount(), 1u);
    ASSERT_EQ(workManager->targetSessionCount(), 1u);
    ow_OutSession* origin = serverManager->sourceSessionAt(0);
    ow_OutSession* target = workManager->targetSessionAt(0);
    EXPECT_NE(origin->databaseLoid(), firstOrigin) << "the server's session goes on in a new record";
    EXPECT_NE(target->databaseLoid(), firstTarget) << "the work copy's session goes on in a new record";
    EXPECT_EQ(objectFromLoidWords(target), origin) << "the new records name each other";
    for (const wchar_t* name : {L"P-1", L"V-2", L"X-1"}) {
        SCOPED_TRACE(citest::narrow(name));
        EXPECT_TRUE(origin->containsCheckObject(server(name)));
        EXPECT_TRUE(target->containsCheckObject(copyOf(name)));
        EXPECT_TRUE(server(name)->hasCheckOutMark());
        EXPECT_EQ(copyOf(name)->loidWords(), server(name)->loidWords()) << "the copy still names its server object";
    }
    EXPECT_EQ(serverManager->changeCount(), 0) << "no session needs the server's entries any more";
    EXPECT_EQ(workManager->changeCount(), 0) << "no session needs the work copy's entries any more";
    ASSERT_EQ(serverManager->closedSessionCount(), 1u);
    const std::vector<std::wstring> firstKept = keptTexts(serverManager->closedSessionAt(0));
    ASSERT_FALSE(firstKept.empty());
    EXPECT_TRUE(sets(firstKept, L"SIZE", L"DN20")) << citest::narrow(firstKept.front());

    // The second session: both sides change the counter; V-2 of the first
    // session gives no line again.
    inProject(project, [&] { set(server(L"P-1"), L"COUNTER_NO", L"8"); });
    inProject(work, [&] {
        set(copyOf(L"P-1"), L"COUNTER_NO", L"9");
        set(copyOf(L"V-1"), L"SIZE", L"DN45");
    });
    db->commit();
    EXPECT_EQ(checkInKept(), std::vector<std::wstring>{L"COUNTER_NO"});
    EXPECT_EQ(std::wstring(server(L"P-1")->getPropertyValue(L"COUNTER_NO").asWChar()), L"9");
    EXPECT_EQ(std::wstring(server(L"V-1")->getPropertyValue(L"SIZE").asWChar()), L"DN45");
    EXPECT_EQ(std::wstring(server(L"V-2")->getPropertyValue(L"SIZE").asWChar()), L"DN21");
    ASSERT_EQ(serverManager->closedSessionCount(), 2u);
    EXPECT_EQ(keptTexts(serverManager->closedSessionAt(0)), firstKept) << "the first copy reads as it did";
    const std::vector<std::wstring> secondKept = keptTexts(serverManager->closedSessionAt(1));
    EXPECT_TRUE(sets(secondKept, L"COUNTER_NO", L"8"));
    EXPECT_FALSE(sets(secondKept, L"SIZE", L"DN20")) << "the second copy holds only its own session";
}

// An as-built server keeps of the work copy's new documents only those
// released for it: a released PDF is marked as made by the check-in, a
// released document of another kind is kept unmarked, and the server copy
// of one not released goes again.
TEST_F(CheckInRunTest, AnAsBuiltServerKeepsOnlyTheReleasedNewDocuments)
{
    rewriteIni(std::string("[DOCUMENTUM]\nProjektAsBuiltDB=") + kServerDb + "\n");
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    struct Made {
        const wchar_t* name;
        const wchar_t* file;
        const wchar_t* release;  // null: no "AS_BUILT_REL"
        bool kept;
        const wchar_t* checkInData;
    };
    const Made documents[] = {
        {L"REL-PDF", L"released.PDF", L"1", true, L"CREATED_BY_CHECKIN"},
        {L"REL-DOC", L"released.doc", L"1", true, L""},
        {L"DRAFT", L"draft.pdf", L"0", false, L""},
        {L"PLAIN", L"plain.pdf", nullptr, true, L""},
    };
    inProject(work, [&] {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        for (const Made& m : documents) {
            auto* made = document<ow_Document>("ZEL-DOCU", m.name, copyOf(L"P-1"));
            work->addWorldObject(made);
            made->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
            made->setPropertyText(vc_String(L"P_filename"), vc_String(m.file), false);
            if (m.release)
                made->setPropertyText(vc_String(L"AS_BUILT_REL"), vc_String(m.release), false);
        }
        db->setDefaultDatabase(previous);
    });
    db->commit();
    gi_CheckIn& checkIn = openDialog(false);
    checkIn.onStart();
    tick();
    ASSERT_TRUE(checkIn.isWaitingForChoice()) << citest::narrow(protocol());
    EXPECT_TRUE(checkIn.serverIsAsBuilt);
    checkIn.onApplyChoice();
    tick();
    ASSERT_EQ(checkIn.stepCounter, 0);
    EXPECT_FALSE(checkIn.abortRequested) << citest::narrow(protocol());
    for (const Made& m : documents) {
        SCOPED_TRACE(citest::narrow(m.name));
        zel_WorldObject* copy = server(m.name);
        EXPECT_EQ(copy != nullptr && db->isValidObject(copy, true), m.kept);
        if (copy && m.kept) {
            EXPECT_EQ(std::wstring(copy->getPropertyValue(L"P_checkindata").asWChar()), m.checkInData);
        }
    }
}

// Kept checked out, a new document that the as-built server did not keep
// is new again in the work copy: out of the session, naming no server
// object; released afterwards, the next check-in copies it.
TEST_F(CheckInRunTest, AKeptDocumentTheAsBuiltServerDroppedIsOfferedAgain)
{
    rewriteIni(std::string("[DOCUMENTUM]\nProjektAsBuiltDB=") + kServerDb + "\n");
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    ow_Document* draft = nullptr;
    inProject(work, [&] {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        draft = document<ow_Document>("ZEL-DOCU", L"DRAFT", copyOf(L"P-1"));
        work->addWorldObject(draft);
        draft->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
        draft->setPropertyText(vc_String(L"P_filename"), vc_String(L"draft.pdf"), false);
        draft->setPropertyText(vc_String(L"AS_BUILT_REL"), vc_String(L"0"), false);
        db->setDefaultDatabase(previous);
    });
    db->commit();
    auto checkInKept = [&] {
        gi_CheckIn& checkIn = openDialog(true);
        checkIn.onStart();
        tick();
        ASSERT_TRUE(checkIn.isWaitingForChoice()) << citest::narrow(protocol());
        checkIn.onApplyChoice();
        tick();
        ASSERT_EQ(checkIn.stepCounter, 0);
        EXPECT_FALSE(checkIn.abortRequested) << citest::narrow(protocol());
    };
    checkInKept();
    ASSERT_FALSE(HasFatalFailure());
    zel_WorldObject* dropped = server(L"DRAFT");
    EXPECT_FALSE(dropped != nullptr && db->isValidObject(dropped, true)) << "not released: not kept";
    ow_CheckPrjManager* workManager = work->getCheckPrjManager();
    ASSERT_EQ(workManager->targetSessionCount(), 1u);
    EXPECT_FALSE(workManager->targetSessionAt(0)->containsCheckObject(draft));
    EXPECT_EQ(draft->loid1(), 0) << "it names no server object any more";
    EXPECT_GE(workManager->newObjectPosition(draft), 0) << "it is a new object of the work copy again";

    inProject(work, [&] { draft->setPropertyText(vc_String(L"AS_BUILT_REL"), vc_String(L"1"), false); });
    db->commit();
    checkInKept();
    ASSERT_FALSE(HasFatalFailure());
    zel_WorldObject* copy = server(L"DRAFT");
    ASSERT_TRUE(copy != nullptr && db->isValidObject(copy, true)) << "released: the second check-in copies it";
    EXPECT_EQ(std::wstring(copy->getPropertyValue(L"P_checkindata").asWChar()), L"CREATED_BY_CHECKIN");
    EXPECT_EQ(objectFromLoidWords(draft), copy) << "the document names its new server copy";
    EXPECT_TRUE(workManager->targetSessionAt(0)->containsCheckObject(draft));
    EXPECT_TRUE(project->getCheckPrjManager()->sourceSessionAt(0)->containsCheckObject(copy));
}

// The server after check-out, edits on both sides and a check-in where the
// server wins the counter only, compared with the expected dump.
TEST_F(CheckInRunTest, ServerAfterTheCheckInMatchesTheGoldenDump)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    changeBothSides();
    inProject(work, [&] {
        zel_WorldObject* gone = copyOf(L"V-2");
        ASSERT_TRUE(gone->prepareChange());
        delete gone;
    });
    gi_CheckIn& checkIn = openDialog(false);
    checkIn.onStart();
    tick();
    checkIn.onApplyChoice();
    tick();
    ASSERT_EQ(checkIn.stepCounter, 0);
    EXPECT_EQ(dump(kServerDb), golden("checkin_server_dump.txt"));
}

// A graphic drawn in the work copy on a checked-out object goes to the
// server with the check-in and hangs there on the object the checked-out
// copy came from, named by its logical id: neither a new copy of the object
// nor left without one. The check-in's copy clears the logical-id copy bit
// again when it is done.
TEST_F(CheckInRunTest, AGraphicOnACheckedOutObjectJoinsTheServersObject)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    zel_WorldObject* pumpCopy = copyOf(L"P-1");
    ASSERT_NE(pumpCopy, nullptr);
    ASSERT_EQ(objectFromLoidWords(pumpCopy), pump);
    inProject(work, [&] {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        db->setDefaultDatabase(previous);
        graphic->setPropertyText(vc_String(L"GTAG"), vc_String(L"drawn in the work copy"), false);
        pumpCopy->addObjectGraphic(graphic);
    });
    db->commit();
    const std::size_t pumpsBefore = allPumps(kServerDb);

    checkIn(false);
    ASSERT_FALSE(HasFatalFailure());

    vc_Collection<zel_XObjectGraphic> graphics;
    server(L"P-1")->getObjectGraphics(graphics);
    ASSERT_EQ(graphics.count(), 1u) << citest::narrow(protocol());
    EXPECT_EQ(graphics.at(0)->databaseName(), server(L"P-1")->databaseName());
    EXPECT_NE(graphics.at(0)->databaseName(), pumpCopy->databaseName());
    EXPECT_EQ(graphics.at(0)->getPropertyValue(L"GTAG").wstr(), L"drawn in the work copy");
    EXPECT_EQ(allPumps(kServerDb), pumpsBefore) << "no new copy of the pump";
    EXPECT_FALSE(ow_KernelState::instance().isLoidCopy());
}

// An abort while the table waits keeps nothing of the run: what the run
// changed since the last commit is undone, and the start is offered again.
TEST_F(CheckInRunTest, AbortUndoesTheRunAndOffersTheStartAgain)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    changeBothSides();
    const std::string before = dump(kServerDb);
    gi_CheckIn& checkIn = openDialog(false);
    checkIn.onStart();
    tick();
    ASSERT_TRUE(checkIn.isWaitingForChoice());
    // Something the run has not committed.
    set(server(L"X-1"), L"SIZE", L"DN99");
    checkIn.onAbort();
    EXPECT_FALSE(checkIn.isWaitingForChoice());
    EXPECT_FALSE(enabled(L"startcheckin"));
    EXPECT_FALSE(enabled(L"abortimport"));
    tick();
    EXPECT_EQ(checkIn.stepCounter, 0);
    EXPECT_NE(protocol().find(lang(L"ABORT_CHECK_IN")), std::wstring::npos);
    EXPECT_EQ(protocol().find(lang(L"CHECK_CHEK_INOK")), std::wstring::npos);
    EXPECT_EQ(dump(kServerDb), before);
    EXPECT_TRUE(enabled(L"startconflikt"));
    EXPECT_TRUE(enabled(L"cancelbutton"));
    EXPECT_EQ(work->getCheckPrjManager()->targetSessionCount(), 1u);
}

// The run changes the server's database only when this client registered
// there alone: a database it holds without its own registration (nobody
// else's record in it either) stops the run before the comparison, with
// the server unchanged and the start offered again.
TEST_F(CheckInRunTest, AServerDatabaseNotRegisteredAloneStopsTheRun)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    changeBothSides();
    ASSERT_TRUE(db->isShared(vc_String(kServerDb)));
    db->unregisterClient(vc_String(kServerDb), false);
    db->commit();
    ASSERT_FALSE(db->isShared(vc_String(kServerDb)));
    const std::string before = dump(kServerDb);
    gi_CheckIn& checkIn = openDialog(false);
    checkIn.onStart();
    tick();
    EXPECT_FALSE(checkIn.isWaitingForChoice());
    EXPECT_EQ(checkIn.lines().count(), 0u);
    EXPECT_NE(protocol().find(lang(L"ABORT_CHECK_DB_LOCKED")), std::wstring::npos) << citest::narrow(protocol());
    tick();
    EXPECT_EQ(checkIn.stepCounter, 0);
    EXPECT_EQ(dump(kServerDb), before);
    EXPECT_TRUE(enabled(L"startconflikt"));
    EXPECT_EQ(work->getCheckPrjManager()->targetSessionCount(), 1u);
    db->registerClient(vc_String(kServerDb));
}

// Objects that no session checked out, or that belong to no project, give
// no run: the user is told before anything starts, and the protocol stays
// empty.
TEST_F(CheckInRunTest, NoSessionOrNoProjectRunsNothing)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    // The server project itself came from no check-out.
    {
        cotest::ShownMessages shown;
        dialog = std::make_unique<gi_CheckIn>(nullptr);
        ASSERT_TRUE(dialog->prepare(project, false, nullptr));
        dialog->onStart();
        tick();
        EXPECT_EQ(dialog->stepCounter, 0);
        EXPECT_TRUE(protocol().empty()) << citest::narrow(protocol());
        EXPECT_EQ(shown.messages, std::vector<std::wstring>{lang(L"INFO_NOTHINGCHECKEDOUT")});
        EXPECT_TRUE(enabled(L"startconflikt"));
        EXPECT_TRUE(enabled(L"cancelbutton"));
    }

    zel_TableLine loose;
    dialog = std::make_unique<gi_CheckIn>(nullptr);
    ASSERT_TRUE(dialog->prepare(&loose, false, nullptr));
    dialog->onStart();
    EXPECT_EQ(dialog->stepCounter, 0);
    EXPECT_EQ(dialog->project, nullptr);
    EXPECT_TRUE(protocol().empty());
}

// The entry refuses a project that is no work copy with the same message
// and opens no dialog; a work copy's dialog opens.
TEST_F(CheckInRunTest, TheEntryRefusesAProjectWithNothingCheckedOut)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* what;
        zel_PropertyObject* object;
        bool opens;
    } cases[] = {
        {"the server project", project, false},
        {"an object of the server project", pump, false},
        {"the work copy", work, true},
        {"an object of the work copy", copyOf(L"V-1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cotest::ShownMessages shown;
        std::wstring opened;
        core.script().then([&] {
            if (VWindow* top = VNotifier::instance().modalTop()) {
                opened = top->name();
                top->close();
            }
        });
        gi_CheckIn checkIn(nullptr);
        checkIn.open(c.object, false, nullptr);
        core.script().clear();
        EXPECT_EQ(opened.rfind(L"CheckIn;", 0) == 0, c.opens) << citest::narrow(opened);
        EXPECT_EQ(shown.messages,
                  c.opens ? std::vector<std::wstring>{} : std::vector<std::wstring>{lang(L"INFO_NOTHINGCHECKEDOUT")});
    }
}

// The estimate counts what the run checks in: the objects the session
// holds (the work copy project with them) and the object made in the work
// copy, not an object that came into the work copy's database unrecorded.
TEST_F(CheckInRunTest, TheEstimateCountsTheCheckedOutObjects)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    changeBothSides();
    // Q-1 is put below P-1's copy while the work copy is not the current
    // project: its manager records nothing of it.
    copyOfOrNew(L"Q-1");
    db->commit();
    gi_CheckIn& checkIn = openDialog(false);
    checkIn.onStart();
    // The project, P-1 with M-1, V-1 and V-2, Y-1 and X-1; Z-1 made since.
    EXPECT_EQ(checkIn.checkedOutCount(), 8);
    EXPECT_EQ(checkIn.foundObjects().count(), 9u) << "Q-1 is found all the same";
    tick();
    EXPECT_NE(protocol().find(gi_CheckIn::searchMessage(8).wstr()), std::wstring::npos) << citest::narrow(protocol());
}

// The table's menu in its order; the two choices only change the marks.
TEST_F(CheckInRunTest, ConflictMenuChoosesASideByItsMarks)
{
    gi_CheckIn* started = waitingOnConflicts();
    ASSERT_NE(started, nullptr);
    gi_CheckIn& checkIn = *started;
    std::unique_ptr<VPopupMenu> menu = checkIn.buildConflictMenu();
    EXPECT_EQ(infotest::menuLines(*menu), (std::vector<std::string>{citest::narrow(lang(L"MENU_OBJECTINFO_CLIENT")),
                                                                    citest::narrow(lang(L"MENU_OBJECTINFO_SERVER")),
                                                                    "--", citest::narrow(lang(L"CHECK_CHG_CLIENT")),
                                                                    citest::narrow(lang(L"CHECK_CHG_SERVER"))}));
    zel_TableLine* size = lineOf(L"Attribut", L"SIZE");
    checkIn.conflictView()->clearSelection(false);
    checkIn.conflictView()->setCurrentObject(size);
    checkIn.chooseServer();
    EXPECT_EQ(cell(size, L"CHECK_SERVER"), L"[X] DN60");
    EXPECT_EQ(cell(size, L"CHECK_CLIENT"), L"[ ] DN|80");
    checkIn.chooseClient();
    EXPECT_EQ(cell(size, L"CHECK_SERVER"), L"[ ] DN60");
    EXPECT_EQ(cell(size, L"CHECK_CLIENT"), L"[X] DN|80");

    // Only the menu decides: neither F2 on the line's client cell nor a
    // double click there opens an edit line.
    zel_Table& grid = *checkIn.conflictView()->table();
    ui::Core& core = ui::Core::instance();
    // The program shows the dialog: so does the test, so that it takes input.
    checkIn.show();
    for (int i = 0; i < 3; ++i)
        core.pressKey(grid.handle(), 39);  // Right
    ASSERT_EQ(grid.currentColumn(), 3);
    core.pressKey(grid.handle(), 113);  // F2
    EXPECT_FALSE(checkIn.conflictView()->isEditing()) << "F2";
    const VFrame client = grid.cellRect(grid.currentRow(), 3);
    core.leftButtonDown(grid.handle(), client.x + 5, client.y + 5);
    core.leftButtonUp(grid.handle(), client.x + 5, client.y + 5);
    core.leftButtonDoubleClick(grid.handle(), client.x + 5, client.y + 5);
    core.leftButtonUp(grid.handle(), client.x + 5, client.y + 5);
    EXPECT_FALSE(checkIn.conflictView()->isEditing()) << "a double click";
    EXPECT_EQ(cell(size, L"CHECK_CLIENT"), L"[X] DN|80");
}

// The set-up: the documents box checked and fixed, the run's buttons off
// until their time, the sheets' minimum size.
TEST_F(CheckInRunTest, SetUpFixesDocumentsAndDisablesTheChoiceButtons)
{
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    gi_CheckIn& checkIn = openDialog(true);
    auto* documents = kit_cast<VCheckBox>(checkIn.findControl(vc_String(L"checkdoku")));
    ASSERT_NE(documents, nullptr);
    EXPECT_TRUE(documents->isChecked());
    EXPECT_FALSE(documents->isEnabled());
    EXPECT_FALSE(enabled(L"startcheckin"));
    EXPECT_FALSE(enabled(L"abortimport"));
    EXPECT_TRUE(enabled(L"startconflikt"));
    EXPECT_TRUE(checkIn.findControl(vc_String(L"extcheck"))->isHidden()) << "no QUINTAR";
    EXPECT_NE(checkIn.conflictView(), nullptr);
    const auto [w, h] = checkIn.minimumSize();
    EXPECT_GT(w, 100);
    EXPECT_GT(h, 100);
    gi_CheckIn fresh(nullptr);
    EXPECT_EQ(fresh.minimumSize(), std::make_pair(100, 100));
}

// The estimates of the first two steps at their bounds.
TEST_F(CheckInRunTest, StepMessagesChangeUnitsAtTheirBounds)
{
    const struct {
        long long found;
        const wchar_t* estimate;
        const wchar_t* unit;
    } searches[] = {// At 50 objects a second: seconds below two minutes, then minutes.
                    {2, L"1", L"CHECK_DWG_SEARCH2"},       {500, L"11", L"CHECK_DWG_SEARCH2"},
                    {5949, L"119", L"CHECK_DWG_SEARCH2"},  {5950, L"2", L"CHECK_OBJ_SEARCH2"},
                    {100000, L"33", L"CHECK_OBJ_SEARCH2"}, {0, L"1", L"CHECK_DWG_SEARCH2"}};
    for (const auto& c : searches) {
        SCOPED_TRACE(c.found);
        EXPECT_EQ(gi_CheckIn::searchMessage(c.found).wstr(),
                  lang(L"CHECK_OBJ_SEARCH") + L" " + std::to_wstring(c.found) + L" " + lang(L"CHECK_OBJ_SEARCH1") +
                      L" " + c.estimate + L" " + lang(c.unit) + L"\r\n");
    }
    const struct {
        int32_t kb;
        const wchar_t* shown;
        const wchar_t* unit;
        int32_t kept;
    } sizes[] = {{4999, L"4999", L"CHECK_DWG_SEARCH2", 4999}, {5000, L"4", L"CHECK_DWG_SEARCH3", 4}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.kb);
        int32_t kb = c.kb;
        EXPECT_EQ(gi_CheckIn::documentMessage(3, kb).wstr(), lang(L"CHECK_DWG_SEARCH") + L" 3 " +
                                                                 lang(L"CHECK_DWG_SEARCH1") + L" " + c.shown + L" " +
                                                                 lang(c.unit) + L"\r\n");
        EXPECT_EQ(kb, c.kept);
    }
}

// An article given on both sides is a line of its own; the chosen side's
// article is the server's afterwards. (An article names its object, so the
// valve is found by its reference.)
class CheckInArticleTest : public CheckInRunTest, public ::testing::WithParamInterface<bool> {
protected:
    static void give(zel_WorldObject* object, const wchar_t* name)
    {
        ASSERT_NE(object, nullptr);
        object->setArticle(zel_Article(zel_UcString(name), object->type(), object->getArticleManager()), false);
    }
    static std::wstring articleOf(zel_WorldObject* object)
    {
        zel_Article* handle = object ? object->getArticle() : nullptr;
        ow_Article* record = handle ? handle->article() : nullptr;
        const std::wstring name = record ? std::wstring(record->name().asWChar()) : std::wstring();
        zel_WorldObject::deleteArticle(handle);
        return name;
    }
    zel_WorldObject* byRef(const char* database, uint64_t ref)
    {
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            if ((std::string(database) == kServerDb ? object->databaseLoid() : object->loidWords()) == ref)
                return object;
        }
        return nullptr;
    }
};

TEST_P(CheckInArticleTest, TheChosenArticleWins)
{
    const bool serverWins = GetParam();
    checkOutPlant();
    ASSERT_FALSE(HasFatalFailure());
    const uint64_t valve = server(L"V-2")->databaseLoid();
    inProject(project, [&] { give(byRef(kServerDb, valve), L"Valve C"); });
    inProject(work, [&] { give(byRef(kWorkDb, valve), L"Valve B"); });
    db->commit();
    gi_CheckIn& checkIn = openDialog(false);
    checkIn.onStart();
    tick();
    ASSERT_TRUE(checkIn.isWaitingForChoice());
    zel_TableLine* line = lineOf(L"CHECK_CONFLICT", lang(L"CHECK_SAME_ARTICLE"));
    ASSERT_NE(line, nullptr) << checkIn.lines().count();
    EXPECT_EQ(cell(line, L"CHECK_CLIENT").substr(0, 4), L"[X] ");
    checkIn.conflictView()->clearSelection(false);
    checkIn.conflictView()->setCurrentObject(line);
    serverWins ? checkIn.chooseServer() : checkIn.chooseClient();
    checkIn.onApplyChoice();
    tick();
    ASSERT_EQ(checkIn.stepCounter, 0);
    EXPECT_EQ(articleOf(byRef(kServerDb, valve)), serverWins ? L"Valve C" : L"Valve B");
}

INSTANTIATE_TEST_SUITE_P(Sides, CheckInArticleTest, ::testing::Bool());

// The node the check-in connects the server by: the work copy's session
// names the server database on the node it was checked out from; another
// node than this client's is replaced by "CHECKOUT_SERVER", else by the
// default domain's own VERSANT_DBID_NODE, else by this client's.
TEST_F(CheckInRunTest, TheServerNodeComesFromTheSettingTheDefaultDomainOrThisClient)
{
    wintest::ScopedEnv own("VERSANT_DBID_NODE", "own-host");
    const vc_String section = vc_Environment::actualSection();
    const struct {
        const char* label;
        std::string ini;
        const char* checkoutServer;
        const wchar_t* named;
        const wchar_t* connected;
    } cases[] = {
        {"no default domain: this client's node", "", nullptr, L"srv.prj@far-host", L"srv.prj@own-host"},
        {"the default domain's node", "DEFAULT_DOMAIN=plant\n[plant]\nVERSANT_DBID_NODE=domain-host\n[work]\n", nullptr,
         L"srv.prj@far-host", L"srv.prj@domain-host"},
        {"the check-out server first", "DEFAULT_DOMAIN=plant\n[plant]\nVERSANT_DBID_NODE=domain-host\n[work]\n",
         "co-host", L"srv.prj@far-host", L"srv.prj@co-host"},
        {"a default domain without a node of its own", "DEFAULT_DOMAIN=plant\n[plant]\n[work]\n", nullptr,
         L"srv.prj@far-host", L"srv.prj@own-host"},
        {"this client's node, any case: kept", "DEFAULT_DOMAIN=plant\n[plant]\nVERSANT_DBID_NODE=domain-host\n",
         nullptr, L"srv.prj@OWN-host", L"srv.prj@OWN-host"},
        {"no node: kept", "DEFAULT_DOMAIN=plant\n[plant]\nVERSANT_DBID_NODE=domain-host\n", nullptr, L"srv.prj",
         L"srv.prj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        rewriteIni(c.ini);
        // This client works in another domain's section than the default one.
        vc_Environment::setEnvSection(vc_String(L"work"));
        std::optional<wintest::ScopedEnv> server;
        if (c.checkoutServer != nullptr)
            server.emplace("CHECKOUT_SERVER", c.checkoutServer);
        EXPECT_EQ(gi_CheckIn::serverDatabaseOf(zel_String(vc_String(c.named).asChar())).wstr(), c.connected);
        EXPECT_EQ(vc_Environment::actualSection().wstr(), L"work") << "the section is switched back";
    }
    rewriteIni("");
    vc_Environment::setEnvSection(section);
}

}  // namespace checkin_run_test
