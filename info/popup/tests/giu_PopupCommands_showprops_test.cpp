// The show-properties commands on the definitions of a stored database: the
// ".shp" files written and read byte for byte, choosing, saving (confined to
// the configuration folder, asking before it overwrites), deleting, and the
// edit table.

#include "popup_command_dialogs.h"
#include "popup_test_world.h"

#include "giu_PopupCommands_showprops.h"
#include "owu_PropertyObjectUtils.h"

#include "kit_Menu.h"
#include "zel_LangInterface.h"
#include "zel_TreeView.h"

#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_EnvironmentScope.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TableLine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace giu_PopupCommands_showprops_test_cpp {

namespace fs = std::filesystem;
using wintest::readBytes;
using wintest::writeBytes;

// The definitions of the test, as (type, name).
const std::pair<const char*, const char*> kDefinitions[] = {
    {"ZQ-PIPE", "DIAMETER"}, {"ZQ-PIPE", "LENGTH"}, {"ZQ-PUMP", "FLOW"}, {"ZQ-PUMP", "HEAD"}};

class ShowPropertiesTest : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        fs::create_directories(dir.file("cfg"));
        global =
            std::make_unique<vc_EnvironmentScope>(vc_String(L"GLOBAL_CFG_PATH"), vc_String(dir.file("cfg").c_str()));
        site = std::make_unique<vc_EnvironmentScope>(vc_String(L"CONFIG_PATH"), vc_String(dir.file("cfg").c_str()));
        manager = owu_PropertyObjectUtils::showPropertiesManager();
        ASSERT_NE(manager, nullptr);
        for (const auto& [type, name] : kDefinitions)
            ASSERT_NE(manager->makeProperty(name, type, zel_UcString(L"")), nullptr);
        // Start with every definition shown.
        writeBytes(dir.file("cfg/none.shp"), "");
        ASSERT_TRUE(owu_PropertyObjectUtils::loadShowProperties(vc_String(dir.file("cfg/none.shp").c_str())));
        fs::remove(dir.file("cfg/none.shp"));
        giu_activeShowPropertiesFile = vc_String();
        pipe = world("ZQ-HOLD");
        util.setObject(pipe);
    }
    void TearDown() override
    {
        giu_activeShowPropertiesFile = vc_String();
        site.reset();
        global.reset();
        PopupWorld::TearDown();
    }
    ow_PropertyDefinition* definition(const char* type, const char* name)
    {
        return manager->definition(name, zel_String(type));
    }
    // The hidden ones among the test's definitions, as "TYPE;NAME".
    std::vector<std::string> hidden()
    {
        std::vector<std::string> names;
        for (const auto& [type, name] : kDefinitions)
            if (definition(type, name)->isHidden())
                names.push_back(std::string(type) + ";" + name);
        return names;
    }
    void hide(std::initializer_list<std::pair<const char*, const char*>> names)
    {
        for (const auto& [type, name] : names)
            definition(type, name)->setHidden(true);
    }
    // The file in use, with "/" for every folder separator.
    static fs::path active()
    {
        std::string path = giu_activeShowPropertiesFile.copyAsUTF8();
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return fs::path(path);
    }
    std::string cfg(const std::string& name) const { return dir.file("cfg/" + name); }
    VMenuItem item{L"x", nullptr};

    popuptest::ScriptedCommandDialogs dialogs;
    std::unique_ptr<vc_EnvironmentScope> global;
    std::unique_ptr<vc_EnvironmentScope> site;
    ow_PropertyManager* manager = nullptr;
    zel_WorldObject* pipe = nullptr;
};

