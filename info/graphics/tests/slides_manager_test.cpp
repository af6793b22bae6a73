// The slide manager: choosing among given entries, browsing the graphics of
// an object type's default objects by library sheet, and what OK, cancel
// and a double click on a slide hand back.

#include "slides_world.h"

#include "BitmapDllList.h"
#include "kit.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_SldView.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace slides_manager_test_cpp {

class SlideManagerTest : public slidestest::SlidesWorld {
protected:
    // The symbol files of the listed rows, in row order.
    static std::vector<std::string> listedFiles(zel_GraphicSearchInfo& dialog)
    {
        std::vector<std::string> files;
        zel_TableView* list = dialog.list();
        for (int row = 0; list != nullptr && row < list->rowCount(); ++row)
            files.push_back(list->rowObject(row)->getPropertyValue(L"P_drawingname").asChar());
        return files;
    }
    static std::vector<std::string> sheets(zel_GraphicSearchInfo& dialog)
    {
        std::vector<std::string> names;
        for (const zel_UcString& name : dialog.sheetNames())
            names.push_back(narrow(name));
        return names;
    }
    static bool enabled(zel_GraphicSearchInfo& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(vc_String(name));
        return control != nullptr && control->isEnabled();
    }
};

TEST_F(SlideManagerTest, GivenEntriesAreListedInOrderAndTheChosenOneIsReturnedItself)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    link(pump, L"\\pump_a.dwg", "SYMBOL", 2);
    link(pump, L"\\pump_b.dwg", "TOP", 0);
    link(pump, L"\\pump_c.dwg", "SIDE", 1);
    vc_Collection<zel_GraphicEntry> given;
    pump->getGraphicEntries(&given);

    zel_GraphicSearchInfo dialog(nullptr);
    std::vector<std::string> shown;
    std::vector<std::wstring> rowTexts;
    std::vector<std::string> sheetNames;
    bool buttonsOff = false;
    core.script().then([&] {
        shown = listedFiles(dialog);
        sheetNames = sheets(dialog);
        buttonsOff = !enabled(dialog, L"newgraphic") && !enabled(dialog, L"deletegraphic");
        zel_PropertyObject* second = dialog.list()->rowObject(1);
        for (const wchar_t* name : {L"P_grarel", L"P_granorm", L"P_viewtype", L"P_drawingname", L"P_graphictype",
                                    L"P_defaultlayer", L"P_userlayer", L"P_scalex", L"P_scaley", L"P_scalez"})
            rowTexts.push_back(second->getPropertyValue(name).wstr());
        dialog.list()->setCurrentRow(1);
        dialog.okPressed();
    });
    zel_GraphicEntry* chosen = dialog.runSelection(&given, nullptr, L"Choose a graphic");
    EXPECT_EQ(shown, (std::vector<std::string>{"\\pump_a.dwg", "\\pump_b.dwg", "\\pump_c.dwg"}));
    EXPECT_EQ(sheetNames, std::vector<std::string>{"TEXT_TOPTEN"});
    EXPECT_TRUE(buttonsOff);
    EXPECT_EQ(rowTexts, (std::vector<std::wstring>{L"3D", L"\u00D6NORM", L"TOP", L"\\pump_b.dwg", L"BLOCK",
                                                   L"ZEL-PUMP_3D", L"", L"1", L"1", L"1"}));
    EXPECT_EQ(chosen, given.at(1)) << "the given entry itself, not a copy";
    EXPECT_EQ(dialog.loadedDialog()->text(), L"Choose a graphic");
    zel_GraphicEntry::deleteAll(given);
}

TEST_F(SlideManagerTest, CancelReturnsNoneEvenWithACurrentRow)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    link(pump, L"\\pump_a.dwg");
    vc_Collection<zel_GraphicEntry> given;
    pump->getGraphicEntries(&given);
    zel_GraphicSearchInfo dialog(nullptr);
    core.script().then([&] { dialog.list()->setCurrentRow(0); }).close();
    EXPECT_EQ(dialog.runSelection(&given, nullptr, nullptr), nullptr);
    zel_GraphicEntry::deleteAll(given);
}

