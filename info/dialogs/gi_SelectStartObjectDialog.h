#pragma once
// gi_SelectStartObjectDialog: the start dialog. The user picks, in the tree
// of the database network kept in the system database, the project, drawing
// or document to work on. The dialog remembers the last project and the last
// drawing per user, can show the ten most recent projects above the tree,
// and hands back the chosen database's name, the LOID text of the chosen
// object and the database's file path. While it runs the application counts
// as the project manager (mode word 1, name "Halvard").
//
// The hosts of the network are tested once before the dialog shows, with a
// short wait per host and a bound on the whole check, so that unreachable
// hosts cannot hold the user-interface thread for seconds each. Hosts the
// bound left unchecked (a slow machine, many hosts) are checked one at a
// time once the dialog shows, and the tree fills in each host's databases
// as its check ends. This machine counts as reachable without a test; a
// host whose name the name service does not resolve in that wait is named
// in a warning box once the check has ended.

#include "zel_InfoObject.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ow_DbNetwork;
class VTimer;
class zel_PropertyObject;
class zel_TreeView;
class zel_XCadEvent;
class zel_UcTokenString;
namespace win {
class HostProbe;
}

class gi_SelectStartObjectDialog : public zel_InfoObject {
    V_CLASS(gi_SelectStartObjectDialog)
public:
    gi_SelectStartObjectDialog();
    explicit gi_SelectStartObjectDialog(VWindow* owner);
    ~gi_SelectStartObjectDialog() noexcept override;

    // Runs the dialog. True: the name of the chosen database entry and the
    // LOID text the chosen entry stores; false: both empty.
    bool run(vc_String& databaseName, zel_String& loidText);
    zel_UcString& dbFilePath() { return m_dbFilePath; }

    // F5 refreshes the tree; every key counts as handled.
    int keyPress(int key) override;
    // Handed on to the tree.
    virtual void objectNotification(zel_PropertyObject* object, int kind);
    void okPressed() override;
    // The update manager's change notice: nothing to do.
    virtual bool databaseChanged();

    bool findDomainTree();
    // Says in a box why no domain entry was found (the system database not
    // opened, or the database tool that names the node gave no name).
    void tellWhyNoDomain();
    void disconnectSystemDb();
    void createControls(const zel_String& startLoid);
    void updateOkButton();
    bool canAccept();

    // The history of recent projects (per-user values "HISTORY\<domain>").
    void transferHistory(bool reading);
    void addToHistory(const vc_String& name, const vc_String& loid);
    bool historyClicked();
    bool historyDoubleClicked();
    bool showProject(const vc_String& loid);

    zel_TreeView* tree() const { return m_tree; }
    VListBox* historyList() const { return m_historyList; }
    ow_DbNetwork* domainEntry() const { return m_domainEntry; }
    bool historyOn() const { return m_historyOn; }
    bool lastDrawingMode() const { return m_lastDrawingMode; }
    const vc_Collection<vc_String>& historyNames() const { return m_historyNames; }
    const vc_Collection<vc_String>& historyLoids() const { return m_historyLoids; }

    // Whether hosts the first check left unchecked are still being checked.
    bool hostCheckRunning() const;

    // The probe of the host check (null: the system's ping); not owned.
    static void setHostProbe(win::HostProbe* probe);
    // The longest wait for one host and for the whole check, in ms.
    static constexpr uint32_t kHostWaitMs = 500;
    static constexpr uint32_t kCheckBudgetMs = 2000;
    // The tree definition of the network tree.
    static zel_UcTokenString treeDefinition();

private:
    void construct();
    void checkHostsOnce();
    // One host more of a check the bound stopped; the last one ends the check.
    void checkNextHost();
    void endHostCheck();
    // The main view's open visibility and rights dialogs: closed when the
    // run ends without a choice or OK is pressed; handed each current object.
    void closeMainViewDialogs();
    void showInMainViewDialogs(zel_PropertyObject* current);
    void deleteTree();
    void deleteHistoryList();
    // The entries from the object up to the top through the first
    // structure owner.
    static void collectUpward(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& path);
    bool openAlong(vc_Collection<zel_PropertyObject>& path);
    int hostKind() const;

    zel_UcString m_dbFilePath;
    bool m_lastDrawingMode = false;
    bool m_historyOn = false;
    vc_Collection<vc_String> m_historyNames;  // owned
    vc_Collection<vc_String> m_historyLoids;  // owned
    VListBox* m_historyList = nullptr;        // a control of the layout
    zel_TreeView* m_tree = nullptr;
    ow_DbNetwork* m_domainEntry = nullptr;
    bool m_systemDbConnectedHere = false;
    zel_XCadEvent* m_cad = nullptr;
    // The host check carried on after the dialog shows.
    std::unique_ptr<VTimer> m_hostCheck;
    std::size_t m_nextHost = 0;
    std::vector<std::string> m_unresolvedHosts;
};
