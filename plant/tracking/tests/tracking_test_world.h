#pragma once
// The change-tracking test world: the electrical test world (a stored project
// in the definition database) with
//   - an INI whose GLOBAL_CFG_PATH is cfgDir() and MAIL_OUTBOX outboxDir(),
//     LANGUAGE ENGLISH;
//   - an object manager in the global context holding the default objects
//     "VCS-MODI" (the tracking record) and "QBR-TREC" (the drawing edit
//     record) with their properties, empty;
//   - the project as the current project of the global context;
//   - a fresh update manager that queues the changes of persistent objects
//     (mode 1), flushed once so that every test starts with empty queues;
//   - the change-tracking manager made on first use (after the test gave the
//     project its settings), registered in the process-wide holder.
//
// Header only, so that every test file of the change tracking can use it.

#include "electric_test_world.h"

#include "ObjectListHolder.h"
#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "owu_MOCManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace trackingtest {

class TrackingTest : public electrictest::ElectricTest {
protected:
    std::string extraIni() const override
    {
        return "GLOBAL_CFG_PATH=" + cfgDir() + "\n" + "MAIL_OUTBOX=" + outboxDir() + "\n" + "LANGUAGE=ENGLISH\n";
    }

    void SetUp() override
    {
        ElectricTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(cfgDir());
        std::filesystem::create_directories(outboxDir());
        m_texts = wintest::readBytes(dir.file("texts.lng"));

        // The users live in the system database; stored objects are looked
        // for in all three.
        ASSERT_TRUE(db->connect("net.sys"));
        ASSERT_TRUE(db->connect("parts.art"));

        // A fresh update manager: nothing registered, nothing queued.
        zel_UpdateManager::setCurrent(nullptr);
        zel_UpdateManager::instance()->setMode(1);

        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        defaultObject("VCS-MODI", {"COMMENT", "PROPERTY", "OLD_VALUE", "NEW_VALUE", "LOID", "PNAME_INT", "USAGE",
                                   "USAGE_INT", "TAGNUMBER", "ACTION", "OBJECTTYPE"});
        defaultObject("QBR-TREC", {"START_TIME", "END_TIME", "ACTIVE_TIME", "REVISION"});

        ow_GlobalContext::instance().setCurrentProject(project, false);
        m_previousMoc = ObjectListHolder::instance().mocManager();
        flush();
    }

    void TearDown() override
    {
        if (m_moc) {
            ObjectListHolder::instance().setMocManager(m_previousMoc);
            delete m_moc;
            m_moc = nullptr;
        }
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_UpdateManager::setCurrent(nullptr);
        ElectricTest::TearDown();
    }

    std::string cfgDir() const { return dir.file("cfg"); }
    std::string outboxDir() const { return dir.file("outbox"); }

    // A file under cfgDir() with the text; its folders are made.
    void writeConfig(const std::string& relativePath, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::path(cfgDir()) / relativePath;
        std::filesystem::create_directories(path.parent_path());
        wintest::writeBytes(path.string(), text);
    }

    // Loads "KEY=text" language lines for the test, beside the world's own.
    void texts(const std::string& lines)
    {
        m_texts += lines;
        if (!m_texts.empty() && m_texts.back() != '\n')
            m_texts += '\n';
        wintest::writeBytes(dir.file("tracking.lng"), m_texts);
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("tracking.lng").c_str())));
    }

    // A property of the project (made when missing).
    void setting(const char* name, const wchar_t* value) { set(project, name, value); }

    // Ends the batch: the update manager hands its queues to its observers.
    void flush() { zel_UpdateManager::instance()->flush(false); }

    // The change-tracking manager, made on the first call; it is the holder's
    // until the end of the test.
    owu_MOCManager& moc()
    {
        if (!m_moc) {
            m_moc = new owu_MOCManager();
            ObjectListHolder::instance().setMocManager(m_moc);
        }
        return *m_moc;
    }

    // A user under the system database's user-manager object (made with the
    // first user), with "EMAIL" when email is given.
    ow_User* user(const wchar_t* name, const wchar_t* email)
    {
        ow_Database* database = getDatabaseMgr()->getDatabase();
        const vc_String previous = database->defaultDatabaseName();
        database->setDefaultDatabase(vc_String(L"net.sys"));
        if (!m_userManager) {
            m_userManager = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
            m_userManager->setType("VCS-UMGR");
            m_userManager->setName(zel_UcString(L"Users"));
        }
        auto* made = new (PClassObject<ow_User>::Pointer()) ow_User();
        database->setDefaultDatabase(previous);
        made->setName(zel_UcString(name));
        if (email)
            set(made, "EMAIL", email);
        m_userManager->addSubObject(made, 8);
        return made;
    }

    // The composite sub objects of the object of that type.
    std::vector<zel_PropertyObject*> recordsUnder(zel_PropertyObject* object, const char* type = "VCS-MODI")
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjectsBySpec(found, 4, zel_TokenString(type, ","), zel_TokenString("", ","));
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }

    // Every stored plant object (zel_WorldObject) of the type code in the
    // world's databases, the object manager's default objects left out.
    std::vector<zel_PropertyObject*> storedOfType(const char* type)
    {
        std::vector<zel_PropertyObject*> result;
        const PPredicate ofType(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(type));
        for (const char* database : {"plant.def", "parts.art", "net.sys"}) {
            PLinkVstr found = PClassObject<zel_WorldObject>::Pointer()->select(database, 0, ofType);
            for (std::size_t i = 0; i < found.size(); ++i) {
                auto* object = static_cast<zel_WorldObject*>(found[i].get());
                if (object && std::find(m_defaults.begin(), m_defaults.end(), object) == m_defaults.end())
                    result.push_back(object);
            }
        }
        return result;
    }

    // The bytes of the ".eml" files in outboxDir(), in file-name order.
    std::vector<std::string> outbox() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(outboxDir(), error))
            if (entry.is_regular_file() && entry.path().extension() == ".eml")
                names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> result;
        for (const std::string& name : names)
            result.push_back(wintest::readBytes(name));
        return result;
    }

    zel_ObjectManager* objects = nullptr;

private:
    void defaultObject(const char* type, std::initializer_list<const char*> properties)
    {
        zel_WorldObject* made = worldIn(nullptr, type);
        made->setName(zel_UcString(L""));
        for (const char* name : properties)
            set(made, name, L"");
        ASSERT_EQ(objects->addDefaultObject(made), made) << type;
        m_defaults.push_back(made);
    }

    owu_MOCManager* m_moc = nullptr;
    ow_ChangeTracking* m_previousMoc = nullptr;
    zel_WorldObject* m_userManager = nullptr;
    std::vector<zel_PropertyObject*> m_defaults;
    std::string m_texts;
};

}  // namespace trackingtest
