// A new object from the catalogue selector: the tree's "selector" insert
// lists the articles of the catalogue file, narrows them by the search text,
// and the chosen one becomes a new plant object with the article's values,
// the one object of insert mode; cancel, a missing file and a session
// without object manager start nothing, and the last two say why.

#include "tree_commands_support.h"

#include "InstallationCatalogue.h"
#include "SqliteCatalog.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "vc_KelvornObject.h"
#include "win_test_support.h"
#include "zel_CatalogSelector.h"
#include "zel_CatalogueSelector.h"
#include "zel_InfoSystemManager.h"

namespace treecatalogue {
namespace {

class TreeCatalogue : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        path = dir.file("catalogue.sqlite");
        {
            SqliteCatalog catalog(path, SqliteCatalog::Mode::Create);
            ASSERT_TRUE(catalog.isOpen()) << catalog.openError();
            ASSERT_NE(catalog.addEntry(L"C1", L"ZEL-PUMP", {{L"DESCRIPTION", L"Pump fifty"}, {L"DN", L"DN50"}}), 0);
            ASSERT_NE(catalog.addEntry(L"C1", L"ZEL-VALV", {{L"DESCRIPTION", L"Gate valve"}, {L"DN", L"DN80"}}), 0);
        }
        file = std::make_unique<wintest::ScopedEnv>("CATALOG_FILE", path);
        // The valve's template in the session's object manager; the pump has none.
        zel_WorldObject* valveTemplate = world("ZEL-VALV");
        valveTemplate->setName(zel_UcString(L"Valve template"));
        ASSERT_NE(ow_GlobalContext::instance().objectManager()->addDefaultObject(valveTemplate), nullptr);
        // The selector's dialog belongs to the program's main view, as in
        // the program.
        frame = std::make_unique<zel_InfoSystemManager>(false);
        giu_GuiContext::instance().setMainView(frame.get());
    }
    void TearDown() override
    {
        ui::Core::instance().script().clear();
        giu_GuiContext::instance().setMainView(&mainView);
        frame.reset();
        file.reset();
        TreeCommandWorld::TearDown();
    }
    // The selector's next run: the search text typed, what it lists noted,
    // the first row chosen with OK (or cancel).
    void answerSelector(const std::wstring& search, bool ok)
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([this, search, ok, &core] {
            auto* dialog = dynamic_cast<zel_CatalogueSelectorDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr) << "the selector runs";
            ASSERT_NE(dialog->searchLine(), nullptr);
            ASSERT_NE(dialog->articleList(), nullptr);
            dialog->searchLine()->setText(search);
            dialog->searchLine()->textChanged();
            listed.clear();
            for (const SqliteCatalog::Article& article : dialog->listed())
                listed.push_back(article.typeCode);
            EXPECT_EQ(dialog->articleList()->rowCount(), static_cast<int>(listed.size()));
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }
    std::string path;
    std::unique_ptr<wintest::ScopedEnv> file;
    std::unique_ptr<zel_InfoSystemManager> frame;
    std::vector<std::wstring> listed;
};

TEST_F(TreeCatalogue, TheChosenArticleBecomesTheObjectOfInsertMode)
{
    zel_TreeView* view = selecting(area2);
    answerSelector(L"valve", true);
    view->insertNewObject();
    EXPECT_TRUE(ui::Core::instance().script().empty()) << "the selector was shown";
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"ZEL-VALV"}));
    zel_PropertyObject* made = zel_TreeView::draggedObject;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->type().asChar()), "ZEL-VALV");
    EXPECT_EQ(made->getPropertyValue(L"DN").wstr(), L"DN80");
    EXPECT_EQ(made->getPropertyValue(L"DESCRIPTION").wstr(), L"Gate valve");
    EXPECT_EQ(zel_TreeView::dragState(), zel_TreeView::Insert);

    // A new choice lets the first object go; cancel starts nothing.
    answerSelector(L"", false);
    view->insertNewObject();
    EXPECT_EQ(listed.size(), 2u) << "every article without a search text";
    EXPECT_EQ(zel_TreeView::draggedObject, nullptr);
}

TEST_F(TreeCatalogue, WhatCannotWorkIsTold)
{
    zel_TreeView* view = selecting(area2);
    {
        wintest::ScopedEnv missing("CATALOG_FILE", dir.file("nothing-here.sqlite"));
        messages.shown.clear();
        view->insertNewObject();
        EXPECT_TRUE(ui::Core::instance().script().empty());
        EXPECT_EQ(zel_TreeView::draggedObject, nullptr);
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_NE(messages.shown.back().find(L"nothing-here.sqlite"), std::wstring::npos);
    }
    // Without a registered object manager the definition database's is
    // taken, as the object manager window takes it.
    zel_ObjectManager* rules = ow_GlobalContext::instance().objectManager();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    answerSelector(L"pump", true);
    messages.shown.clear();
    view->insertNewObject();
    EXPECT_NE(ow_GlobalContext::instance().objectManager(), nullptr) << "the definition database's object manager";
    EXPECT_FALSE(shown(L"INFO_CATALOGUE_NOOBJECTMANAGER"));
    ow_GlobalContext::instance().setObjectManager(rules);
    view->clearInsertObjects();

    // An article of a type the object manager cannot make.
    answerSelector(L"pump", true);
    messages.shown.clear();
    view->insertNewObject();
    EXPECT_EQ(zel_TreeView::draggedObject, nullptr);
    EXPECT_TRUE(shown(L"INFO_CATALOGUE_NOOBJECT"));
}

// The catalogue selector's dialog road (choosing an article for an object):
// the article the user chooses is handed out with its values, type and
// class; cancel hands out nothing.
TEST_F(TreeCatalogue, TheDialogSelectorHandsOutTheArticleTheUserChooses)
{
    InstallationCatalogue::instance().close();
    ASSERT_NE(InstallationCatalogue::instance().catalogue(), nullptr) << InstallationCatalogue::file();
    zel_CatalogSelector::Request request;
    vc_KelvornObject item;
    answerSelector(L"valve", true);
    const int chosen = zel_CatalogSelector::selector()->mfc_showSelektor(request, item, 0, false);
    EXPECT_TRUE(ui::Core::instance().script().empty()) << "the selector was shown";
    ASSERT_NE(chosen, 0);
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"ZEL-VALV"}));
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < item.properties.count(); ++i)
        lines.push_back(item.properties.at(i)->copyAsUTF8());
    EXPECT_EQ(lines, (std::vector<std::string>{"Gate valve;DESCRIPTION", "DN80;DN"}));
    EXPECT_EQ(request.typeCode.copyAsUTF8(), "ZEL-VALV");
    EXPECT_EQ(request.catalogId.copyAsUTF8(), "C1");

    vc_KelvornObject none;
    answerSelector(L"", false);
    EXPECT_EQ(zel_CatalogSelector::selector()->mfc_showSelektor(request, none, 0, false), 0);
    EXPECT_TRUE(ui::Core::instance().script().empty());
    EXPECT_EQ(none.properties.count(), 0u);
    giu_GuiContext::instance().setMainView(nullptr);
    InstallationCatalogue::instance().close();
}

}  // namespace
}  // namespace treecatalogue
