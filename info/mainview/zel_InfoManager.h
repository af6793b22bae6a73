#pragma once
// zel_InfoManager: the frame window of the information layer and the
// declaration of the information-system operations that every subsystem
// asks of the registered main view (giu_GuiContext::mainView): message
// boxes and questions, and the dialogs of another user-interface
// implementation. Every operation has a default that does nothing or
// answers null, 0, false or an empty text; zel_InfoSystemManager gives them
// their working behaviour.
//
// The operations declared here are those the layer's Parts built so far
// ask: the message boxes and questions, the outside implementation's slot,
// and the outside dialogs with their release operations.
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
class vc_String;
class zel_PropertyObject;
class zel_String;
class zel_UcTokenString;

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
    virtual bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format,
                          const zel_MessageArgs& args);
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
    virtual int askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1,
                               const wchar_t* button2, const wchar_t* button3, const wchar_t* format,
                               const zel_MessageArgs& args);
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
    int askWithButtonsDefault(bool threeButtons, const wchar_t* title, const wchar_t* button1,
                              const wchar_t* button2, const wchar_t* button3, int defaultButton,
                              const wchar_t* format, const A&... args)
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

    // ===== tabwin =====
    // Adds the object's own entries to a popup menu opened in window (the
    // sheet dialogs' table popups); the main view of this system adds none.
    virtual void fillPopupMenu(VWindow* /*window*/, VPopupMenu* /*menu*/, zel_PropertyObject* /*object*/) {}

    // ===== questions with a check text =====
    // messageBoxButtons with a check text under the buttons (null for none):
    // the number of the chosen button, 10 more when the check text was
    // ticked; 0 when nothing could be shown. This main view shows the box
    // without the check text.
    virtual int messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                           const wchar_t* button2, const wchar_t* button3, const wchar_t* /*checkText*/)
    {
        return messageBoxButtons(text, title, button1, button2, button3, 0);
    }

    // ===== the information system manager =====
    // The popup menu of a collection: for its first object (list mode off)
    // and the same with list mode on; nothing here.
    virtual void fillCollectionPopupMenu(VWindow* /*window*/, VPopupMenu* /*menu*/,
                                         vc_Collection<zel_PropertyObject>* /*objects*/)
    {
    }
    virtual void fillPopupMenuList(VWindow* /*window*/, VPopupMenu* /*menu*/,
                                   vc_Collection<zel_PropertyObject> /*objects*/)
    {
    }
    // Outside dialogs; null here.
    virtual void* newTableDialogWithMode(int /*mode*/) { return nullptr; }
    virtual void* setVisibilityDialog() { return nullptr; }
    // Appends the objects the user chose in the object manager to result;
    // nothing here.
    virtual void objectManager(vc_Collection<zel_PropertyObject>* /*result*/, const zel_String& /*typeCode*/,
                               const zel_UcTokenString& /*texts*/, bool /*flag1*/, zel_PropertyObject* /*object*/,
                               bool /*flag2*/)
    {
    }
    // Closes the dialogs the manager keeps; nothing here.
    virtual void closeInfoSystem() {}
    // The popup builder's two state values; 0 here.
    virtual int popupMenuMode() { return 0; }
    virtual int popupMenuValue() { return 0; }
    // The value the next outside object manager is given; nothing here.
    virtual void setInfoSystemValue(int /*value*/) {}

private:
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
