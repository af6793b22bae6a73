// Taking the catalogue article away from plant objects, and the table of the
// plant objects of the current project whose article has the same catalogue
// identity.
#include "giu_WorldObjectUtil.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "zel_Article.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <string>

namespace giu_WorldObjectUtil_remove_cpp {

const char kUnit[] = "iwoutil";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// The stored value of the article's property, null when it has none.
ow_Property* storedValueOf(zel_Article& article, const wchar_t* name)
{
    zel_Property* value = article.getProperty(zel_UcString(name));
    if (value == nullptr)
        return nullptr;
    ow_Property* stored = value->storedProperty();
    article.deleteProperty(value);
    return stored;
}

// A condition that the stored values of an object's article hold the value.
PPredicate articleHolds(ow_Property* stored)
{
    static const std::string path = std::string("zel_WorldObject::pArticle") + '\t' + "zel_PropertyObject::pProperties";
    return PPredicate(PAttribute(path) == PBuffer(static_cast<const PObject*>(stored)));
}

}  // namespace giu_WorldObjectUtil_remove_cpp

namespace wou_remove = giu_WorldObjectUtil_remove_cpp;

void giu_WorldObjectUtil::removeArticle(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    removeArticles(objects, -1);
}

void giu_WorldObjectUtil::removeArticles(vc_Collection<zel_PropertyObject>& objects, int answer)
{
    if (objects.count() == 0)
        return;
    bool keepValues = answer != 0;
    if (answer == -1) {
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        const int button =
            view == nullptr
                ? 0
                : view->askWithButtons(true, wou_remove::text(L"TITLE_REMOVEARTICLE").c_str(),
                                       wou_remove::text(L"BUTTON_YES").c_str(), wou_remove::text(L"BUTTON_NO").c_str(),
                                       wou_remove::text(L"BUTTON_CANCEL").c_str(),
                                       wou_remove::text(L"ASK_SETVALUES").c_str());
        if (button != 1 && button != 2)
            return;
        keepValues = button == 1;
    }
    const vc_String key(keepValues ? L"REMOVE_CATALOG_ENTRY_ACTION" : L"REMOVE_CATALOG_ENTRY_ACTION_ON_NOCLICK");
    // The action file is read once for the whole call.
    vc_Collection<vc_String> cache;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr || object->hasCheckOutMark() || object->isAccessDenied() || object->is3dLocked())
            continue;
        if (auto* plant = dynamic_cast<zel_WorldObject*>(object))
            plant->removeArticle(keepValues, false);
        resetActionProperties(cache, object, key);
    }
    cache.clearAndDestroy();
}

void giu_WorldObjectUtil::showObjectsWithSameArticle(zel_PropertyObject* object)
{
    auto* plant = dynamic_cast<zel_WorldObject*>(object);
    zel_Article* article = plant != nullptr ? plant->getArticle() : nullptr;
    if (article == nullptr || article->article() == nullptr) {
        zel_WorldObject::deleteArticle(article);
        return;
    }
    ow_Database& db = theDatabase();
    const vc_String database = db.databaseNameOf(object);
    ow_Property* id = wou_remove::storedValueOf(*article, L"CATALOG_ID");
    ow_Property* stamp = wou_remove::storedValueOf(*article, L"CATALOG_TIMESTAMP");
    ow_Property* guid = wou_remove::storedValueOf(*article, L"CATALOG_GUID");
    ow_Property* itemKey = wou_remove::storedValueOf(*article, L"ITEMKEY");
    ow_Article* shared = article->article();
    zel_WorldObject::deleteArticle(article);

    PLinkVstr found;
    {
        const giu_BusyPhase busy;
        ow_DirtyHelper guard;
        if (id != nullptr) {
            // An identity without time stamp and GUID, or item key, selects
            // nothing rather than every object of the catalogue.
            PPredicate same;
            if (stamp != nullptr && guid != nullptr)
                same =
                    wou_remove::articleHolds(id) && wou_remove::articleHolds(guid) && wou_remove::articleHolds(stamp);
            else if (itemKey != nullptr)
                same = wou_remove::articleHolds(id) && wou_remove::articleHolds(itemKey);
            if (!same.is_empty())
                found = PClassObject<zel_WorldObject>::Pointer()->select(database.asChar(), 1, same);
        } else {
            const PPredicate linked(PAttribute("zel_WorldObject::pArticle") ==
                                    PBuffer(static_cast<const PObject*>(shared)));
            found = PClassObject<zel_WorldObject>::Pointer()->select(database.asChar(), 0, linked);
        }
    }

    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    vc_Collection<zel_PropertyObject> listed;
    for (std::size_t i = found.size(); i-- > 0;) {
        auto* candidate = static_cast<zel_WorldObject*>(found[i].get());
        try {
            if (candidate != nullptr && db.isValidObject(candidate, false) && current != nullptr &&
                candidate->project() == current)
                listed.append(candidate);
        } catch (const PError& error) {
            ow_model::reportAccessFailure(error, candidate, wou_remove::kUnit, __LINE__);
        }
    }
    runObjectTable(L"TITLE_OBJECTSWITHSAMEARTICLE", listed, "");
}
