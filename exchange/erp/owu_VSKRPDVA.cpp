// owu_VSKRPDVA: the three PDV-A runs. Each reads the command's parameter
// file, groups the objects by the command's types, writes the request files,
// runs the command file until it ends, reads the results and writes them
// back, then refreshes the command's refresh property of the objects sent.
// The structure run also sends, for every object, the chain of its major
// objects of the listed types and where each hangs; the other two add the
// project of the first object.

#include "owu_VSKRPDVA.h"

#include "ErpLineTable.h"
#include "ErpWaitDisplay.h"
#include "ProcessRunner.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_EventListener.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace owu_VSKRPDVA_cpp {

const wchar_t kStructureKey[] = L"MENU_SAP_CMD_PDVACMD1";
const wchar_t kProjectKey[] = L"MENU_SAP_CMD_PDVACMD2";
const wchar_t kProjectType[] = L"Project";
// Deeper major chains than this are cut: no plant structure is nested so
// deep, and the walk's stack stays small whatever the data.
constexpr int kMaxChainDepth = 256;

std::wstring typeOf(zel_PropertyObject* object)
{
    return vc_String(object->type().asChar()).wstr();
}

std::wstring loidOf(zel_PropertyObject* object)
{
    return object->getPropertyValue(L"P_loid").wstr();
}

std::vector<std::wstring> wordsOf(const vc_TokenString& list)
{
    std::vector<std::wstring> words;
    for (int w = 0; w < list.wordNumber(); ++w)
        words.push_back(list.word(w).wstr());
    return words;
}

// The longest chain of listed major objects above each object, worked out
// once per object. An object met again while its own chain is being worked
// out (a cycle) adds nothing there.
class ChainWalk {
public:
    explicit ChainWalk(const vc_TokenString& typeList)
    {
        for (int w = 0; w < typeList.wordNumber(); ++w)
            m_listed.insert(typeList.word(w).wstr());
    }

    // The chain above the object: (LOID, type) places, nearest first.
    using Chain = std::vector<std::pair<std::wstring, std::wstring>>;
    const Chain& above(zel_PropertyObject* object, int depth)
    {
        static const Chain none;
        auto known = m_chains.find(object);
        if (known != m_chains.end())
            return known->second;
        if (depth >= kMaxChainDepth || !m_walking.insert(object).second)
            return none;
        vc_SSPCollection<zel_PropertyObject> majors;
        object->collectMajorObjectSet(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                      zel_TypeNumberList(), 1);
        Chain longest;
        for (uint32_t i = 0; i < majors.count(); ++i) {
            zel_PropertyObject* major = majors.at(i);
            if (!major)
                continue;
            const std::wstring type = typeOf(major);
            if (m_listed.count(type) == 0)
                continue;
            Chain chain{{loidOf(major), type}};
            if (type != kProjectType) {
                const Chain& further = above(major, depth + 1);
                chain.insert(chain.end(), further.begin(), further.end());
            }
            if (chain.size() > longest.size())
                longest = std::move(chain);
        }
        m_walking.erase(object);
        return m_chains.emplace(object, std::move(longest)).first->second;
    }

private:
    std::unordered_set<std::wstring> m_listed;
    std::unordered_map<zel_PropertyObject*, Chain> m_chains;
    std::unordered_set<zel_PropertyObject*> m_walking;
};

// The object groups of one run, by type code of the type list.
struct Groups {
    std::vector<std::wstring> types;
    std::unordered_map<std::wstring, size_t> place;  // the first position of each code
    std::vector<std::unique_ptr<vc_Collection<zel_PropertyObject>>> objects;
    std::vector<std::unique_ptr<vc_Collection<vc_String>>> lines;  // structure and link lines
    std::vector<std::unordered_set<std::wstring>> taken;           // LOIDs in each group