TEST_F(ShowPropertiesTest, SavingWritesTheHiddenDefinitionsAndChoosingReadsThemBack)
{
    hide({{"ZQ-PUMP", "HEAD"}, {"ZQ-PIPE", "DIAMETER"}});
    dialogs.typed = L"piping";
    util.onSaveShowProperties(item);
    // In the manager's order, one CR LF line each, shown ones left out.
    EXPECT_EQ(readBytes(cfg("piping.shp")), "ZQ-PIPE;DIAMETER;HIDE\r\nZQ-PUMP;HEAD;HIDE\r\n");
    EXPECT_EQ(active(), fs::path(cfg("piping.shp")));
    EXPECT_EQ(dialogs.calls, (std::vector<std::wstring>{L"text TEXT_SAVESHOWPROPERTIES"}));

    // All shown: an empty file; choosing it shows everything again.
    for (const auto& [type, name] : kDefinitions)
        definition(type, name)->setHidden(false);
    dialogs.typed = L"all";
    util.onSaveShowProperties(item);
    EXPECT_EQ(readBytes(cfg("all.shp")), "");

    hide({{"ZQ-PUMP", "FLOW"}});
    // The list is a.shp ... in name order: all.shp is entry 0, piping.shp 1.
    VMenuItem first(L"all", nullptr, 0);
    giu_activeShowPropertiesFile = vc_String();
    util.onSelectShowProperties(first);
    EXPECT_TRUE(hidden().empty());
    VMenuItem second(L"piping", nullptr, 1);
    util.onSelectShowProperties(second);
    EXPECT_EQ(hidden(), (std::vector<std::string>{"ZQ-PIPE;DIAMETER", "ZQ-PUMP;HEAD"}));
    EXPECT_EQ(active(), fs::path(cfg("piping.shp")));

    // The file in use is not read again.
    hide({{"ZQ-PUMP", "FLOW"}});
    util.onSelectShowProperties(second);
    EXPECT_EQ(hidden().size(), 3u);
    // An index beyond the list changes nothing.
    VMenuItem beyond(L"x", nullptr, 7);
    util.onSelectShowProperties(beyond);
    EXPECT_EQ(hidden().size(), 3u);
}

TEST_F(ShowPropertiesTest, ReadingTakesExactlyTheLinesOfTheKeyword)
{
    writeBytes(cfg("set.shp"), "ZQ-PIPE;LENGTH;HIDE;later words\r\n"
                               "ZQ-PIPE;DIAMETER;hide\r\n"
                               "ZQ-PUMP;FLOW\r\n"
                               "; ZQ-PUMP;HEAD;HIDE\r\n"
                               "ZQ-PUMP;NO_SUCH;HIDE\r\n"
                               "ZQ-NONE;HEAD;HIDE\r\n"
                               "ZQ-PUMP;HEAD;HIDE\n");
    hide({{"ZQ-PIPE", "DIAMETER"}, {"ZQ-PUMP", "FLOW"}});
    ASSERT_TRUE(owu_PropertyObjectUtils::loadShowProperties(vc_String(cfg("set.shp").c_str())));
    EXPECT_EQ(hidden(), (std::vector<std::string>{"ZQ-PIPE;LENGTH", "ZQ-PUMP;HEAD"}));

    // A file that cannot be read changes nothing, also through the menu.
    EXPECT_FALSE(owu_PropertyObjectUtils::loadShowProperties(vc_String(cfg("missing.shp").c_str())));
    EXPECT_EQ(hidden(), (std::vector<std::string>{"ZQ-PIPE;LENGTH", "ZQ-PUMP;HEAD"}));
    // A link to nowhere is listed first and cannot be read.
    fs::create_symlink(cfg("nowhere"), cfg("dangling.shp"));
    VMenuItem folder(L"dangling", nullptr, 0);
    util.onSelectShowProperties(folder);
    EXPECT_EQ(hidden(), (std::vector<std::string>{"ZQ-PIPE;LENGTH", "ZQ-PUMP;HEAD"}));
    EXPECT_TRUE(giu_activeShowPropertiesFile.wstr().empty());
}

