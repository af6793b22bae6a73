// owu_ConnectionManager: flange-family parts (flanges, blind and loose flanges) chosen by nominal size,
// pressure rating (with the alternatives of the pressure-rating map files), end shape, joint types, standard
// and type class, and fitting-family parts chosen by nominal size; each new part turned so that a connection
// point that fits the left end faces left.

#include "owu_ConnectionManager.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "owu_PipingSupport.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <string>

namespace {

using owu_piping::isOneOf;
using owu_piping::kReportMode;
using owu_piping::kUnit;

constexpr const wchar_t* kUserMap = L"\\PN_MAP_USER.cfg";
constexpr const wchar_t* kProductMap = L"\\PN_MAP_VSKR.cfg";
constexpr std::size_t kMapValueLength = 1024;

// One value of a pressure-rating map file (section and key ignoring case, as the profile functions match
// them); empty when the file, the section or the key is missing.
std::wstring mapValue(const wchar_t* fileName, const vc_String& section, const std::wstring& key)
{
    const std::wstring path = owu_piping::globalCfgFile(fileName);
    if (path.empty())
        return {};
    std::wstring value = win::GetPrivateProfileString(section.wstr(), key, L"", path);
    if (value.size() > kMapValueLength - 1)
        value.resize(kMapValueLength - 1);
    return value;
}

// The first and second connection points of the part (null where it has fewer).
void firstTwoPoints(zel_PropertyObject* part, zel_ConnectionPoint*& c0, zel_ConnectionPoint*& c1)
{
    c0 = c1 = nullptr;
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(part);
    if (!owner)
        return;
    vc_Collection<zel_ConnectionPoint> points;
    owner->getConnectionPoints(points);
    if (points.count() > 0 && isValid(points.at(0)))
        c0 = points.at(0);
    if (points.count() > 1 && isValid(points.at(1)))
        c1 = points.at(1);
}

}  // namespace

vc_TokenString owu_ConnectionManager::pressureRatingAlternatives(const vc_String& pressureRating,
                                                                 const vc_String& nominalSize,
                                                                 const vc_String& endStandard,
                                                                 const vc_String& partStandard)
{
    vc_TokenString none(vc_String(), vc_String(L","));
    if (pressureRating.isEmpty() || !isQueryWord(pressureRating))
        return none;
    const std::wstring key = pressureRating.wstr() + L"," + nominalSize.wstr();
    std::wstring value;
    if (!endStandard.isEmpty()) {
        value = mapValue(kUserMap, endStandard, key);
        if (value.empty())
            value = mapValue(kProductMap, endStandard, key);
    }
    if (value.empty() && !partStandard.isEmpty()) {
        value = mapValue(kUserMap, partStandard, key);
        if (value.empty())
            value = mapValue(kProductMap, partStandard, key);
    }
    if (value == L"-")
        return none;
    return vc_TokenString(vc_String(value), vc_String(L","));
}

vc_TokenString owu_ConnectionManager::pressureRatingAlternatives(ConnectionChainNode* left)
{
    if (!left || !isValid(left->part))
        return vc_TokenString(vc_String(), vc_String(L","));
    const vc_String rating = getEndPressureRating(left->end2);
    if (isUndefined(rating))
        return vc_TokenString(vc_String(), vc_String(L","));
    vc_String partStandard;
    ow_model::guardAccess(
        left->part, kUnit, __LINE__, [&] { partStandard = left->part->getPropertyValue(L"STANDARD"); }, kReportMode);
    return pressureRatingAlternatives(rating, left->nominalSize2, left->standard2, partStandard);
}

vc_TokenString owu_ConnectionManager::flangeQuery(const vc_String& typeCode, ConnectionChainNode* left,
                                                  ConnectionChainNode* right, const vc_String& pressureRating,
                                                  const vc_String& shape)
{
    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    if (!left)
        return query;
    const vc_String eq(L"=");
    const vc_String ne(L"<>");
    addCriterion(query, vc_String(L"DN"), eq, left->nominalSize2);
    if (!isUndefined(pressureRating))
        addCriterion(query, vc_String(L"PNFLANGE2"), eq, pressureRating);

    bool shapeApplies = false;
    if (typeCode == L"ZEL-PFLG")
        shapeApplies = true;
    else if (typeCode == L"ZEL-PBND")
        shapeApplies = !ignoreShapeOnPbnd || isOneOf(left->jointType2, {L"CLP", L"MP", L"LN"});
    if (shapeApplies && !isUndefined(shape))
        addCriterion(query, vc_String(L"OWN_SHAPE2"), eq, shape);
    if (shapeApplies)
        addCriterion(query, vc_String(L"JOINTYPE1"), ne, vc_String(L"FLT"));
    addCriterion(query, vc_String(L"JOINTYPE1"), ne, vc_String());
    addCriterion(query, vc_String(L"JOINTYPE2"), ne, vc_String());
    if (!ignoreCpStandard && !isUndefined(left->standard2))
        addCriterion(query, vc_String(L"STANDARD2"), eq, left->standard2);
    if (typeCode == L"ZEL-PFLG" && (left->part || (right && right->part)))
        addCriterion(query, vc_String(L"TYPECLASS"), eq, vc_String(L"1"));
    return query;
}

