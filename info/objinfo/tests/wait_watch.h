#pragma once
// The screen as far as a wait dialog goes: the top-level windows shown over
// an owner, the texts their controls take (a text repeated at once counted
// once), whether they go again, and the file a file dialog is answered with
// (none: cancelled).

#include "ui_Core.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace infotest {

class WaitWatch : public ui::Presenter {
public:
    explicit WaitWatch(ui::Handle owner) : m_owner(owner) {}
    void windowChanged(ui::Handle window, ui::Change what) override
    {
        if (what == ui::Change::Destroyed) {
            if (std::find(opened.begin(), opened.end(), window) != opened.end())
                closed.push_back(window);
            return;
        }
        const ui::WindowInfo* info = ui::Core::instance().info(window);
        if (info == nullptr)
            return;
        if (info->topLevel && info->parent == m_owner && info->visible &&
            std::find(opened.begin(), opened.end(), window) == opened.end())
            opened.push_back(window);
        if (what == ui::Change::Text && std::find(opened.begin(), opened.end(), info->parent) != opened.end() &&
            (texts.empty() || texts.back() != info->text))
            texts.push_back(info->text);
    }
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle) override {}
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 0; }
    bool chooseFile(ui::Handle, const ui::FileChoice&, std::wstring& path) override
    {
        if (!file)
            return false;
        path = *file;
        return true;
    }
    // The texts shown that are among those given, in the order shown.
    std::vector<std::wstring> shownOf(const std::vector<std::wstring>& wanted) const
    {
        std::vector<std::wstring> seen;
        for (const std::wstring& text : texts)
            if (std::find(wanted.begin(), wanted.end(), text) != wanted.end())
                seen.push_back(text);
        return seen;
    }

    std::vector<ui::Handle> opened;
    std::vector<ui::Handle> closed;
    std::vector<std::wstring> texts;
    std::optional<std::wstring> file;

private:
    ui::Handle m_owner;
};

}  // namespace infotest
