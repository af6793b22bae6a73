#pragma once
// mi_MessageBoxes: the message boxes and questions of the information system
// manager, a service of their own beside the outside user-interface
// implementation (mi_MFCInfoSystem): installing the boxes hands no dialog and
// no object editor to anyone.

#include <string>

class mi_MessageBoxes {
public:
    virtual ~mi_MessageBoxes() = default;

    // The buttons' texts, the third null for two buttons; the chosen button
    // (1 to 3), 0 for none.
    virtual int messageBoxButtonsDefault(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                         const wchar_t* button2, const wchar_t* button3, int zero,
                                         int defaultButton) = 0;
    virtual int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                  const wchar_t* button2, const wchar_t* button3, int sixth) = 0;
    // The same with a check text under the buttons: the chosen button, 10
    // more when the check text was ticked. Boxes that offer no check text
    // show the buttons alone.
    virtual int messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                           const wchar_t* button2, const wchar_t* button3, const wchar_t* /*checkText*/)
    {
        return messageBoxButtons(text, title, button1, button2, button3, 0);
    }
    // The text entered; confirmed tells whether the user confirmed it.
    virtual std::wstring askText(bool& confirmed, const wchar_t* text, const wchar_t* caption,
                                 const wchar_t* defaultText) = 0;
    // The Windows message-box flags; the id of the button chosen (6 Yes).
    virtual int messageBox(const wchar_t* text, const wchar_t* caption, int flags) = 0;
};
