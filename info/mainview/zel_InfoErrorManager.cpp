// The information program's error manager (see zel_InfoErrorManager.h).
#include "zel_InfoErrorManager.h"

#include "giu_GuiContext.h"
#include "zel_InfoManager.h"
#include "zel_UcString.h"

bool zel_InfoErrorManager::box(const wchar_t* text, const wchar_t* title)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || text == nullptr || *text == 0)
        return false;
    // Without arguments the text is shown as it stands: a "%" in it is no
    // directive and a long path is not shortened.
    view->infoBox(title, text, zel_MessageArgs());
    return true;
}

void zel_InfoErrorManager::showText(const wchar_t* text)
{
    if (!box(text, nullptr))
        zel_ErrorManager::showText(text);
}

void zel_InfoErrorManager::showMessage(const wchar_t* text)
{
    if (!box(text, nullptr))
        zel_ErrorManager::showMessage(text);
}

void zel_InfoErrorManager::reportAndShow(const zel_UcString& text)
{
    if (giu_GuiContext::instance().mainView() == nullptr) {
        zel_ErrorManager::reportAndShow(text);
        return;
    }
    report(text);
    box(text.asWChar(), nullptr);
}

void zel_InfoErrorManager::messageBox(const wchar_t* text, const wchar_t* title, int32_t style)
{
    if (!box(text, title))
        zel_ErrorManager::messageBox(text, title, style);
}
