// The object slide manager: the graphics of one object, adding, removing and
// editing them, the rights rule of its buttons, and that cancel gives the
// object back exactly the entry links it had.

#include "slides_world.h"

#include "BitmapDllList.h"
#include "info_test_support.h"
#include "kit.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "win_test_support.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicManagementInfo.h"
#include "zel_SldView.h"
#include "zel_SlideStrip.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace slides_objectmanager_test_cpp {

using Lines = std::vector<std::string>;

// The graphic entry dialog as the user would work it: a change to the entry,
// then OK or cancel.
class EditingManager : public zel_GraphicManagementInfo {
public:
    std::function<bool(zel_GraphicEntry&)> edit = [](zel_GraphicEntry&) { return true; };
    int edits = 0;

protected:
    bool editEntry(zel_GraphicEntry& entry, bool) override
    {
        ++edits;
        return edit(entry);
    }
};

class ObjectSlideManagerTest : public slidestest::SlidesWorld {
protected:
    void SetUp() override
    {
        SlidesWorld::SetUp();
        mainView = std::make_unique<infotest::MainViewScope>();
        pump = object("ZEL-PUMP");
        pump->setName(zel_UcString(L"P-101"));
        ow_UtilityContext::instance().entryCollection()->clear();
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().entryCollection()->clear();
        mainView.reset();
        SlidesWorld::TearDown();
    }
    static bool enabled(zel_GraphicManagementInfo& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(vc_String(name));
        return control != nullptr && control->isEnabled();
    }
    // "new", "delete", "zoom": the buttons enabled, in that order.
    static std::string buttons(zel_GraphicManagementInfo& dialog)
    {
        std::string text;
        text += enabled(dialog, L"newgraphic") ? "new " : "- ";
        text += enabled(dialog, L"deletegraphic") ? "delete " : "- ";
        text += enabled(dialog, L"zoomslide") ? "zoom" : "-";
        return text;
    }
    static int shownViews(zel_GraphicManagementInfo& dialog)
    {
        int shown = 0;
        for (int i = 0; i < zel_SlideStrip::kViews; ++i)
            if (dialog.strip().view(i) != nullptr && !dialog.strip().view(i)->isHidden())
                ++shown;
        return shown;
    }

    std::unique_ptr<infotest::MainViewScope> mainView;
    zel_WorldObject* pump = nullptr;
};

