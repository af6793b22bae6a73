#include "vc_FileTree.h"

#include "vc_Split.h"
#include "win_file.h"
#include "win_path.h"

vc_FileTreeItem::vc_FileTreeItem(const vc_String& name, const vc_String& path, bool directory)
    : m_name(name), m_path(path), m_directory(directory)
{}

vc_FileTreeItem::~vc_FileTreeItem() = default;

vc_FileTree::vc_FileTree(const vc_String& rootFolder, const vc_String& patterns) : m_root(rootFolder)
{
    m_patterns = vc_split(patterns.wstr(), L';', vc_Pieces::nonEmpty);
    readFolder(m_root, m_top);
}

vc_FileTree::~vc_FileTree() = default;

bool vc_FileTree::matches(const std::wstring& name) const
{
    for (const std::wstring& pattern : m_patterns)
        if (win::MatchesFilePattern(name, pattern))
            return true;
    return false;
}

void vc_FileTree::readFolder(const vc_String& folder, std::vector<std::unique_ptr<vc_FileTreeItem>>& into)
{
    for (const win::FindData& entry : win::FindFiles(win::JoinPath(folder.wstr(), L"*"))) {
        const std::wstring path = win::JoinPath(folder.wstr(), entry.name);
        if (entry.isDirectory) {
            // A linked folder may lead back to one above it.
            if (entry.isSymbolicLink)
                continue;
            auto item = std::make_unique<vc_FileTreeItem>(vc_String(entry.name), vc_String(path), true);
            readFolder(item->m_path, item->m_children);
            into.push_back(std::move(item));
        } else if (matches(entry.name)) {
            into.push_back(std::make_unique<vc_FileTreeItem>(vc_String(entry.name), vc_String(path), false));
        }
    }
    for (std::size_t i = 0; i + 1 < into.size(); ++i)
        into[i]->m_next = into[i + 1].get();
}

vc_FileTreeItem* vc_FileTree::getRoot() const
{
    return m_top.empty() ? nullptr : m_top.front().get();
}

vc_FileTreeItem* vc_FileTree::getNextSibling(const vc_FileTreeItem* item) const
{
    return item != nullptr ? item->m_next : nullptr;
}

vc_FileTreeItem* vc_FileTree::getChilds(const vc_FileTreeItem* item) const
{
    return item != nullptr && !item->m_children.empty() ? item->m_children.front().get() : nullptr;
}

bool vc_FileTree::isDirectory(const vc_FileTreeItem* item) const
{
    return item != nullptr && item->isDirectory();
}

vc_String vc_FileTree::getItemName(const vc_FileTreeItem* item) const
{
    return item != nullptr ? item->name() : vc_String();
}

vc_String vc_FileTree::getItemAndPath(const vc_FileTreeItem* item) const
{
    return item != nullptr ? item->path() : vc_String();
}
