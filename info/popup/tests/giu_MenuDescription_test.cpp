// The menu description files on a popup menu: which lines apply, what HIDE,
// SHOW, ADD and SORT do to the entries and separators in the three position
// modes (as golden menu dumps), the design listing and the damaged lines.

#include "giu_MenuDescriptionSteps.h"
#include "giu_MenuDump.h"
#include "giu_MenuFile.h"
#include "giu_PopupUtil.h"

#include "info_test_support.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "zel_LangInterface.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace giu_MenuDescription_test {

namespace fs = std::filesystem;

std::string golden(const std::string& name)
{
    std::ifstream in(fs::path(__FILE__).parent_path() / "fixtures" / "menus" / (name + ".txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char kTexts[] = "MENU_OPEN=Open\n"
                      "MENU_COPY=Copy\n"
                      "MENU_PASTE=Paste\n"
                      "MENU_CUT=Cut\n"
                      "MENU_PROPS=Properties\n"
                      "MENU_PRINT=Print\n"
                      "MENU_GROUP=More\n"
                      "MENU_EDIT=Edit\n"
                      "TEXT_DELETE=Delete %s\n"
                      "ZEL-PIPE=Pipe\n"
                      "MENU_ADDTABSELOBJS_TEXT1=Add\n"
                      "MENU_ADDTABSELOBJS_TEXT2= to the table\n"
                      "MENU_MERGETABSELOBJS_TEXT1=Merge\n"
                      "MENU_MERGETABSELOBJS_TEXT2= into the table\n";

class MenuDescriptionTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        wintest::writeBytes(dir.file("menu.lng"), kTexts);
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("menu.lng").c_str())));
    }

    // The first count entries of a menu as a tree view builds it, with a
    // greyed and a checked entry to show that moved entries keep their state.
    void fill(VMenu& menu, std::size_t count = 7)
    {
        const wchar_t* labels[] = {L"Open", L"Copy", L"Paste", L"Cut", L"Properties", L"Print", L"Delete Pipe"};
        for (std::size_t i = 0; i < count && i < 7; ++i) {
            VMenuItem* item = menu.addItem(labels[i], [this](VMenuItem& chosen) { this->chosen = chosen.label(); });
            if (i == 1)
                item->enable(false);
            if (i == 2)
                item->check(true);
        }
    }

    vc_String file(const std::string& name, const std::string& content)
    {
        wintest::writeBytes(dir.file(name), content);
        return vc_String(dir.file(name).c_str());
    }

    std::string reshaped(const std::vector<std::string>& contents, const wchar_t* type, int mode,
                         const wchar_t* application = L"HLV", std::size_t count = 7, bool design = false)
    {
        std::vector<vc_String> files;
        for (std::size_t i = 0; i < contents.size(); ++i)
            files.push_back(file("site" + std::to_string(i) + ".mnu", contents[i]));
        VPopupMenu menu;
        fill(menu, count);
        giu_MenuDescriptionSteps::apply(menu, vc_String(type), mode, vc_String(application), design, files);
        return giu_menuDump(menu);
    }

    std::wstring chosen;
};

// Each case is a set of files (read in order) on the standard menu; the
// result is compared with its golden dump.
struct Case {
    const char* golden;
    std::vector<std::string> files;
    const wchar_t* type;
    int mode;
    std::size_t entries;
};

