#pragma once
// zel_SelectDbInfo: the choice of one or several databases of the database
// network from a table of their names and creation times. The table offers
// every database of a kind ("prj", "art"; empty: every kind) or only those
// of a list of names. Callers make it with new, call selectDatabase or
// selectDatabasesOf, read the answer or selectedNames and delete it.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_UcString.h"

class VWindow;
class zel_PropertyObject;
class zel_TableLine;
class zel_TableView;

class zel_SelectDbInfo : public zel_InfoObject {
    V_CLASS(zel_SelectDbInfo)
public:
    zel_SelectDbInfo();
    // Callers pass giu_GuiContext::dialogParent.
    explicit zel_SelectDbInfo(VWindow* owner);
    ~zel_SelectDbInfo() override;
    zel_SelectDbInfo(const zel_SelectDbInfo&) = delete;
    zel_SelectDbInfo& operator=(const zel_SelectDbInfo&) = delete;

    // Runs the dialog. The name of the current row when the user accepted
    // and a row is current, else an empty text. With multiple, the names of
    // all selected rows are appended to the chosen names as well.
    zel_UcString selectDatabase(const vc_String& kind, bool multiple);
    // Offers only the databases whose name (cut at the first "@") is one of
    // the ";"-separated names, whatever their kind; an empty text (the
    // caller reads selectedNames).
    zel_UcString selectDatabasesOf(const vc_String& kind, const vc_String& names, bool multiple);
    // Appends a new copy of every chosen name, in order; the caller owns them.
    void selectedNames(vc_Collection<vc_String>& names) const;

    const vc_String& kind() const { return m_kind; }
    bool multipleSelection() const { return m_multipleSelection; }
    const vc_String& onlyNames() const { return m_onlyNames; }
    // The table of the loaded dialog; null before a run or without one.
    zel_TableView* tableView() const { return m_tableView; }
    const vc_Collection<zel_TableLine>& entries() const { return m_entries; }

    // The buttons' work.
    void onExportCsv();
    void onSearch();

private:
    void setUpControls();
    void fillTable();
    void deleteEntries();
    bool offered(const vc_String& name) const;

    vc_Collection<zel_TableLine> m_entries;
    // The same lines as the table's rows (the table is not their owner).
    vc_Collection<zel_PropertyObject> m_rows;
    vc_String m_kind;
    bool m_multipleSelection = false;
    vc_String m_onlyNames;
    vc_Collection<vc_String> m_chosenNames;
    zel_TableView* m_tableView = nullptr;
};