    explicit Groups(std::vector<std::wstring> codes, bool oneForAll) : types(std::move(codes))
    {
        const size_t count = types.empty() && oneForAll ? 1 : types.size();
        for (size_t i = 0; i < count; ++i) {
            objects.push_back(std::make_unique<vc_Collection<zel_PropertyObject>>());
            lines.push_back(std::make_unique<vc_Collection<vc_String>>());
            taken.emplace_back();
        }
        for (size_t i = 0; i < types.size(); ++i)
            place.emplace(types[i], i);
    }
    ~Groups()
    {
        for (auto& list : lines)
            list->clearAndDestroy();
    }
    // The group of a type code; false when the code is not listed.
    bool groupOf(const std::wstring& type, size_t& group) const
    {
        if (types.empty()) {
            group = 0;
            return !objects.empty();
        }
        const auto found = place.find(type);
        if (found == place.end())
            return false;
        group = found->second;
        return true;
    }
    uint32_t total() const
    {
        uint32_t sum = 0;
        for (const auto& list : objects)
            sum += list->count();
        return sum;
    }
    // Adds the object with its two lines unless its LOID is in the group.
    void add(size_t group, zel_PropertyObject* object, const std::wstring& loid, const std::wstring& parentLoid,
             const std::wstring& type, const std::wstring& parentType)
    {
        if (!taken[group].insert(loid).second)
            return;
        lines[group]->append(new vc_String(loid + L";" + parentLoid + L";1"));
        lines[group]->append(new vc_String(type + L";" + parentType + L";1"));
        objects[group]->append(object);
    }
};

void showFormatted(const wchar_t* key, const vc_String& detail)
{
    zel_ReportScope errors(false);
    if (!errors)
        return;
    std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    const auto at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, detail.wstr());
    errors->showMessage(text.c_str());
}

bool isRegularFile(const std::wstring& nativePath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(win::ToOsPath(nativePath), error);
}

}  // namespace owu_VSKRPDVA_cpp

owu_VSKRPDVA::owu_VSKRPDVA() = default;

owu_VSKRPDVA::~owu_VSKRPDVA() = default;

bool owu_VSKRPDVA::runCommand(vc_Collection<zel_PropertyObject>& objects, int32_t number)
{
    using namespace owu_VSKRPDVA_cpp;
    customCommands();
    CustomSAPCommand* command = selectCommandByNumber(number);
    if (!command)
        return false;
    commandNumber = number;
    if (command->key == kStructureKey)
        return sendStructure(objects);
    if (command->key == kProjectKey)
        return sendProjectObjects(objects);
    return sendObjects(objects);
}

bool owu_VSKRPDVA::sendStructure(vc_Collection<zel_PropertyObject>& objects)
{
    return runExchange(objects, RunKind::Structure);
}

bool owu_VSKRPDVA::sendProjectObjects(vc_Collection<zel_PropertyObject>& objects)
{
    return runExchange(objects, RunKind::ProjectObjects);
}

bool owu_VSKRPDVA::sendObjects(vc_Collection<zel_PropertyObject>& objects)
{
    return runExchange(objects, RunKind::Objects);
}

void owu_VSKRPDVA::collectMajorChain(zel_PropertyObject* object, const vc_TokenString& typeList, vc_TokenString& loids,
                                     vc_TokenString& types)
{
    using namespace owu_VSKRPDVA_cpp;
    if (!object)
        return;
    ChainWalk walk(typeList);
    for (const auto& [loid, type] : walk.above(object, 0)) {
        loids.addWord(vc_String(loid));
        types.addWord(vc_String(type));
    }
}

ProcessRunner::WaitEnd owu_VSKRPDVA::startCommandFile(const vc_String& requestFile, const vc_String& resultFile,
                                                      vc_String& shown)
{
    using namespace owu_VSKRPDVA_cpp;
    const vc_String interpreter = settings::PdvaInterpreter.read();
    const vc_String script = settings::PdvaCommandFile.read();
    std::wstring scriptPath = script.wstr();
    if (scriptPath.front() != L'/' && scriptPath.front() != L'\\')
        scriptPath = resolvePath(sapDefaultPath(), script).wstr();
    const std::vector<std::wstring> args = {win::ToNativePath(interpreter.wstr()), win::ToNativePath(scriptPath),
                                            win::ToNativePath(requestFile.wstr()),
                                            win::ToNativePath(resultFile.wstr())};
    std::wstring line;
    for (const std::wstring& arg : args)
        line += (line.empty() ? L"" : L" ") + arg;
    shown = vc_String(line);
    // Neither program is looked for in the current folder or the search
    // path: the interpreter is named whole, the script lies where the
    // settings say.
    if (args[0].empty() || args[0].front() != L'/' || !isRegularFile(args[0]) || !isRegularFile(args[1]))
        return ProcessRunner::WaitEnd::NotStarted;
    return ErpWaitDisplay::runBridge(args, ErpWaitDisplay::bridgeWaitLimit(settings::BridgeWaitTime.text()));
}

