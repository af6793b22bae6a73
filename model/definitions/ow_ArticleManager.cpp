// Source unit owarticlemgr: ow_ArticleManager, the pool of the catalogue articles of a database: the
// sorted list with its binary search, the resort that merges equal articles, the consistency check, the
// language switch and the look-ups by values.

#include "ow_ArticleManager.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_ModelGuards.h"
#include "ow_SortedLinks.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Article.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

using namespace zel_schema;

namespace {

const char kArticleManagerUnit[] = "owarticlemgr";
constexpr int kArticleComparisonFailure = -100;

// The hold of resorts: one counter for the whole process.
int g_resortHolds = 0;

// A new copy of the article where the manager keeps its articles: stored in the manager's database when
// the manager is stored, else transient. The default database is set back also when the creation throws.
ow_Article* articleCopyNear(ow_ArticleManager* manager, ow_Article* article)
{
    if (!manager->checkPersistent())
        return new ow_Article(*article);
    ow_model::DefaultDatabaseSwitch here(manager);
    return new (PClassObject<ow_Article>::Pointer()) ow_Article(*article);
}

// Whether the article lies in another database than a stored manager: then its values are compared as
// value objects of the manager's database, through a stored copy.
bool articleNeedsLocalCopy(ow_ArticleManager* manager, ow_Article* article)
{
    if (!manager->checkPersistent())
        return false;
    ow_Database& db = theDatabase();
    return !article->checkPersistent() || db.databaseNameOf(article) != db.databaseNameOf(manager);
}

// The world objects of the database (plain zel_WorldObject instances) that link the article.
PLinkVstr worldObjectsLinkingArticle(const std::string& db, ow_Article* article)
{
    const PPredicate linking(
        PPredTerm(PAttribute("zel_WorldObject::pArticle"), O_EQ, PBuffer(static_cast<PObject*>(article))));
    ow_DirtyHelper keepDirty;
    return PClassObject<zel_WorldObject>::Pointer()->select(db.c_str(), 0, linking);
}

// Whether the article has a property of every given name with the given value text.
bool articleMatchesValues(ow_Article* article, const std::vector<std::pair<std::wstring, std::wstring>>& pairs)
{
    for (const auto& [name, text] : pairs) {
        zel_OwnedProperty value(article, zel_UcString(name.c_str()));
        const bool same = value && std::wstring(value->value().asWChar()) == text;
        value.reset();
        if (!same)
            return false;
    }
    return true;
}

std::vector<std::pair<std::wstring, std::wstring>> articleValuePairs(vc_Collection<zel_Property>& values)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (std::uint32_t i = 0; i < values.count(); ++i)
        if (zel_Property* value = values.at(i))
            pairs.emplace_back(vc_String(value->name().asChar()).wstr(), std::wstring(value->value().asWChar()));
    return pairs;
}

}  // namespace

ow_ArticleManager::ow_ArticleManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_ArticleManager>::Pointer()->vppConstruct(this);
}

ow_ArticleManager::ow_ArticleManager(_V_ACT* act) : zel_PropertyObject(act), pArticles(act) {}

ow_ArticleManager::~ow_ArticleManager() noexcept(false) {}

int ow_ArticleManager::resortHolds()
{
    return g_resortHolds;
}

// --- the sorted list ------------------------------------------------------------------------------------------

bool ow_ArticleManager::findArticle(ow_Article* article, int& position)
{
    position = 0;
    if (!article)
        return false;
    ow_Article* searched = article;
    ow_Article* temporary = nullptr;
    if (articleNeedsLocalCopy(this, article))
        searched = temporary = articleCopyNear(this, article);
    const bool found = ow_model::findInSortedLinks(
        pArticles, kArticleManagerUnit, __LINE__, [&](ow_Article* listed) { return searched->compare(listed); },
        [&] { prepareChange(); }, position, kArticleComparisonFailure);
    delete temporary;
    return found;
}

ow_Article* ow_ArticleManager::getSharedArticle(ow_Article* article)
{
    if (!article)
        return nullptr;
    int position = 0;
    if (findArticle(article, position))
        return pArticles[std::size_t(position)].get();
    ow_Article* copy = articleCopyNear(this, article);
    if (insertArticle(copy))
        return copy;
    delete copy;
    if (findArticle(article, position))
        return pArticles[std::size_t(position)].get();
    return nullptr;
}

bool ow_ArticleManager::insertArticle(ow_Article* article)
{
    int position = 0;
    if (!article || !prepareChange() || findArticle(article, position))
        return false;
    // A comparison failure gives no place in the order; a link names stored articles only.
    if (position < 0 || !article->checkPersistent())
        return false;
    if (checkPersistent()) {
        ow_Database& db = theDatabase();
        if (db.databaseNameOf(article) != db.databaseNameOf(this)) {
            ow_Article* copy = articleCopyNear(this, article);
            delete article;
            article = copy;
        }
    }
    pArticles.insert(std::size_t(position), PLink(article));
    return true;
}

