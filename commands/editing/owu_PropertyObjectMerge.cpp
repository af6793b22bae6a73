// The merge by rules files (see the header).
//
// The candidates of a run are indexed once per type and key property by the
// value of the first key, so that a run costs about (rules x new objects +
// project objects per type) instead of rules x new objects x project
// objects. The index gives the candidates of a bucket in the project's
// order, and every candidate is still confirmed with zel_Property::isEqual,
// so the first match is the one a walk over all candidates would find.
// Values compared with a tolerance or by date (magnitudes, dates) are not
// bucketed: those keys walk the type's whole list.
#include "owu_PropertyObjectMerge.h"

#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace owu_PropertyObjectMerge_cpp {

// The unit the failure reports name.
const char kUnit[] = "owu_PropertyObjectUtils";

// The words at the separator, each trimmed; empty words are kept.
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> words = vc_split(text, separator);
    for (std::wstring& word : words)
        word = vc_trimmed(word, L" \t\r\n");
    return words;
}

// The non-empty words of a ":"-list.
std::vector<std::string> typeList(const std::wstring& field)
{
    std::vector<std::string> types;
    if (field.empty())
        return types;
    for (const std::wstring& word : split(field, L':'))
        if (!word.empty())
            types.push_back(vc_narrow(word));
    return types;
}

bool listed(const std::vector<std::string>& types, const std::string& type)
{
    for (const std::string& t : types)
        if (t == type)
            return true;
    return false;
}

// A transient value read by name, handed back to its object at the end.
class Value {
public:
    Value(zel_PropertyObject* object, const std::wstring& name)
        : m_object(object), m_value(object->getProperty(zel_UcString(name.c_str())))
    {}
    ~Value()
    {
        if (m_value != nullptr) {
            try {
                m_object->deleteProperty(m_value);
            } catch (...) {
                // A value that cannot be handed back is dropped.
            }
        }
    }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    // A value to compare: there and not empty.
    zel_Property* present() const { return m_value != nullptr && !m_value->isEmpty() ? m_value : nullptr; }

private:
    zel_PropertyObject* m_object;
    zel_Property* m_value;
};

bool isNumber(int type)
{
    return type == ow_PropertyDataType::INTEGER || type == ow_PropertyDataType::REAL ||
           type == ow_PropertyDataType::BOOL;
}

// Whether equal values are always equal as texts or as numbers, so that a
// bucket finds all of them.
bool bucketable(int type)
{
    return type != ow_PropertyDataType::MAGNITUDE && type != ow_PropertyDataType::DATE;
}

double numberKey(double value)
{
    return value == 0.0 ? 0.0 : value;
}

// A fault of a rules file, to the error file: the unit and line, then the
// language text of the key with the place in the file.
void reportRulesFault(const wchar_t* key, const std::wstring& where, int line)
{
    const vc_String language = zel_LangInterface::langStr(vc_String(key));
    // The place is never lost, also with a text that has no room for it.
    const vc_String message = language.wstr().find(L"%s") != std::wstring::npos
                                  ? placeArgument(language, vc_String(where.c_str()))
                                  : vc_String((language.wstr() + L" " + where).c_str());
    std::wstring text = std::wstring(L"owu_PropertyObjectUtils (line ") + std::to_wstring(line) + L") ";
    if (message.wstr().size() >= 40)
        text += message.wstr();
    else
        text += std::wstring(L". [") + key + L"]  " + message.wstr();
    zel_ReportScope scope;
    scope->report(zel_UcString(text.c_str()));
}

void collectSubs(zel_PropertyObject* object, int linkKind, vc_Collection<zel_PropertyObject>& out)
{
    const zel_TokenString anyType("", ",");
    object->collectSubObjectsBySpec(out, linkKind, anyType, anyType);
}

}  // namespace owu_PropertyObjectMerge_cpp

// The state of one run: the new objects as a set, the objects merged away,
// and the candidates of each type with their indexes.
class owu_PropertyObjectMerge::Run {
public:
    Run(const vc_Collection<zel_PropertyObject>& objects, zel_Project* project) : m_project(project)
    {
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            m_newObjects.insert(objects.at(i));
    }

