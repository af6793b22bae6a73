// The ends of piping components as the connection manager sees them: the per-end properties of a
// connection point (nominal size, standard, joint type, pressure rating, end shape and any other),
// which texts count as undefined, which joint types join directly, and the chain nodes that carry a
// part with its two ends through a run.

#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "vc_Settings.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <cstring>
#include <cwctype>
#include <optional>

namespace {

// A nominal size of this value stands for "no nominal size".
const wchar_t* const kMissingNominalSize = L"999999999";

// The value text of the object's property, or nothing when the object has no such property. The
// transient property goes back to the object at once.
std::optional<vc_String> readProperty(zel_PropertyObject* object, const vc_String& name)
{
    if (!object)
        return std::nullopt;
    zel_OwnedProperty property(object, zel_UcString(name.asWChar()));
    if (!property)
        return std::nullopt;
    vc_String value(property->value().asWChar());
    return value;
}

vc_String textOf(zel_PropertyObject* object, const vc_String& name)
{
    return readProperty(object, name).value_or(vc_String());
}

// The name a per-end property of the base name has on this point, or empty when the point's kind has
// none. The location name applies to a "VCS-CPLC" point.
vc_String endPropertyName(zel_ConnectionPoint* point, const vc_String& baseName, const wchar_t* locationName)
{
    if (typeIs(point, "VCS-CPX1"))
        return baseName + L"1";
    if (typeIs(point, "VCS-CPX2"))
        return baseName + L"2";
    vc_String number;
    if (owu_ConnectionManager::connectionPointNumber(vc_String(point->type().asChar()), number))
        return baseName + number;
    if (locationName && typeIs(point, "VCS-CPLC"))
        return vc_String(locationName);
    return vc_String();
}

vc_String readEndText(zel_ConnectionPoint* point, const wchar_t* baseName, const wchar_t* locationName = nullptr)
{
    if (!point)
        return vc_String();
    const vc_String name = endPropertyName(point, vc_String(baseName), locationName);
    return name.isEmpty() ? vc_String() : textOf(point, name);
}

// "PREFIX_WITH_DN" is read from the environment once per program: -1 not read yet, else 0 or 1.
int s_prefixWithDn = -1;

bool prefixWithDn()
{
    if (s_prefixWithDn < 0)
        s_prefixWithDn = settings::PrefixWithDn.on() ? 1 : 0;
    return s_prefixWithDn == 1;
}

// The joint-type codes and the codes each of them joins directly ("ALL" is handled before the table).
struct JointTypeFit {
    const wchar_t* left;
    const wchar_t* partners[6];
};

const JointTypeFit kJointTypeFits[] = {
    {L"W", {L"W", L"S", L"C", L"SW"}},
    {L"S", {L"W", L"S", L"C"}},
    {L"C", {L"W", L"S", L"C"}},
    {L"SW", {L"W"}},
    {L"FLT", {L"FLT", L"IFL", L"FLB", L"NCK", L"BND", L"FLD"}},
    {L"IFL", {L"FLT", L"IFL", L"FLB", L"NCK", L"BND", L"FLD"}},
    {L"FLB", {L"FLT", L"IFL", L"FLB", L"NCK", L"BND", L"FLD"}},
    {L"NCK", {L"FLT", L"IFL", L"FLB", L"NCK", L"BND", L"FLD"}},
    {L"BND", {L"FLT", L"IFL", L"FLB", L"NCK", L"BND", L"FLD"}},
    {L"FLD", {L"FLT", L"IFL", L"FLB", L"NCK", L"BND", L"FLD"}},
    {L"PF", {L"PM"}},
    {L"PM", {L"PF"}},
    {L"TI", {L"TO"}},
    {L"TO", {L"TI"}},
    {L"CLP", {L"CLP"}},
    {L"MP", {L"LN"}},
    {L"LN", {L"MP"}},
    {L"IM", {L"IF"}},
    {L"IF", {L"IM"}},
};

void setNodeEnd(owu_ConnectionManager& manager, zel_ConnectionPoint* point, zel_ConnectionPoint*& end,
                zel_XConnectionMarker*& marker, vc_String& standard, vc_String& nominalSize, vc_String& jointType)
{
    end = point;
    marker = nullptr;
    standard = manager.getEndStandard(point);
    nominalSize = manager.getEndNominalSize(point);
    jointType = manager.getEndJointType(point);
}

}  // namespace

void owu_ConnectionManager::resetPrefixWithDnForTests()
{
    s_prefixWithDn = -1;
}

vc_String owu_ConnectionManager::getEndNominalSize(zel_ConnectionPoint* point)
{
    if (!point)
        return vc_String();
    std::optional<vc_String> value;
    vc_String number;
    if (typeIs(point, "VCS-CPX1") || typeIs(point, "VCS-CPX2")) {
        value = readProperty(point, vc_String(L"DN"));
    } else if (connectionPointNumber(vc_String(point->type().asChar()), number)) {
        value = readProperty(point, vc_String(L"DN") + number);
    } else if (typeIs(point, "VCS-CPLC")) {
        value = readProperty(point, vc_String(L"LCDN"));
        if (value && *value == vc_String(kMissingNominalSize))
            if (zel_ObjectWithGraphic* owner = point->getGraphicObject())
                value = readProperty(owner, vc_String(L"DN"));
    } else if (typeIs(point, "VCS-CPSY")) {
        if (symbolMode)
            if (zel_ObjectWithGraphic* owner = point->getGraphicObject())
                value = readProperty(owner, vc_String(L"DN"));
    }
    if (!value || *value == vc_String(kMissingNominalSize))
        return vc_String();
    const vc_String& text = *value;
    // Sizes given as bare numbers become "DN" sizes where the configuration asks for it; a size that
    // names its own form (a letter first) or is in inches (an apostrophe last) keeps it.
    if (!text.isEmpty() && !std::iswalpha(wint_t(text.charAt(0))) && text.charAt(text.length() - 1) != L'\'' &&
        prefixWithDn())
        return vc_String(L"DN") + text;
    return text;
}

