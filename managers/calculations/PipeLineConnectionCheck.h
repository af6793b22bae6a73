#pragma once
// The search behind the pipe-line connection texts ("PLINECONNECTION",
// "PLINEDNINFO"): from one connection point of a piping object along the
// connected points of its pipe line, in the P&ID drawings or in the 3-D
// model, to the first object of a target type, keeping the route it took, and
// the texts made of that route. Made for one evaluation and dropped after it.
//
// The search only reads the object model. Type codes are looked up in the
// project database's type manager without registering them, and objects'
// type numbers are read as they are stored: a read never writes. It walks
// with a stack of its own and keeps the objects entered in a hash set, so a
// line of any length neither exhausts the call stack nor costs more than
// linear time.

#include "odb_types.h"
#include "vc_ValueCollection.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class ow_TypeManager;
class zel_CalculationManager;
class zel_ConnectionPoint;
class zel_PropertyObject;
class zel_String;
class zel_UcTokenString;
template <class T>
class vc_Collection;

// The nominal size at the connection points of the piping connection
// manager's own kinds ("VCS-CPX1", "VCS-CPX2", numbered "VCS-CP..",
// "VCS-CPLC", and "VCS-CPSY" in its symbol mode). The manager stands above
// this layer and installs its answers at start-up; until then no point is of
// its kinds and a point's size is its owner's "DN".
class PipeEndNominalSizes {
public:
    virtual ~PipeEndNominalSizes() = default;
    virtual bool isConnectionPointType(zel_ConnectionPoint* point) = 0;
    virtual std::wstring getEndNominalSize(zel_ConnectionPoint* point) = 0;

    // The installed answers (the caller keeps ownership); null removes them.
    static void install(PipeEndNominalSizes* sizes);
    static PipeEndNominalSizes* installed();
};

// The application-wide attribute exchange of the reports, through which a
// tag is read under its report name. The report tools stand above this layer
// and install themselves at start-up; until then every property is read
// under its own name.
class ReportAttributeExchange {
public:
    // The kinds of output an exchange name is asked for.
    enum Kind { DRAWING = 0, REPORT = 1, FORMS = 2, VODUZU = 3 };

    virtual ~ReportAttributeExchange() = default;
    // The project whose exchange table is loaded; null when none.
    virtual zel_PropertyObject* project() = 0;
    // Attaches a project and loads its table when it is another one.
    virtual void setProject(zel_PropertyObject* project) = 0;
    // The name that stands for the property in output of the kind for
    // objects of the type: the property itself when the table maps nothing,
    // empty when it hides the property.
    virtual std::wstring exchangeName(const std::wstring& property, const zel_String& typeCode,
                                      const std::wstring& pattern, Kind kind) = 0;

    // The installed exchange (the caller keeps ownership); null removes it.
    static void install(ReportAttributeExchange* exchange);
    static ReportAttributeExchange* installed();
};

// The type numbers of a list of type codes as the project database's type
// manager gives them, looked up without registering a code. A code that the
// manager does not know yet is kept as a code: an object of it has no
// registered number either and is matched by its code, so the list answers
// as if the code had been given a number.
class PipeLineTypeNumbers {
public:
    // The ":"-separated codes of the text, in order; empty words give nothing.
    void appendCodes(ow_TypeManager* manager, const std::wstring& codes);
    void append(ow_TypeManager* manager, const zel_String& code);
    // Whether the object's type number (as stored, else its code's
    // registered number) is one of the list's.
    bool contains(zel_PropertyObject* object) const;
    bool empty() const { return m_numbers.count() == 0 && m_unregistered.empty(); }
    const vc_ValueCollection<o_2b>& numbers() const { return m_numbers; }

private:
    ow_TypeManager* m_manager = nullptr;
    vc_ValueCollection<o_2b> m_numbers;
    std::vector<std::string> m_unregistered;
};

// One element of a route: the object reached, the point it was reached at,
// and the point (of the object before) it was reached from. Owns none.
class PipingRouteWithCP {
public:
    virtual ~PipingRouteWithCP() = default;
    void setTarget(zel_PropertyObject* target) { m_target = target; }
    zel_PropertyObject* getTarget() const { return m_target; }
    void setArrivalPoint(zel_ConnectionPoint* point) { m_arrival = point; }
    zel_ConnectionPoint* getArrivalPoint() const { return m_arrival; }
    void setDeparturePoint(zel_ConnectionPoint* point) { m_departure = point; }
    zel_ConnectionPoint* getDeparturePoint() const { return m_departure; }
    // The target's tag ("PLANT_BMK" under its report name), "/" and the
    // arrival point's name; empty without a target or with an empty tag.
    std::wstring targetText() const;

private:
    zel_PropertyObject* m_target = nullptr;
    zel_ConnectionPoint* m_arrival = nullptr;
    zel_ConnectionPoint* m_departure = nullptr;
};

// The elements in the order the search recorded them, dead-end branches
// included; a search that succeeded ends with its target.
using PipingRoute = std::vector<PipingRouteWithCP>;

// What the search found from one object: a route per start point, keyed by
// the point's type code.
class NominalSizeDataWithCP {
public:
    virtual ~NominalSizeDataWithCP() = default;
    void setObject(zel_PropertyObject* object) { m_object = object; }
    zel_PropertyObject* getObject() const { return m_object; }
    // Stores the route under the key unless one is there already (the first
    // stays); true when stored.
    bool insertRoute(const std::wstring& key, PipingRoute route);
    const PipingRoute* route(const std::wstring& key) const;
    std::size_t routeCount() const { return m_routes.size(); }

