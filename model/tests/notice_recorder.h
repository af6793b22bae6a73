#pragma once
// Records the link and property notices that objects announce, for tests: while a recorder lives it is the
// receiver of every notice (the one made last, when several live).

#include "zel_ChangeNotices.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

class zel_PropertyObject;

namespace modeltest {

// A link notice: object, linked object, kind, added (true) or removed.
using LinkNotice = std::tuple<zel_PropertyObject*, zel_PropertyObject*, int, bool>;

class NoticeRecorder : public zel_ChangeNotices {
public:
    NoticeRecorder()
    {
        current() = this;
        setProvider(&provide);
    }
    ~NoticeRecorder() override
    {
        setProvider(nullptr);
        current() = nullptr;
    }
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;

    void linkAdded(zel_PropertyObject* object, zel_PropertyObject* linked, int32_t kind) override
    {
        links.emplace_back(object, linked, kind, true);
    }
    void linkRemoved(zel_PropertyObject* object, zel_PropertyObject* linked, int32_t kind) override
    {
        links.emplace_back(object, linked, kind, false);
    }
    void propertyChanged(zel_PropertyObject* object, const char* name, const char*, const char*, int32_t) override
    {
        changed.emplace_back(object, name);
    }
    // A notice given wide texts, with its old and new texts ("(null)" for none).
    struct WideChange {
        zel_PropertyObject* object;
        std::string name;
        std::wstring before;
        std::wstring after;
        bool operator==(const WideChange&) const = default;
    };
    void propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t* before, const wchar_t* after,
                         int32_t) override
    {
        wideChanges.push_back({object, name, before ? before : L"(null)", after ? after : L"(null)"});
    }

    // The link notices since the last call.
    std::vector<LinkNotice> takeLinks()
    {
        std::vector<LinkNotice> out;
        out.swap(links);
        return out;
    }

    // The wide notices since the last call.
    std::vector<WideChange> takeWide()
    {
        std::vector<WideChange> out;
        out.swap(wideChanges);
        return out;
    }

    std::vector<LinkNotice> links;
    std::vector<std::pair<zel_PropertyObject*, std::string>> changed;
    std::vector<WideChange> wideChanges;

private:
    static NoticeRecorder*& current()
    {
        static NoticeRecorder* recorder = nullptr;
        return recorder;
    }
    static zel_ChangeNotices* provide() { return current(); }
};

}  // namespace modeltest