TEST_F(MenuDescriptionTest, FilesReshapeTheMenuAsTheGoldenDumpsShow)
{
    const Case cases[] = {
        // Untouched: no line applies (other application, other type, comments).
        {"untouched",
         {"# a comment\n; another\n\nKovel;Default;HIDE;MENU_COPY\nDefault;ZEL-VALVE;HIDE;MENU_OPEN\n"
          "Default;NULL;HIDE;MENU_CUT\n"},
         L"ZEL-PIPE",
         0,
         7},
        // "Default;Default;HIDE" for any application; labels come through the
        // language texts, the composed delete label included.
        {"hidden",
         {"Default;Default;HIDE;MENU_COPY\r\nHLV;ZEL-PIPE;HIDE;TEXT_DELETE;MENU_NOSUCH\n"},
         L"ZEL-PIPE",
         0,
         7},
        // A later file's SHOW undoes an earlier HIDE...
        {"shown_again",
         {"Default;Default;HIDE;MENU_COPY;MENU_CUT\n", "Default;Default;SHOW;MENU_COPY\n"},
         L"ZEL-PIPE",
         0,
         7},
        // ...and the reverse order hides.
        {"shown_then_hidden",
         {"Default;Default;SHOW;MENU_COPY\n", "Default;Default;HIDE;MENU_COPY;MENU_CUT\n"},
         L"ZEL-PIPE",
         0,
         7},
        // ADD: a separator right after the first moved entry is not made, one
        // after the second is; moved entries keep greyed and checked.
        {"grouped", {"Default;Default;ADD;MENU_GROUP;MENU_CUT;;MENU_COPY;;MENU_PASTE\n"}, L"ZEL-PIPE", 0, 7},
        // A leading separator and a missing key in an ADD line; a trailing
        // separator after the last moved entry is dropped.
        {"grouped_leading", {"Default;Default;ADD;MENU_GROUP;;MENU_NOSUCH;MENU_CUT;MENU_PRINT;;\n"}, L"ZEL-PIPE", 1, 7},
        {"grouped_trailing", {"Default;Default;ADD;MENU_GROUP;MENU_CUT;MENU_COPY;;\n"}, L"ZEL-PIPE", 0, 7},
        // Two ADD lines with one title: the later one counts; another title
        // makes a second group; a line none of whose keys is found adds none.
        {"grouped_twice",
         {"Default;Default;ADD;MENU_GROUP;MENU_OPEN;MENU_COPY\nDefault;Default;ADD;MENU_EDIT;MENU_PASTE\n",
          "Default;Default;ADD;MENU_GROUP;MENU_CUT;MENU_PRINT\nDefault;Default;ADD;MENU_NONE;MENU_NOSUCH\n"},
         L"ZEL-PIPE",
         0,
         7},
        // A HIDE of a group's title key removes the group after it was made.
        {"group_hidden",
         {"Default;Default;HIDE;MENU_GROUP\nDefault;Default;ADD;MENU_GROUP;MENU_CUT;MENU_PRINT\n"},
         L"ZEL-PIPE",
         0,
         7},
        // SORT in the three modes with leading, inner, doubled and trailing
        // separators.
        {"sorted_mode0", {"Default;Default;SORT;;MENU_PRINT;;MENU_CUT;MENU_PROPS;;\n"}, L"ZEL-PIPE", 0, 7},
        {"sorted_mode1", {"Default;Default;SORT;;MENU_PRINT;;MENU_CUT;MENU_PROPS;;\n"}, L"ZEL-PIPE", 1, 7},
        {"sorted_mode2", {"Default;Default;SORT;;MENU_PRINT;;MENU_CUT;MENU_PROPS;;\n"}, L"ZEL-PIPE", 2, 7},
        // Mode 0 keeps a separator right after the first sorted entry.
        {"sorted_first_separator_mode0", {"Default;Default;SORT;MENU_PRINT;;MENU_CUT\n"}, L"ZEL-PIPE", 0, 7},
        {"sorted_first_separator_mode1", {"Default;Default;SORT;MENU_PRINT;;MENU_CUT\n"}, L"ZEL-PIPE", 1, 7},
        // A separator after the last sorted entry goes when no unsorted
        // entry can follow it.
        {"sorted_trailing_dropped", {"Default;Default;SORT;MENU_PASTE;MENU_COPY;MENU_OPEN;\n"}, L"ZEL-PIPE", 1, 3},
        // Only the last SORT line counts, also over files.
        {"sorted_last_line",
         {"Default;Default;SORT;MENU_PRINT;MENU_CUT\n", "HLV;Default;SORT;MENU_PROPS;MENU_PASTE\n"},
         L"ZEL-PIPE",
         1,
         7},
        // "NULL" lines act on menus without object only.
        {"null_type", {"Default;NULL;HIDE;MENU_OPEN\nDefault;ZEL-PIPE;HIDE;MENU_PRINT\n"}, L"NULL", 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string dump = reshaped(c.files, c.type, c.mode, L"HLV", c.entries);
        EXPECT_EQ(dump, golden(c.golden));
    }
}

TEST_F(MenuDescriptionTest, MovedEntriesKeepTheirHandlers)
{
    VPopupMenu menu;
    fill(menu);
    giu_MenuDescriptionSteps::apply(menu, vc_String(L"ZEL-PIPE"), 1, vc_String(L"HLV"), false,
                                    {file("a.mnu", "Default;Default;ADD;MENU_GROUP;MENU_CUT\n"
                                                   "Default;Default;SORT;MENU_PRINT\n")});
    ASSERT_EQ(menu.itemAt(0)->label(), L"Print");
    menu.itemAt(0)->choose();
    EXPECT_EQ(chosen, L"Print");
    VMenuItem* group = menu.itemAt(menu.count() - 1);
    ASSERT_NE(group->submenu(), nullptr);
    group->submenu()->itemAt(0)->choose();
    EXPECT_EQ(chosen, L"Cut");
}

TEST_F(MenuDescriptionTest, EntriesInsideSubmenusAreNeverFound)
{
    VPopupMenu menu;
    fill(menu, 2);
    menu.addSubmenu(L"More")->addItem(L"Cut", nullptr);
    EXPECT_EQ(giu_MenuDescriptionSteps::findMenuEntry(menu, vc_String(L"Cut")), -1);
    bool submenu = false;
    EXPECT_EQ(giu_MenuDescriptionSteps::findMenuEntry(menu, vc_String(L"More"), &submenu), 2);
    EXPECT_TRUE(submenu);
    EXPECT_EQ(giu_MenuDescriptionSteps::findMenuEntry(menu, vc_String(L"")), -1);
}

TEST_F(MenuDescriptionTest, LabelsAreDerivedThroughTheLanguageTexts)
{
    struct Label {
        const wchar_t* key;
        const wchar_t* type;
        const wchar_t* label;
    };
    const Label labels[] = {
        {L"MENU_COPY", L"ZEL-PIPE", L"Copy"},
        {L"MENU_UNKNOWN", L"ZEL-PIPE", L"MENU_UNKNOWN"},  // langStr gives the key back
        {L"TEXT_DELETE", L"ZEL-PIPE", L"Delete Pipe"},
        {L"TEXT_DELETE", L"NULL", L"Delete NULL"},
        {L"MENU_ADDTABSELOBJS_TEXT1", L"ZEL-PIPE", L"Add Pipe to the table"},
        {L"MENU_MERGETABSELOBJS_TEXT1", L"ZEL-PIPE", L"Merge Pipe into the table"},
        {L"", L"ZEL-PIPE", L""},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(testing::Message() << vc_String(l.key).copyAsUTF8());
        EXPECT_EQ(giu_MenuDescriptionSteps::entryLabel(vc_String(l.key), vc_String(l.type)).wstr(), l.label);
    }
}

TEST_F(MenuDescriptionTest, ADeleteTextIsNeverReadAsAFullFormat)
{
    // The text comes from a language file: only its first "%s" takes the
    // type; other "%" sequences are kept as text and cannot read memory.
    wintest::writeBytes(dir.file("odd.lng"), "TEXT_DELETE=%d%n %s and %s 100%%\nZEL-PIPE=Pipe\n");
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("odd.lng").c_str())));
    EXPECT_EQ(giu_MenuDescriptionSteps::entryLabel(vc_String(L"TEXT_DELETE"), vc_String(L"ZEL-PIPE")).wstr(),
              L"%d%n Pipe and %s 100%");
}