    // The target text of the route's last element when its target is of one
    // of the types; empty otherwise.
    std::wstring connectionText(const std::wstring& key, const PipeLineTypeNumbers& targetTypes) const;
    // The nominal sizes along the route joined with " - ", each change of
    // size written once.
    std::wstring nominalSizeText(const std::wstring& key) const;
    // Appends the target of every element of the route, in order.
    void collectTargets(const std::wstring& key, vc_Collection<zel_PropertyObject>& targets) const;

private:
    zel_PropertyObject* m_object = nullptr;
    std::map<std::wstring, PipingRoute> m_routes;
};

// The nominal-size text of a connection point: the connection manager's end
// size for a point of its kinds, else its owner's "DN" value ("999999999"
// counts as none); empty without an owner.
std::wstring pointNominalSize(zel_ConnectionPoint* point);

// The value text of the object's property read under its report name: "---"
// when the value counts as empty, empty when the object lacks it or the
// exchange hides it.
std::wstring reportPropertyText(zel_PropertyObject* object, const std::wstring& name);

class PipeLineConnectionCheck {
public:
    using ObjectSet = std::unordered_set<zel_PropertyObject*>;

    // The drawing view types of the two models.
    static constexpr const char* kPidViewType = "ZELEPID";
    static constexpr const char* k3dViewType = "ZODIDOZO";

    // manager: the engine that answers drawing view types and conditions
    // (null: the global context's). Attaches the report attribute exchange
    // to the current project when it has none.
    explicit PipeLineConnectionCheck(zel_CalculationManager* manager = nullptr);
    PipeLineConnectionCheck(const PipeLineConnectionCheck&) = delete;
    PipeLineConnectionCheck& operator=(const PipeLineConnectionCheck&) = delete;
    ~PipeLineConnectionCheck();

    void setObject(zel_PropertyObject* object) { m_object = object; }
    // The argument words (separator ","): target types (":"-separated,
    // before an optional "."; "*" reads them from
    // NOMSIZEMAPPING_TARGET_OBJECTS), model kind, point name, excluded types
    // and, from the fifth word on, the condition alternatives. False, and
    // nothing taken over, without a type manager of the project database.
    bool parseArguments(const zel_UcTokenString& arguments);
    // Objects of the pipe line of these ":"-separated types are searched
    // from as well; false without a type manager.
    bool parseProcessTypes(const std::wstring& types);
    // Adds an object to search from, once.
    void addObject(zel_PropertyObject* object);
    // Settles the model, finds the pipe line and its objects shown in the
    // model kind(s) asked; false without an object.
    bool preparePipeLine();

    std::wstring getModelKind() const { return m_modelKind; }
    std::wstring getPointName() const { return m_pointName; }
    bool isIn3d() const { return m_in3d; }
    void setIn3d(bool in3d) { m_in3d = in3d; }
    void setPipeLine(zel_PropertyObject* line) { m_pipeLine = line; }
    zel_PropertyObject* getPipeLine() const { return m_pipeLine; }
    const std::vector<zel_PropertyObject*>& lineObjects(bool in3d) const { return in3d ? m_objects3d : m_pidObjects; }
    const std::vector<zel_PropertyObject*>& processObjects() const { return m_processObjects; }

    // One record per object searched from, appended to the 3-D records or
    // the P&ID records.
    void searchRoutes(bool in3d);
    // The search from one point of the start object: the first object of a
    // target type reached (null when none), with the objects entered added
    // to visited and the elements recorded appended to route. Objects of the
    // excluded types are never entered; only points visible in the model
    // kind are followed; lineObjects are the pipe line's objects there.
    zel_PropertyObject* searchFromPoint(zel_PropertyObject* start, zel_ConnectionPoint* point, ObjectSet& visited,
                                        const PipeLineTypeNumbers& excludedTypes,
                                        const PipeLineTypeNumbers& targetTypes, const std::string& modelKind,
                                        const zel_UcTokenString& conditions, const ObjectSet& lineObjects,
                                        PipingRoute& route);

    std::size_t recordCount(bool in3d) const { return (in3d ? m_records3d : m_pidRecords).size(); }
    const NominalSizeDataWithCP* record(std::size_t index, bool in3d) const;

    // The texts for the named point of the record at the index; empty for
    // the point name "*", an index out of range or a point the object lacks.
    std::wstring connectionText(std::size_t index, bool in3d) const;
    std::wstring nominalSizeText(std::size_t index, bool in3d) const;
    // Appends the targets of that route, in order; nothing where the texts
    // are empty for those reasons.
    void collectTargets(std::size_t index, bool in3d, vc_Collection<zel_PropertyObject>& targets) const;

private:
    struct Walk;
    const NominalSizeDataWithCP* chosenRecord(std::size_t index, bool in3d, std::wstring& key) const;
    bool shownIn(zel_PropertyObject* object, const char* viewType) const;
    void collectShown(const char* viewType, std::vector<zel_PropertyObject*>& into, bool in3d);

    zel_CalculationManager* m_manager;
    bool m_in3d = false;
    zel_PropertyObject* m_object = nullptr;
    zel_PropertyObject* m_pipeLine = nullptr;
    std::wstring m_modelKind;
    std::wstring m_pointName = L"*";
    PipeLineTypeNumbers m_excludedTypes;
    PipeLineTypeNumbers m_targetTypes;
    // The condition alternatives, separated by ","; empty for none.
    std::wstring m_conditions;
    std::vector<zel_PropertyObject*> m_pidObjects;
    std::vector<zel_PropertyObject*> m_objects3d;
    PipeLineTypeNumbers m_processTypes;
    std::vector<zel_PropertyObject*> m_processObjects;
    ObjectSet m_processed;
    std::vector<std::unique_ptr<NominalSizeDataWithCP>> m_pidRecords;
    std::vector<std::unique_ptr<NominalSizeDataWithCP>> m_records3d;
};
