#include "qbr_AucotecInterfaceManager.h"

#include "owu_FileDialogs.h"
#include "qbr_AucotecDialogs.h"

#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "win_path.h"
#include "zel_LangInterface.h"

#include <array>

qbr_AucotecInterfaceManager* qbr_AucotecInterfaceManager::s_instance = nullptr;

namespace qbr_AucotecInterfaceManager_cpp {

// The key words of "standard.aif", strongest first: a key field holding
// several of them counts as the first one found in this order.
constexpr std::array<const wchar_t*, 3> kKeyWords = {L"AUCOEXPO", L"AUCOIMPO", L"AUCO_CFG"};

}  // namespace qbr_AucotecInterfaceManager_cpp

qbr_AucotecInterfaceManager::qbr_AucotecInterfaceManager()
    : exportTypes(vc_String(), vc_String(L";")), importTypes(vc_String(), vc_String(L";")),
      configLine(vc_String(), vc_String(L";"))
{
    selectProjectFolder();
    readDefinitions();
}

qbr_AucotecInterfaceManager::~qbr_AucotecInterfaceManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

qbr_AucotecInterfaceManager* qbr_AucotecInterfaceManager::instance()
{
    if (!s_instance)
        s_instance = new qbr_AucotecInterfaceManager();
    return s_instance;
}

void qbr_AucotecInterfaceManager::deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

vc_String qbr_AucotecInterfaceManager::getProjectFolder()
{
    if (projectFolder.isEmpty())
        selectProjectFolder();
    return projectFolder;
}

bool qbr_AucotecInterfaceManager::selectProjectFolder()
{
    const vc_String title = zel_LangInterface::langStr(vc_String(L"AUTO_SELECT_PROJ_PATH"));
    owu_FileDialogs& dialogs = owu_FileDialogs::instance();
    dialogs.processPendingChanges();
    vc_String folder;
    if (dialogs.getDirectory(title, projectFolder, folder) == 0)
        return false;
    setProjectFolder(folder);
    return true;
}

vc_String qbr_AucotecInterfaceManager::definitionFilePath()
{
    return vc_String(win::JoinPath(vc_Environment::globalCfgPath().wstr(), L"standard.aif"));
}

bool qbr_AucotecInterfaceManager::readDefinitions()
{
    using qbr_AucotecInterfaceManager_cpp::kKeyWords;
    vc_FileReader reader;
    if (!reader.open(definitionFilePath()))
        return false;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.charAt(0) == L'#')
            continue;
        const vc_TokenString fields(line, vc_String(L";"));
        const vc_String key = fields.word(0);
        std::size_t kind = kKeyWords.size();
        int at = -1;
        for (std::size_t k = 0; k < kKeyWords.size() && at < 0; ++k) {
            at = key.find(vc_String(kKeyWords[k]));
            kind = k;
        }
        if (at < 0)
            continue;
        if (kind == 2) {
            configLine.assign(line);
            continue;
        }
        AucotecExchangeDefinition definition;
        definition.typeCode = key.mid(at + 8);
        definition.attributes = fields.word(1);
        definition.fileName = fields.word(2);
        definition.isExport = kind == 0;
        (definition.isExport ? exportTypes : importTypes).addWord(definition.typeCode);
        definitions.push_back(definition);
    }
    return true;
}

void qbr_AucotecInterfaceManager::exchangeTypes(vc_TokenString& list, bool forExport) const
{
    list = forExport ? exportTypes : importTypes;
}

const AucotecExchangeDefinition* qbr_AucotecInterfaceManager::findDefinition(const vc_String& typeCode,
                                                                             bool forExport) const
{
    for (const AucotecExchangeDefinition& definition : definitions)
        if (definition.isExport == forExport && definition.typeCode == typeCode)
            return &definition;
    return nullptr;
}

bool qbr_AucotecInterfaceManager::attributeNames(const vc_String& typeCode, vc_TokenString& names, bool forExport) const
{
    const AucotecExchangeDefinition* definition = findDefinition(typeCode, forExport);
    if (!definition)
        return false;
    const vc_TokenString entries(definition->attributes, vc_String(L":"));
    const int count = entries.wordNumber();
    for (int i = 0; i < count; ++i) {
        const vc_String entry = entries.word(i);
        const int dot = entry.find(L'.');
        names.addWord(dot < 0 ? entry : entry.left(dot));
    }
    return count > 0;
}

vc_String qbr_AucotecInterfaceManager::exchangeFilePath(const AucotecExchangeDefinition& definition)
{
    const vc_String folder = getProjectFolder();
    if (folder.isEmpty() || definition.fileName.isEmpty())
        return vc_String();
    const std::wstring root = win::ToNativePath(folder.wstr());
    return vc_String(win::ConfinePath(root, definition.fileName.wstr()));
}
