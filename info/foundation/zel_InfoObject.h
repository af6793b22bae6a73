#pragma once
// zel_InfoObject: the base of every information dialog. Its layout is not
// built in code: it is loaded by name from a layout file of the kit, every
// control named and configured by its tag text (control tags: name;
// G<sheet>; tab:<value>; font:<face>:<size>; text:<key>; help:<key>; ...).
// The information object finds controls by name, places them on up to forty
// sheets with sheet buttons and a focus order, wires the standard controls
// (OK, cancel and help buttons, the RTF print button, the help line, the
// shading frames), runs modally and records whether the run ended by OK or
// by cancel. Derived classes load their layout, find their own controls,
// fill them, and override the hooks of the OK and cancel protocol.
//
// The sources: INFOOBJ.cpp (loading, standard controls, modal runs),
// INFOOBJ_tags.cpp (control tags), INFOOBJ_sheets.cpp (sheets and focus
// order), INFOOBJ_help.cpp (help line, status text, progress, messages).
// Everything runs on the user-interface thread.

#include "zel_Dialog.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class zel_PropertyObject;
class zel_SheetButton;
class zel_String;
class zel_WaitDialog;

class zel_InfoObject : public zel_Dialog {
    V_CLASS(zel_InfoObject)
public:
    static constexpr int kSheetCount = 40;
    // The marker number that sheet selection always hides.
    static constexpr int kHiddenMarker = 63;

    // Without an owner: for the class table's creator.
    zel_InfoObject();
    // The owner is the parent of the layout loaded later.
    explicit zel_InfoObject(VWindow* owner);
    ~zel_InfoObject() override;

    // ===== layout, standard controls and modal runs (INFOOBJ) =====
    // Loads the layout name of the layout file (in the layer's layout
    // folder), configures its controls by their tags, binds the sheet
    // buttons and selects sheet 0. A missing file or layout leaves nothing
    // loaded; a malformed file is reported to the error file, naming file
    // and line.
    void loadDialog(const vc_String& file, const vc_String& name);
    // The control of that name in the loaded layout (descendants included),
    // with its background set; null when nothing is loaded or none has it.
    VWindow* findControl(const vc_String& name);
    // Sets the object and wires the standard controls; derived classes call
    // it after loadDialog and after finding their own controls.
    void bindStandardControls(zel_PropertyObject* object);
    // Places, shows and runs the dialog modally; the kit's modal result.
    int showModal();
    int wasAccepted() const { return m_accepted; }
    int wasCancelled() const { return m_cancelled; }
    void setObject(zel_PropertyObject* object) { m_object = object; }
    zel_PropertyObject* object() const { return m_object; }
    void setMode(int32_t mode) { m_mode = mode; }
    int32_t mode() const { return m_mode; }
    // The parent of the next loadDialog.
    void setOwner(VWindow* owner) { m_owner = owner; }
    VWindow* owner() const { return m_owner; }
    // Keeps the window's position and width and makes it 300 high.
    void setListHeight(VWindow* window);
    // Puts a window above all others.
    void makeTopmost(VWindow* window);
    void setHelpFile(const vc_String& file) { m_helpFile = file; }
    const vc_String& helpFile() const { return m_helpFile; }
    const vc_String& rtfFile() const { return m_rtfFile; }
    // The report file the print button uses (the tag "rtffile" sets it too).
    void setRtfFile(const vc_String& file) { m_rtfFile = file; }
    // Gives the control of that name the text as its status text; the control.
    VWindow* setControlHelp(const vc_String& name, const vc_String& text);
    // setControlHelp, then the window text of a control.
    VWindow* setControlText(const vc_String& name, const vc_String& text, const vc_String& help);
    // The key code of the first "&" in a text: the character after it with
    // the Alt flag (0x1000); 0 when there is none.
    static int accelKey(const vc_String& text);
    // Take the open modal dialogs off the screen while the user works in the
    // CAD drawing, and bring them back (nothing without a CAD host): every
    // modal run above the main view is taken off the kit's stack, this
    // dialog's first, whose run ends; bringing them back puts the others back
    // where they stood, their runs going on, and runs this dialog anew (the
    // answer is that run's result, which its ended run answers too). An
    // embedded dialog leaves both to the host instead.
    void disableOtherWindows();
    int enableOtherWindows();

    VWindow* loadedDialog() const { return m_loadedDialog; }
    VWindow* okButton() const { return m_okButton; }
    VWindow* cancelButton() const { return m_cancelButton; }
    VWindow* helpButton() const { return m_helpButton; }
    VWindow* printRtfButton() const { return m_printRtfButton; }
    VFont* dialogFont() const { return m_dialogFont.get(); }