namespace {

// Deletes the node's new part, takes it off the run's generated parts and frees the node.
void dropNewPart(owu_ConnectionManager& manager, ConnectionChainNode*& node)
{
    zel_PropertyObject* part = node->part;
    manager.generatedParts.remove(part);
    if (isValid(part))
        zel_ObjectDeleter().deleteObject(part, 0, false, false, true);
    delete node;
    node = nullptr;
}

// Turns the new part of the node so that a point fitting the left end faces left: 2 done; 0 when neither
// point fits (the part is deleted, taken off the generated parts, the node freed) or the points cannot be
// read (reported; the part stays for the run's clean-up and the node is freed).
int orientNewPart(owu_ConnectionManager& manager, ConnectionChainNode*& node, ConnectionChainNode* left)
{
    zel_PropertyObject* part = node->part;
    zel_ConnectionPoint* c0 = nullptr;
    zel_ConnectionPoint* c1 = nullptr;
    int fit = 0;
    const bool read = ow_model::guardAccess(
        part, kUnit, __LINE__,
        [&] {
            firstTwoPoints(part, c0, c1);
            if (manager.endJointTypesFit(left->end2, c0))
                fit = 1;
            else if (manager.endJointTypesFit(left->end2, c1))
                fit = 2;
        },
        kReportMode);
    if (!read) {
        delete node;
        node = nullptr;
        return 0;
    }
    if (fit == 0) {
        dropNewPart(manager, node);
        return 0;
    }
    zel_ConnectionPoint* end1 = fit == 1 ? c0 : c1;
    zel_ConnectionPoint* end2 = fit == 1 ? c1 : c0;
    const bool set = ow_model::guardAccess(
        part, kUnit, __LINE__,
        [&] {
            manager.setNodeEnd1(node, end1);
            manager.setNodeEnd2(node, end2);
        },
        kReportMode);
    if (!set) {
        delete node;
        node = nullptr;
        return 0;
    }
    return 2;
}

// A node without a part is of no use to the caller.
bool keepNode(ConnectionChainNode*& node)
{
    if (node && isValid(node->part))
        return true;
    delete node;
    node = nullptr;
    return false;
}

}  // namespace

int owu_ConnectionManager::generateFlange(const vc_String& typeCode, ConnectionChainNode* left,
                                          ConnectionChainNode* right, ConnectionChainNode*& node)
{
    node = nullptr;
    if (!left || !right || typeCode.isEmpty())
        return 0;
    const vc_String rating = getEndPressureRating(left->end2);
    const vc_String shape = getEndShape(left->end2);
    vc_TokenString query = flangeQuery(typeCode, left, right, rating, shape);
    vc_TokenString alternatives(vc_String(), vc_String(L","));
    if (!isUndefined(rating) && isValid(left->part)) {
        vc_String partStandard;
        ow_model::guardAccess(
            left->part, kUnit, __LINE__, [&] { partStandard = left->part->getPropertyValue(L"STANDARD"); },
            kReportMode);
        alternatives = pressureRatingAlternatives(rating, left->nominalSize2, left->standard2, partStandard);
    }
    node = createPartNode(typeCode, query, true, &alternatives, false);
    if (!keepNode(node))
        return 0;
    return orientNewPart(*this, node, left);
}

int owu_ConnectionManager::generateFitting(const vc_String& typeCode, ConnectionChainNode* left,
                                           ConnectionChainNode* right, ConnectionChainNode*& node)
{
    node = nullptr;
    if (!left || !right || typeCode.isEmpty())
        return 0;
    vc_TokenString query(vc_String(L"0;1"), vc_String(L";"));
    addCriterion(query, vc_String(L"DN"), vc_String(L"="), left->nominalSize2);
    node = createPartNode(typeCode, query, true, nullptr, false);
    if (!keepNode(node))
        return 0;

    zel_ConnectionPoint* c0 = nullptr;
    zel_ConnectionPoint* c1 = nullptr;
    firstTwoPoints(node->part, c0, c1);
    if (!(getEndNominalSize(c0) == left->nominalSize2)) {
        // A reducing fitting: ask by both nominal sizes.
        dropNewPart(*this, node);
        vc_TokenString sized(vc_String(L"0;1"), vc_String(L";"));
        addCriterion(sized, vc_String(L"DN1"), vc_String(L"="), left->nominalSize2);
        addCriterion(sized, vc_String(L"DN2"), vc_String(L"="), right->nominalSize1);
        node = createPartNode(typeCode, sized, true, nullptr, false);
        if (!keepNode(node))
            return 0;
    }
    return orientNewPart(*this, node, left);
}
