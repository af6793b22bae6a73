// The online checks of a batch: which objects changed in a way the
// configuration checks, which check tables run on them, and the findings.
#include "owu_OnlineCheckManager.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Action.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace olc_checks {

// Values the update manager's own calculations and links set: their changes
// are no user's edits and are never checked.
bool isDerivedAccess(int accessType)
{
    switch (accessType) {
    case ow_PropertyAccessType::CALCULATE:
    case ow_PropertyAccessType::LINKABLE:
    case ow_PropertyAccessType::CALCALWAYS:
    case ow_PropertyAccessType::FIRSTLINK:
    case ow_PropertyAccessType::DIRECTMAJOR:
    case ow_PropertyAccessType::CALCONDEMAND:
        return true;
    default:
        return false;
    }
}

// The change records carry no access type: it is the one of the object's
// property as the batch is handled (the value is released again).
bool isDerivedProperty(zel_PropertyObject* object, const vc_String& name)
{
    zel_OwnedProperty value(object, zel_UcString(name.asWChar()));
    if (!value)
        return false;
    const bool derived = isDerivedAccess(value->accessType());
    return derived;
}

bool isProjectSwitch(const vc_String& name)
{
    return name == L"ONLINECHECKCFG" || name == L"ONLINECHECK";
}

// What the batch's records say per object, gathered once per batch: an
// object's own changes (the activation conditions look at those only) and
// the catalogue articles linked to it. Asking the whole lists for every
// change would cost the square of the batch.
class BatchIndex {
public:
    BatchIndex(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes)
        : m_links(links), m_changes(changes)
    {}

    const vc_Collection<vc_ChangeAction>* changesOf(zel_PropertyObject* object)
    {
        if (!m_changesBuilt) {
            m_changesBuilt = true;
            for (std::uint32_t i = 0; i < m_changes.count(); ++i) {
                vc_ChangeAction* change = m_changes.at(i);
                zel_PropertyObject* owner = change ? change->object() : nullptr;
                if (!owner)
                    continue;
                std::unique_ptr<vc_Collection<vc_ChangeAction>>& list = m_changesByObject[owner];
                if (!list)
                    list = std::make_unique<vc_Collection<vc_ChangeAction>>(1u);
                list->append(change);
            }
        }
        const auto found = m_changesByObject.find(object);
        return found == m_changesByObject.end() ? &m_none : found->second.get();
    }

    // Whether a catalogue article linked to the object in this batch holds
    // the change's new value: the value then came from the catalogue.
    bool fromCatalogue(zel_PropertyObject* object, const vc_ChangeAction& change)
    {
        if (!m_articlesBuilt) {
            m_articlesBuilt = true;
            for (std::uint32_t i = 0; i < m_links.count(); ++i) {
                const vc_LinkAction* link = m_links.at(i);
                if (!link || link->linkKind() != 256 || link->removed() != 0)
                    continue;
                zel_PropertyObject* owner = link->object();
                auto* article = dynamic_cast<ow_Article*>(link->linkedObject());
                if (owner && article)
                    m_articles.emplace(owner, article);
            }
        }
        const auto range = m_articles.equal_range(object);
        for (auto it = range.first; it != range.second; ++it) {
            ow_Article* article = it->second;
            if (!theDatabase().isValidObject(article, true))
                continue;
            zel_Property* stored = article->getStoredProperty(zel_String(change.propertyName().asChar()));
            if (!stored)
                continue;
            const bool same = vc_String(stored->value().asWChar()) == change.newValue();
            article->deleteProperty(stored);
            if (same)
                return true;
        }
        return false;
    }

private:
    const vc_Collection<vc_LinkAction>& m_links;
    const vc_Collection<vc_ChangeAction>& m_changes;
    bool m_changesBuilt = false;
    bool m_articlesBuilt = false;
    std::unordered_map<const zel_PropertyObject*, std::unique_ptr<vc_Collection<vc_ChangeAction>>> m_changesByObject;
    std::unordered_multimap<const zel_PropertyObject*, ow_Article*> m_articles;
    vc_Collection<vc_ChangeAction> m_none{1u};
};

