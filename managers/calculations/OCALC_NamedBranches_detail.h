#pragma once
// The special branches of the named calculations that are kept in
// OCALC_NamedBranches_power.cpp, for the order table of
// OCALC_NamedBranches.cpp.

#include "OCALCMGR_detail.h"

#include <string>

namespace namedbranches_power {

zel_Property* powerFactor(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* cableSpecificationOjm(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* specification(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* current(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value);
zel_Property* apparentPower(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* secondApparentPower(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* reactivePower(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* trayFill(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value);
zel_Property* partsWeight(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* compensatedPowerFactor(zel_PropertyObject* object, const std::wstring&, zel_Property* value);
zel_Property* compensationPower(zel_PropertyObject* object, const std::wstring&, zel_Property* value);

}  // namespace namedbranches_power

using namespace namedbranches_power;
