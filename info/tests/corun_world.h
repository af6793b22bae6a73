#pragma once
// The check-out run's tests' world: the stored project of the information
// tests in the definition database as the server project, a second project
// database connected in the same session for the work copy, the domain node
// the worker checks, and helpers for server objects.

#include "info_test_support.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_Project.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace coruntest {

inline const char kWorkDb[] = "work.prj";

class CheckOutWorld : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str()));
        makeDatabase(kWorkDb);
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
        savedUser = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(L"tester"));
        // The node tool of the database installation answers with the node
        // the configuration names.
        const std::string tools = dir.file("dbtools");
        ::mkdir(tools.c_str(), 0700);
        dbtest::writeBytes(tools + "/oscp", "#!/bin/sh\necho node1\n");
        ::chmod((tools + "/oscp").c_str(), 0700);
        toolsPath = std::make_unique<wintest::ScopedEnv>("DB_TOOLS_PATH", tools);
        node = std::make_unique<wintest::ScopedEnv>("VERSANT_DBID_NODE", "node1");
    }
    void TearDown() override
    {
        node.reset();
        toolsPath.reset();
        vc_Environment::setUserName(savedUser);
        ow_GlobalContext::instance().setPasteContainer(nullptr);
        InfoProjectTest::TearDown();
    }

    // A stored plant object of the server project, below under when given.
    zel_WorldObject* named(const char* type, const wchar_t* name, zel_WorldObject* under = nullptr)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        if (under)
            under->addSubObject(object, ow_LinkKind::STRUCTURE);
        return object;
    }

    // Every object of the class in the database (subclasses too).
    template <class T>
    std::vector<T*> allIn(const char* database)
    {
        std::vector<T*> result;
        const PLinkVstr links = PClassObject<T>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i)
            if (T* object = Link<T>(links[i]).get())
                result.push_back(object);
        return result;
    }

    std::string serverDb() const { return db->definitionDbName().asChar(); }

    vc_String savedUser;
    std::unique_ptr<wintest::ScopedEnv> node;
    std::unique_ptr<wintest::ScopedEnv> toolsPath;
};

}  // namespace coruntest
