#include "report_util_support.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "win_path.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace reportutiltest {

void ReportUtilTest::SetUp()
{
    InfoProjectTest::SetUp();
    project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    std::wstring folder = project->getProjectPath().asWChar();
    while (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    m_projectFolder = win::ToOsPath(win::ToNativePath(folder));
    std::filesystem::create_directories(m_projectFolder);
    ow_GlobalContext::instance().setErrorManager(&errors);
    objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    ow_GlobalContext::instance().setObjectManager(objects);
    zel_ObjectManager::discardSessionTables();
    // Report documents are made from definition objects of their types.
    for (const char* type : {"ZEL-REPO", "ZEL-RDOC"}) {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType(type);
        made->setName(zel_UcString(L"default report"));
        made->setPropertyText(vc_String(L"P_filename"), vc_String(L""), false);
        objects->addDefinitionObject(made);
        (std::string(type) == "ZEL-REPO" ? reportDefinition : temporaryDefinition) = made;
    }
}

void ReportUtilTest::TearDown()
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_ObjectManager::discardSessionTables();
    ow_GlobalContext::instance().setErrorManager(nullptr);
    InfoProjectTest::TearDown();
}

ow_Document* ReportUtilTest::document(const char* type, const wchar_t* fileName, const char* bytes)
{
    auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    made->setType(type);
    project->addWorldObject(made);
    made->setFileName(zel_UcString(fileName));
    const std::wstring path = made->filePath().asWChar();
    made->setPropertyText(vc_String(L"P_filename"), vc_String(path), false);
    if (bytes != nullptr)
        writeFile(win::ToOsPath(win::ToNativePath(path)), bytes);
    return made;
}

void ReportUtilTest::writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    dbtest::writeBytes(path, bytes);
}

std::string ReportUtilTest::fakeProgram(const std::string& name, const std::string& record)
{
    const std::string path = dir.file(name);
    dbtest::writeBytes(path, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + record +
                                 ".part'\nmv '" + record + ".part' '" + record + "'\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> ReportUtilTest::recorded(const std::string& record, bool expectSome)
{
    // The programs run on their own; a program that is not to run gets a
    // short while to show that it does not.
    const int rounds = expectSome ? 500 : 30;
    for (int i = 0; i < rounds && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::istringstream text(dbtest::readBytes(record));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::string valueOf(zel_PropertyObject* object, const wchar_t* name)
{
    return object->getPropertyValue(name).copyAsUTF8();
}

bool isBelow(zel_PropertyObject* owner, zel_PropertyObject* sub, int linkKind)
{
    vc_Collection<zel_PropertyObject> found;
    owner->collectSubObjectsBySpec(found, linkKind, zel_TokenString("", ","), zel_TokenString("", ","));
    for (std::uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i) == sub)
            return true;
    return false;
}

}  // namespace reportutiltest
