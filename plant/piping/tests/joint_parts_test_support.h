#pragma once
// Helpers of the joint-part tests: rule files of the joint-type solutions in
// a temporary configuration folder, and the texts of token lists.

#include "JointSolutionTable.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace jointparts {

inline std::string narrowText(const vc_String& text)
{
    std::string out;
    for (wchar_t c : text.wstr())
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// The words of a list joined by ",", the form the rule files write them in.
inline std::string wordsOf(const vc_TokenString& list)
{
    std::string out;
    for (int i = 0; i < list.wordNumber(); ++i)
        out += (i ? "," : "") + narrowText(list.word(i));
    return out;
}

// A temporary folder made as the global configuration folder for the time of the object; removed at the end.
class ConfigFolder {
public:
    ConfigFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "solrules-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
        m_scope = std::make_unique<vc_EnvironmentScope>(vc_String(L"GLOBAL_CFG_PATH"),
                                                        vc_String(std::wstring(m_path.begin(), m_path.end()).c_str()));
    }
    ~ConfigFolder()
    {
        m_scope.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(std::filesystem::path(m_path) / name, std::ios::binary) << text;
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::unique_ptr<vc_EnvironmentScope> m_scope;
};

// The process's solution table read from the given rule lines (one file "rules.sol") for the time of the
// object; afterwards it reads what the environment lists again.
class SolutionRules {
public:
    explicit SolutionRules(const std::string& lines) : m_folder(std::make_unique<ConfigFolder>())
    {
        m_folder->write("rules.sol", lines);
        JointSolutionTable::instance().clear();
        JointSolutionTable::instance().load();
    }
    ~SolutionRules()
    {
        m_folder.reset();
        JointSolutionTable::instance().clear();
        JointSolutionTable::instance().load();
    }
    SolutionRules(const SolutionRules&) = delete;
    SolutionRules& operator=(const SolutionRules&) = delete;

private:
    std::unique_ptr<ConfigFolder> m_folder;
};

}  // namespace jointparts
