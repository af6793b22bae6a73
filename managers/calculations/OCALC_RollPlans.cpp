// The calculations of roll plans: a roll's running number along the plan,
// the count of inner and outer rolls at or below an object, a roll's centre
// from its neighbour's (or as given), and the angle a segment's rolls span.
// Objects of a roll plan have type codes that begin "WUB-".

#include "OCALC_named.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace calcmgr;

namespace calcmgr::named {

namespace {

const char* const kSections = "WUB-HORI;WUB-DIRC;WUB-GARC;WUB-SEG0;WUB-BEND;WUB-VRAK;WUB-KOKR;WUB-KOKG";

std::vector<zel_PropertyObject*> majorsOf(zel_PropertyObject* object, const std::string& types)
{
    return named::majorsOf(object, ow_LinkKind::STRUCTURE, types.c_str());
}

std::vector<zel_PropertyObject*> contentsOf(zel_PropertyObject* object)
{
    return subsOf(object, ow_LinkKind::STRUCTURE, "");
}

// The numbers read during one request. Every roll's centre reads its
// neighbour's, and finding a neighbour reads the number of every roll of the
// plan; read afresh each time, a chain of n rolls would read the plan's
// numbers n times over. Nothing changes while a request runs, so each
// number (and each count) is read once per outermost request; the values are
// forgotten when it ends.
class RequestValues {
public:
    RequestValues() { ++depth(); }
    ~RequestValues()
    {
        if (--depth() == 0)
            values().clear();
    }
    RequestValues(const RequestValues&) = delete;
    RequestValues& operator=(const RequestValues&) = delete;

