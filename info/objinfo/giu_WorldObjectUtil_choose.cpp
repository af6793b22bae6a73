// Giving plant objects an article of the article database without the
// catalogue selector: the articles of the objects' type are shown in a table
// dialog with sheets, and the chosen one is linked to every object.
#include "giu_WorldObjectUtil.h"

#include "QBRDatabaseMgr.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DatabaseAdmin.h"
#include "ow_accessData.h"
#include "owu_ArticleFilter.h"
#include "zel_Article.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableSheetDialog.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <string>

namespace giu_WorldObjectUtil_choose_cpp {

// The value of P_type, empty when the object has none.
std::string typeOf(zel_PropertyObject* object)
{
    if (object == nullptr)
        return std::string();
    zel_OwnedProperty type(object, zel_UcString(L"P_type"));
    if (!type)
        return std::string();
    const std::string code = zel_String(type->value().asWChar()).asChar();
    return code;
}

}  // namespace giu_WorldObjectUtil_choose_cpp

namespace wou_choose = giu_WorldObjectUtil_choose_cpp;

std::string giu_WorldObjectUtil::commonTypeCode(vc_Collection<zel_PropertyObject>& objects)
{
    // Every object that has a type must have the same one; comparing only
    // neighbours would let an article of one type reach objects of another.
    std::string type;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        const std::string code = wou_choose::typeOf(objects.at(i));
        if (code.empty())
            continue;
        if (type.empty())
            type = code;
        else if (code != type)
            return std::string();
    }
    return type;
}

bool giu_WorldObjectUtil::chooseArticleFromTable(vc_Collection<zel_PropertyObject>& objects, VWindow* parent)
{
    if (objects.count() == 0)
        return false;
    const std::string type = commonTypeCode(objects);
    if (type.empty())
        return false;

    vc_Collection<zel_Article> found;
    zel_TableSheetDlg::Objects sheetArticles;
    zel_TableSheetDlg::Objects candidates;
    {
        const giu_BusyPhase busy;
        ow_Database& db = theDatabase();
        ow_accessData* data = db.accessData(db.articleDbName());
        if (ow_ArticleManager* manager = data != nullptr ? data->articleManager : nullptr) {
            vc_Collection<zel_TokenString> wanted;
            zel_TokenString byType(("P_type;" + type).c_str(), ";");
            wanted.append(&byType);
            manager->findArticlesByTokens(wanted, found);
        }
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i) != nullptr && found.at(i)->article() != nullptr)
                sheetArticles.append(found.at(i)->article());
        // The rows offered are the articles the type's filter lines let
        // through; the sheets show every article of the type.
        vc_Collection<ow_Article> fitting;
        owu_ArticleFilter filter;
        filter.articleFilterSelect(objects.at(0), fitting, 200000);
        for (std::uint32_t i = 0; i < fitting.count(); ++i)
            candidates.append(fitting.at(i));
    }
    if (candidates.count() == 0 && sheetArticles.count() == 0) {
        // A table without rows would leave the user guessing: the user is
        // told which database holds no article of which type.
        ow_Database& db = theDatabase();
        const vc_String text =
            odbase::langTextWith("INFO_NO_ARTICLE_OF_TYPE", db.articleDbName(),
                                 zel_LangInterface::langStr(vc_String(vc_String(type.c_str()).wstr().c_str())));
        zel_ReportScope scope(false);
        if (scope)
            scope->showMessage(text.asWChar());
        for (std::uint32_t i = 0; i < found.count(); ++i)
            zel_WorldObject::deleteArticle(found.at(i));
        return true;
    }
    zel_PropertyObject* chosen = nullptr;
    {
        zel_TableSheetDlg dialog(parent);
        chosen = dialog.chooseObject(candidates, sheetArticles, zel_UcString(("ARTICLE" + type).c_str()), type.c_str());
    }
    if (auto* article = dynamic_cast<ow_Article*>(chosen))
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (auto* plant = dynamic_cast<zel_WorldObject*>(objects.at(i)))
                plant->setArticle(zel_Article(article, plant->getArticleManager()), false);
    for (std::uint32_t i = 0; i < found.count(); ++i)
        zel_WorldObject::deleteArticle(found.at(i));
    return true;
}