TEST_F(MenuDescriptionTest, TheApplicationKeyFollowsTheRunningApplication)
{
    struct Key {
        const char* running;
        const wchar_t* given;
        bool cadHost;
        const wchar_t* key;
    };
    const Key keys[] = {
        {"Halvard", nullptr, false, L"HLV"},
        {"Kovel", nullptr, false, L"Kovel"},
        {"Voskare-Veltrin", nullptr, false, L"Veltrin"},
        {"Other", nullptr, true, L"Sarvik"},
        {"Halvard", nullptr, true, L"HLV"},
        {"Other", nullptr, false, L""},
        {"Halvard", L"", false, L"HLV"},
        {"Halvard", L"Mine", false, L"Mine"},
        {"UMA-PDV", L"Mine", false, L"Kovel"},
        {"UMA-PDV", nullptr, false, L"Kovel"},
    };
    const std::string before = ow_GlobalContext::instance().applicationName().asChar();
    zel_XCadEvent* host = reinterpret_cast<zel_XCadEvent*>(this);  // only compared with null
    for (const Key& k : keys) {
        SCOPED_TRACE(k.running);
        ow_GlobalContext::instance().setApplicationName(zel_String(k.running));
        ow_UtilityContext::instance().setCadApplication(k.cadHost ? host : nullptr);
        EXPECT_EQ(giu_MenuDescriptionSteps::applicationKey(k.given).wstr(), k.key);
    }
    ow_UtilityContext::instance().setCadApplication(nullptr);
    ow_GlobalContext::instance().setApplicationName(zel_String(before.c_str()));
}

