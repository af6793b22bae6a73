#pragma once
// vc_FileTree: a folder and everything below it, read once into memory: the
// sub-folders and the files whose names match one of a list of patterns.
// The tree does not follow the disk afterwards; a folder added later shows
// only in a tree built after it.
//
// Items keep the order in which the folder listing gives them (names sorted
// without case, folders and files mixed). Folders reached through a symbolic
// link are not read, so a link that points back up cannot make the tree
// endless. Paths are built the system's way, parts joined with "\".

#include "vc_String.h"

#include <memory>
#include <vector>

class vc_FileTreeItem {
public:
    vc_FileTreeItem(const vc_String& name, const vc_String& path, bool directory);
    ~vc_FileTreeItem();
    vc_FileTreeItem(const vc_FileTreeItem&) = delete;
    vc_FileTreeItem& operator=(const vc_FileTreeItem&) = delete;

    const vc_String& name() const { return m_name; }
    const vc_String& path() const { return m_path; }
    bool isDirectory() const { return m_directory; }

private:
    friend class vc_FileTree;
    vc_String m_name;
    vc_String m_path;
    bool m_directory;
    vc_FileTreeItem* m_next = nullptr;  // the next item of the same folder
    std::vector<std::unique_ptr<vc_FileTreeItem>> m_children;
};

class vc_FileTree {
public:
    // Reads the folder (with or without a closing separator). patterns: file
    // name patterns separated by ";" ("start.tpl;start.rtf", "*.tpl"), matched
    // as Windows matches file names (without case). A missing folder gives an
    // empty tree.
    vc_FileTree(const vc_String& rootFolder, const vc_String& patterns);
    ~vc_FileTree();
    vc_FileTree(const vc_FileTree&) = delete;
    vc_FileTree& operator=(const vc_FileTree&) = delete;

    // The first item directly in the root folder; null for an empty tree.
    vc_FileTreeItem* getRoot() const;
    // The next item of the same folder; null after the last (and for null).
    vc_FileTreeItem* getNextSibling(const vc_FileTreeItem* item) const;
    // The first item inside a folder; null for a file, an empty folder or null.
    vc_FileTreeItem* getChilds(const vc_FileTreeItem* item) const;
    bool isDirectory(const vc_FileTreeItem* item) const;
    // The name alone; empty for null.
    vc_String getItemName(const vc_FileTreeItem* item) const;
    // The root folder joined with the names down to the item; empty for null.
    vc_String getItemAndPath(const vc_FileTreeItem* item) const;

    const vc_String& rootFolder() const { return m_root; }

private:
    void readFolder(const vc_String& folder, std::vector<std::unique_ptr<vc_FileTreeItem>>& into);
    bool matches(const std::wstring& name) const;

    vc_String m_root;
    std::vector<std::wstring> m_patterns;
    std::vector<std::unique_ptr<vc_FileTreeItem>> m_top;
};
