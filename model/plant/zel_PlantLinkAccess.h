#pragma once
// Reaches the stored links that the walks of objects with graphics and plant objects read themselves: a
// connection point's partners and owner (the walks load the partner vectors with one group read and take the
// owners from the links), and one-sided removal from a two-way link list for the
// consistency clean-up, which must not touch a far side that points elsewhere. A graphic's drawing and its
// option bits are not among them: the plant objects ask the CAD-side object's own getDrawing and setOption,
// which report a failed read and take the change protocol. The drawing link and the option word stay reachable
// here for the tests, which file a graphic in a drawing and read its bits without a host.
//
// The members are protected; a derived helper type re-exports each one, so the member pointer taken through
// it reaches the member of any object of the class. Only sources of the object model include this header.

#include "PBiLink.h"
#include "PError.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_ConnectionPoint.h"
#include "zel_XCadObject.h"
#include "zel_XObjectGraphic.h"

#include <vector>

namespace plantlinks {

namespace detail {
struct PointAccess : zel_ConnectionPoint {
    using zel_ConnectionPoint::pConPoints;
    using zel_ConnectionPoint::pGraphicObj;
};
struct CadAccess : zel_XCadObject {
    using zel_XCadObject::pDrawing;
    using zel_XCadObject::pXOptions;
};
struct GraphicAccess : zel_XObjectGraphic {
    using zel_XObjectGraphic::pGraphicObj;
};
struct BiListAccess : PBiLinkVstr {
    using PBiLinkVstr::uvstr;
};
struct BiLinkAccess : PBiLink {
    using PBiLink::ulink;
};
}  // namespace detail

inline BiLinkVstr<zel_ConnectionPoint>& partnersOf(zel_ConnectionPoint* point)
{
    return point->*(&detail::PointAccess::pConPoints);
}
inline BiLink<zel_ObjectWithGraphic>& ownerLinkOf(zel_ConnectionPoint* point)
{
    return point->*(&detail::PointAccess::pGraphicObj);
}
inline BiLink<zel_CadDrawing>& drawingLinkOf(zel_XCadObject* object)
{
    return object->*(&detail::CadAccess::pDrawing);
}
inline o_4b& xOptionsOf(zel_XCadObject* object)
{
    return object->*(&detail::CadAccess::pXOptions);
}
inline BiLink<zel_ObjectWithGraphic>& graphicOwnerLinkOf(zel_XObjectGraphic* graphic)
{
    return graphic->*(&detail::GraphicAccess::pGraphicObj);
}

// Removes the link at position i from this side only; the owner is marked changed. The far side keeps
// whatever it holds.
inline void removeOneSided(PObject* owner, PBiLinkVstr& links, std::size_t i)
{
    owner->dirty();
    (links.*(&detail::BiListAccess::uvstr)).remove_at(i);
}

// Clears a single two-way link on this side only.
inline void clearOneSided(PObject* owner, PBiLink& link)
{
    owner->dirty();
    (link.*(&detail::BiLinkAccess::ulink)).clear();
}

// The clean-up of one two-way list: an entry that cannot be read as Member is a finding (removed from this
// side when repairing); with linkCheck, an entry whose far side does not point back (pointsBack) is a finding
// and is removed from this side, and with linkCheck 2 and repair it is linked back afterwards, so that both
// sides agree. True when anything was found.
template <class Member, class PointsBack>
bool cleanTwoWayList(PObject* owner, PBiLinkVstr& links, bool repair, int linkCheck, PointsBack pointsBack)
{
    bool found = false;
    std::vector<Member*> setAside;
    for (std::size_t i = 0; i < links.size();) {
        Member* member = nullptr;
        try {
            member = links[i].as<Member>();
        } catch (...) {
            member = nullptr;
        }
        if (!member) {
            found = true;
            if (repair) {
                removeOneSided(owner, links, i);
                continue;
            }
            ++i;
            continue;
        }
        if (linkCheck != 0) {
            bool back = false;
            try {
                back = pointsBack(member);
            } catch (...) {
                back = false;
            }
            if (!back) {
                found = true;
                removeOneSided(owner, links, i);
                if (linkCheck == 2)
                    setAside.push_back(member);
                continue;
            }
        }
        ++i;
    }
    if (repair && !setAside.empty()) {
        owner->dirty();
        for (Member* member : setAside) {
            member->dirty();
            links.add(member);
        }
    }
    return found;
}

}  // namespace plantlinks
