#pragma once
// The dialogs the button of a file edit line opens, as the program shows
// them (installed by zel_startUpInfo): the open-file dialog of the GUI
// context, the suite's memo editor with the line's memo context, and the
// date dialog below ("Dateedit" of "igpropdlg.vrf").

#include "zel_FileEditLine.h"
#include "zel_InfoObject.h"

#include "vc_String.h"

// One date text with OK and cancel.
class giu_DateDialog : public zel_InfoObject {
    V_CLASS(giu_DateDialog)
public:
    giu_DateDialog();
    explicit giu_DateDialog(VWindow* owner);

    // Loads the layout and shows the date (without the modal run).
    bool prepare(const std::wstring& date);
    // Shows the dialog modally; on OK date becomes the entered text (blanks
    // around it dropped) and the answer is true; on cancel date stays.
    bool edit(std::wstring& date);
    VWindow* dateField() const { return m_dateField; }

    void applyValues() override;

private:
    VWindow* m_dateField = nullptr;
    std::wstring m_result;
    bool m_stored = false;
};

class giu_FileEditDialogs : public zel_FileEditLine::Dialogs {
public:
    bool chooseFile(VWindow* parent, const std::wstring& title, std::wstring& path) override;
    bool editMemo(std::wstring& text, const zel_FileEditLine& context) override;
    bool editDate(std::wstring& text) override;
};
