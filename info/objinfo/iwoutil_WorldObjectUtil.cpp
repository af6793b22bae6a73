// The article operations on plant objects (least form, see the header).
#include "iwoutil_WorldObjectUtil.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_accessData.h"
#include "zel_Article.h"
#include "zel_CatalogSelector.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"
#include "vc_Environment.h"

#include <string>

namespace iwoutil_WorldObjectUtil_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// Yes 1, No 2, Cancel 3 (or 0 without a main view).
int askYesNoCancel(const wchar_t* caption, const wchar_t* question)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return 0;
    return view->askWithButtons(true, text(caption).c_str(), text(L"BUTTON_YES").c_str(), text(L"BUTTON_NO").c_str(),
                                text(L"BUTTON_CANCEL").c_str(), text(question).c_str());
}

// The selector's entry for the object's type; false when nothing was chosen.
bool chooseEntry(zel_PropertyObject* object, zel_CatalogSelector::Values& values)
{
    zel_UpdateManagerInfo::instance()->flushPending();
    vc_String type(object->type().asChar());
    vc_String catalog = object->getPropertyValue(L"CATALOG_ID");
    return zel_CatalogSelector::selector()->showSelektor(type, catalog, values, 0) != 0;
}

}  // namespace iwoutil_WorldObjectUtil_cpp

namespace iwu = iwoutil_WorldObjectUtil_cpp;

bool iwoutil_createSpecSheet(iwoutil_WorldObjectUtil&, vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || objects.at(0) == nullptr)
        return false;
    zel_CatalogSelector::Values values;
    if (!iwu::chooseEntry(objects.at(0), values))
        return false;
    const int answer = iwu::askYesNoCancel(L"TITLE_OVERWRITESPECSHEETVALUES", L"ASK_OVERWRITESPECSHEETVALUES");
    if (answer != 1 && answer != 2)
        return false;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        for (const auto& value : values) {
            const bool empty = object->getPropertyValue(value.first.wstr().c_str()).isEmpty();
            if (answer == 1 || empty || value.first == vc_String(L"REPORT_FORM"))
                object->setPropertyText(value.first, value.second, false);
        }
    }
    return true;
}

bool iwoutil_attachSelectorArticle(iwoutil_WorldObjectUtil&, zel_WorldObject* object, bool)
{
    if (object == nullptr)
        return false;
    zel_CatalogSelector::Values values;
    if (!iwu::chooseEntry(object, values))
        return false;
    for (const auto& value : values)
        object->setPropertyText(value.first, value.second, false);
    return true;
}
