#pragma once
// zel_SldView: the slide preview window; its list of slide names.

#include "kit.h"
#include "vc_TokenString.h"

class zel_SldView : public VWindow {
    V_CLASS(zel_SldView)
public:
    zel_SldView();
    // A ":"-separated list of slide names.
    void setSlides(const vc_TokenString& slides) { m_slides = slides; }
    const vc_TokenString& slides() const { return m_slides; }

private:
    vc_TokenString m_slides{vc_String(), vc_String(L":")};
};
