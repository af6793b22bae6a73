#include "zel_PreviewCmd.h"

#include "ProcessRunner.h"
#include "cm_DrawingOpener.h"
#include "giu_DocumentUtil.h"
#include "ow_FileUtil.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XObjectGraphic.h"

#include <string>
#include <typeinfo>
#include <vector>

zel_PreviewCmd::~zel_PreviewCmd() = default;

zel_CadDrawing* zel_PreviewCmd::findDrawing()
{
    if (m_useGivenDrawing)
        return m_givenDrawing;
    if (m_object == nullptr)
        return nullptr;
    // Only a plain object graphic names the drawing; the graphics of derived
    // kinds (lines, areas) are shown through their owners.
    if (typeid(*m_object) == typeid(zel_XObjectGraphic))
        return static_cast<zel_XObjectGraphic*>(m_object)->getDrawing();
    if (auto* drawing = dynamic_cast<zel_CadDrawing*>(m_object))
        return drawing;
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(m_object);
    if (owner == nullptr)
        return nullptr;
    vc_Collection<zel_XObjectGraphic> graphics;
    owner->getObjectGraphics(graphics);
    vc_Collection<zel_CadDrawing> drawings;
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_CadDrawing* drawing = graphics.at(i)->getDrawing();
        if (drawing != nullptr)
            drawings.appendIfAbsent(drawing);
    }
    if (drawings.count() == 0)
        return nullptr;
    if (drawings.count() == 1)
        return drawings.at(0);
    return cm_DrawingOpener::choose(drawings, nullptr, false);
}

int zel_PreviewCmd::step()
{
    zel_CadDrawing* drawing = findDrawing();
    if (drawing == nullptr) {
        cm_DrawingOpener::reportMessage(L"WARNING_NO_GRAPHIC");
        return 1;
    }
    giu_DocumentUtil().readOutDocument(drawing, false, true);
    zel_UcString path;
    drawing->getFilePath(path);
    const std::wstring file = path.asWChar();

    std::wstring application;
    if (zel_OwnedProperty property{drawing, zel_UcString(L"APPLICATION_CD")}) {
        application = property->value().asWChar();
    }
    if (application.empty() && !file.empty())
        application = ow_FileUtil().applicationForExtension(path).asWChar();

    // The application's viewer (APP_VIEWER of its section), else the DWG viewer.
    vc_String viewer;
    if (!application.empty())
        viewer = vc_Environment::getEntry(vc_String(application.c_str()), vc_String(L"APP_VIEWER"));
    if (viewer.isEmpty())
        viewer = vc_Environment::dwgViewer();
    const std::wstring ini = ow_FileUtil::suiteIniFileName().wstr();
    if (viewer.isEmpty()) {
        cm_DrawingOpener::reportMessage(L"ERROR_NOENVDWGVIEWER", ini);
        return 1;
    }
    if (file.empty() || !ow_FileUtil().fileExists(file.c_str())) {
        cm_DrawingOpener::reportErrorText(L"ERROR_NOENVDWGVIEWER", ini);
        return 1;
    }
    // The viewer's words (from the settings) and the file as one argument of
    // its own, never one line for a shell.
    const std::vector<std::wstring> args = ow_FileUtil::programArguments(
        viewer, vc_String(), cm_DrawingOpener::programPath(file), vc_String(), vc_String());
    if (!ProcessRunner().runExternalProgram(args))
        cm_DrawingOpener::reportError("zel_PreviewCmd.cpp", __LINE__, L"ERROR_NOVIEWER");
    return 1;
}
