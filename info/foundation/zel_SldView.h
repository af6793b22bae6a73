#pragma once
// zel_SldView: the small preview window of dialogs that shows the picture of
// a library object, a graphic or a cursor: a slide file (".sld"). The file
// is read once into drawing commands (zel_SldFile.h); the first paint after
// that records them into a picture fitted to the window, which every later
// paint plays back over the background (grey while the view is selected)
// until another file is shown. The view tells its owner about left clicks,
// double clicks and right clicks; without a right-click notification a
// right click offers the enlarged view (zel_ZoomSldView).
//
// Enhanced metafiles (".emf") are taken as the file to show, but no reader
// of them exists on this platform, so such a file leaves the view empty, as
// one that cannot be loaded does.
//
// User-interface thread only.

#include "kit.h"
#include "ui_Picture.h"
#include "vc_TokenString.h"
#include "zel_ControlNotify.h"
#include "zel_SldFile.h"
#include "zel_UcString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

class zel_SldView : public VWindow {
    V_CLASS(zel_SldView)
public:
    zel_SldView();
    zel_SldView(const VFrame& frame, VWindow* parent, std::uint32_t style = ui::style::Visible);
    ~zel_SldView() override;

    // Shows the file: a name other than the one shown (compared exactly) is
    // read anew; repaint repaints in any case.
    void showSlide(const zel_UcString& fileName, int repaint);
    zel_UcString fileName() const { return zel_UcString(m_fileName.c_str()); }

    // The ":"-separated list of slide names of the layout's "slide" tag.
    void setSlideNames(const vc_TokenString& names);
    void setSlides(const vc_TokenString& names) { setSlideNames(names); }
    const vc_TokenString& slideNames() const { return m_slideNames; }
    const vc_TokenString& slides() const { return m_slideNames; }

    // Each step makes the drawing window 10 % larger, so the slide shows
    // smaller; it takes effect when the next file is read.
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }

    void select(int repaint);
    void deselect(int repaint);
    int isSelected() const { return m_selected; }
    // Runs the enlarged view (zel_ZoomSldView) modally on the file shown.
    void openZoom();
    // Repaints when a change marked the view, or when forced.
    void refresh(int force);
    int needsRepaint() const { return m_needsRepaint; }

    // Notifications of the owner: the members are called with the view.
    // Those given (not null) are stored; all null clear them.
    template <class Target>
    void setClickNotify(Target* target, std::type_identity_t<void (Target::*)(zel_SldView*)> leftClick,
                        std::type_identity_t<void (Target::*)(zel_SldView*)> doubleClick)
    {
        if (target == nullptr && leftClick == nullptr && doubleClick == nullptr) {
            clearClickNotify();
            return;
        }
        m_leftClick.store<Target>(target, leftClick);
        m_doubleClick.store<Target>(target, doubleClick);
    }
    void setClickNotify(std::nullptr_t, std::nullptr_t, std::nullptr_t) { clearClickNotify(); }
    template <class Target>
    void setRightClickNotify(Target* target, std::type_identity_t<void (Target::*)(zel_SldView*)> rightClick)
    {
        m_rightClick.set<Target>(target, rightClick);
    }
    void setRightClickNotify(std::nullptr_t, std::nullptr_t) { m_rightClick.clear(); }

    // What was read and drawn, for the dialogs' tests and tools.
    const zel_SldCommandList& commands() const { return m_commands; }
    // The recorded picture; null before the first paint after a slide was read.
    const ui::Picture* metafile() const { return m_metafile.get(); }
    bool highContrast() const { return m_highContrast != 0; }
    bool previewColours() const { return m_previewColours != 0; }

    // ===== the kit's operations =====
    int leftButtonDown(int x, int y) override;
    int leftButtonDoubleClick(int x, int y) override;
    int leftButtonUp(int x, int y) override;
    int rightButtonDown(int x, int y) override;
    int keyPress(int key) override;
    int paint() override;

protected:
    void created() override;

private:
    void clearClickNotify()
    {
        m_leftClick.clear();
        m_doubleClick.clear();
    }
    void readSlide();
    void recordMetafile(int width, int height);
    void showDetailView();

    int m_doubleClicked = 0;
    int m_needsRepaint = 1;
    int m_zoom = 0;
    vc_TokenString m_slideNames{vc_String(), vc_String(L":")};
    std::wstring m_fileName;
    std::shared_ptr<const ui::Picture> m_metafile;
    zel_ControlNotify<zel_SldView> m_rightClick;
    int m_selected = 0;
    zel_SldCommandList m_commands;
    unsigned char m_highContrast = 0;
    unsigned char m_previewColours = 1;
    zel_ControlNotify<zel_SldView> m_doubleClick;
    zel_ControlNotify<zel_SldView> m_leftClick;
};
