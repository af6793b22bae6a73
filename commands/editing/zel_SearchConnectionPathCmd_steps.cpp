// The path search as a command: the choice of start and end objects (the
// CAD host's selection or a list of the current drawing's candidates) and
// the three displays of the routes found: highlighted one after the other in
// the CAD host, a route list, one table sheet per route.
#include "zel_SearchConnectionPathCmd.h"

#include "giu_GuiContext.h"
#include "giu_HighlightUtil.h"
#include "ow_UtilityContext.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MultiTableDialog.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_XCadEvent.h"

#include <memory>
#include <set>
#include <string>

namespace zel_SearchConnectionPathCmd_steps_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The entry's value of the property, else its name.
std::wstring displayValue(zel_PropertyObject* entry, const zel_String& property)
{
    if (entry == nullptr)
        return L"";
    zel_OwnedProperty value(entry, zel_UcString(vc_String(property.asChar()).wstr().c_str()));
    if (!value)
        return entry->name().asWChar();
    const std::wstring shown = value->value().asWChar();
    return shown;
}

// Deletes the lines a display made, whatever ends it.
struct OwnedLines {
    vc_Collection<zel_PropertyObject> lines;
    ~OwnedLines() { lines.clearAndDestroy(); }
};

// Runs a selection on the main view's alternative table dialog of the kind
// when it offers one, else on an own table dialog.
template <class Run>
void runTable(int kind, Run run)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_InfoManager* view = gui.mainView();
    void* shared = nullptr;
    if (view != nullptr)
        shared = kind < 0 ? view->newTableDialog() : view->newTableDialogWithMode(kind);
    if (shared != nullptr) {
        run(*static_cast<zel_TableDialog*>(shared));
        view->deleteTableDialog(shared);
        return;
    }
    auto dialog = std::make_unique<zel_TableDialog>(gui.dialogParent());
    run(*dialog);
}

}  // namespace zel_SearchConnectionPathCmd_steps_cpp

using namespace zel_SearchConnectionPathCmd_steps_cpp;

// ===== the steps =================================================================================

bool zel_SearchConnectionPathCmd::ask(const wchar_t* key)
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    const int answer = host != nullptr ? host->askWithListOption(zel_UcString(text(key).c_str())) : 1;
    if (answer == 0)
        return false;
    listMode() = answer == 2;
    return true;
}

bool zel_SearchConnectionPathCmd::fillList(Objects& list, bool starts, const wchar_t* key)
{
    list.clear();
    if (!listMode()) {
        if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication()) {
            vc_Collection<zel_UcString> classes;
            zel_UcString className(L"zel_ObjectWithGraphic");
            classes.append(&className);
            host->selectedObjectsOfTypes(classes, list);
        }
        if (list.count() == 0)
            listMode() = true;
    }
    if (listMode()) {
        Objects candidates;
        drawingCandidates(candidates, starts);
        chooseObjects(text(key).c_str(), candidates, list);
    }
    return list.count() != 0;
}

int zel_SearchConnectionPathCmd::step()
{
    switch (m_step) {
    case 1:
        return ask(L"CMD_SELSTARTOBJ") ? 0 : 1;
    case 2:
        return fillList(m_startObjects, true, L"INFO_SELSTARTOBJ") ? 0 : 1;
    case 3:
        return ask(L"CMD_SELENDOBJ") ? 0 : 1;
    case 4:
        return fillList(m_endObjects, false, L"INFO_SELENDOBJ") ? 0 : 1;
    case 5:
        search();
        return 0;
    case 6:
        showResults();
        return 0;
    default:
        return 1;
    }
}

void zel_SearchConnectionPathCmd::chooseObjects(const wchar_t* title, Objects& candidates, Objects& list)
{
    Objects chosen;
    const zel_UcTokenString titles(L"", L";");
    const zel_TokenString properties("", ";");
    runTable(-1, [&](zel_TableDialog& dialog) {
        dialog.runSelection(chosen, title, candidates, titles, properties, 1, -1, false, false);
    });
    list.clear();
    list.appendAllIfAbsent(chosen);
}

// ===== the displays ==============================================================================

void zel_SearchConnectionPathCmd::showResults()
{
    if (m_foundPaths.count() == 0)
        return;
    if (m_outputFlags & 1)
        highlightPaths();
    if (m_outputFlags & 2)
        showPathList();
    if (m_outputFlags & 4)
        showPathSheets();
}

void zel_SearchConnectionPathCmd::highlightPaths()
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr)
        return;
    for (std::uint32_t p = 0; p < m_foundPaths.count(); ++p) {
        for (;;) {
            // Any other key shows the same route again.
            const int key = giu_HighlightUtil().highlightObjects(*m_foundPaths.at(p), false);
            if (key == 27)
                return;
            if (key == 32 || key == 90 || key == 86 || key == 0)
                break;
        }
    }
}

