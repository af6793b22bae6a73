// The purge of graphics that lie in no drawing as a user of the information
// program reaches it (its own start-up, real clicks): with the project row
// picked, Extra > Clean database > Remove unused graphics offers the plant's graphic that
// lies in no drawing; the user picks it and confirms, it goes, and the plant,
// left without a real graphic, is offered in the second table, which the user
// leaves without a choice: the plant stays.

#include "VskrInfoUser_run.h"
#include "VskrInfo_cells.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_TableDialog.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <QTableView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vskrinfo_user_purge_test {

using namespace vskrinfo_user;
using vskrinfo_test::cellText;

// What each table of the run listed, in the order they came: the rows'
// texts of the first two columns.
std::vector<std::vector<std::wstring>> g_tables;
int g_sights = 0;
const zel_InfoObject* g_lastDialog = nullptr;

zel_WorldObject* demoPlant()
{
    PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            std::string(object->type().asChar()) == "ZEL-PLNT")
            return object;
    return nullptr;
}

std::size_t graphicsOf(zel_ObjectWithGraphic* object)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    object->getObjectGraphics(graphics);
    return graphics.count();
}

Case purge()
{
    Case c;
    c.name = "project row picked: Extra > Clean database > Remove unused graphics, the graphic chosen";
    c.via = Via::Menu;
    c.path = {L"MENU_EXTRA", L"MENU_CLEANDB", L"MENU_REMUNUSEDGRAPHICS"};
    c.before = [](World& world) {
        g_tables.clear();
        g_sights = 0;
        g_lastDialog = nullptr;
        pickTreeRowOfType(world, "Project");
    };
    c.expected = [] { return std::string("dialog:Tabelleallgemein"); };
    c.confirm = true;
    // In the first table the user clicks the one row; the second is left
    // without a choice.
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* table = dynamic_cast<zel_TableDialog*>(&dialog);
        if (table == nullptr || table->tableView() == nullptr)
            return false;
        if (g_sights++ > 0)
            return true;
        auto* grid = qobject_cast<QTableView*>(vskrinfo_test::widgetOf(table->tableView()->table()));
        if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() == 0)
            return false;
        const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
        postMouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        postMouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        return true;
    };
    c.inside = [](zel_InfoObject& dialog) -> std::string {
        auto* table = dynamic_cast<zel_TableDialog*>(&dialog);
        zel_TableView* view = table != nullptr ? table->tableView() : nullptr;
        if (view == nullptr)
            return std::string();
        std::vector<std::wstring> rows;
        for (int row = 0; row < view->rowCount(); ++row)
            rows.push_back(cellText(*view, row, 0) + L" | " + cellText(*view, row, 1) + L" | " +
                           cellText(*view, row, 2));
        // The walk looks at an open dialog more than once: a table is noted
        // once, when it first shows.
        if (g_tables.empty() || g_lastDialog != &dialog || g_tables.back() != rows)
            g_tables.push_back(rows);
        g_lastDialog = &dialog;
        return std::string();
    };
    c.effect = [](World&) -> std::string {
        if (g_tables.size() != 2)
            return std::to_string(g_tables.size()) + " tables were shown, not the graphics' and the objects'";
        if (g_tables[0].size() != 1)
            return std::to_string(g_tables[0].size()) + " graphics were offered, not the plant's one";
        if (g_tables[1].size() != 1 || g_tables[1][0].find(shown(L"ZEL-PLNT").toStdWString()) == std::wstring::npos)
            return "the second table does not offer the plant alone";
        zel_WorldObject* plant = demoPlant();
        if (plant == nullptr)
            return std::string("the plant left with its graphic, unchosen");
        return graphicsOf(plant) == 0 ? std::string() : std::string("the plant keeps its graphic");
    };
    return c;
}

std::vector<Case> purgeCases()
{
    return {purge()};
}

class InfoPurgeTest : public InfoUserRun {};

TEST_F(InfoPurgeTest, AGraphicInNoDrawingIsChosenAndGoesAndItsObjectIsOffered)
{
    makeDemo(12);
    // The demo's plant gets a 2D graphic that lies in no drawing.
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
    zel_WorldObject* plant = demoPlant();
    ASSERT_NE(plant, nullptr);
    ASSERT_EQ(graphicsOf(plant), 0u);
    zel_GraphicKey key;
    key.setReality(zel_GraphicKey::Real2D);
    key.setViewType(zel_String("ZELEPID"));
    {
        zel_GraphicEntry entry(plant->graphicEntryManager(), key, zel_UcString(L"block.dwg"), plant->type(), 0,
                               zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        plant->addGraphicEntry(&entry);
    }
    zel_GraphicEntry* handle = plant->findGraphicEntry(key, false);
    ASSERT_NE(handle, nullptr);
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(*handle);
    zel_GraphicEntry::deleteEntry(&handle);
    plant->addObjectGraphic(graphic);
    ASSERT_EQ(graphicsOf(plant), 1u);
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
    db->closeSession(true);

    const std::vector<Case> cases = purgeCases();
    const Walked walked = run(cases);
    expectWalked(walked, cases);

    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
    plant = demoPlant();
    ASSERT_NE(plant, nullptr) << "the plant was deleted although the user chose nothing";
    EXPECT_EQ(graphicsOf(plant), 0u) << "the graphic the user chose is still the plant's";
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
    db->closeSession(true);
}
const WalkedTableRegistration kPurge({"InfoPurgeTest.AGraphicInNoDrawingIsChosenAndGoesAndItsObjectIsOffered",
                                      purgeCases});

}  // namespace vskrinfo_user_purge_test
