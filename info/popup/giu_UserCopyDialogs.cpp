// The layer's dialogs of the copy of users into projects.
#include "giu_UserCopy.h"

#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ui_Core.h"
#include "ui_Types.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_SelectDbInfo.h"
#include "zel_TableDialog.h"
#include "zel_UcTokenString.h"
#include "zel_WaitDialog.h"

#include <cstdint>
#include <memory>

namespace giu_UserCopyDialogs_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

class StandardDialogs : public giu_UserCopyDialogs {
public:
    // The project databases of the network, several at a time; none when
    // the user cancels.
    std::vector<vc_String> chooseDatabases() override
    {
        auto dialog = std::make_unique<zel_SelectDbInfo>(giu_GuiContext::instance().dialogParent());
        dialog->selectDatabase(vc_String(L"prj"), true);
        vc_Collection<vc_String> names;
        dialog->selectedNames(names);
        std::vector<vc_String> chosen;
        for (std::uint32_t i = 0; i < names.count(); ++i)
            chosen.push_back(*names.at(i));
        names.clearAndDestroy();
        return chosen;
    }

    bool chooseObjects(const wchar_t* titleKey, const Objects& objects, Objects& chosen) override
    {
        auto dialog = std::make_unique<zel_TableDialog>(giu_GuiContext::instance().dialogParent());
        Objects rows = objects;
        const std::wstring title = text(titleKey);
        dialog->runSelectionWithLabel(chosen, title.c_str(), rows, zel_UcTokenString(L"P_name", L";"),
                                      zel_UcTokenString(L"P_name", L";"), 1, 0, false, true);
        return dialog->wasAccepted() != 0;
    }

    int ask(const wchar_t* questionKey, const wchar_t* titleKey) override
    {
        const std::wstring question = text(questionKey);
        const std::wstring title = text(titleKey);
        const std::wstring yes = text(L"BUTTON_YES");
        const std::wstring no = text(L"BUTTON_NO");
        const std::wstring cancel = text(L"BUTTON_CANCEL");
        giu_GuiContext& gui = giu_GuiContext::instance();
        if (zel_InfoManager* view = gui.mainView()) {
            const int answer = view->askWithButtons(true, title.c_str(), yes.c_str(), no.c_str(), cancel.c_str(), L"%s",
                                                    question.c_str());
            if (answer >= 1 && answer <= 3)
                return answer;
        }
        ui::Question asked;
        asked.caption = title;
        asked.text = question;
        asked.buttons = {yes, no, cancel};
        VWindow* parent = gui.dialogParent();
        const int answer = ui::Core::instance().ask(parent != nullptr ? parent->handle() : 0, asked);
        // Closing the question counts as cancel.
        return answer >= 1 && answer <= 3 ? answer : 3;
    }

    void openProgress() override
    {
        m_wait = std::make_unique<zel_WaitDialog>(giu_GuiContext::instance().dialogParent());
        m_wait->open();
        m_wait->restorePlacement(true);
    }
    void progress(int step, const vc_String& text) override
    {
        if (m_wait)
            m_wait->setProgress(step, text);
    }
    void closeProgress() override { m_wait.reset(); }

private:
    std::unique_ptr<zel_WaitDialog> m_wait;
};

}  // namespace giu_UserCopyDialogs_cpp

giu_UserCopyDialogs& giu_UserCopyDialogs::standard()
{
    static giu_UserCopyDialogs_cpp::StandardDialogs dialogs;
    return dialogs;
}
