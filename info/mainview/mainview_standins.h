#pragma once
// The main view's commands whose work another subsystem does and that this
// layer cannot reach yet. Each is a stand-in: it records that it was asked
// and does nothing else.

#include <string>
#include <vector>

// The help file's topic (the help viewer is not built).
void mainview_showHelpTopic(const std::wstring& topic);
// The SAP export of the File menu's "import from SAP" (the SAP runs are the
// exchange layer's; the main view does not call them).
void mainview_runSapExport();
// One SAP update run when a project database opens (kind: "order",
// "shipping" or "revision"; the update's menu key), on the current project.
void mainview_runSapUpdate(const wchar_t* kind, const wchar_t* key);
// The inspector of the tree window opened in an area of the screen (the
// "MHLV" layout): the tree window has no inspector of its own yet.
class zel_MdiTreeDialog;
void mainview_showInspectorAt(zel_MdiTreeDialog* window, int x, int y, int width, int height);
// What the stand-ins were asked, in order (for the tests).
std::vector<std::wstring>& mainview_standInLog();
