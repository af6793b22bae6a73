// The check-out worker on two real databases: the server project's objects
// are copied into a work copy in the second database and found there again
// by a second run; failures leave no exit text and nothing half made.

#include "PError.h"
#include "checkout_world.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include "gi_CheckOut.h"
#include "gi_CheckOutMerge.h"
#include "gi_CheckOut_worker.h"
#include "ow_CheckPrjManager.h"
#include "ow_KernelState.h"
#include "ow_OutSession.h"
#include "zel_RootProject.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstdarg>

namespace checkout_worker_test_cpp {

using cotest::CheckOutRunWorld;
using cotest::kWorkDb;

class CheckoutWorkerTest : public CheckOutRunWorld {
protected:
    void SetUp() override
    {
        CheckOutRunWorld::SetUp();
        stampablePlant();
    }

    // What the dialog prepares: an out session of the objects, each object
    // naming itself, and the parameters of the run.
    gi_CheckOutParameters prepare(std::vector<zel_PropertyObject*> objects, const wchar_t* sessionUser = L"alice")
    {
        ow_CheckPrjManager* manager = project->getCheckPrjManager();
        session = manager->createOutSession(zel_String("Sitzung"), zel_UcString(sessionUser), zel_String(kWorkDb));
        for (zel_PropertyObject* object : objects) {
            session->addCheckObject(object);
            object->setLoidFromObject(object);
        }
        db->commit();
        gi_CheckOutParameters parameters;
        parameters.serverDbName = db->definitionDbName();
        parameters.clientDbName = vc_String(kWorkDb);
        parameters.projectLoid = vc_String(db->loidText(project).asChar());
        parameters.outSessionLoid = vc_String(db->loidText(session).asChar());
        return parameters;
    }

    int run(const gi_CheckOutParameters& parameters)
    {
        lines.clear();
        status.reset();
        gi_CheckOutWorker::Hooks hooks;
        hooks.protocol = [this](const vc_String& line) { lines.push_back(line.wstr()); };
        hooks.writeStatus = [this](const vc_String& text) { status = text.wstr(); };
        gi_CheckOutWorker worker(std::move(hooks));
        const int result = worker.run(parameters);
        // The run leaves the work copy's database; the test looks into it.
        connectedAfter = db->isConnected(vc_String(kWorkDb));
        if (!connectedAfter)
            db->connectDatabase(vc_String(kWorkDb));
        return result;
    }

