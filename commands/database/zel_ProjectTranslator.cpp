// The project translation command (see the header).
#include "zel_ProjectTranslator.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "owu_ObjectTranslator.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_ProjectTranslatorDialog.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

const wchar_t* const zel_ProjectTranslator::kSubObjectsValue = L"qbr_ProjectTranslator_pTranslateSubObjects";
const wchar_t* const zel_ProjectTranslator::kShowErrorLogValue = L"qbr_ProjectTranslator_pShowErrorLog";
const wchar_t* const zel_ProjectTranslator::kDictionaryValue = L"qbr_ProjectTranslator_fn_dictionary";
const wchar_t* const zel_ProjectTranslator::kConfigurationValue = L"qbr_ProjectTranslator_fn_configuration";
const wchar_t* const zel_ProjectTranslator::kLanguageFromValue = L"qbr_ProjectTranslator_languageFrom";
const wchar_t* const zel_ProjectTranslator::kLanguageToValue = L"qbr_ProjectTranslator_languageTo";

namespace zel_ProjectTranslator_cpp {

const char* const kUnit = "PRJTRANS";

vc_String userValue(const wchar_t* name)
{
    return vc_Environment::getRegUserVar(vc_String(), vc_String(name));
}

void setUserValue(const wchar_t* name, const vc_String& value)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(name), value);
}

// A failure named by a language key, in the error manager's usual form.
void reportKey(const wchar_t* key, int line, const vc_String& detail = vc_String())
{
    const vc_String text = vc_String(kUnit) + L" (line " + vc_String(std::to_wstring(line)) + L") . [" + key + L"]  " +
                           zel_LangInterface::langStr(vc_String(key)) +
                           (detail.isEmpty() ? vc_String() : vc_String(L" ") + detail);
    zel_ReportScope report;
    report->report(zel_UcString(text.asWChar()));
}

// A choice the run cannot translate with: reported as above, and shown to
// the user in a box of the main view (titled as the menu entry) with the
// text of the key, then the detail on a line of its own.
void refuse(const wchar_t* key, int line, const vc_String& detail = vc_String())
{
    reportKey(key, line, detail);
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    if (!detail.isEmpty())
        text += L"\n" + detail.wstr();
    const std::wstring title = zel_LangInterface::langStr(vc_String(L"MENU_TRANSLATEOBJECTS")).wstr();
    view->infoBox(title.c_str(), text.c_str(), zel_MessageArgs());
}

// A path as the user's system writes it.
vc_String shownPath(const vc_String& path)
{
    return vc_String(win::ToNativePath(path.wstr()).c_str());
}

// The file name of a path without folder and extension (either separator).
std::wstring baseName(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

// Removes, from the last entry to the first, the files with one of the names.
void removeNamed(vc_Collection<zel_UcString>& files, std::initializer_list<const wchar_t*> names)
{
    for (int i = static_cast<int>(files.count()) - 1; i >= 0; --i) {
        const std::wstring name = vc_lower(baseName(files.at(i)->asWChar()));
        for (const wchar_t* unwanted : names)
            if (name == vc_lower(unwanted)) {
                delete files.removeAt(i);
                break;
            }
    }
}

// Whether the dictionary's header line names the language (letter case ignored).
bool headerHas(const vc_TokenString& languages, const vc_String& language)
{
    const std::wstring wanted = vc_lower(language.wstr());
    for (int i = 0; i < languages.wordNumber(); ++i)
        if (vc_lower(languages.word(i).wstr()) == wanted)
            return true;
    return false;
}

// The header line of a file, false when the file cannot be read.
bool readHeader(const vc_String& path, vc_String& header)
{
    zel_FileReader reader;
    reader.open(zel_UcString(path.asWChar()));
    if (!reader.isOpen())
        return false;
    std::wstring line = reader.readLine();
    if (!line.empty() && line.front() == L'\uFEFF')
        line.erase(0, 1);
    header = vc_String(line);
    return true;
}

// A dialog list: the current choice, then all choices joined with ",".
vc_TokenString dialogList(const vc_String& current, const std::vector<vc_String>& all)
{
    vc_TokenString choices(vc_String(), vc_String(L","));
    for (const vc_String& choice : all)
        choices.addWord(choice);
    vc_TokenString list(vc_String(), vc_String(L";"));
    list.assign(current + L";" + choices);
    return list;
}

}  // namespace zel_ProjectTranslator_cpp

