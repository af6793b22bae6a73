#include "project_test_support.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "ow_TypeMaster.h"
#include "zel_ChangeNotices.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

namespace projecttest {

void ProjectTest::SetUp()
{
    SessionTest::SetUp();
    project = newProject();
}

void ProjectTest::TearDown()
{
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    zel_ChangeNotices::current()->flush(false);
    SessionTest::TearDown();
}

zel_Project* ProjectTest::newProject()
{
    return new (PClassObject<zel_Project>::Pointer()) zel_Project;
}

zel_WorldObject* ProjectTest::world(const char* type)
{
    return worldIn(project, type);
}

zel_WorldObject* ProjectTest::worldIn(zel_Project* owner, const char* type)
{
    auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    if (owner)
        owner->addWorldObject(object);
    return object;
}

zel_TypeNumberList ProjectTest::types(std::initializer_list<const char*> codes)
{
    zel_TypeNumberList numbers;
    for (const char* code : codes)
        numbers.append(project->typeManager()->typeNumber(zel_String(code)));
    return numbers;
}

std::vector<ow_TypeMaster*> mastersOf(zel_Project* project)
{
    std::vector<ow_TypeMaster*> masters;
    const auto& links = project->*SCHEMA_MEMBER(zel_Project, pTypeMasters);
    for (std::size_t i = 0; i < links.size(); ++i)
        masters.push_back(links.relative(i));
    return masters;
}

}  // namespace projecttest
