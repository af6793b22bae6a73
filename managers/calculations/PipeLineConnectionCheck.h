#pragma once
// The search behind the pipe-line connection texts: from one connection point
// of a piping object along the connected points of its pipe line, in the P&ID
// drawings or in the 3-D model, to the first object of a target type, keeping
// the route it took. Made for one evaluation and dropped after it; it only
// reads the object model.

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class zel_CalculationManager;
class zel_ConnectionPoint;
class zel_PropertyObject;

// One element of a route: the object reached, the point it was reached at,
// and the point (of the object before) it was reached from.
class PipingRouteWithCP {
public:
    virtual ~PipingRouteWithCP() = default;
    void setTarget(zel_PropertyObject* target) { m_target = target; }
    zel_PropertyObject* getTarget() const { return m_target; }
    void setArrivalPoint(zel_ConnectionPoint* point) { m_arrival = point; }
    zel_ConnectionPoint* getArrivalPoint() const { return m_arrival; }
    void setDeparturePoint(zel_ConnectionPoint* point) { m_departure = point; }
    zel_ConnectionPoint* getDeparturePoint() const { return m_departure; }
    // The target's plant identifier ("---" when its value is empty), "/" and
    // the arrival point's name; empty without a target or identifier.
    std::wstring targetText() const;

private:
    zel_PropertyObject* m_target = nullptr;
    zel_ConnectionPoint* m_arrival = nullptr;
    zel_ConnectionPoint* m_departure = nullptr;
};

using PipingRoute = std::vector<PipingRouteWithCP>;

// What the search found from one object: a route per start point, keyed by
// the point's type code (the first route stored under a key stays).
class NominalSizeDataWithCP {
public:
    virtual ~NominalSizeDataWithCP() = default;
    void setObject(zel_PropertyObject* object) { m_object = object; }
    zel_PropertyObject* getObject() const { return m_object; }
    void insertRoute(const std::wstring& key, PipingRoute route) { m_routes.emplace(key, std::move(route)); }
    const PipingRoute* route(const std::wstring& key) const;
    // The target text of the route's last element when that element's target
    // is of one of the types; empty otherwise.
    std::wstring connectionText(const std::wstring& key, const std::vector<std::wstring>& targetTypes) const;
    // The nominal sizes along the route, a change of size written once.
    std::wstring nominalSizeText(const std::wstring& key) const;

private:
    zel_PropertyObject* m_object = nullptr;
    std::map<std::wstring, PipingRoute> m_routes;
};

// The nominal-size text of a connection point: its owner's "DN" value,
// empty for the stored empty number 999999999 or without an owner.
std::wstring pointNominalSize(zel_ConnectionPoint* point);

class PipeLineConnectionCheck {
public:
    explicit PipeLineConnectionCheck(zel_CalculationManager* manager) : m_manager(manager) {}

    void setObject(zel_PropertyObject* object) { m_object = object; }
    // The argument words: target types (before an optional "."; "*" reads
    // them from NOMSIZEMAPPING_TARGET_OBJECTS), model kind, point name, stop
    // types and, from the fifth word on, the condition alternatives.
    bool parseArguments(const std::vector<std::wstring>& words);
    // Objects of the pipe line of these ":"-separated types are searched from
    // as well.
    bool parseProcessTypes(const std::wstring& types);
    void addObject(zel_PropertyObject* object);
    // Finds the pipe line and its objects shown in the model kind(s) asked;
    // false without an object.
    bool preparePipeLine();
    const std::wstring& getModelKind() const { return m_modelKind; }
    const std::wstring& getPointName() const { return m_pointName; }
    bool isIn3d() const { return m_in3d; }
    void setIn3d(bool in3d) { m_in3d = in3d; }
    void setPipeLine(zel_PropertyObject* line) { m_pipeLine = line; }
    // One record per object searched from, in the 3-D or the P&ID records.
    void searchRoutes(bool in3d);
    // The texts of the record at the index for the named point; empty for
    // "*", an index out of range or a point the object lacks.
    std::wstring connectionText(std::size_t index, bool in3d) const;
    std::wstring nominalSizeText(std::size_t index, bool in3d) const;

private:
    struct Search;
    const NominalSizeDataWithCP* record(std::size_t index, bool in3d, std::wstring& key) const;
    bool shownIn(zel_PropertyObject* object, const std::string& kind) const;
    void collectShown(const std::string& kind, std::vector<zel_PropertyObject*>& into, bool asked3d);

    zel_CalculationManager* m_manager;
    bool m_in3d = false;
    zel_PropertyObject* m_object = nullptr;
    zel_PropertyObject* m_pipeLine = nullptr;
    std::wstring m_modelKind;
    std::wstring m_pointName = L"*";
    std::vector<std::wstring> m_excludedTypes;
    std::vector<std::wstring> m_targetTypes;
    std::vector<std::wstring> m_conditions;
    std::vector<zel_PropertyObject*> m_pidObjects;
    std::vector<zel_PropertyObject*> m_objects3d;
    std::vector<std::wstring> m_processTypes;
    std::vector<zel_PropertyObject*> m_processObjects;
    std::vector<NominalSizeDataWithCP> m_pidRecords;
    std::vector<NominalSizeDataWithCP> m_records3d;
};