zel_ProjectTranslator::zel_ProjectTranslator(zel_PropertyObject* object) : m_object(object) {}

zel_ProjectTranslator::~zel_ProjectTranslator()
{
    m_dictionaryFiles.clearAndDestroy();
    m_configurationFiles.clearAndDestroy();
}

int zel_ProjectTranslator::step()
{
    switch (m_step) {
    case 1:
        return gatherFiles();
    case 2:
        return choose();
    case 3:
        return translate();
    default:
        return 1;
    }
}

void zel_ProjectTranslator::listFiles(const vc_String& folder, const wchar_t* extension,
                                      vc_Collection<zel_UcString>& files)
{
    namespace fs = std::filesystem;
    if (folder.isEmpty())
        return;
    const fs::path root(win::ToOsPath(win::ToNativePath(folder.wstr())));
    const std::wstring wanted = vc_lower(std::wstring(L".") + extension);
    std::vector<std::wstring> relative;
    std::vector<fs::path> pending{fs::path()};
    while (!pending.empty()) {
        const fs::path below = pending.back();
        pending.pop_back();
        const fs::path here = root / below;
        if (!vc_Environment::isModuleActive(vc_String(win::FromOsPath(here.string()))))
            continue;
        std::error_code error;
        for (fs::directory_iterator it(here, error), end; !error && it != end; it.increment(error)) {
            const fs::path name = below / it->path().filename();
            std::error_code kind;
            // Links to folders are not followed: they could lead out of the
            // folder or round in a circle.
            if (it->is_symlink(kind)) {
                if (!it->is_regular_file(kind))
                    continue;
            } else if (it->is_directory(kind)) {
                pending.push_back(name);
                continue;
            }
            if (!it->is_regular_file(kind))
                continue;
            const std::wstring file = win::FromOsPath(name.string());
            const std::wstring ext = win::FromOsPath(it->path().extension().string());
            if (vc_lower(ext) == wanted)
                relative.push_back(file);
        }
    }
    std::sort(relative.begin(), relative.end());
    for (std::wstring name : relative) {
        std::replace(name.begin(), name.end(), L'/', L'\\');
        files.append(new zel_UcString((folder.wstr() + L"\\" + name).c_str()));
    }
}

vc_TokenString zel_ProjectTranslator::headerLanguages(const vc_String& header)
{
    vc_TokenString languages(vc_String(), vc_String(L","));
    const vc_TokenString columns(header, vc_String(L";"));
    for (int i = 0; i < columns.wordNumber(); ++i) {
        vc_String column = columns.word(i);
        column.trim();
        const std::wstring name = vc_lower(column.wstr());
        if (name.empty() || name == L"user" || name == L"date" || name.rfind(L"info_", 0) == 0)
            continue;
        languages.addWord(column);
    }
    return languages;
}

vc_TokenString zel_ProjectTranslator::languagesOf(const vc_Collection<zel_UcString>& dictionaries)
{
    vc_TokenString languages(vc_String(), vc_String(L","));
    for (uint32_t f = 0; f < dictionaries.count(); ++f) {
        vc_String header;
        if (!zel_ProjectTranslator_cpp::readHeader(vc_String(dictionaries.at(f)->asWChar()), header))
            continue;
        const vc_TokenString found = headerLanguages(header);
        for (int i = 0; i < found.wordNumber(); ++i)
            if (!languages.hasWord(found.word(i)))
                languages.addWord(found.word(i));
    }
    return languages;
}

vc_String zel_ProjectTranslator::relativeName(const vc_String& path)
{
    const vc_String folder = vc_Environment::globalCfgPath();
    const int n = folder.length();
    if (n == 0 || path.length() <= n || path.left(n).wstr() != folder.wstr() ||
        (path.wstr()[n] != L'\\' && path.wstr()[n] != L'/'))
        return path;
    return path.mid(n + 1);
}

