#include "zel_QueuedChanges.h"

#include "win_codepage.h"

#include <cstring>
#include <cwchar>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

// A store this large (in characters) is given back when the queue empties,
// not kept for the next changes.
constexpr std::size_t kKeptStore = std::size_t(1) << 20;

}  // namespace

zel_QueuedChanges::Text zel_QueuedChanges::keepNarrow(const char* text)
{
    // Null is kept as the empty text, as vc_String takes it.
    Text kept{m_narrow.size(), text ? std::strlen(text) : 0};
    m_narrow.append(text ? text : "", kept.length);
    return kept;
}

zel_QueuedChanges::Text zel_QueuedChanges::keepWide(const wchar_t* text)
{
    Text kept{m_wide.size(), text ? std::wcslen(text) : 0};
    m_wide.append(text ? text : L"", kept.length);
    return kept;
}

template <class Char>
void zel_QueuedChanges::addChange(zel_PropertyObject* object, const char* name, const Char* oldValue,
                                  const Char* newValue, int32_t index)
{
    const int64_t identity = vc_objectIdentity(object);
    // The clock is read before any text is kept, as the record's
    // constructor reads it before its texts are converted.
    const vc_ActionTime time = vc_ActionClock::now();
    const std::size_t narrowBefore = m_narrow.size();
    const std::size_t wideBefore = m_wide.size();
    try {
        Change change{object, identity, time, keepNarrow(name), {}, {}, index,
                      static_cast<uint16_t>(win::ansiCodePage()), std::is_same_v<Char, char>};
        change.oldValue = keep(oldValue);
        change.newValue = keep(newValue);
        m_changes.push_back(change);
    } catch (...) {
        m_narrow.resize(narrowBefore);
        m_wide.resize(wideBefore);
        throw;
    }
}

void zel_QueuedChanges::add(zel_PropertyObject* object, const char* name, const wchar_t* oldValue,
                            const wchar_t* newValue, int32_t index)
{
    addChange(object, name, oldValue, newValue, index);
}

void zel_QueuedChanges::add(zel_PropertyObject* object, const char* name, const char* oldValue, const char* newValue,
                            int32_t index)
{
    addChange(object, name, oldValue, newValue, index);
}

vc_ChangeAction* zel_QueuedChanges::recordOf(const Change& change) const
{
    const auto narrow = [&](const Text& text) {
        return vc_String(win::toWide(std::string_view(m_narrow.data() + text.at, text.length), change.codePage));
    };
    const auto wide = [&](const Text& text) { return vc_String(std::wstring(m_wide.data() + text.at, text.length)); };
    return new vc_ChangeAction(change.object, change.identity, change.identity, change.time, narrow(change.name),
                               change.narrowValues ? narrow(change.oldValue) : wide(change.oldValue),
                               change.narrowValues ? narrow(change.newValue) : wide(change.newValue), change.index);
}

void zel_QueuedChanges::forget(const zel_PropertyObject* object)
{
    if (!object)
        return;
    // The identity is read only when the address matches, as a record's
    // own test does: a change's object may be long gone.
    for (Change& change : m_changes) {
        if (change.object == object && change.identity == vc_objectIdentity(object)) {
            change.object = nullptr;
            change.identity = 0;
        }
    }
}

void zel_QueuedChanges::append(zel_QueuedChanges& later)
{
    if (&later == this || later.empty())
        return;
    m_changes.reserve(m_changes.size() + later.m_changes.size());
    const std::size_t narrowBase = m_narrow.size();
    const std::size_t wideBase = m_wide.size();
    m_narrow.append(later.m_narrow);
    m_wide.append(later.m_wide);
    for (Change change : later.m_changes) {
        change.name.at += narrowBase;
        Text& oldValue = change.oldValue;
        Text& newValue = change.newValue;
        const std::size_t base = change.narrowValues ? narrowBase : wideBase;
        oldValue.at += base;
        newValue.at += base;
        m_changes.push_back(change);
    }
    later.clear();
}

void zel_QueuedChanges::clear()
{
    m_changes.clear();
    m_narrow.clear();
    m_wide.clear();
    if (m_changes.capacity() > kKeptStore / 8)
        std::vector<Change>().swap(m_changes);
    if (m_narrow.capacity() > kKeptStore)
        std::string().swap(m_narrow);
    if (m_wide.capacity() > kKeptStore)
        std::wstring().swap(m_wide);
}
