#include "aucotec_test_world.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace aucotectest {

int ScriptedDialogs::getDirectory(const vc_String& /*title*/, const vc_String& /*startFolder*/, vc_String& chosen)
{
    ++folderAsked;
    if (folder.empty())
        return 0;
    chosen = vc_String(folder.c_str());
    return 1;
}

bool ScriptedDialogs::runSelection(const vc_String& title, Objects& rows, const zel_UcTokenString& titles,
                                   const zel_TokenString& columns, int /*mode*/, Objects& preselected, Objects& chosen)
{
    ShownTable table;
    table.title = title.wstr();
    for (uint32_t i = 0; i < rows.count(); ++i)
        table.rows.push_back(rows.at(i));
    for (uint32_t i = 0; i < preselected.count(); ++i)
        table.preselected.push_back(preselected.at(i));
    table.titles = titles.asWChar() ? titles.asWChar() : L"";
    table.columns = vc_String(columns.asChar()).wstr();
    shown.push_back(table);
    TableAnswer answer = accept();
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    if (!answer.ok)
        return false;
    const std::vector<zel_PropertyObject*> picked = answer.choose ? answer.choose(table) : table.preselected;
    for (zel_PropertyObject* object : picked)
        chosen.append(object);
    return true;
}

TableAnswer accept()
{
    return TableAnswer{true, nullptr};
}

TableAnswer acceptNone()
{
    return TableAnswer{true, [](const ShownTable&) { return std::vector<zel_PropertyObject*>(); }};
}

TableAnswer decline()
{
    return TableAnswer{false, nullptr};
}

TableAnswer acceptOnly(std::vector<zel_PropertyObject*> objects)
{
    return TableAnswer{true, [objects](const ShownTable&) { return objects; }};
}

void AucotecTest::SetUp()
{
    ListTest::SetUp();
    std::filesystem::create_directories(exchangeFolder());
    qbr_AucotecInterfaceManager::deleteInstance();
    dialogs.installAll();
    dialogs.folder = exchangeFolder();
}

void AucotecTest::TearDown()
{
    qbr_AucotecInterfaceManager::deleteInstance();
    ScriptedDialogs::uninstallAll();
    if (objects) {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
    }
    ListTest::TearDown();
}

void AucotecTest::writeDefinitions(const std::string& text)
{
    writeFile(cfgFolder() + "/standard.aif", text);
}

qbr_AucotecInterfaceManager& AucotecTest::newManager()
{
    qbr_AucotecInterfaceManager::deleteInstance();
    return *qbr_AucotecInterfaceManager::instance();
}

std::string AucotecTest::aucotecFixture(const std::string& name)
{
    return readFile((std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string());
}

std::string AucotecTest::loid(zel_PropertyObject* object)
{
    return getDatabaseMgr()->getDatabase()->loidText(object).asChar();
}

std::string AucotecTest::withLoids(std::string text) const
{
    for (auto [name, object] :
         {std::pair{"<PL>", PL}, std::pair{"<P1>", P1}, std::pair{"<P2>", P2}, std::pair{"<E>", E}}) {
        const std::string key = name;
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key))
            text.replace(at, key.size(), loid(object));
    }
    return text;
}

std::string AucotecTest::withNames(std::string text) const
{
    for (auto [name, object] :
         {std::pair{"<PL>", PL}, std::pair{"<P1>", P1}, std::pair{"<P2>", P2}, std::pair{"<E>", E}}) {
        const std::string key = loid(object);
        // LOIDs are whole fields: replace them at field bounds only.
        for (std::size_t at = 0; (at = text.find(key, at)) != std::string::npos;) {
            const bool starts = at == 0 || text[at - 1] == ';' || text[at - 1] == '\n';
            const std::size_t end = at + key.size();
            const bool ends = end == text.size() || text[end] == ';' || text[end] == '\r';
            if (starts && ends) {
                text.replace(at, key.size(), name);
                at += std::string(name).size();
            } else {
                at = end;
            }
        }
    }
    return text;
}

void AucotecTest::allowCreation(const char* type)
{
    if (!objects) {
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
    }
    // Kept apart from the project's database, as definition objects are.
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(db->articleDbName());
    zel_WorldObject* definition = worldIn(nullptr, type);
    db->setDefaultDatabase(previous);
    for (const char* name : {"DESCRIPTION", "COUNT"})
        set(definition, name, L"");
    objects->addDefinitionObject(definition);
}

std::vector<zel_PropertyObject*> AucotecTest::projectObjectsOf(const char* type)
{
    const PLinkVstr found = PClassObject<zel_WorldObject>::Pointer()->select(
        project->databaseName().asAsciiChar(), 1,
        PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(type)));
    std::vector<zel_PropertyObject*> result;
    for (std::size_t i = 0; i < found.size(); ++i) {
        zel_PropertyObject* object = static_cast<zel_WorldObject*>(found[i].get());
        if (object->project() == project)
            result.push_back(object);
    }
    return result;
}

std::string AucotecTest::narrow(const std::wstring& text)
{
    return vc_String(text.c_str()).copyAsUTF8();
}

std::wstring AucotecTest::wide(const std::string& text)
{
    return vc_String(text.c_str()).wstr();
}

}  // namespace aucotectest