    // The integer of the object's property, or nothing when it lacks it.
    static std::optional<int> integer(zel_PropertyObject* object, const wchar_t* name)
    {
        const auto key = std::make_pair(object, std::wstring(name));
        const auto found = values().find(key);
        if (found != values().end())
            return found->second;
        Given read(object, name);
        std::optional<int> number;
        if (read.present())
            number = read->intValue();
        values()[key] = number;
        return number;
    }

private:
    struct KeyHash {
        std::size_t operator()(const std::pair<zel_PropertyObject*, std::wstring>& key) const
        {
            return std::hash<zel_PropertyObject*>()(key.first) ^ std::hash<std::wstring>()(key.second);
        }
    };
    using Values = std::unordered_map<std::pair<zel_PropertyObject*, std::wstring>, std::optional<int>, KeyHash>;
    static int& depth()
    {
        thread_local int nesting = 0;
        return nesting;
    }
    static Values& values()
    {
        thread_local Values cached;
        return cached;
    }
};

struct Containers {
    zel_PropertyObject* segment = nullptr;
    zel_PropertyObject* section = nullptr;
    zel_PropertyObject* plan = nullptr;
};

Containers locateRollContainers(zel_PropertyObject* object)
{
    Containers found;
    std::string withSegments("WUB-SEGM;");
    withSegments += kSections;
    std::vector<zel_PropertyObject*> above = majorsOf(object, withSegments);
    if (!above.empty() && typeIs(above.front(), "WUB-SEGM")) {
        found.segment = above.front();
        above = majorsOf(found.segment, kSections);
    }
    if (!above.empty()) {
        found.section = above.front();
        const std::vector<zel_PropertyObject*> plans = majorsOf(found.section, "WUB-RPLN");
        if (!plans.empty())
            found.plan = plans.front();
    }
    return found;
}

// Where a section stands along the plan; the two first kinds share place 0.
int sectionPlace(zel_PropertyObject* section)
{
    static const char* const order[] = {"WUB-KOKR", "WUB-KOKG", "WUB-VRAK", "WUB-BEND",
                                        "WUB-SEG0", "WUB-GARC", "WUB-DIRC", "WUB-HORI"};
    for (int i = 0; i < 8; ++i)
        if (typeIs(section, order[i]))
            return i < 2 ? 0 : i - 1;
    return -1;
}

zel_PropertyObject* findNeighbourRoll(zel_PropertyObject* roll)
{
    const Containers at = locateRollContainers(roll);
    const std::optional<int> number = RequestValues::integer(roll, L"ROLLNR");
    Given side(roll, L"ROLLTYPE");
    if (!number || !at.plan || !at.section || !side.present())
        return nullptr;
    const int target = typeIs(at.section, "WUB-HORI") ? *number - 1 : *number + 1;
    const std::wstring rollSide = side.text();
    vc_Collection<zel_PropertyObject> all;
    at.plan->collectObjectsBySpec(all, zel_TokenString("xy;SUB;STRUCTURE;;", ";"), 0);
    for (zel_PropertyObject* other : listOf(all)) {
        if (!typeIs(other, "WUB-ROLL"))
            continue;
        const std::optional<int> otherNumber = RequestValues::integer(other, L"ROLLNR");
        if (!otherNumber || *otherNumber != target)
            continue;
        Given otherSide(other, L"ROLLTYPE");
        if (otherSide.present() && otherSide.text() == rollSide)
            return other;
    }
    return nullptr;
}

// The rolls of one side at or below the object; the walk keeps its own stack.
int countRollsOfType(zel_PropertyObject* object, bool inner)
{
    int counter = 0;
    std::vector<zel_PropertyObject*> pending{object};
    while (!pending.empty()) {
        zel_PropertyObject* at = pending.back();
        pending.pop_back();
        if (typeIs(at, "WUB-ROLL")) {
            Given side(at, L"ROLLTYPE");
            if (side.present() && side.text() == (inner ? L"I" : L"O"))
                ++counter;
            continue;
        }
        const std::vector<zel_PropertyObject*> contents = contentsOf(at);
        pending.insert(pending.end(), contents.rbegin(), contents.rend());
    }
    return counter;
}

int rollRankInSegment(zel_PropertyObject* roll, zel_PropertyObject* segment)
{
    if (!typeIs(segment, "WUB-SEGM"))
        return 0;
    const std::vector<zel_PropertyObject*> contents = contentsOf(segment);
    bool inSegment = false;
    for (zel_PropertyObject* other : contents)
        inSegment = inSegment || other == roll;
    Given place(roll, L"ROLLSEGNR");
    if (!inSegment || !place.present())
        return 0;
    Given side(roll, L"ROLLTYPE");
    int rank = 1;
    for (zel_PropertyObject* other : contents) {
        if (other == roll)
            continue;
        Given otherPlace(other, L"ROLLSEGNR");
        Given otherSide(other, L"ROLLTYPE");
        if (otherPlace.present() && otherSide.present() && side.present() &&
            otherPlace->intValue() < place->intValue() && otherSide.text() == side.text())
            ++rank;
    }
    return rank;
}

int countRollsBeforeSegment(zel_PropertyObject* roll, const Containers& at)
{
    Given side(roll, L"ROLLTYPE");
    if (!side.present() || !at.segment || !at.section || !at.plan)
        return 0;
    const wchar_t* count = side.text() == L"I" ? L"ROLLCOUNTIN" : L"ROLLCOUNTOUT";
    int sum = 0;
    Given segmentPlace(at.segment, L"SEGNR");
    for (zel_PropertyObject* other : contentsOf(at.section)) {
        Given otherPlace(other, L"SEGNR");
        if (!otherPlace.present() || !segmentPlace.present() || otherPlace->intValue() >= segmentPlace->intValue())
            continue;
        if (const std::optional<int> rolls = RequestValues::integer(other, count))
            sum += *rolls;
    }
    const int place = sectionPlace(at.section);
    for (zel_PropertyObject* other : contentsOf(at.plan)) {
        const int otherPlace = sectionPlace(other);
        if (otherPlace < 0 || otherPlace >= place)
            continue;
        if (const std::optional<int> rolls = RequestValues::integer(other, count))
            sum += *rolls;
    }
    return sum;
}

// A roll's centre coordinate (x, else y) from its neighbour's, or as given.
double rollCentre(zel_PropertyObject* roll, zel_PropertyObject* neighbour, bool x)
{
    const Containers at = locateRollContainers(roll);
    if (typeIs(at.section, "WUB-DIRC") || typeIs(at.section, "WUB-BEND")) {
        Given given(roll, x ? L"POSITION_X" : L"POSITION_Y");
        if (given.present())
            return given->doubleValue();
    }
    if (!neighbour)
        return 0.0;
    Given radius(at.plan, L"BOGRAD");
    Given offset(at.plan, L"NEUT_GD");
    Given number(roll, L"ROLLNR");
    Given neighbourNumber(neighbour, L"ROLLNR");
    Given nx(neighbour, L"CALCPOSITION_X");
    Given ny(neighbour, L"CALCPOSITION_Y");
    Given diameter(roll, L"DIAMETER");
    Given neighbourDiameter(neighbour, L"DIAMETER");
    Given side(roll, L"ROLLTYPE");
    Given pitch(roll, L"PITCH");
    Given neighbourPitch(neighbour, L"PITCH");
    Given step(roll, L"DELTAARC");
    const bool neighbourPlaced = locateRollContainers(neighbour).section != nullptr;
    if (!at.plan || !radius.present() || !offset.present() || !number.present() || !neighbourNumber.present() ||
        !nx.present() || (!x && !ny.present()) || !diameter.present() || !neighbourDiameter.present() ||
        !side.present() || !pitch.present() || !neighbourPitch.present() || !step.present() || !neighbourPlaced)
        return 0.0;
    const double xn = nx->doubleValue();
    const double yn = x ? 0.0 : ny->doubleValue();
    const double d = diameter->doubleValue();
    const double dn = neighbourDiameter->doubleValue();
    const double p = pitch->doubleValue();
    const bool outer = side.text() == L"O";
    if (typeIs(at.section, "WUB-HORI"))
        return x ? xn + p + d / 2 : (outer ? yn + dn / 2 - d / 2 : yn - dn / 2 + d / 2);
    if (typeIs(at.section, "WUB-VRAK") || typeIs(at.section, "WUB-KOKR") || typeIs(at.section, "WUB-KOKG"))
        return x ? (outer ? xn + dn / 2 - d / 2 : xn - dn / 2 + d / 2) : yn + p + d / 2;
    if (typeIs(at.section, "WUB-SEG0") || typeIs(at.section, "WUB-GARC")) {
        const double big = radius->doubleValue();
        const double inner = big - offset->doubleValue();
        const double r = outer ? big + d / 2 : inner - d / 2;
        const double rn = outer ? big + dn / 2 : inner - dn / 2;
        const double alpha = std::asin(xn / rn);
        double beta = step->doubleValue();
        if (p != 0.0) {
            const double c = p + dn / 2;
            beta = std::acos((r * r + rn * rn - c * c) / (2 * r * rn));
        }
        const double theta = std::fabs(beta) + std::fabs(alpha);
        const double halfPi = 1.5707963267948966;
        return x ? -r * std::cos(halfPi - theta) : -r * std::sin(halfPi - theta);
    }
    return 0.0;
}

double calcRollCentreX(zel_PropertyObject* roll, zel_PropertyObject* neighbour)
{
    return rollCentre(roll, neighbour, true);
}

double calcRollCentreY(zel_PropertyObject* roll, zel_PropertyObject* neighbour)
{
    return rollCentre(roll, neighbour, false);
}

void setReal(zel_Property* value, double number)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.20lf", number);
    value->setValue(vc_String(text).wstr().c_str());
}

void segmentAngle(zel_PropertyObject* segment, zel_Property* value)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    zel_PropertyObject* first = nullptr;
    zel_PropertyObject* last = nullptr;
    const std::vector<zel_PropertyObject*> contents = contentsOf(segment);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        Given px(contents[i], L"POSITION_X");
        Given py(contents[i], L"POSITION_Y");
        if (!px.present() || !py.present())
            continue;
        const double x = px->doubleValue();
        const double y = py->doubleValue();
        if (i == 0) {
            first = last = contents[i];
            x1 = x2 = x;
            y1 = y2 = y;
        } else if (x1 >= x && y >= y1) {
            first = contents[i];
            x1 = x;
            y1 = y;
        } else if (x >= x2 && y2 >= y) {
            last = contents[i];
            x2 = x;
            y2 = y;
        }
    }
    zel_PropertyObject* plan = locateRollContainers(segment).plan;
    if (!first || !last || !plan)
        return;
    double correction = 0.0;
    Given d1(first, L"DIAMETER");
    Given d2(last, L"DIAMETER");
    Given radius(plan, L"BOGRAD");
    if (d1.present() && d2.present() && radius.present()) {
        const double r = radius->doubleValue();
        const double h1 = d1->doubleValue() / 2;
        const double h2 = d2->doubleValue() / 2;
        correction = std::fabs(std::atan(h1 / (h1 + r))) + std::fabs(std::atan(h2 / (h2 + r)));
    }
    setReal(value, std::atan(x1 / y1) - std::atan(x2 / y2) + correction);
}

}  // namespace

zel_Property* calculateRollProperty(zel_PropertyObject* object, zel_Property* value)
{
    if (!object || !value)
        return value;
    const RequestValues request;
    const std::wstring name = ws(value->name());
    const bool roll = typeIs(object, "WUB-ROLL");
    if (roll && (name == L"CALCPOSITION_X" || name == L"CALCPOSITION_Y")) {
        zel_PropertyObject* neighbour = findNeighbourRoll(object);
        setReal(value,
                name == L"CALCPOSITION_X" ? calcRollCentreX(object, neighbour) : calcRollCentreY(object, neighbour));
    } else if (roll && name == L"ROLLNR") {
        const Containers at = locateRollContainers(object);
        value->setIntValue(rollRankInSegment(object, at.segment) + countRollsBeforeSegment(object, at));
    } else if (name == L"ROLLCOUNTIN" || name == L"ROLLCOUNTOUT") {
        value->setIntValue(countRollsOfType(object, name == L"ROLLCOUNTIN"));
    } else if (typeIs(object, "WUB-SEGM") && name == L"ANGLE_ABS") {
        segmentAngle(object, value);
    }
    return value;
}

}  // namespace calcmgr::named