    // The work copy's projects below its root project.
    std::vector<zel_Project*> workProjects()
    {
        std::vector<zel_Project*> result;
        for (zel_Project* candidate : allIn<zel_Project>(kWorkDb))
            result.push_back(candidate);
        return result;
    }
    zel_WorldObject* copyNamed(const wchar_t* name)
    {
        for (zel_WorldObject* object : allIn<zel_WorldObject>(kWorkDb))
            if (std::wstring(object->name().asWChar()) == name && !dynamic_cast<ow_OutSession*>(object))
                return object;
        return nullptr;
    }
    bool hasLine(const std::wstring& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
    std::wstring word(const std::wstring& text, int n)
    {
        zel_TokenString words(vc_String(text).asAsciiChar(), " ");
        return vc_String(words.word(n).asChar()).wstr();
    }

    ow_OutSession* session = nullptr;
    std::vector<std::wstring> lines;
    std::optional<std::wstring> status;
    bool connectedAfter = false;
};

TEST_F(CheckoutWorkerTest, BuildsTheWorkCopyAndASecondRunFindsItAgain)
{
    // A document taken for reading, one taken for editing (marked checked
    // out on the server), and a revision document.
    auto* readDoc = document<ow_Document>("ZEL-DOCU", L"DOC-R", pump);
    auto* editDoc = document<ow_Document>("ZEL-DOCU", L"DOC-E", pump);
    auto* revisionDoc = document<ow_Document>("VCS-REVI", L"DOC-V", pump);
    editDoc->setCheckOutMark(true);
    db->commit();
    const int result = run(prepare({pump, motor, readDoc, editDoc, revisionDoc}));
    ASSERT_EQ(result, gi_CheckOutWorker::Done);
    ASSERT_TRUE(status.has_value());

    // The exit text names the root project and the work-copy project.
    std::vector<zel_Project*> projects = workProjects();
    ASSERT_EQ(projects.size(), 1u);
    zel_Project* work = projects[0];
    EXPECT_EQ(word(*status, 0), L"EXIT");
    EXPECT_EQ(word(*status, 2), vc_String(db->loidText(work).asChar()).wstr());
    EXPECT_EQ(word(*status, 1), vc_String(db->loidText(work->getRootProject()).asChar()).wstr());
    EXPECT_TRUE(hasLine(L"Project " + std::wstring(work->name().asWChar()) + L" in database " +
                        vc_String(kWorkDb).wstr() + L" created"));
    EXPECT_TRUE(hasLine(L"5 objects are checked out"));

    // The copies name their sources, carry the session's time and the link.
    zel_WorldObject* pumpCopy = copyNamed(L"P-1");
    zel_WorldObject* motorCopy = copyNamed(L"M-1");
    ASSERT_NE(pumpCopy, nullptr);
    ASSERT_NE(motorCopy, nullptr);
    EXPECT_EQ(pumpCopy->loidWords(), pump->getloid());
    EXPECT_EQ(motorCopy->loidWords(), motor->getloid());
    EXPECT_EQ(work->loidWords(), project->getloid());
    zel_String created;
    session->getCreationDateTimeText(created);
    EXPECT_FALSE(std::string(created.asChar()).empty());
    EXPECT_EQ(pumpCopy->getPropertyValue(L"CHECKOUT_TIME").wstr(), vc_String(created.asChar()).wstr());
    // Documents are write-protected in the work copy unless taken for editing.
    ASSERT_TRUE(copyNamed(L"DOC-R") && copyNamed(L"DOC-E") && copyNamed(L"DOC-V"));
    EXPECT_TRUE(copyNamed(L"DOC-R")->isReadOnly());
    EXPECT_FALSE(copyNamed(L"DOC-E")->isReadOnly());
    EXPECT_TRUE(editDoc->isReadOnly());
    EXPECT_TRUE(copyNamed(L"DOC-V")->isReadOnly());
    EXPECT_FALSE(pumpCopy->isReadOnly());
    EXPECT_EQ(work->getCheckPrjManager()->targetSessionCount(), 1u);
    ow_OutSession* checkSession = work->getCheckPrjManager()->targetSessionAt(0);
    EXPECT_EQ(checkSession->loidWords(), session->getloid());
    EXPECT_TRUE(checkSession->containsCheckObject(pumpCopy));
    EXPECT_TRUE(checkSession->containsCheckObject(motorCopy));

    // The run put back what it changed of the session.
    EXPECT_EQ(std::wstring(vc_Environment::userName().asWChar()), L"tester");
    EXPECT_FALSE(connectedAfter);
    EXPECT_EQ(ow_KernelState::instance().checkMode(), 0);

    // A second session to the same database finds the work copy by its logical id.
    zel_WorldObject* valve = named("ZEL-VALVE", L"V-9");
    db->commit();
    ASSERT_EQ(run(prepare({valve})), gi_CheckOutWorker::Done);
    EXPECT_EQ(workProjects().size(), 1u);
    EXPECT_TRUE(hasLine(L"Project " + std::wstring(work->name().asWChar()) + L" in database " +
                        vc_String(kWorkDb).wstr() + L" found"));
    EXPECT_NE(copyNamed(L"V-9"), nullptr);
    EXPECT_EQ(word(*status, 2), vc_String(db->loidText(work).asChar()).wstr());
}

// A drawing copied into the work copy names the work copy's database as its
// own in both modes; a drawing revision record keeps the server's name.
TEST_F(CheckoutWorkerTest, ACopiedDrawingTakesTheWorkCopysDatabaseName)
{
    struct Case {
        const char* what;
        const wchar_t* doString;
    };
    const Case cases[] = {{"check-out", nullptr}, {"copy", L"COPY;drawings target"}};
    // A drawing copy is named by its file in the work copy's project folder.
    auto drawingCopy = [&](const std::wstring& name) -> zel_CadDrawing* {
        for (zel_CadDrawing* candidate : allIn<zel_CadDrawing>(kWorkDb))
            if (std::wstring(candidate->name().asWChar()).ends_with(L"\\" + name))
                return candidate;
        return nullptr;
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring suffix = std::to_wstring(++round);
        auto* drawing = document<zel_CadDrawing>(nullptr, (L"DRW" + suffix).c_str(), pump);
        drawing->setDbName(zel_String("server.prj@host"));
        auto* revised = document<zel_CadDrawing>(nullptr, (L"DRV" + suffix).c_str(), pump);
        revised->setDbName(zel_String("server.prj@host"));
        revised->setPropertyText(vc_String(L"VODUZU-REVISION"), vc_String(L"V1"), false);
        db->commit();
        gi_CheckOutParameters parameters = prepare({pump, drawing, revised});
        if (c.doString)
            parameters.doString = vc_String(c.doString);
        ASSERT_EQ(run(parameters), gi_CheckOutWorker::Done);
        zel_CadDrawing* copy = drawingCopy(L"DRW" + suffix);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy->getDbName().asChar()), std::string(db->projectDbName().asChar()));
        EXPECT_NE(std::string(copy->getDbName().asChar()), "server.prj@host");
        if (zel_CadDrawing* revisedCopy = drawingCopy(L"DRV" + suffix))
            EXPECT_EQ(std::string(revisedCopy->getDbName().asChar()), "server.prj@host");
        EXPECT_EQ(std::string(drawing->getDbName().asChar()), "server.prj@host");
    }
}