    bool isNew(zel_PropertyObject* object) const { return m_newObjects.count(object) != 0; }
    bool isMergedAway(zel_PropertyObject* object) const { return m_mergedAway.count(object) != 0; }
    void noteMergedAway(zel_PropertyObject* object) { m_mergedAway.insert(object); }

    // The first candidate of the type for the object by the rule, or null.
    zel_PropertyObject* findCandidate(zel_PropertyObject* object, const std::string& type, const Rule& rule)
    {
        using namespace owu_PropertyObjectMerge_cpp;
        std::vector<std::unique_ptr<Value>> values;
        for (const std::wstring& key : rule.keys) {
            values.push_back(std::make_unique<Value>(object, key));
            if (values.back()->present() == nullptr)
                return nullptr;
        }
        const Candidates& candidates = candidatesOf(type);
        zel_Property* first = values.front()->present();
        const std::vector<std::size_t>* positions = nullptr;
        if (bucketable(first->dataType())) {
            const Index& index = indexOf(type, rule.keys.front(), candidates);
            if (isNumber(first->dataType())) {
                const double number = first->doubleValue();
                if (std::isnan(number))
                    return nullptr;
                auto bucket = index.byNumber.find(numberKey(number));
                if (bucket == index.byNumber.end())
                    return nullptr;
                positions = &bucket->second;
            } else {
                auto bucket = index.byText.find(first->value().asWChar());
                if (bucket == index.byText.end())
                    return nullptr;
                positions = &bucket->second;
            }
        }
        const std::size_t n = positions != nullptr ? positions->size() : candidates.size();
        for (std::size_t i = 0; i < n; ++i) {
            zel_PropertyObject* candidate = candidates[positions != nullptr ? (*positions)[i] : i];
            if (candidate == object || (!rule.newObjectsAreCandidates && isNew(candidate)) || isMergedAway(candidate))
                continue;
            if (matches(candidate, rule, values))
                return candidate;
        }
        return nullptr;
    }

private:
    using Candidates = std::vector<zel_PropertyObject*>;
    struct Index {
        std::unordered_map<std::wstring, std::vector<std::size_t>> byText;
        std::unordered_map<double, std::vector<std::size_t>> byNumber;
    };

    bool matches(zel_PropertyObject* candidate, const Rule& rule,
                 const std::vector<std::unique_ptr<owu_PropertyObjectMerge_cpp::Value>>& values)
    {
        using namespace owu_PropertyObjectMerge_cpp;
        try {
            for (std::size_t k = 0; k < rule.keys.size(); ++k) {
                Value other(candidate, rule.keys[k]);
                if (other.present() == nullptr || !values[k]->present()->isEqual(*other.present()))
                    return false;
            }
            return true;
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, owu_PropertyObjectMerge_cpp::kUnit, __LINE__);
        } catch (...) {
            // A candidate that cannot be read is no match.
        }
        return false;
    }

    const Candidates& candidatesOf(const std::string& type)
    {
        auto known = m_candidates.find(type);
        if (known != m_candidates.end())
            return known->second;
        Candidates& list = m_candidates[type];
        vc_Collection<zel_PropertyObject> found;
        m_project->collectObjectsOfTypes(zel_TokenString(type.c_str(), ";"), found);
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i) != nullptr)
                list.push_back(found.at(i));
        return list;
    }

    // The candidates of the type by their value of the key, in their order.
    const Index& indexOf(const std::string& type, const std::wstring& key, const Candidates& candidates)
    {
        using namespace owu_PropertyObjectMerge_cpp;
        const auto id = std::make_pair(type, key);
        auto known = m_indexes.find(id);
        if (known != m_indexes.end())
            return known->second;
        Index& index = m_indexes[id];
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            try {
                Value value(candidates[i], key);
                zel_Property* present = value.present();
                if (present == nullptr)
                    continue;
                index.byText[present->value().asWChar()].push_back(i);
                if (isNumber(present->dataType())) {
                    const double number = present->doubleValue();
                    if (!std::isnan(number))
                        index.byNumber[numberKey(number)].push_back(i);
                }
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, owu_PropertyObjectMerge_cpp::kUnit, __LINE__);
            } catch (...) {
                // A candidate that cannot be read is never a match.
            }
        }
        return index;
    }

    zel_Project* m_project;
    std::unordered_set<zel_PropertyObject*> m_newObjects;
    std::unordered_set<zel_PropertyObject*> m_mergedAway;
    std::map<std::string, Candidates> m_candidates;
    std::map<std::pair<std::string, std::wstring>, Index> m_indexes;
};

