#pragma once
// zel_ZoomSldView: the enlarged slide of a preview (zel_SldView): the
// "Slidezoom" dialog of igendlga.vrf with one large slide view on the
// window colour, run modally. The large view offers no menu of its own and
// shows no selection mark.

#include "kit.h"
#include "zel_InfoObject.h"
#include "zel_UcString.h"

class zel_SldView;

class zel_ZoomSldView : public zel_InfoObject {
    V_CLASS(zel_ZoomSldView)
public:
    zel_ZoomSldView();
    explicit zel_ZoomSldView(zel_SldView* owner);
    ~zel_ZoomSldView() override;
    // Shows the file in the dialog until the user closes it; a layout
    // without its slide view runs as an empty dialog.
    void showZoom(const zel_UcString& fileName);
    void showSlide(const zel_UcString& fileName) { showZoom(fileName); }

    const VBrush& background() const { return m_background; }

private:
    // The zoomed slide's right click: nothing, so no menu opens.
    void ignoreRightClick(zel_SldView*) {}

    VBrush m_background;
};