TEST_F(ShowPropertiesTest, SavingAsksBeforeItOverwritesAndStaysInTheConfigurationFolder)
{
    writeBytes(cfg("piping.shp"), "old\r\n");
    hide({{"ZQ-PUMP", "HEAD"}});
    dialogs.typed = L"piping";
    dialogs.yes = false;
    util.onSaveShowProperties(item);
    EXPECT_EQ(readBytes(cfg("piping.shp")), "old\r\n");
    EXPECT_TRUE(giu_activeShowPropertiesFile.wstr().empty());
    EXPECT_EQ(dialogs.calls.back(), L"yesno Q1012_YESNO_OVERWRITESHOWPROPS_1pipingQ1012_YESNO_OVERWRITESHOWPROPS_2");
    dialogs.yes = true;
    util.onSaveShowProperties(item);
    EXPECT_EQ(readBytes(cfg("piping.shp")), "ZQ-PUMP;HEAD;HIDE\r\n");

    // A name leading out of the folder, an empty name or a cancel write nothing.
    giu_activeShowPropertiesFile = vc_String();
    for (const wchar_t* name : {L"../outside", L"/tmp/elsewhere", L""}) {
        dialogs.typed = name;
        util.onSaveShowProperties(item);
    }
    dialogs.accept = false;
    dialogs.typed = L"cancelled";
    util.onSaveShowProperties(item);
    EXPECT_FALSE(fs::exists(dir.file("outside.shp")));
    EXPECT_FALSE(fs::exists(cfg("cancelled.shp")));
    EXPECT_TRUE(giu_activeShowPropertiesFile.wstr().empty());
}

TEST_F(ShowPropertiesTest, ASetThatWasNotWrittenDoesNotBecomeTheOneInUse)
{
    writeBytes(cfg("kept.shp"), "ZQ-PIPE;LENGTH;HIDE\r\n");
    giu_activeShowPropertiesFile = vc_String(cfg("kept.shp").c_str());
    // A folder stands where the file would go, so the file cannot be written
    // (the question to overwrite is answered yes).
    fs::create_directories(cfg("new.shp"));
    dialogs.typed = L"new";
    util.onSaveShowProperties(item);
    EXPECT_TRUE(fs::is_directory(cfg("new.shp")));
    EXPECT_EQ(active(), fs::path(cfg("kept.shp")));
}

TEST_F(ShowPropertiesTest, DeletingAsksWithTheNameAndEmptiesTheFileInUse)
{
    writeBytes(cfg("piping.v2.shp"), "ZQ-PIPE;LENGTH;HIDE\r\n");
    hide({{"ZQ-PIPE", "LENGTH"}});
    giu_activeShowPropertiesFile = vc_String(cfg("piping.v2.shp").c_str());
    dialogs.yes = false;
    util.onDeleteShowProperties(item);
    EXPECT_TRUE(fs::exists(cfg("piping.v2.shp")));
    EXPECT_EQ(dialogs.calls.back(), L"yesno Q1013_YESNO_DELETESHOWPROPS");
    dialogs.yes = true;
    util.onDeleteShowProperties(item);
    EXPECT_FALSE(fs::exists(cfg("piping.v2.shp")));
    EXPECT_TRUE(giu_activeShowPropertiesFile.wstr().empty());
    // The hidden options stay.
    EXPECT_EQ(hidden(), (std::vector<std::string>{"ZQ-PIPE;LENGTH"}));
    // Nothing in use: no question.
    dialogs.calls.clear();
    util.onDeleteShowProperties(item);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(ShowPropertiesTest, TheDeleteQuestionNamesTheSetWithoutFolderAndExtension)
{
    zel_LangInterface::clear();
    const std::string texts = "Q1013_YESNO_DELETESHOWPROPS=Delete \"%s\"?\n";
    writeBytes(dir.file("texts.lng"), texts);
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str())));
    writeBytes(cfg("piping.v2.shp"), "");
    giu_activeShowPropertiesFile = vc_String(cfg("piping.v2.shp").c_str());
    dialogs.yes = false;
    util.onDeleteShowProperties(item);
    zel_LangInterface::clear();
    EXPECT_EQ(dialogs.calls.back(), L"yesno Delete \"piping\"?");
}

