// Source unit idbnet: the catalogues a project may use, chosen in the
// catalogue selector and kept in its "ORMELUN" list, and the project's
// standards.
#include "zel_DbNetworkInfo.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "ow_DbNetwork.h"
#include "ow_UserManager.h"
#include "ui_Core.h"
#include "vc_Split.h"
#include "zel_CatalogSelector.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectViewer.h"
#include "zel_WorldObject.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace zel_DbNetworkInfo_catalogs_cpp {

std::wstring joined(const std::vector<vc_String>& names)
{
    std::wstring text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i > 0 ? L";" : L"") + names[i].wstr();
    return text;
}

bool isProject(ow_DbNetwork* entry)
{
    return entry != nullptr && entry->type() == zel_String("Project");
}

// What the catalogue commands found, in a box on the screen under the
// submenu's title, besides the console line.
void tell(const std::wstring& text)
{
    VWindow* owner = giu_GuiContext::instance().dialogParent();
    ui::Core::instance().messageBox(owner != nullptr ? owner->topLevelWindow()->handle() : 0, text,
                                    zel_LangInterface::langStr(L"MENU_CATALOG_SELECTION").wstr(),
                                    ui::kMessageBoxIconInformation);
}

}  // namespace zel_DbNetworkInfo_catalogs_cpp

namespace znic = zel_DbNetworkInfo_catalogs_cpp;

// The standards are edited in the object viewer of the main view's outside
// implementation; without one (this system has none of its own) the user is
// told that there is nothing to edit them in.
void zel_DbNetworkInfo::changeStandards(VMenuItem&)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    zel_ObjectViewer* viewer = view != nullptr ? view->newObjectViewer() : nullptr;
    if (viewer == nullptr) {
        VWindow* owner = giu_GuiContext::instance().dialogParent();
        ui::Core::instance().messageBox(owner != nullptr ? owner->topLevelWindow()->handle() : 0,
                                        zel_LangInterface::langStr(L"INFO_NO_OBJECT_VIEWER").wstr(),
                                        zel_LangInterface::langStr(L"MENU_CHANGE_STANDARDS").wstr(),
                                        ui::kMessageBoxIconInformation);
        return;
    }
    zel_PropertyObject* object = ow_DbNetwork::openProject(m_entry);
    viewer->showObject(dynamic_cast<zel_WorldObject*>(object));
    ow_DbNetwork::closeProject(m_entry);
}

void zel_DbNetworkInfo::selectCatalogs(VMenuItem&)
{
    // The popup offers the choice to administrators and user managers only.
    if (!znic::isProject(m_entry) || ow_UserManager::instance()->mayAddUsers() == 0)
        return;
    zel_PropertyObject* project = ow_DbNetwork::openProject(m_entry);
    if (project != nullptr) {
        std::vector<vc_String> names;
        for (std::wstring& name : vc_split(project->getPropertyValue(L"ORMELUN").wstr(), L';', vc_Pieces::nonEmpty))
            names.emplace_back(std::move(name));
        const int unitSystem = std::atoi(project->getPropertyValue(L"P_unit_system").asChar());
        zel_CatalogSelector* selector = zel_CatalogSelector::selector();
        if (!zel_CatalogSelector::isInstalled()) {
            // The catalogues are chosen in the suite's catalogue selector,
            // which is not part of this system.
            ow_DbNetwork::closeProject(m_entry);
            znic::tell(zel_LangInterface::langStr(L"INFO_NO_CATALOG_SELECTOR").wstr());
            return;
        }
        if (selector->selectCatalogs(names, unitSystem, true)) {
            project->setPropertyValue(vc_String(L"ORMELUN"), znic::joined(names).c_str());
            selector->setAllowedCatalogs(names);
            zel_ReportScope scope;
            std::wstring told;
            if (names.empty()) {
                told = zel_LangInterface::langStr(L"INFO_ALL_CATALOGS_AVAILABLE").wstr();
                scope->showText(told.c_str());
            } else {
                scope->showFormatted(zel_LangInterface::langStr(L"INFO_ALLOWED_CATALOGS_COUNT").asWChar(),
                                     static_cast<int>(names.size()));
                wchar_t line[512];
                std::swprintf(line, sizeof line / sizeof line[0],
                              zel_LangInterface::langStr(L"INFO_ALLOWED_CATALOGS_COUNT").asWChar(),
                              static_cast<int>(names.size()));
                told = line;
            }
            znic::tell(told);
        }
    }
    ow_DbNetwork::closeProject(m_entry);
}

void zel_DbNetworkInfo::checkCatalogRevision(VMenuItem&)
{
    if (!znic::isProject(m_entry))
        return;
    if (ow_DbNetwork::openProject(m_entry) != nullptr &&
        vc_split(m_entry->getPropertyValue(L"ORMELUN").wstr(), L';', vc_Pieces::nonEmpty).empty()) {
        zel_ReportScope scope;
        const std::wstring told = zel_LangInterface::langStr(L"INFO_NO_CATALOG_ASSIGNED_TO_PROJECT").wstr();
        scope->showText(told.c_str());
        ow_DbNetwork::closeProject(m_entry);
        znic::tell(told);
        return;
    }
    ow_DbNetwork::closeProject(m_entry);
}