TEST_F(MenuDescriptionTest, WithoutApplicationKeyOnlyDefaultLinesApply)
{
    // A line with an empty first word begins with ";", which makes it a
    // comment line: it never applies.
    EXPECT_EQ(reshaped({"HLV;Default;HIDE;MENU_OPEN\nDefault;Default;HIDE;MENU_COPY\n;Default;HIDE;MENU_CUT\n"},
                       L"ZEL-PIPE", 0, L"", 4),
              "Open\nPaste (checked)\nCut\n");
}

TEST_F(MenuDescriptionTest, DesignModeListsWhatTookEffectOnlyWhenASortLineApplied)
{
    const std::string lines = "Default;Default;HIDE;MENU_COPY;MENU_PASTE\n"
                              "Default;Default;SHOW;MENU_PASTE\n"
                              "HLV;Default;ADD;MENU_GROUP;MENU_PROPS\n";
    const std::string withSort = lines + "HLV;ZEL-PIPE;SORT;MENU_PRINT\n";
    std::vector<vc_String> files = {file("a.mnu", withSort), vc_String(dir.file("missing.mnu").c_str())};
    VPopupMenu menu;
    fill(menu);
    giu_MenuDescriptionSteps::apply(menu, vc_String(L"ZEL-PIPE"), 1, vc_String(L"HLV"), true, files);
    const std::string a = dir.file("a.mnu");
    const std::string missing = dir.file("missing.mnu");
    EXPECT_EQ(giu_menuDump(menu), "Print\nOpen\nPaste (checked)\nCut\nDelete Pipe\nMore\n  Properties\n--\n"
                                  "ZEL-PIPE\n" +
                                      a + "\n" + missing +
                                      "\nHLV ZEL-PIPE SORT\nHLV Default ADD MENU_GROUP\n"
                                      "Default Default HIDE MENU_COPY\nDefault Default HIDE MENU_PASTE\n"
                                      "Default Default SHOW MENU_PASTE\n");
    // The design entries run nothing.
    menu.itemAt(menu.count() - 1)->choose();
    EXPECT_TRUE(chosen.empty());

    EXPECT_EQ(reshaped({lines}, L"ZEL-PIPE", 1, L"HLV", 7, true),
              "Open\nPaste (checked)\nCut\nPrint\nDelete Pipe\nMore\n  Properties\n");
}

TEST_F(MenuDescriptionTest, AnEmptyMenuIsLeftAloneAlsoInDesignMode)
{
    EXPECT_EQ(reshaped({"Default;Default;SORT;MENU_PRINT\nDefault;Default;ADD;MENU_GROUP;MENU_CUT\n"}, L"ZEL-PIPE", 1,
                       L"HLV", 0, true),
              "");
}

