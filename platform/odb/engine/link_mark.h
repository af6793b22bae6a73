#pragma once
// The link mark: a small value the store keeps beside every object row, in an indexed column, worked out from
// the row's own stored form whenever the row is written (by the store itself, in the statement that writes the
// row, so that no other writer exists and the mark is never older than its row). The program declares once
// which links it summarises (odb::declareLinkMark, PDOM.h): rows of the declared class and its subclasses are
// marked by whether those links are empty, so that a question such as "which objects have no major" is answered
// from the store's index without reading the objects.
//
// Mark values (the column):
//   NULL  not known: the row was written by a program without the declaration (or before the file had marks),
//         its class is not registered here, its stored layout is not the program's, or its bytes are damaged;
//   0     some decisive link is set, or the row is not of the declared class;
//   1     free: every link of the declaration is empty;
//   2     doubtful: no decisive link is set, but some doubtful one is.
// The store's index holds the rows whose mark is not 0.

#include "engine/registry.h"
#include "odb_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace odb {

constexpr int kMarkUnknown = -1;
constexpr int kMarkSet = 0;
constexpr int kMarkFree = 1;
constexpr int kMarkDoubtful = 2;

// What the mark of one class reads: the attribute indexes (in its ClassInfo) of the decisive and the doubtful
// links. `marked` false: the class is not of the declared kind (its mark is 0).
struct LinkMarkPlan {
    const ClassInfo* info = nullptr;
    bool marked = false;
    std::vector<std::size_t> decisive;
    std::vector<std::size_t> doubtful;
    // Every index of both, rising, and for each whether it is decisive: a row is read in one pass.
    std::vector<std::size_t> all;
    std::vector<char> allDecisive;
};

// True when the process declared a link mark.
bool linkMarkDeclared();
// The declaration as text (stored with the marks: a file whose marks were made under another declaration has
// them made again); empty without one.
const std::string& linkMarkSignature();

// The plan of a registered class; null when there is no declaration or the class's layout cannot be built.
// Plans live as long as the process.
const LinkMarkPlan* linkMarkPlan(PClass* cls);
// The plan for a row of a stored class: the class of that name registered here whose layout signature is the
// stored one; null (marks not known) otherwise.
const LinkMarkPlan* linkMarkPlanFor(const std::string& className, const std::string& storedLayout);

// The mark of a stored row (kMarkUnknown for damaged bytes) and of an object in memory.
int linkMarkOfRow(const LinkMarkPlan& plan, const void* data, std::size_t size) noexcept;
int linkMarkOfObject(const LinkMarkPlan& plan, const char* obj) noexcept;

}  // namespace odb
