#pragma once
// zel_PropertyEditLine: edits one property of one stored object in place
// (a table cell, or a field of a layout named by its "property" tag). On
// loading it looks at the property's access and data type and edits the
// value in the line itself or through a partner it lays over itself: a step
// line (numbers; with a unit list for magnitudes), a list of the allowed
// values, a check box (yes/no), a text panel (long texts, dates, files,
// hyperlinks, lists read from a file) or the quick-link list of objects. A
// commit turns the entry into a value of the property's type, clamps it to
// the definition's limits and hands it to the object, or links and unlinks
// the object for a quick link, as one command "EDIT_PROP".

#include "kit.h"
#include "vc_String.h"
#include "zel_TokenString.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class zel_CheckBox;
class zel_Magnitude;
class zel_FileEditLine;
class zel_Property;
class zel_PropertyFormat;
class zel_PropertyObject;
class zel_PropertyValueBox;
class zel_QuickEditLine;
class zel_StepLine;
template <class T>
class vc_Collection;

class zel_PropertyEditLine : public VEditLine {
    V_CLASS(zel_PropertyEditLine)
public:
    static constexpr int kTextLimit = 255;
    static constexpr int kKeyF2 = 113;
    // The heights of the open lists: allowed values and units, objects.
    static constexpr int kValueListHeight = 300;
    static constexpr int kQuickLinkHeight = 100;
    static constexpr int kWidestUnitList = 200;

    // The language-variant texts (F2 and the inputs of the long-text
    // panel's dialog) and the value lists read from files belong to the
    // language code, which installs these; each does nothing when empty.
    struct LanguageHooks {
        std::function<void(zel_PropertyEditLine&)> chooseText;
        std::function<void(zel_PropertyEditLine&, zel_FileEditLine&)> fillTextContext;
        // The panel in list mode, given the line (its object and property).
        std::function<void(zel_PropertyEditLine&, zel_FileEditLine&)> openListFromFile;
    };
    static void setLanguageHooks(LanguageHooks hooks);
    // The hooks of the language variants (zel_LanguageTexts, the file edit
    // line's value list); the layer's start-up installs them.
    static void installLanguageHooks();

    zel_PropertyEditLine();
    zel_PropertyEditLine(zel_PropertyObject* object, const vc_String& propertyName, const VFrame& frame,
                         VWindow* parent, std::uint32_t style);
    ~zel_PropertyEditLine() noexcept override;

    void loadValue();
    void bind(zel_PropertyObject* object, const vc_String& propertyName);
    // Another object, the same property: what a commit compares the entry
    // with becomes that object's value, so that one entry reaches several.
    void rebind(zel_PropertyObject* object);
    // The table view's end of a cell edit: commits, hands the same entry to
    // each further object shown in the row, and deletes the line.
    static void endCellEdit(zel_PropertyEditLine* line, const vc_Collection<zel_PropertyObject>& furtherObjects);
    void setPropertyName(const vc_String& name) { m_propertyName = name; }
    const vc_String& propertyName() const { return m_propertyName; }
    void setCommitOnLeave(bool on) { m_commitOnLeave = on; }
    // Run after the line lost the focus and hid itself: the table view that
    // made the line ends its cell edit there.
    void setCellEditEnd(std::function<void()> end) { m_cellEditEnd = std::move(end); }
    bool commitOnLeave() const { return m_commitOnLeave; }
    bool stored() const { return m_stored; }
    void setAutoLoad(bool on) { m_autoLoad = on; }
    bool autoLoad() const { return m_autoLoad; }
    zel_PropertyObject* object() const { return m_object; }

    // Whether the list of allowed values (else the quick-link list) is open.
    bool isListOpen() const;
    // Through the text panel, else the step line, else (without a list) the
    // line itself; a zero argument does nothing.
    void copyToClipboard(int how);
    void pasteFromClipboard(int how);

    // Stores the entry when it differs from the value first shown (for a
    // quick link: links or unlinks); true when something was handed over.
    bool commitValue();
    // How a value the user edited reaches its object, wherever it was
    // edited (a cell, a dialog's rows or fields, the inspector): the change
    // is announced first, which stamps who changed the object last and
    // when, then the value is stored. False when the object may not be
    // changed now (nothing is stored then).
    static bool storeEdited(zel_PropertyObject& object, zel_Property& value);
    // The language-variant texts of the property (F2).
    void chooseText();