TEST_F(SlideManagerTest, TheTypesLibrariesAreSheetsOfTheirDefaultObjectsGraphics)
{
    zel_WorldObject* often = defaultObject("ZEL-PUMP", L"often", L"Pumps", 5);
    zel_WorldObject* seldom = defaultObject("ZEL-PUMP", L"seldom", L"Pumps", 1);
    zel_WorldObject* zeta = defaultObject("ZEL-PUMP", L"zeta", L"Special", 0);
    zel_WorldObject* alpha = defaultObject("ZEL-PUMP", L"alpha", L"Special", 0);
    zel_WorldObject* valve = defaultObject("ZEL-VALV", L"valve", L"Pumps", 9);
    link(often, L"\\often.dwg");
    link(often, L"\\often_top.dwg", "TOP", 0);
    link(seldom, L"\\seldom.dwg");
    // The same symbol as another default object's: shown once, with the first entry.
    link(seldom, L"\\often.dwg", "SIDE", 1);
    link(zeta, L"\\zeta.dwg");
    link(alpha, L"\\alpha.dwg");
    link(valve, L"\\valve.dwg");

    zel_GraphicSearchInfo dialog(nullptr);
    std::vector<std::string> names;
    std::vector<std::string> topTen;
    std::vector<std::string> special;
    std::vector<std::string> pumps;
    std::string label;
    core.script().then([&] {
        names = sheets(dialog);
        topTen = listedFiles(dialog);
        label = narrow(zel_UcString(dialog.findControl(L"objectlabel")->text().c_str()));
        dialog.onSheetChanged(2);
        special = listedFiles(dialog);
        dialog.onSheetChanged(1);
        pumps = listedFiles(dialog);
        dialog.list()->setCurrentRow(1);
        dialog.okPressed();
    });
    const zel_String type("ZEL-PUMP");
    zel_GraphicEntry* chosen = dialog.runSelection(nullptr, &type, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"TEXT_TOPTEN", "Pumps", "Special"}));
    EXPECT_EQ(topTen, (std::vector<std::string>{"\\often.dwg", "\\often_top.dwg", "\\seldom.dwg"}))
        << "the used ones, most used first";
    EXPECT_EQ(special, (std::vector<std::string>{"\\alpha.dwg", "\\zeta.dwg"})) << "in name order";
    EXPECT_EQ(pumps, (std::vector<std::string>{"\\often.dwg", "\\often_top.dwg", "\\seldom.dwg"}));
    EXPECT_EQ(label, "ZEL-PUMP");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(narrow(chosen->graphicFileName()), "\\often_top.dwg");
    zel_GraphicEntry::deleteEntry(&chosen);
    EXPECT_EQ(filesOf(often), (std::vector<std::string>{"\\often.dwg", "\\often_top.dwg"}))
        << "the dialog changes no object's graphics";
}

// With a type code the object button shows the type's picture ("OM_", the
// type code and ".bmp", from the extension picture folders) with margins of
// 3; without a type code or without the picture it keeps the layout's look.
TEST_F(SlideManagerTest, TheObjectButtonShowsTheTypesPictureWhenThereIsOne)
{
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    wintest::writeBytes(pictures + "/OM_ZEL-PUMP.BMP.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0"
                                                                       "\x10\x08\x06\0\0\0",
                                                                       29));
    rewriteIni("EXTENSION_BITMAP_FOLDERS=" + pictures + "\n");
    BitmapDllList::instance().loadLibraries();
    // Each type has a graphic to choose, so that the dialog opens.
    link(defaultObject("ZEL-PUMP", L"pump", L"Pumps", 1), L"\\pump.dwg");
    link(defaultObject("ZEL-VALV", L"valve", L"Valves", 1), L"\\valve.dwg");
    const struct {
        const char* what;
        const char* type;  // null: no type code
        std::vector<std::wstring> drawn;
    } cases[] = {{"a type with a picture", "ZEL-PUMP", {L"OM_ZEL-PUMP.bmp@3,3"}},
                 {"a type without", "ZEL-VALV", {}},
                 {"no type code", nullptr, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_GraphicSearchInfo dialog(nullptr);
        std::vector<std::wstring> drawn;
        core.script()
            .then([&] {
                if (VWindow* button = dialog.findControl(vc_String(L"objectbutton")))
                    for (const VWindow::Drawing& d : button->drawings())
                        drawn.push_back(d.bitmap + L"@" + std::to_wstring(d.x) + L"," + std::to_wstring(d.y));
            })
            .close();
        const zel_String type(c.type != nullptr ? c.type : "");
        dialog.runSelection(nullptr, c.type != nullptr ? &type : nullptr, nullptr);
        EXPECT_EQ(drawn, c.drawn);
    }
    rewriteIni("");
    BitmapDllList::instance().loadLibraries();
}