owu_PropertyObjectMerge::owu_PropertyObjectMerge() : m_pairs(std::make_unique<ObjectPairMap>()) {}

owu_PropertyObjectMerge::~owu_PropertyObjectMerge() = default;

vc_String owu_PropertyObjectMerge::findRulesFile(const vc_String& name)
{
    std::wstring file = name.wstr().empty() ? std::wstring(L"\\STANDARD.MRG") : name.wstr();
    for (wchar_t& c : file)
        if (c == L'\\')
            c = L'/';
    while (!file.empty() && file.front() == L'/')
        file.erase(0, 1);
    // The rules are a file of the configuration folders, never one beside them.
    if (file.empty() || file.find(L'/') != std::wstring::npos)
        return vc_String(L"");
    for (const vc_String& folder : {vc_Environment::configPath(), vc_Environment::globalCfgPath()}) {
        if (folder.wstr().empty())
            continue;
        const vc_String path((folder.wstr() + L"/" + file).c_str());
        vc_FileReader probe;
        if (probe.open(path))
            return path;
    }
    return vc_String(L"");
}

bool owu_PropertyObjectMerge::readRules(const vc_String& path, std::vector<Rule>& rules)
{
    using namespace owu_PropertyObjectMerge_cpp;
    vc_FileReader reader;
    if (!reader.open(path))
        return false;
    int number = 0;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        ++number;
        if (vc_FileReader::isCommentLine(line))
            continue;
        const std::wstring text = vc_trimmed(line.wstr(), L" \t\r\n");
        if (text.empty())
            continue;
        std::vector<std::wstring> fields = split(text, L';');
        fields.resize(std::max<std::size_t>(fields.size(), 5));
        Rule rule;
        rule.type = vc_narrow(fields[0]);
        if (!fields[1].empty())
            for (const std::wstring& key : split(fields[1], L':'))
                if (!key.empty())
                    rule.keys.push_back(key);
        rule.excluded = typeList(fields[2]);
        rule.askTypes = typeList(fields[3]);
        rule.newObjectsAreCandidates = fields[4] == L"1";
        // Such a line never matches; it is told so that a slip in the file
        // does not pass unseen.
        if (rule.type.empty() || rule.keys.empty())
            reportRulesFault(L"ERROR_MERGERULES_BADLINE", path.wstr() + L":" + std::to_wstring(number), __LINE__);
        rules.push_back(std::move(rule));
    }
    if (reader.failed()) {
        reportRulesFault(L"ERROR_MERGERULES_UNREADABLE", path.wstr(), __LINE__);
        return false;
    }
    return true;
}

