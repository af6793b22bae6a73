#pragma once
// zel_InfoManager: the frame window of the information layer and the
// declaration of the information-system operations that every subsystem
// asks of the registered main view (giu_GuiContext::mainView): message
// boxes and questions, and the dialogs of another user-interface
// implementation. Every operation has a default that does nothing or
// answers null, 0, false or an empty text; zel_InfoSystemManager gives them
// their working behaviour.
//
// A dialog of the other implementation is handed around as an untyped
// pointer (void*); its release operation gives it back. The operations named
// reserved1 to reserved29 are called by nothing and keep their defaults.
//
// Messages. A message is a format with "%d" (an integer) and "%s" (a text)
// directives and its arguments, formatted by formatMessage: a call without
// arguments passes its text unchanged, "%" signs and all, so texts built from
// user data are passed without arguments. The variadic forms collect the
// arguments into zel_MessageArgs.

#include "kit.h"
#include "vc_Collection.h"
#include "zel_UcString.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class zel_ObjectViewer;
class mi_MFCInfoSystem;
class mi_MessageBoxes;
class vc_String;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_UcTokenString;
template <class T>
class vc_Collection;

// The arguments of a message: integers and wide texts, in order. A text
// argument given as a null pointer is unreadable.
class zel_MessageArgs {
public:
    struct Arg {
        bool isText = false;
        long long number = 0;
        std::wstring text;
        bool readable = true;
    };

    zel_MessageArgs() = default;
    template <class... A>
    static zel_MessageArgs of(const A&... values)
    {
        zel_MessageArgs args;
        args.m_present = true;
        (args.add(values), ...);
        return args;
    }

    // Whether the call passed arguments after its format.
    bool present() const { return m_present; }
    const std::vector<Arg>& values() const { return m_values; }

private:
    void add(const wchar_t* text);
    void add(const vc_String& text);
    void add(const zel_UcString& text);
    void add(const std::wstring& text);
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    void add(T number)
    {
        Arg arg;
        arg.number = static_cast<long long>(number);
        m_values.push_back(arg);
    }

    bool m_present = false;
    std::vector<Arg> m_values;
};

class zel_InfoManager : public VStdMdiAppView {
    V_CLASS(zel_InfoManager)
public:
    // The class table's creator builds a top-level instance.
    zel_InfoManager();
    // A top-level view is the application's frame: 10 % from the screen's
    // left and top, 80 % of its size, with the icon "APPICON".
    explicit zel_InfoManager(bool topLevel);
    ~zel_InfoManager() override;

    bool isNotTopLevel() const { return m_notTopLevel; }

    // ===== window placement =====
    // The per-user value that keeps the frame's placement: "WND_" and the
    // word of the running program ("KOVEL", "HLV", "VELTRIN", or nothing).
    static std::wstring placementValueName();
    static std::wstring placementValueName(const std::wstring& programFile);
    // The running program's file (a test may name another; empty: the
    // running program's again).
    static std::wstring programFile();
    static void setProgramFile(const std::wstring& path);
    // The text stored for a frame: "left;top;width;height" of its normal
    // rectangle, width and height negative when it is maximized; empty
    // when the width or the height is 0.
    static std::wstring placementText(const VFrame& normal, bool maximized);
    // Writes the frame's placement text (the main view at quit); nothing
    // for a frame without width or height.
    void savePlacement();
    // Reads the value back, moves the frame (centred at its size when the
    // rectangle lies off the screens) and shows it, maximized or normal.
    void restorePlacement();

    // ===== popup menus =====
    // The object's menu as filled by fillPopupMenu (mode 1).
    virtual void showObjectMenu(zel_PropertyObject* object);
    // One object: showObjectInfo of it; several: the collection's menu.
    virtual void showObjectsInfo(vc_Collection<zel_PropertyObject>* objects);
    // The object's menu with the standard data and graphic entries (mode 0).
    virtual void showObjectInfo(zel_PropertyObject* object);
    virtual void fillCollectionPopupMenu(VWindow* /*window*/, VPopupMenu* /*menu*/,
                                         vc_Collection<zel_PropertyObject>* /*objects*/)
    {}
    virtual void fillPopupMenuList(VWindow* /*window*/, VPopupMenu* /*menu*/,
                                   vc_Collection<zel_PropertyObject> /*objects*/)
    {}
    virtual int popupMenuMode() { return 0; }
    virtual int popupMenuValue() { return 0; }

