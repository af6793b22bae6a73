#pragma once
// The named calculations kept in their own sources, listed in the order
// table of OCALC_NamedBranches.cpp. Each writes its result into value and
// returns it, or returns null when the keyword goes on to the later rows.

#include "OCALCMGR_detail.h"

#include <string>
#include <vector>

class zel_ConnectionPoint;

namespace calcmgr::named {

using Signature = zel_Property*(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value);

// The argument words of a calculation text: the text after "keyword=" when
// it begins so, else the whole text, split at ",".
zel_Formula::Words argumentsOf(const std::wstring& formula, const wchar_t* keyword);

// A property of the object, released with the holder. present(): the object
// has it; given(): present and its number is not the stored empty one
// (999999999, shown as "---").
class Given {
public:
    Given(zel_PropertyObject* object, const wchar_t* name) : m_object(object), m_value(fetch(object, name)) {}
    ~Given() { release(m_object, m_value); }
    Given(const Given&) = delete;
    Given& operator=(const Given&) = delete;
    bool present() const { return m_value != nullptr; }
    bool given() const { return m_value && m_value->doubleValue() != 999999999.0; }
    zel_Property& operator*() const { return *m_value; }
    zel_Property* operator->() const { return m_value; }
    std::wstring text() const { return m_value ? valueOf(m_value) : std::wstring(); }

private:
    zel_PropertyObject* m_object;
    zel_Property* m_value;
};

// The objects of a collection in order, without nulls.
std::vector<zel_PropertyObject*> listOf(vc_Collection<zel_PropertyObject>& found);
// The direct sub / major objects through the link kinds of the ";"-separated
// types (empty: every type).
std::vector<zel_PropertyObject*> subsOf(zel_PropertyObject* object, int kinds, const char* types);
std::vector<zel_PropertyObject*> majorsOf(zel_PropertyObject* object, int kinds, const char* types);
// Words ordered by character codes, each once.
std::vector<std::wstring> sortedOnce(std::vector<std::wstring> words);
// The type codes of a ":"-separated list (empty words dropped), and whether
// an object's type code is one of them.
std::vector<std::wstring> typeCodesOf(const std::wstring& list);
bool hasTypeIn(const std::vector<std::wstring>& codes, zel_PropertyObject* object);

// Whether the configuration switch QUINTAR is on.
bool quintarOn();

// The first property of that name on the source copied into value; false
// (value untouched) when the source lacks it.
bool copyFrom(zel_PropertyObject* source, const wchar_t* name, zel_Property* value);

// Cable location values.
Signature cableDevice;
Signature cableEndValue;
Signature cableRoomValue;
Signature cableScreen;
Signature roomScreen;

// Plant-number and list texts.
Signature deviceAndSupply;
Signature plantNumberHalf;
Signature relayPlantNumber;
Signature plantNumber;
Signature areaTerminalRanges;
Signature terminalRange;
Signature areaUsedCabinets;
Signature circuitUsedCabinets;
Signature areaSupplies;

// The calculated cable number.
Signature cableNumber;

// Lengths from end positions and inner lengths.
Signature endDistance;
Signature innerLengths;

// Cable sizing and protection texts; cable end designations.
Signature cableSizing;
Signature cableEndDesignation;
Signature wiringEndPlantNumber;

// Cable end cabinets, terminal circuit lists, bridges and contacts.
Signature cableEndCabinet;
Signature terminalSupplyCircuits;
Signature terminalConnectedValues;
Signature rowSupplyCircuits;
Signature bridgeInfo;
Signature contacts;

// The calculations of roll plans, chosen by the object's type and the
// result's name; returns the result in every case.
zel_Property* calculateRollProperty(zel_PropertyObject* object, zel_Property* value);

// Connection points: an object's points in stored order, the points
// connected to one, a point's owner and name, the object's point of a name;
// null and empty where there is none.
std::vector<zel_ConnectionPoint*> pointsOf(zel_PropertyObject* object);
std::vector<zel_ConnectionPoint*> connectedTo(zel_ConnectionPoint* point);
zel_PropertyObject* ownerOf(zel_ConnectionPoint* point);
std::wstring pointName(zel_ConnectionPoint* point);
zel_ConnectionPoint* namedPoint(zel_PropertyObject* object, const std::wstring& name);
// The value text of the object's property; present tells whether it has one.
std::wstring textOr(zel_PropertyObject* object, const std::wstring& name, bool& present);

// The end texts of a wire ("SHORT_DEV_FROM" ... "TERM_TO"); false for any
// other keyword.
bool wireEndText(zel_PropertyObject* wire, const std::string& keyword, zel_Property* value);
// "RASTER", "POSITION" and "PAGE" from the object's graphics.
void rasterPositions(zel_PropertyObject* object, zel_Property* value);
void terminalPositions(zel_PropertyObject* object, zel_Property* value);
void sheetsOf(zel_PropertyObject* object, zel_Property* value);

// Cabinet usage texts.
Signature rowUsedCabinet;
Signature terminalUsedCabinet;
Signature wireUsedCabinet;
Signature cabinetOverCables;
Signature areaNumber;
Signature feedingCabinets;
Signature switchedCircuits;

}  // namespace calcmgr::named
