// Opening a pipeline's layouts: the choice of one of the drawings that show
// a layout of its pipes (the dialog), and the popup handler that offers it
// and has the layout highlighted there by the CAD program.
#include "giu_LayoutGraphicDialog.h"

#include "VirtualCmdSystem.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_PopupRules.h"
#include "giu_PopupUtil.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

V_CLASS_DEFINE(giu_LayoutGraphicDialog, zel_InfoObject)

namespace giu_LayoutGraphicDialog_cpp {

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

}  // namespace giu_LayoutGraphicDialog_cpp

giu_LayoutGraphicDialog::giu_LayoutGraphicDialog() : zel_InfoObject(nullptr) {}
giu_LayoutGraphicDialog::giu_LayoutGraphicDialog(VWindow* owner) : zel_InfoObject(owner) {}
giu_LayoutGraphicDialog::~giu_LayoutGraphicDialog() = default;

zel_CadDrawing* giu_LayoutGraphicDialog::choose(const std::vector<zel_CadDrawing*>& drawings)
{
    using namespace giu_LayoutGraphicDialog_cpp;
    m_drawings = drawings;
    m_chosen = -1;
    loadDialog(vc_String(L"igpopup.vrf"), vc_String(L"LayoutGraphics"));
    if (loadedDialog() == nullptr)
        return nullptr;
    bindStandardControls(nullptr);
    setText(langText(L"SHOW_LAYOUT_GRAPHIC"));
    m_list = kit_cast<VListBox>(findControl(vc_String(L"drawings")));
    if (m_list == nullptr)
        return nullptr;
    std::vector<std::vector<std::wstring>> rows;
    for (zel_CadDrawing* drawing : m_drawings) {
        const wchar_t* name = drawing->name().asWChar();
        rows.push_back({name != nullptr ? std::wstring(name) : std::wstring()});
    }
    m_list->setRows({langText(L"TEXT_CADDRAWING")}, {440}, rows);
    if (!rows.empty())
        m_list->setChosenRow(0);
    m_list->uponDoubleClick([this] { okPressed(); });
    showModal();
    if (wasAccepted() == 0 || m_chosen < 0 || m_chosen >= static_cast<int>(m_drawings.size()))
        return nullptr;
    return m_drawings[static_cast<std::size_t>(m_chosen)];
}

void giu_LayoutGraphicDialog::applyValues()
{
    m_chosen = m_list != nullptr ? m_list->chosenRow() : -1;
}

namespace giu_LayoutGraphicDialog_cpp {

namespace gps = giu_PopupUtil_sections_cpp;

// The drawings that show a layout of the pipeline's pipes, each with its
// first layout graphic, in the order the pipes and graphics come.
struct Layouts {
    std::vector<zel_CadDrawing*> drawings;
    std::vector<zel_XObjectGraphic*> graphics;
};

Layouts layoutsOf(zel_PropertyObject* pipeline)
{
    Layouts found;
    vc_Collection<zel_PropertyObject> pipes;
    pipeline->collectObjectsBySpec(pipes, zel_TokenString(";SUB;STRUCTURE,COMPOSITE;;ZEL-PIPE;ZEL-PIPE;", ";"), 0);
    for (std::uint32_t i = 0; i < pipes.count(); ++i) {
        if (!gps::isKind<zel_ObjectWithGraphic>(pipes.at(i)))
            continue;
        vc_Collection<zel_XObjectGraphic> graphics;
        static_cast<zel_ObjectWithGraphic*>(pipes.at(i))->getObjectGraphics(graphics);
        for (std::uint32_t g = 0; g < graphics.count(); ++g) {
            zel_XObjectGraphic* graphic = graphics.at(g);
            if (!gps::isKind<zel_XLayoutGraphic>(graphic))
                continue;
            zel_CadDrawing* drawing = graphic->getDrawing();
            if (drawing == nullptr ||
                std::find(found.drawings.begin(), found.drawings.end(), drawing) != found.drawings.end())
                continue;
            found.drawings.push_back(drawing);
            found.graphics.push_back(graphic);
        }
    }
    return found;
}

void showMessage(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(gps::text(key).asWChar());
}

}  // namespace giu_LayoutGraphicDialog_cpp

void giu_PopupUtil::onOpenLayouts(VMenuItem&)
{
    using namespace giu_LayoutGraphicDialog_cpp;
    zel_PropertyObject* pipeline = m_currentObject;
    if (pipeline == nullptr || pipeline->type() != "ZEL-PLIN" || !gps::isKind<zel_ObjectWithGraphic>(pipeline) ||
        ow_GlobalContext::instance().currentProject() == nullptr)
        return;
    const Layouts layouts = layoutsOf(pipeline);
    if (layouts.drawings.empty())
        return;
    zel_CadDrawing* chosen = nullptr;
    {
        const auto dialog = std::make_unique<giu_LayoutGraphicDialog>(giu_GuiContext::instance().dialogParent());
        chosen = dialog->choose(layouts.drawings);
    }
    if (chosen == nullptr)
        return;
    // The layout is shown by the CAD program in its drawing: without one
    // attached the user is told so, and no file is read out for nothing.
    if (ow_UtilityContext::instance().cadApplication() == nullptr) {
        showMessage(L"ERROR_NOCADAPPLICATION");
        return;
    }
    if (chosen->hasNoFile()) {
        giu_DocumentUtil documents;
        if (documents.readOutForOpening(chosen, true) != 1)
            return;
    }
    const auto at = std::find(layouts.drawings.begin(), layouts.drawings.end(), chosen);
    zel_XObjectGraphic* target = layouts.graphics[static_cast<std::size_t>(at - layouts.drawings.begin())];
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_HighlightObjectsCmd", target, nullptr);
}
