#pragma once
// The test world of the list generator: a stored project with a small pipe
// plant whose values have each data type the fields format, the report and
// object template folders and the global configuration folder of the INI
// file, and helpers that write templates and read outputs back.
//
//   PL  ZEL-PLNT "PLANT-1"  DESCRIPTION "Water plant", the pipes under it (STRUCTURE)
//   P1  ZEL-PIPE "PIPE-1"   DESCRIPTION "Feed line", COUNT 3 (INTEGER),
//                           WEIGHT 12.5 (REAL), LENGTH 1500 mm (MAGNITUDE, unit mm), ZERO 0 (INTEGER)
//   P2  ZEL-PIPE "PIPE-2"   DESCRIPTION "Return line", COUNT 5, WEIGHT 7.25, LENGTH 2250 mm, ZERO 0
//   E   ZEL-PIPE "PIPE-3"   no values of its own, no sub objects
//
// The list property kChildren of PL answers P1 and P2; of E, an empty list.

#include "electric_test_world.h"

#include "zel_ListToRtf.h"
// The world's project and plant objects are used as property objects by
// every test of this world.
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <memory>
#include <string>

class ow_PropertyDefinition;

namespace listtest {

// The direct structure sub objects of the asking object, as a list property.
inline constexpr const char kChildren[] = "P_treeobjects.x;SUB;STRUCTURE;;;;;1";

class ListTest : public electrictest::ElectricTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The report path, the object template path and the global configuration
    // path point into the test folder.
    std::string extraIni() const override;

    // A definition of the property for the type in the definition database:
    // data type 1 INTEGER, 2 REAL, 3 MAGNITUDE (with its unit), 0 text.
    ow_PropertyDefinition* define(const char* name, const char* type, int dataType, const wchar_t* unit = nullptr);

    // The folders of the INI file (native paths, made by SetUp).
    std::string reportFolder() const { return dir.file("report"); }
    std::string objectRtfFolder() const { return dir.file("rtf"); }
    std::string cfgFolder() const { return dir.file("cfg"); }
    std::string outFolder() const { return dir.file("out"); }
    // Writes a file (folders made), bytes as given; its native path.
    static std::string writeFile(const std::string& path, const std::string& bytes);
    // The bytes of a file; empty when it cannot be read.
    static std::string readFile(const std::string& path);
    // A file of this folder's fixtures folder (tests/fixtures/<name>).
    static std::string fixture(const std::string& name);

    // A fresh generator (the one before it goes).
    zel_ListToRtf& newLister(bool pdf = false);
    zel_ListToRtf& lister() { return lister_ ? *lister_ : newLister(); }

    // The value text of a field result (empty for null), and its release
    // through the object, as the template processing does.
    static std::wstring textOf(zel_Property* value);
    static void release(zel_PropertyObject* object, zel_Property*& value);
    // Evaluates the field on the object: the result's value text (or
    // "<null>"), the result released; fieldText gets the attached text.
    std::wstring field(zel_PropertyObject* object, const wchar_t* expression, std::wstring* fieldText = nullptr);

    zel_WorldObject* PL = nullptr;
    zel_WorldObject* P1 = nullptr;
    zel_WorldObject* P2 = nullptr;
    zel_WorldObject* E = nullptr;

private:
    std::unique_ptr<zel_ListToRtf> lister_;
};

}  // namespace listtest