void zel_ProjectTranslator::readPresets(vc_String& dictionary, vc_String& configuration, vc_String& sourceLanguage,
                                        vc_String& targetLanguage, vc_String& languageList) const
{
    using namespace zel_ProjectTranslator_cpp;
    dictionary.clear();
    configuration.clear();
    sourceLanguage.clear();
    targetLanguage.clear();
    languageList.clear();
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (current != nullptr) {
        if (auto* project = dynamic_cast<zel_Project*>(current)) {
            dictionary = project->dictionaryFilePath();
            configuration = project->translatorConfigPath();
        }
        sourceLanguage = current->getPropertyValue(L"LANGUAGE");
        targetLanguage = current->getPropertyValue(L"LANGUAGE2");
        languageList = current->getPropertyValue(L"P_languages");
        return;
    }
    // The per-user values hold relative names: they become full paths below
    // the configuration folder, as the project gives them.
    const vc_String folder = vc_Environment::globalCfgPath();
    const vc_String storedDictionary = userValue(kDictionaryValue);
    const vc_String storedConfiguration = userValue(kConfigurationValue);
    if (!storedDictionary.isEmpty())
        dictionary = folder + L"\\" + storedDictionary;
    if (!storedConfiguration.isEmpty())
        configuration = folder + L"\\" + storedConfiguration;
    sourceLanguage = userValue(kLanguageFromValue);
    targetLanguage = userValue(kLanguageToValue);
}

int zel_ProjectTranslator::gatherFiles()
{
    const vc_String folder = vc_Environment::globalCfgPath();
    listFiles(folder, L"dic", m_dictionaryFiles);
    listFiles(folder, L"cts", m_configurationFiles);
    zel_ProjectTranslator_cpp::removeNamed(m_dictionaryFiles, {L"ReportDict", L"ReportDictUser"});
    zel_ProjectTranslator_cpp::removeNamed(m_configurationFiles, {L"Multilanguage"});
    return 0;
}

int zel_ProjectTranslator::choose()
{
    using namespace zel_ProjectTranslator_cpp;
    std::vector<vc_String> dictionaries;
    for (uint32_t i = 0; i < m_dictionaryFiles.count(); ++i)
        dictionaries.push_back(relativeName(vc_String(m_dictionaryFiles.at(i)->asWChar())));
    std::vector<vc_String> configurations;
    for (uint32_t i = 0; i < m_configurationFiles.count(); ++i)
        configurations.push_back(relativeName(vc_String(m_configurationFiles.at(i)->asWChar())));
    const vc_TokenString found = languagesOf(m_dictionaryFiles);
    std::vector<vc_String> languages;
    for (int i = 0; i < found.wordNumber(); ++i)
        languages.push_back(found.word(i));

    vc_String dictionary, configuration, source, target, languageList;
    readPresets(dictionary, configuration, source, target, languageList);
    auto firstOf = [](const std::vector<vc_String>& all, std::size_t n) {
        return all.size() > n ? all[n] : vc_String();
    };
    vc_TokenString dictionaryChoices =
        dialogList(dictionary.isEmpty() ? firstOf(dictionaries, 0) : relativeName(dictionary), dictionaries);
    vc_TokenString configurationChoices =
        dialogList(configuration.isEmpty() ? firstOf(configurations, 0) : relativeName(configuration), configurations);
    vc_TokenString sourceChoices = dialogList(source.isEmpty() ? firstOf(languages, 0) : source, languages);
    vc_TokenString targetChoices = dialogList(target.isEmpty() ? firstOf(languages, 1) : target, languages);

    const vc_String subObjects = userValue(kSubObjectsValue);
    if (subObjects.isEmpty() || subObjects.wstr() == L"1")
        m_subObjects = 1;
    else if (subObjects.wstr() == L"0")
        m_subObjects = 0;
    const vc_String showLog = userValue(kShowErrorLogValue);
    if (showLog.isEmpty() || showLog.wstr() == L"1")
        m_showErrorLog = true;
    else if (showLog.wstr() == L"0")
        m_showErrorLog = false;
    m_overwrite = false;

    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();

    if (mfc_translationDialog(dictionaryChoices, sourceChoices, targetChoices, configurationChoices, languageList,
                              m_subObjects, m_overwrite, m_showErrorLog) == 2)
        return 1;

    const vc_String folder = vc_Environment::globalCfgPath();
    const vc_String chosenDictionary = dictionaryChoices.word(0);
    const vc_String chosenConfiguration = configurationChoices.word(0);
    m_dictionaryList.token(vc_String(L","));
    m_dictionaryList.assign(chosenDictionary.isEmpty() ? vc_String() : folder + L"\\" + chosenDictionary);
    m_configurationPath.clear();
    if (m_configurationFiles.count() != 0 && !chosenConfiguration.isEmpty())
        m_configurationPath = folder + L"\\" + chosenConfiguration;
    m_sourceLanguage = sourceChoices.word(0);
    m_targetLanguage = targetChoices.word(0);
    m_languageList = languageList;

    setUserValue(kDictionaryValue, chosenDictionary);
    setUserValue(kConfigurationValue, chosenConfiguration);
    setUserValue(kLanguageFromValue, m_sourceLanguage);
    setUserValue(kLanguageToValue, m_targetLanguage);
    setUserValue(kSubObjectsValue, vc_String(m_subObjects != 0 ? L"1" : L"0"));
    setUserValue(kShowErrorLogValue, vc_String(m_showErrorLog ? L"1" : L"0"));
    return 0;
}