    // The centre of the last closed information dialog (0, 0 at start).
    static std::pair<int, int> lastCentre();
    static void setLastCentre(int x, int y);

    // ===== control tags (INFOOBJ_tags) =====
    // Configures every direct child by its tag text, then binds the sheet
    // buttons and selects sheet 0. Run by loadDialog only.
    void bindTags();
    // Applies one item ("key:value:...") of a tag text to one window.
    void applyTag(VWindow* window, const vc_String& item);
    // The kit's colour number of a colour name; 0 (black) for any other.
    static int colourOf(const vc_String& name);
    // The kit's pattern number of a pattern name; 1 (solid) for any other.
    static int patternOf(const vc_String& name);

    // ===== sheets and focus order (INFOOBJ_sheets) =====
    void selectSheet(int sheet);
    void nextSheet();
    void previousSheet();
    void enterTabOrder(VWindow* window, int32_t value);
    int focusNext() override;
    int focusPrevious() override;
    void focusFirstControl();
    int currentSheet() const { return m_currentSheet; }
    int shownSheet() const { return m_shownSheet; }
    VControl* sheetButton(int sheet) const
    {
        return sheet >= 0 && sheet < kSheetCount ? m_sheetButtons[sheet] : nullptr;
    }
    const std::vector<VWindow*>& tabControls() const { return m_tabControls; }
    const std::vector<int32_t>& tabOrders() const { return m_tabOrders; }
    // A window's sheet set (two masks of the kit): adding a sheet, all
    // sheets (the tag G99), and the membership test.
    static void addToSheet(VWindow* window, int sheet);
    static void addToAllSheets(VWindow* window);
    static bool isOnSheet(const VWindow* window, int sheet);

    // ===== help line, status and messages (INFOOBJ_help) =====
    void makeHelpLine();
    int showStatus(const std::wstring& text) override;
    void showHint(bool refresh);
    void showPlain();
    void setHintText(const vc_String& text);
    // Makes the text the dialog's status text and keeps showing it: every
    // 100 ms it is shown again in the help line.
    void setStatus(const vc_String& text);
    void clearStatus();
    const vc_String& statusText() const { return m_statusText; }
    bool isStatusActive() const { return m_statusActive != 0; }
    // The kit's error report: written to the error file, no message box.
    int reportError(const std::wstring& text) override;
    void startProgress();
    bool progress(int step, const vc_String& text);
    void endProgress();
    zel_WaitDialog* waitDialog() const { return m_waitDialog; }
    // Formatted like swprintf and passed on finished: a box shows the text
    // whole, a line of the error file keeps to 200 characters.
    int informationBox(const wchar_t* format, ...);
    void errorFileMessage(int unused1, int unused2, const wchar_t* format, ...);
    int infoMessage(const wchar_t* caption, const wchar_t* format, ...);
    bool askYesNo(const wchar_t* caption, const wchar_t* format, ...);
    vc_String askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format, ...);
    VEditLine* helpLine() const { return m_helpLine; }
    VWindow* helpControl() const { return m_helpControl; }
    VTextBox* hintBox() const { return m_hintBox; }
    VBitMap* warningBitmap() const { return m_warningBitmap.get(); }

    // ===== the kit's operations =====
    int rightButtonDown(int x, int y) override;
    // Enter: applyValues, fillControls, okPressed.
    int defaultAction() override;
    int paint() override;
    // The close box, cancelPressed and the end of a run: cancelled, the
    // centre remembered, then the placement saved.
    int close() override;

    // ===== operations derived classes override =====
// clang-format off
#define ZEL_SHEET_OP(n) \
    virtual void selectSheet##n() { selectSheet(n); }
    ZEL_SHEET_OP(39) ZEL_SHEET_OP(38) ZEL_SHEET_OP(37) ZEL_SHEET_OP(36) ZEL_SHEET_OP(35) ZEL_SHEET_OP(34)
    ZEL_SHEET_OP(33) ZEL_SHEET_OP(32) ZEL_SHEET_OP(31) ZEL_SHEET_OP(30) ZEL_SHEET_OP(29) ZEL_SHEET_OP(28)
    ZEL_SHEET_OP(27) ZEL_SHEET_OP(26) ZEL_SHEET_OP(25) ZEL_SHEET_OP(24) ZEL_SHEET_OP(23) ZEL_SHEET_OP(22)
    ZEL_SHEET_OP(21) ZEL_SHEET_OP(20) ZEL_SHEET_OP(19) ZEL_SHEET_OP(18) ZEL_SHEET_OP(17) ZEL_SHEET_OP(16)
    ZEL_SHEET_OP(15) ZEL_SHEET_OP(14) ZEL_SHEET_OP(13) ZEL_SHEET_OP(12) ZEL_SHEET_OP(11) ZEL_SHEET_OP(10)
    ZEL_SHEET_OP(9) ZEL_SHEET_OP(8) ZEL_SHEET_OP(6) ZEL_SHEET_OP(7) ZEL_SHEET_OP(5) ZEL_SHEET_OP(4)
    ZEL_SHEET_OP(3) ZEL_SHEET_OP(2) ZEL_SHEET_OP(1) ZEL_SHEET_OP(0)