// The copy phase runs with the kernel state's logical-id copy bit set (the
// copies' hooks then take partners the work copy holds by logical id), from
// the copy's protocol line on, and clears it when the copy has ended.
TEST_F(CheckoutWorkerTest, TheCopyPhaseRunsWithTheLogicalIdCopyBit)
{
    // The detailed protocol names the phases.
    wintest::ScopedEnv details("WORKCOPY_DETAILS", "ON");
    std::vector<std::pair<std::wstring, bool>> seen;
    gi_CheckOutWorker::Hooks hooks;
    hooks.protocol = [](const vc_String&) {};
    hooks.stampedProtocol = [&](const wchar_t* key) {
        seen.emplace_back(key, ow_KernelState::instance().isLoidCopy());
    };
    hooks.writeStatus = [](const vc_String&) {};
    gi_CheckOutWorker worker(std::move(hooks));
    ASSERT_EQ(worker.run(prepare({pump, motor})), gi_CheckOutWorker::Done);
    const auto phase = [&](const wchar_t* key) {
        for (const auto& [line, bit] : seen)
            if (line == key)
                return std::optional<bool>(bit);
        return std::optional<bool>();
    };
    EXPECT_EQ(phase(L"CHECKEXT_COPYPROCESS"), std::optional<bool>(true)) << "set while the objects are copied";
    EXPECT_EQ(phase(L"CHECKEXT_COLLECTINGNEWOBJECTS"), std::optional<bool>(false)) << "cleared after the copy";
    EXPECT_FALSE(ow_KernelState::instance().isLoidCopy());
    db->connectDatabase(vc_String(kWorkDb));
    EXPECT_NE(copyNamed(L"P-1"), nullptr);
}

TEST_F(CheckoutWorkerTest, WithoutASessionNothingIsCopiedAndTheExitTextIsBare)
{
    gi_CheckOutParameters parameters;
    parameters.serverDbName = db->definitionDbName();
    parameters.clientDbName = vc_String(kWorkDb);
    ASSERT_EQ(run(parameters), gi_CheckOutWorker::Done);
    EXPECT_EQ(status, std::wstring(L"EXIT "));
    EXPECT_EQ(lines.back(), L"Work-copy database disconnected");
    EXPECT_TRUE(workProjects().empty());
}