// --- resort and merge -----------------------------------------------------------------------------------------

void ow_ArticleManager::resortArticles(int delta)
{
    if (delta >= 1) {
        ++g_resortHolds;
        return;
    }
    if (delta == 0) {
        if (g_resortHolds != 0)
            return;
    } else {
        --g_resortHolds;
        if (g_resortHolds > 0)
            return;
        if (g_resortHolds < 0) {
            zel_ReportScope report(false);
            if (report)
                report->showText(
                    zel_LangInterface::langStr(vc_String(L"ARTICLE_MGR_RESORT_COUNTER_NEGATIV E")).asWChar());
            g_resortHolds = 0;
        }
    }
    ow_model::guardAccess(this, kArticleManagerUnit, __LINE__, [&] { rebuild(false); });
}

// Puts the links back in order, merging equal articles. In a resort (maintenance false) the world objects
// are relinked through their own operation with the update manager off, each article under the guard and
// the surplus deleted; in the consistency check the links are set directly. True when a comparison
// failure ended the rebuild.
bool ow_ArticleManager::rebuild(bool maintenance)
{
    vc_String dbName = theDatabase().databaseNameOf(this);
    if (maintenance && dbName.isEmpty() && dom)
        dbName = theDatabase().defaultDatabaseName();
    const std::string db = dbName.asChar();
    dirty();
    std::vector<PLink> old;
    for (std::size_t i = 0; i < pArticles.size(); ++i)
        old.push_back(pArticles[i]);
    pArticles.set_size_bytes(0);
    std::vector<ow_Article*> surplus;
    // Articles that a comparison failure gives no place: they stay listed, after the sorted ones.
    std::vector<PLink> unplaced;
    bool failed = false;
    std::size_t k = 0;
    for (; k < old.size() && !failed; ++k) {
        auto one = [&] {
            ow_Article* a = Link<ow_Article>(old[k]).get();
            if (!a)
                return;
            int position = 0;
            if (!findArticle(a, position)) {
                if (position == kArticleComparisonFailure) {
                    unplaced.push_back(old[k]);
                    failed = maintenance;
                    return;
                }
                pArticles.insert(std::size_t(position), old[k]);
                return;
            }
            ow_Article* e = pArticles[std::size_t(position)].get();
            if (e == a)
                return;
            PLinkVstr linkingE;
            PLinkVstr linkingA;
            if (checkPersistent()) {
                linkingE = worldObjectsLinkingArticle(db, e);
                linkingA = worldObjectsLinkingArticle(db, a);
            }
            ow_Article* kept = e;
            ow_Article* gone = a;
            const PLinkVstr* moving = &linkingA;
            if (linkingA.size() >= linkingE.size()) {
                kept = a;
                gone = e;
                moving = &linkingE;
                pArticles[std::size_t(position)] = PLink(a);
            }
            if (relinkWorldObjects(*moving, kept, maintenance))
                surplus.push_back(gone);
        };
        if (maintenance) {
            one();
        } else {
            ow_model::guardAccess(this, kArticleManagerUnit, __LINE__, one);
        }
    }
    for (; k < old.size(); ++k)
        unplaced.push_back(old[k]);
    for (const PLink& link : unplaced)
        pArticles.add(link);
    // The surplus goes in one run of the object deleter, files untouched: into the waste basket after a
    // resort, at once in the consistency check.
    if (!surplus.empty()) {
        vc_Collection<zel_PropertyObject> doomed;
        for (ow_Article* article : surplus)
            doomed.append(article);
        ow_ManagerServices::current().deleteObjects(doomed, maintenance, false);
    }
    return failed;
}

// Relinks the world objects to the kept article; false when one was left alone or failed, so that the
// surplus article stays.
bool ow_ArticleManager::relinkWorldObjects(const PLinkVstr& objects, ow_Article* kept, bool maintenance)
{
    zel_ChangeNotices* notices = zel_ChangeNotices::current();
    const int32_t mode = notices->mode();
    if (!maintenance)
        notices->setMode(0);
    bool all = true;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const bool ok = ow_model::guardAccess(this, kArticleManagerUnit, __LINE__, [&] {
            auto* world = static_cast<zel_WorldObject*>(objects[i].get());
            if (!world || !theDatabase().isValidObject(world, true)) {
                all = false;
                return;
            }
            if (maintenance) {
                world->dirty();
                world->pArticle = kept;
                return;
            }
            if (zel_OwnedProperty graphics{world, zel_UcString(L"P_articlegraphicentries")}) {
                graphics->setValue(L"");
                world->setProperty(graphics.get(), true);
            }
            world->setArticle(zel_Article(kept, this), false);
        });
        all = all && ok;
    }
    if (!maintenance)
        notices->setMode(mode != 0 ? 1 : 0);
    return all;
}

// --- consistency ------------------------------------------------------------------------------------------------

