// Source unit OWRLDOBJ: the catalogue article of a plant object: its handle, linking the shared article of
// the object's database, taking it away again with or without its values, and taking over another
// object's values with its article and graphic entries.

#include "zel_WorldObject.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "zel_Article.h"
#include "zel_ChangeNotices.h"
#include "zel_GraphicEntry.h"
#include "zel_Property.h"
#include "zel_XObjectGraphic.h"

#include <string>
#include <vector>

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
            zel_Property* value = handle.getProperty(zel_UcString(values.at(i)->name().asChar()));
            if (value)
                setProperty(value, true);
            handle.deleteProperty(value);
        }
        handle.deletePropertyList(values);
    } else {
        if (!pArticle.is_null()) {
            // Replacing an article is no removal from the catalogue: the old one goes without the check's
            // status change.
            const bool checking = vc_Environment::CvcActive(false);
            removeArticle(false, true);
            vc_Environment::CvcActive(checking);
        }
        ow_ArticleManager* manager = getArticleManager();
        ow_Article* shared = nullptr;
        if (handle.article())
            shared = manager ? manager->getSharedArticle(handle.article()) : nullptr;
        if (shared && shared->checkPersistent() && prepareChange()) {
            pArticle = shared;
            noteChangeDone();
            zel_ChangeNotices::current()->linkAdded(this, shared, ow_LinkKind::ARTICLELINK);
            updateArticleFormulaProperties();
        }
    }
    noteChangeDone();
    vc_SSPCollection<zel_PropertyObject> done;
    recalculate(done, true, true, true);
    takeOverArticleOptions();
    // The graphics show the new article's values: their entities are written again even where no value that
    // the graphic carries changed.
    for (std::size_t i = 0; i < pObjGraphics.size(); ++i)
        ow_model::guardAccess(this, kWorldArticleUnit, __LINE__, [&] {
            if (zel_XObjectGraphic* graphic = pObjGraphics[i].as<zel_XObjectGraphic>()) {
                graphic->setEntityUpdateNeeded(true);
                graphic->setUpdatePending(true);
            }
        });
    updateObjectGraphics();
}

void zel_WorldObject::takeOverArticleOptions()
{
    ow_Article* article = nullptr;
    ow_model::guardAccess(this, kWorldArticleUnit, __LINE__, [&] { article = pArticle.as<ow_Article>(); });
    if (!article)
        return;
    const struct {
        const wchar_t* name;
        uint32_t bit;
    } options[] = {{L"P_canarticle", 0x02}, {L"P_canlink", 0x01}, {L"P_nographic", 0x08}};
    for (const auto& option : options) {
        if (zel_OwnedProperty value{article, zel_UcString(option.name)})
            setOptionBits(option.bit, value->boolValue());
    }
}

int zel_WorldObject::deleteArticle(zel_Article* handle)
{
    delete handle;
    return 0;
}

void zel_WorldObject::markPropertiesDeleted(bool mark)
{
    zel_ObjectWithGraphic::markPropertiesDeleted(mark);
    for (std::size_t i = pCalculationProperties.size(); i-- > 0;) {
        try {
            if (ow_Property* value = pCalculationProperties[i].get())
                value->setDeletedMark(mark);
        } catch (...) {
            // A cached value that cannot be read keeps its mark.
        }
    }
}

void zel_WorldObject::removeArticle(bool keepValues, bool deferGraphicUpdate)
{
    if (pArticle.is_null() || is3dLocked() || !prepareChange())
        return;
    ow_model::guardAccess(this, kWorldArticleUnit, __LINE__, [&] {
        ow_Article* article = pArticle.as<ow_Article>();
        vc_SSPCollection<zel_PropertyObject> done;
        recalculate(done, true, true, true);
        pArticle.clear();
        if (keepValues && article) {
            vc_Collection<zel_Property> values;
            article->getProperties(values, 255);
            for (std::uint32_t i = 0; i < values.count(); ++i) {
                zel_OwnedProperty value(article, zel_UcString(values.at(i)->name().asChar()));
                if (!value)
                    continue;
                if (zel_OwnedProperty own{this, zel_UcString(vc_String(value->name().asChar()).asWChar())}) {
                    own.reset();
                    setProperty(value.get(), true);
                } else {
                    setPropertyText(vc_String(value->name().asChar()), vc_String(value->value().asWChar()), false);
                }
            }
            article->deletePropertyList(values);
        }
        if (zel_OwnedProperty entries{this, zel_UcString(L"P_articlegraphicentries")}) {
            if (!keepValues) {
                // The graphic entries the object took over from the article go with it.
                const zel_TokenString loids(zel_String(entries->value().asWChar()), ";");
                for (int w = 0; w < loids.wordNumber(); ++w) {
                    zel_PersistentObject* found = theDatabase().objectFromLoid(loids.word(w));
                    if (!found || !found->is_instance_of(PClassObject<ow_GraphicEntry>::Pointer()))
                        continue;
                    unlinkGraphicEntry(static_cast<ow_GraphicEntry*>(found));
                }
            }
            entries->setValue(L"");
            setProperty(entries.get(), true);
        }
        if (vc_Environment::CvcActive())
            if (zel_OwnedProperty status{this, zel_UcString(L"OBJECT_STATUS")}) {
                status->setValue(L"CATALOGENTRY_REMOVED");
                setProperty(status.get(), true);
            }
        markObjectGraphicsForUpdate(true);
        if (!deferGraphicUpdate)
            updateObjectGraphics();
        if (article)
            zel_ChangeNotices::current()->linkRemoved(this, article, ow_LinkKind::ARTICLELINK);
    });
    noteChangeDone();
}

