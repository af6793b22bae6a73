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

namespace {

// Where a short text (length at least 1) goes in the table of recent texts:
// by its length and three of its characters. Only the table's hits depend
// on it; a text is shared only when all its characters match.
template <class Char>
std::size_t hashOf(const Char* text, std::size_t length)
{
    const auto unit = [&](std::size_t i) { return static_cast<std::size_t>(text[i]); };
    return length * 7 + unit(0) * 31 + unit(length / 2) * 131 + unit(length - 1) * 1031;
}

// The text kept where recent says, when those are its characters; else the
// text appended to the store and recent told so.
template <class Char, class Store, class Recent>
typename Recent::value_type keepShared(Store& store, Recent& recent, std::size_t shortText, const Char* text,
                                       std::size_t length)
{
    if (length == 0 || length > shortText) {
        typename Recent::value_type kept{store.size(), length};
        store.append(text, length);
        return kept;
    }
    auto& slot = recent[hashOf(text, length) % recent.size()];
    // A slot may name characters a failed change gave back: they are
    // compared only while the store still holds that many.
    if (slot.length == length && slot.at + length <= store.size() &&
        std::char_traits<Char>::compare(store.data() + slot.at, text, length) == 0)
        return slot;
    typename Recent::value_type kept{store.size(), length};
    store.append(text, length);
    slot = kept;
    return kept;
}

}  // namespace

zel_QueuedChanges::Text zel_QueuedChanges::keepNarrow(const char* text)
{
    // Null is kept as the empty text, as vc_String takes it.
    return keepShared(m_narrow, m_recentNarrow, kShortText, text ? text : "", text ? std::strlen(text) : 0);
}

zel_QueuedChanges::Text zel_QueuedChanges::keepName(const char* name)
{
    if (!name || !*name)
        return keep(name);
    NameAt& known = m_namesAt[(reinterpret_cast<std::uintptr_t>(name) >> 3) % kNamesAt];
    // strncmp stops at the end of a shorter name; the kept characters hold
    // no end. The name is the kept text when all of them match and it ends
    // there. A text a failed change gave back is beyond the store's end.
    if (known.pointer == name && known.text.at + known.text.length <= m_narrow.size() &&
        std::strncmp(m_narrow.data() + known.text.at, name, known.text.length) == 0 && name[known.text.length] == '\0')
        return known.text;
    const Text kept = keepNarrow(name);
    known = NameAt{name, kept};
    return kept;
}

zel_QueuedChanges::Text zel_QueuedChanges::keepWide(const wchar_t* text)
{
    return keepShared(m_wide, m_recentWide, kShortText, text ? text : L"", text ? std::wcslen(text) : 0);
}

void zel_QueuedChanges::addBlock()
{
    m_blocks.push_back(std::unique_ptr<Change[]>(new Change[kBlock]));
}

void zel_QueuedChanges::push(const Change& change)
{
    nextSlot() = change;
    ++m_count;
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
        const Text nameText = keepName(name);
        const Text oldText = keep(oldValue);
        const Text newText = keep(newValue);
        // Written where it stays, not built aside and copied.
        Change& change = nextSlot();
        change.object = object;
        change.identity = identity;
        change.time = time;
        change.name = nameText;
        change.oldValue = oldText;
        change.newValue = newText;
        change.index = index;
        change.codePage = static_cast<uint16_t>(win::ansiCodePage());
        change.narrowValues = std::is_same_v<Char, char>;
        ++m_count;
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
    for (std::size_t i = 0; i < m_count; ++i) {
        Change& change = at(i);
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
    const std::size_t narrowBase = m_narrow.size();
    const std::size_t wideBase = m_wide.size();
    m_narrow.append(later.m_narrow);
    m_wide.append(later.m_wide);
    for (std::size_t i = 0; i < later.m_count; ++i) {
        Change change = later.at(i);
        change.name.at += narrowBase;
        Text& oldValue = change.oldValue;
        Text& newValue = change.newValue;
        const std::size_t base = change.narrowValues ? narrowBase : wideBase;
        oldValue.at += base;
        newValue.at += base;
        push(change);
    }
    later.clear();
}

void zel_QueuedChanges::clear()
{
    m_count = 0;
    // One block is kept for the next changes.
    if (m_blocks.size() > 1)
        m_blocks.resize(1);
    m_narrow.clear();
    m_wide.clear();
    m_recentNarrow.fill(Text{});
    m_namesAt.fill(NameAt{});
    m_recentWide.fill(Text{});
    if (m_narrow.capacity() > kKeptStore)
        std::string().swap(m_narrow);
    if (m_wide.capacity() > kKeptStore)
        std::wstring().swap(m_wide);
}
