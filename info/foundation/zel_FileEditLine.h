#pragma once
// zel_FileEditLine: an edit field with a small "..." button beside it. The
// button chooses a file (mode 0), edits the text in the memo editor (1) or
// the date dialog (2); in mode 3 the field is read-only and the button
// picks a row of a value list. The multi-line form (style bit 0x80) shows
// "\r\n" line ends and gives its callers "\n".

#include "kit.h"
#include "vc_String.h"

#include <memory>
#include <string>
#include <vector>

class zel_EditLine;
class zel_Property;
class zel_PropertyObject;

class zel_FileEditLine : public VControl {
public:
    static constexpr std::uint32_t kMultiLine = 0x80;

    // What the value-list dialog shows and starts on (mode 3).
    struct ListChoice {
        std::vector<std::wstring> titles;
        std::vector<int> widths;
        std::vector<std::vector<std::wstring>> rows;
        std::wstring current;  // the field's text
        int keyColumn = -1;    // the column of the key property, -1 for none
        std::wstring keyValue;
        // The field's text, then the object's value of the property of each
        // further column (empty when it has none).
        std::vector<std::wstring> currentValues;
        bool clearAllowed = true;
    };
    static constexpr int kListCancelled = -1;
    static constexpr int kListCleared = -2;

    // The dialogs the button opens; answer false when the user cancelled.
    // The program's start-up installs giu_FileEditDialogs. None installed:
    // the file, memo and date buttons change nothing, and the value list
    // opens the layer's own list dialog (mfc_editListFromFile).
    class Dialogs {
    public:
        virtual ~Dialogs() = default;
        virtual bool chooseFile(VWindow* parent, const std::wstring& title, std::wstring& path) = 0;
        virtual bool editMemo(std::wstring& text, const zel_FileEditLine& context) = 0;
        virtual bool editDate(std::wstring& text) = 0;
        // The chosen row's index, kListCancelled or kListCleared.
        virtual int editListFromFile(const ListChoice& choice);
    };
    static void setDialogs(std::shared_ptr<Dialogs> dialogs);
    static Dialogs* dialogs();

    zel_FileEditLine(const VFrame& frame, VWindow* parent, std::uint32_t style);
    ~zel_FileEditLine() override;

    void setMode(int mode);
    int mode() const { return m_buttonMode; }
    bool isMultiLine() const { return (style() & kMultiLine) != 0; }

    // Texts with "\n" line ends.
    void setText(const vc_String& text);
    int getText(vc_String& text) const;
    void setEditFont(VFont* font);
    void setBackgroundBrush(VBrush* brush);
    void setTextColour(int colourNumber);
    void setHelpText(const vc_String& text);

    void setMemoContext(const vc_String& dictionaryFile, const vc_String& userName, const vc_String& firstLanguage,
                        const vc_String& secondLanguage, int dictionaryReadOnly);
    const vc_String& dictionaryFile() const { return m_dictionaryFile; }
    const vc_String& memoUserName() const { return m_memoUserName; }
    const vc_String& firstLanguage() const { return m_firstLanguage; }
    const vc_String& secondLanguage() const { return m_secondLanguage; }
    int dictionaryReadOnly() const { return m_dictionaryReadOnly; }

    // The property the value list fills (mode 3). The object is the value's
    // owner; for an edited object that is no table line the line fetches a
    // copy of its own, released with the line.
    void bindProperty(zel_Property* value, zel_PropertyObject* editedObject);
    zel_PropertyObject* boundObject() const { return m_boundObject; }
    zel_Property* boundProperty() const { return m_boundProperty; }
    bool ownsProperty() const { return m_ownsProperty; }

    zel_EditLine* editField() const { return m_editField; }
    VPushButton* browseButton() const { return m_browseButton; }

    // The button's actions.
    void chooseFile();
    void editMemo();
    void editDate();
    // Mode 3: a row of the property's value list fills the field and, by
    // the list's columns, further properties of the object, as one
    // "EDIT_PROP" command. A column named "<property>@<language>" fills the
    // language variant "<property>@_<language>" (made when missing) for the
    // languages of the object's project, and the property itself for the
    // first language, or the one the translation table names for the
    // second. An error in one column is reported and the next one follows.
    void chooseFromList();

private:
    void buildChildren();
    void setFieldText(const std::wstring& text);
    void releaseProperty();

    VPushButton* m_browseButton = nullptr;
    zel_EditLine* m_editField = nullptr;
    int m_buttonMode = 0;
    vc_String m_dictionaryFile;
    vc_String m_memoUserName;
    vc_String m_firstLanguage;
    vc_String m_secondLanguage;
    int m_dictionaryReadOnly = 0;
    zel_PropertyObject* m_boundObject = nullptr;
    zel_Property* m_boundProperty = nullptr;
    bool m_ownsProperty = false;
};

// The layer's value-list dialog: the list's rows under their titles, OK,
// cancel and (when allowed) clear; starts on the row whose key column holds
// the key value, else on the row whose first column is the current text.
int mfc_editListFromFile(const zel_FileEditLine::ListChoice& choice);
