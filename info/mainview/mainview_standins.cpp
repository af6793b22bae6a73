// Stand-ins of the main view's commands whose work is not reached from here.

#include "mainview_standins.h"

std::vector<std::wstring>& mainview_standInLog()
{
    static std::vector<std::wstring> log;
    return log;
}

// stand-in: the help viewer.
void mainview_showHelpTopic(const std::wstring& topic)
{
    mainview_standInLog().push_back(L"help " + topic);
}

// stand-in: the SAP bridge's export request.
void mainview_runSapExport()
{
    mainview_standInLog().emplace_back(L"SAPEXPORT");
}

// stand-in: the SAP order, shipping and revision updates.
void mainview_runSapUpdate(const wchar_t* kind, const wchar_t* key)
{
    mainview_standInLog().push_back(std::wstring(kind) + L" " + key);
}

// stand-in: the tree window's inspector at a place of the screen.
void mainview_showInspectorAt(zel_MdiTreeDialog*, int x, int y, int width, int height)
{
    mainview_standInLog().push_back(L"inspector " + std::to_wstring(x) + L"," + std::to_wstring(y) + L"," +
                                    std::to_wstring(width) + L"," + std::to_wstring(height));
}
