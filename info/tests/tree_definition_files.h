#pragma once
// The tree-format files of a test: a folder of ".tdf" files that is both the
// global and the site configuration folder for the life of the object, a
// command system that reads them into the GUI context when asked for the
// tree-format command (the command itself lies above this layer and reads
// them the same way, commands/editing/tests/tree_format_test.cpp), and the
// tree-definition editor driven as a user would.

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit.h"
#include "kit_Notifier.h"
#include "mfc_treeDefinitionDialog.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "win_test_support.h"
#include "zel_TreeFormatFile.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace infotest {

class TreeFormatFolder {
public:
    TreeFormatFolder()
        : m_global(vc_String(L"GLOBAL_CFG_PATH"), vc_String(m_dir.wpath())),
          m_site(vc_String(L"CONFIG_PATH"), vc_String(m_dir.wpath()))
    {}
    // A file of that name holding the lines (UTF-8, LF).
    void file(const std::string& name, const std::vector<std::string>& lines) const
    {
        std::ofstream out(m_dir.file(name), std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    // The definition that file gives (empty when there is none).
    std::wstring read(const std::string& name) const { return zel_TreeFormatFile::read(vc_String(m_dir.wfile(name))); }
    // The ".tdf" files of the folder by name.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const vc_String& path : vc_Environment::getTdfFiles()) {
            const std::string text = path.copyAsUTF8();
            out.push_back(text.substr(text.find_last_of("/\\") + 1));
        }
        return out;
    }
    const std::string& path() const { return m_dir.path(); }

private:
    wintest::TempDir m_dir;
    vc_EnvironmentScope m_global;
    vc_EnvironmentScope m_site;
};

// Reads the files into the GUI context on "zel_ReadTreeFormatCmd" as the
// command does; records every command asked for.
class TreeFormatReadingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* name, zel_PropertyObject*, vc_Collection<zel_PropertyObject>*) override
    {
        ran.emplace_back(name != nullptr ? name : "");
        if (ran.back() != "zel_ReadTreeFormatCmd")
            return false;
        giu_GuiContext& gui = giu_GuiContext::instance();
        gui.clearTreeDefinitions();
        for (const vc_String& path : vc_Environment::getTdfFiles()) {
            const std::wstring text = zel_TreeFormatFile::read(path);
            if (!text.empty())
                gui.addTreeDefinition(new zel_UcTokenString(text.c_str(), L";"));
        }
        return true;
    }
    std::vector<std::string> ran;
};

// The editor while it runs modally: null when the top modal window is none.
inline mfc_TreeDefinitionDialog* openEditor()
{
    return dynamic_cast<mfc_TreeDefinitionDialog*>(VNotifier::instance().modalTop());
}

// Acts on the editor once it shows, then ends it with OK (or cancel); fails
// the test when no editor shows.
inline void whenEditorShows(ui::Core& core, const std::function<void(mfc_TreeDefinitionDialog&)>& act, bool ok = true)
{
    core.script().then([&core, act, ok] {
        mfc_TreeDefinitionDialog* editor = openEditor();
        ASSERT_NE(editor, nullptr) << "the tree-definition editor is not open";
        act(*editor);
        if (openEditor() == editor)
            core.click((ok ? editor->okButton() : editor->cancelButton())->handle());
    });
}

}  // namespace infotest