bool owu_PropertyObjectMerge::mergeObjects(vc_Collection<zel_PropertyObject> objects, const vc_String& rulesFile,
                                           VWindow* parent, bool deleterOption, bool moveGraphics, bool moveConnections,
                                           bool deleteMerged)
{
    using namespace owu_PropertyObjectMerge_cpp;
    auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (project == nullptr || objects.count() == 0 || objects.at(0) == nullptr)
        return false;
    if (objects.at(0)->databaseName().wstr() != project->databaseName().wstr())
        return false;
    m_pairs = std::make_unique<ObjectPairMap>();
    m_merged.clear();

    std::vector<Rule> rules;
    const vc_String path = findRulesFile(rulesFile);
    if (path.wstr().empty() || !readRules(path, rules))
        return false;

    zel_PropertyObject* constructionSet = nullptr;
    if (std::string(objects.at(0)->type().asChar()) == "ZEL-CSET") {
        constructionSet = objects.at(0);
        Value removeMajors(constructionSet, L"REMOVEMAJORS");
        if (removeMajors.present() != nullptr && removeMajors.present()->intValue() == 1 &&
            settings::AddMergedChildsToCs.text().wstr() != L"ALWAYS")
            constructionSet = nullptr;
    }

    // The pairs for the user: new object, candidate.
    std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> pending;
    std::wstring columns = L"P_loid;P_translatedtype";
    auto hasColumn = [&columns](const std::wstring& name) {
        for (const std::wstring& column : split(columns, L';'))
            if (column == name)
                return true;
        return false;
    };
    auto mergeNow = [&](Run& run, zel_PropertyObject* object, zel_PropertyObject* candidate) {
        mergeInto(object, candidate, constructionSet, m_merged, moveGraphics, moveConnections);
        run.noteMergedAway(object);
    };

    Run run(objects, project);
    for (const Rule& rule : rules) {
        if (rule.keys.empty())
            continue;  // a line without key properties never matches
        const bool everyType = rule.type == "*";
        const bool askAlways = listed(rule.askTypes, "*");
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            zel_PropertyObject* object = objects.at(i);
            // An object merged away has gone over already; merging it again
            // would hand its remains to a second object and delete it twice.
            if (object == nullptr || run.isMergedAway(object))
                continue;
            try {
                const std::string type = object->type().asChar();
                if (!everyType && (type != rule.type || listed(rule.excluded, type)))
                    continue;
                zel_PropertyObject* candidate = run.findCandidate(object, everyType ? type : rule.type, rule);
                if (candidate == nullptr)
                    continue;
                if (!askAlways && !listed(rule.askTypes, type)) {
                    mergeNow(run, object, candidate);
                    for (auto p = pending.begin(); p != pending.end();)
                        p = p->first == object ? pending.erase(p) : p + 1;
                    continue;
                }
                bool known = false;
                for (const auto& p : pending)
                    known = known || p.second == object || p.first == object;
                if (known)
                    continue;
                pending.emplace_back(object, candidate);
                for (const std::wstring& key : rule.keys)
                    if (!hasColumn(key))
                        columns += L";" + key;
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, owu_PropertyObjectMerge_cpp::kUnit, __LINE__);
            } catch (...) {
                // The next object follows.
            }
        }
    }

    if (!pending.empty() && parent != nullptr) {
        vc_Collection<zel_PropertyObject> rows;
        for (const auto& p : pending)
            rows.appendIfAbsent(p.second);
        vc_Collection<zel_PropertyObject> chosen;
        const vc_String title = zel_LangInterface::langStr(vc_String(L"TITLE_MERGE_OBJECTS"));
        const zel_TokenString properties(vc_narrow(columns).c_str(), ";");
        const bool confirmed = zel_TableDialog::runShared(parent, [&](zel_TableDialog& dialog) {
            dialog.runSelection(chosen, title.asWChar(), rows, zel_UcTokenString(), properties, 1, 0, false, false);
        });
        if (confirmed) {
            for (std::uint32_t c = 0; c < chosen.count(); ++c) {
                for (auto p = pending.begin(); p != pending.end();) {
                    if (p->second != chosen.at(c)) {
                        ++p;
                        continue;
                    }
                    if (!run.isMergedAway(p->first) && !run.isMergedAway(p->second))
                        mergeNow(run, p->first, p->second);
                    p = pending.erase(p);
                }
            }
        }
    }

    if (deleteMerged && m_merged.count() != 0) {
        zel_ObjectDeleter deleter(deleterOption);
        deleter.setOptions(false, false, false);
        deleter.setFolderOptions(false, false);
        vc_Collection<zel_PropertyObject> doomed(m_merged);
        try {
            deleter.deleteObjects(doomed, zel_ObjectDeleter::WithStructure, true, true, true);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, owu_PropertyObjectMerge_cpp::kUnit, __LINE__);
        }
    }
    return true;
}

