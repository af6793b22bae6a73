// Named and logistic containers on a real database: adding without
// doubles, removing every link of an object, the done container of a task
// container, and the error entries of a check result.

#include "managers_test_support.h"

#include "PClass.h"
#include "PLink.h"
#include "ow_GlobalContext.h"
#include "ow_LogiContainer.h"
#include "ow_NamedContainer.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using managerstest::ManagersDbTest;

class ContainerTest : public ManagersDbTest {
protected:
    zel_WorldObject* plant()
    {
        m_dom->set_default_db("plant.prj");
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        m_dom->set_default_db("plant.sys");
        return object;
    }
    ow_NamedContainer* container(const char* type)
    {
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer();
        made->setType(type);
        m_dom->set_default_db("plant.sys");
        return made;
    }
    static std::size_t collected(ow_NamedContainer* c)
    {
        vc_Collection<zel_PropertyObject> objects;
        c->collectObjects(objects);
        return objects.count();
    }
};

TEST_F(ContainerTest, AddingLeavesOutWhatTheContainerHolds)
{
    ow_NamedContainer* paste = container("CTN-PASTE");
    std::vector<zel_WorldObject*> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(plant());
    paste->addObject(objects[0]);
    paste->addObject(objects[0]);  // addObject does not look
    EXPECT_EQ(paste->objects().size(), 2u);

    vc_Collection<zel_PropertyObject> wanted;
    for (zel_WorldObject* o : objects)
        wanted.append(o);
    paste->addObjects(wanted);
    // The collection keeps what was added, in its order.
    ASSERT_EQ(wanted.count(), 4u);
    for (std::uint32_t i = 0; i < wanted.count(); ++i)
        EXPECT_EQ(wanted.at(i), objects[i + 1]);
    EXPECT_EQ(paste->objects().size(), 6u);

    // Adding them again adds nothing.
    vc_Collection<zel_PropertyObject> again;
    for (zel_WorldObject* o : objects)
        again.append(o);
    paste->addObjects(again);
    EXPECT_EQ(again.count(), 0u);
    EXPECT_EQ(paste->objects().size(), 6u);

    // Every link of an object goes at once.
    paste->removeObject(objects[0]);
    EXPECT_EQ(paste->objects().size(), 4u);
    paste->removeObject(objects[0]);
    EXPECT_EQ(paste->objects().size(), 4u);
    paste->clearObjects();
    EXPECT_EQ(paste->objects().size(), 0u);
}

TEST_F(ContainerTest, ManyObjectsAreAddedOnceEach)
{
    ow_NamedContainer* report = container("CTN-REPO");
    vc_Collection<zel_PropertyObject> wanted;
    std::vector<zel_WorldObject*> objects;
    for (int i = 0; i < 3000; ++i)
        objects.push_back(plant());
    for (int round = 0; round < 2; ++round)
        for (zel_WorldObject* o : objects)
            wanted.append(o);
    // The same object twice in one collection: both are new to the container.
    report->addObjects(wanted);
    EXPECT_EQ(wanted.count(), 6000u);
    vc_Collection<zel_PropertyObject> more;
    for (zel_WorldObject* o : objects)
        more.append(o);
    more.append(plant());
    report->addObjects(more);
    EXPECT_EQ(more.count(), 1u);
    EXPECT_EQ(report->objects().size(), 6001u);
}

TEST_F(ContainerTest, TheDoneContainerOfATaskContainer)
{
    ow_NamedContainer* task = container("CTN-TASK");
    // No objects: no done container either.
    task->updateProgress();
    EXPECT_EQ(task->objects().size(), 0u);

    vc_Collection<zel_PropertyObject> objects;
    for (int i = 0; i < 10; ++i)
        objects.append(plant());
    vc_Collection<zel_PropertyObject> copy;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        copy.append(objects.at(i));
    task->addObjects(copy);
    vc_Collection<zel_PropertyObject> done;
    for (std::uint32_t i = 0; i < 3; ++i)
        done.append(objects.at(i));
    task->setObjectsDone(done, true);

    ow_NamedContainer* doneContainer = task->subContainer("CTN-DONE");
    ASSERT_NE(doneContainer, nullptr);
    EXPECT_EQ(doneContainer->objects().size(), 3u);
    // The done container is held, but not one of the task's objects.
    EXPECT_EQ(task->objects().size(), 11u);
    EXPECT_EQ(collected(task), 10u);

    vc_Collection<zel_PropertyObject> undone;
    undone.append(objects.at(1));
    task->setObjectsDone(undone, false);
    EXPECT_EQ(doneContainer->objects().size(), 2u);

    task->clearObjects();
    EXPECT_EQ(task->objects().size(), 0u);

    // Only task containers have sub-containers.
    ow_NamedContainer* paste = container("CTN-PASTE");
    EXPECT_EQ(paste->subContainer("CTN-DONE"), nullptr);
    EXPECT_EQ(paste->objects().size(), 0u);
}

