#pragma once
// The world of the article filter, catalogue check, cable-way and Aucotec
// commands: the stored project of the plant-object tests with the article
// database connected, properties of each data type defined for pipes in the
// project and the article database, articles with values, a folder of the
// test's own as project and configuration folder, and an error manager
// that keeps the texts shown and the reports written.

#include "world_object_test_world.h"

#include "PClass.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_accessData.h"
#include "vc_EnvironmentScope.h"
#include "zel_Article.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace articletest {

inline std::string narrow(const zel_UcString& text)
{
    std::string out;
    for (wchar_t c : std::wstring(text.asWChar()))
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline std::string lang(const wchar_t* key)
{
    return vc_String(zel_LangInterface::langStr(vc_String(key)).wstr().c_str()).asChar();
}

// Texts shown ("text ..."), messages ("message ...") and reports ("error ...").
class RecordingErrors : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { events.push_back("error " + narrow(text)); }
    void showMessage(const wchar_t* text) override { events.push_back("message " + narrow(zel_UcString(text))); }
    void showText(const wchar_t* text) override { events.push_back("text " + narrow(zel_UcString(text))); }
    std::vector<std::string> events;
};

using Values = std::vector<std::pair<const char*, const wchar_t*>>;

class ArtfWorld : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        folder = dir.file("article_filters");
        std::filesystem::create_directories(folder);
        setVariable("PRJ_PATH", folder);
        setVariable("GLOBAL_CFG_PATH", folder);
        setVariable("CONFIG_PATH", folder);
        ASSERT_TRUE(db->connectDatabase(db->articleDbName()));
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
        // The pipes' properties of each kind, in the project and among the articles.
        const std::pair<const char*, int> kinds[] = {{"SPEC", 0}, {"PN", 1}, {"DN", 2}, {"LENGTH", 3}, {"P_FAVOR", 0}};
        for (const vc_String& database : {project(), db->articleDbName()})
            for (const auto& [name, type] : kinds)
                for (const char* objectType : {"ZEL-PIPE", "ZEL-POLT"})
                    newDefinition(database, name, objectType)->setDataType(type);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        settings.clear();
        WorldObjectInfoTest::TearDown();
    }

    void setVariable(const char* name, const std::string& value)
    {
        settings.push_back(std::make_unique<vc_EnvironmentScope>(vc_String(name), vc_String(value.c_str())));
    }
    void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }

    ow_ArticleManager* articles() { return db->accessData(db->articleDbName())->articleManager; }
    // A stored article of the article database with the values.
    ow_Article* article(const wchar_t* name, const char* type, const Values& values)
    {
        zel_PropertyObject* source = newObject(db->articleDbName(), type);
        source->setName(zel_UcString(name));
        for (const auto& [key, value] : values)
            source->setPropertyText(vc_String(key), vc_String(value), false);
        ow_Article* made = makeIn<ow_Article>(db->articleDbName(), *source);
        return made;
    }
    zel_WorldObject* pipe(const Values& values, const char* type = "ZEL-PIPE")
    {
        zel_WorldObject* made = object(type);
        for (const auto& [key, value] : values)
            made->setPropertyText(vc_String(key), vc_String(value), false);
        return made;
    }
    static std::vector<std::string> names(const vc_Collection<ow_Article>& list)
    {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            out.push_back(narrow(list.at(i)->name()));
        return out;
    }

    std::string folder;
    RecordingErrors errors;
    zel_ErrorManager* previousErrors = nullptr;
    std::vector<std::unique_ptr<vc_EnvironmentScope>> settings;
};

}  // namespace articletest
