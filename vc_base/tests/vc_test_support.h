#pragma once
// Helpers shared by the collection tests: the heap probe, thrown exceptions and
// element types that count their lives.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <memory>
#include <string>

#include "vc_Exception.h"
#include "vc_Heap.h"

namespace vc_test {

// Lets grantsFirst heap requests through, then refuses one; disarmed on scope exit.
class RefuseHeapRequest {
public:
    explicit RefuseHeapRequest(long grantsFirst = 0) { vc_detail::heapProbe.grantsBeforeRefusal = grantsFirst; }
    ~RefuseHeapRequest() { vc_detail::heapProbe.grantsBeforeRefusal = -1; }
    RefuseHeapRequest(const RefuseHeapRequest&) = delete;
    RefuseHeapRequest& operator=(const RefuseHeapRequest&) = delete;

    bool refused() const { return vc_detail::heapProbe.grantsBeforeRefusal == -1; }
};

// Counts the heap requests made from its construction on.
class HeapWatch {
public:
    HeapWatch() : m_start(vc_detail::heapProbe.requests) {}
    unsigned long requests() const { return vc_detail::heapProbe.requests - m_start; }
    std::size_t lastBytes() const { return vc_detail::heapProbe.lastBytes; }

private:
    unsigned long m_start;
};

// The exception object f throws, owned by the caller; null when f returns normally.
template <class F>
std::unique_ptr<vc_Exception> thrownBy(F&& f)
{
    try {
        f();
    } catch (vc_Exception* e) {
        return std::unique_ptr<vc_Exception>(e);
    }
    return nullptr;
}

// True when e is an exception with the code, thrown from the named header.
inline ::testing::AssertionResult isThrow(const std::unique_ptr<vc_Exception>& e, int code, const std::string& header)
{
    if (!e)
        return ::testing::AssertionFailure() << "nothing was thrown";
    if (e->code() != code)
        return ::testing::AssertionFailure() << "code " << e->code() << ", expected " << code;
    const std::string& file = e->file();
    const std::string suffix = "/" + header;
    if (file.size() < suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return ::testing::AssertionFailure() << "thrown from " << file << ", expected " << header;
    if (e->line() <= 0)
        return ::testing::AssertionFailure() << "no line given";
    return ::testing::AssertionSuccess();
}

// An element that counts how many of its kind are alive.
struct Tracked {
    static inline int live = 0;
    int id;
    explicit Tracked(int id_ = 0) : id(id_) { ++live; }
    Tracked(const Tracked& other) : id(other.id) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    virtual ~Tracked() { --live; }
};

// Reached only through the virtual destructor when held as a Tracked.
struct DerivedTracked : Tracked {
    static inline int destroyed = 0;
    using Tracked::Tracked;
    ~DerivedTracked() override { ++destroyed; }
};

// Texts ordered naturally (digit runs by value) but equal only byte for byte, so
// "a7" and "a07" are neither equal nor ordered one before the other.
struct NaturalText {
    std::string text;
};

inline int compareNaturally(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            const int digits = a.compare(i, ei - i, b, j, ej - j);
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

inline bool operator==(const NaturalText& l, const NaturalText& r)
{
    return l.text == r.text;
}
inline bool operator<(const NaturalText& l, const NaturalText& r)
{
    return compareNaturally(l.text, r.text) < 0;
}
inline bool operator<=(const NaturalText& l, const NaturalText& r)
{
    return compareNaturally(l.text, r.text) <= 0;
}
inline bool operator>(const NaturalText& l, const NaturalText& r)
{
    return compareNaturally(l.text, r.text) > 0;
}
inline bool operator>=(const NaturalText& l, const NaturalText& r)
{
    return compareNaturally(l.text, r.text) >= 0;
}

}  // namespace vc_test