TEST_F(MenuDescriptionTest, DamagedLinesAreRefusedWithFileAndLine)
{
    const vc_String path = file("bad.mnu", "Default;Default;HIDE;MENU_COPY\n"
                                           "Default;Default;HIDE\n"
                                           "# fine\n"
                                           "Default;Default;HIDDEN;MENU_CUT\n"
                                           "just text\n"
                                           "Default;Default;HIDE;MENU_PASTE\n");
    giu_MenuFile lines(vc_String(L"HLV"), vc_String(L"ZEL-PIPE"), false);
    EXPECT_TRUE(lines.readFile(path));
    ASSERT_EQ(lines.problems().size(), 3u);
    EXPECT_EQ(lines.problems()[0].line, 2);
    EXPECT_EQ(lines.problems()[1].line, 4);
    EXPECT_EQ(lines.problems()[2].line, 5);
    EXPECT_EQ(lines.problems()[1].file.wstr(), path.wstr());
    // The good lines around them still count.
    ASSERT_EQ(lines.hideList().size(), 2u);
    EXPECT_EQ(lines.hideList()[1].wstr(), L"MENU_PASTE");

    // The whole operation logs them and shows no message.
    errors->setLogging(1);
    vc_EnvironmentScope cfg(vc_String(L"CONFIG_PATH"), vc_String(dir.file("site").c_str()));
    fs::create_directories(dir.file("site"));
    file("site/bad.mnu", "Default;Default;HIDE;MENU_COPY\nDefault;HIDE\n");
    VPopupMenu menu;
    fill(menu, 3);
    giu_PopupUtil::applyMenuDescription(&menu, nullptr, 1);
    EXPECT_EQ(giu_menuDump(menu), "Open\nPaste (checked)\n");
    std::ifstream log(dir.file("prj/voskare.log"));
    std::ostringstream logged;
    logged << log.rdbuf();
    EXPECT_NE(logged.str().find("bad.mnu(2): fewer than four words"), std::string::npos) << logged.str();
}

// Many keys hidden and shown again keep the hide list's order (first named,
// a key shown and hidden again at the end) and its lookups.
TEST_F(MenuDescriptionTest, ManyKeysHiddenAndShownAgainKeepTheirOrder)
{
    std::string hide = "Default;Default;HIDE";
    std::string show = "Default;Default;SHOW";
    for (int i = 0; i < 20000; ++i) {
        hide += ";MENU_K" + std::to_string(i);
        if (i != 7 && i != 19999)
            show += ";MENU_K" + std::to_string(i);
    }
    const vc_String path = file("many.mnu", hide + "\n" + show + "\nDefault;Default;HIDE;MENU_K3;MENU_K7\n" +
                                                "Default;Default;ADD;MENU_GROUP;MENU_OPEN\n" +
                                                "Default;Default;ADD;MENU_GROUP;MENU_CUT\n");
    giu_MenuFile lines(vc_String(L"HLV"), vc_String(L"ZEL-PIPE"), false);
    ASSERT_TRUE(lines.readFile(path));
    std::vector<std::wstring> hidden;
    for (const vc_String& key : lines.hideList())
        hidden.push_back(key.wstr());
    EXPECT_EQ(hidden, (std::vector<std::wstring>{L"MENU_K7", L"MENU_K19999", L"MENU_K3"}));
    EXPECT_EQ(lines.findMenuKey(vc_String(L"MENU_K3")), 2);
    EXPECT_EQ(lines.findMenuKey(vc_String(L"MENU_K4")), -1);
    lines.unhide(1);
    EXPECT_EQ(lines.hideList().size(), 2u);
    EXPECT_EQ(lines.findMenuKey(vc_String(L"MENU_K3")), 1);
    ASSERT_EQ(lines.addList().size(), 1u) << "a later ADD line of a title replaces the earlier one";
    EXPECT_EQ(lines.addList()[0][1].wstr(), L"MENU_CUT");
}

