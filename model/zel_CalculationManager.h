#pragma once
// zel_CalculationManager: the evaluator of calculated properties. One global
// instance, reached through the global context
// (ow_GlobalContext::calculationManager); the object model installs it at
// start-up.
//
// So far the evaluation of the formulas of linked properties
// (zel_CalculationManager_standins.cpp says what it leaves out).

class zel_Property;
class zel_PropertyObject;
class zel_UcString;

class zel_CalculationManager {
public:
    zel_CalculationManager() = default;
    zel_CalculationManager(const zel_CalculationManager&) = delete;
    zel_CalculationManager& operator=(const zel_CalculationManager&) = delete;
    virtual ~zel_CalculationManager() = default;

    // Evaluates the formula for the object. With designate set, a formula
    // that names a property of another object yields that property itself,
    // a new zel_Property owned by that object (released through it); when
    // the object has no such property, value is emptied and returned. With
    // designate clear, the designated value is copied into value, which is
    // returned. Null without object or value, or when the formula designates
    // no object.
    zel_Property* evaluate(zel_PropertyObject* object, const zel_UcString& formula, zel_Property* value,
                           bool designate);
};
