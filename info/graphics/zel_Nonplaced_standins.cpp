// STAND-IN of the command layer's path search (see the header).
#include "zel_Nonplaced_standins.h"

#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "vc_TokenString.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <unordered_set>

zel_SearchConnectionPathCmd::~zel_SearchConnectionPathCmd() = default;

void zel_SearchConnectionPathCmd::pathEnds(const vc_Collection<zel_PropertyObject>& objects, bool,
                                           vc_Collection<zel_PropertyObject>& out)
{
    std::unordered_set<const zel_PropertyObject*> members;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        members.insert(objects.at(i));
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        vc_Collection<zel_PropertyObject> connected;
        const zel_TokenString anyType("", ",");
        object->collectSubObjectsBySpec(connected, 32, anyType, anyType);
        object->collectMajorObjectsBySpec(connected, 32, anyType, anyType);
        std::unordered_set<const zel_PropertyObject*> partners;
        for (std::uint32_t c = 0; c < connected.count(); ++c)
            if (connected.at(c) != object && members.count(connected.at(c)) != 0)
                partners.insert(connected.at(c));
        if (partners.size() <= 1)
            out.append(object);
    }
}

void zel_SearchConnectionPathCmd::setStartObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    m_starts.clear();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_starts.append(objects.at(i));
}

void zel_SearchConnectionPathCmd::setEndObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    m_ends.clear();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_ends.append(objects.at(i));
}

void zel_SearchConnectionPathCmd::searchPaths()
{
    m_paths.clear();
    VirtualCmdSystem* system = ow_GlobalContext::instance().cmdSystem();
    if (system == nullptr)
        return;
    const vc_TokenString anyType(vc_String(L""), vc_String(L","));
    for (std::uint32_t s = 0; s < m_starts.count(); ++s)
        for (std::uint32_t e = 0; e < m_ends.count(); ++e) {
            if (m_starts.at(s) == m_ends.at(e))
                continue;
            vc_Collection<vc_Collection<zel_PropertyObject>> found;
            system->searchConnectionPath(m_starts.at(s), m_ends.at(e), anyType, found);
            for (std::uint32_t p = 0; p < found.count(); ++p)
                m_paths.emplace_back(found.at(p));
            found.clear();
        }
}
