#pragma once
// zel_PropertyAssignment: edits the property assignments of one graphic
// entry: which property of the object (a system property) is tied to which
// property of the graphic (a graphic property: an attribute of the block or
// a property of the CAD drawing), and in which direction values pass.
//
// A stored assignment is the text "graphic property,system property,code"
// (code 0 |-|, 1 ->, 2 <-, 3 <->: the index in the direction list).
//
// While the dialog runs the changes are kept in memory only: nothing is
// written before OK, and the right to change an entry of the definition
// database is tested again before the changes are written. Then the
// dialog's own handle changes the shared entry by copy-on-write and the
// caller's handle (or the object graphic) takes the result.

#include "zel_GraphicEntry.h"
#include "zel_InfoObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <vector>

class VListBox;
class VWindow;
class zel_PropertyObject;
class zel_XObjectGraphic;

class zel_PropertyAssignment : public zel_InfoObject {
    V_CLASS(zel_PropertyAssignment)
public:
    // The four directions in code order: the direction list's entries and
    // the arrows of the assigned list.
    static constexpr int kDirectionCount = 4;
    static const wchar_t* directionEntry(int code);
    static const wchar_t* directionText(int code);

    zel_PropertyAssignment();
    explicit zel_PropertyAssignment(VWindow* owner);
    ~zel_PropertyAssignment() override;
    // The class table's creator: a dialog without owner.
    static VObject* create();

    // Runs the dialog for the entry and the object; false without either.
    // After OK the object graphic (when given) or else the caller's handle
    // takes the changed entry; after cancel nothing changed.
    bool edit(zel_GraphicEntry* handle, zel_PropertyObject* systemObject, zel_XObjectGraphic* graphic);
    // The name callers of the graphic management dialogs use.
    bool run(zel_GraphicEntry* handle, zel_PropertyObject* systemObject, zel_XObjectGraphic* graphic)
    {
        return edit(handle, systemObject, graphic);
    }

    void setUpControls();
    void fillSystemProperties();
    void showSystemProperties();
    void fillGraphicProperties();
    void showAssignments();
    void onAssign();
    void onDeleteAssignment();

    zel_UcString systemDisplayText(const zel_String& name) const;
    zel_String systemPropertyName(const zel_UcString& text) const;
    zel_UcString graphicDisplayText(const zel_String& name) const;
    zel_String graphicPropertyName(const zel_UcString& text) const;

    // The assigned list's line of a stored assignment text.
    zel_UcString assignmentLine(const zel_String& assignment) const;
    // Whether the user may change the entry for this object: not for an
    // object of the definition database without the CREATEACCOUNT right.
    bool mayChange() const;

    const zel_GraphicEntry& entry() const { return m_entry; }
    // The assignments as they stand in the dialog (written only after OK).
    const std::vector<zel_String>& pendingAssignments() const { return m_pending; }
    const std::vector<zel_String>& systemNames() const { return m_systemNames; }
    const std::vector<zel_UcString>& systemTexts() const { return m_systemTexts; }
    const std::vector<zel_String>& graphicNames() const { return m_graphicNames; }
    const std::vector<zel_UcString>& graphicTexts() const { return m_graphicTexts; }
    VListBox* directionList() const { return m_directionList; }
    VListBox* systemList() const { return m_systemList; }
    VListBox* graphicList() const { return m_graphicList; }
    VListBox* assignedList() const { return m_assignedList; }

private:
    // Writes the changed assignments through the dialog's handle.
    void writePending();
    static void fillList(VListBox* list, const std::vector<zel_UcString>& lines);

    zel_GraphicEntry m_entry;
    zel_PropertyObject* m_systemObject = nullptr;
    VListBox* m_directionList = nullptr;
    VListBox* m_systemList = nullptr;
    VListBox* m_graphicList = nullptr;
    VListBox* m_assignedList = nullptr;
    std::vector<zel_String> m_systemNames;
    std::vector<zel_UcString> m_systemTexts;
    std::vector<zel_String> m_graphicNames;
    std::vector<zel_UcString> m_graphicTexts;
    std::vector<zel_String> m_stored;
    std::vector<zel_String> m_pending;
};
