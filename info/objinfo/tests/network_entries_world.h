#pragma once
// The network-entry tests' world: the network of nettest::NetworkTest with a
// project database whose root project the current user belongs to, and
// network entries that stand for objects in it.

#include "network_test_support.h"
#include "network_test_world.h"

#include "ow_GlobalContext.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"

#include <fstream>
#include <string>

namespace nettest {

inline const wchar_t kMemberUid[] = L"{6F1C2A3B-0D4E-4F5A-8B9C-0123456789AB}";

class EntriesTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        ow_UserManager::instance()->setCurrentUser(zel_String("0.0.1"), zel_UcString(L"anna"), kMemberUid);
        asAdministrator();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        NetworkTest::TearDown();
    }

    // Runs fill with the project database as the default database, commits
    // and disconnects it again.
    template <class Fill>
    void inDatabase(const vc_String& full, Fill fill)
    {
        infotest::inDatabase(db, full, fill);
    }

    // A project database with a root project the current user belongs to,
    // its database entry below the host, and a project entry for the root.
    void makeProject(const std::string& database = "plant.prj")
    {
        makeAdministeredDatabase(database);
        full = name(local(database));
        inDatabase(full, [&] {
            auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
            root->setName(zel_UcString(L"P-100"));
            auto* link = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
            link->setType("VCS-ULNK");
            link->setPropertyText(vc_String(L"P_uid"), vc_String(kMemberUid), false);
            rootLoid = db->loidText(root).asChar();
        });
        databaseEntry = entry("VCS-DB", full.wstr().c_str(), hostEntry);
        projectEntry = entry("Project", L"P-100", databaseEntry);
        projectEntry->setLoid(zel_String(rootLoid.c_str()));
        db->commit();
    }
    // An object of the type below the parent object (structure link, and
    // composite too when asked), in the project database; its LOID text.
    std::string makeObject(const char* type, const wchar_t* objectName, const std::string& parentLoid,
                           bool composite = false)
    {
        std::string loid;
        inDatabase(full, [&] {
            auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
            object->setType(type);
            object->setName(zel_UcString(objectName));
            auto* parent = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(parentLoid.c_str())));
            parent->addSubObject(object, ow_LinkKind::STRUCTURE);
            if (composite)
                parent->addSubObject(object, ow_LinkKind::COMPOSITE);
            loid = db->loidText(object).asChar();
        });
        return loid;
    }
    // An entry for the object below the parent entry.
    ow_DbNetwork* objectEntry(const char* type, const wchar_t* entryName, const std::string& loid, ow_DbNetwork* parent)
    {
        ow_DbNetwork* made = entry(type, entryName, parent);
        made->setLoid(zel_String(loid.c_str()));
        db->commit();
        return made;
    }
    // A script that records its arguments, one a line, into the file.
    std::string recordingScript(const std::string& scriptName, const std::string& log)
    {
        const std::string path = dir.file(scriptName);
        dbtest::writeBytes(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + log + "'\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // Waits a little for a file that a program started without waiting writes.
    std::string waitForFile(const std::string& path)
    {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(path);
            if (in) {
                std::string text = dbtest::readBytes(path);
                if (!text.empty())
                    return text;
            }
            ::usleep(10000);
        }
        return std::string();
    }

    vc_String full;
    std::string rootLoid;
    ow_DbNetwork* databaseEntry = nullptr;
    ow_DbNetwork* projectEntry = nullptr;
};

}  // namespace nettest
