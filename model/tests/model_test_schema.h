#pragma once
// The persistent classes of the object model and the layers below it, in the
// schema's registration order: what the object model's tests register
// instead of the whole schema, which also names the managers' classes.

#include <vector>

class PClass;

namespace modeltest {

std::vector<PClass*> modelClasses();

}  // namespace modeltest

// Registers modelClasses() with the database binding; a start-up function of
// the object model's test program.
void registerModelTestSchema();