TEST_F(CheckoutWorkerTest, FailuresWriteNoExitText)
{
    struct Case {
        const char* name;
        std::function<void(gi_CheckOutParameters&, std::unique_ptr<wintest::ScopedEnv>&)> change;
        int result;
    };
    const Case cases[] = {
        {"unknown client database", [](gi_CheckOutParameters& p, auto&) { p.clientDbName = vc_String(L"nowhere.prj"); },
         gi_CheckOutWorker::NotConnected},
        {"domain of another node",
         [](gi_CheckOutParameters&, auto& env) {
             env = std::make_unique<wintest::ScopedEnv>("VERSANT_DBID_NODE", "elsewhere");
         },
         gi_CheckOutWorker::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gi_CheckOutParameters parameters = prepare({pump});
        std::unique_ptr<wintest::ScopedEnv> env;
        c.change(parameters, env);
        EXPECT_EQ(run(parameters), c.result);
        EXPECT_FALSE(status.has_value());
        EXPECT_EQ(std::wstring(vc_Environment::userName().asWChar()), L"tester");
    }
}

TEST_F(CheckoutWorkerTest, LinksOfTheRecordsAreMadeBetweenTheCopies)
{
    zel_WorldObject* valve = named("ZEL-VALVE", L"V-1");
    db->commit();
    gi_CheckOutParameters parameters = prepare({pump, valve});
    // The valve hangs below the pump by a structure link, recorded the other way round.
    gi_CheckOutLinkRecord record;
    record.a0 = uint32_t(valve->getloid());
    record.a1 = uint32_t(valve->getloid() >> 32);
    record.aType = vc_String(L"ZEL-VALVE");
    record.b0 = uint32_t(pump->getloid());
    record.b1 = uint32_t(pump->getloid() >> 32);
    record.bType = vc_String(L"ZEL-PUMP");
    record.linkKind = -8;
    parameters.addString = record.text();
    ASSERT_EQ(run(parameters), gi_CheckOutWorker::Done);
    EXPECT_TRUE(hasLine(L"One link is made again"));
    ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
    zel_WorldObject* pumpCopy = copyNamed(L"P-1");
    zel_WorldObject* valveCopy = copyNamed(L"V-1");
    ASSERT_TRUE(pumpCopy && valveCopy);
    vc_Collection<zel_PropertyObject> subs;
    pumpCopy->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_GE(subs.indexOf(valveCopy), 0);
}

// A graphic drawn on the server on an object that an earlier session took
// out already joins that object's work copy when a later session takes the
// graphic out: neither the server's object (in another database) nor no
// object at all. The run clears the logical-id copy bit again.
TEST_F(CheckoutWorkerTest, AGraphicOfAnObjectOutSinceAnEarlierSessionJoinsItsWorkCopy)
{
    ASSERT_EQ(run(prepare({pump})), gi_CheckOutWorker::Done);
    zel_WorldObject* pumpCopy = copyNamed(L"P-1");
    ASSERT_NE(pumpCopy, nullptr);
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    graphic->setPropertyText(vc_String(L"GTAG"), vc_String(L"drawn on the server"), false);
    pump->addObjectGraphic(graphic);
    db->commit();

    ASSERT_EQ(run(prepare({graphic})), gi_CheckOutWorker::Done);
    EXPECT_FALSE(ow_KernelState::instance().isLoidCopy());
    std::vector<zel_XObjectGraphic*> copies;
    for (zel_XObjectGraphic* candidate : allIn<zel_XObjectGraphic>(kWorkDb))
        if (candidate->getPropertyValue(L"GTAG").wstr() == L"drawn on the server")
            copies.push_back(candidate);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->getGraphicObject(), pumpCopy);
    vc_Collection<zel_XObjectGraphic> onServer;
    pump->getObjectGraphics(onServer);
    ASSERT_EQ(onServer.count(), 1u) << "the server's object keeps only its own graphic";
    EXPECT_EQ(onServer.at(0), graphic);
    std::size_t pumps = 0;
    for (zel_WorldObject* object : allIn<zel_WorldObject>(kWorkDb))
        pumps += std::wstring(object->name().asWChar()) == L"P-1" ? 1 : 0;
    EXPECT_EQ(pumps, 1u) << "no second copy of the pump";
}

