#pragma once
// The folder selection and configuration dialogs of the suite, built on the
// GUI class kit: giu_SuiteDialogs_kit is the form the program installs
// (zel_startUpInfo); each call runs one modal dialog of its own layout
// ("SelectFolder" and "SelectConfiguration" in "igsuite.vrf").
//
// The folder dialog shows the file system's folders as a tree (read a level
// at a time, when a folder is opened) with the chosen folder's path in an
// edit line, which the user may also type into. The configuration dialog
// lists the set's objects, the properties offered for the chosen object's
// type and the values offered for the chosen property, and keeps the
// configuration: one entry per object and property with its value. Its
// entries are the description's first word (the keys "property@type.sync
// id", ","-separated); the values are kept as its second word, so that the
// dialog shows them again next time. Runs on the user-interface thread.

#include "giu_SuiteDialogs.h"
#include "kit.h"
#include "ui_Tree.h"
#include "zel_InfoObject.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// A tree window of folders below the file system's root.
class giu_FolderTree : public VControl, private ui::TreeNodes::Listener {
    V_CLASS(giu_FolderTree)
public:
    giu_FolderTree();
    ~giu_FolderTree() override;

    // Opens the tree along folder (its nearest existing folder) and selects
    // it; the root alone when folder is empty or relative.
    void showFolder(const std::wstring& folder);
    // The path of the selected folder; empty when none is.
    std::wstring selectedFolder() const;
    std::wstring pathOf(ui::TreeNode node) const;
    // The node of a folder, its ancestors opened; 0 when none is found.
    ui::TreeNode nodeOf(const std::wstring& folder);
    ui::TreeNodes* nodes() const { return m_nodes.get(); }
    // Runs when the selected folder changes, with its path.
    void uponFolderChosen(std::function<void(const std::wstring&)> handler) { m_onChosen = std::move(handler); }

protected:
    void created() override;

private:
    void nodeExpanding(ui::TreeNode node) override;
    void selectionChanged(ui::TreeNode oldNode, ui::TreeNode newNode, bool byUser) override;
    void painting() override {}
    // Reads the subfolders of the node once.
    void fill(ui::TreeNode node);

    std::unique_ptr<ui::TreeNodes> m_nodes;
    std::unordered_map<ui::TreeNode, std::wstring> m_paths;
    std::set<ui::TreeNode> m_read;
    std::function<void(const std::wstring&)> m_onChosen;
};

class giu_FolderDialog : public zel_InfoObject {
    V_CLASS(giu_FolderDialog)
public:
    giu_FolderDialog();
    explicit giu_FolderDialog(VWindow* owner);

    // Runs the dialog with the title and the start folder: non-zero, and
    // result the chosen folder, when the user confirmed one.
    int run(const vc_String& title, const vc_String& startFolder, vc_String& result);
    giu_FolderTree* tree() const { return m_tree; }
    VEditLine* folderLine() const { return m_folder; }
    // OK only with a folder named.
    void okPressed() override;

private:
    giu_FolderTree* m_tree = nullptr;
    VEditLine* m_folder = nullptr;
    std::wstring m_chosen;
};

class giu_ConfigurationDialog : public zel_InfoObject {
    V_CLASS(giu_ConfigurationDialog)
public:
    struct Entry {
        std::wstring property;
        std::wstring type;
        std::wstring syncId;
        std::wstring value;
    };

    giu_ConfigurationDialog();
    explicit giu_ConfigurationDialog(VWindow* owner);

    // Runs the dialog on the description; on OK the description holds the
    // entries' keys (and values) and the answer is their values joined by
    // separator, in key order. Cancelled: the description stays and the
    // answer is empty.
    vc_String run(vc_String& description, const giu_SuiteDialogs::ConfigurationCallbacks& callbacks,
                  const vc_String& separator);

    // The entries of a description, and a description of entries (its
    // words after the second kept from rest).
    static std::vector<Entry> entriesOf(const std::wstring& description);
    static std::wstring describe(const std::vector<Entry>& entries, const std::wstring& rest);

    // What the lists' choices and the buttons do.
    void objectChosen();
    void propertyChosen();
    void valueChosen();
    // Adds the chosen object's chosen property with the value, or gives an
    // existing entry of them the value.
    void addEntry();
    void removeEntry();
    const std::vector<Entry>& entries() const { return m_entries; }
    VListBox* objectList() const { return m_objects; }
    VListBox* propertyList() const { return m_properties; }
    VListBox* valueList() const { return m_values; }
    VListBox* entryList() const { return m_entryList; }
    VEditLine* valueLine() const { return m_value; }

private:
    void bind();
    void showEntries();

    const giu_SuiteDialogs::ConfigurationCallbacks* m_callbacks = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> m_setObjects;  // type, sync id
    std::vector<std::wstring> m_propertyNames;
    std::vector<std::wstring> m_valueTexts;
    std::vector<Entry> m_entries;
    VListBox* m_objects = nullptr;
    VListBox* m_properties = nullptr;
    VListBox* m_values = nullptr;
    VListBox* m_entryList = nullptr;
    VEditLine* m_value = nullptr;
};

class giu_SuiteDialogs_kit : public giu_SuiteDialogs {
public:
    int selectDirectory(const vc_String& title, const vc_String& startFolder, vc_String& result) override;
    vc_String selectConfiguration(vc_String& description, const ConfigurationCallbacks& callbacks,
                                  const vc_String& separator, const vc_String& mode) override;
    // The memo editor of the numbering tool (giu_MemoEditor).
    void editMemo(vc_String& text, vc_String& second, vc_String& third, vc_String& fourth, vc_String& fifth,
                  int& flag) override;
};