TEST_F(ContainerTest, TheErrorsOfACheckResult)
{
    m_dom->set_default_db("plant.prj");
    auto* result = new (PClassObject<ow_LogiContainer>::Pointer()) ow_LogiContainer();
    zel_WorldObject* definition = plant();
    result->setCheckObject(definition);
    for (const char* text : {"RANGE;>;too big", "RANGE;<;too small"}) {
        m_dom->set_default_db("plant.prj");
        result->addError(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(text, ";"));
    }
    m_dom->set_default_db("plant.sys");
    EXPECT_EQ(result->checkObject(), definition);
    vc_Collection<zel_TokenString> errors;
    result->collectErrors(errors);
    ASSERT_EQ(errors.count(), 2u);
    EXPECT_STREQ(errors.at(1)->word(2).asChar(), "too small");
    result->clearErrors();
    vc_Collection<zel_TokenString> none;
    result->collectErrors(none);
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(ContainerTest, PseudoPropertiesOfAContainer)
{
    ow_NamedContainer* task = container("CTN-TASK");
    task->addObject(plant());
    task->addObject(plant());
    // Every link counts, the done container that the progress made included.
    EXPECT_EQ(task->objects().size(), 3u);
    EXPECT_STREQ(task->getPropertyValue(L"P_objectcount").asChar(), "3");
    zel_Property* count = task->getProperty(zel_UcString(L"P_objectcount"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isReadOnly());
    task->deleteProperty(count);

    struct Case {
        const wchar_t* name;
        const char* ownerId;
        const char* ownerName;
    };
    const Case cases[] = {
        {L"U:", "", ""},
        {L"U:{NOBODY}:more", "{NOBODY}", ""},
        {L"G:{NOGROUP}", "{NOGROUP}", "{NOGROUP}"},
        {L"R:checker", "checker", "checker"},
        {L"plain", "", "plain"},
    };
    for (const Case& c : cases) {
        task->setName(zel_UcString(c.name));
        EXPECT_STREQ(task->getPropertyValue(L"P_ownerid").asChar(), c.ownerId) << vc_String(c.name).asChar();
        EXPECT_STREQ(task->getPropertyValue(L"P_ownername").asChar(), c.ownerName) << vc_String(c.name).asChar();
    }

    vc_Collection<zel_Property> pseudo;
    task->getProperties(pseudo, 4);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < pseudo.count(); ++i)
        names.push_back(pseudo.at(i)->name().asChar());
    task->deletePropertyList(pseudo);
    const std::vector<std::string> tail(names.end() - 5, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"P_objectcount", "P_projectname", "P_containerdbname", "P_ownerid",
                                              "P_ownername"}));
}