    // ===== the other implementation's dialogs and windows =====
    virtual void* newTableDialogWithMode(int /*mode*/) { return nullptr; }
    virtual std::uintptr_t mfcWindowHandle() { return 0; }
    virtual void* newCheckTableDialog(int /*kind*/) { return nullptr; }
    virtual void* newNonplacedDialog() { return nullptr; }
    virtual void* newContextConfigDialog() { return nullptr; }
    virtual void* newSelectProjectDbDialog() { return nullptr; }
    virtual void* newTreeDialog() { return nullptr; }
    virtual void deleteTreeDialog(void* /*dialog*/) {}
    virtual void* newObjectPopupInfo() { return nullptr; }
    virtual void* objectPopupInfo() { return nullptr; }
    // The object manager: chosen objects of a type code go to result.
    virtual void objectManager(vc_Collection<zel_PropertyObject>* /*result*/, const vc_String& /*typeCode*/,
                               const zel_UcTokenString& /*texts*/, bool /*flag1*/, zel_PropertyObject* /*object*/,
                               bool /*flag2*/)
    {}
    virtual void closeInfoSystem() {}
    virtual void* setVisibilityDialog() { return nullptr; }
    virtual void closeFoundVisibilityDialog(void* /*dialog*/) {}
    virtual void* findOpenVisibilityDialog() { return nullptr; }
    virtual std::intptr_t rightsHelperCheck() { return 0; }
    virtual void closeFoundRightsDialog(void* /*dialog*/) {}
    virtual void* findOpenRightsDialog() { return nullptr; }
    virtual void setInfoSystemValue(int /*value*/) {}
    virtual void closeMfcViews() {}
    virtual void* newReportFileDialog() { return nullptr; }
    virtual void deleteReportFileDialog() {}
    virtual void* newDeleteDialog() { return nullptr; }
    virtual void* newDrawingCheckDialog() { return nullptr; }
    virtual void deleteDrawingCheckDialog(void* /*dialog*/) {}
    virtual void* newCopyDialog() { return nullptr; }
    virtual void deleteCopyDialog(void* /*dialog*/) {}
    virtual void* newDeleteQuestionDialog() { return nullptr; }
    virtual void deleteDeleteQuestionDialog(void* /*dialog*/) {}
    virtual void* newLayoutGraphicDialog() { return nullptr; }
    virtual void deleteLayoutGraphicDialog(void* /*dialog*/) {}
    // Our data verification dialog (an mi_DataVerificationDialog), where a
    // presenter shows it to the user; null when the program runs headless.
    virtual void* newDataVerificationDialog();
    virtual void deleteDataVerificationDialog(void* dialog);
    virtual void* newLogicAnalyser(std::intptr_t /*a*/, std::intptr_t /*b*/, std::intptr_t /*c*/) { return nullptr; }
    // A table colour of the other implementation (0xRRGGBB); 0 here.
    virtual int outsideColor(int /*index*/) { return 0; }

    // ===== places kept for operations nothing calls =====
    virtual void reserved1(std::intptr_t) {}
    virtual void* reserved2(bool) { return nullptr; }
    virtual void reserved3() {}
    virtual void* reserved4() { return nullptr; }
    virtual void* reserved5() { return nullptr; }
    virtual void* reserved6() { return nullptr; }
    virtual void* reserved7(std::intptr_t) { return nullptr; }
    virtual void reserved8() {}
    virtual void* reserved9() { return nullptr; }
    virtual void reserved10(std::intptr_t) {}
    virtual void* reserved11() { return nullptr; }
    virtual void reserved12(std::intptr_t) {}
    virtual void* reserved13() { return nullptr; }
    virtual void reserved14(std::intptr_t) {}
    virtual void reserved15(std::intptr_t) {}
    virtual void reserved16(std::intptr_t) {}
    virtual void reserved17(std::intptr_t) {}
    virtual void* reserved18() { return nullptr; }
    virtual bool reserved19(std::intptr_t, std::intptr_t, std::intptr_t) { return false; }
    virtual std::intptr_t reserved20(std::intptr_t, std::intptr_t, bool) { return 0; }
    virtual void* reserved21() { return nullptr; }
    virtual void reserved22(std::intptr_t) {}
    virtual void* reserved23() { return nullptr; }
    virtual void reserved24(std::intptr_t) {}
    virtual std::intptr_t reserved25(std::intptr_t, std::intptr_t, std::intptr_t) { return 0; }
    virtual void* reserved26() { return nullptr; }
    virtual void* reserved27() { return nullptr; }
    virtual void reserved28() {}
    virtual void reserved29() {}

    // ===== the message boxes and questions (none here) =====
    virtual void setMessageBoxes(mi_MessageBoxes* boxes);
    virtual mi_MessageBoxes* messageBoxes();

    // ===== the outside user-interface implementation =====
    virtual void setMfcInfoSystem(mi_MFCInfoSystem* system);
    virtual mi_MFCInfoSystem* mfcInfoSystem();
    // Takes over a window of the other implementation; 1 here.
    virtual int registerMfcWindow(std::uintptr_t window, int showCode);
    // Outside dialogs (null here) and their release operations.
    virtual void* newTableDialog();
    virtual void deleteTableDialog(void* dialog);
    virtual void* newDefaultGraphicDialog();
    virtual void deleteDefaultGraphicDialog(void* dialog);
    // The graphic search dialog of the other implementation: a
    // zel_GraphicSearchInfo run with selectGraphicFor; null here.
    virtual void* newGraphicSearchDialog();
    virtual void deleteGraphicSearchDialog(void* dialog);
    // The object viewer of the other implementation, which shows an
    // object's standards and lets the user change them; null here. It stays
    // the view's.
    virtual zel_ObjectViewer* newObjectViewer();

