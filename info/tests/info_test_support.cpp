#include "info_test_support.h"

#include <filesystem>

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "mi_KitMessageBoxes.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_UpdateManager.h"

namespace infotest {

namespace {

const char kTexts[] = "ERROR_IN_CATCH=Caught an error\n"
                      "BUTTON_OK=OK\n"
                      "BUTTON_CANCEL=Cancel\n"
                      "BUTTON_APPLY=&Apply\n"
                      "TITLE_WAIT=Please wait\n"
                      "TITLE_TEST=Test dialog\n"
                      "HELP_NAME=The name of the object\n"
                      "HELP_OK=Takes the values over\n"
                      "TIP_NAME=Name\n"
                      "H_NOHINT=No hint\n"
                      "MENU_HINTLIST=Hints\n"
                      "TEXT_READY=Ready\n"
                      "ERROR_DLGLOAD=The dialog cannot be loaded\n"
                      "COL_NAME=Name\n"
                      "COL_TYPE=Type\n"
                      "lt1133=Error\n"
                      "lt1431=Information\n"
                      "lt1432=Input\n"
                      "lt1441=Question\n";

void loadTexts(const wintest::TempDir& dir)
{
    wintest::writeBytes(dir.file("info.lng"), kTexts);
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("info.lng").c_str())));
}

}  // namespace

std::string testLayouts()
{
    return INFO_TEST_LAYOUTS;
}

std::string layerLayouts()
{
    return INFO_LAYER_LAYOUTS;
}

std::string englishLanguageFile()
{
    return (std::filesystem::path(layerLayouts()).parent_path().parent_path() / "app" / "lang" / "ENGLISH.lng")
        .string();
}

void InfoTest::SetUp()
{
    DbTest::SetUp();
    foundRights = ow_UserManager::instance()->saveRightsState();
    core.reset();
    loadTexts(dir);
    useLayouts(testLayouts());
    errors = std::make_unique<zel_ErrorManager>();
    ow_GlobalContext::instance().setErrorManager(errors.get());
    zel_InfoObject::setLastCentre(0, 0);
}

void InfoTest::TearDown()
{
    ow_GlobalContext::instance().setErrorManager(nullptr);
    errors.reset();
    giu_GuiContext::instance().setMainView(nullptr);
    // Each test has report folders of its own.
    giu_ReportUtil::forgetTemplateFolders();
    core.reset();
    layouts.reset();
    ow_UserManager::instance()->restoreRightsState(*foundRights);
    DbTest::TearDown();
}

void InfoTest::useLayouts(const std::string& folder)
{
    layouts.reset();
    layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", folder);
}

std::wstring InfoTest::userValue(const std::wstring& name) const
{
    return vc_Environment::getRegUserVar(vc_String(), name).wstr();
}

void InfoTest::setUserValue(const std::wstring& name, const std::wstring& value)
{
    vc_Environment::setRegUserVar(vc_String(), name, value);
}

void InfoProjectTest::SetUp()
{
    ProjectTest::SetUp();
    foundRights = ow_UserManager::instance()->saveRightsState();
    loadTexts(dir);
    core.reset();
}

void InfoProjectTest::TearDown()
{
    giu_GuiContext::instance().setMainView(nullptr);
    zel_UpdateManager::setCurrent(nullptr);
    giu_ReportUtil::forgetTemplateFolders();
    core.reset();
    ow_UserManager::instance()->restoreRightsState(*foundRights);
    ProjectTest::TearDown();
}

NoObjectManagerScope::NoObjectManagerScope()
    : m_registered(ow_GlobalContext::instance().objectManager()),
      m_definitionDb(getDatabaseMgr()->getDatabase()->definitionDbName())
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    getDatabaseMgr()->getDatabase()->setDefinitionDbName(vc_String(L"nowhere"));
}

NoObjectManagerScope::~NoObjectManagerScope()
{
    getDatabaseMgr()->getDatabase()->setDefinitionDbName(m_definitionDb);
    ow_GlobalContext::instance().setObjectManager(m_registered);
}

MainViewScope::MainViewScope() : m_view(std::make_unique<zel_InfoSystemManager>(false))
{
    m_view->setMessageBoxes(new mi_KitMessageBoxes(m_view.get()));
    giu_GuiContext::instance().setMainView(m_view.get());
}

MainViewScope::~MainViewScope()
{
    giu_GuiContext::instance().setMainView(nullptr);
}

std::vector<std::string> menuLines(const VMenu& menu, const std::string& indent)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < menu.count(); ++i) {
        const VMenuItem* item = menu.itemAt(i);
        if (item->isSeparator()) {
            lines.push_back(indent + "--");
            continue;
        }
        std::string line = indent + vc_String(item->label()).asChar();
        if (!item->isEnabled())
            line += " (off)";
        if (item->isChecked())
            line += " (on)";
        lines.push_back(line);
        if (item->submenu() != nullptr)
            for (const std::string& inner : menuLines(*item->submenu(), indent + "  "))
                lines.push_back(inner);
    }
    return lines;
}

}  // namespace infotest
