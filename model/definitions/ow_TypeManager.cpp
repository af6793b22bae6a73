// Source unit owtypemgr: ow_TypeManager, the numbers of the object-type codes
// of one database.

#include "ow_TypeManager.h"

#include "PDOM.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_ValueCollection.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <cstring>
#include <string>
#include <vector>

using namespace zel_schema;

namespace {

const char kTypeManagerUnit[] = "owtypemgr";

// The numbers in list order, read once: positions of an embedded list are
// found by walking it.
std::vector<o_2b> numbersOf(const VEList<o_2b>& list)
{
    std::vector<o_2b> numbers;
    numbers.reserve(list.size());
    for (o_2b number : list)
        numbers.push_back(number);
    return numbers;
}

}  // namespace

ow_TypeManager::ow_TypeManager() : pLastValue(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_TypeManager>::Pointer()->vppConstruct(this);
}

ow_TypeManager::ow_TypeManager(_V_ACT* act) : zel_PropertyObject(act), pTypeNameList(act), pTypeNrList(act) {}

ow_TypeManager::~ow_TypeManager() noexcept(false)
{
    // The strings of a stored manager belong to its database. Those of a
    // transient manager were made for it alone and would be lost.
    if (is_persistent())
        return;
    for (std::size_t i = 0; i < pTypeNameList.size(); ++i)
        delete pTypeNameList[i].get();
}

void ow_TypeManager::dropEntry(std::size_t position)
{
    pTypeNameList.remove_at(position);
    pTypeNrList.remove_at(position);
}

bool ow_TypeManager::findTypeName(const zel_String& code, int32_t& position)
{
    // A search probes a handful of the code texts, and a list of codes (a walk's type lists) most of them: when
    // the first probe's text is not in memory, they are all read in one request instead of one read each. A text
    // the read could not bring is faulted in by its probe, with the error it gives.
    const std::size_t names = pTypeNameList.size();
    if (names > 1 && dom && !pTypeNameList[(names - 1) / 2].is_pinned()) {
        try {
            const std::string db = databaseName().asChar();
            dom->greadobjs(pTypeNameList, db.empty() ? nullptr : db.c_str(), dom->get_default_lock());
        } catch (const PError&) {
        }
    }
    for (;;) {
        int32_t low = 0;
        int32_t high = int32_t(pTypeNameList.size()) - 1;
        int32_t middle = 0;
        bool dropped = false;
        while (high >= low) {
            middle = (low + high) / 2;
            const zel_String* entry = nullptr;
            try {
                entry = pTypeNameList[std::size_t(middle)].get();
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, kTypeManagerUnit, __LINE__);
            } catch (...) {
                reportCaughtException(kTypeManagerUnit, __LINE__);
            }
            if (!entry) {
                // A code string that is gone takes its number with it; the
                // search starts again on the shorter lists.
                prepareChange();
                dropEntry(std::size_t(middle));
                noteChangeDone();
                dropped = true;
                break;
            }
            const int r = std::strcmp(code.asChar(), entry->asChar());
            if (r == 0) {
                position = middle;
                return true;
            }
            if (r < 0) {
                high = middle - 1;
            } else {
                low = middle + 1;
                middle = middle + 1;
            }
        }
        if (!dropped) {
            position = middle;
            return false;
        }
    }
}

o_2b ow_TypeManager::registeredTypeNumber(const zel_String& code)
{
    if (code.length() == 0)
        return 0;
    int32_t position = 0;
    return findTypeName(code, position) ? pTypeNrList.at(std::size_t(position)) : o_2b(0);
}