zel_String zel_SearchConnectionPathCmd::choosePathProperty()
{
    std::vector<zel_String> names;
    OwnedLines offered;
    std::set<std::string> typesMet;
    std::set<std::string> namesMet;  // the names offered
    const std::wstring viewString = text(L"P_viewstring");
    for (std::uint32_t p = 0; p < m_foundPaths.count(); ++p) {
        const Objects& path = *m_foundPaths.at(p);
        for (std::uint32_t i = 0; i < path.count(); ++i) {
            zel_PropertyObject* entry = path.at(i);
            if (entry == nullptr || !typesMet.insert(entry->type().asChar()).second)
                continue;
            vc_Collection<zel_Property> properties;
            entry->getProperties(properties, 255);
            for (std::uint32_t k = 0; k < properties.count(); ++k) {
                zel_Property* property = properties.at(k);
                if (property == nullptr || namesMet.count(property->name().asChar()) != 0)
                    continue;
                const std::wstring label = property->label().asWChar();
                if (label.empty() || label == L"P_viewstring" || label == viewString)
                    continue;
                namesMet.insert(property->name().asChar());
                auto* line = new zel_TableLine();
                offered.lines.append(line);
                line->setPropertyText(vc_String(L"P_name"), vc_String(label.c_str()), false);
                names.push_back(property->name());
            }
            entry->deletePropertyList(properties);
        }
    }
    Objects chosen;
    const std::wstring title = text(L"CMD_SELPROPERTYNAME");
    const zel_UcTokenString columns(L"P_name", L";");
    runTable(7, [&](zel_TableDialog& dialog) {
        dialog.runSelectionWithLabel(chosen, title.c_str(), offered.lines, columns, columns, 0, -1, false, false);
    });
    if (chosen.count() == 0)
        return zel_String("");
    const int position = offered.lines.indexOf(chosen.at(0));
    if (position < 0 || static_cast<std::size_t>(position) >= names.size())
        return zel_String("");
    return names[static_cast<std::size_t>(position)];
}

void zel_SearchConnectionPathCmd::showPathList()
{
    zel_String property = choosePathProperty();
    if (property.length() == 0)
        property = zel_String("P_name");

    std::uint32_t longest = 0;
    for (std::uint32_t p = 0; p < m_foundPaths.count(); ++p)
        if (m_foundPaths.at(p)->count() > longest)
            longest = m_foundPaths.at(p)->count();

    OwnedLines lines;
    for (std::uint32_t p = 0; p < m_foundPaths.count(); ++p) {
        const Objects& path = *m_foundPaths.at(p);
        auto* line = new zel_TableLine();
        lines.lines.append(line);
        line->setPropertyText(vc_String(L"Pathnumber"), vc_String(std::to_wstring(p + 1).c_str()), false);
        if (path.count() == 0)
            continue;
        line->setPropertyText(vc_String(L"Start"), vc_String(displayValue(path.at(0), property).c_str()), false);
        line->setPropertyText(vc_String(L"End"), vc_String(displayValue(path.at(path.count() - 1), property).c_str()),
                              false);
        for (std::uint32_t j = 1; j + 1 < path.count(); ++j)
            line->setPropertyText(vc_String((L"Segment " + std::to_wstring(j)).c_str()),
                                  vc_String(displayValue(path.at(j), property).c_str()), false);
    }

    std::wstring columnList = L"Pathnumber;Start;End";
    for (std::uint32_t j = 1; j + 1 < longest; ++j)
        columnList += L";Segment " + std::to_wstring(j);
    const zel_UcTokenString columns(columnList.c_str(), L";");
    const std::wstring title = text(L"CMD_PATHLIST");
    Objects chosen;
    runTable(3623, [&](zel_TableDialog& dialog) {
        dialog.runSelectionWithLabel(chosen, title.c_str(), lines.lines, columns, columns, 0, -1, false, false);
    });
}

void zel_SearchConnectionPathCmd::showPathSheets()
{
    const std::wstring title = text(L"TITLE_OBJPATHS");
    const vc_String sheetName(text(L"INFO_PATHSHEETNAME").c_str());
    const zel_UcString noText(L"");
    giu_GuiContext& gui = giu_GuiContext::instance();
    zel_InfoManager* view = gui.mainView();
    if (void* shared = view != nullptr ? view->newTableDialog() : nullptr) {
        auto* sheets = dynamic_cast<zel_MultiTableDlg*>(static_cast<zel_TableDialog*>(shared));
        if (sheets != nullptr)
            sheets->showLists(title.c_str(), sheetName, m_foundPaths, noText, 1, 0);
        view->deleteTableDialog(shared);
        if (sheets != nullptr)
            return;
    }
    auto dialog = std::make_unique<zel_MultiTableDlg>(gui.dialogParent());
    dialog->showLists(title.c_str(), sheetName, m_foundPaths, noText, 1, 0);
}