bool zel_WorldObject::takeOverValues(zel_PropertyObject* other, bool takeNoOverwrite, bool takeCountable,
                                     bool takeCountAndFill)
{
    if (other == this)
        return true;
    const vc_String ownEntries = getPropertyValue(L"P_articlegraphicentries");
    if (!zel_PropertyObject::takeOverValues(other, takeNoOverwrite, takeCountable, takeCountAndFill))
        return false;
    if (!other || !other->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        return true;
    auto* source = static_cast<zel_WorldObject*>(other);
    zel_Article* article = source->getArticle();
    if (!article)
        return true;
    // The base copied the source's list of article graphic entries; this object's own list comes back first,
    // so that removing this object's article unlinks its own entries and not the source's.
    setPropertyValue(vc_String(L"P_articlegraphicentries"), ownEntries.asWChar());
    if (!pArticle.is_null())
        removeArticle(false, true);
    vc_Collection<zel_GraphicEntry> entries;
    source->getGraphicEntries(&entries);
    for (std::uint32_t i = 0; i < entries.count(); ++i)
        addGraphicEntry(entries.at(i));
    zel_GraphicEntry::deleteAll(entries);
    setPropertyValue(vc_String(L"P_articlegraphicentries"),
                     source->getPropertyValue(L"P_articlegraphicentries").asWChar());
    setArticle(*article, false);
    deleteArticle(article);
    // Linking the article may have written the catalogue check's status; the source's status is restored.
    if (vc_Environment::CvcActive())
        for (const char* name : {"OBJECT_STATUS", "OBJECT_CHK_NAME", "OBJECT_CHK_DATE"})
            if (zel_Property* value = source->getStoredProperty(zel_String(name))) {
                setPropertyText(vc_String(name), vc_String(value->value().asWChar()), false);
                source->deleteProperty(value);
            }
    return true;
}

namespace {

// A single file or folder name: no separators, no drive, not "." or "..". Names taken from property values
// that are anything else would lead the path out of the catalogue folder.
bool isPlainName(const std::wstring& name)
{
    return name.find_first_of(L"/\\:") == std::wstring::npos && name != L"." && name != L"..";
}

}  // namespace

vc_String zel_WorldObject::getDataSheetFileName()
{
    const std::wstring files = getPropertyValue(L"KELVORNDOCUFILE").wstr();
    if (files.empty())
        return vc_String();
    std::wstring catalog;
    if (zel_OwnedProperty id{this, zel_UcString(L"CATALOG_ID")}) {
        catalog = id->value().asWChar();
        id.reset();
        if (catalog == L"INDEX")
            if (zel_OwnedProperty spec{this, zel_UcString(L"PIPE_SPEC")}) {
                if (!spec->isEmpty() && spec->value().length() > 0)
                    catalog = spec->value().asWChar();
            }
        // A catalogue that names no plain folder gives no data sheets at all.
        if (!isPlainName(catalog))
            return vc_String();
        catalog = L"\\" + catalog;
    }
    const std::wstring base = vc_Environment::catalogPath().wstr() + L"\\Kelvorn" + catalog + L"\\DataSheet\\";
    std::wstring result;
    bool first = true;
    for (const std::wstring& file : vc_split(files, L'|')) {
        // A file name that is not plain is left out rather than followed out of the catalogue.
        if (isPlainName(file)) {
            result += (first ? L"" : L"|") + base + file;
            first = false;
        }
    }
    return vc_String(result.c_str());
}
