// Source unit owcheckprjmgr: ow_CheckPrjManager, compressing and trimming the
// change lists with the positions the out sessions hold.

#include "ow_CheckPrjManager.h"

#include "PDOM.h"
#include "PError.h"
#include "ow_CheckEntries.h"
#include "ow_CheckSession.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "tmp_ActionObject.h"
#include "zel_ErrorManager.h"
#include "zel_UcString.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ow_check;

namespace {

constexpr const char* kListsUnit = "owcheckprjmgr";

// Which position of a session: new objects, deletions, links, changes.
enum Which { NEW_POSITION = 0, DELETION_POSITION = 1, LINK_POSITION = 2, CHANGE_POSITION = 3 };

Ref bitsOf(double value)
{
    Ref bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One entry in the work arrays: the record, its list position and, for the
// object entries, its group (1 deletion, 2 new object, 3 change).
struct Entry {
    std::unique_ptr<tmp_ActionObject> record;
    int position = 0;
    int group = 0;
};

// Object entries: by reference, then group, then (changes) by name, and of
// equal entries the most recent first. References compare as their bits.
// An object listed as new twice keeps its later entry: the link entries
// written with it and the sessions begun after the first one name that.
int compareObjectEntries(const Entry& a, const Entry& b)
{
    if (!a.record)
        return -1;
    if (!b.record)
        return 1;
    const Ref ra = bitsOf(a.record->key());
    const Ref rb = bitsOf(b.record->key());
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (a.group != b.group)
        return a.group < b.group ? -1 : 1;
    if (a.group == 3) {
        const int names = std::strcmp(a.record->nameRef().asChar(), b.record->nameRef().asChar());
        if (names != 0)
            return names < 0 ? -1 : 1;
    }
    if (a.position == b.position)
        return 0;
    return a.position > b.position ? -1 : 1;
}

// Link entries: major, sub, kind with flags; the most recent first.
int compareLinkEntries(const Entry& a, const Entry& b)
{
    if (!a.record)
        return -1;
    if (!b.record)
        return 1;
    const Ref ma = bitsOf(a.record->key()), mb = bitsOf(b.record->key());
    if (ma != mb)
        return ma < mb ? -1 : 1;
    const Ref sa = bitsOf(a.record->subKey()), sb = bitsOf(b.record->subKey());
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (a.record->linkType() != b.record->linkType())
        return a.record->linkType() < b.record->linkType() ? -1 : 1;
    if (a.position == b.position)
        return 0;
    return a.position > b.position ? -1 : 1;
}

// Shell sort with halving gaps, in place.
template <class Compare>
void shellSort(std::vector<Entry>& entries, Compare compare)
{
    const int n = int(entries.size());
    for (int gap = n / 2; gap >= 1; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && compare(entries[std::size_t(j)], entries[std::size_t(j + gap)]) >= 1;
                 j -= gap)
                std::swap(entries[std::size_t(j)], entries[std::size_t(j + gap)]);
}

}  // namespace

void ow_CheckPrjManager::shiftSessionPositions(int which, int position)
{
    forEachOutSession([&](ow_OutSession* session) {
        int p[4] = {0, 0, 0, 0};
        session->getIndexes(p[0], p[1], p[2], p[3]);
        if (p[which] <= position)
            return;
        --p[which];
        session->setIndexes(p[0], p[1], p[2], p[3]);
    });
    // A closed session's stretch keeps naming its own entries, so that who
    // made an entry is still told right.
    for (std::size_t i = 0; i < pClosedSessions.size(); ++i)
        ow_model::guardAccess(this, kListsUnit, __LINE__, [&] {
            ow_CheckSession* session = pClosedSessions.relative(i);
            if (!session)
                return;
            int32_t from[4] = {session->pNewIndFrom, session->pDelIndFrom, session->pLinkIndFrom, session->pChgIndFrom};
            int32_t to[4] = {session->pNewIndTo, session->pDelIndTo, session->pLinkIndTo, session->pChgIndTo};
            if (from[which] <= position && to[which] <= position)
                return;
            if (from[which] > position)
                --from[which];
            if (to[which] > position)
                --to[which];
            session->setFromIndexes(from[0], from[1], from[2], from[3]);
            session->setToIndexes(to[0], to[1], to[2], to[3]);
        });
}

void ow_CheckPrjManager::repairLinkKinds()
{
    // A link entry whose kind cannot be read (the kinds end before the
    // majors do) gets one from the objects as they are linked now: linked
    // reads as an addition, not linked as a removal. When either object is
    // gone the entry is emptied, so that it applies to nothing.
    for (std::size_t p = pLinkTyp.size(); p < pMajObj.size(); ++p) {
        const Ref major = refFromField(pMajObj[p]);
        const Ref sub = p < pSubObj.size() ? refFromField(pSubObj[p]) : 0;
        const int state = linkState(major, sub);
        if (state < 0) {
            pMajObj.set(p, fieldFromRef(0));
            if (p < pSubObj.size())
                pSubObj.set(p, fieldFromRef(0));
        }
        pLinkTyp.add(o_2b(state == 0 ? -1 : 1));
        reportKey("INVALID_PLINKTYP", kListsUnit, __LINE__);
    }
    // A sub that cannot be read names no object; the three lists keep one
    // length, so that dropping an entry drops it from all of them.
    while (pSubObj.size() < pMajObj.size())
        pSubObj.add(fieldFromRef(0));
}

void ow_CheckPrjManager::compressChangeLists()
{
    if (pNewObj.size() + pDelObj.size() + pChgObj.size() <= 1 || !prepareChange())
        return;
    dirty();
    repairLinkKinds();

    // --- object entries ---------------------------------------------------------------------------
    {
        std::vector<Entry> entries;
        entries.reserve(pNewObj.size() + pDelObj.size() + pChgObj.size());
        for (std::size_t i = 0; i < pDelObj.size(); ++i)
            entries.push_back(
                {std::make_unique<tmp_ActionObject>(this, tmp_ActionObject::DELETED_OBJECT, int(i)), int(i), 1});
        for (std::size_t i = 0; i < pNewObj.size(); ++i)
            entries.push_back(
                {std::make_unique<tmp_ActionObject>(this, tmp_ActionObject::NEW_OBJECT, int(i)), int(i), 2});
        for (std::size_t i = 0; i < pChgObj.size(); ++i)
            entries.push_back({std::make_unique<tmp_ActionObject>(this, tmp_ActionObject::CHANGE, int(i)), int(i), 3});
        shellSort(entries, compareObjectEntries);

        std::vector<Entry> dropped;
        auto drop = [&](std::size_t j) { dropped.push_back(std::move(entries[j])); };
        auto refAt = [&](std::size_t j) { return bitsOf(entries[j].record->key()); };
        // Everything after a deletion of the same object; what follows a new object of its own.
        for (int group : {1, 2}) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!entries[i].record || entries[i].group != group)
                    continue;
                for (std::size_t j = i + 1; j < entries.size(); ++j) {
                    if (!entries[j].record)
                        continue;
                    if (refAt(j) != refAt(i))
                        break;
                    drop(j);
                }
            }
        }
        // Of the changes of one property of one object only the most recent.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].record || entries[i].group != 3)
                continue;
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                if (!entries[j].record || entries[j].group != 3)
                    continue;
                if (refAt(j) != refAt(i) ||
                    std::strcmp(entries[j].record->nameRef().asChar(), entries[i].record->nameRef().asChar()) != 0)
                    break;
                drop(j);
            }
        }
        for (const Entry& entry : dropped) {
            const std::size_t p = std::size_t(entry.position);
            if (entry.group == 2) {
                pNewObj[p] = PLink();
            } else if (entry.group == 1) {
                pDelObj.set(p, fieldFromRef(0));
            } else {
                pChgObj.set(p, fieldFromRef(0));
                try {
                    if (!pUcChgStr[p].is_null())
                        delete pUcChgStr[p].get();
                } catch (...) {
                }
                pUcChgStr[p] = PLink();
            }
        }
        freeNewObjectCache();
        freeDeletionCache();
    }
    for (std::size_t p = pDelObj.size(); p-- > 0;) {
        if (refFromField(pDelObj[p]) != 0)
            continue;
        shiftSessionPositions(DELETION_POSITION, int(p));
        pDelObj.remove_at(p);
    }
    for (std::size_t p = pChgObj.size(); p-- > 0;) {
        if (refFromField(pChgObj[p]) != 0)
            continue;
        shiftSessionPositions(CHANGE_POSITION, int(p));
        pChgObj.remove_at(p);
        if (p < pUcChgStr.size())
            pUcChgStr.remove_at(p);
    }

    // --- link entries -----------------------------------------------------------------------------------
    // In a step of its own: what ends it early still ends the change the lists were prepared for.
    [&] {
        if (pMajObj.size() < 2)
            return;
        std::size_t added = 0, removed = 0;
        for (std::size_t i = 0; i < pLinkTyp.size(); ++i)
            (isRemoval(pLinkTyp[i]) ? removed : added) += 1;
        // Additions alone are never redundant.
        if (added == 0 || removed == 0)
            return;
        std::vector<Entry> links;
        links.reserve(pMajObj.size());
        for (std::size_t i = 0; i < pMajObj.size(); ++i)
            links.push_back({std::make_unique<tmp_ActionObject>(this, tmp_ActionObject::LINK, int(i)), int(i), 0});
        shellSort(links, compareLinkEntries);
        std::vector<int> chosen;
        for (std::size_t i = 0; i < links.size();) {
            const tmp_ActionObject& first = *links[i].record;
            int addedRuns = first.linkFlag() == 0 ? 1 : 0;
            int removedRuns = first.linkFlag() == 1 ? 1 : 0;
            int previous = first.linkFlag();
            std::size_t j = i + 1;
            for (; j < links.size(); ++j) {
                const tmp_ActionObject& next = *links[j].record;
                if (bitsOf(next.key()) != bitsOf(first.key()) || bitsOf(next.subKey()) != bitsOf(first.subKey()) ||
                    next.linkType() != first.linkType())
                    break;
                if (next.linkFlag() != previous)
                    (next.linkFlag() == 0 ? addedRuns : removedRuns) += 1;
                previous = next.linkFlag();
                chosen.push_back(links[j].position);
            }
            // A link added and removed equally often leaves nothing.
            if (addedRuns >= 1 && removedRuns == addedRuns)
                chosen.push_back(links[i].position);
            i = j;
        }
        for (int p : chosen) {
            pMajObj.set(std::size_t(p), fieldFromRef(0));
            pSubObj.set(std::size_t(p), fieldFromRef(0));
            pLinkTyp.set(std::size_t(p), 0);
        }
        for (std::size_t p = pMajObj.size(); p-- > 0;) {
            if (refFromField(pMajObj[p]) != 0 || pLinkTyp[p] != 0)
                continue;
            shiftSessionPositions(LINK_POSITION, int(p));
            pMajObj.remove_at(p);
            pSubObj.remove_at(p);
            pLinkTyp.remove_at(p);
        }
    }();
    noteChangeDone();
}