TEST_F(CheckoutWorkerTest, CopyModeOptionsDecideWhatTheCopiesCarry)
{
    wintest::ScopedEnv details("WORKCOPY_DETAILS", "ON");
    auto text = [](zel_PropertyObject* object, const wchar_t* name) {
        return object ? object->getPropertyValue(name).wstr() : std::wstring(L"(no copy)");
    };
    struct Case {
        const char* what;
        int options;
        bool objectRevisionCopied;    // the "VCS-OREV" record
        bool revisionDocumentCopied;  // the "VCS-REVI" document
        const wchar_t* plantRevision;
        const wchar_t* plantVoduzu;
        const wchar_t* documentRevision;
        bool copiesMerged;  // the copies keep a merge identity
        bool clearLine;     // "CHECKEXT_CLEARAUTOMERGE" in the protocol
    };
    const Case cases[] = {
        {"no option", 0, true, true, L"B", L"V1", L"2", false, true},
        {"object revisions", 0x200, false, true, L"", L"V1", L"2", false, true},
        {"document revisions", 0x400, true, false, L"B", L"", L"", false, true},
        {"both revisions", 0x600, false, false, L"", L"", L"", false, true},
        {"automerge", 0x2000, true, true, L"B", L"V1", L"2", true, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring suffix = std::to_wstring(++round);
        zel_WorldObject* plant = named("ZEL-PUMP", (L"P" + suffix).c_str());
        plant->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false);
        plant->setPropertyText(vc_String(L"P_revisioncomment"), vc_String(L"first"), false);
        plant->setPropertyText(vc_String(L"VODUZU-REVISION"), vc_String(L"V1"), false);
        zel_WorldObject* objectRevision = named("VCS-OREV", (L"OREV" + suffix).c_str(), plant);
        auto* doc = document<ow_Document>("ZEL-DOCU", (L"DOC" + suffix).c_str(), plant);
        doc->setPropertyText(vc_String(L"REVISION"), vc_String(L"2"), false);
        auto* revisionDoc = document<ow_Document>("VCS-REVI", (L"REVI" + suffix).c_str(), doc);
        db->commit();

        std::vector<std::wstring> merged;
        vc_String rules;
        std::vector<bool> switches;
        auto previous =
            gi_CheckOutMerge::setMerge([&](const vc_Collection<zel_PropertyObject>& objects, const vc_String& file,
                                           VWindow*, bool deleter, bool graphics, bool connections, bool deleteMerged) {
                for (uint32_t i = 0; i < objects.count(); ++i)
                    merged.push_back(objects.at(i)->name().asWChar());
                rules = file;
                switches = {deleter, graphics, connections, deleteMerged};
                return true;
            });
        gi_CheckOutParameters parameters = prepare({plant, objectRevision, doc, revisionDoc});
        parameters.doString = vc_String(L"COPY;target " + suffix);
        parameters.dialogStatus = c.options;
        ASSERT_EQ(run(parameters), gi_CheckOutWorker::Done);
        gi_CheckOutMerge::setMerge(previous);

        zel_WorldObject* plantCopy = copyNamed((L"P" + suffix).c_str());
        ASSERT_NE(plantCopy, nullptr);
        EXPECT_EQ(copyNamed((L"OREV" + suffix).c_str()) != nullptr, c.objectRevisionCopied);
        EXPECT_EQ(copyNamed((L"REVI" + suffix).c_str()) != nullptr, c.revisionDocumentCopied);
        EXPECT_EQ(text(plantCopy, L"REVISION"), c.plantRevision);
        EXPECT_EQ(text(plantCopy, L"VODUZU-REVISION"), c.plantVoduzu);
        EXPECT_EQ(text(copyNamed((L"DOC" + suffix).c_str()), L"REVISION"), c.documentRevision);
        EXPECT_EQ(!text(plantCopy, L"P_automerge").empty(), c.copiesMerged);
        // A copy never writes into the server's objects.
        EXPECT_TRUE(plant->getPropertyValue(L"P_automerge").isEmpty());
        const std::wstring clearing = zel_LangInterface::langStr(vc_String(L"CHECKEXT_CLEARAUTOMERGE")).wstr();
        EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                              [&](const std::wstring& line) { return line.find(clearing) != std::wstring::npos; }),
                  c.clearLine);
        // The copies, not the target project, are merged by the merge rules.
        EXPECT_EQ(std::string(rules.asAsciiChar()), "\\WRKCOPY.MRG");
        EXPECT_EQ(switches, std::vector<bool>({true, true, true, true})) << "every switch is passed as true";
        EXPECT_NE(std::find(merged.begin(), merged.end(), L"P" + suffix), merged.end());
        EXPECT_EQ(std::count(merged.begin(), merged.end(), std::wstring(project->name().asWChar())), 0);
        // No check session in copy mode.
        for (zel_Project* work : workProjects())
            EXPECT_EQ(work->getCheckPrjManager()->targetSessionCount(), 0u);
    }
}

