// The tree view's import of the documents its objects name in
// "MPDOCUFILE", the structure added to a copy, and the narrow wildcard
// comparison, on the stored tree world.

#include "tree_events_support.h"

#include "PClass.h"
#include "ow_Document.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel_TreeView_frame_test_cpp {

using treetest::narrow;

class TreeFrameTest : public treeevents::EventWorld {
protected:
    void SetUp() override
    {
        EventWorld::SetUp();
        // New documents are made from the definition object of the generic type.
        auto* definition = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        definition->setType("ZEL-RDOC");
        definition->setName(zel_UcString(L"document"));
        ow_GlobalContext::instance().objectManager()->addDefinitionObject(definition);
    }
    // A document of the project recording the data sheet of the file.
    ow_Document* document(const wchar_t* file)
    {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType("ZEL-RDOC");
        project->addWorldObject(made);
        made->setName(zel_UcString(file));
        made->setPropertyText(vc_String(L"MPDOCUFILE"), vc_String(sheet(file).c_str()), false);
        return made;
    }
    // The path of a data-sheet file of the catalogue.
    static std::wstring sheet(const wchar_t* file)
    {
        return vc_Environment::catalogPath().wstr() + L"\\Kelvorn\\DataSheet\\" + file;
    }
    // The plant object's data-sheet files ("|"-separated).
    static void names(zel_PropertyObject* object, const wchar_t* files)
    {
        object->setPropertyText(vc_String(L"KELVORNDOCUFILE"), vc_String(files), false);
    }
    // The documents of the project that record the file.
    std::vector<ow_Document*> documentsOf(const wchar_t* file)
    {
        std::vector<ow_Document*> found;
        vc_Collection<zel_PropertyObject> all;
        project->getDocuments(all);
        for (std::uint32_t i = 0; i < all.count(); ++i)
            if (auto* d = dynamic_cast<ow_Document*>(all.at(i)))
                if (d->getDataSheetFileName().wstr() == sheet(file))
                    found.push_back(d);
        return found;
    }
    // The view on the world with the object selected.
    zel_TreeView* viewSelecting(zel_PropertyObject* object)
    {
        zel_TreeView* view = buildView(treetest::kStructureTree, 4);
        EXPECT_NE(view->treeControl()->selectObject(object), 0u);
        return view;
    }
};

