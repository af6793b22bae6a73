#pragma once
// A transient property object whose direct sub and major objects the test
// chooses per link kind, and which records how the walks asked for them.
// The walk tests run on it, so that the deep walks, the word parsing and the
// sorting are seen apart from the plant objects that answer real links.

#include "model_test_util.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"

#include <map>
#include <vector>

namespace proptest {

struct WalkCall {
    int mask = 0;
    std::vector<o_2b> listA;
    std::vector<o_2b> listB;
};

std::vector<o_2b> valuesOf(const zel_TypeNumberList& list);
using modeltest::objectsOf;

class WalkNode : public zel_PropertyObject {
public:
    explicit WalkNode(const wchar_t* name, const char* type = "");
    // Test fixtures hold nodes as members.
    ~WalkNode() noexcept override = default;

    // The direct objects over one link kind (a single bit); null entries are
    // passed on as they are.
    void addSub(int kind, zel_PropertyObject* object) { m_subs[kind].push_back(object); }
    void addMajor(int kind, zel_PropertyObject* object) { m_majors[kind].push_back(object); }

    // Both answer, bit by bit in ascending order, the objects of each kind
    // in the mask.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    void collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                             const zel_TypeNumberList& listB) override;

    std::vector<WalkCall> subCalls;
    std::vector<WalkCall> majorCalls;

private:
    static void answer(const std::map<int, std::vector<zel_PropertyObject*>>& links,
                       vc_Collection<zel_PropertyObject>& result, int linkKinds);

    std::map<int, std::vector<zel_PropertyObject*>> m_subs;
    std::map<int, std::vector<zel_PropertyObject*>> m_majors;
};

}  // namespace proptest