TEST_F(ShowPropertiesTest, TheEditTableHasOneLinePerTypeAndSetsTheHiddenOptions)
{
    hide({{"ZQ-PIPE", "LENGTH"}});
    // What the table shows of our types, and the change the user makes:
    // LENGTH shown, FLOW hidden.
    std::vector<std::wstring> ours;
    dialogs.onEdit = [&ours](giu_PopupCommandDialogs::Objects& lines) {
        ours.clear();
        for (std::uint32_t i = 0; i < lines.count(); ++i) {
            zel_PropertyObject* line = lines.at(i);
            const std::wstring type = vc_String(line->type().asChar()).wstr();
            if (type != L"ZQ-PIPE" && type != L"ZQ-PUMP")
                continue;
            std::wstring text = type;
            vc_Collection<zel_Property> values;
            line->getProperties(values, 255);
            for (std::uint32_t v = 0; v < values.count(); ++v)
                text += L" " + vc_String(values.at(v)->name().asChar()).wstr() + L"=" + values.at(v)->value().asWChar();
            ours.push_back(text);
            // Each value offers the two texts to choose, and may be changed.
            for (std::uint32_t v = 0; v < values.count(); ++v) {
                const std::string name = values.at(v)->name().asChar();
                if (name.rfind("HIDE_", 0) != 0)
                    continue;
                const ow_PropertyDefinition* definition = values.at(v)->definition();
                ASSERT_NE(definition, nullptr) << name;
                EXPECT_EQ(std::string(definition->step().asChar()), "VISIBILITY_HIDE,VISIBILITY_SHOW") << name;
                EXPECT_EQ(definition->step().wordNumber(), 2) << name;
                EXPECT_EQ(values.at(v)->accessType(), ow_PropertyAccessType::EDITABLE) << name;
            }
            for (const wchar_t* name : {L"HIDE_LENGTH", L"HIDE_FLOW"})
                if (zel_Property* value = line->getProperty(zel_UcString(name)))
                    value->setValue(name == std::wstring(L"HIDE_LENGTH") ? L"VISIBILITY_SHOW" : L"VISIBILITY_HIDE");
        }
    };
    for (bool accept : {false, true}) {
        dialogs.accept = accept;
        util.onEditShowProperties(item);
        EXPECT_EQ(ours, (std::vector<std::wstring>{
                            L"ZQ-PIPE P_type=ZQ-PIPE P_translatedtype=ZQ-PIPE HIDE_DIAMETER=VISIBILITY_SHOW "
                            L"HIDE_LENGTH=VISIBILITY_HIDE",
                            L"ZQ-PUMP P_type=ZQ-PUMP P_translatedtype=ZQ-PUMP HIDE_FLOW=VISIBILITY_SHOW "
                            L"HIDE_HEAD=VISIBILITY_SHOW"}));
        EXPECT_EQ(hidden(),
                  accept ? std::vector<std::string>{"ZQ-PUMP;FLOW"} : std::vector<std::string>{"ZQ-PIPE;LENGTH"});
    }
    EXPECT_EQ(dialogs.calls.back(), L"edit P_translatedtype:HIDE_P_name:HIDE_P_type P_translatedtype:P_name:P_type");
    // The table's values make no definitions of their own.
    vc_Collection<ow_PropertyDefinition> all;
    manager->collectDefinitions(all);
    for (std::uint32_t i = 0; i < all.count(); ++i)
        EXPECT_NE(std::string(all.at(i)->name().asChar()).rfind("HIDE_", 0), 0u) << all.at(i)->name().asChar();
}

