#pragma once
// zel_SelectionManager: the process-wide service object of the object
// operations. It holds the lines of the environment's map files (how
// property values travel across connections), sorted for look-up by object
// type and connection point; finds the factors of a unit from the unit
// elements of the open project database (else of the definition database),
// the factors between two units of the same base unit, and the unit at the
// end of a typed text; and remembers whether the last look-up succeeded.
// The map entries are read on first use, once per process until cleared.

#include "vc_Collection.h"

#include <atomic>

class zel_Float;
class zel_Magnitude;
class vc_String;
class zel_MapEntry;
class zel_RootProject;
class zel_String;
class zel_UcString;

class zel_SelectionManager {
public:
    static zel_SelectionManager& instance();
    ~zel_SelectionManager();

    // --- map entries ---
    // Appends (not owned) the entries of the object type and connection
    // point, in their stored order; reads the map files first when no entry
    // is held.
    void findMapEntries(const zel_String& type, const zel_String& point, vc_Collection<zel_MapEntry>& entries);
    // The held entry equal to key (by type and point only, unless full), or
    // null; position is the hit or where key belongs.
    zel_MapEntry* findMapEntry(const zel_MapEntry& key, int& position, bool full);
    // Reads the map files once: comment lines skipped, repeated lines kept once.
    void loadMapFiles();
    // The next look-up reads the map files again.
    void clearMapEntries();

    // True when the unit has an element: the factors are copied out and the
    // unit text becomes the element's base unit.
    bool unitFactors(zel_UcString& unit, zel_Float& mulFactor, zel_Float& addFactor);
    // True when both units are known and share their base unit. A value v
    // in the magnitude's unit is v * factor + offset in the target unit.
    bool conversionFactors(const zel_Magnitude& magnitude, const zel_UcString& target, zel_Float& factor,
                           zel_Float& offset);
    bool lastConversionOk() const { return m_lastConversionOk; }
    // Splits a typed text into its value and the shortest run of trailing
    // words that names a unit ("12 kg m" gives "12 kg" and "m" when m is a
    // unit); the first word is never part of the unit. False, with the
    // outputs unchanged, when no unit is found.
    bool splitValueAndUnit(const vc_String& text, vc_String& value, vc_String& unit);

    // The root project of the current project database: the first one
    // there; when there is none, a new one is made there (unless the
    // database may not be written) and the session is committed. Null
    // without a project database or on a database error (reported).
    zel_RootProject* storeObject();

private:
    zel_SelectionManager() = default;
    std::atomic<bool> m_lastConversionOk{true};
    vc_Collection<zel_MapEntry> m_mapEntries;  // owned, sorted by full comparison
};
