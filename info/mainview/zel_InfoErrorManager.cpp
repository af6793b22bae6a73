// The information program's error manager (see zel_InfoErrorManager.h).
#include "zel_InfoErrorManager.h"

#include "CatalogSelectorLibrary.h"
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

bool zel_InfoErrorManager::confirm(const zel_UcString& message, int32_t style)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || message.length() == 0)
        return zel_ErrorManager::confirm(message, style);
    // Without arguments the text is asked as it stands.
    return view->askYesNo(true, nullptr, message.asWChar(), zel_MessageArgs());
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

int32_t zel_InfoErrorManager::selectCatalogItems(const vc_String& filter1, const vc_String& filter2,
                                                 vc_Collection<vc_TokenString>& preset,
                                                 vc_Collection<vc_Collection<vc_TokenString>>& items,
                                                 vc_Collection<vc_String>* rights1, vc_Collection<vc_String>* rights2,
                                                 const zel_UcString& userName, const wchar_t* userUid,
                                                 const vc_TokenString& selectorTokens, const vc_String& text,
                                                 const vc_TokenString* fields)
{
    return mfc_quickMultiSelektor(filter1.asWChar(), filter2.asWChar(), preset, items, rights1, rights2,
                                  userName.asWChar(), userUid, selectorTokens, text.asWChar(), fields);
}

int32_t zel_InfoErrorManager::updateCatalogData(const vc_String& filter,
                                                vc_Collection<vc_Collection<vc_TokenString>>& items, int32_t flag,
                                                const vc_String& keyField, vc_Collection<vc_String>* rights1,
                                                vc_Collection<vc_String>* rights2, const zel_UcString& userName,
                                                const wchar_t* userUid, const vc_TokenString& selectorTokens)
{
    return mfc_updateCatalogData(filter.asWChar(), items, flag, keyField.asWChar(), rights1, rights2,
                                 userName.asWChar(), userUid, selectorTokens);
}
