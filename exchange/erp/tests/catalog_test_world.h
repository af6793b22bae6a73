#pragma once
// The test world of the catalogue version check and the catalogue update: a
// stored project whose "CVC_CONFIGFILE" is "plant", a configuration folder and
// a global configuration folder of the test's own, plant objects linked to
// catalogue articles, a recording selector library and a real SQLite
// catalogue file.

#include "electric_test_world.h"

#include "CatalogSelectorLibrary.h"
#include "SqliteCatalog.h"
#include "SqliteSelectorLibrary.h"

#include "PClass.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_GlobalContext.h"
#include "zel_Article.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace catalogtest {

using dbtest::readBytes;
using dbtest::writeBytes;

using Values = std::vector<std::pair<const char*, const wchar_t*>>;

inline std::string narrow(const std::wstring& text)
{
    return vc_String(text).asChar();
}

inline std::vector<std::string> textsOf(const vc_Collection<vc_String>& list)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.count(); ++i)
        out.push_back(list.at(i) ? list.at(i)->asChar() : "<null>");
    return out;
}

// A selector library that records what it is asked and answers as told.
class RecordingLibrary : public CatalogSelectorLibrary {
public:
    struct Call {
        std::string catalogId;
        std::vector<std::string> ids;  // entry identifiers or keys
        std::vector<std::string> types;
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> stamps;  // the stamps handed in ("a=b" joined back)
        std::string user;
    };

    int getCvcTimeStamps(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                         const vc_Collection<vc_String>& typeCodes, const CatalogSelectorUser& user,
                         vc_Collection<vc_String>& stamps) override
    {
        calls.push_back({narrow(catalogId), textsOf(entryIds), textsOf(typeCodes), {}, {}, narrow(user.name)});
        for (const std::wstring& stamp : answerStamps)
            stamps.append(new vc_String(stamp));
        return result;
    }
    int updateCatalogObjects(const wchar_t* catalogId, const vc_Collection<vc_String>& keys,
                             const vc_Collection<vc_String>& typeCodes,
                             const vc_Collection<vc_Collection<vc_TokenString>>& rows, const CatalogSelectorUser& user,
                             vc_Collection<vc_TokenString>& stamps) override
    {
        Call call{narrow(catalogId), textsOf(keys), textsOf(typeCodes), {}, {}, narrow(user.name)};
        for (uint32_t i = 0; i < rows.count(); ++i) {
            std::vector<std::string> texts;
            for (uint32_t r = 0; rows.at(i) && r < rows.at(i)->count(); ++r)
                texts.push_back(rows.at(i)->at(r)->asChar());
            call.rows.push_back(texts);
        }
        for (uint32_t i = 0; i < stamps.count(); ++i) {
            vc_TokenString* stamp = stamps.at(i);
            call.stamps.push_back(stamp->asChar() + std::string("|") + std::to_string(stamp->wordNumber()));
            if (i < answerStamps.size() && !stamp->replaceWord(0, vc_String(answerStamps[i])))
                stamp->assign(vc_String(answerStamps[i]));
        }
        calls.push_back(call);
        return result;
    }
    int updateMovexItemId(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                          const vc_Collection<vc_String>& typeCodes, const CatalogSelectorUser& user,
                          const vc_Collection<vc_String>&) override
    {
        calls.push_back({narrow(catalogId), textsOf(entryIds), textsOf(typeCodes), {}, {}, narrow(user.name)});
        return 0;
    }

    std::vector<Call> calls;
    std::vector<std::wstring> answerStamps;
    int result = 0;
};

// Installs a library for one test.
class InstalledLibrary {
public:
    explicit InstalledLibrary(CatalogSelectorLibrary* library) { CatalogSelectorLibrary::install(library); }
    ~InstalledLibrary() { CatalogSelectorLibrary::install(nullptr); }
    InstalledLibrary(const InstalledLibrary&) = delete;
    InstalledLibrary& operator=(const InstalledLibrary&) = delete;
};

// An error manager that keeps the messages shown.
class MessageRecorder : public zel_ErrorManager {
public:
    MessageRecorder() { ow_GlobalContext::instance().setErrorManager(this); }
    ~MessageRecorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { messages.push_back(narrow(text)); }
    std::vector<std::string> messages;
};

// The language text of a key, as the messages show it.
inline std::string lang(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key)).asChar();
}

class CatalogTest : public electrictest::ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        std::filesystem::create_directories(cfgFolder());
        std::filesystem::create_directories(globalFolder() + "/qbr-ccc");
        set(project, "CVC_CONFIGFILE", L"plant");
    }
    std::string extraIni() const override
    {
        return "CONFIG_PATH=" + cfgFolder() + "\nGLOBAL_CFG_PATH=" + globalFolder() + "\n";
    }
    std::string cfgFolder() const { return dir.file("cfg"); }
    std::string globalFolder() const { return dir.file("global"); }
    // The project's check configuration in the configuration folder.
    void writeCheckConfig(const std::string& text) { writeBytes(cfgFolder() + "/plant.CCC", text); }
    void writeUpdateConfig(const std::string& text) { writeBytes(globalFolder() + "/qbr-ccc/update.cfg", text); }

    // A stored article of that name and type with the values.
    ow_Article* article(const wchar_t* name, const char* type, const Values& values)
    {
        auto* made = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(name), zel_String(type));
        for (const auto& [key, value] : values)
            set(made, key, value);
        return made;
    }
    // A plant object of the type linked to a new article with the values (the article named as the object,
    // so that names read as the objects').
    zel_WorldObject* withArticle(const char* type, const wchar_t* name, const Values& values)
    {
        zel_WorldObject* object = make(type, name);
        ow_Article* made = article(name, type, values);
        ow_ArticleManager* manager = object->getArticleManager();
        EXPECT_NE(manager, nullptr);
        if (manager)
            manager->insertArticle(made);
        object->setArticle(zel_Article(made, manager), false);
        EXPECT_TRUE(object->hasArticle());
        return object;
    }
    // The linked article of the object; null without one.
    static ow_Article* articleOf(zel_WorldObject* object)
    {
        zel_Article* handle = object->getArticle();
        ow_Article* linked = handle ? handle->article() : nullptr;
        zel_WorldObject::deleteArticle(handle);
        return linked;
    }
    static std::string articleValue(zel_WorldObject* object, const char* name)
    {
        ow_Article* linked = articleOf(object);
        return linked ? narrow(valueOf(linked, name)) : "<no article>";
    }

    // The catalogue file of the test, made with its schema.
    std::string catalogueFile() const { return dir.file("catalogue.sqlite"); }
};

}  // namespace catalogtest