TEST_F(ContainerTest, OnlyTheOwnerMayChangeATaskContainer)
{
    ow_UserManager* users = ow_UserManager::instance();
    const zel_String previousLoid = users->currentUserLoid();
    const zel_UcString previousName = users->currentUserName();
    const std::wstring previousUid = users->currentUserUid() ? users->currentUserUid() : L"";
    users->setCurrentUser(zel_String("0.0.9"), zel_UcString(L"anna"), L"{ANNA}");
    users->selectorTokens().addWord(vc_String(L"{PIPING}"));
    // A user whose rights are all refused, TASKCONTAINERADMIN included.
    zel_PropertyObject* plain = newObject();
    plain->setType("VCS-USER");
    plain->setPropertyText(vc_String(L"TASKCONTAINERADMIN"), vc_String(L"0"), false);
    plain->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(L"0"), false);
    users->evaluateRights(plain, nullptr);

    struct Case {
        const char* type;
        const wchar_t* name;
        bool readOnly;
    };
    const Case cases[] = {
        {"CTN-TASK", L"U:{ANNA}", false},   {"CTN-TASK", L"U:{anna}", true},   {"CTN-TASK", L"U:{BERT}", true},
        {"CTN-TASK", L"G:{PIPING}", false}, {"CTN-TASK", L"g:{PIPING}", true}, {"CTN-TASK", L"R:checker", true},
        {"CTN-TASK", L"anna", true},        {"CTN-PASTE", L"U:{BERT}", false},
    };
    for (const Case& c : cases) {
        ow_NamedContainer* made = container(c.type);
        made->setName(zel_UcString(c.name));
        EXPECT_EQ(made->isReadOnly(), c.readOnly) << vc_String(c.name).asChar();
    }

    // The task container administrator, and an administrator without that
    // right (whose rights let the access checks pass), answer by the base
    // rule everywhere.
    for (const wchar_t* right : {L"TASKCONTAINERADMIN", L"ADMINISTRATOR"}) {
        SCOPED_TRACE(vc_String(right).asChar());
        zel_PropertyObject* admin = newObject();
        admin->setType("VCS-USER");
        admin->setPropertyText(vc_String(L"TASKCONTAINERADMIN"), vc_String(L"0"), false);
        admin->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(L"0"), false);
        admin->setPropertyText(vc_String(right), vc_String(L"1"), false);
        users->evaluateRights(admin, nullptr);
        ow_NamedContainer* other = container("CTN-TASK");
        other->setName(zel_UcString(L"U:{BERT}"));
        EXPECT_EQ(users->hasRight(ow_UserManager::TASKCONTAINERADMIN), std::wstring(right) == L"TASKCONTAINERADMIN");
        EXPECT_FALSE(other->isReadOnly());
    }
    users->selectorTokens() = vc_TokenString();
    users->evaluateRights(nullptr, nullptr);
    users->setCurrentUser(previousLoid, previousName, previousUid.c_str());
}

// The number of objects a "P_tcobjects" value lists.
std::size_t listed(ow_NamedContainer* c, const wchar_t* name)
{
    zel_Property* value = c->getProperty(zel_UcString(name));
    if (value == nullptr)
        return 999;
    const vc_Collection<zel_PropertyObject>* list = value->valueList();
    const std::size_t n = list ? list->count() : 0;
    EXPECT_TRUE(value->isReadOnly());
    c->deleteProperty(value);
    return n;
}

