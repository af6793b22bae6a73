#include "zel_ZoomSldView.h"

#include "ow_GlobalContext.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_SldView.h"

#include <filesystem>
#include <string>
#include <system_error>

V_CLASS_DEFINE(zel_ZoomSldView, zel_InfoObject)

zel_ZoomSldView::zel_ZoomSldView()
    : zel_InfoObject(nullptr), m_background(VPattern::Solid, VColor::White, VColor::White)
{}

// The kit's default brush is solid black: the window colour is set, as
// without an owner, or the zoomed slide shows on black.
zel_ZoomSldView::zel_ZoomSldView(zel_SldView* owner)
    : zel_InfoObject(owner), m_background(VPattern::Solid, VColor::White, VColor::White)
{}

zel_ZoomSldView::~zel_ZoomSldView() = default;

void zel_ZoomSldView::showZoom(const zel_UcString& fileName)
{
    // A slide that cannot be read would show as an empty view: the user is
    // told why instead.
    const std::wstring name = fileName.length() > 0 ? std::wstring(fileName.asWChar()) : std::wstring();
    std::error_code error;
    if (name.empty() || !std::filesystem::is_regular_file(std::filesystem::path(win::ToNativePath(name)), error)) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
            vc_String text;
            text.format(zel_LangInterface::langStr(vc_String(L"INFO_SLIDE_NOT_READABLE")).asWChar(),
                        win::ToNativePath(name).c_str());
            errors->showMessage(text.asWChar());
        }
        return;
    }
    loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Slidezoom"));
    if (loadedDialog() == nullptr)
        return;
    bindStandardControls(nullptr);
    if (auto* view = kit_cast<zel_SldView>(findControl(vc_String(L"sldview")))) {
        // The background is set before the file is read, so the slide is
        // fitted to the large view.
        view->setBackground(&m_background);
        view->setRightClickNotify(this, &zel_ZoomSldView::ignoreRightClick);
        view->deselect(0);
        view->showSlide(fileName, 1);
        view->show();
        makeTopmost(view);
    }
    showModal();
}
