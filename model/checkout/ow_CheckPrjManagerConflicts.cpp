// Source unit owcheckprjmgr: ow_CheckPrjManager, the conflicts between the
// changes of a work copy and those of its source project.

#include "ow_CheckPrjManager.h"

#include "PDOM.h"
#include "PError.h"
#include "ow_Article.h"
#include "ow_CheckEntries.h"
#include "ow_CheckSession.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_Article.h"
#include "zel_ErrorManager.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace ow_check;

namespace {

const char kConflictUnit[] = "owcheckprjmgr";

// The session's user and host when it claims the entry.
template <class Session>
bool sessionAuthor(Session& session, int kind, int position, std::wstring& user, std::wstring& host)
{
    vc_String userText, hostText;
    if (!session.authorOf(kind, position, userText, hostText))
        return false;
    user = userText.wstr();
    host = hostText.wstr();
    return true;
}

// When a closed session's entries reached the project: the date and time
// its record was made with, at the end of the check-in that brought them.
std::wstring sessionTime(zel_PropertyObject& session)
{
    const std::wstring date = session.getPropertyValue(L"DATE").wstr();
    const std::wstring time = session.getPropertyValue(L"TIME").wstr();
    return date.empty() || time.empty() ? date + time : date + L" " + time;
}

std::wstring nameOfChange(const std::wstring& text)
{
    std::wstring name, oldValue, newValue;
    parseChange(text, name, oldValue, newValue);
    return name;
}

// A reference as the two signed decimal words of a row.
std::wstring wordsOf(Ref ref, const wchar_t* separator)
{
    return std::to_wstring(int32_t(firstWord(ref))) + separator + std::to_wstring(int32_t(secondWord(ref)));
}

zel_WorldObject* asWorldObject(zel_PropertyObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_WorldObject>::Pointer())
               ? static_cast<zel_WorldObject*>(object)
               : nullptr;
}

// The article record the plant object links now; null when none.
ow_Article* currentArticleOf(zel_WorldObject* object)
{
    if (!object)
        return nullptr;
    zel_Article* handle = object->getArticle();
    ow_Article* article = handle ? handle->article() : nullptr;
    zel_WorldObject::deleteArticle(handle);
    return article;
}

}  // namespace

void ow_CheckPrjManager::buildChangeIndex(int start, std::vector<int>& index)
{
    index.clear();
    if (pUcChgStr.size() != 0 && dom && checkPersistent()) {
        try {
            const std::string database = databaseName().asChar();
            dom->greadobjs(pUcChgStr, database.c_str(), dom->get_default_lock());
        } catch (...) {
            // Read one by one below.
        }
    }
    for (std::size_t i = pChgObj.size(); i-- > std::size_t(std::max(start, 0));) {
        const std::wstring text = changeTextAt(i);
        if (text.empty())
            continue;
        int slot = 0;
        if (!searchChangeIndex(index, refFromField(pChgObj[i]), nameOfChange(text), slot))
            index.insert(index.begin() + slot, int(i));
    }
}