    // The unit list of a magnitude: the unit, then the other units of its
    // base unit; a unit the database does not know leaves the list as it is.
    void fillUnitList(const vc_String& unit);
    // A unit chosen in the list: the step line shows the same quantity in it.
    void onUnitChosen();

    // The partners (null until a load needs them) and what was shown.
    zel_StepLine* stepLine() const { return m_stepLine; }
    zel_CheckBox* checkBox() const { return m_checkBox; }
    zel_PropertyValueBox* valueBox() const { return m_valueBox; }
    zel_QuickEditLine* quickLinkList() const { return m_quickLinkList; }
    zel_FileEditLine* textPanel() const { return m_textPanel; }
    const vc_String& editText() const { return m_editText; }
    const vc_String& viewUnit() const { return m_viewUnit; }
    int dataType() const { return m_dataType; }
    int accessType() const { return m_accessType; }
    bool editableList() const { return m_editableList; }
    bool noQuickLinkRoot() const { return m_noQuickLinkRoot; }
    int pendingKey() const { return m_pendingKey; }
    void setPendingKey(int key) { m_pendingKey = key; }

    int keyPress(int key) override;
    // Enter: commits, then moves on as the Down key does.
    int enter();
    int focusLost() override;
    // The line refuses the focus while a partner edits for it.
    bool takeFocus();

    // Access types whose value is only shown, never edited.
    static bool isFixedAccess(int access);
    // Links the property's owner below the chosen object (a composite link
    // for QUICKCOMPLINK, else a structure link) or, without one, takes it
    // out of its links to objects of the formula's types: true when a link
    // was made or removed.
    static bool applyQuickLink(zel_Property& property, int accessType, zel_PropertyObject* chosen);

protected:
    void created() override;

private:
    static bool isQuickLinkAccess(int access);
    // A number as the value text of a magnitude is written.
    static vc_String fixedText(double number);
    void placePartner(VWindow* partner, bool takesFocus);
    // The edit field the clipboard works in, null for none.
    VWindow* clipboardField();
    void showHint(const wchar_t* key);
    void showReadOnlyText(zel_Property& property);
    void loadEditor(zel_Property& property, double viewNumber);
    void loadNumber(zel_Property& property);
    void loadMagnitude(zel_Property& property);
    void loadAllowedValues(zel_Property& property, double viewNumber);
    void loadQuickLink(zel_Property& property);
    void loadTextPanel(int mode, bool multiLine);
    bool linkedToQuickEdit(zel_Property& property);
    void makeStepLine(const VFrame& frame, zel_Property& property);
    void setStepLimits(zel_Property& property);
    std::wstring valueBoxEntry();
    bool commitQuickLink();
    bool commitTyped(std::wstring entry, const vc_String& rememberedViewUnit);
    bool refusesNumber(const std::wstring& entry);
    zel_Magnitude enteredMagnitude(const std::wstring& entry, const vc_String& rememberedViewUnit,
                                   zel_Property& property);
    void quickLinkTypes(zel_Property& property, zel_TokenString& types) const;
    static void quickLinkTypesOf(zel_Property& property, int accessType, zel_TokenString& types);
    static void collectLinkedMajors(zel_PropertyObject* owner, const zel_TokenString& types, int linkKinds,
                                    vc_Collection<zel_PropertyObject>& majors);
    std::wstring valueListPart(int index) const;
    void showStepLine();
    void reportError(int line);

    int m_pendingKey = 0;
    zel_PropertyFormat* m_format = nullptr;
    zel_QuickEditLine* m_quickLinkList = nullptr;
    zel_FileEditLine* m_textPanel = nullptr;
    zel_StepLine* m_stepLine = nullptr;
    zel_CheckBox* m_checkBox = nullptr;
    vc_String m_propertyName;
    vc_String m_editText;
    vc_String m_viewUnit;
    zel_PropertyObject* m_object = nullptr;
    bool m_commitOnLeave = false;
    std::function<void()> m_cellEditEnd;
    bool m_stored = false;
    bool m_autoLoad = true;
    bool m_noQuickLinkRoot = false;
    bool m_editableList = false;
    bool m_committing = false;
    int m_dataType = 0;
    zel_TokenString m_valueList;
    int m_accessType = 0;
    zel_PropertyValueBox* m_valueBox = nullptr;
    // The value shown by each entry of the allowed values, without the unit.
    std::vector<std::wstring> m_shownValues;
};