#undef ZEL_SHEET_OP
        // clang-format on
        // Table dialogs select the object's line; nothing here.
        virtual void selectObject(zel_PropertyObject* object, int flag);
    // Called after sheet 8 became current while its button exists.
    virtual void sheet8Selected();
    // Derived classes copy the controls' values into their object.
    virtual void applyValues();
    // Derived classes fill the controls from their object.
    virtual void fillControls();
    // applyValues (unless the run was accepted already), close, accepted.
    virtual void okPressed();
    virtual void cancelPressed();
    // Opens the help for the help file text.
    virtual void helpPressed();
    // Keeps the menu; tracks it at (x, y) when shown is true.
    virtual void popupMenu(int x, int y, VMenu* menu, bool show);
    // ===== redrawing one object =====
    // A request to redraw one object wherever the dialog shows it (the
    // second value is the caller's); nothing here.
    virtual void refreshObject(zel_PropertyObject* /*object*/, int /*flag*/) {}

protected:
    // A dialog's minimum size: the one its set-up recorded, or 100 x 100
    // while it has recorded none (-1).
    static std::pair<int, int> recordedMinimum(int width, int height)
    {
        if (width < 0 || height < 0)
            return {100, 100};
        return {width, height};
    }
    // The sheet operation of a sheet number (selectSheet0 ... selectSheet39).
    void callSheetOperation(int sheet);
    // A sheet button was pressed: the operation of its sheet.
    void sheetButtonPressed(zel_SheetButton* button);
    void stepSheet(int step);
    std::vector<std::unique_ptr<VObject>>& ownedObjects()
    {
        return m_ownedObjects;
    }

private:
    void initialise();
    void correctFrame(const vc_String& tag);
    void bindSheetButtons();
    void setControlBackground(VWindow* control);
    void showHintMenu();
    vc_String formatted(const wchar_t* format, va_list args);

    VEditLine* m_helpLine = nullptr;
    VWindow* m_helpControl = nullptr;
    std::vector<ui::Handle> m_suspendedDialogs;  // this dialog first, if it ran
    VTimer m_statusTimer;
    std::unique_ptr<VBitMap> m_warningBitmap;
    VTextBox* m_hintBox = nullptr;
    int32_t m_statusActive = 0;
    zel_WaitDialog* m_waitDialog = nullptr;
    vc_String m_statusText;
    std::vector<int32_t> m_tabOrders;
    int32_t m_shownSheet = -1;
    std::vector<VWindow*> m_tabControls;
    VWindow* m_printRtfButton = nullptr;
    VWindow* m_previousActiveWindow = nullptr;
    std::vector<std::unique_ptr<VBitMap>> m_bitmaps;
    std::vector<std::unique_ptr<VObject>> m_ownedObjects;
    std::unique_ptr<VFont> m_dialogFont;
    bool m_fontSet = false;
    vc_String m_rtfFile;
    int32_t m_currentSheet = -1;
    std::array<VControl*, kSheetCount> m_sheetButtons{};
    int32_t m_mode = 0;
    zel_PropertyObject* m_object = nullptr;
    vc_String m_helpFile;
    VWindow* m_owner = nullptr;
    VMenu* m_popupMenu = nullptr;
    vc_Collection<zel_String> m_stringList;
    vc_Collection<zel_PropertyObject> m_objectList;
    VWindow* m_loadedDialog = nullptr;
    VWindow* m_helpButton = nullptr;
    VWindow* m_cancelButton = nullptr;
    VWindow* m_okButton = nullptr;
    int32_t m_cancelled = 0;
    int32_t m_accepted = 1;

    // ===== the OK protocol =====
protected:
    // The OK protocol of the persistent-object dialogs marks the run
    // accepted before the base's okPressed, which then stores nothing.
    void setAccepted(int32_t accepted)
    {
        m_accepted = accepted;
    }

    // ===== the status and revision dialog =====
protected:
    // A run closed on purpose neither as cancelled nor as accepted (the
    // caller then reads the dialog's own outcome).
    void setCancelledState(int32_t cancelled)
    {
        m_cancelled = cancelled;
    }
};
