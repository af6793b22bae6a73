// New hosts and groups of the network with their names checked, and cut,
// copy and paste of the objects that entries stand for through the system
// database's clipboard, with the rights a cut needs.

#include "database_transfer_world.h"
#include "network_entries_world.h"

#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"

namespace network_new_entries_test {

using nettest::Lines;

class NetworkEntriesTest : public nettest::EntriesTest {
protected:
    void run(ow_DbNetwork* shown, void (zel_DbNetworkInfo::*handler)(VMenuItem&))
    {
        nettest::runHandler(shown, handler);
        EXPECT_TRUE(core().script().empty()) << "every scripted answer was asked for";
        core().script().clear();
    }
    Lines below(ow_DbNetwork* parent, const char* type)
    {
        vc_Collection<zel_PropertyObject> entries;
        parent->subEntries(entries);
        Lines names;
        for (std::uint32_t i = 0; i < entries.count(); ++i)
            if (entries.at(i)->type() == zel_String(type))
                names.push_back(vc_String(entries.at(i)->name().asWChar()).asChar());
        return names;
    }
    // The names of the "PUMP" objects below the project.
    Lines pumps()
    {
        Lines names;
        inDatabase(full, [&] {
            auto* root = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(areaLoid.c_str())));
            vc_Collection<zel_PropertyObject> subs;
            root->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (subs.at(i)->type() == zel_String("PUMP"))
                    names.push_back(vc_String(subs.at(i)->name().asWChar()).asChar());
        });
        return names;
    }
    std::string areaLoid;
};

TEST_F(NetworkEntriesTest, NewHostsAndGroupsOnlyWithUsableNames)
{
    // A host name with a blank, then an empty one, then a plain one.
    core().script().answerText(1, L"my host").answer(1).answerText(1, L"").answer(1).answerText(1, L"srv2");
    run(domain, &zel_DbNetworkInfo::addHost);
    EXPECT_EQ(below(domain, "VCS-NODE"), (Lines{host(), "srv2"}));
    ASSERT_GE(core().messageBoxes().size(), 2u);
    EXPECT_EQ(core().questions().front().question.text, L"TEXT_TYPENODENAME");

    // A group may have blanks inside, not at its ends.
    core().script().answerText(1, L" engineering").answer(1).answerText(1, L"Plant A");
    run(hostEntry, &zel_DbNetworkInfo::addDatabaseGroup);
    EXPECT_EQ(below(hostEntry, "VCS-DBGP"), (Lines{"Plant A"}));

    // Cancelled: nothing is made.
    core().script().answerText(0, L"ignored");
    run(hostEntry, &zel_DbNetworkInfo::addDatabaseGroup);
    EXPECT_EQ(below(hostEntry, "VCS-DBGP"), (Lines{"Plant A"}));
}

// The paste command as the information layer reaches it: the target and
// the clipboard manager current while it runs are noted; the paste itself
// is the clipboard manager's, as the command's is.
class PastingCommands : public VirtualCmdSystem {
public:
    PastingCommands() { ow_GlobalContext::instance().setCmdSystem(this); }
    ~PastingCommands() override { ow_GlobalContext::instance().setCmdSystem(nullptr); }
    PastingCommands(const PastingCommands&) = delete;
    PastingCommands& operator=(const PastingCommands&) = delete;
    int pasteClipboard(zel_PropertyObject* target, int count, const vc_String&, VWindow*,
                       vc_Collection<zel_PropertyObject>& pasted) override
    {
        zel_ClipBoardManager* manager = ow_GlobalContext::instance().clipBoardManager();
        pastes.push_back({target, manager, count});
        return manager != nullptr && manager->paste(zel_UcString(vc_Environment::userName().asWChar()), target, pasted)
                   ? 1
                   : 0;
    }
    // The interactive copy and cut as the command layer's do them, with no
    // copy dialog: the objects into the current clipboard, and for a cut
    // their deletion once they are there.
    int copyInteractive(const vc_Collection<zel_PropertyObject>& objects) override { return copyInto(objects, false); }
    int cutInteractive(const vc_Collection<zel_PropertyObject>& objects) override { return copyInto(objects, true); }
    int copyInto(const vc_Collection<zel_PropertyObject>& objects, bool cut)
    {
        zel_ClipBoardManager* manager = ow_GlobalContext::instance().clipBoardManager();
        copies.push_back({objects.count() > 0 ? objects.at(0) : nullptr, manager, cut ? -1 : 1});
        copiedTypes.push_back(objects.count() > 0 ? objects.at(0)->type().asChar() : "");
        vc_Collection<zel_PropertyObject> list;
        list.appendAll(objects);
        const zel_UcString user(vc_Environment::userName().asWChar());
        if (manager == nullptr || !(cut ? manager->cut(user, list) : manager->copy(user, list, vc_String(), nullptr)))
            return COPY_NOTHING;
        if (cut)
            zel_ObjectDeleter().deleteObjects(list, 0, true, false, false);
        return COPY_DONE;
    }
    struct Paste {
        zel_PropertyObject* target;
        zel_ClipBoardManager* clipBoard;
        int count;
    };
    std::vector<Paste> pastes;
    std::vector<Paste> copies;  // count 1 a copy, -1 a cut
    std::vector<std::string> copiedTypes;
};