vc_String owu_ConnectionManager::getEndStandard(zel_ConnectionPoint* point)
{
    return readEndText(point, L"STANDARD");
}

vc_String owu_ConnectionManager::getEndJointType(zel_ConnectionPoint* point)
{
    return readEndText(point, L"JOINTYPE", L"LCJOINTYPE");
}

vc_String owu_ConnectionManager::getEndPressureRating(zel_ConnectionPoint* point)
{
    return readEndText(point, L"PNFLANGE");
}

vc_String owu_ConnectionManager::getEndShape(zel_ConnectionPoint* point)
{
    return readEndText(point, L"EXP_SHAPE");
}

zel_Property* owu_ConnectionManager::getEndProperty(zel_ConnectionPoint* point, const vc_String& baseName)
{
    if (!point)
        return nullptr;
    vc_String name;
    vc_String number;
    if (typeIs(point, "VCS-CPX1") || typeIs(point, "VCS-CPX2")) {
        // The nominal size is one property of the whole component, not one per end.
        if (baseName == vc_String(L"DN"))
            name = baseName;
        else
            name = baseName + (typeIs(point, "VCS-CPX1") ? L"1" : L"2");
    } else if (connectionPointNumber(vc_String(point->type().asChar()), number)) {
        name = baseName + number;
    } else {
        return nullptr;
    }
    return point->getProperty(zel_UcString(name.asWChar()));
}

bool owu_ConnectionManager::connectionPointNumber(const vc_String& typeCode, vc_String& number)
{
    number = vc_String();
    if (typeCode.length() != 8 || typeCode.compareN(vc_String(L"VCS-CP"), 6, 0) != 0)
        return false;
    const wchar_t tens = typeCode.charAt(6);
    const wchar_t units = typeCode.charAt(7);
    if (tens < L'0' || tens > L'9' || units < L'0' || units > L'9')
        return false;
    number = tens == L'0' ? vc_String(units) : typeCode.mid(6, 2);
    return true;
}

bool owu_ConnectionManager::isUndefined(const vc_String& text)
{
    return text.isEmpty() || text.compare(vc_String(L"UNDEFINED"), 0) == 0 ||
           text.compare(vc_String(L"NONE"), 0) == 0 || text.compare(vc_String(L"UNDEFINIERT"), 0) == 0;
}

bool owu_ConnectionManager::jointTypesFit(const vc_String& left, const vc_String& right)
{
    if (isUndefined(left) || isUndefined(right)) {
        debugMessage(vc_String(L"Kein JOINTYPE !"));
        return false;
    }
    const vc_String all(L"ALL");
    if (left == all || right == all)
        return true;
    for (const JointTypeFit& row : kJointTypeFits) {
        if (left != vc_String(row.left))
            continue;
        for (const wchar_t* partner : row.partners)
            if (partner && right == vc_String(partner))
                return true;
        return false;
    }
    return false;
}

bool owu_ConnectionManager::endJointTypesFit(zel_ConnectionPoint* left, zel_ConnectionPoint* right)
{
    if (!left || !right)
        return false;
    return jointTypesFit(getEndJointType(left), getEndJointType(right));
}

bool owu_ConnectionManager::endNominalSizesEqual(zel_ConnectionPoint* a, zel_ConnectionPoint* b)
{
    if (!a || !b)
        return false;
    return getEndNominalSize(a) == getEndNominalSize(b);
}

ConnectionChainNode* owu_ConnectionManager::createNode(zel_PropertyObject* part, zel_XObjectGraphic* graphic,
                                                       zel_ConnectionPoint* end1, zel_ConnectionPoint* end2)
{
    auto* node = new ConnectionChainNode;
    node->part = part;
    node->graphic = graphic;
    setNodeEnd1(node, end1);
    setNodeEnd2(node, end2);
    return node;
}

void owu_ConnectionManager::setNodeEnd1(ConnectionChainNode* node, zel_ConnectionPoint* point)
{
    if (node)
        setNodeEnd(*this, point, node->end1, node->marker1, node->standard1, node->nominalSize1, node->jointType1);
}

void owu_ConnectionManager::setNodeEnd2(ConnectionChainNode* node, zel_ConnectionPoint* point)
{
    if (node)
        setNodeEnd(*this, point, node->end2, node->marker2, node->standard2, node->nominalSize2, node->jointType2);
}

bool owu_ConnectionManager::canJoinNodes(ConnectionChainNode* left, ConnectionChainNode* right)
{
    return left && right && left->end2 && right->end1;
}
