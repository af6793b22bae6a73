#include "zel_ZoomSldView.h"

#include "zel_SldView.h"

V_CLASS_DEFINE(zel_ZoomSldView, zel_InfoObject)

zel_ZoomSldView::zel_ZoomSldView()
    : zel_InfoObject(nullptr), m_background(VPattern::Solid, VColor::White, VColor::White)
{}

// The kit's default brush is the window colour already.
zel_ZoomSldView::zel_ZoomSldView(zel_SldView* owner) : zel_InfoObject(owner) {}

zel_ZoomSldView::~zel_ZoomSldView() = default;

void zel_ZoomSldView::showZoom(const zel_UcString& fileName)
{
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