void owu_PropertyObjectMerge::mergeInto(zel_PropertyObject* newObject, zel_PropertyObject* existing,
                                        zel_PropertyObject* constructionSet, vc_Collection<zel_PropertyObject>& merged,
                                        bool moveGraphics, bool moveConnections)
{
    using namespace owu_PropertyObjectMerge_cpp;
    if (newObject == nullptr || existing == nullptr || newObject == existing)
        return;
    // While the links move, adding a sub object keeps its other owners (the
    // existing object keeps a child that the construction set takes too);
    // the switch is given back as it was, also after a failure.
    struct LinksKept {
        bool was = ow_KernelState::instance().setCopyingLinks(true);
        ~LinksKept() { ow_KernelState::instance().setCopyingLinks(was); }
    } linksKept;
    try {
        for (int kind : {int(ow_LinkKind::STRUCTURE), int(ow_LinkKind::COMPOSITE)}) {
            vc_Collection<zel_PropertyObject> subs;
            collectSubs(newObject, kind, subs);
            for (std::uint32_t i = 0; i < subs.count(); ++i) {
                zel_PropertyObject* sub = subs.at(i);
                newObject->removeSubObject(sub, kind);
                existing->addSubObject(sub, kind);
                if (constructionSet != nullptr)
                    constructionSet->addSubObject(sub, kind);
            }
        }
        if (moveConnections) {
            vc_Collection<zel_PropertyObject> connected;
            collectSubs(newObject, ow_LinkKind::CONNECTED, connected);
            auto* from = dynamic_cast<zel_ObjectWithGraphic*>(newObject);
            auto* to = dynamic_cast<zel_ObjectWithGraphic*>(existing);
            if (from != nullptr && to != nullptr) {
                vc_Collection<zel_PropertyObject> partners;
                vc_Collection<vc_TokenString> descriptions;
                newObject->collectConnectionPoints(partners, descriptions);
                for (std::uint32_t i = 0; i < descriptions.count(); ++i) {
                    const vc_TokenString* description = descriptions.at(i);
                    if (description == nullptr)
                        continue;
                    const std::wstring own = split(description->wstr(), L';').front();
                    const zel_String name(vc_narrow(own).c_str());
                    zel_ConnectionPoint* point = from->findConnectionPoint(name);
                    if (point == nullptr || std::string(point->type().asChar()) != "VCS-CPSL")
                        continue;
                    if (to->findConnectionPoint(name) == nullptr)
                        to->createConnectionPoint(name, zel_String("VCS-CPSL"));
                }
                descriptions.clearAndDestroy();
            }
            for (std::uint32_t i = 0; i < connected.count(); ++i) {
                newObject->removeSubObject(connected.at(i), ow_LinkKind::CONNECTED);
                existing->addSubObject(connected.at(i), ow_LinkKind::CONNECTED);
            }
        }
        if (moveGraphics) {
            vc_Collection<zel_PropertyObject> graphics;
            collectSubs(newObject, ow_LinkKind::GRAPHIC, graphics);
            // Taking a graphic takes it from the object that has it.
            for (std::uint32_t i = 0; i < graphics.count(); ++i)
                existing->addSubObject(graphics.at(i), ow_LinkKind::GRAPHIC);
        }
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, owu_PropertyObjectMerge_cpp::kUnit, __LINE__);
    } catch (...) {
        // The move ends here; the pair is still recorded.
    }
    merged.append(newObject);
    m_pairs->add(newObject, existing, false);
}

zel_PropertyObject* owu_PropertyObjectMerge::mergedInto(zel_PropertyObject* object) const
{
    return static_cast<zel_PropertyObject*>(m_pairs->secondOf(object));
}

void owu_PropertyObjectMerge::getMergedObjects(vc_Collection<zel_PropertyObject>& objects) const
{
    objects.clear();
    objects.appendAll(m_merged);
}