// The graphic entry dialog's "from the object manager" button, with the
// per-user choice of the layer's own slide manager: the slide manager lists
// the graphics of the type's default objects, the chosen one's file is shown
// in its stored form and OK stores it; cancel in the slide manager changes
// nothing.
TEST_F(SlideManagerTest, TheGraphicEntryDialogTakesTheBlockChosenInTheSlideManager)
{
    zel_WorldObject* often = defaultObject("ZEL-PUMP", L"often", L"Pumps", 5);
    link(often, L"\\often.dwg");
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_AR_DIALOG"), vc_String(L"1"));
    const struct {
        const char* what;
        bool chosen;
        std::wstring shown;
        std::wstring stored;
    } cases[] = {{"chosen", true, L"\\often.dwg", L"\\often.dwg"}, {"cancelled", false, L"", L"\\own.dwg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump = object("ZEL-PUMP");
        link(pump, L"\\own.dwg");
        vc_Collection<zel_GraphicEntry> own;
        pump->getGraphicEntries(&own);
        ASSERT_EQ(own.count(), 1u);
        zel_GraphicEntry* handle = own.at(0);
        zel_GraphicEntryInfo entryDialog;
        std::string searched;
        std::wstring shown;
        core.script()
            .then([&] {
                core.click(entryDialog.findControl(vc_String(L"selectblockfromobjmgr"))->handle());
                if (c.chosen)
                    shown = entryDialog.findControl(vc_String(L"blockname"))->text();
                entryDialog.okPressed();
            })
            .then([&] {
                auto* search = kit_cast<zel_GraphicSearchInfo>(VNotifier::instance().modalTop());
                searched = search != nullptr ? "slide manager" : "none";
                if (search == nullptr)
                    return;
                if (!c.chosen) {
                    search->cancelPressed();
                    return;
                }
                search->list()->setCurrentRow(0);
                search->okPressed();
            });
        entryDialog.edit(handle, false);
        EXPECT_EQ(searched, "slide manager");
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(std::wstring(handle->graphicFileName().asWChar()), c.stored);
        zel_GraphicEntry::deleteAll(own);
    }
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_AR_DIALOG"), vc_String(L""));
}

TEST_F(SlideManagerTest, ADoubleClickOnASlideReturnsThatSlidesEntry)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    for (const wchar_t* file : {L"\\a.dwg", L"\\b.dwg", L"\\c.dwg", L"\\d.dwg"})
        link(pump, file);
    vc_Collection<zel_GraphicEntry> given;
    pump->getGraphicEntries(&given);
    zel_GraphicSearchInfo dialog(nullptr);
    std::string third;
    core.script().then([&] {
        zel_SldView* view = dialog.strip().view(2);
        ASSERT_NE(view, nullptr);
        third = narrow(view->fileName());
        core.leftButtonDown(view->handle(), 5, 5);
        core.leftButtonUp(view->handle(), 5, 5);
        core.leftButtonDoubleClick(view->handle(), 5, 5);
        core.leftButtonUp(view->handle(), 5, 5);
    });
    zel_GraphicEntry* chosen = dialog.runSelection(&given, nullptr, nullptr);
    EXPECT_EQ(chosen, given.at(2));
    EXPECT_EQ(third, narrow(given.at(2)->slideFileName()));
    zel_GraphicEntry::deleteAll(given);
}

TEST_F(SlideManagerTest, TheRowMenuOffersTheEntryAndTheDetailView)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    link(pump, L"\\a.dwg");
    vc_Collection<zel_GraphicEntry> given;
    pump->getGraphicEntries(&given);
    zel_GraphicSearchInfo dialog(nullptr);
    std::vector<std::wstring> labels;
    core.script()
        .then([&] {
            core.rightButtonDown(dialog.strip().view(0)->handle(), 5, 5);
            labels = menuLabels(dialog.popupMenu());
        })
        .answer(0)
        .close();
    dialog.runSelection(&given, nullptr, nullptr);
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"MENU_GRAPHICENTRY", L"-", L"MENU_DETAILVIEW"}));
    zel_GraphicEntry::deleteAll(given);
}

}  // namespace slides_manager_test_cpp

namespace slides_manager_test_cpp {

TEST_F(SlideManagerTest, TheDrawingFilterKeepsTheKeysTheOpenDrawingLists)
{
    zel_WorldObject* pump = defaultObject("ZEL-PUMP", L"pump", L"Pumps", 3);
    link(pump, L"\\symbol.dwg", "SYMBOL", 2);
    link(pump, L"\\top.dwg", "TOP", 0);
    auto* drawing = makeIn<zel_CadDrawing>(project());
    vc_Collection<zel_GraphicKey> keys;
    zel_GraphicKey top = key("TOP", 0);
    keys.append(&top);
    drawing->setGraphicKeys(keys);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    const zel_String type("ZEL-PUMP");
    struct Case {
        bool filter;
        std::vector<std::string> files;
    };
    for (const Case& c : {Case{false, {"\\symbol.dwg", "\\top.dwg"}}, Case{true, {"\\top.dwg"}}}) {
        SCOPED_TRACE(c.filter ? "filtered" : "all");
        zel_GraphicSearchInfo dialog(nullptr);
        dialog.setDrawingFilter(c.filter);
        std::vector<std::string> listed;
        core.script().then([&] { listed = listedFiles(dialog); }).close();
        EXPECT_EQ(dialog.runSelection(nullptr, &type, nullptr), nullptr);
        EXPECT_EQ(listed, c.files);
    }
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
}

}  // namespace slides_manager_test_cpp
