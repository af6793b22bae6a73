#pragma once
// zel_ZoomSldView: the enlarged slide of a preview (zel_SldView): the
// "Slidezoom" dialog of igslide.vrf with one large slide view, run modally.

#include "zel_InfoObject.h"
#include "zel_UcString.h"

class zel_SldView;

class zel_ZoomSldView : public zel_InfoObject {
    V_CLASS(zel_ZoomSldView)
public:
    zel_ZoomSldView();
    explicit zel_ZoomSldView(zel_SldView* owner);
    ~zel_ZoomSldView() override;
    // Shows the file in the dialog until the user closes it; nothing when
    // the layout cannot be loaded.
    void showSlide(const zel_UcString& fileName);
};
