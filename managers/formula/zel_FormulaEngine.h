#pragma once
// zel_FormulaEngine: the calculation manager that the managers' start-up
// installs in the global context. It takes over the operations that the
// object model asks of zel_CalculationManager and answers them with the
// engine's definitions of them (OCALCMGR*.cpp).

#include "zel_CalculationManager.h"

class zel_FormulaEngine : public zel_CalculationManager {
public:
    zel_FormulaEngine() = default;

    zel_Property* calculate(zel_PropertyObject* object, const zel_String& name, zel_Property* value) override
    {
        return zel_CalculationManager::calculate(object, name, value);
    }
    zel_Property* evaluate(zel_PropertyObject* object, const zel_UcString& formula, zel_Property* value,
                           bool designate) override
    {
        return zel_CalculationManager::evaluate(object, formula, value, designate);
    }
    zel_Property* linkedValue(zel_PropertyObject* object, const zel_String& name, zel_Property* value) override
    {
        return zel_CalculationManager::linkedValue(object, name, value);
    }
    zel_Property* subObjectValues(zel_PropertyObject* object, zel_Property* value, bool connected) override
    {
        return zel_CalculationManager::subObjectValues(object, value, connected);
    }
    zel_Property* majorObjectValues(zel_PropertyObject* object, zel_Property* value) override
    {
        return zel_CalculationManager::majorObjectValues(object, value);
    }
    zel_Property* structureGroupCount(zel_PropertyObject* object, zel_Property* value) override
    {
        return zel_CalculationManager::structureGroupCount(object, value);
    }
    zel_Property* subObjectGroups(zel_PropertyObject* object, zel_Property* value) override
    {
        return zel_CalculationManager::subObjectGroups(object, value);
    }
    zel_Property* calcCountable(zel_PropertyObject* object, zel_Property* value) override
    {
        return zel_CalculationManager::calcCountable(object, value);
    }
    zel_Property* calcCountAndFill(zel_PropertyObject* object, const zel_String& name, zel_Property* value) override
    {
        return zel_CalculationManager::calcCountAndFill(object, name, value);
    }
    zel_Property* calcCountAndFillGuarded(zel_PropertyObject* object, const zel_String& name,
                                          zel_Property* value) override
    {
        return zel_CalculationManager::calcCountAndFillGuarded(object, name, value);
    }
    void filterByCondition(zel_PropertyObject* reference, vc_Collection<zel_PropertyObject>& objects,
                           const zel_UcTokenString& condition) override
    {
        zel_CalculationManager::filterByCondition(reference, objects, condition);
    }
    // The condition lists of the library built-ins.
    void filterByConditions(zel_PropertyObject* owner, vc_Collection<zel_PropertyObject>& objects,
                            const zel_UcString& conditions) override
    {
        zel_CalculationManager::filterByConditions(owner, objects, conditions);
    }
    double nominalSizeToMillimetres(const zel_UcString& size) override
    {
        return zel_CalculationManager::nominalSizeToMillimetres(size);
    }
};
