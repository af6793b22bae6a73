// Source unit OWRLDOBJ: the catalogue article of a plant object: its handle, and linking the shared article
// of the object's database.
//
// Left out here: taking over "P_canarticle", "P_canlink" and "P_nographic" from the article and refreshing
// the object's graphics, which belong to the plant objects' own article rules.

#include "zel_WorldObject.h"

#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "PError.h"
#include "ow_ModelGuards.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_Article.h"
#include "zel_ChangeNotices.h"
#include "zel_Property.h"

namespace {
const char kWorldArticleUnit[] = "OWRLDOBJ";
}

ow_ArticleManager* zel_WorldObject::getArticleManager()
{
    const ow_accessData* record = accessData();
    return record ? record->articleManager : nullptr;
}

zel_Article* zel_WorldObject::getArticle()
{
    if (pArticle.is_null())
        return nullptr;
    zel_Article* handle = nullptr;
    ow_model::guardAccess(this, kWorldArticleUnit, __LINE__, [&] {
        if (ow_Article* article = pArticle.as<ow_Article>())
            handle = new zel_Article(article, getArticleManager());
    });
    return handle;
}

void zel_WorldObject::setArticle(const zel_Article& article, bool copyProperties)
{
    if (is3dLocked() || !prepareChange())
        return;
    zel_Article handle(article);
    if (copyProperties) {
        vc_Collection<zel_Property> values;
        handle.getProperties(values, 255);
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* value = handle.getProperty(zel_UcString(vc_String(values.at(i)->name().asChar()).asWChar()));
            if (value)
                setProperty(value, true);
            handle.deleteProperty(value);
        }
        handle.deletePropertyList(values);
        noteChangeDone();
        return;
    }
    if (!pArticle.is_null()) {
        ow_model::guardAccess(this, kWorldArticleUnit, __LINE__, [&] {
            if (ow_Article* old = pArticle.as<ow_Article>())
                zel_ChangeNotices::current()->linkRemoved(this, old, ow_LinkKind::ARTICLELINK);
        });
        pArticle.clear();
    }
    ow_ArticleManager* manager = getArticleManager();
    ow_Article* shared = nullptr;
    if (handle.article())
        shared = manager ? manager->getSharedArticle(handle.article()) : nullptr;
    if (shared && shared->checkPersistent()) {
        pArticle = shared;
        zel_ChangeNotices::current()->linkAdded(this, shared, ow_LinkKind::ARTICLELINK);
    }
    noteChangeDone();
}