bool ow_ArticleManager::clean(bool repair, int checkLinks)
{
    bool result = zel_PropertyObject::clean(repair, checkLinks);
    if (ow_model::dropDeadLinks(pArticles, repair, [this] { dirty(); }))
        result = true;
    bool cleanedArticles = false;
    for (;;) {
        bool inOrder = true;
        bool comparisonFailed = false;
        for (std::size_t i = 0; i < pArticles.size() && inOrder; ++i) {
            ow_Article* article = nullptr;
            try {
                article = pArticles[i].get();
            } catch (...) {
                continue;
            }
            int position = 0;
            inOrder = article && findArticle(article, position) && std::size_t(position) == i;
            comparisonFailed = !inOrder && position == kArticleComparisonFailure;
        }
        if (inOrder)
            return result;
        if (!comparisonFailed) {
            result = true;
            comparisonFailed = rebuild(true);
            if (!comparisonFailed)
                return result;
        }
        if (cleanedArticles) {
            std::printf("\nFAILED to clean ow_ArticleManager.");
            std::fflush(stdout);
            return true;
        }
        cleanedArticles = true;
        for (std::size_t i = 0; i < pArticles.size(); ++i)
            ow_model::guardAccess(this, kArticleManagerUnit, __LINE__, [&] {
                if (ow_Article* article = pArticles[i].get())
                    result = article->clean(repair, checkLinks) || result;
            });
    }
}

// --- languages and look-ups ---------------------------------------------------------------------------------------

void ow_ArticleManager::switchLanguage(const vc_String& language)
{
    resortArticles(1);
    std::wstring key = language.wstr();
    for (auto& c : key)
        c = std::towupper(c);
    ow_model::guardAccess(this, kArticleManagerUnit, __LINE__, [&] {
        for (std::size_t i = 0; i < pArticles.size(); ++i) {
            ow_Article* article = pArticles[i].get();
            if (!article)
                continue;
            vc_Collection<zel_Property> values;
            article->getProperties(values, 255);
            for (std::uint32_t k = 0; k < values.count(); ++k) {
                const std::wstring name = vc_String(values.at(k)->name().asChar()).wstr();
                const std::size_t at = name.find(L'@');
                if (at == std::wstring::npos)
                    continue;
                std::wstring suffix = name.substr(at + 1);
                const std::size_t end = suffix.find(L'@');
                if (end != std::wstring::npos)
                    suffix.resize(end);
                for (auto& c : suffix)
                    c = std::towupper(c);
                if (suffix != key)
                    continue;
                zel_OwnedProperty variant(article, zel_UcString(name.c_str()));
                zel_OwnedProperty base(article, zel_UcString(name.substr(0, at).c_str()));
                if (variant && base) {
                    base->setValue(variant->value());
                    article->setProperty(base.get(), true);
                }
                variant.reset();
            }
            article->deletePropertyList(values);
        }
    });
    resortArticles(-1);
}

void ow_ArticleManager::removeArticles(vc_Collection<zel_Property>& values)
{
    // No values to match would match every article: a request without values removes nothing rather than
    // the whole catalogue.
    if (values.count() == 0)
        return;
    const auto pairs = articleValuePairs(values);
    for (std::size_t i = pArticles.size(); i-- > 0;) {
        try {
            ow_Article* article = pArticles[i].get();
            if (!article || !articleMatchesValues(article, pairs) || !prepareChange())
                continue;
            pArticles.remove_at(i);
            delete article;
        } catch (...) {
            reportCaughtException(kArticleManagerUnit, __LINE__);
        }
    }
}

void ow_ArticleManager::findArticles(vc_Collection<zel_Property>& values, vc_Collection<zel_Article>& result)
{
    const auto pairs = articleValuePairs(values);
    for (std::size_t i = 0; i < pArticles.size(); ++i) {
        ow_Article* article = pArticles[i].get();
        if (article && articleMatchesValues(article, pairs))
            result.append(new zel_Article(article, this));
    }
}

void ow_ArticleManager::findArticlesByTokens(vc_Collection<zel_TokenString>& tokens, vc_Collection<zel_Article>& result)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (std::uint32_t i = 0; i < tokens.count(); ++i) {
        zel_TokenString* pair = tokens.at(i);
        if (!pair)
            continue;
        zel_TokenString words(*pair);
        words.setSeparator(";");
        pairs.emplace_back(vc_String(words.word(0).asChar()).wstr(), vc_String(words.word(1).asChar()).wstr());
    }
    for (std::size_t i = 0; i < pArticles.size(); ++i) {
        ow_Article* article = pArticles[i].get();
        if (article && articleMatchesValues(article, pairs))
            result.append(new zel_Article(article, this));
    }
}
int ow_ArticleManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_ArticleManager> p(obj);
    ow_ArticleManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_ArticleManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pArticles, "pArticles", 8, -1, "ow_Article");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_ArticleManager, 56)