    // ===== the object editor =====
    // Shows the object in the object editor; true when it was left with OK.
    // No editor here: false, as if it had been cancelled.
    virtual bool editObject(zel_PropertyObject* object, int mode, int flags);

    // ===== message boxes and questions =====
    virtual int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                  const wchar_t* button2, const wchar_t* button3, int sixth);
    virtual int messageBox(const wchar_t* text, const wchar_t* caption, int flags);
    virtual int errorBox(const wchar_t* format, const zel_MessageArgs& args);
    virtual int warningBox(const wchar_t* format, const zel_MessageArgs& args);
    virtual int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args);
    virtual int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args);
    virtual bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args);
    virtual bool askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args);
    virtual bool askYesNoPlain(const wchar_t* format, const zel_MessageArgs& args);
    // The message text of a format and its arguments (see above; a text
    // argument of 64 or more characters is shortened to its first 30, "..."
    // and its last 30).
    virtual void formatMessage(const wchar_t* format, const zel_MessageArgs& args, zel_UcString& out);
    // The number of the button chosen (1 to 3), 0 for none.
    virtual int askWithButtonsDefault(bool threeButtons, const wchar_t* title, const wchar_t* button1,
                                      const wchar_t* button2, const wchar_t* button3, int defaultButton,
                                      const wchar_t* format, const zel_MessageArgs& args);
    virtual int askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                               const wchar_t* button3, const wchar_t* format, const zel_MessageArgs& args);
    // The text entered when confirmed, else an empty text.
    virtual zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText,
                                 const wchar_t* format, const zel_MessageArgs& args);

    // The same with the arguments listed after the format.
    template <class... A>
    int errorBox(const wchar_t* format, const A&... args)
    {
        return errorBox(format, argsOf(args...));
    }
    template <class... A>
    int warningBox(const wchar_t* format, const A&... args)
    {
        return warningBox(format, argsOf(args...));
    }
    template <class... A>
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const A&... args)
    {
        return errorBoxCaption(caption, format, argsOf(args...));
    }
    template <class... A>
    int infoBox(const wchar_t* caption, const wchar_t* format, const A&... args)
    {
        return infoBox(caption, format, argsOf(args...));
    }
    template <class... A>
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format, const A&... args)
    {
        return askYesNo(defaultYes, caption, format, argsOf(args...));
    }
    template <class... A>
    bool askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format, const A&... args)
    {
        return askYesNoDefaultNo(caption, format, argsOf(args...));
    }
    template <class... A>
    bool askYesNoPlain(const wchar_t* format, const A&... args)
    {
        return askYesNoPlain(format, argsOf(args...));
    }
    template <class... A>
    int askWithButtonsDefault(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                              const wchar_t* button3, int defaultButton, const wchar_t* format, const A&... args)
    {
        return askWithButtonsDefault(threeButtons, title, button1, button2, button3, defaultButton, format,
                                     argsOf(args...));
    }
    template <class... A>
    int askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                       const wchar_t* button3, const wchar_t* format, const A&... args)
    {
        return askWithButtons(threeButtons, title, button1, button2, button3, format, argsOf(args...));
    }
    template <class... A>
    zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format,
                         const A&... args)
    {
        return askText(confirmed, caption, defaultText, format, argsOf(args...));
    }

    // ===== the sheet dialogs' table popups =====
    // Adds the object's own entries to a popup menu opened in window (the
    // tree view, the table view, the sheet dialogs' tables); this base adds
    // none, the information system manager's popup builder adds them.
    virtual void fillPopupMenu(VWindow* /*window*/, VPopupMenu* /*menu*/, zel_PropertyObject* /*object*/) {}

    // ===== questions with a check text =====
    // messageBoxButtons with a check text under the buttons (null for none):
    // the number of the chosen button, 10 more when the check text was
    // ticked; 0 when nothing could be shown. This main view shows the box
    // without the check text; the information system manager's boxes show
    // it.
    virtual int messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                           const wchar_t* button2, const wchar_t* button3, const wchar_t* /*checkText*/)
    {
        return messageBoxButtons(text, title, button1, button2, button3, 0);
    }

private:
    void showPopup(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>* objects, int mode);

    template <class... A>
    static zel_MessageArgs argsOf(const A&... args)
    {
        if constexpr (sizeof...(A) == 0)
            return zel_MessageArgs();
        else
            return zel_MessageArgs::of(args...);
    }

    bool m_notTopLevel = false;
    VFont* m_uiFont = nullptr;
};
