#pragma once
// mi_MFCInfoSystem: the outside user-interface implementation behind the
// information system manager: the dialogs it lends and every message box
// and question of the system. The operations declared here are those the
// manager forwards so far.

#include <cstdint>
#include <string>

class mi_MFCInfoSystem {
public:
    virtual ~mi_MFCInfoSystem() = default;

    virtual int registerMfcWindow(std::uintptr_t window, int showCode) = 0;
    // The buttons' texts, the third null for two buttons; the chosen button
    // (1 to 3), 0 for none.
    virtual int messageBoxButtonsDefault(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                         const wchar_t* button2, const wchar_t* button3, int zero,
                                         int defaultButton) = 0;
    virtual int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                  const wchar_t* button2, const wchar_t* button3, int sixth) = 0;
    // The text entered; confirmed tells whether the user confirmed it.
    virtual std::wstring askText(bool& confirmed, const wchar_t* text, const wchar_t* caption,
                                 const wchar_t* defaultText) = 0;
    // The Windows message-box flags; the id of the button chosen (6 Yes).
    virtual int messageBox(const wchar_t* text, const wchar_t* caption, int flags) = 0;
    // The table text colour of an index (0xRRGGBB) when the implementation
    // has its own; false leaves the table's default.
    virtual bool tableColor(int index, std::int32_t& colour)
    {
        (void)index;
        (void)colour;
        return false;
    }
};
