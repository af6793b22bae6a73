#pragma once
// zel_SelectionManager: the process-wide service object of the object
// operations; here its unit duties, which the magnitudes need: the factors
// of a unit from the unit elements of the open project database (else of the
// definition database), and the factors between two units of the same base
// unit. It remembers whether the last look-up succeeded.

#include <atomic>

class zel_Float;
class zel_Magnitude;
class zel_RootProject;
class zel_UcString;

class zel_SelectionManager {
public:
    static zel_SelectionManager& instance();

    // True when the unit has an element: the factors are copied out and the
    // unit text becomes the element's base unit.
    bool unitFactors(zel_UcString& unit, zel_Float& mulFactor, zel_Float& addFactor);
    // True when both units are known and share their base unit. A value v
    // in the magnitude's unit is v * factor + offset in the target unit.
    bool conversionFactors(const zel_Magnitude& magnitude, const zel_UcString& target, zel_Float& factor,
                           zel_Float& offset);
    bool lastConversionOk() const { return m_lastConversionOk; }

    // The root project of the current project database: the first one
    // there; when there is none, a new one is made there (unless the
    // database may not be written) and the session is committed. Null
    // without a project database or on a database error (reported).
    zel_RootProject* storeObject();

private:
    zel_SelectionManager() = default;
    std::atomic<bool> m_lastConversionOk{true};
};