void ow_CheckPrjManager::cleanListTilIndex()
{
    int lowest[4] = {0, 0, 0, 0};
    bool any = false;
    forEachOutSession([&](ow_OutSession* session) {
        int p[4];
        session->getIndexes(p[0], p[1], p[2], p[3]);
        for (int k = 0; k < 4; ++k)
            lowest[k] = any ? std::min(lowest[k], p[k]) : p[k];
        any = true;
    });
    if (!any || !prepareChange())
        return;
    dirty();
    lowest[CHANGE_POSITION] = std::max(0, std::min<int>(lowest[CHANGE_POSITION], int(pChgObj.size())));
    lowest[DELETION_POSITION] = std::max(0, std::min<int>(lowest[DELETION_POSITION], int(pDelObj.size())));
    lowest[LINK_POSITION] = std::max(0, std::min<int>(lowest[LINK_POSITION], int(pMajObj.size())));
    for (std::size_t p = std::size_t(lowest[CHANGE_POSITION]); p-- > 0;) {
        try {
            if (p < pUcChgStr.size() && !pUcChgStr[p].is_null())
                delete pUcChgStr[p].get();
        } catch (...) {
        }
        if (p < pUcChgStr.size())
            pUcChgStr.remove_at(p);
        pChgObj.remove_at(p);
    }
    // New-object entries stay: link entries name new objects by their
    // position in pNewObj, which a trim would move. (The entries before the
    // sessions only hold links, no data.)
    for (std::size_t p = std::size_t(lowest[DELETION_POSITION]); p-- > 0;)
        pDelObj.remove_at(p);
    for (std::size_t p = std::size_t(lowest[LINK_POSITION]); p-- > 0;) {
        pMajObj.remove_at(p);
        pSubObj.remove_at(p);
        pLinkTyp.remove_at(p);
    }
    lowest[NEW_POSITION] = 0;
    forEachOutSession([&](ow_OutSession* session) {
        int p[4];
        session->getIndexes(p[0], p[1], p[2], p[3]);
        session->setIndexes(p[0], std::max(0, p[1] - lowest[1]), std::max(0, p[2] - lowest[2]),
                            std::max(0, p[3] - lowest[3]));
    });
    // The closed sessions' stretches move with the entries, so that who made
    // an entry is still told right; a stretch whose entries went shrinks to
    // nothing (a kept copy holds its own entries).
    for (std::size_t i = 0; i < pClosedSessions.size(); ++i)
        ow_model::guardAccess(this, "owcheckprjmgr", __LINE__, [&] {
            ow_CheckSession* session = pClosedSessions.relative(i);
            if (!session)
                return;
            const int32_t from[4] = {session->pNewIndFrom, std::max(0, session->pDelIndFrom - lowest[1]),
                                     std::max(0, session->pLinkIndFrom - lowest[2]),
                                     std::max(0, session->pChgIndFrom - lowest[3])};
            const int32_t to[4] = {session->pNewIndTo, std::max(0, session->pDelIndTo - lowest[1]),
                                   std::max(0, session->pLinkIndTo - lowest[2]),
                                   std::max(0, session->pChgIndTo - lowest[3])};
            session->setFromIndexes(from[0], from[1], from[2], from[3]);
            session->setToIndexes(to[0], to[1], to[2], to[3]);
        });
    freeNewObjectCache();
    freeDeletionCache();
    noteChangeDone();
}