// The findings of one check run, freed with it.
struct Findings {
    Findings() : lines(1u), lineObjects(1u), columns(1u) {}
    Findings(const Findings&) = delete;
    Findings& operator=(const Findings&) = delete;
    ~Findings()
    {
        lines.clearAndDestroy();
        columns.clearAndDestroy();
    }

    vc_Collection<zel_TableLine> lines;
    vc_Collection<zel_PropertyObject> lineObjects;
    vc_Collection<vc_String> columns;
};

int messageStyle(const vc_String& checkType)
{
    if (checkType == L"ERROR")
        return 16;
    if (checkType == L"WARNING")
        return 48;
    return 64;
}

}  // namespace olc_checks

bool owu_OnlineCheckManager::onUpdate(const vc_Collection<vc_LinkAction>& links,
                                      const vc_Collection<vc_ChangeAction>& changes,
                                      const vc_Collection<vc_Action>& created,
                                      const vc_Collection<vc_DeleteAction>& deletes)
{
    if (links.count() == 0 && changes.count() == 0 && created.count() == 0 && deletes.count() == 0)
        return true;
    const ow_KernelState& state = ow_KernelState::instance();
    if (state.isCheckRun() || state.isTransferRun())
        return true;
    pending.clear();

    ow_Database& database = theDatabase();
    zel_PropertyObject* currentProject = ow_GlobalContext::instance().currentProject();
    olc_checks::BatchIndex index(links, changes);
    bool reloaded = false;
    const auto addPending = [this](zel_PropertyObject* object, const zel_UcString& word) {
        auto found = pending.find(object);
        if (found == pending.end())
            pending.emplace(object, zel_UcTokenString(word, L";"));
        else
            found->second.addWord(word);
    };

    for (std::uint32_t i = 0; i < changes.count(); ++i) {
        const vc_ChangeAction* change = changes.at(i);
        zel_PropertyObject* object = change ? change->object() : nullptr;
        if (!object || !database.isValidObject(object, true))
            continue;
        const vc_String& name = change->propertyName();
        if (name == L"P_viewstring" || object->project() != currentProject ||
            olc_checks::isDerivedProperty(object, name))
            continue;
        if (dynamic_cast<zel_Project*>(object) && olc_checks::isProjectSwitch(name)) {
            if (readSwitch() && !reloaded) {
                enabled = config.load();
                reloaded = enabled;
            }
            continue;
        }
        if (!enabled)
            return true;
        if (!config.isTypeToCheck(object->typeNumber()) || index.fromCatalogue(object, *change))
            continue;
        const zel_UcString field(name.asWChar());
        if (config.isTrackingActive(object, index.changesOf(object)) && config.isTrackedField(object, field))
            addPending(object, field);
    }

    for (std::uint32_t i = 0; i < created.count(); ++i) {
        const vc_Action* action = created.at(i);
        zel_PropertyObject* object = action ? action->object() : nullptr;
        if (object && database.isValidObject(object, true) && config.isTypeToCheck(object->typeNumber()))
            addPending(object, zel_UcString(L"<NEW>"));
    }

    if (enabled)
        runChecks();
    return true;
}

vc_String owu_OnlineCheckManager::tablePath(const zel_UcString& name) const
{
    const std::wstring folder =
        win::PathOnDiskNoCase(win::ToNativePath(win::JoinPath(OnlineCheckConfig::languageFolder(), L"!Online_CHK")));
    const std::wstring path = OnlineCheckConfig::fileInside(folder, std::wstring(name.asWChar()));
    if (path.empty()) {
        zel_ReportScope scope(false);
        if (scope)
            scope->showMessage(placeArgument(zel_LangInterface::langStr(vc_String(L"ERROR_OLC_CHECK_TABLE_OUTSIDE")),
                                             vc_String(name.asWChar()))
                                   .asWChar());
    }
    return vc_String(path);
}

namespace {
owu_OnlineCheckManager::FindingsTable g_findingsTable = nullptr;
}

void owu_OnlineCheckManager::setFindingsTable(FindingsTable table)
{
    g_findingsTable = table;
}

