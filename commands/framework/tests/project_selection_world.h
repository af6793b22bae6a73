#pragma once
// The world of the selection and project commands: the stored project of
// the information layer's tests and a main view whose questions, boxes and
// outside dialogs a test scripts. The view records what it was asked, one
// line per call, so a test reads the whole conversation.

#include "giu_GuiContext.h"
#include "info_test_support.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace selectiontest {

inline std::string narrow(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* c = text ? text : L""; *c; ++c)
        out += *c < 0x80 ? static_cast<char>(*c) : '?';
    return out;
}

class ScriptedView : public zel_InfoManager {
public:
    ScriptedView() : zel_InfoManager(false) {}

    void objectManager(vc_Collection<zel_PropertyObject>* result, const vc_String& typeCode,
                       const zel_UcTokenString& /*texts*/, bool /*flag1*/, zel_PropertyObject* object,
                       bool /*flag2*/) override
    {
        calls.push_back("objectManager " + narrow(typeCode.wstr().c_str()));
        managerPreselected = object;
        for (zel_PropertyObject* chosen : managerAnswer)
            result->append(chosen);
    }
    bool editObject(zel_PropertyObject* object, int mode, int flags) override
    {
        calls.push_back("editObject " + std::to_string(mode) + " " + std::to_string(flags));
        edited.push_back(object);
        return false;
    }
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& /*args*/) override
    {
        calls.push_back("infoBox " + narrow(caption) + " " + narrow(format));
        return 1;
    }
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        std::string line = "errorBoxCaption " + narrow(caption) + " " + narrow(format);
        for (const auto& arg : args.values())
            line += " <" + narrow(arg.text.c_str()) + ">";
        calls.push_back(line);
        return 1;
    }
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format,
                  const zel_MessageArgs& /*args*/) override
    {
        calls.push_back(std::string("askYesNo ") + (defaultYes ? "yes" : "no") + " " + narrow(caption) + " " +
                        narrow(format));
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.erase(yesNoAnswers.begin());
        return answer;
    }
    void* newSelectProjectDbDialog() override
    {
        calls.push_back("newSelectProjectDbDialog");
        return selectProjectDbDialog ? selectProjectDbDialog() : nullptr;
    }
    void* newNonplacedDialog() override
    {
        calls.push_back("newNonplacedDialog");
        return nonplacedDialog ? nonplacedDialog() : nullptr;
    }
    void* newTreeDialog() override
    {
        calls.push_back("newTreeDialog");
        return treeDialog ? treeDialog() : nullptr;
    }

    std::vector<std::string> calls;
    std::vector<zel_PropertyObject*> managerAnswer;
    zel_PropertyObject* managerPreselected = nullptr;
    std::vector<zel_PropertyObject*> edited;
    std::vector<bool> yesNoAnswers;
    std::function<void*()> selectProjectDbDialog;
    std::function<void*()> nonplacedDialog;
    std::function<void*()> treeDialog;
};

// Registers a scripted main view for its lifetime.
class ScriptedViewScope {
public:
    ScriptedViewScope() : m_view(std::make_unique<ScriptedView>())
    {
        giu_GuiContext::instance().setMainView(m_view.get());
    }
    ~ScriptedViewScope() { giu_GuiContext::instance().setMainView(nullptr); }
    ScriptedView& view() { return *m_view; }

private:
    std::unique_ptr<ScriptedView> m_view;
};

}  // namespace selectiontest
