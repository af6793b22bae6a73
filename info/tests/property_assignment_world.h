#pragma once
// The property assignment, property list and default-object tests' world:
// the stored project of the plant-object tests, the layer's layouts, the
// graphic properties of the type BLOCK in the INI file, and a main view
// that records its questions and editor calls and answers from a script.

#include "world_object_test_world.h"

#include "giu_GuiContext.h"
#include "ow_GraphicEntry.h"
#include "vc_EnvironmentScope.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_InfoSystemManager.h"
#include "zel_TokenString.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace propertyassignmenttest {

class AskingView : public zel_InfoSystemManager {
public:
    AskingView() : zel_InfoSystemManager(false) {}
    bool askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(std::wstring(caption) + L"|" + format + L"|" + (defaultYes ? L"yes" : L"no"));
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool editObject(zel_PropertyObject* object, int mode, int flags) override
    {
        edited.push_back(object);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(flags, 0);
        return true;
    }
    std::deque<bool> answers;
    std::vector<std::wstring> asked;
    std::vector<zel_PropertyObject*> edited;
};

class PropertyAssignmentWorld : public objtest::WorldObjectInfoTest {
protected:
    std::string extraIni() const override { return "[GRAPHIC_PROPERTIES]\nBLOCK=NAME;VC3D_COLOR\n"; }
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts =
            std::make_unique<vc_EnvironmentScope>(vc_String(L"VRF_PATH"), vc_String(infotest::layerLayouts().c_str()));
        // Made after the user-interface core was reset.
        view = std::make_unique<AskingView>();
        giu_GuiContext::instance().setMainView(view.get());
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        view.reset();
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }

    // The handle of a shared BLOCK entry with these assignments, linked by the object.
    std::unique_ptr<zel_GraphicEntry> entryOf(zel_WorldObject* owner, const std::vector<std::string>& assignments)
    {
        zel_GraphicKey key;
        key.setViewType(zel_String("PID"));
        vc_Collection<zel_TokenString> tokens;
        for (const std::string& text : assignments)
            tokens.append(new zel_TokenString(text.c_str(), ","));
        zel_GraphicEntry made(owner->graphicEntryManager(), key, zel_UcString(L"pump.dwg"), zel_String("ZEL-PUMP"), 0,
                              zel_UcString(L""), 1.0, 1.0, 1.0, tokens, zel_String(""));
        // The tokens went with the working entry.
        EXPECT_NE(made.entry(), nullptr);
        owner->linkGraphicEntry(made.entry());
        return std::make_unique<zel_GraphicEntry>(made.entry(), made.manager(), owner);
    }
    static std::vector<std::string> assignmentsOf(const zel_GraphicEntry& handle)
    {
        std::vector<std::string> texts;
        vc_Collection<zel_TokenString> tokens;
        handle.getPropertyAssignments(tokens);
        for (std::uint32_t i = 0; i < tokens.count(); ++i)
            texts.emplace_back(tokens.at(i)->asChar());
        return texts;
    }
    // Runs the user's steps on the dialog that opens, then leaves it with OK
    // or Cancel (when the steps did not close it).
    template <class Dialog>
    void onDialog(std::function<void(Dialog&)> user, bool ok)
    {
        core.script().then([this, user, ok] {
            auto* dialog = dynamic_cast<Dialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            user(*dialog);
            if (VWindow::fromHandle(core.topModal()) != dialog)
                return;
            VWindow* button = ok ? dialog->okButton() : dialog->cancelButton();
            ASSERT_NE(button, nullptr);
            if (ok && !button->isEnabled())
                core.click(dialog->cancelButton()->handle());
            else
                core.click(button->handle());
        });
    }
    void clickControl(zel_InfoObject& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(name);
        ASSERT_NE(control, nullptr) << "no control " << vc_String(name).asChar();
        core.click(control->handle());
    }
    void chooseRow(VListBox* list, int row)
    {
        ASSERT_NE(list, nullptr);
        core.chooseRow(list->handle(), row);
    }

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<AskingView> view;
    std::unique_ptr<vc_EnvironmentScope> layouts;
};

}  // namespace propertyassignmenttest