TEST_F(ShowPropertiesTest, TwoDefinitionsOfATypeApartInTheManagersOrderShareOneLine)
{
    // "ZQ-PIPE" sorts between "ZQ-PIP" and "ZQ-PIPEX": a definition of
    // "ZQ-PIPE" made after them still joins the line of its type.
    std::vector<std::wstring> types;
    dialogs.onEdit = [&types](giu_PopupCommandDialogs::Objects& lines) {
        for (std::uint32_t i = 0; i < lines.count(); ++i)
            types.push_back(vc_String(lines.at(i)->type().asChar()).wstr());
    };
    ASSERT_NE(manager->makeProperty("A_FIRST", "ZQ-PIPEX", zel_UcString(L"")), nullptr);
    util.onEditShowProperties(item);
    EXPECT_EQ(std::count(types.begin(), types.end(), L"ZQ-PIPE"), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), L"ZQ-PIPEX"), 1);
}

TEST_F(ShowPropertiesTest, TheSubmenuRunsTheCommandsAndGreysThemWhenReadOnly)
{
    writeBytes(cfg("a.shp"), "ZQ-PIPE;LENGTH;HIDE\r\n");
    zel_TreeView view;
    for (bool readOnly : {true, false}) {
        ow_KernelState::instance().setReadOnly(readOnly);
        VPopupMenu menu;
        util.addShowPropertiesMenu(&view, &menu, pipe);
        VMenuItem* show = menu.itemLabelled(L"MENU_SHOWPROPERTIES");
        ASSERT_NE(show, nullptr);
        VMenuItem* select = show->submenu()->itemLabelled(L"MENU_SELECTSHOWPROPERTIES");
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->isEnabled(), !readOnly);
        VMenuItem* file = select->submenu()->itemLabelled(L"a");
        ASSERT_NE(file, nullptr);
        file->choose();
        EXPECT_EQ(hidden(), readOnly ? std::vector<std::string>{} : std::vector<std::string>{"ZQ-PIPE;LENGTH"});
    }
}

TEST_F(ShowPropertiesTest, AReadOnlySessionChangesNoHiddenOption)
{
    writeBytes(cfg("a.shp"), "ZQ-PIPE;LENGTH;HIDE\r\n");
    ow_KernelState::instance().setReadOnly(true);
    dialogs.typed = L"b";
    VMenuItem first(L"a", nullptr, 0);
    util.onSelectShowProperties(first);
    util.onSaveShowProperties(item);
    util.onEditShowProperties(item);
    giu_activeShowPropertiesFile = vc_String(cfg("a.shp").c_str());
    util.onDeleteShowProperties(item);
    EXPECT_TRUE(hidden().empty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_FALSE(fs::exists(cfg("b.shp")));
    EXPECT_TRUE(fs::exists(cfg("a.shp")));
}

}  // namespace giu_PopupCommands_showprops_test_cpp

namespace giu_PopupCommands_showprops_test_cpp {

// The standard dialogs: without a main view the core asks for the name and
// whether to overwrite.
TEST_F(ShowPropertiesTest, TheStandardDialogsAskThroughTheCore)
{
    giu_PopupCommandDialogs::install(nullptr);
    hide({{"ZQ-PUMP", "HEAD"}});
    writeBytes(cfg("site.shp"), "old\r\n");
    core.script().answerText(1, L"site").answer(1);
    util.onSaveShowProperties(item);
    EXPECT_EQ(readBytes(cfg("site.shp")), "ZQ-PUMP;HEAD;HIDE\r\n");
    core.script().answerText(1, L"site").answer(2);
    hide({{"ZQ-PUMP", "FLOW"}});
    util.onSaveShowProperties(item);
    EXPECT_EQ(readBytes(cfg("site.shp")), "ZQ-PUMP;HEAD;HIDE\r\n");
    core.script().answer(0);
    util.onSaveShowProperties(item);
    EXPECT_EQ(active(), fs::path(cfg("site.shp")));
    giu_PopupCommandDialogs::install(&dialogs);
}

}  // namespace giu_PopupCommands_showprops_test_cpp
