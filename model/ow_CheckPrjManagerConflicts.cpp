// Source unit owcheckprjmgr: ow_CheckPrjManager, the conflicts between the
// changes of a work copy and those of its source project.

#include "ow_CheckPrjManager.h"

#include "PDOM.h"
#include "ow_CheckEntries.h"
#include "ow_CheckSession.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

using namespace ow_check;

namespace {

const char kConflictUnit[] = "owcheckprjmgr";

std::wstring nameOfChange(const std::wstring& text)
{
    std::wstring name, oldValue, newValue;
    parseChange(text, name, oldValue, newValue);
    return name;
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

bool ow_CheckPrjManager::entryAuthor(int kind, int position, std::wstring& user, std::wstring& host)
{
    bool found = false;
    for (std::size_t i = 0; i < pClosedSessions.size() && !found; ++i)
        ow_model::guardAccess(this, kConflictUnit, __LINE__, [&] {
            ow_CheckSession* session = pClosedSessions.relative(i);
            if (!session)
                return;
            const int from = kind == 1 ? session->pChgIndFrom : session->pLinkIndFrom;
            const int to = kind == 1 ? session->pChgIndTo : session->pLinkIndTo;
            if (position < from || position >= to)
                return;
            user = session->getPropertyValue(L"USERNAME").asWChar();
            host = session->getPropertyValue(L"HOSTNAME").asWChar();
            found = true;
        });
    for (std::size_t i = pCheckSource.size(); i-- > 0 && !found;)
        ow_model::guardAccess(this, kConflictUnit, __LINE__, [&] {
            ow_OutSession* session = pCheckSource.relative(i);
            if (!session)
                return;
            int n, d, l, c;
            session->getPositions(n, d, l, c);
            if (position < (kind == 1 ? c : l))
                return;
            user = session->getPropertyValue(L"USERNAME").asWChar();
            host = session->getPropertyValue(L"HOSTNAME").asWChar();
            found = true;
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
        std::wstring user, host;
        if (other->entryAuthor(1, j, user, host))
            row += L"|" + escapeValue(user) + L"|" + escapeValue(host);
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
    lower->collectMajorObjects(majors,
                               ow_LinkKind::DOCUMENT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE |
                                   ow_LinkKind::GRAPHIC,
                               zel_TypeNumberList(), zel_TypeNumberList());
    for (uint32_t i = 0; i < majors.count(); ++i)
        if (majors.at(i) == upper)
            return 1;
    return 0;
}
