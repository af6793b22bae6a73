#pragma once
// cm_WayDialogs: the three dialogs of the cable-way search: the details of
// the one way found, the list of several ways with the table of the way
// chosen, and the name of the network way to create. Each answers 1 when
// the user confirmed. The commands ask current(): our own dialogs (layouts
// "WayDetails", "WayResults" and "WaySelect" of "igway.vrf") unless a test
// installed a double.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_InfoObject.h"

class VListBox;
class VEditLine;

class cm_WayDialogs {
public:
    // A way's table: rows of text cells.
    using Table = vc_Collection<vc_Collection<vc_String>>;
    virtual ~cm_WayDialogs() = default;

    // Shows the one way found.
    virtual int waydetailsdialog(const vc_String& name, Table& table) = 0;
    // Shows the ways (names, a number text each, their tables); chosen is
    // the way picked, counted from 1.
    virtual int wayresultsdialog(vc_Collection<vc_String>& names, vc_Collection<vc_String>& numbers,
                                 vc_Collection<Table>& tables, int& chosen) = 0;
    // Asks for the name of the way; name holds the text to start with.
    virtual int waySelectdialog(vc_String& name) = 0;

    static cm_WayDialogs& current();
    // A double for the tests; null gives our own dialogs back.
    static void install(cm_WayDialogs* dialogs);
};

// Our own dialogs behind cm_WayDialogs.
class cm_OwnWayDialogs : public cm_WayDialogs {
public:
    int waydetailsdialog(const vc_String& name, Table& table) override;
    int wayresultsdialog(vc_Collection<vc_String>& names, vc_Collection<vc_String>& numbers,
                         vc_Collection<Table>& tables, int& chosen) override;
    int waySelectdialog(vc_String& name) override;
};

// The details of one way: its name above its table.
class cm_WayDetailsDialog : public zel_InfoObject {
    V_CLASS(cm_WayDetailsDialog)
public:
    cm_WayDetailsDialog();
    explicit cm_WayDetailsDialog(VWindow* owner);
    ~cm_WayDetailsDialog() override;
    int run(const vc_String& name, cm_WayDialogs::Table& table);
    VListBox* table() const { return m_table; }

private:
    VListBox* m_table = nullptr;
};

// Several ways: the list of ways on the left, the table of the chosen one
// on the right; OK takes the chosen way.
class cm_WayResultsDialog : public zel_InfoObject {
    V_CLASS(cm_WayResultsDialog)
public:
    cm_WayResultsDialog();
    explicit cm_WayResultsDialog(VWindow* owner);
    ~cm_WayResultsDialog() override;
    int run(vc_Collection<vc_String>& names, vc_Collection<vc_String>& numbers,
            vc_Collection<cm_WayDialogs::Table>& tables, int& chosen);
    VListBox* ways() const { return m_ways; }
    VListBox* table() const { return m_table; }
    // Shows the table of the way in that row.
    void showWay(int row);

protected:
    void applyValues() override;

private:
    VListBox* m_ways = nullptr;
    VListBox* m_table = nullptr;
    vc_Collection<cm_WayDialogs::Table>* m_tables = nullptr;
    int m_chosen = -1;
};

// The name of the network way to create.
class cm_WaySelectDialog : public zel_InfoObject {
    V_CLASS(cm_WaySelectDialog)
public:
    cm_WaySelectDialog();
    explicit cm_WaySelectDialog(VWindow* owner);
    ~cm_WaySelectDialog() override;
    int run(vc_String& name);
    VEditLine* nameLine() const { return m_name; }

protected:
    void applyValues() override;

private:
    VEditLine* m_name = nullptr;
    vc_String m_text;
};
