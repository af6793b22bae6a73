// The link mark's declaration and its plans per class (engine/link_mark.h).

#include "engine/link_mark.h"

#include "PDOM.h"
#include "PError.h"
#include "engine/codec.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace odb {

namespace {

struct Declaration {
    std::string className;
    std::vector<std::string> decisive;
    std::vector<std::string> doubtful;
    std::string signature;
};

// These three are never destroyed: a database still open at exit commits from a static destructor, which may run
// after the statics of this file would have been destroyed (the order of static destruction across files is not
// known), and its commit marks the rows it writes.

// Made once, before the databases are opened (a static initialiser of the program's classes); read only after.
Declaration& declaration()
{
    static Declaration* d = new Declaration;
    return *d;
}

std::mutex& plansMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

// One plan per registered class, for the life of the process.
std::map<PClass*, std::unique_ptr<LinkMarkPlan>>& plans()
{
    static auto* p = new std::map<PClass*, std::unique_ptr<LinkMarkPlan>>;
    return *p;
}

bool indexesOf(const ClassInfo& info, const std::vector<std::string>& names, std::vector<std::size_t>& out)
{
    for (const std::string& name : names) {
        std::size_t i = 0;
        while (i < info.attrs.size() && info.attrs[i].qname != name)
            ++i;
        if (i == info.attrs.size())
            return false;
        const AttrKind kind = info.attrs[i].kind;
        if (kind != AttrKind::Link && kind != AttrKind::LinkVector)
            return false;
        out.push_back(i);
    }
    return true;
}

// Whether the attribute holds a link other than the null link.
bool holdsLink(const AttrValue& v) noexcept
{
    for (uint32_t k = 0; k < v.count; ++k)
        if (v.loidAt(k) != 0)
            return true;
    return false;
}

template <typename Read>
int markOf(const LinkMarkPlan& plan, Read read)
{
    if (!plan.marked)
        return kMarkSet;
    AttrValue v;
    for (std::size_t index : plan.decisive)
        if (read(index, v) && holdsLink(v))
            return kMarkSet;
    for (std::size_t index : plan.doubtful)
        if (read(index, v) && holdsLink(v))
            return kMarkDoubtful;
    return kMarkFree;
}

}  // namespace

bool declareLinkMark(const char* className, const std::vector<std::string>& decisive,
                     const std::vector<std::string>& doubtful)
{
    Declaration& d = declaration();
    if (!d.className.empty())
        throw PError(PError::BadArgument, "the link mark is declared already");
    if (!className || !*className || decisive.empty())
        throw PError(PError::BadArgument, "a link mark needs a class and decisive links");
    d.className = className;
    d.decisive = decisive;
    d.doubtful = doubtful;
    d.signature = d.className;
    for (const std::string& name : decisive)
        d.signature += "\n+" + name;
    for (const std::string& name : doubtful)
        d.signature += "\n?" + name;
    return true;
}

bool linkMarkDeclared()
{
    return !declaration().className.empty();
}

const std::string& linkMarkSignature()
{
    return declaration().signature;
}

const LinkMarkPlan* linkMarkPlan(PClass* cls)
{
    const Declaration& d = declaration();
    if (!cls || d.className.empty())
        return nullptr;
    std::lock_guard<std::mutex> hold(plansMutex());
    auto& all = plans();
    auto found = all.find(cls);
    if (found != all.end())
        return found->second.get();
    const ClassInfo* info = tryClassInfo(cls);
    PClass* base = findClass(d.className);
    std::unique_ptr<LinkMarkPlan> plan;
    if (info && base) {
        plan = std::make_unique<LinkMarkPlan>();
        plan->info = info;
        plan->marked = isSubclass(cls, base);
        if (plan->marked &&
            (!indexesOf(*info, d.decisive, plan->decisive) || !indexesOf(*info, d.doubtful, plan->doubtful)))
            plan.reset();  // a class of the kind without the links: its marks are not known
    }
    if (plan) {
        std::vector<std::pair<std::size_t, char>> all;
        for (std::size_t index : plan->decisive)
            all.emplace_back(index, 1);
        for (std::size_t index : plan->doubtful)
            all.emplace_back(index, 0);
        std::sort(all.begin(), all.end());
        for (const auto& [index, decisive] : all) {
            plan->all.push_back(index);
            plan->allDecisive.push_back(decisive);
        }
    }
    return all.emplace(cls, std::move(plan)).first->second.get();
}

const LinkMarkPlan* linkMarkPlanFor(const std::string& className, const std::string& storedLayout)
{
    if (!linkMarkDeclared())
        return nullptr;
    const LinkMarkPlan* plan = linkMarkPlan(findClass(className));
    return plan && plan->info->signature == storedLayout ? plan : nullptr;
}

int linkMarkOfRow(const LinkMarkPlan& plan, const void* data, std::size_t size) noexcept
{
    if (!plan.marked)
        return kMarkSet;
    try {
        constexpr std::size_t kMost = 8;
        AttrValue values[kMost];
        const std::size_t count = plan.all.size();
        if (count > kMost) {
            const auto* blob = static_cast<const unsigned char*>(data);
            return markOf(
                plan, [&](std::size_t index, AttrValue& v) { return readAttribute(*plan.info, blob, size, index, v); });
        }
        readAttributes(*plan.info, static_cast<const unsigned char*>(data), size, plan.all.data(), count, values);
        bool doubtful = false;
        for (std::size_t k = 0; k < count; ++k)
            if (holdsLink(values[k])) {
                if (plan.allDecisive[k])
                    return kMarkSet;
                doubtful = true;
            }
        return doubtful ? kMarkDoubtful : kMarkFree;
    } catch (...) {
        return kMarkUnknown;
    }
}

int linkMarkOfObject(const LinkMarkPlan& plan, const char* obj) noexcept
{
    return markOf(
        plan, [&](std::size_t index, AttrValue& v) { return readAttributeInPlace(plan.info->attrs[index], obj, v); });
}

}  // namespace odb