TEST_F(TreeFrameTest, ImportCreatesOneDocumentPerMissingFileAndLinksItBelowEveryObjectNamingIt)
{
    ow_Document* existing = document(L"pump.pdf");
    names(pump, L"pump.pdf|motor.pdf");
    names(motor, L"motor.pdf");
    names(pipe1, L"pipe.dwg");
    names(valve, L"valve.pdf");  // outside the selected unit
    const std::size_t documentsBefore = [&] {
        vc_Collection<zel_PropertyObject> all;
        project->getDocuments(all);
        return static_cast<std::size_t>(all.count());
    }();

    viewSelecting(unit1)->importReferencedDocuments();

    ASSERT_EQ(documentsOf(L"pump.pdf").size(), 1u) << "the file that has a document gets no second one";
    EXPECT_EQ(documentsOf(L"pump.pdf")[0], existing);
    ASSERT_EQ(documentsOf(L"motor.pdf").size(), 1u) << "two objects naming one missing file: one document";
    ASSERT_EQ(documentsOf(L"pipe.dwg").size(), 1u);
    EXPECT_TRUE(documentsOf(L"valve.pdf").empty()) << "only the selected object and what lies below it";
    vc_Collection<zel_PropertyObject> all;
    project->getDocuments(all);
    EXPECT_EQ(all.count(), documentsBefore + 2);

    ow_Document* motorDocument = documentsOf(L"motor.pdf")[0];
    EXPECT_TRUE(holds(pump, existing, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(holds(pump, motorDocument, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(holds(motor, motorDocument, ow_LinkKind::STRUCTURE));
    EXPECT_TRUE(holds(pipe1, documentsOf(L"pipe.dwg")[0], ow_LinkKind::STRUCTURE));
    EXPECT_EQ(motorDocument->project(), project) << "without a document group the new documents go below the project";
    EXPECT_FALSE(holds(existing, existing, ow_LinkKind::STRUCTURE)) << "a document is not linked below itself";
}

// The other windows hear of the import once, after its last link: one
// notice run holding the new document and both links, without waiting for
// the notice timer.
TEST_F(TreeFrameTest, TheImportTellsTheOtherWindowsOnceWhenItIsDone)
{
    struct Listener {
        static bool update(void* context, const vc_Collection<vc_LinkAction>& links,
                           const vc_Collection<vc_ChangeAction>&, const vc_Collection<vc_Action>& created,
                           const vc_Collection<vc_DeleteAction>&)
        {
            auto* self = static_cast<Listener*>(context);
            self->runs += 1;
            self->links += static_cast<int>(links.count());
            self->created += static_cast<int>(created.count());
            return true;
        }
        int runs = 0;
        int links = 0;
        int created = 0;
    } listener;
    names(pump, L"shared.pdf");
    names(motor, L"shared.pdf");
    zel_TreeView* view = viewSelecting(unit1);
    zel_UpdateManagerInfo::instance()->flush(false);  // what building the world announced
    db->commit();  // the world as the program finds it: stored, so a change marks changes pending
    zel_UpdateManager::instance()->addObserver(&listener, &Listener::update, nullptr, nullptr, nullptr, nullptr);
    view->importReferencedDocuments();
    zel_UpdateManager::instance()->removeObserver(&listener);
    ASSERT_EQ(documentsOf(L"shared.pdf").size(), 1u);
    EXPECT_EQ(listener.runs, 1) << "one notice run, after the work";
    EXPECT_GE(listener.created, 1) << "the new document";
    EXPECT_GE(listener.links, 2) << "the links below both objects";
}

TEST_F(TreeFrameTest, ImportWithNothingMissingOnlyLinksAndWithoutSelectionDoesNothing)
{
    ow_Document* existing = document(L"unit.pdf");
    names(unit2, L"unit.pdf");
    makeView()->importReferencedDocuments();  // no tree, no selected object
    EXPECT_FALSE(holds(unit2, existing, ow_LinkKind::STRUCTURE));

    viewSelecting(unit2)->importReferencedDocuments();
    EXPECT_TRUE(holds(unit2, existing, ow_LinkKind::STRUCTURE));
    EXPECT_EQ(documentsOf(L"unit.pdf").size(), 1u);
}

// The structure added to a copy: the answer of the three-button question
// (the script answers with the button's number), and no question where none is due.
TEST_F(TreeFrameTest, StructureCopyAsksOnceAndTakesTheWholeDepth)
{
    zel_TreeView* view = buildView();
    const auto copyOf = [&](zel_PropertyObject* first, int answer, bool& result) {
        ui::Core::instance().script().clear();
        if (answer != 0)
            ui::Core::instance().script().answer(answer);
        vc_Collection<zel_PropertyObject> objects;
        objects.append(first);
        result = view->addStructureToCopy(objects);
        EXPECT_TRUE(ui::Core::instance().script().empty()) << "the question was asked as expected";
        std::vector<std::string> out;
        for (std::uint32_t i = 1; i < objects.count(); ++i)
            out.push_back(narrow(objects.at(i)->name()));
        return out;
    };
    area1->setKindCode(1);
    pipe1->setKindCode(1);
    bool goesOn = false;
    const std::vector<std::string> whole = copyOf(area1, 1, goesOn);
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(whole.size(), 11u) << "every level below, each object once";
    EXPECT_NE(std::find(whole.begin(), whole.end(), "Pipe 1"), whole.end()) << "the second level too";
    EXPECT_TRUE(copyOf(area1, 2, goesOn).empty());
    EXPECT_TRUE(goesOn) << "no: the object alone";
    EXPECT_TRUE(copyOf(area1, 3, goesOn).empty());
    EXPECT_FALSE(goesOn) << "cancel gives up the copy";

    EXPECT_TRUE(copyOf(pipe1, 0, goesOn).empty()) << "nothing below: no question";
    EXPECT_TRUE(goesOn);
    EXPECT_TRUE(copyOf(project, 0, goesOn).empty()) << "a project: no question";
    area2->setKindCode(0);
    EXPECT_TRUE(copyOf(area2, 0, goesOn).empty()) << "kind code 0: no question";
    area2->setType("ZEL-CSET");
    area2->setKindCode(1);
    EXPECT_EQ(copyOf(area2, 0, goesOn).size(), 5u) << "a construction set takes its structure unasked";
    EXPECT_TRUE(goesOn);
    vc_Collection<zel_PropertyObject> none;
    EXPECT_TRUE(view->addStructureToCopy(none));
}

TEST(TreeViewWildcard, MatchesNarrowTexts)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool match;
    } cases[] = {
        {"Pump 1", "Pump*", true, true},  {"Pump 1", "pump*", true, false},  {"Pump 1", "pump*", false, true},
        {"Pump 1", "P?mp 1", true, true}, {"Pump 1", "Pipe*", false, false}, {"", "*", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_TreeView::wildcardMatch(zel_String(c.text), zel_String(c.pattern), c.caseSensitive), c.match)
            << c.text << " / " << c.pattern;
}

}  // namespace zel_TreeView_frame_test_cpp