ow_CheckSession* ow_CheckPrjManager::keepSessionCopy(zel_PropertyObject* session, int newFrom, int deletionsFrom,
                                                     int linksFrom, int changesFrom)
{
    ow_CheckSession* kept = createClosedSession(session, newFrom, deletionsFrom, linksFrom, changesFrom);
    if (!kept || !kept->prepareChange())
        return kept;
    // The copy holds the session's entries itself: cleaning the lists after
    // the hand-over drops them here. New objects stay in pNewObj anyway.
    kept->dirty();
    for (std::size_t p = std::size_t(std::max(0, deletionsFrom)); p < pDelObj.size(); ++p)
        kept->pDelObj.add(pDelObj[p]);
    for (std::size_t p = std::size_t(std::max(0, linksFrom)); p < pMajObj.size(); ++p) {
        kept->pMajObj.add(pMajObj[p]);
        kept->pSubObj.add(pSubObj[p]);
        kept->pLinkTyp.add(pLinkTyp[p]);
    }
    {
        ow_model::DefaultDatabaseSwitch here(this);
        for (std::size_t p = std::size_t(std::max(0, changesFrom)); p < pChgObj.size(); ++p) {
            kept->pChgObj.add(pChgObj[p]);
            auto* text = new (PClassObject<zel_String>::Pointer()) zel_String();
            text->setUtf8(changeTextAt(p).c_str());
            kept->pChgStr.add(text);
        }
    }
    kept->noteChangeDone();
    return kept;
}

void ow_CheckPrjManager::dropChangesOfProperty(const vc_String& name, int /*unused*/)
{
    if (!prepareChange())
        return;
    dirty();
    const std::size_t total = pChgObj.size();
    int dropped = 0;
    const std::wstring wanted = name.asWChar();
    for (std::size_t p = 0; p < total; ++p) {
        std::wstring word, oldValue, newValue;
        const std::wstring text = changeTextAt(p);
        if (!text.empty()) {
            parseChange(text, word, oldValue, newValue);
            if (word == wanted) {
                pChgObj.set(p, fieldFromRef(0));
                try {
                    delete pUcChgStr[p].get();
                } catch (...) {
                }
                pUcChgStr[p] = PLink();
                ++dropped;
            }
        }
        if (p % 10000 == 0) {
            // Long lists are committed in steps; the objects and locks stay.
            if (dom)
                dom->checkpointcommit();
            const std::string count = "/" + std::to_string(total) + "  Deleted: ";
            std::printf("\nInfo: %s%s%d ", std::to_string(p).c_str(), count.c_str(), dropped);
        }
    }
    noteChangeDone();
}