bool ow_CheckPrjManager::searchChangeIndex(const std::vector<int>& index, Ref reference, const std::wstring& name,
                                           int& slot)
{
    int lo = 0;
    int hi = int(index.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const std::size_t position = std::size_t(index[std::size_t(mid)]);
        const Ref ref = refFromField(pChgObj[position]);
        if (ref > reference) {
            hi = mid - 1;
            continue;
        }
        if (ref < reference) {
            lo = mid + 1;
            continue;
        }
        const int order = name.compare(nameOfChange(changeTextAt(position)));
        if (order == 0) {
            slot = mid;
            return true;
        }
        if (order < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    slot = lo;
    return false;
}

int ow_CheckPrjManager::findChangeText(const std::vector<int>& index, Ref reference, const std::wstring& name,
                                       std::wstring& text)
{
    int slot = 0;
    if (!searchChangeIndex(index, reference, name, slot))
        return -1;
    const int position = index[std::size_t(slot)];
    text = changeTextAt(std::size_t(position));
    return text.empty() ? -1 : position;
}

bool ow_CheckPrjManager::entryAuthor(int kind, int position, std::wstring& user, std::wstring& host, std::wstring* time)
{
    bool found = false;
    if (time)
        time->clear();
    for (std::size_t i = 0; i < pClosedSessions.size() && !found; ++i)
        ow_model::guardAccess(this, kConflictUnit, __LINE__, [&] {
            ow_CheckSession* session = pClosedSessions.relative(i);
            if (!session)
                return;
            found = sessionAuthor(*session, kind, position, user, host);
            if (found && time)
                *time = sessionTime(*session);
        });
    // A session still out claims every entry since its check-out: who made
    // them is its user, when is not recorded.
    for (std::size_t i = pCheckSource.size(); i-- > 0 && !found;)
        ow_model::guardAccess(this, kConflictUnit, __LINE__, [&] {
            ow_OutSession* session = pCheckSource.relative(i);
            if (!session)
                return;
            found = sessionAuthor(*session, kind, position, user, host);
        });
    return found;
}

void ow_CheckPrjManager::collectValueConflicts(int otherStart, int ownStart, ow_CheckPrjManager* other,
                                               const RefSet& selected, std::vector<std::wstring>& rows)
{
    if (!other)
        return;
    std::vector<int> index;
    other->buildChangeIndex(otherStart, index);
    struct Seen {
        Ref ref;
        std::wstring name;
    };
    std::vector<Seen> seen;
    for (std::size_t i = pChgObj.size(); i-- > std::size_t(std::max(ownStart, 0));) {
        const Ref ref = refFromField(pChgObj[i]);
        if (selected.count(ref) == 0)
            continue;
        std::wstring name, oldValue, newValue;
        parseChange(changeTextAt(i), name, oldValue, newValue);
        if (name == L"SAVED_LOID")
            continue;
        std::wstring sourceText;
        const int j = other->findChangeText(index, ref, name, sourceText);
        if (j < 0)
            continue;
        bool listed = false;
        for (auto it = seen.rbegin(); it != seen.rend() && !listed; ++it)
            listed = it->ref == ref && it->name == name;
        if (listed)
            continue;
        std::wstring sourceName, sourceOld, sourceNew;
        parseChange(sourceText, sourceName, sourceOld, sourceNew);
        if (sourceNew == newValue)
            continue;
        std::wstring row = composeChange(name, oldValue, newValue) + L"|" + escapeValue(sourceNew) + L"|" +
                           std::to_wstring(int32_t(firstWord(ref))) + L"|" + std::to_wstring(int32_t(secondWord(ref))) +
                           L"|" + std::to_wstring(i) + L"|" + std::to_wstring(j);
        std::wstring user, host, time;
        if (other->entryAuthor(1, j, user, host, &time))
            row += L"|" + escapeValue(user) + L"|" + escapeValue(time) + L"|" + escapeValue(host);
        rows.push_back(row);
        seen.push_back({ref, name});
    }
}

int ow_CheckPrjManager::findChange(int start, Ref reference, const std::wstring& name, std::wstring& text)
{
    for (std::size_t i = pChgObj.size(); i-- > std::size_t(std::max(start, 0));) {
        if (refFromField(pChgObj[i]) != reference)
            continue;
        const std::wstring entry = changeTextAt(i);
        if (!entry.empty() && nameOfChange(entry) == name) {
            text = entry;
            return int(i);
        }
    }
    return -1;
}

int ow_CheckPrjManager::linkState(Ref major, Ref sub)
{
    zel_PropertyObject* upper = objectOfRef(major);
    zel_PropertyObject* lower = objectOfRef(sub);
    if (!upper || !lower)
        return -1;
    vc_Collection<zel_PropertyObject> majors;
    lower->collectMajorObjects(
        majors, ow_LinkKind::DOCUMENT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE | ow_LinkKind::GRAPHIC,
        zel_TypeNumberList(), zel_TypeNumberList());
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (majors.at(i) == upper)
            return 1;
    return 0;
}

// --- link conflicts ------------------------------------------------------------------------------------------

Ref ow_CheckPrjManager::linkKeyAt(int mode, std::size_t position) const
{
    return refFromField(mode == kArticleMode ? pMajObj[position] : pSubObj[position]);
}

std::string ow_CheckPrjManager::typeOfRef(Ref ref)
{
    zel_PropertyObject* object = nullptr;
    if (isNewObjectRef(ref)) {
        const std::size_t position = std::size_t(uint32_t(secondWord(ref)));
        if (position < pNewObj.size())
            object = newObjectAt(position);
    } else {
        object = objectOfRef(ref);
    }
    return object ? std::string(object->type().asChar()) : std::string();
}

bool ow_CheckPrjManager::searchLinkIndex(const std::vector<int>& index, int mode, Ref key, int& slot)
{
    int lo = 0;
    int hi = int(index.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const Ref at = linkKeyAt(mode, std::size_t(index[std::size_t(mid)]));
        if (at == key) {
            slot = mid;
            return true;
        }
        // Descending: larger keys lie to the left.
        if (at > key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    slot = lo;
    return false;
}

void ow_CheckPrjManager::buildLinkIndexes(int start, std::vector<int>& articles, std::vector<int>& others,
                                          std::vector<std::string>& majorTypes)
{
    articles.clear();
    others.clear();
    majorTypes.clear();
    const std::size_t n = std::min({pMajObj.size(), pSubObj.size(), pLinkTyp.size()});
    for (std::size_t i = n; i-- > std::size_t(std::max(start, 0));) {
        try {
            int slot = 0;
            if (pLinkTyp[i] == ow_LinkKind::ARTICLELINK) {
                // Newest first: an object already indexed keeps its newer entry.
                if (!searchLinkIndex(articles, kArticleMode, linkKeyAt(kArticleMode, i), slot))
                    articles.insert(articles.begin() + slot, int(i));
                continue;
            }
            const Ref subRef = refFromField(pSubObj[i]);
            zel_PropertyObject* sub = objectOfRef(subRef);
            zel_PropertyObject* major = objectOfRef(refFromField(pMajObj[i]));
            if (!sub || !major)
                continue;
            const LinkRule rule = linkRuleOf(major, sub);
            // Behind the newer entries of the same sub.
            if (searchLinkIndex(others, kRuleMode, subRef, slot))
                while (std::size_t(slot) < others.size() &&
                       linkKeyAt(kRuleMode, std::size_t(others[std::size_t(slot)])) == subRef)
                    ++slot;
            others.insert(others.begin() + slot, int(i));
            majorTypes.insert(majorTypes.begin() + slot, rule.majorTypes);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kConflictUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kConflictUnit, __LINE__);
        }
    }
}

int ow_CheckPrjManager::findRuleEntry(const std::vector<int>& index, const std::vector<std::string>& majorTypes,
                                      Ref sub, const std::string& majorType, Ref& out)
{
    int slot = 0;
    if (majorType.empty() || !searchLinkIndex(index, kRuleMode, sub, slot))
        return -1;
    while (slot > 0 && linkKeyAt(kRuleMode, std::size_t(index[std::size_t(slot - 1)])) == sub)
        --slot;
    for (std::size_t s = std::size_t(slot); s < index.size(); ++s) {
        const std::size_t position = std::size_t(index[s]);
        if (linkKeyAt(kRuleMode, position) != sub)
            break;
        // The rules speak of structure links only.
        if (linkKindOf(pLinkTyp[position]) != ow_LinkKind::STRUCTURE)
            continue;
        if (s < majorTypes.size() && namesType(majorTypes[s], majorType)) {
            out = refFromField(pMajObj[position]);
            return int(position);
        }
    }
    return -1;
}

int ow_CheckPrjManager::findLinkEntry(const std::vector<int>& index, const std::vector<std::string>& majorTypes,
                                      int mode, Ref key, Ref major, Ref& out)
{
    if (mode == kArticleMode) {
        int slot = 0;
        if (!searchLinkIndex(index, kArticleMode, key, slot))
            return -1;
        const std::size_t position = std::size_t(index[std::size_t(slot)]);
        if (pLinkTyp[position] != ow_LinkKind::ARTICLELINK)
            return -1;
        out = refFromField(pSubObj[position]);
        return int(position);
    }
    return findRuleEntry(index, majorTypes, key, typeOfRef(major), out);
}

int ow_CheckPrjManager::findSubLinkEntry(int start, int mode, Ref key, Ref major, Ref& out)
{
    const std::size_t n = std::min({pMajObj.size(), pSubObj.size(), pLinkTyp.size()});
    const std::string majorType = mode == kArticleMode ? std::string() : typeOfRef(major);
    for (std::size_t i = n; i-- > std::size_t(std::max(start, 0));) {
        if (mode == kArticleMode) {
            if (pLinkTyp[i] == ow_LinkKind::ARTICLELINK && refFromField(pMajObj[i]) == key) {
                out = refFromField(pSubObj[i]);
                return int(i);
            }
            continue;
        }
        if (majorType.empty() || refFromField(pSubObj[i]) != key || linkKindOf(pLinkTyp[i]) != ow_LinkKind::STRUCTURE)
            continue;
        const Ref entryMajor = refFromField(pMajObj[i]);
        zel_PropertyObject* sub = objectOfRef(key);
        zel_PropertyObject* upper = objectOfRef(entryMajor);
        if (sub && upper && namesType(linkRuleOf(upper, sub).majorTypes, majorType)) {
            out = entryMajor;
            return int(i);
        }
    }
    return -1;
}

void ow_CheckPrjManager::collectLinkConflicts(int otherStart, int ownStart, ow_CheckPrjManager* other,
                                              const RefSet& selected, std::vector<std::wstring>& rows)
{
    if (!other)
        return;
    std::vector<int> articles;
    std::vector<int> others;
    std::vector<std::string> majorTypes;
    other->buildLinkIndexes(otherStart, articles, others, majorTypes);

    // The newest entry of a sub (of an object, for articles) decides: older
    // ones were overtaken in the work copy itself.
    std::set<Ref> decidedSubs;
    std::set<Ref> decidedObjects;
    const std::size_t n = std::min({pMajObj.size(), pSubObj.size(), pLinkTyp.size()});
    for (std::size_t i = n; i-- > std::size_t(std::max(ownStart, 0));) {
        o_2b value = 0;
        Ref majorRef = 0;
        Ref subRef = 0;
        try {
            value = pLinkTyp[i];
            majorRef = refFromField(pMajObj[i]);
            subRef = refFromField(pSubObj[i]);
        } catch (...) {
            reportKey("ERROR_IN_CATCH", kConflictUnit, __LINE__);
            continue;
        }
        const int kind = linkKindOf(value);

        if (kind == ow_LinkKind::ARTICLELINK) {
            if (!decidedObjects.insert(majorRef).second || isRemoval(value) || firstWord(majorRef) == 0 ||
                selected.count(majorRef) == 0)
                continue;
            Ref sourceRecord = 0;
            const int j = other->findLinkEntry(articles, majorTypes, kArticleMode, majorRef, 0, sourceRecord);
            if (j < 0)
                continue;
            ow_model::guardAccess(this, kConflictUnit, __LINE__, [&] {
                zel_WorldObject* source = asWorldObject(objectOfRef(majorRef));
                zel_Project* own = project();
                if (!source || !own)
                    return;
                zel_WorldObject* copy = asWorldObject(
                    own->findObjectByLoid(source->type(), int(firstWord(majorRef)), int(secondWord(majorRef))));
                ow_Article* mine = currentArticleOf(copy);
                ow_Article* theirs = currentArticleOf(source);
                // Both sides chose the same article: nothing to decide.
                if (!mine || !theirs || mine->compare(theirs) == 0)
                    return;
                rows.push_back(wordsOf(ownRefOf(*mine), L">") + L">" + wordsOf(ownRefOf(*theirs), L">") + L">" +
                               wordsOf(majorRef, L">") + L">" + std::to_wstring(i) + L">" + std::to_wstring(j));
            });
            continue;
        }

        // Structure links under a rule that allows the sub one major only.
        if (kind != ow_LinkKind::STRUCTURE || !hasCardinalityFlag(value))
            continue;
        if (!decidedSubs.insert(subRef).second || isRemoval(value) || selected.count(subRef) == 0)
            continue;
        Ref sourceMajor = 0;
        const int j = other->findRuleEntry(others, majorTypes, subRef, typeOfRef(majorRef), sourceMajor);
        // The source's newest entry is its decision: a removal left the sub
        // without a major of that kind, the same major is no conflict.
        if (j < 0 || sourceMajor == majorRef || isRemoval(other->linkValueAt(std::size_t(j))))
            continue;
        std::wstring row = wordsOf(majorRef, L"<") + L"<" + wordsOf(sourceMajor, L"<") + L"<" + wordsOf(subRef, L"<") +
                           L"<" + std::to_wstring(i) + L"<" + std::to_wstring(j);
        std::wstring user, host, time;
        if (other->entryAuthor(2, j, user, host, &time))
            row += L"<" + user + L"<" + time + L"<" + host;
        rows.push_back(row);
    }
}
