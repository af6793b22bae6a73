#pragma once
// Reaches the stored links of the connection points and the CAD-side objects for the walks of objects with
// graphics and plant objects, until those classes carry operations of their own (a connection point's
// partners and owner, a graphic's drawing and update-pending mark), and one-sided removal from a two-way link
// list for the consistency clean-up, which must not touch a far side that points elsewhere.
//
// The members are protected; a derived helper type re-exports each one, so the member pointer taken through
// it reaches the member of any object of the class. Only sources of the object model include this header.

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_ConnectionPoint.h"
#include "zel_XCadObject.h"
#include "zel_XObjectGraphic.h"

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

}  // namespace plantlinks
