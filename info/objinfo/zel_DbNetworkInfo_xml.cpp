// Source unit idbnet: a new database from an XML description, the batch
// command after it, and the project-defaults files of a new project.
#include "zel_DbNetworkInfo.h"

#include "ProcessRunner.h"
#include "giu_GuiContext.h"
#include "ow_DbNetwork.h"
#include "ow_UserManager.h"
#include "owu_DbXmlImport.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"

#include <sys/stat.h>

#include <cwctype>
#include <string>
#include <vector>

namespace zel_DbNetworkInfo_xml_cpp {

// The words of a command line as the settings give it: separated by blanks,
// a word in double quotes may hold blanks (the quotes are not part of it).
std::vector<std::wstring> commandWords(const std::wstring& line)
{
    std::vector<std::wstring> words;
    std::wstring word;
    bool quoted = false, inWord = false;
    for (wchar_t c : line) {
        if (c == L'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == L' ' || c == L'\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// Every occurrence of the placeholder (letter case ignored) replaced by the value.
std::wstring replaced(const std::wstring& word, const std::wstring& placeholder, const std::wstring& value)
{
    std::wstring upper = word;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    std::wstring result;
    std::size_t from = 0;
    for (std::size_t at = upper.find(placeholder); at != std::wstring::npos; at = upper.find(placeholder, from)) {
        result += word.substr(from, at - from) + value;
        from = at + placeholder.size();
    }
    return result + word.substr(from);
}

bool isRegularFile(const std::wstring& path)
{
    struct stat info {};
    return ::stat(win::ToOsPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace zel_DbNetworkInfo_xml_cpp

namespace znix = zel_DbNetworkInfo_xml_cpp;

std::vector<std::wstring> zel_DbNetworkInfo::batchAfterImport(const vc_String& xmlFile, const vc_String& database)
{
    const std::wstring line = settings::PrjXmlBatchAfterImport.text().wstr();
    std::vector<std::wstring> words = znix::commandWords(line);
    if (words.empty())
        return words;
    const std::wstring full = xmlFile.wstr();
    const std::size_t slash = full.find_last_of(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
    const std::wstring fileName = slash == std::wstring::npos ? full : full.substr(slash + 1);
    // Each word is an argument of its own: a path or a name from the file
    // never becomes part of a command line, and keeps its letter case.
    for (std::wstring& word : words) {
        word = znix::replaced(word, L"%FULLXML%", full);
        word = znix::replaced(word, L"%XMLPATH%", folder);
        word = znix::replaced(word, L"%XMLNAME%", fileName);
        word = znix::replaced(word, L"%DBNAME%", database.wstr());
    }
    return words;
}

void zel_DbNetworkInfo::importDatabaseFromXml(VMenuItem&)
{
    // It makes a database: the rights of creating one, asked again here.
    if (m_entry == nullptr || !isAvailable() || !isChangeable({Right::ADMINISTRATOR, Right::CREATEDATABASE}))
        return;
    owu_DbXmlImport import;
    vc_String file;
    if (!giu_GuiContext::instance().chooseFile(true, zel_LangInterface::langStr(L"ASK_IMPORTDBXMLNAME"),
                                               vc_String(L"*.xml"), vc_String(L"*.xml|*.xml"), file))
        return;
    file = vc_String(win::ToNativePath(file.wstr()).c_str());
    if (!import.load(file))
        return;
    const std::wstring named = import.databaseName().wstr();
    const std::size_t prj = named.find(L".prj");
    const vc_String proposed(prj == std::wstring::npos ? named : named.substr(0, prj));
    const vc_String database = createDatabase(true, true, proposed.asChar(), nullptr, 0);
    if (database.isEmpty())
        return;
    // The import makes its projects and objects through the object manager
    // of the definitions, which the start dialog has not loaded yet.
    owu_DefaultObjectUtil::ensureObjectManager();
    if (!import.run(database)) {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->errorBoxCaption(zel_LangInterface::langStr(L"ERROR_ATTENTIONE").asWChar(),
                                  zel_LangInterface::langStr(L"ERROR_XML_DB_IMPORT_FAILED").asWChar());
    }
    const std::vector<std::wstring> batch = batchAfterImport(file, database);
    if (!batch.empty()) {
        ProcessRunner runner;
        runner.runExternalProgram(batch);
    }
}

// ===== project defaults ===========================================================================

void zel_DbNetworkInfo::loadProjectDefaults(zel_InfoObject* caller, zel_Project* project)
{
    if (project == nullptr)
        return;
    const vc_String names = zel_ObjectManager::definitionFiles();
    const std::wstring list = names.wstr();
    const std::wstring folder = win::ToNativePath(vc_Environment::globalCfgPath().wstr()) + L"/ProjectDefaults/";
    const std::wstring language = vc_Environment::language().wstr();
    std::size_t from = 0;
    while (from <= list.size()) {
        std::size_t end = list.find(L';', from);
        if (end == std::wstring::npos)
            end = list.size();
        const std::wstring name = list.substr(from, end - from);
        from = end + 1;
        // A name leads to one file of the defaults folder, never elsewhere.
        if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos || name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + name + language + L".xml";
        if (znix::isRegularFile(path))
            importProjectDefaultsFile(caller, project, vc_String(path.c_str()));
    }
}

// The command layer installs the project XML import at its start-up.
zel_DbNetworkInfo::ProjectDefaultsImporter zel_DbNetworkInfo::projectDefaultsImporter = nullptr;

void zel_DbNetworkInfo::importProjectDefaultsFile(zel_InfoObject* caller, zel_Project* project, const vc_String& file)
{
    if (projectDefaultsImporter != nullptr)
        projectDefaultsImporter(caller, project, file);
}