namespace owu_VSKRPDVA_cpp {

// The structure run's groups: every object that passes with the chain of its
// listed major objects, each place with where it hangs (the next major
// object, the project at the chain's end). Major objects pass the same
// filter as the objects selected.
template <class Passes>
void collectStructureGroups(Groups& groups, vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& typeList,
                            const std::wstring& projectLoid, Passes passes)
{
    ow_Database* database = getDatabaseMgr()->getDatabase();
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        size_t group = 0;
        if (!object || !groups.groupOf(typeOf(object), group) || !passes(object))
            continue;
        vc_TokenString loids(vc_String(loidOf(object)), vc_String(L";"));
        vc_TokenString types(vc_String(typeOf(object)), vc_String(L";"));
        owu_VSKRPDVA::collectMajorChain(object, typeList, loids, types);
        std::vector<std::pair<std::wstring, std::wstring>> chain;
        for (int w = 0; w < loids.wordNumber(); ++w)
            chain.emplace_back(loids.word(w).wstr(), types.word(w).wstr());
        for (size_t m = 0; m < chain.size(); ++m) {
            const bool last = m + 1 == chain.size();
            const std::wstring parentLoid = last ? projectLoid : chain[m + 1].first;
            const std::wstring parentType = last ? std::wstring(kProjectType) : chain[m + 1].second;
            if (m == 0) {
                groups.add(group, object, chain[0].first, parentLoid, chain[0].second, parentType);
                continue;
            }
            size_t majorGroup = 0;
            if (!database || !groups.groupOf(chain[m].second, majorGroup) ||
                groups.taken[majorGroup].count(chain[m].first) != 0)
                continue;
            zel_PropertyObject* major = nullptr;
            try {
                major = dynamic_cast<zel_PropertyObject*>(
                    database->objectFromLoid(zel_String(vc_String(chain[m].first).asChar())));
            } catch (...) {
                major = nullptr;
            }
            if (major && passes(major))
                groups.add(majorGroup, major, chain[m].first, parentLoid, chain[m].second, parentType);
        }
    }
}

// The other runs' groups: the objects of the listed types that pass, and the
// project added to them.
template <class Passes>
void collectObjectGroups(Groups& groups, vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* project,
                         Passes passes)
{
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        size_t group = 0;
        if (object && groups.groupOf(typeOf(object), group) && (object == project || passes(object)))
            groups.objects[group]->append(object);
    }
}

// The request and result files made empty, the request file's folder first
// when there is none.
bool emptyExchangeFiles(ErpInterface& erp, const vc_String& requestFile, const vc_String& resultFile)
{
    const std::wstring requestText = requestFile.wstr();
    const auto cut = requestText.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0 && erp.pathKind(vc_String(requestText.substr(0, cut))) == 0)
        erp.ensureFolder(vc_String(requestText.substr(0, cut)));
    return !requestFile.isEmpty() && !resultFile.isEmpty() && ErpLineTable::makeEmptyFile(requestFile, false) &&
           ErpLineTable::makeEmptyFile(resultFile, false);
}

