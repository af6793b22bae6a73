#pragma once
// The world of the database transfer tests: the network world with a group
// below the host, source databases made through the database creation and
// filled with plain objects, and a stream tool that records its arguments.

#include "network_test_world.h"

#include "NameValueList.h"
#include "kit_Menu.h"
#include "mfc_infoDialog.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace nettest {

// Runs a handler of the popup on the entry, as the menu's choice does.
inline void runHandler(ow_DbNetwork* shown, void (zel_DbNetworkInfo::*handler)(VMenuItem&))
{
    zel_DbNetworkInfo info;
    info.setPopupEntry(shown);
    VPopupMenu menu;
    VMenuItem* item = menu.addItem(L"chosen", [](VMenuItem&) {});
    (info.*handler)(*item);
}

inline const char kTransferTexts[] = "ERROR_PRJIMPORTFAILED=Import failed\n"
                                     "ERROR_PRJEXPORTFAILED=Export failed\n"
                                     "ERROR_PRJCOPYFAILED=Copy failed\n";

class TransferTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        std::string texts = dbtest::readBytes(dir.file("texts.lng")) + kTransferTexts;
        dbtest::writeBytes(dir.file("texts.lng"), texts);
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str()));
        group = entry("VCS-DBGP", L"engineering", hostEntry);
        db->commit();
        db->setProjectDbName(vc_String(L"work.prj"));
    }

    // A database below the group, made as the menu makes one, holding plain
    // objects of the type "PUMP" with the given names.
    ow_DbNetwork* makeSource(const char* name, std::vector<const char*> objects)
    {
        core().script().answerText(1, vc_String(name).wstr());
        zel_DbNetworkInfo info;
        info.setPopupEntry(group);
        const vc_String full = info.createDatabase(true, true, nullptr, nullptr, 0);
        EXPECT_FALSE(full.isEmpty());
        EXPECT_TRUE(db->connectDatabase(full));
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(full);
        for (const char* object : objects) {
            auto* made = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject();
            made->setType("PUMP");
            made->setName(zel_UcString(vc_String(object).wstr().c_str()));
        }
        db->commit();
        db->setDefaultDatabase(previous);
        db->disconnectDatabase(full);
        db->setProjectDbName(vc_String(L"work.prj"));
        return databaseEntry(group, full.asChar());
    }

    ow_DbNetwork* databaseEntry(ow_DbNetwork* parent, const std::string& full)
    {
        vc_Collection<zel_PropertyObject> below;
        parent->subEntries(below);
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (below.at(i)->type() == zel_String("VCS-DB") &&
                std::string(vc_String(below.at(i)->name().asWChar()).asChar()) == full)
                return static_cast<ow_DbNetwork*>(below.at(i));
        return nullptr;
    }

    void run(ow_DbNetwork* shown, void (zel_DbNetworkInfo::*handler)(VMenuItem&)) { runHandler(shown, handler); }

    template <class F>
    auto withDatabase(const std::string& database, F f)
    {
        const vc_String name(local(database).c_str());
        const bool connected = db->isConnected(name);
        if (!connected) {
            EXPECT_TRUE(db->connectDatabase(name));
        }
        auto result = f(name);
        db->commit();
        if (!connected)
            db->disconnectDatabase(name);
        return result;
    }

    // The "PUMP" objects of a database as sorted names.
    Lines objectsOf(const std::string& database)
    {
        return withDatabase(database, [&](const vc_String& name) {
            Lines names;
            PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select(
                name.asChar(), 1,
                PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("PUMP")));
            for (std::size_t i = 0; i < found.size(); ++i)
                names.push_back(vc_String(static_cast<zel_PropertyObject*>(found[i].get())->name().asWChar()).asChar());
            std::sort(names.begin(), names.end());
            return names;
        });
    }

    struct RootValues {
        std::string name;
        std::string dbName;
        std::string path;
        std::string dbid;
    };
    RootValues rootOf(const std::string& database)
    {
        return withDatabase(database, [&](const vc_String& name) {
            RootValues values;
            PLinkVstr roots = PClassObject<zel_RootProject>::Pointer()->select(name.asChar(), 1, PPredicate());
            if (roots.size() == 0)
                return values;
            auto* root = static_cast<zel_RootProject*>(roots[0].get());
            values.name = vc_String(root->name().asWChar()).asChar();
            values.dbName = root->getDBName().asChar();
            values.path = root->getPropertyValue(L"P_path").asChar();
            values.dbid = root->getPropertyValue(L"P_dbid").asChar();
            return values;
        });
    }

    static bool fileExists(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    static std::vector<std::pair<std::string, std::string>> pairs(NameValueList& list)
    {
        std::vector<std::pair<std::string, std::string>> result;
        for (char* name = list.get_first_name(); name; name = list.get_next_name()) {
            char* value = list.get_current_value();
            result.emplace_back(name, value ? value : "");
            NameValueList::free(value);
            NameValueList::free(name);
        }
        std::sort(result.begin(), result.end());
        return result;
    }
    static std::string valueOf(NameValueList& list, const std::string& wanted)
    {
        for (const auto& [name, value] : pairs(list))
            if (name == wanted)
                return value;
        return std::string();
    }

    // The build's database tools, but a stream tool that writes its
    // arguments, one a line and "--" after the last, to calls.log and then
    // runs the given shell lines.
    void useRecordingStreamTool(const std::string& body) { useRecordingTool("vstream", body); }
    void useRecordingTool(const char* recorded, const std::string& body)
    {
        const std::string folder = dir.file("recording");
        ::mkdir(folder.c_str(), 0755);
        for (const char* tool : {"sch2db", "dropinst", "vstats", "oscp", "vstream", "vcopydb"}) {
            const std::string path = folder + "/" + tool;
            ::unlink(path.c_str());
            if (std::string(tool) != recorded)
                ::symlink((std::string(ODB_TOOL_DIR) + "/" + tool).c_str(), path.c_str());
        }
        const std::string log = folder + "/calls.log";
        ::unlink(log.c_str());
        const std::string script =
            std::string("#!/bin/sh\n{ printf '%s\\n' \"$(basename \"$0\")\"; for a in \"$@\"; do "
                        "printf '%s\\n' \"$a\"; done; echo --; } >> '") +
            log + "'\n" + body + "\n";
        dbtest::writeBytes(folder + "/" + recorded, script);
        ::chmod((folder + "/" + recorded).c_str(), 0755);
        setToolsFolder(folder);
    }
    Lines recordedCalls()
    {
        Lines lines;
        std::string text = dbtest::readBytes(dir.file("recording/calls.log"));
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        return lines;
    }

    ow_DbNetwork* group = nullptr;
};

}  // namespace nettest