// A popup reads the menu description files once and keeps their lines: the
// damaged line of a file read before is not logged again, and a file is
// read again only when it changed (here to the same time of modification)
// or was written too recently to be told apart from a later write.
TEST_F(MenuDescriptionTest, TheFilesAreReadAgainOnlyWhenOneChanges)
{
    errors->setLogging(1);
    fs::create_directories(dir.file("kept"));
    vc_EnvironmentScope cfg(vc_String(L"CONFIG_PATH"), vc_String(dir.file("kept").c_str()));
    vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("kept").c_str()));
    const std::string path = dir.file("kept/keep.mnu");
    const timespec hourAgo{std::time(nullptr) - 3600, 0};
    auto write = [&](const std::string& key, bool aged) {
        wintest::writeBytes(path, "Default;NULL;HIDE;" + key + "\nDefault;HIDE\n");
        const timespec times[2] = {hourAgo, hourAgo};
        if (aged) {
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
    };
    auto popup = [&] {
        VPopupMenu menu;
        fill(menu, 3);
        giu_PopupUtil::applyMenuDescription(&menu, nullptr, 1);
        return giu_menuDump(menu);
    };
    auto logged = [&] {
        std::ifstream log(dir.file("prj/voskare.log"));
        std::ostringstream text;
        text << log.rdbuf();
        int count = 0;
        const std::string line = "keep.mnu(2): fewer than four words";
        for (std::size_t at = text.str().find(line); at != std::string::npos; at = text.str().find(line, at + 1))
            ++count;
        return count;
    };
    write("MENU_COPY", true);
    EXPECT_EQ(popup(), "Open\nPaste (checked)\n");
    EXPECT_EQ(popup(), "Open\nPaste (checked)\n");
    EXPECT_EQ(logged(), 1) << "read once for both popups";
    write("MENU_OPEN;MENU_OPEN", true);
    EXPECT_EQ(popup(), "Copy (greyed)\nPaste (checked)\n") << "the changed file is read again";
    EXPECT_EQ(logged(), 2);
    write("MENU_COPY", false);
    EXPECT_EQ(popup(), "Open\nPaste (checked)\n");
    EXPECT_EQ(popup(), "Open\nPaste (checked)\n");
    EXPECT_EQ(logged(), 4) << "a file written just now is read at every popup";
}

TEST_F(MenuDescriptionTest, TheSiteFilesComeAfterTheGlobalOnesAndDecide)
{
    fs::create_directories(dir.file("global"));
    fs::create_directories(dir.file("site"));
    vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("global").c_str()));
    vc_EnvironmentScope site(vc_String(L"CONFIG_PATH"), vc_String(dir.file("site").c_str()));
    file("global/b.mnu", "Default;Default;SORT;MENU_CUT\n");
    file("global/a.MNU", "Default;Default;HIDE;MENU_OPEN\n");
    file("global/c.txt", "Default;Default;HIDE;MENU_PASTE\n");
    file("site/a.mnu", "Default;Default;SORT;MENU_PASTE\n");
    const std::vector<vc_String> files = vc_Environment::getMnuFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_NE(files[0].wstr().find(L"a.MNU"), std::wstring::npos);
    EXPECT_NE(files[1].wstr().find(L"b.mnu"), std::wstring::npos);
    EXPECT_NE(files[2].wstr().find(L"site"), std::wstring::npos);

    VPopupMenu menu;
    fill(menu, 4);
    giu_PopupUtil::applyMenuDescription(&menu, nullptr, 1);
    EXPECT_EQ(giu_menuDump(menu), "Paste (checked)\nCopy (greyed)\nCut\n");
    giu_PopupUtil::applyMenuDescription(nullptr, nullptr, 1);
}

TEST_F(MenuDescriptionTest, DesignModeIsSwitchedByTheConfiguration)
{
    fs::create_directories(dir.file("site"));
    vc_EnvironmentScope site(vc_String(L"CONFIG_PATH"), vc_String(dir.file("site").c_str()));
    vc_EnvironmentScope global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("site").c_str()));
    file("site/a.mnu", "Default;NULL;SORT;MENU_COPY\n");
    for (const wchar_t* value : {L"ON", L"on", L"OFF", L"maybe"}) {
        vc_EnvironmentScope design(vc_String(L"MENU_DESIGN"), vc_String(value));
        VPopupMenu menu;
        fill(menu, 2);
        giu_PopupUtil::applyMenuDescription(&menu, nullptr, 1);
        // "ON" exactly: other letter case is no design mode.
        const bool on = std::wstring(value) == L"ON";
        EXPECT_EQ(menu.count(), on ? 2u + 4u : 2u);
    }
}

}  // namespace giu_MenuDescription_test