// A type field entry per listed type: its FIELDS_TYPE line, or the type
// alone; beside it the list of its internal field names.
void collectTypeFieldEntries(ErpInterface& erp, const std::vector<std::wstring>& typeCodes,
                             const vc_Collection<vc_TokenString>& typeFieldLines,
                             vc_Collection<vc_TokenString>& typeEntries, std::vector<vc_String>& typeFieldLists)
{
    for (const std::wstring& type : typeCodes) {
        const vc_TokenString* found = nullptr;
        for (uint32_t e = 0; e < typeFieldLines.count() && !found; ++e)
            if (typeFieldLines.at(e) && typeFieldLines.at(e)->word(0) == type)
                found = typeFieldLines.at(e);
        if (!found) {
            typeEntries.append(new vc_TokenString(vc_String(type), vc_String(L";")));
            typeFieldLists.push_back(vc_String(type));
            continue;
        }
        typeEntries.append(new vc_TokenString(*found));
        vc_TokenString internal(vc_String(), vc_String(L";"));
        for (int w = 0; w < found->wordNumber(); ++w)
            internal.addWord(erp.internalFieldName(found->word(w)));
        typeFieldLists.push_back(internal);
    }
}

// The request files of the groups: a record list per group with the fields
// of its type, the structure and link lines beside them.
bool writeGroupRequests(owu_VSKRPDVA& pdva, bool structure, zel_PropertyObject* project, const vc_String& requestFile,
                        const vc_String& fields, const std::vector<std::wstring>& typeCodes,
                        const vc_Collection<vc_TokenString>& typeFieldLines, Groups& groups)
{
    const vc_TokenString fieldWords(fields, vc_String(L";"));
    vc_TokenString internalFields(vc_String(), vc_String(L";"));
    for (int w = 0; w < fieldWords.wordNumber(); ++w)
        internalFields.addWord(pdva.internalFieldName(fieldWords.word(w)));

    vc_Collection<vc_TokenString> typeEntries;
    struct OwnedEntries {
        vc_Collection<vc_TokenString>& entries;
        ~OwnedEntries() { entries.clearAndDestroy(); }
    } ownedEntries{typeEntries};
    std::vector<vc_String> typeFieldLists;
    collectTypeFieldEntries(pdva, typeCodes, typeFieldLines, typeEntries, typeFieldLists);

    PdvaExchangeSets sets;
    for (size_t g = 0; g < groups.objects.size(); ++g) {
        auto* set = new ErpRecordList();
        sets.append(set);
        if (g < typeFieldLists.size()) {
            const vc_TokenString typeFields(typeFieldLists[g], vc_String(L"|"));
            pdva.buildRequestLines(nullptr, *groups.objects[g], internalFields, *set, false, &typeFields, false);
        } else {
            pdva.buildRequestLines(nullptr, *groups.objects[g], internalFields, *set, false, nullptr, false);
        }
    }
    vc_Collection<vc_Collection<vc_String>> structureLists;
    for (const auto& list : groups.lines)
        structureLists.append(list.get());
    const bool written =
        pdva.writeRequestFiles(structure ? 0 : 1, project, requestFile, fields, typeEntries, sets, structureLists);
    structureLists.clear();
    sets.destroy();
    return written;
}

// The command's refresh property ("<name>:<value>") of the objects sent: set
// to the value after the structure run, reset to its standard after the
// others. An object whose property cannot be changed keeps it.
void refreshSentObjects(const Groups& groups, const vc_String& refreshField, bool structure)
{
    const std::wstring refresh = refreshField.wstr();
    const auto colon = refresh.find(L':');
    const std::wstring refreshName = refresh.substr(0, colon);
    const std::wstring refreshValue = colon == std::wstring::npos ? std::wstring() : refresh.substr(colon + 1);
    if (refreshName.empty())
        return;
    for (const auto& list : groups.objects) {
        for (uint32_t i = 0; i < list->count(); ++i) {
            zel_PropertyObject* object = list->at(i);
            try {
                zel_OwnedProperty property(object, zel_UcString(refreshName.c_str()));
                if (!property)
                    continue;
                if (structure) {
                    property->setValue(zel_UcString(refreshValue.c_str()));
                    object->setProperty(property.get(), true);
                } else {
                    object->resetProperty(property.get());
                }
            } catch (...) {
                // An object whose property cannot be changed keeps it.
            }
        }
    }
}

}  // namespace owu_VSKRPDVA_cpp