o_2b ow_TypeManager::typeNumber(const zel_String& code)
{
    if (code.length() == 0)
        return 0;
    int32_t position = 0;
    if (findTypeName(code, position))
        return pTypeNrList.at(std::size_t(position));
    const zel_ChangeNotices::ReadRecords numbering;
    if (!prepareChange())
        return 0;
    // Another client may have stored the code while we waited for the lock:
    // it keeps that client's number.
    if (findTypeName(code, position)) {
        noteChangeDone();
        return pTypeNrList.at(std::size_t(position));
    }
    zel_String* stored = nullptr;
    if (checkPersistent()) {
        if (ow_GlobalContext::instance().kernelState().isLockFree()) {
            noteChangeDone();
            return 0;
        }
        ow_model::DefaultDatabaseSwitch here(this);
        stored = new (PClassObject<zel_String>::Pointer()) zel_String(code);
    } else {
        // A manager outside the databases (the one that serves transient
        // objects) cannot link a code text: links refer to stored objects
        // only. It numbers nothing new, as a manager that may not change.
        noteChangeDone();
        return 0;
    }
    pTypeNameList.insert(std::size_t(position), PLink(stored));
    pLastValue = o_2b(pLastValue + 1);
    pTypeNrList.insert(std::size_t(position), pLastValue);
    noteChangeDone();
    return pLastValue;
}

void ow_TypeManager::appendTypeNumbers(const zel_TokenString& codes, vc_ValueCollection<o_2b>& numbers)
{
    const int count = codes.wordNumber();
    for (int i = 0; i < count; ++i)
        numbers.append(typeNumber(codes.word(i)));
}

zel_TokenString ow_TypeManager::typeCodes(const vc_ValueCollection<o_2b>& numbers)
{
    zel_TokenString codes("", ";");
    const std::vector<o_2b> registered = numbersOf(pTypeNrList);
    for (std::uint32_t n = 0; n < numbers.count(); ++n) {
        const o_2b wanted = numbers.at(n);
        for (std::size_t i = registered.size(); i-- > 0;) {
            if (registered[i] != wanted)
                continue;
            const bool read = ow_model::guardAccess(this, kTypeManagerUnit, __LINE__,
                                                    [&] { codes.addWord(*pTypeNameList[i].get()); });
            if (read)
                break;
        }
    }
    return codes;
}

zel_TokenString ow_TypeManager::otherTypeCodes(const zel_TokenString& codes)
{
    zel_TokenString others("", codes.separator());
    for (std::size_t i = pTypeNameList.size(); i-- > 0;) {
        ow_model::guardAccess(this, kTypeManagerUnit, __LINE__, [&] {
            const zel_String& code = *pTypeNameList[i].get();
            if (codes.findWord(code) == -1)
                others.addWord(code);
        });
    }
    return others;
}

bool ow_TypeManager::clean(bool repair, int checkLinks)
{
    bool result = zel_PropertyObject::clean(repair, checkLinks);
    for (std::size_t i = pTypeNameList.size(); i-- > 0;) {
        bool dead = false;
        try {
            dead = pTypeNameList[i].get() == nullptr;
        } catch (...) {
            // Unreadable now is not necessarily gone: only a repair drops it.
            dead = repair;
        }
        if (!dead)
            continue;
        result = true;
        if (repair) {
            dirty();
            dropEntry(i);
        }
    }
    return result;
}

bool ow_TypeManager::reset()
{
    dirty();
    for (std::size_t i = pTypeNameList.size(); i-- > 0;)
        ow_model::guardAccess(this, kTypeManagerUnit, __LINE__, [&] { delete pTypeNameList[i].get(); });
    pTypeNameList.release();
    for (std::size_t i = pTypeNrList.size(); i-- > 0;)
        ow_model::guardAccess(this, kTypeManagerUnit, __LINE__, [&] { pTypeNrList.remove_at(i); });
    pLastValue = 0;
    return true;
}

int ow_TypeManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_TypeManager> p(obj);
    ow_TypeManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_TypeManager>::Pointer(), 22);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTypeNameList, "pTypeNameList", 8, -1, "zel_String");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pTypeNrList, "pTypeNrList");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLastValue, "pLastValue", 2, 1, "o_2b");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_TypeManager, 53)