TEST_F(ObjectSlideManagerTest, TheButtonsFollowTheRowsAndTheCreateRight)
{
    struct Case {
        const char* what;
        bool defaultObject;
        bool mayCreate;
        int graphics;
        std::string buttons;
    };
    const std::vector<Case> cases = {
        {"no graphics", false, true, 0, "new - -"},
        {"graphics", false, true, 2, "new delete zoom"},
        {"a default object, the type may be created", true, true, 1, "new delete zoom"},
        {"a default object, the type may not be created", true, false, 1, "- - zoom"},
        {"a plant object, the type may not be created", false, false, 1, "new delete zoom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* shown = object("ZEL-PUMP");
        for (int i = 0; i < c.graphics; ++i)
            link(shown, (L"\\g" + std::to_wstring(i) + L".dwg").c_str());
        shown->setObjectState(c.defaultObject ? 0 : 2);
        if (!c.mayCreate)
            ow_UserManager::instance()->setDefaultRightsReadOnly();
        EditingManager dialog;
        std::string states;
        std::string afterEdit;
        int views = -1;
        core.script()
            .then([&] {
                states = buttons(dialog);
                views = shownViews(dialog);
                dialog.onGraphicEntry();
                afterEdit = buttons(dialog);
            })
            .close();
        dialog.runForObject(shown, zel_String());
        EXPECT_EQ(states, c.buttons);
        EXPECT_EQ(afterEdit, c.buttons) << "an edit keeps the rights rule";
        EXPECT_EQ(views, c.graphics);
        if (!c.mayCreate)
            ow_UserManager::instance()->restoreDefaultRights();
    }
}

TEST_F(ObjectSlideManagerTest, TheLabelNamesTheObjectAfterItsLabel)
{
    pump->setPropertyText(vc_String(L"ZEL_LABEL"), vc_String(L"Pump"), false);
    EditingManager dialog;
    std::wstring label;
    core.script().then([&] { label = dialog.findControl(L"objectlabel")->text(); }).close();
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(label, L"Pump - P-101");
}

// The object button shows the picture of the object's type ("OM_" and the
// type code, from the extension picture folders) with margins of 3, and is
// disabled whether or not a picture was found.
TEST_F(ObjectSlideManagerTest, TheObjectButtonShowsTheTypesPictureAndIsDisabled)
{
    const std::string pictures = dir.file("pictures");
    std::filesystem::create_directories(pictures);
    // A picture file of the pump's type only (the header is what the list reads).
    wintest::writeBytes(pictures + "/OM_ZEL-PUMP.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10"
                                                                   "\x08\x06\0\0\0",
                                                                   29));
    rewriteIni("EXTENSION_BITMAP_FOLDERS=" + pictures + "\n");
    BitmapDllList::instance().loadLibraries();
    const struct {
        const char* type;
        std::vector<std::wstring> drawn;
    } cases[] = {{"ZEL-PUMP", {L"OM_ZEL-PUMP@3,3"}}, {"ZEL-VALV", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        zel_WorldObject* shown = object(c.type);
        EditingManager dialog;
        std::vector<std::wstring> drawn;
        bool enabled = true;
        core.script()
            .then([&] {
                VWindow* button = dialog.findControl(vc_String(L"objectbutton"));
                if (button == nullptr)
                    return;
                enabled = button->isEnabled();
                for (const VWindow::Drawing& d : button->drawings())
                    drawn.push_back(d.bitmap + L"@" + std::to_wstring(d.x) + L"," + std::to_wstring(d.y));
            })
            .close();
        dialog.runForObject(shown, zel_String());
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_FALSE(enabled);
    }
    rewriteIni("");
    BitmapDllList::instance().loadLibraries();
}

TEST_F(ObjectSlideManagerTest, ANewGraphicCopiesTheCurrentEntryOrStartsFromTheFirstKey)
{
    link(pump, L"\\set.dwg", "SYMBOL", 2, 4);
    EditingManager dialog;
    core.script().then([&] { dialog.onNewGraphic(); }).then([&] { dialog.okPressed(); });
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(linkDump(pump), (Lines{"\\set.dwg;SYMBOL;SYMBOL;4;1.000000;", "\\set.dwg;SYMBOL;SYMBOL;0;1.000000;"}))
        << "a copy of a construction set becomes a plain graphic";

    // A copy of a plain graphic unchanged is the entry the object has.
    EditingManager again;
    core.script()
        .then([&] {
            again.list()->setCurrentRow(1);
            again.onNewGraphic();
        })
        .then([&] { again.okPressed(); });
    again.runForObject(pump, zel_String());
    EXPECT_EQ(filesOf(pump).size(), 2u);

    // Without a current row: the first of the keys in effect, an empty symbol, scale 1.
    zel_WorldObject* bare = object("ZEL-VALV");
    zel_GraphicKey top = key("TOP", 0, 2);
    ow_UtilityContext::instance().entryCollection()->append(&top);
    EditingManager fresh;
    core.script().then([&] { fresh.onNewGraphic(); }).then([&] { fresh.okPressed(); });
    fresh.runForObject(bare, zel_String());
    EXPECT_EQ(linkDump(bare), Lines{";3D;TOP;0;1.000000;"});
    ow_UtilityContext::instance().entryCollection()->clear();

    // Without keys in effect: a default key.
    zel_WorldObject* other = object("ZEL-VALV");
    EditingManager plain;
    core.script().then([&] { plain.onNewGraphic(); }).then([&] { plain.okPressed(); });
    plain.runForObject(other, zel_String());
    EXPECT_EQ(linkDump(other), Lines{";SYMBOL;;0;1.000000;"});
}

TEST_F(ObjectSlideManagerTest, ANewGraphicCancelledInItsDialogLeavesTheObject)
{
    link(pump, L"\\a.dwg");
    EditingManager dialog;
    dialog.edit = [](zel_GraphicEntry& entry) {
        entry.setUserLayer(zel_UcString(L"MINE"));
        return false;
    };
    std::size_t rows = 0;
    core.script().then([&] {
        dialog.onNewGraphic();
        rows = dialog.rows().count();
        dialog.okPressed();
    });
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(linkDump(pump), Lines{"\\a.dwg;SYMBOL;SYMBOL;0;1.000000;"});
}

TEST_F(ObjectSlideManagerTest, RemovingAGraphicAsksFirst)
{
    link(pump, L"\\a.dwg");
    EditingManager dialog;
    std::size_t rowsAfterNo = 0;
    std::string buttonsAfterYes;
    int viewsAfterYes = -1;
    core.script()
        .then([&] {
            dialog.onDeleteGraphic();
            rowsAfterNo = dialog.rows().count();
        })
        .answer(ui::kAnswerNo)
        .then([&] {
            dialog.onDeleteGraphic();
            buttonsAfterYes = buttons(dialog);
            viewsAfterYes = shownViews(dialog);
            dialog.okPressed();
        })
        .answer(ui::kAnswerYes);
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(rowsAfterNo, 1u) << "no keeps the graphic";
    ASSERT_EQ(core.messageBoxes().size(), 2u);
    EXPECT_EQ(core.messageBoxes().front().text, L"ASK_DELETEGRAPHIC");
    EXPECT_EQ(buttonsAfterYes, "new - -");
    EXPECT_EQ(viewsAfterYes, 0);
    EXPECT_TRUE(filesOf(pump).empty()) << "removed at OK";
}

TEST_F(ObjectSlideManagerTest, CancelGivesTheObjectBackItsEntryLinks)
{
    link(pump, L"\\a.dwg");
    link(pump, L"\\b.dwg", "TOP", 0);
    link(pump, L"\\c.dwg", "SIDE", 1);
    const Lines before = linkDump(pump);
    EditingManager dialog;
    dialog.edit = [](zel_GraphicEntry& entry) {
        entry.setUserLayer(zel_UcString(L"EDITED"));
        return true;
    };
    Lines during;
    core.script()
        .then([&] {
            dialog.list()->setCurrentRow(0);
            dialog.onDeleteGraphic();
        })
        .answer(ui::kAnswerYes)
        .then([&] {
            dialog.list()->setCurrentRow(0);
            dialog.onGraphicEntry();
            ow_UtilityContext::instance().entryCollection()->clear();
            dialog.list()->setCurrentRow(1);
            dialog.onNewGraphic();
            during = linkDump(pump);
        })
        .close();
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(during, (Lines{"\\b.dwg;3D;TOP;0;1.000000;EDITED", "\\c.dwg;2D;SIDE;0;1.000000;",
                             "\\c.dwg;2D;SIDE;0;1.000000;EDITED"}))
        << "deleted, edited and added while the dialog runs";
    EXPECT_EQ(linkDump(pump), before) << "cancel undoes all three";
}

TEST_F(ObjectSlideManagerTest, ACancelledEditRestoresTheSharedEntry)
{
    link(pump, L"\\a.dwg");
    link(pump, L"\\b.dwg", "TOP", 0);
    zel_WorldObject* twin = object("ZEL-PUMP");
    link(twin, L"\\a.dwg");
    EditingManager dialog;
    dialog.edit = [](zel_GraphicEntry& entry) {
        entry.setScale(2, 2, 2);
        entry.setUserLayer(zel_UcString(L"CHANGED"));
        return false;
    };
    std::wstring rowLayer;
    Lines whileOpen;
    core.script().then([&] {
        dialog.list()->setCurrentRow(0);
        dialog.onGraphicEntry();
        rowLayer = dialog.list()->rowObject(0)->getPropertyValue(L"P_userlayer").wstr();
        whileOpen = linkDump(pump);
        dialog.okPressed();
    });
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(dialog.edits, 1);
    EXPECT_EQ(whileOpen, (Lines{"\\a.dwg;SYMBOL;SYMBOL;0;1.000000;", "\\b.dwg;3D;TOP;0;1.000000;"}));
    EXPECT_EQ(rowLayer, L"") << "the rows stay as they were";
    EXPECT_EQ(linkDump(twin), Lines{"\\a.dwg;SYMBOL;SYMBOL;0;1.000000;"}) << "the shared entry never changed";

    // Accepted: the rows are rebuilt with the new texts and the link stays moved.
    EditingManager accepting;
    accepting.edit = [](zel_GraphicEntry& entry) {
        entry.setUserLayer(zel_UcString(L"CHANGED"));
        return true;
    };
    core.script().then([&] {
        accepting.list()->setCurrentRow(1);
        accepting.onGraphicEntry();
        rowLayer = accepting.list()->rowObject(1)->getPropertyValue(L"P_userlayer").wstr();
        accepting.okPressed();
    });
    accepting.runForObject(pump, zel_String());
    EXPECT_EQ(rowLayer, L"CHANGED");
    EXPECT_EQ(linkDump(pump), (Lines{"\\a.dwg;SYMBOL;SYMBOL;0;1.000000;", "\\b.dwg;3D;TOP;0;1.000000;CHANGED"}));
    EXPECT_EQ(linkDump(twin), Lines{"\\a.dwg;SYMBOL;SYMBOL;0;1.000000;"});
}

TEST_F(ObjectSlideManagerTest, TheRowMenuAddsThePropertyAssignment)
{
    link(pump, L"\\a.dwg");
    EditingManager dialog;
    std::vector<std::wstring> labels;
    core.script()
        .then([&] {
            core.rightButtonDown(dialog.strip().view(0)->handle(), 5, 5);
            labels = menuLabels(dialog.popupMenu());
        })
        .answer(0)
        .close();
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"MENU_GRAPHICENTRY", L"MENU_PROPASSIGN", L"-", L"MENU_DETAILVIEW"}));
}

}  // namespace slides_objectmanager_test_cpp

namespace slides_objectmanager_test_cpp {

TEST_F(ObjectSlideManagerTest, TheGraphicEntryDialogOpensOnTheCurrentRowsEntry)
{
    link(pump, L"\\a.dwg");
    link(pump, L"\\b.dwg", "TOP", 0);
    const Lines before = linkDump(pump);
    zel_GraphicManagementInfo dialog;
    std::string opened;
    core.script()
        .then([&] {
            dialog.list()->setCurrentRow(1);
            dialog.onGraphicEntry();
        })
        .then([&] {
            VWindow* shown = VNotifier::instance().modalTop();
            opened = shown != nullptr ? shown->classOf().name() : "none";
        })
        .close()
        .then([&] { dialog.okPressed(); });
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(opened, "zel_GraphicEntryInfo");
    EXPECT_EQ(linkDump(pump), before) << "cancelled in the entry dialog";
}

}  // namespace slides_objectmanager_test_cpp