void owu_OnlineCheckManager::runChecks()
{
    const std::size_t n = pending.size();
    if (n == 0)
        return;

    std::vector<zel_UcString> tables;
    std::set<zel_PropertyObject*> checkedObjects;
    for (auto& [object, words] : pending) {
        const o_2b type = object->typeNumber();
        for (int i = 0; i < words.wordNumber(); ++i) {
            const zel_UcString word = words.word(i);
            if (n == 1) {
                config.singleObjectTables(type, word, tables);
                if (config.isCommonPresent())
                    config.singleObjectTables(config.commonType(), word, tables);
            } else {
                config.multiObjectTables(type, word, tables);
                if (config.isCommonPresent())
                    config.multiObjectTables(config.commonType(), word, tables);
            }
        }
        checkedObjects.insert(object);
    }
    if (tables.empty())
        return;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (!commands)
        return;

    zel_PropertyObject* currentProject = ow_GlobalContext::instance().currentProject();
    olc_checks::Findings findings;
    std::set<std::wstring> ran;
    for (const zel_UcString& name : tables) {
        if (!ran.insert(std::wstring(name.asWChar())).second)
            continue;
        const vc_String path = tablePath(name);
        if (path.isEmpty())
            continue;
        if (n == 1) {
            commands->checkProperties(pending.begin()->first, path, findings.lines, findings.lineObjects,
                                      findings.columns, false);
            continue;
        }
        if (!currentProject)
            continue;
        // Several objects: the table runs on each object of the batch (with
        // the flag for several objects) instead of on the whole project. Only
        // the findings of the batch's objects are listed, and the rules
        // judge one object at a time, so a finding of a batch object is the
        // same whether the check starts at the project or at the object; the
        // cost then grows with the batch, not with the project. What a run
        // finds below its object is dropped: an object of the batch has its
        // own run, one outside the batch is not listed.
        for (const auto& entry : pending) {
            zel_PropertyObject* object = entry.first;
            if (object->project() != currentProject)
                continue;
            olc_checks::Findings found;
            commands->checkProperties(object, path, found.lines, found.lineObjects, found.columns, true);
            for (std::uint32_t i = 0; i < found.lines.count(); ++i) {
                if (found.lineObjects.at(i) != object)
                    continue;
                findings.lines.append(found.lines.at(i));
                findings.lineObjects.append(object);
                found.lines.replaceAt(i, nullptr);
            }
            findings.columns.appendAll(found.columns);
            found.columns.clear();
        }
    }

    const std::uint32_t count = std::min(findings.lines.count(), findings.lineObjects.count());
    if (n == 1) {
        zel_PropertyObject* object = pending.begin()->first;
        const vc_String caption = zel_LangInterface::langStr(vc_String(L"lt3963"));
        for (std::uint32_t i = 0; i < count; ++i) {
            zel_TableLine* line = findings.lines.at(i);
            if (!line || findings.lineObjects.at(i) != object)
                continue;
            const vc_String type = line->getPropertyValue(L"Check_checktype");
            const vc_String text = line->getPropertyValue(L"Check_checktext");
            zel_ReportScope scope(false);
            if (scope)
                scope->showMessageBox(text.asWChar(), caption.asWChar(), olc_checks::messageStyle(type));
        }
        return;
    }
    // Several objects: the findings of the batch's objects in one table.
    vc_Collection<zel_PropertyObject> rows;
    for (std::uint32_t i = 0; i < count; ++i) {
        zel_TableLine* line = findings.lines.at(i);
        if (line && checkedObjects.count(findings.lineObjects.at(i)) != 0)
            rows.append(line);
    }
    zel_UcTokenString label(L"Check_checktype;Check_name;Check_checkequal;Check_checktext", L";");
    // Each further column once, however many runs of its table gave it.
    for (std::uint32_t i = 0; i < findings.columns.count(); ++i)
        if (const vc_String* column = findings.columns.at(i))
            if (label.findWord(zel_UcString(column->asWChar())) == -1)
                label.addWord(zel_UcString(column->asWChar()));
    if (rows.count() != 0 && g_findingsTable)
        g_findingsTable(zel_LangInterface::langStr(vc_String(L"lt3963")), rows, label);
}