bool owu_VSKRPDVA::runExchange(vc_Collection<zel_PropertyObject>& objects, RunKind kind)
{
    using namespace owu_VSKRPDVA_cpp;
    const bool structure = kind == RunKind::Structure;
    customCommands();
    const CustomSAPCommand* command = selectCommandByNumber(commandNumber);
    if (!command)
        return false;
    const vc_String key = command->key;
    const std::vector<std::wstring> typeCodes = wordsOf(command->objectTypes);
    const vc_String refreshField = command->refreshField;

    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile;
    vc_Collection<vc_TokenString> typeFieldLines;
    struct OwnedLines {
        vc_Collection<vc_TokenString>& lines;
        ~OwnedLines() { lines.clearAndDestroy(); }
    } ownedTypeFieldLines{typeFieldLines};
    zel_TokenString filter("", ";");
    zel_TokenString parameterTypes("", ",");
    if (!readPdvaParameters(key, parameterFile, fields, typeFieldLines, requestFile, resultFile, assignFile,
                            defaultFile, configFile, filter, parameterTypes))
        return false;

    ErpWaitDisplay::begin(L"WAIT_START_ERP_INTERFACE");
    ErpWaitDisplay::step(L"WAIT_START_ERP_INTERFACE", 0);
    const bool filtered = filter.length() > 0;
    auto passes = [&](zel_PropertyObject* object) {
        return !filtered || matchesFilter(object, static_cast<const zel_String&>(filter));
    };

    zel_PropertyObject* project = objects.count() > 0 && objects.at(0) ? objects.at(0)->project() : nullptr;
    uint32_t added = 0;
    if (!structure && project && objects.indexOf(project) < 0) {
        objects.append(project);
        added = 1;
    }
    const std::wstring projectLoid = structure && project ? loidOf(project) : std::wstring();

    Groups groups(typeCodes, kind == RunKind::Objects);
    if (structure)
        collectStructureGroups(groups, objects, command->objectTypes, projectLoid, passes);
    else
        collectObjectGroups(groups, objects, project, passes);

    const uint32_t collected = groups.total();
    if (collected == 0 || collected <= added) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return true;
    }
    // The control file carries the project's values: without a project
    // there is nothing to send them for.
    if (!project) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return false;
    }

    if (!emptyExchangeFiles(*this, requestFile, resultFile)) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        ErpWaitDisplay::message(L"INFO_ERROR_ON_FILEOPEN");
        return false;
    }

    readAssignTable(assignFile);
    readConfigTable(configFile);
    readDefaultTable(defaultFile);

    if (!writeGroupRequests(*this, structure, project, requestFile, fields, typeCodes, typeFieldLines, groups)) {
        ErpWaitDisplay::end(L"WAIT_ERROR");
        return false;
    }

    vc_String commandLine;
    const ProcessRunner::WaitEnd ended = startCommandFile(requestFile, resultFile, commandLine);
    if (ended != ProcessRunner::WaitEnd::Ended) {
        // A command file ended for its time or by the user has left no
        // answer to trust: nothing is read.
        ErpWaitDisplay::end(L"WAIT_READY");
        if (ended == ProcessRunner::WaitEnd::NotStarted)
            showFormatted(L"ERROR: %s", commandLine);
        else
            ErpWaitDisplay::message(ErpWaitDisplay::bridgeFailure(ended));
        return false;
    }

    ErpWaitDisplay::step(L"WAIT_READ_FROM_ERP", 8);
    PdvaExchangeSets results;
    if (!readPdvaResults(project, resultFile, results)) {
        ErpWaitDisplay::end(L"WAIT_READY");
        return false;
    }
    ErpWaitDisplay::step(L"WAIT_READ_FROM_ERP", 9);
    if (zel_EventListener* listener = ow_GlobalContext::instance().eventListener())
        listener->exchangeResultsRead();
    for (uint32_t s = 0; s < results.count(); ++s)
        if (ErpRecordList* set = results.at(s))
            writeBackResults(project, *set);

    refreshSentObjects(groups, refreshField, structure);
    ErpWaitDisplay::end(L"WAIT_READY");
    return true;
}