// A database error of the merge is reported in the catch form of the
// check-out, the run ends as usual and the current project is the one before.
TEST_F(CheckoutWorkerTest, ADatabaseErrorOfTheMergeIsReportedInTheCatchForm)
{
    class Errors : public zel_ErrorManager {
    public:
        void report(const zel_UcString& text) override { reported.push_back(text.asWChar()); }
        void reportFormatted(const wchar_t* format, ...) override
        {
            va_list args;
            va_start(args, format);
            reported.push_back(std::wstring(format) == L"%s" ? va_arg(args, const wchar_t*) : format);
            va_end(args);
        }
        std::vector<std::wstring> reported;
    } errors;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ErrorManager* before = context.errorManager();
    zel_PropertyObject* currentBefore = context.currentProject();
    context.setErrorManager(&errors);
    zel_WorldObject* plant = named("ZEL-PUMP", L"PM");
    db->commit();
    auto previous =
        gi_CheckOutMerge::setMerge([](const vc_Collection<zel_PropertyObject>&, const vc_String&, VWindow*, bool, bool,
                                      bool, bool) -> bool { throw PError(PError::LockConflict, "merge locked"); });
    gi_CheckOutParameters parameters = prepare({plant});
    parameters.doString = vc_String(L"COPY;target m");
    const int result = run(parameters);
    gi_CheckOutMerge::setMerge(previous);
    context.setErrorManager(before);

    EXPECT_EQ(result, gi_CheckOutWorker::Done);
    EXPECT_NE(copyNamed(L"PM"), nullptr);
    EXPECT_EQ(context.currentProject(), currentBefore);
    const std::wstring head = zel_LangInterface::langStr(vc_String(L"ERROR_IN_CATCH2")).wstr().substr(0, 8);
    const auto caught = std::find_if(errors.reported.begin(), errors.reported.end(), [](const std::wstring& line) {
        return line.find(L"  ( icheckout / 4000 )") != std::wstring::npos;
    });
    ASSERT_NE(caught, errors.reported.end()) << "reports: " << errors.reported.size();
    EXPECT_NE(caught->find(L"merge locked"), std::wstring::npos) << *caught;
    EXPECT_EQ(caught->compare(0, head.size(), head), 0) << *caught;
}

