#include "zel_ZoomSldView.h"

#include "zel_SldView.h"

V_CLASS_DEFINE(zel_ZoomSldView, zel_InfoObject)

zel_ZoomSldView::zel_ZoomSldView() : zel_InfoObject(nullptr) {}

zel_ZoomSldView::zel_ZoomSldView(zel_SldView* owner) : zel_InfoObject(owner) {}

zel_ZoomSldView::~zel_ZoomSldView() = default;

void zel_ZoomSldView::showSlide(const zel_UcString& fileName)
{
    loadDialog(vc_String(L"igslide.vrf"), vc_String(L"Slidezoom"));
    if (loadedDialog() == nullptr)
        return;
    bindStandardControls(nullptr);
    // The view is found with its white background before it reads the file,
    // so the slide is fitted to the large view.
    if (auto* view = kit_cast<zel_SldView>(findControl(vc_String(L"slide"))))
        view->showSlide(fileName, 1);
    showModal();
}
