#include "OwDynPropManager.h"

#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <cstring>
#include <filesystem>

namespace {

// The folder of the files as a whole path: a relative configuration folder
// is taken from the working folder, as the file functions would take it.
std::wstring sopFolder()
{
    const std::wstring native = win::ToNativePath(vc_Environment::globalCfgPath().wstr() + L"\\DynProp");
    if (native.front() == L'/')
        return native;
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(win::ToOsPath(native), ec);
    return ec ? std::wstring() : win::FromOsPath(whole.string());
}

}  // namespace

OwDynPropSopData::~OwDynPropSopData()
{
    for (uint32_t i = 0; i < propertyNames.count(); ++i)
        if (vc_Collection<zel_String>* names = propertyNames.at(i))
            names->clearAndDestroy();
    propertyNames.clearAndDestroy();
    ruleValues.clearAndDestroy();
}

void OwDynPropSopData::addValue(const vc_String& value, const vc_TokenString& names)
{
    vc_Collection<zel_String>* list = nullptr;
    for (uint32_t i = 0; i < ruleValues.count(); ++i) {
        if (*ruleValues.at(i) == value) {
            list = propertyNames.at(i);
            list->clearAndDestroy();
            break;
        }
    }
    if (!list) {
        ruleValues.append(new vc_String(value));
        list = propertyNames.append(new vc_Collection<zel_String>);
    }
    for (int i = 0; i < names.wordNumber(); ++i)
        list->append(new zel_String(names.word(i).asChar()));
}

bool OwDynPropSopData::allows(const vc_String& value, const char* name) const
{
    for (uint32_t i = 0; i < ruleValues.count(); ++i) {
        if (*ruleValues.at(i) != value)
            continue;
        const vc_Collection<zel_String>* list = propertyNames.at(i);
        if (!list)
            return false;
        for (uint32_t j = 0; j < list->count(); ++j)
            if (std::strcmp(list->at(j)->asChar(), name) == 0)
                return true;
        return false;
    }
    return false;
}

OwDynPropManager::~OwDynPropManager()
{
    for (auto& entry : sopFiles)
        delete entry.second;
}

vc_String OwDynPropManager::sopFilePath(const zel_UcString& key)
{
    return vc_Environment::globalCfgPath() + vc_String(L"\\DynProp\\") + vc_String(key.asWChar()) + vc_String(L".sop");
}

OwDynPropSopData* OwDynPropManager::readSopFile(const zel_UcString& key)
{
    // The folder may hold the file in any letter case, as on Windows. The key
    // holds a type code, and a type code may hold anything, ".." and either
    // separator among it: a file that a "..", a whole path or a symbolic link
    // puts outside the folder is not read.
    const std::wstring onDisk = win::PathOnDiskNoCase(sopFilePath(key).wstr());
    if (!win::IsInsideFolder(sopFolder(), onDisk))
        return nullptr;
    vc_FileReader reader;
    if (!reader.open(vc_String(onDisk)))
        return nullptr;
    auto* data = new OwDynPropSopData;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        const vc_TokenString fields(line, vc_String(L";"));
        // A line without the list of names allows nothing for its value.
        const vc_TokenString names(fields.wordNumber() > 1 ? fields.word(1) : vc_String(), vc_String(L":"));
        data->addValue(fields.word(0), names);
    }
    return data;
}

bool OwDynPropManager::isVisible(const char* name, zel_Property* ruleValue)
{
    if (!ruleValue || !ruleValue->owner() || !name)
        return false;
    const std::wstring key =
        vc_String(ruleValue->owner()->type().asChar()).wstr() + L"_" + vc_String(ruleValue->name().asChar()).wstr();
    const vc_String value(ruleValue->value().asWChar());

    std::lock_guard<std::mutex> guard(m_lock);
    auto found = sopFiles.find(key);
    if (found == sopFiles.end()) {
        OwDynPropSopData* data = readSopFile(zel_UcString(key.c_str()));
        if (!data)
            return false;
        found = sopFiles.emplace(key, data).first;
    }
    return found->second->allows(value, name);
}
