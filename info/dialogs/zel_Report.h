#pragma once
// zel_Report: the dialog for texts that need more room than a message box.
// A modal warning list ("Warninglist" in "igendlgd.vrf") shows a text such as
// a list of errors, lets the user empty it or open it in the text editor,
// and ends with one of up to five answers (result); a modeless information
// window ("Information" in "igendlga.vrf") shows a text while the caller
// goes on working. Both grow to fit their text within the screen.
//
// The text editor is the program the setting "TEXTFILE_EDITOR" names, started
// from an argument vector with the file as its one argument; without the
// setting the editor counts as not startable.

#include "zel_InfoObject.h"

#include "vc_String.h"
#include "zel_UcString.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <initializer_list>

class zel_Report : public zel_InfoObject {
    V_CLASS(zel_Report)
public:
    // How the dialog was ended.
    enum Result : int32_t { None = 0, Ok = 1, Cancel = 2, YesToAll = 3, No = 4, NoToAll = 5 };

    zel_Report();
    explicit zel_Report(VWindow* owner);
    ~zel_Report() override;

    int32_t result() const { return m_result; }
    void reset() { m_result = None; }

    // The modal warning list; true when it ended through OK. prepare, when
    // given, runs once the list is loaded and filled, before it shows (a
    // form of the list hides the buttons it offers no choice with).
    bool showWarningList(const wchar_t* text, const std::function<void()>& prepare = {});
    // The modeless information window; returns once the pending messages
    // are handled.
    void showInformation(const wchar_t* text);
    // A notice whose text needs more room than a message box: the warning
    // list with its OK button (and the editor) alone, under the caption
    // given (the list's own without one).
    void showNotice(const wchar_t* text, const wchar_t* caption);
    // A yes/no question whose text needs more room than a message box: the
    // warning list with OK as Yes and its No button (and cancel when asked
    // for), Yes or No the default button; Ok (yes), No, or Cancel (also when
    // the list is closed otherwise).
    Result showQuestion(const wchar_t* text, const wchar_t* caption, bool withCancel, bool noIsDefault);
    // Whether a text needs more room than a message box gives it: more than
    // kBoxLines lines, or more than kBoxCharacters characters (a box wraps
    // a long line, but a list of that length runs off the screen).
    static constexpr int kBoxLines = 15;
    static constexpr int kBoxCharacters = 1200;
    static bool needsMoreRoom(const wchar_t* text);
    // Appends the format to out: "%d" an int32_t, "%s" a wide string (64
    // characters or more: its first 30, "..." and its last 30); any other
    // character after "%" is dropped with it. Without an argument list
    // (args null) the format is appended unchanged.
    static void formatText(const wchar_t* format, va_list* args, zel_UcString& out);
    static void formatTextOf(zel_UcString& out, const wchar_t* format, ...);

    // Enter: the default button among OK, cancel and the third button.
    int defaultAction() override;
    void okPressed() override;
    void cancelPressed() override;

    void bindReportButtons();
    void setDefaultButton(bool ok);
    void makeThirdButtonDefault();
    void fitToText(const wchar_t* text, VWindow* control);
    void pumpMessages();
    void clearErrorList();
    void printErrorList();
    void yesToAllPressed();
    void noPressed();
    void noToAllPressed();

    VWindow* thirdButton() const { return m_thirdButton; }
    // The file the editor is given: the temporary folder's "err.txt".
    static vc_String errorListPath();

private:
    // Hides and disables the controls of the names.
    void hideControls(std::initializer_list<const wchar_t*> names);
    void endWith(Result result);
    static void markDefault(VWindow* button, bool on);
    static bool isDefault(VWindow* button);

    int32_t m_result = None;
    VWindow* m_thirdButton = nullptr;
};