TEST_F(NetworkEntriesTest, CutCopyAndPasteThroughTheSystemClipboard)
{
    PastingCommands commands;
    makeProject();
    inDatabase(full, [&] {
        auto* root = static_cast<zel_RootProject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
        auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project(root);
        project->setName(zel_UcString(L"P-200"));
        areaLoid = db->loidText(project).asChar();
    });
    ow_DbNetwork* area = objectEntry("Project", L"P-200", areaLoid, databaseEntry);
    const std::string loid = makeObject("PUMP", L"P-1", areaLoid);
    ow_DbNetwork* pump = objectEntry("PUMP", L"P-1", loid, area);
    zel_ClipBoardManager* before = ow_GlobalContext::instance().clipBoardManager();

    run(pump, &zel_DbNetworkInfo::copyObject);
    // Through the command layer's interactive copy, on the pump, with the
    // system clipboard current.
    ASSERT_EQ(commands.copies.size(), 1u);
    EXPECT_EQ(commands.copies[0].count, 1);
    EXPECT_EQ(commands.copies[0].clipBoard, db->systemClipBoardManager());
    EXPECT_EQ(commands.copiedTypes[0], "PUMP");
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), before) << "the clipboard before comes back";
    EXPECT_EQ(pumps(), (Lines{"P-1"})) << "a copy deletes nothing";
    ASSERT_NE(db->systemClipBoardManager(), nullptr);
    EXPECT_FALSE(db->systemClipBoardManager()->isEmpty(zel_UcString(vc_Environment::userName().asWChar())));
    run(area, &zel_DbNetworkInfo::pasteObjects);
    EXPECT_EQ(pumps(), (Lines{"P-1", "P-1"})) << "pasted from the system clipboard";
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), before);
    // Through the paste command, once, into the project the entry stands
    // for, with the system clipboard current.
    ASSERT_EQ(commands.pastes.size(), 1u);
    EXPECT_EQ(commands.pastes[0].count, 1);
    EXPECT_EQ(commands.pastes[0].clipBoard, db->systemClipBoardManager());
    EXPECT_NE(dynamic_cast<zel_Project*>(commands.pastes[0].target), nullptr);

    // A write-protected pump may not be deleted: the cut takes nothing, and
    // says why in a box (answered by the script; an unanswered box fails).
    const auto protect = [&](bool on) {
        inDatabase(full, [&] {
            static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(loid.c_str())))->setWriteProtected(on);
        });
    };
    protect(true);
    core().script().answer(1);
    run(pump, &zel_DbNetworkInfo::cutObject);
    protect(false);
    EXPECT_TRUE(core().script().empty()) << "the refusal was said in a box";
    EXPECT_EQ(pumps(), (Lines{"P-1", "P-1"}));

    // In a read-only session nothing happens at all.
    asAdministrator();
    ow_KernelState::instance().setReadOnly(true);
    for (auto handler : {&zel_DbNetworkInfo::cutObject, &zel_DbNetworkInfo::pasteObjects})
        run(pump, handler);
    ow_KernelState::instance().setReadOnly(false);
    EXPECT_EQ(pumps(), (Lines{"P-1", "P-1"}));

    EXPECT_EQ(commands.copies.size(), 1u) << "a refused or read-only cut reaches no command";

    // The administrator's cut: the command layer's cut, copied, then deleted.
    run(pump, &zel_DbNetworkInfo::cutObject);
    ASSERT_EQ(commands.copies.size(), 2u);
    EXPECT_EQ(commands.copies[1].count, -1);
    EXPECT_EQ(commands.copies[1].clipBoard, db->systemClipBoardManager());
    EXPECT_EQ(pumps(), (Lines{"P-1"}));
    run(area, &zel_DbNetworkInfo::pasteObjects);
    EXPECT_EQ(pumps(), (Lines{"P-1", "P-1"}));
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), before);
}

}  // namespace network_new_entries_test
