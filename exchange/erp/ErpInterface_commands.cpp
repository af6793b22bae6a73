// The user-defined ERP commands: every "MENU_SAP_CMD_" entry of the ERP
// settings is one, its value names the command file that says for which
// objects it is offered and how its exchange behaves. The list is read once
// per process; the menus and runs pick their command from it by number or key.
#include "ErpInterface.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

namespace {

const wchar_t kSection[] = L"SAP-INITIALISIERUNG";
const wchar_t kCommandPrefix[] = L"MENU_SAP_CMD_";
const int kCommandPrefixLength = 13;
const wchar_t kSeparatorKey[] = L"MENU_SAP_CMD_SEPARATOR";
const int kSeparatorKeyLength = 22;
// A command file is read up to this many lines of its own keys.
const int kCountedLines = 16;

// Owns its records for the life of the program; currentCommand of every
// interface object points into it.
vc_Collection<CustomSAPCommand> customSAPCommandList;
bool customSAPCommandsBuilt = false;

bool isFlagOn(vc_String value)
{
    return value.trim() == L"1";
}

// Applies one line of a command file; false when its key is not one that
// counts towards the limit of lines read.
bool applyCommandLine(CustomSAPCommand& command, const vc_String& line)
{
    const vc_TokenString words(line, vc_String(L"="));
    const vc_String key = words.word(0);
    const vc_String value = words.word(1);
    if (key == L"OBJTYPE")
        command.objectTypes.assign(value);
    else if (key == L"OBJFILTER")
        command.objectFilter.assign(words.withoutWord(0));  // a condition may hold "="
    else if (key == L"ONLYTREECMD") {
        command.onlyTreeCmdTwo = false;
        if (value == L"1")
            command.onlyTreeCmd = true;
        else if (value == L"2")
            command.onlyTreeCmdTwo = true;
        else
            command.onlyTreeCmd = false;
    } else if (key == L"SUM")
        command.sum = value == L"1";
    else if (key == L"SUMPREFIX")
        command.sumPrefix = value;
    else if (key == L"SUMADDTO")
        command.sumAddTo = value;
    else if (key == L"WATCHFIELD")
        command.watchField = value;
    else if (key == L"REFRESHFIELD")
        command.refreshField = value;
    else if (key == L"INTERFACETYPE")
        command.interfaceType = value;
    else if (key == L"ROLLBACKFIELDS_MOD" || key == L"ROLLBACKFIELDS")
        command.rollbackFields.addWord(value);
    else if (key == L"ROLLBACKFIELDS_CPY")
        command.rollbackFieldsCopy.addWord(value);
    else if (key == L"EXPORT_FLAG") {
        command.exportFlags.addWord(value);
        command.exportFlagSet = true;
    } else if (key == L"CONTINUE_ON_NO_RESULT")
        command.continueOnNoResult = isFlagOn(value);
    else if (key == L"NOWAIT")
        command.noWait = isFlagOn(value);
    else if (key == L"CATALOGUPDATEPROPS")
        command.catalogueUpdateProperties.addWord(value);
    else if (key == L"CCC_SKIP_OLD") {
        command.cccSkipOld = isFlagOn(value);
        return false;
    } else if (key == L"ASK_LOGIN")
        command.askLogin = isFlagOn(value);
    else
        return false;
    return true;
}

}  // namespace

vc_Collection<CustomSAPCommand>& ErpInterface::customCommands()
{
    if (customSAPCommandsBuilt)
        return customSAPCommandList;
    // The entries are read from the section by name: the environment's
    // current section is never changed.
    const std::vector<vc_String> entries = vc_Environment::getAllSectionEntries(vc_String(kSection));
    for (size_t i = 0; i < entries.size(); ++i) {
        const vc_String& entry = entries[i];
        const int equals = entry.find(L'=');
        const vc_String name = equals < 0 ? entry : entry.left(equals);
        if (name.length() < kCommandPrefixLength ||
            name.compareN(vc_String(kCommandPrefix), kCommandPrefixLength, 0) != 0)
            continue;
        auto* command = new CustomSAPCommand();
        command->number = int32_t(i);
        command->key = name;
        command->menuText = zel_LangInterface::langStr(name);
        command->helpText = zel_LangInterface::langStr(name + L"_HELP");
        command->commandFile = equals < 0 ? vc_String() : entry.mid(equals + 1);
        readCommandFile(*command);
        customSAPCommandList.append(command);
    }
    customSAPCommandsBuilt = true;
    return customSAPCommandList;
}

void ErpInterface::forgetCustomCommands()
{
    customSAPCommandList.clearAndDestroy();
    customSAPCommandsBuilt = false;
}

void ErpInterface::readCommandFile(CustomSAPCommand& command)
{
    if (command.key.length() >= kSeparatorKeyLength &&
        command.key.compareN(vc_String(kSeparatorKey), kSeparatorKeyLength, 1) == 0) {
        // Separators may be written with any ending to keep their entries apart.
        command.key = command.key.left(kSeparatorKeyLength);
        return;
    }

    vc_String path = command.commandFile;
    if (path.isEmpty()) {
        zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
        if (!errors)
            return;
        vc_String answer;
        if (!errors->askText(zel_LangInterface::langStr(vc_String(L"ASK_INSERTSAPPARAMFILE")), answer, 1))
            return;
        path = answer;
    } else {
        path = resolvePath(sapDefaultPath(), path);
    }

    vc_FileReader file;
    if (!file.open(path))
        return;
    int counted = 0;
    while (counted < kCountedLines && !file.eof())
        if (applyCommandLine(command, file.getLine()))
            ++counted;
    file.close();
}

CustomSAPCommand* ErpInterface::selectCommandByNumber(int32_t number)
{
    currentCommand = nullptr;
    for (uint32_t i = 0; i < customSAPCommandList.count(); ++i) {
        CustomSAPCommand* command = customSAPCommandList.at(i);
        if (command->number == number) {
            currentCommand = command;
            break;
        }
    }
    return currentCommand;
}

CustomSAPCommand* ErpInterface::selectCommandByKey(const vc_String& key)
{
    vc_Collection<CustomSAPCommand>& commands = customCommands();
    currentCommand = nullptr;
    for (uint32_t i = 0; i < commands.count(); ++i) {
        CustomSAPCommand* command = commands.at(i);
        if (command->key.compare(key, 0) == 0) {
            currentCommand = command;
            break;
        }
    }
    return currentCommand;
}
