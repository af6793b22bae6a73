// The search engine of cm_SearchInDatabases: conditions to predicates of the
// object database, the post filter over the hits, library mode and the two
// further searches of the class. Reports carry the unit "csearchindbs".
#include "cm_SearchInDatabases.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeMaster.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>
#include <string>

namespace cm_SearchInDatabases_engine_cpp {

constexpr const char* kUnit = "csearchindbs";
constexpr const char* kTypeMasterObjects = "ow_TypeMaster::pWorldObjects.PBiLinkVstr::uvstr";
constexpr const char* kOwnValues = "zel_PropertyObject::pProperties";
constexpr const char* kArticle = "zel_WorldObject::pArticle";
constexpr const char* kArticleValues = "zel_WorldObject::pArticle\tzel_PropertyObject::pProperties";
constexpr const char* kOwnName = "zel_PropertyObject::pName.zel_String::pStr";
constexpr const char* kArticleName = "zel_WorldObject::pArticle\tzel_PropertyObject::pName.zel_String::pStr";
constexpr const char* kOwnType = "zel_PropertyObject::pType.zel_String::pStr";
constexpr const char* kArticleType = "zel_WorldObject::pArticle\tzel_PropertyObject::pType.zel_String::pStr";

enum DataType { Text = 0, Integer = 1, Real = 2, Magnitude = 3, Bool = 4, Date = 5, Time = 6, Memo = 7 };

// The stored members the classes keep to themselves.
struct ProjectMembers : zel_Project {
    static constexpr auto typeMasters = &ProjectMembers::pTypeMasters;
};
struct MasterMembers : ow_TypeMaster {
    static constexpr auto worldObjects = &MasterMembers::pWorldObjects;
};

// Properties whose values are not stored with the object (calculated or
// linked): the database cannot judge them.
bool isPostFilterAccess(int access)
{
    switch (access) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 13:
    case 14:
    case 16:
    case 17:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

// The predicate no object satisfies: a term on an attribute no class has.
PPredicate nothingPredicate()
{
    return PPredicate(PPredTerm(PAttribute("XXXX"), O_EQ, PBuffer("YYYY")));
}

// The article link compared with the null link.
PPredicate withoutArticle()
{
    return PPredicate(PAttribute(kArticle) == PBuffer(0));
}
PPredicate withArticle()
{
    return PPredicate(PAttribute(kArticle) != PBuffer(0));
}

void showSearchNotice(const wchar_t* key)
{
    zel_ReportScope errors(false);
    if (errors)
        errors->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// "*" any run, every other character itself.
bool starMatch(const std::wstring& text, const std::wstring& pattern)
{
    std::size_t t = 0, p = 0, starAt = std::wstring::npos, resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            resumeAt = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starAt != std::wstring::npos) {
            p = starAt + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

template <class T>
bool relate(const T& a, const T& c, const vc_String& op)
{
    const std::wstring& o = op.wstr();
    if (o == L"=")
        return a == c;
    if (o == L"<>")
        return a != c;
    if (o == L"<")
        return a < c;
    if (o == L">")
        return a > c;
    if (o == L"<=")
        return a <= c;
    if (o == L">=")
        return a >= c;
    return false;
}

bool isKnownOperator(const vc_String& op)
{
    for (const wchar_t* known : {L"=", L"<>", L"<", L">", L"<=", L">="})
        if (op.wstr() == known)
            return true;
    return false;
}

// The unit as it is written after the number ("100 mm": "mm"); the
// magnitude itself holds its number in the base unit.
std::wstring writtenUnit(const vc_String& text)
{
    std::wstring t = text.wstr();
    std::size_t at = 0;
    while (at < t.size() && (std::iswdigit(static_cast<wint_t>(t[at])) || std::iswspace(static_cast<wint_t>(t[at])) ||
                             t[at] == L'+' || t[at] == L'-' || t[at] == L'.' || t[at] == L','))
        ++at;
    std::size_t end = t.size();
    while (end > at && std::iswspace(static_cast<wint_t>(t[end - 1])))
        --end;
    return t.substr(at, end - at);
}

bool compareMagnitudes(const vc_String& a, const vc_String& c, const vc_String& op)
{
    zel_Magnitude objectValue{zel_UcString(a.asWChar())};
    zel_Magnitude conditionValue{zel_UcString(c.asWChar())};
    const double av = double(objectValue.value());
    const std::wstring& o = op.wstr();
    if (o == L"=" || o == L"<>") {
        // The same length written in two units is not the same value.
        const bool same = std::fabs(av - double(conditionValue.value())) < 1.1e-10 && writtenUnit(a) == writtenUnit(c);
        return o == L"=" ? same : !same;
    }
    double cv = double(conditionValue.value());
    if (!conditionValue.isEmpty()) {
        cv = conditionValue.valueIn(objectValue.unit());
        if (!conditionValue.isUnitKnown())
            return false;
    }
    return relate(av, cv, op);
}

// Whether the object satisfies every condition whose property it has.
bool satisfiesAll(zel_PropertyObject* object, const std::vector<const vc_TokenString*>& conditions)
{
    for (const vc_TokenString* condition : conditions) {
        const zel_OwnedProperty property(object, zel_UcString(condition->word(0).asWChar()));
        if (property.get() == nullptr)
            continue;
        const vc_String value(property.get()->value().asWChar());
        if (!cm_SearchInDatabases::compareValue(value, condition->word(2), property.get()->dataType(),
                                                condition->word(1)))
            return false;
    }
    return true;
}

bool isChosenType(const zel_String& type, const cm_SearchInDatabases::Names& types)
{
    const vc_String code(type.asChar());
    for (const vc_String& chosen : types)
        if (chosen == code)
            return true;
    return false;
}

}  // namespace cm_SearchInDatabases_engine_cpp

using namespace cm_SearchInDatabases_engine_cpp;

ow_PropertyManager* cm_SearchInDatabases::propertyManagerOf(const vc_String& database, int errorLine, int otherLine)
{
    try {
        ow_DirtyHelper guard;
        const PLinkVstr found = PClassObject<ow_PropertyManager>::Pointer()->select(database.asChar(), 0, PPredicate());
        if (found.size() == 0)
            return nullptr;
        return static_cast<ow_PropertyManager*>(found[0].get());
    } catch (const PError&) {
        reportCaughtException(kUnit, errorLine);
    } catch (...) {
        reportCaughtException(kUnit, otherLine);
    }
    return nullptr;
}

bool cm_SearchInDatabases::searchDatabase(const vc_String& database, const Tokens& projects, const Names& types,
                                          const Tokens& conditions)
{
    ow_PropertyManager* manager = propertyManagerOf(database, 960, 964);
    if (manager == nullptr)
        return true;
    // The post filter judges this call's hits only: those of the databases
    // searched before were judged by their own call's conditions.
    const std::uint32_t firstHit = m_results.count();
    std::vector<const vc_TokenString*> postFilter;
    try {
        ow_DirtyHelper guard;
        const PLinkVstr found = PClassObject<zel_Project>::Pointer()->select(database.asChar(), 1, PPredicate());
        std::vector<zel_Project*> taken;
        for (std::size_t i = 0; i < found.size(); ++i) {
            try {
                auto* project = static_cast<zel_Project*>(found[i].get());
                if (project == nullptr)
                    continue;
                const std::wstring name(project->name().asWChar());
                bool chosen = false;
                for (const vc_TokenString& selection : projects)
                    chosen = chosen || selection.word(0).wstr() == name;
                if (chosen && std::find(taken.begin(), taken.end(), project) == taken.end())
                    taken.push_back(project);
            } catch (...) {
                // A project that cannot be read is passed over.
            }
        }
        for (zel_Project* project : taken) {
            const auto& masters = project->*ProjectMembers::typeMasters;
            for (std::size_t m = 0; m < masters.size(); ++m) {
                ow_TypeMaster* master = masters(m);
                if (master == nullptr || !isChosenType(master->type(), types))
                    continue;
                std::vector<const vc_TokenString*> predicateConditions;
                std::vector<const vc_TokenString*> typePostFilter;
                splitConditions(manager, master->type(), conditions, predicateConditions, typePostFilter);
                for (const vc_TokenString* condition : typePostFilter)
                    if (std::find(postFilter.begin(), postFilter.end(), condition) == postFilter.end())
                        postFilter.push_back(condition);
                if (!predicateConditions.empty() || typePostFilter.empty()) {
                    const PPredicate predicate = buildPredicate(manager, master->type(), predicateConditions);
                    const PLinkVstr noLinkTypes;
                    const PLinkVstr hits = dom->select_with_vstr(database.asChar(), 0, noLinkTypes, 64, 0, 0, predicate,
                                                                 master, PAttribute(kTypeMasterObjects));
                    for (std::size_t k = 0; k < hits.size(); ++k)
                        if (auto* hit = static_cast<zel_PropertyObject*>(hits[k].get()))
                            m_results.append(hit);
                    continue;
                }
                const auto& objects = master->*MasterMembers::worldObjects;
                for (std::size_t k = 0; k < objects.size(); ++k) {
                    try {
                        if (zel_WorldObject* object = objects(k))
                            m_results.append(object);
                    } catch (const PError& error) {
                        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2,
                                                  kUnit, 1075);
                    } catch (...) {
                        reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2, kUnit, 1075);
                    }
                }
            }
        }
    } catch (const PError&) {
        reportCaughtException(kUnit, 1107);
    }
    filterResults(postFilter, firstHit);
    return true;
}

bool cm_SearchInDatabases::splitConditions(ow_PropertyManager* manager, const zel_String& type,
                                           const Tokens& conditions, std::vector<const vc_TokenString*>& predicate,
                                           std::vector<const vc_TokenString*>& postFilter)
{
    for (const vc_TokenString& condition : conditions) {
        const vc_String name = condition.word(0);
        ow_PropertyDefinition* definition = manager->definition(name.asChar(), type);
        if (definition == nullptr)
            continue;
        if (isPostFilterAccess(definition->accessType()) || name.wstr() == L"P_loid")
            postFilter.push_back(&condition);
        else
            predicate.push_back(&condition);
    }
    return true;
}

std::string cm_SearchInDatabases::namePattern(const vc_String& value)
{
    // The database's patterns know "?" and sets in brackets too; a typed
    // "?" or "[" means that character, so each goes into a set of its own.
    // "]" outside a set is itself.
    std::string pattern;
    for (char c : value.copyAsUTF8()) {
        if (c == '?' || c == '[')
            pattern += std::string("[") + c + "]";
        else
            pattern += c;
    }
    return pattern;
}

bool cm_SearchInDatabases::wildcardMatch(const vc_String& text, const vc_String& pattern)
{
    return starMatch(vc_upper(text.wstr()), vc_upper(pattern.wstr()));
}

PPredicate cm_SearchInDatabases::buildPredicate(ow_PropertyManager* manager, const zel_String& type,
                                                const std::vector<const vc_TokenString*>& conditions)
{
    PPredicate result;
    bool yielded = false;
    bool alwaysTrue = false;
    try {
        for (const vc_TokenString* condition : conditions) {
            const vc_String name = condition->word(0);
            const vc_String op = condition->word(1);
            const vc_String value = condition->word(2);
            PPredicate part;
            bool hasPart = false;
            const bool isName = name.wstr() == L"P_name";
            if (isName || name.wstr() == L"P_type") {
                if (op.wstr() != L"=" && op.wstr() != L"<>")
                    return nothingPredicate();
                const o_opertype match = op.wstr() == L"=" ? O_MATCH : O_NOT_MATCH;
                // Names are stored as UTF-8: the pattern is passed so for
                // both operators, so that no character is lost on the way.
                const PBuffer pattern(namePattern(value));
                part = (PPredicate(PPredTerm(PAttribute(isName ? kOwnName : kOwnType), match, pattern)) &&
                        withoutArticle()) ||
                       (PPredicate(PPredTerm(PAttribute(isName ? kArticleName : kArticleType), match, pattern)) &&
                        withArticle());
                hasPart = true;
            } else {
                std::vector<ow_Property*> values;
                const bool matching = collectMatchingValues(manager, type, name, value, op, values);
                if (values.empty()) {
                    if (matching) {
                        if (!m_matchAny)
                            return nothingPredicate();
                        continue;
                    }
                    if (m_matchAny)
                        return PPredicate();
                    alwaysTrue = true;
                    continue;
                }
                for (ow_Property* stored : values) {
                    PPredicate pair;
                    if (matching) {
                        pair = (PPredicate(PAttribute(kOwnValues) == PBuffer(stored)) && withoutArticle()) ||
                               (PPredicate(PAttribute(kArticleValues) == PBuffer(stored)) && withArticle());
                        part = hasPart ? part || pair : pair;
                    } else {
                        PPredTerm own = PAttribute(kOwnValues) != PBuffer(stored);
                        own.set_flags(1);
                        PPredTerm article = PAttribute(kArticleValues) != PBuffer(stored);
                        article.set_flags(1);
                        pair = (PPredicate(own) && withoutArticle()) || (PPredicate(article) && withArticle());
                        part = hasPart ? part && pair : pair;
                    }
                    hasPart = true;
                }
            }
            if (!hasPart)
                continue;
            if (!yielded)
                result = part;
            else
                result = m_matchAny ? result || part : result && part;
            yielded = true;
        }
    } catch (const PError&) {
        reportCaughtException(kUnit, 1311);
    }
    if (yielded || alwaysTrue)
        return result;
    return nothingPredicate();
}

bool cm_SearchInDatabases::collectMatchingValues(ow_PropertyManager* manager, const zel_String& type,
                                                 const vc_String& name, const vc_String& value, const vc_String& op,
                                                 std::vector<ow_Property*>& values)
{
    values.clear();
    vc_Collection<ow_Property> stored;
    manager->collectValuesOf(type.asChar(), name, stored);
    for (std::uint32_t i = 0; i < stored.count(); ++i)
        if (stored.at(i) != nullptr)
            values.push_back(stored.at(i));
    const auto satisfies = [&](ow_Property* v) {
        return compareValue(vc_String(v->ucValue().asWChar()), value, v->dataType(), op);
    };
    ow_Property* standard = manager->standardProperty(name.asChar(), type);
    if (standard != nullptr && satisfies(standard)) {
        values.erase(std::remove(values.begin(), values.end(), standard), values.end());
        for (std::size_t i = values.size(); i-- > 0;)
            if (satisfies(values[i]))
                values.erase(values.begin() + std::ptrdiff_t(i));
        return false;
    }
    for (std::size_t i = values.size(); i-- > 0;)
        if (!satisfies(values[i]))
            values.erase(values.begin() + std::ptrdiff_t(i));
    return true;
}

bool cm_SearchInDatabases::compareValue(const vc_String& objectValue, const vc_String& conditionValue, int dataType,
                                        const vc_String& op)
{
    if (!isKnownOperator(op))
        return false;
    switch (dataType) {
    case Text:
    case Date:
    case Memo:
        if (op.wstr() == L"=")
            return wildcardMatch(objectValue, conditionValue);
        if (op.wstr() == L"<>")
            return !wildcardMatch(objectValue, conditionValue);
        return relate(objectValue, conditionValue, op);
    case Integer:
    case Bool:
        return relate(objectValue.asInt(), conditionValue.asInt(), op);
    case Real:
    case Time:
        return relate(objectValue.asDouble(), conditionValue.asDouble(), op);
    case Magnitude:
        return compareMagnitudes(objectValue, conditionValue, op);
    default:
        return false;
    }
}

int cm_SearchInDatabases::filterResults(const std::vector<const vc_TokenString*>& postFilter, std::uint32_t first)
{
    if (postFilter.empty())
        return 1;
    Objects kept;
    for (std::uint32_t i = 0; i < m_results.count(); ++i) {
        zel_PropertyObject* hit = m_results.at(i);
        // Every applicable condition must hold, whatever the join of the
        // predicate conditions.
        if (i < first || satisfiesAll(hit, postFilter))
            kept.append(hit);
    }
    m_results.clear();
    for (std::uint32_t i = 0; i < kept.count(); ++i)
        m_results.append(kept.at(i));
    return 1;
}

bool cm_SearchInDatabases::searchDefaultObjects(const Names& types, const Tokens& conditions)
{
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (objects == nullptr)
        return true;
    std::vector<const vc_TokenString*> all;
    for (const vc_TokenString& condition : conditions)
        all.push_back(&condition);
    for (const vc_String& type : types) {
        const std::string code(type.asChar());
        vc_Collection<vc_String> libraries;
        objects->librariesOfType(code.c_str(), libraries);
        std::vector<std::unique_ptr<vc_String>> owned;
        for (std::uint32_t i = 0; i < libraries.count(); ++i)
            owned.emplace_back(libraries.at(i));
        for (const auto& library : owned) {
            if (library->wstr() == L"TEXT_TOPTEN")
                continue;
            vc_Collection<zel_WorldObject> members;
            objects->defaultObjectsOfLibrary(code.c_str(), *library, members, nullptr);
            for (std::uint32_t k = 0; k < members.count(); ++k)
                if (members.at(k) != nullptr && satisfiesAll(members.at(k), all))
                    m_results.append(members.at(k));
        }
    }
    return true;
}

void cm_SearchInDatabases::searchByTypes(const vc_String& database, const Tokens& projects, const Names& types,
                                         const Tokens& conditions)
{
    ow_PropertyManager* manager = propertyManagerOf(database, 800, 804);
    if (manager == nullptr)
        return;
    try {
        ow_DirtyHelper guard;
        PPredicate predicate;
        bool first = true;
        for (const vc_String& type : types) {
            PPredicate part(PPredTerm(PAttribute(kOwnType), O_MATCH, PBuffer(namePattern(type))));
            for (const vc_TokenString& condition : conditions) {
                if (condition.word(1).wstr() != L"=")
                    continue;
                ow_Property* value = manager->makeProperty(condition.word(0).asChar(), type.asChar(),
                                                           zel_UcString(condition.word(2).asWChar()));
                part = part && PPredicate(PAttribute(kOwnValues) == PBuffer(value));
            }
            predicate = first ? part : predicate || part;
            first = false;
        }
        if (first)
            return;
        const PLinkVstr hits = PClassObject<zel_WorldObject>::Pointer()->select(database.asChar(), 1, predicate);
        for (std::size_t k = 0; k < hits.size(); ++k) {
            auto* hit = static_cast<zel_PropertyObject*>(hits[k].get());
            if (hit == nullptr)
                continue;
            if (projects.empty()) {
                m_results.append(hit);
                continue;
            }
            zel_PropertyObject* project = hit->project();
            const std::wstring name = project != nullptr ? std::wstring(project->name().asWChar()) : std::wstring();
            for (const vc_TokenString& selection : projects)
                if (project != nullptr && selection.word(0).wstr() == name)
                    m_results.append(hit);
        }
    } catch (const PError&) {
        reportCaughtException(kUnit, 905);
    }
}

bool cm_SearchInDatabases::checkConditions(ow_PropertyManager* manager, const zel_String& type,
                                           const Tokens& conditions)
{
    for (const vc_TokenString& condition : conditions) {
        ow_PropertyDefinition* definition = manager->definition(condition.word(0).asChar(), type);
        if (definition == nullptr)
            continue;
        switch (definition->accessType()) {
        case 3:
        case 13:
        case 14:
        case 7:
        case 16:
        case 6:
        case 8:
        case 17:
            showSearchNotice(L"INFO_SEARCH_WRONGACCESSTYPE");
            return false;
        case 2:
        case 21:
        case 22:
            if (!m_calculateNoticeShown) {
                showSearchNotice(L"INFO_SEARCH_CALCULATE");
                m_calculateNoticeShown = true;
            }
            break;
        default:
            break;
        }
    }
    return true;
}
