#pragma once
// A stored project in the definition database of the database-layer test world, with helpers that make world
// objects of a type code in it and lists of type numbers from codes.

#include "db_test_support.h"
#include "model_test_util.h"
#include "schema_fixture.h"

#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"

#include <initializer_list>
#include <vector>

class ow_TypeMaster;
class zel_Project;
class zel_WorldObject;

namespace projecttest {

class ProjectTest : public dbtest::SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static zel_Project* newProject();
    // A stored world object of the type, in the project (in no project when project is null).
    zel_WorldObject* world(const char* type);
    zel_WorldObject* worldIn(zel_Project* owner, const char* type);
    // The type numbers of the codes in the project's database, in order.
    zel_TypeNumberList types(std::initializer_list<const char*> codes);

    zel_Project* project = nullptr;
};

// The project's type masters, in link order.
std::vector<ow_TypeMaster*> mastersOf(zel_Project* project);

using modeltest::objectsOf;

}  // namespace projecttest
