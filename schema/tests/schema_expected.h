#pragma once
// The class tables of the persistent schema, as data: per registered class
// or type its direct base, its super-class list, its attribute count and the
// attributes it declares, in order; the registration order; the inverse
// pairs of the two-way links. schema_test.cpp checks every registered class
// against these rows.
//
// A row lists only the attributes its class declares, as the tables do. The
// test builds the expected flattened layout itself: the base's layout first,
// then each own attribute; an embedded value (width and count 0) brings the
// layout of its type, each name prefixed with "Class::attr.". The stated
// count is checked against the count computed the same way and against the
// count the class object holds.
//
// Each data file adds its rows during static initialisation:
//   const bool added = schematest::addRows({ {"zel_Foo", "zel_PropertyObject",
//       {"PObject", "zel_PersistentObject", "zel_PropertyObject"}, 18,
//       {{"pBar", "o_4b", 4, 1}}}, ... });

#include <string>
#include <vector>

namespace schematest {

struct AttrRow {
    const char* name;  // as declared: "pName"
    const char* type;  // scalar type name, linked class, element type, or the embedded value's type
    int width;         // 0 for an embedded value
    int count;         // 1 or -1; 0 for an embedded value
};

enum class RowKind {
    Registered,  // a class or type the schema registers
    Abstract,    // registered, but no layout of its own (its descriptor has no object to describe)
    Binding,     // a base the binding provides (PObject, PBiLink ...): spliced in, not checked
    Value,       // embedded only, no class object (zel_Float)
};

struct ClassRow {
    const char* name;                 // the registered name: "zel_Project", "BiLink<zel_Project>"
    const char* base;                 // the direct base; null for none
    std::vector<const char*> supers;  // root first, the direct base last
    int count;                        // the stated attribute count
    std::vector<AttrRow> attrs;       // declared attributes, in order
    RowKind kind = RowKind::Registered;
};

// A pair of two-way link attributes that are each other's inverse.
struct PairRow {
    const char* classA;
    const char* attrA;
    const char* classB;
    const char* attrB;
};

// The super classes of the rows, root first.
inline const std::vector<const char*> kPersistent = {"PObject", "zel_PersistentObject"};
inline const std::vector<const char*> kProperty = {"PObject", "zel_PersistentObject", "zel_PropertyObject"};
inline const std::vector<const char*> kWithGraphic = {"PObject", "zel_PersistentObject", "zel_PropertyObject",
                                                      "zel_ObjectWithGraphic"};
inline const std::vector<const char*> kWorld = {"PObject", "zel_PersistentObject", "zel_PropertyObject",
                                                "zel_ObjectWithGraphic", "zel_WorldObject"};
inline const std::vector<const char*> kDocument = {
    "PObject", "zel_PersistentObject", "zel_PropertyObject", "zel_ObjectWithGraphic", "zel_WorldObject", "ow_Document"};
inline const std::vector<const char*> kCad = {"PObject", "zel_PersistentObject", "zel_PropertyObject",
                                              "zel_XCadObject"};
inline const std::vector<const char*> kGraphic = {"PObject", "zel_PersistentObject", "zel_PropertyObject",
                                                  "zel_XCadObject", "zel_XObjectGraphic"};
inline const std::vector<const char*> kBiLink = {"PObject", "PBiLink"};
inline const std::vector<const char*> kBiLinkVstr = {"PObject", "PBiLinkVstr"};
inline const std::vector<const char*> kList = {"PObject", "PVirtual", "VCollection"};

// Adds rows (at static initialisation); returns true.
bool addRows(std::vector<ClassRow> rows);
// Every row added, in the order added.
const std::vector<ClassRow>& allRows();

// The 91 registered names in the registration order.
extern const std::vector<std::string> kRegistrationOrder;
// The 17 inverse pairs in the order of registration.
extern const std::vector<PairRow> kInversePairs;

}  // namespace schematest