bool zel_ProjectTranslator::checkChoices() const
{
    using namespace zel_ProjectTranslator_cpp;
    // The translator marks the texts it misses in the first dictionary: a
    // file that a name leads to outside the configuration folder (by "..",
    // or through a link) is neither read nor written.
    const vc_String dictionary = m_dictionaryList.word(0);
    vc_String header;
    if (dictionary.isEmpty()) {
        // Nothing to choose from: the user is told where dictionaries are
        // looked for.
        refuse(L"INFO_TRANSLATION_NODICTIONARYFOUND", __LINE__, shownPath(vc_Environment::globalCfgPath()));
        return false;
    }
    if (owu_ObjectTranslator::confinedDictionaryFile(dictionary).isEmpty() || !readHeader(dictionary, header)) {
        refuse(L"ERROR_TRANSLATION_NODICTIONARY", __LINE__, shownPath(dictionary));
        return false;
    }
    if (!m_configurationPath.isEmpty()) {
        vc_String first;
        if (owu_ObjectTranslator::confinedDictionaryFile(m_configurationPath).isEmpty() ||
            !readHeader(m_configurationPath, first)) {
            refuse(L"ERROR_TRANSLATION_NOCONFIGURATION", __LINE__, shownPath(m_configurationPath));
            return false;
        }
    }
    // In the multi-language mode the project's languages are the targets.
    const bool multiLanguage = !outputLanguages().empty();
    const vc_TokenString languages = headerLanguages(header);
    if (m_sourceLanguage.isEmpty() || !headerHas(languages, m_sourceLanguage) ||
        (!multiLanguage && (m_targetLanguage.isEmpty() || !headerHas(languages, m_targetLanguage) ||
                            m_sourceLanguage.compare(m_targetLanguage, 0) == 0))) {
        refuse(L"ERROR_TRANSLATION_LANGUAGE", __LINE__, m_sourceLanguage + L" / " + m_targetLanguage);
        return false;
    }
    return true;
}

std::vector<vc_String> zel_ProjectTranslator::outputLanguages() const
{
    std::vector<vc_String> languages;
    const vc_TokenString words(m_languageList, vc_String(L";"));
    for (int i = 0; i < words.wordNumber(); ++i) {
        vc_String language = words.word(i);
        language.trim();
        if (language.isEmpty() || language.compare(m_sourceLanguage, 0) == 0)
            continue;
        bool twice = false;
        for (const vc_String& known : languages)
            twice = twice || known.compare(language, 0) == 0;
        if (!twice)
            languages.push_back(language);
    }
    return languages;
}

int zel_ProjectTranslator::translate()
{
    if (m_object == nullptr || !checkChoices())
        return 1;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    bool done = false;
    {
        owu_ObjectTranslator translator(m_object, m_subObjects, m_overwrite);
        try {
            translator.initialise(m_dictionaryList, m_configurationPath, m_sourceLanguage, m_targetLanguage);
            const std::vector<vc_String> outputs = outputLanguages();
            if (outputs.empty())
                done = translator.translateObjectTree();
            else {
                // The multi-language mode writes the language properties of
                // one language a run.
                done = true;
                for (const vc_String& language : outputs) {
                    translator.setOutputLanguage(language.asWChar());
                    done = translator.translateObjectTree() && done;
                }
            }
        } catch (...) {
            gui.endBusy();
            throw;
        }
        gui.endBusy();
        if (m_showErrorLog)
            translator.showLog();
    }
    m_translated = done;
    return done ? 0 : 1;
}
