#pragma once
// The scripted dialogs of the popup commands: each answer is set before the
// command runs, and what the command showed is recorded.

#include "giu_PopupCommandDialogs.h"

#include "zel_PropertyObject.h"

#include <functional>
#include <string>
#include <vector>

namespace popuptest {

class ScriptedCommandDialogs : public giu_PopupCommandDialogs {
public:
    ScriptedCommandDialogs() { install(this); }
    ~ScriptedCommandDialogs() override { install(nullptr); }

    bool chooseObjects(const std::wstring& title, Objects& candidates, const zel_TokenString& columns,
                       Objects& preselected, Objects& chosen) override
    {
        calls.push_back(L"choose " + title);
        shownCandidates.clear();
        for (std::uint32_t i = 0; i < candidates.count(); ++i)
            shownCandidates.push_back(candidates.at(i));
        shownPreselection.clear();
        for (std::uint32_t i = 0; i < preselected.count(); ++i)
            shownPreselection.push_back(preselected.at(i));
        shownColumns = columns.asChar();
        shownNames.clear();
        for (zel_PropertyObject* object : shownCandidates)
            shownNames.push_back(object->name().asWChar());
        for (zel_PropertyObject* object : toChoose)
            chosen.append(object);
        for (const std::wstring& name : toChooseNames)
            for (zel_PropertyObject* object : shownCandidates)
                if (name == object->name().asWChar()) {
                    chosen.append(object);
                    break;
                }
        return accept;
    }
    void showTable(const std::wstring& title, Objects& lines, const zel_UcTokenString& columns,
                   const zel_UcTokenString&) override
    {
        calls.push_back(L"table " + title + L" " + columns.asWChar());
        shownLines.clear();
        for (std::uint32_t i = 0; i < lines.count(); ++i) {
            std::wstring row;
            for (const wchar_t* column : {L"Label", L"P_value"})
                row += (row.empty() ? L"" : L"=") + lines.at(i)->getPropertyValue(column).wstr();
            shownLines.push_back(row);
        }
    }
    bool editTable(Objects& lines, const zel_UcTokenString& columns, const zel_UcTokenString& titles) override
    {
        calls.push_back(std::wstring(L"edit ") + columns.asWChar() + L" " + titles.asWChar());
        edited.clear();
        for (std::uint32_t i = 0; i < lines.count(); ++i)
            edited.push_back(lines.at(i));
        if (onEdit)
            onEdit(lines);
        return accept;
    }
    int askYesNoCancel(const wchar_t* questionKey, const wchar_t* titleKey) override
    {
        calls.push_back(std::wstring(L"ask ") + questionKey + L" " + titleKey);
        return button;
    }
    bool askYesNo(const std::wstring& question) override
    {
        calls.push_back(L"yesno " + question);
        return yes;
    }
    bool askText(const std::wstring& prompt, std::wstring& text) override
    {
        calls.push_back(L"text " + prompt);
        text = typed;
        return accept;
    }
    bool chooseFileToSave(const std::wstring& prompt, const std::wstring& startName, const std::wstring& filter,
                          std::wstring& path) override
    {
        calls.push_back(L"file " + prompt + L" " + startName + L" " + filter);
        path = file;
        return !file.empty();
    }
    TreeChoice chooseInTree(const std::wstring& title, zel_PropertyObject*) override
    {
        calls.push_back(L"tree " + title);
        return tree;
    }

    // The answers.
    bool accept = true;
    std::vector<zel_PropertyObject*> toChoose;
    // Candidates chosen by name, after those of toChoose.
    std::vector<std::wstring> toChooseNames;
    int button = 1;
    bool yes = true;
    std::wstring typed;
    std::wstring file;
    TreeChoice tree;
    std::function<void(Objects&)> onEdit;

    // What was shown.
    std::vector<std::wstring> calls;
    std::vector<zel_PropertyObject*> shownCandidates;
    std::vector<zel_PropertyObject*> shownPreselection;
    std::vector<std::wstring> shownNames;
    std::string shownColumns;
    std::vector<std::wstring> shownLines;
    std::vector<zel_PropertyObject*> edited;
};

}  // namespace popuptest
