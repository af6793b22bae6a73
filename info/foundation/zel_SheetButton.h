#pragma once
// zel_SheetButton: the tab of a sheet (a page of an information dialog): a
// flat button that paints itself with its caption, looks raised and open
// towards the page below while it is the selected sheet, and tells its owner
// about left and right presses. The caption is the control's text.
//
// User-interface thread only.

#include "kit.h"
#include "zel_ControlNotify.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class zel_SheetButton : public VControl {
    V_CLASS(zel_SheetButton)
public:
    zel_SheetButton();
    // Made at once as a child of parent with that name.
    zel_SheetButton(const VFrame& frame, VWindow* parent, std::uint32_t style, const std::wstring& name);
    ~zel_SheetButton() override;

    // The left-press notification: those given (not null) are stored; both
    // null clear it. The member is called with the button.
    template <class Target>
    void setPressNotify(Target* target, std::type_identity_t<void (Target::*)(zel_SheetButton*)> member)
    {
        m_press.set<Target>(target, member);
    }
    void setPressNotify(std::nullptr_t, std::nullptr_t) { m_press.clear(); }
    // The right-press notification: those given (not null) are stored.
    template <class Target>
    void setRightPressNotify(Target* target, std::type_identity_t<void (Target::*)(zel_SheetButton*)> member)
    {
        m_rightPress.store<Target>(target, member);
    }

    // Whether this is the shown sheet; a change repaints the button.
    void setSelected(int selected);
    int isSelected() const { return m_selected; }
    // Owners mark a sheet (a search result, say): the caption shows red.
    void setHighlighted(int highlighted);
    int isHighlighted() const { return m_highlighted; }

    // ===== the kit's operations =====
    // Both presses call their notification and count as not handled.
    int leftButtonDown(int x, int y) override;
    int rightButtonDown(int x, int y) override;
    int paint() override;

protected:
    void created() override;

private:
    void build();

    zel_ControlNotify<zel_SheetButton> m_press;
    zel_ControlNotify<zel_SheetButton> m_rightPress;
    int m_selected = 0;
    std::unique_ptr<VBrush> m_brush;
    std::unique_ptr<VFont> m_font;
    int m_highlighted = 0;
};
