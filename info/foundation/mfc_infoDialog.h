#pragma once
// mfc_infoDialog: the information layer's question with a title, a sheet
// heading, a message and up to three buttons, shown through the kit's
// questions (ui::Core::ask) so that the headless core's script answers it in
// tests and a presenter shows it on a screen.
//
// Dialog type 5 has three buttons (texts 4, 5 and 6), dialog type 4 two
// (texts 4 and 5; text 6 is not shown); dialog type 1 is an information
// with one button, text 4 or, when that is empty, the language text of
// "TEXT_OK"; any other type is taken as type 4.
// The buttons value is the callers' word for the button set of the type;
// the dialog starts on its first button whatever the value.
//
// The answer is kFirstButton for the first button, kFirstButton + 1 for the
// second and so on; kClosed when the question was closed without a button.

namespace mfc_info {

constexpr int kFirstButton = 1004;
constexpr int kClosed = 2;

}  // namespace mfc_info

int mfc_infoDialog(int dialogType, const wchar_t* title, const wchar_t* sheet, const wchar_t* message,
                   const wchar_t* button1, const wchar_t* button2, const wchar_t* button3, int buttons);