TEST_F(CheckoutWorkerTest, ARecheckedDocumentIsCopiedAfreshAndAnUnknownOneDeletesNothing)
{
    auto* doc = document<ow_Document>("ZEL-DOCU", L"DOC-A", pump);
    db->commit();
    ASSERT_EQ(run(prepare({doc})), gi_CheckOutWorker::Done);
    auto copiesOfDoc = [&] {
        int n = 0;
        for (ow_Document* d : allIn<ow_Document>(kWorkDb))
            n += std::wstring(d->name().asWChar()) == L"DOC-A";
        return n;
    };
    ASSERT_EQ(copiesOfDoc(), 1);
    ow_Document* first = nullptr;
    for (ow_Document* d : allIn<ow_Document>(kWorkDb))
        if (std::wstring(d->name().asWChar()) == L"DOC-A")
            first = d;
    const std::string firstLoid = db->loidText(first).asChar();

    // Checked out again with the document to recheck: its old copy goes, a new one comes.
    gi_CheckOutParameters again = prepare({doc});
    again.recheckObjects =
        vc_String(db->loidText(doc).asChar()) + vc_String(L";") + vc_String(db->loidText(motor).asChar());
    ASSERT_EQ(run(again), gi_CheckOutWorker::Done);
    EXPECT_EQ(copiesOfDoc(), 1);
    bool sameCopy = false;
    for (ow_Document* d : allIn<ow_Document>(kWorkDb))
        sameCopy = sameCopy || std::string(db->loidText(d).asChar()) == firstLoid;
    EXPECT_FALSE(sameCopy);
}

}  // namespace checkout_worker_test_cpp

namespace checkout_worker_test_cpp {

// A work copy in the suite's own project database takes the sources alone:
// the copies are made and the run completes, but without the copy phases'
// protocol lines.
TEST_F(CheckoutWorkerTest, AWorkCopyInTheOwnProjectDatabaseIsCopiedQuietly)
{
    constexpr char kOwnDb[] = "site.quintar.prj";
    makeDatabase(kOwnDb);
    ASSERT_TRUE(db->connectDatabase(vc_String(kOwnDb)));
    wintest::ScopedEnv details("WORKCOPY_DETAILS", "ON");
    gi_CheckOutParameters parameters = prepare({pump, motor});
    parameters.clientDbName = vc_String(kOwnDb);
    std::vector<std::wstring> stamped;
    gi_CheckOutWorker::Hooks hooks;
    hooks.protocol = [](const vc_String&) {};
    hooks.stampedProtocol = [&](const wchar_t* key) { stamped.emplace_back(key); };
    hooks.writeStatus = [](const vc_String&) {};
    gi_CheckOutWorker worker(std::move(hooks));
    ASSERT_EQ(worker.run(parameters), gi_CheckOutWorker::Done);
    EXPECT_EQ(std::count(stamped.begin(), stamped.end(), L"CHECKEXT_COPYPROCESS"), 0);
    EXPECT_EQ(std::count(stamped.begin(), stamped.end(), L"CHECKEXT_COLLECTINGNEWOBJECTS"), 0);
    EXPECT_EQ(std::count(stamped.begin(), stamped.end(), L"CHECKEXT_CHECKDOCSANDDRAWINGS"), 1);
    EXPECT_FALSE(ow_KernelState::instance().isLoidCopy());

    if (!db->isConnected(vc_String(kOwnDb)))
        db->connectDatabase(vc_String(kOwnDb));
    std::vector<std::wstring> names;
    for (zel_WorldObject* object : allIn<zel_WorldObject>(kOwnDb))
        if (!dynamic_cast<ow_OutSession*>(object) && !dynamic_cast<zel_Project*>(object) &&
            !dynamic_cast<zel_RootProject*>(object))
            names.push_back(std::wstring(object->name().asWChar()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"M-1", L"P-1"}));
    const std::vector<zel_Project*> projects = allIn<zel_Project>(kOwnDb);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0]->getCheckPrjManager()->targetSessionCount(), 1u);
}

}  // namespace checkout_worker_test_cpp
