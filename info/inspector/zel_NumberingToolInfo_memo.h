#pragma once
// giu_MemoEditor: the memo editor the installed suite dialogs show for
// giu_SuiteDialogs::editMemo: one multi-line text with OK and cancel. Its
// layout is "Memoedit" of "igendlgb.vrf". Lines are separated by CR LF in
// the text handed in and out.

#include "zel_InfoObject.h"

#include "vc_String.h"

class giu_MemoEditor : public zel_InfoObject {
    V_CLASS(giu_MemoEditor)
public:
    giu_MemoEditor();
    explicit giu_MemoEditor(VWindow* owner);

    // Loads the layout and shows the text (without the modal run).
    bool prepare(const vc_String& text);
    // Shows the editor modally; on OK text becomes the edited text and the
    // answer is true; on cancel text stays and the answer is false.
    bool edit(vc_String& text);
    // The text as edited now, with CR LF between lines.
    vc_String editedText() const;

    void applyValues() override;

private:
    VWindow* m_textBox = nullptr;
    vc_String m_result;
    bool m_stored = false;
};