TEST_F(ContainerTest, TheObjectListsOfATaskContainerBySelector)
{
    ow_NamedContainer* task = container("CTN-TASK");
    vc_Collection<zel_PropertyObject> objects;
    for (int i = 0; i < 5; ++i)
        objects.append(plant());
    vc_Collection<zel_PropertyObject> adding;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        adding.append(objects.at(i));
    task->addObjects(adding);
    vc_Collection<zel_PropertyObject> done;
    done.append(objects.at(0));
    done.append(objects.at(3));
    task->setObjectsDone(done, true);

    struct Case {
        const wchar_t* name;
        std::size_t count;
    };
    const Case cases[] = {
        {L"P_tcobjects.ALL", 5}, {L"P_tcobjects.DONE", 2}, {L"P_tcobjects.NOTDONE", 3},
        {L"P_tcobjects", 0},     {L"P_tcobjects.all", 0},  {L"P_tcobjects.OTHER", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(task, c.name), c.count) << vc_String(c.name).asChar();

    // Without a done container (a paste container has none) nothing is done.
    ow_NamedContainer* paste = container("CTN-PASTE");
    paste->addObject(objects.at(0));
    EXPECT_EQ(listed(paste, L"P_tcobjects.DONE"), 0u);
    EXPECT_EQ(listed(paste, L"P_tcobjects.NOTDONE"), 1u);
    // A container of no project names no database.
    EXPECT_STREQ(task->getPropertyValue(L"P_containerdbname").asChar(), "");
}

TEST_F(ContainerTest, ANewContainerNamesItsCreatorAndListsOnlyPlantObjectsBelow)
{
    ow_NamedContainer* task = container("CTN-TASK");
    EXPECT_EQ(task->getPropertyValue(L"P_creationuser"), vc_Environment::userName());

    zel_WorldObject* pump = plant();
    pump->setType("ZEL-PUMP");
    zel_WorldObject* valve = plant();
    valve->setType("ZEL-VALVE");
    zel_PropertyObject* plain = newObject("plant.prj");
    zel_WorldObject* gone = plant();
    for (zel_PropertyObject* o : std::initializer_list<zel_PropertyObject*>{pump, plain, gone, valve})
        task->addObject(o);
    gone->remove();
    // The progress made a done container: it is no plant object either.
    vc_Collection<zel_PropertyObject> below;
    task->collectSubObjects(below, 0, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(below.count(), 2u);
    EXPECT_EQ(below.at(0), pump);
    EXPECT_EQ(below.at(1), valve);
    EXPECT_EQ(task->objects().size(), 4u);  // the unreadable link went

    zel_TypeNumberList valves;
    valves.append(valve->typeNumber());
    vc_Collection<zel_PropertyObject> onlyValves;
    task->collectSubObjects(onlyValves, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), valves);
    ASSERT_EQ(onlyValves.count(), 1u);
    EXPECT_EQ(onlyValves.at(0), valve);
}

TEST_F(ContainerTest, ADeletedTaskContainerTakesItsDoneContainerAlong)
{
    ow_NamedContainer* task = container("CTN-TASK");
    task->addObject(plant());
    ow_NamedContainer* done = task->subContainer("CTN-DONE");
    ASSERT_NE(done, nullptr);
    const PLink doneLink(done);
    delete task;
    EXPECT_TRUE(doneLink.is_deleted());
}

TEST_F(ContainerTest, TheCheckObjectInTheCurrentProject)
{
    zel_Project* current = newProject();
    zel_Project* other = newProject();
    zel_WorldObject* inCurrent = plant();
    current->addWorldObject(inCurrent);
    zel_WorldObject* inOther = plant();
    other->addWorldObject(inOther);
    zel_WorldObject* loose = plant();

    struct Case {
        const char* what;
        zel_Project* currentProject;
        zel_PropertyObject* check;
        bool expected;
    };
    const Case cases[] = {
        {"in the current project", current, inCurrent, true},
        {"in another project", current, inOther, false},
        {"in no project", current, loose, false},
        {"no check object", current, nullptr, false},
        {"no current project", nullptr, inCurrent, false},
    };
    for (const Case& c : cases) {
        m_dom->set_default_db("plant.prj");
        auto* result = new (PClassObject<ow_LogiContainer>::Pointer()) ow_LogiContainer();
        m_dom->set_default_db("plant.sys");
        if (c.check)
            result->setCheckObject(c.check);
        ow_GlobalContext::instance().setCurrentProject(c.currentProject, false);
        EXPECT_EQ(result->isCheckObjectInCurrentProject(), c.expected) << c.what;
    }
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

TEST_F(ContainerTest, ADeletedCheckResultTakesItsErrorsAlong)
{
    m_dom->set_default_db("plant.prj");
    auto* result = new (PClassObject<ow_LogiContainer>::Pointer()) ow_LogiContainer();
    std::vector<PLink> errors;
    for (const char* text : {"RANGE;>;too big", "RANGE;<;too small"}) {
        auto* entry = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(text, ";");
        result->addError(entry);
        errors.emplace_back(entry);
    }
    m_dom->set_default_db("plant.sys");
    zel_WorldObject* definition = plant();
    result->setCheckObject(definition);
    commit();

    delete result;
    for (const PLink& error : errors)
        EXPECT_TRUE(error.is_deleted());
    // The check object is no entry of the container's own.
    EXPECT_FALSE(PLink(definition).is_deleted());
}

// Registers a paste container in the global context for one scope.
class PasteRegistration {
public:
    explicit PasteRegistration(ow_NamedContainer* container)
    {
        ow_GlobalContext::instance().setPasteContainer(container);
    }
    ~PasteRegistration() { ow_GlobalContext::instance().setPasteContainer(nullptr); }
    PasteRegistration(const PasteRegistration&) = delete;
    PasteRegistration& operator=(const PasteRegistration&) = delete;
};

TEST_F(ContainerTest, WhileAPasteContainerIsRegisteredCopiesComeAndDestroyedObjectsGo)
{
    ow_NamedContainer* paste = container("CTN-PASTE");
    zel_PropertyObject* source = newObject("plant.prj");
    // Nothing registered: a copy goes nowhere.
    zel_PropertyObject* unfiled = source->copyPersistent();
    ASSERT_NE(unfiled, nullptr);
    EXPECT_EQ(paste->objects().size(), 0u);

    zel_PropertyObject* second = nullptr;
    {
        PasteRegistration registered(paste);
        EXPECT_EQ(ow_GlobalContext::instance().currentContainer(), paste);
        zel_PropertyObject* first = source->copyPersistent();
        second = source->copyPersistent();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // A transient copy is no object of the database: it is not filed.
        std::unique_ptr<zel_PropertyObject> clone(source->clone());
        ASSERT_EQ(paste->objects().size(), 2u);
        EXPECT_EQ(paste->objects()[0].loid(), first->getloid());
        EXPECT_EQ(paste->objects()[1].loid(), second->getloid());

        // A copy destroyed meanwhile leaves the container; other objects change nothing.
        delete first;
        EXPECT_EQ(paste->objects().size(), 1u);
        clone.reset();
        delete unfiled;
        ASSERT_EQ(paste->objects().size(), 1u);
        EXPECT_EQ(paste->objects()[0].loid(), second->getloid());
    }
    // Once the registration is cleared the container keeps its link.
    const odb::Loid secondLoid = second->getloid();
    delete second;
    ASSERT_EQ(paste->objects().size(), 1u);
    EXPECT_EQ(paste->objects()[0].loid(), secondLoid);
}

TEST_F(ContainerTest, ADeletedContainerIsRegisteredNoLonger)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_NamedContainer* paste = container("CTN-PASTE");
    ow_NamedContainer* report = container("CTN-REPO");
    PasteRegistration registered(paste);
    context.setReportContainer(report);
    zel_PropertyObject* copy = newObject("plant.prj")->copyPersistent();
    ASSERT_NE(copy, nullptr);

    delete paste;
    EXPECT_EQ(context.currentContainer(), nullptr);
    // Destroying an object asks no container that is gone.
    delete copy;
    delete report;
    EXPECT_EQ(context.reportContainer(), nullptr);
}

// A project's task containers: those of its database that hold one of its objects, in selection order,
// appended to what the list holds; empty ones, foreign ones, deleted ones and other kinds are left out.
TEST_F(ContainerTest, AProjectsTaskContainersAreThoseHoldingItsObjects)
{
    zel_Project* project = newProject();
    zel_Project* other = newProject();
    auto objectOf = [&](zel_Project* owner) {
        zel_WorldObject* object = plant();
        object->setType("ZEL-PUMP");
        owner->addWorldObject(object);
        return object;
    };
    ow_NamedContainer* mine = container("CTN-TASK");
    mine->addObject(objectOf(project));
    ow_NamedContainer* foreign = container("CTN-TASK");
    foreign->addObject(objectOf(other));
    ow_NamedContainer* mixed = container("CTN-TASK");
    mixed->addObject(objectOf(other));
    mixed->addObject(objectOf(project));
    container("CTN-TASK");  // empty
    container("CTN-PASTE")->addObject(objectOf(project));
    ow_NamedContainer* deleted = container("CTN-TASK");
    deleted->addObject(objectOf(project));
    deleted->setDeleted(true);
    commit();

    zel_PropertyObject* before = newTransient();
    vc_Collection<zel_PropertyObject> found;
    found.append(before);
    project->getTaskContainers(found);
    ASSERT_EQ(found.count(), 3u);
    EXPECT_EQ(found.at(0), before);
    EXPECT_EQ(found.at(1), mine);
    EXPECT_EQ(found.at(2), mixed);

    vc_Collection<zel_PropertyObject> others;
    other->getTaskContainers(others);
    ASSERT_EQ(others.count(), 2u);
    EXPECT_EQ(others.at(0), foreign);
    EXPECT_EQ(others.at(1), mixed);
}

}  // namespace
