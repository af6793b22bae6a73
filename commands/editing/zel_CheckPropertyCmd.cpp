#include "zel_CheckPropertyCmd.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "mi_CheckFileChoice.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_LogiContainer.h"
#include "ow_ModelGuards.h"
#include "owu_ElectricUtil.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SelectionManager.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <unordered_set>

namespace zel_CheckPropertyCmd_cpp {

std::wstring W(const zel_UcString& text)
{
    const wchar_t* units = text.asWChar();
    return units != nullptr ? std::wstring(units) : std::wstring();
}

std::wstring typeOf(zel_PropertyObject* object)
{
    return vc_String(object->type().asChar()).wstr();
}

// Whether the object's type code is one of the ","-separated codes.
bool typeListed(zel_PropertyObject* object, const std::wstring& codes)
{
    const std::wstring type = typeOf(object);
    for (const std::wstring& code : vc_split(codes, L","))
        if (code == type)
            return true;
    return false;
}

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Type codes and a property joined by a dot ("ZEL-PLIN.PN"): a dot that
// is not the first character and has no digit on either side (a dot
// between digits is a decimal point).
bool isReference(const std::wstring& text)
{
    const std::size_t dot = text.find(L'.');
    return dot != std::wstring::npos && dot != 0 && !isDigit(text[dot - 1]) &&
           !(dot + 1 < text.size() && isDigit(text[dot + 1]));
}

std::wstring lang(const std::wstring& key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// A property of a rule named for the user: the text of the property for
// the type (the key name "_" type), else the property's own text, each
// whatever the letter case the rule file writes the name in; the name
// itself only when the tables have neither.
std::wstring propertyText(const std::wstring& name, const std::wstring& type)
{
    const std::wstring forType = name + L"_" + type;
    const std::wstring text = zel_LangInterface::similarStr(vc_String(forType)).wstr();
    if (text != forType)
        return text;
    return zel_LangInterface::similarStr(vc_String(name)).wstr();
}

// Progress texts shorter than 40 characters are language keys.
std::wstring progressText(const std::wstring& text)
{
    return text.size() < 40 ? lang(text) : text;
}

// The direct sub or major objects of the kinds whose type is listed.
void linked(zel_PropertyObject* object, int kinds, bool majors, const std::wstring& codes,
            vc_Collection<zel_PropertyObject>& result)
{
    vc_Collection<zel_PropertyObject> all;
    if (majors)
        object->collectMajorObjects(all, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    else
        object->collectSubObjects(all, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < all.count(); ++i)
        if (all.at(i) != nullptr && typeListed(all.at(i), codes))
            result.appendIfAbsent(all.at(i));
}

std::wstring valueText(zel_PropertyObject* object, const std::wstring& name)
{
    return object->getPropertyValue(name.c_str()).wstr();
}

// The busy cursor while a wire's net is walked.
struct BusyPhase {
    BusyPhase() { giu_GuiContext::instance().beginBusy(); }
    ~BusyPhase() { giu_GuiContext::instance().endBusy(); }
    BusyPhase(const BusyPhase&) = delete;
    BusyPhase& operator=(const BusyPhase&) = delete;
};

mi_CheckFileChoice*& installedChoice()
{
    static mi_CheckFileChoice* choice = nullptr;
    return choice;
}

constexpr const wchar_t* kCandidateSpec = L"name;SUB;PROJECT,STRUCTURE,COMPOSITE;;;;;";
constexpr int kStructureOrComposite = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;

}  // namespace zel_CheckPropertyCmd_cpp

namespace pchk = zel_CheckPropertyCmd_cpp;

// None, one value or several distinct values of a property among the
// objects of the listed types below an object.
struct zel_CheckPropertyCmd::ValueSummary {
    int count = 0;  // 0, 1 or 2 (two or more)
    std::wstring value;
    void add(const std::wstring& text)
    {
        if (count == 0) {
            count = 1;
            value = text;
        } else if (count == 1 && text != value) {
            count = 2;
        }
    }
    void add(const ValueSummary& other)
    {
        if (other.count == 2)
            count = 2;
        else if (other.count == 1)
            add(other.value);
    }
};

zel_CheckPropertyCmd::zel_CheckPropertyCmd() = default;

zel_CheckPropertyCmd::zel_CheckPropertyCmd(zel_PropertyObject* object) : m_checkedObject(object) {}

zel_CheckPropertyCmd::~zel_CheckPropertyCmd()
{
    m_checkFiles.clearAndDestroy();
    m_checkRules.clearAndDestroy();
    m_ruleConditions.clearAndDestroy();
    m_findingObjects.clear();
    m_findingLines.clearAndDestroy();
    m_extraColumns.clearAndDestroy();
    m_selectedFiles.clearAndDestroy();
}

mi_CheckFileChoice* zel_CheckPropertyCmd::installFileChoice(mi_CheckFileChoice* choice)
{
    mi_CheckFileChoice* before = pchk::installedChoice();
    pchk::installedChoice() = choice;
    return before;
}

int zel_CheckPropertyCmd::step()
{
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setOldCheckInOut(true);
    switch (m_step) {
    case 1:
        listCheckFiles();
        return 0;
    case 2: {
        const int result = chooseCheckFiles();
        if (result != 0)
            state.setOldCheckInOut(false);
        return result;
    }
    case 3:
        runRules(true);
        return 0;
    case 4:
        showFindings();
        return 0;
    default:
        state.setOldCheckInOut(false);
        return 1;
    }
}

// ===== rule files ============================================================================

void zel_CheckPropertyCmd::listCheckFiles()
{
    for (const vc_String& path : vc_Environment::getChkFiles()) {
        const std::wstring full = path.wstr();
        if (full.find(L"!Online_CHK") != std::wstring::npos)
            continue;
        // The name: the part before the extension, after the last folder.
        const std::vector<std::wstring> dots = vc_split(full, L".");
        const std::wstring beforeExtension = dots.size() >= 2 ? dots[dots.size() - 2] : dots.front();
        std::wstring name = vc_split(beforeExtension, L"\\").back();
        name = vc_split(name, L"/").back();
        auto* entry = new zel_UcTokenString((L"AUTOCHECK;" + name + L";" + full).c_str(), L";");
        std::uint32_t at = 0;
        while (at < m_checkFiles.count() && !(*entry < *m_checkFiles.at(at)))
            ++at;
        m_checkFiles.insertAt(at, entry);
    }
}

void zel_CheckPropertyCmd::takeChosen(const vc_Collection<vc_String>& paths)
{
    for (std::uint32_t i = 0; i < paths.count(); ++i) {
        if (paths.at(i) == nullptr)
            continue;
        auto* path = new zel_UcString(paths.at(i)->asWChar());
        m_selectedFiles.append(path);
        if (!m_selectOnly)
            readRuleFile(*path);
    }
}

void zel_CheckPropertyCmd::readRuleFile(const zel_UcString& path)
{
    zel_FileReader reader(path);
    if (!reader.isOpen())
        return;
    enum class Section { Rules, Variables, Ignored } section = Section::Rules;
    for (;;) {
        if (reader.eof())
            break;
        const wchar_t* raw = reader.readLine();
        std::wstring line = raw != nullptr ? raw : L"";
        if (line.empty() && reader.eof())
            break;
        if (!line.empty() && line.front() == L'\uFEFF')
            line.erase(0, 1);
        if (zel_FileReader::isCommentLine(zel_UcString(line.c_str())))
            continue;
        if (line == L"[VARIABLES]") {
            section = Section::Variables;
            continue;
        }
        if (line.front() == L'[') {
            section = Section::Ignored;
            continue;
        }
        if (section == Section::Ignored)
            continue;
        if (section == Section::Variables) {
            const std::size_t equal = line.find(L'=');
            if (equal != std::wstring::npos)
                m_checkVariables.add(vc_String(line.substr(0, equal)), vc_String(line.substr(equal + 1)));
            continue;
        }
        auto* rule = new zel_UcTokenString(line.c_str(), L";");
        const bool multi = isMultiRule(*rule);
        m_checkRules.append(rule);
        m_ruleTypeCodes.push_back(vc_String(pchk::W(rule->word(0))).asChar());
        m_ruleMultiFlags.push_back(multi);
        m_ruleConditions.append(multi ? new zel_UcTokenString(rule->word(2), L"&&") : nullptr);
    }
}

bool zel_CheckPropertyCmd::isMultiRule(const zel_UcTokenString& rule)
{
    if (pchk::W(rule.word(3)) != L"MULTI")
        return false;
    const std::wstring conditions = pchk::W(rule.word(2));
    for (const wchar_t* op : {L"<", L"=", L">", L"<>", L">=", L"<=", L"LIKE", L"NOTLIKE", L"SYNTAX", L"SAMEVALUE"})
        if (conditions.find(op) != std::wstring::npos)
            return true;
    return false;
}

const zel_UcString& zel_CheckPropertyCmd::substituteVariable(const zel_UcString& text)
{
    // One buffer for the process: the result stays valid until the next call.
    static zel_UcString* result = new zel_UcString;
    const std::wstring wanted = pchk::W(text);
    *result = wanted.c_str();
    if (wanted.size() >= 2 && wanted.front() == L'$' && wanted.back() == L'$') {
        int index = -1;
        const vc_String value = m_checkVariables.getValueAndIndex(vc_String(wanted), index);
        if (index >= 0)
            *result = value.asWChar();
    }
    return *result;
}

// ===== one rule on one object ===============================================================

void zel_CheckPropertyCmd::releaseValue(zel_Property*& value)
{
    if (value == nullptr)
        return;
    if (zel_PropertyObject* owner = value->owner())
        owner->deleteProperty(value);
    else
        delete value;
    value = nullptr;
}

zel_Property* zel_CheckPropertyCmd::makeRightOperand(zel_PropertyObject* object, zel_Property* left,
                                                     const zel_UcString& literal)
{
    if (object == nullptr || left == nullptr)
        return nullptr;
    const std::wstring text = pchk::W(literal);
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
        const std::wstring inner = text.substr(1, text.size() - 2);
        auto* value = new zel_Property(*left);
        const bool severalWords = vc_trimmed(inner, L" ").find(L' ') != std::wstring::npos;
        vc_String number;
        vc_String unit;
        if (left->dataType() == 3 && severalWords &&
            zel_SelectionManager::instance().splitValueAndUnit(vc_String(inner), number, unit))
            value->setMagnitudeValue(zel_Magnitude(zel_UcString(number.asWChar()), zel_UcString(unit.asWChar())));
        else
            value->setValueText(inner.c_str());
        return value;
    }
    if (pchk::isReference(text)) {
        const std::vector<std::wstring> words = vc_split(text, L".");
        const std::wstring property = words.size() > 1 ? words[1] : std::wstring();
        vc_Collection<zel_PropertyObject> majors;
        for (int kind : {ow_LinkKind::PROJECT, ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE})
            pchk::linked(object, kind, true, words[0], majors);
        if (majors.count() != 1)
            return nullptr;
        return majors.at(0)->getProperty(zel_UcString(property.c_str()));
    }
    auto* value = new zel_Property(*left);
    value->setValueText(text.c_str());
    return value;
}

// The comparison and pattern operators; known is false for any other.
bool zel_CheckPropertyCmd::compare(const zel_UcString& op, zel_Property* left, zel_Property* right, bool& known)
{
    const std::wstring o = pchk::W(op);
    known = true;
    if (o == L"<")
        return left->isLess(*right);
    if (o == L">")
        return left->isGreater(*right);
    if (o == L"=")
        return left->isEqual(*right);
    if (o == L"<>")
        return !left->isEqual(*right);
    if (o == L">=")
        return left->isEqual(*right) || left->isGreater(*right);
    if (o == L"<=")
        return left->isEqual(*right) || left->isLess(*right);
    if (o == L"LIKE")
        return left->matches(right->value(), 0);
    if (o == L"NOTLIKE")
        return left->matches(right->value(), 5);
    known = false;
    return false;
}

void zel_CheckPropertyCmd::evaluateRule(bool allTypes, bool multi, zel_PropertyObject* object,
                                        const zel_UcTokenString& rule, const zel_UcTokenString* conditions)
{
    if (object == nullptr)
        return;
    const std::wstring typeWord = pchk::W(rule.word(0));
    if (!allTypes && typeWord != L"*" && typeWord != pchk::typeOf(object))
        return;
    if (multi) {
        if (conditions != nullptr)
            evaluateConditions(object, rule, *conditions);
        return;
    }
    const zel_UcString op = rule.word(3);
    const std::wstring o = pchk::W(op);
    bool violated = false;
    if (o == L"SAMEVALUE")
        violated = checkSameValue(object, rule, false);
    else if (o == L"CONNECTEDOBJECT")
        violated = checkConnectedObject(object, rule);
    else if (o == L"CONSTRAINT")
        violated = checkConstraint(object, rule);
    else if (o == L"SHORTCIRCUIT")
        violated = checkShortCircuit(object, rule);
    else if (o == L"SUBLINK" || o == L"MAJORLINK" || o == L"NOSUBLINK" || o == L"NOMAJORLINK")
        violated = checkLinks(object, rule);
    else {
        const zel_UcString leftName(substituteVariable(rule.word(2)));
        zel_Property* left = object->getProperty(leftName);
        const zel_UcString rightName(substituteVariable(rule.word(4)));
        zel_Property* right = object->getProperty(rightName);
        if (left != nullptr && right == nullptr)
            right = makeRightOperand(object, left, rule.word(4));
        if (left != nullptr && right != nullptr) {
            if (o == L"SYNTAX")
                violated = checkSyntax(object, rule, false, false);
            else if (o == L"MATCHSYNTAX")
                violated = !checkSyntax(object, rule, true, false);
            else {
                bool known = false;
                violated = compare(op, left, right, known);
            }
        }
        releaseValue(left);
        releaseValue(right);
    }
    if (violated)
        addFinding(object, rule);
}

bool zel_CheckPropertyCmd::checkSyntax(zel_PropertyObject* object, const zel_UcTokenString& words, bool matchMode,
                                       bool fromCondition)
{
    if (!fromCondition) {
        // A "*" rule is judged on every object as on one of its own type.
        const std::wstring typeWord = pchk::W(words.word(0));
        if (typeWord != L"*" && typeWord != pchk::typeOf(object))
            return !matchMode;
    }
    const zel_UcString name(substituteVariable(words.word(fromCondition ? 0 : 2)));
    const std::wstring pattern = pchk::W(words.word(fromCondition ? 2 : 4));
    const std::wstring value = pchk::valueText(object, pchk::W(name));
    if (value.empty())
        return matchMode;
    if (value.size() != pattern.size())
        return true;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t p = pattern[i];
        const wchar_t v = value[i];
        if (p == L'A' ? pchk::isDigit(v) : p == L'N' ? !pchk::isDigit(v) : p != v)
            return true;
    }
    return false;
}

bool zel_CheckPropertyCmd::checkSameValue(zel_PropertyObject* object, const zel_UcTokenString& words,
                                          bool fromCondition)
{
    if (!fromCondition) {
        const std::wstring typeWord = pchk::W(words.word(0));
        if (typeWord != L"*" && typeWord != pchk::typeOf(object))
            return true;
    }
    const zel_UcString name = fromCondition ? words.word(0) : zel_UcString(substituteVariable(words.word(2)));
    const zel_UcString types = words.word(fromCondition ? 2 : 4);
    return sameValueBelow(object, name, types);
}

// Whether two objects of the listed types below the object (structure and
// composite links, any depth) differ in the property's value text. Which
// value comes first does not change that answer, so what each object has
// below it is summed up once a run and shared by the objects above it: a
// deep tree is not walked again for every object on its way down.
bool zel_CheckPropertyCmd::sameValueBelow(zel_PropertyObject* object, const zel_UcString& name,
                                          const zel_UcString& types)
{
    const std::wstring property = pchk::W(name);
    const std::wstring codes = pchk::W(types);
    std::unique_ptr<SummaryCache>& slot = m_sameValueCache[property + L"\n" + codes];
    if (!slot)
        slot = std::make_unique<SummaryCache>();
    SummaryCache& cache = *slot;

    // What one object adds itself: its value when it is of a listed type
    // and has the property.
    const auto own = [&](zel_PropertyObject* o, ValueSummary& summary) {
        if (!pchk::typeListed(o, codes))
            return;
        zel_Property* value = o->getProperty(name);
        if (value == nullptr)
            return;
        summary.add(pchk::W(value->value()));
        releaseValue(value);
    };
    const auto subsOf = [](zel_PropertyObject* o) {
        vc_Collection<zel_PropertyObject> subs;
        o->collectSubObjects(subs, pchk::kStructureOrComposite, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> list;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            if (subs.at(i) != nullptr)
                list.push_back(subs.at(i));
        return list;
    };

    // Depth first without recursion; an object met again while it is being
    // summed up (a cycle) makes the summaries of the cycle unsure: then the
    // plain walk answers for this object and nothing of this walk is kept.
    struct Frame {
        zel_PropertyObject* object;
        std::vector<zel_PropertyObject*> subs;
        std::size_t next = 0;
        ValueSummary summary;
    };
    std::vector<Frame> stack;
    std::set<zel_PropertyObject*> open;
    std::vector<zel_PropertyObject*> made;
    bool cyclic = false;
    stack.push_back({object, subsOf(object), 0, {}});
    open.insert(object);
    while (!stack.empty() && !cyclic) {
        Frame& frame = stack.back();
        if (frame.next == frame.subs.size()) {
            const ValueSummary done = frame.summary;
            zel_PropertyObject* finished = frame.object;
            cache[finished] = done;
            made.push_back(finished);
            open.erase(finished);
            stack.pop_back();
            if (!stack.empty()) {
                own(finished, stack.back().summary);
                stack.back().summary.add(done);
            }
            continue;
        }
        zel_PropertyObject* sub = frame.subs[frame.next++];
        if (open.count(sub) != 0) {
            cyclic = true;
            break;
        }
        auto known = cache.find(sub);
        if (known != cache.end()) {
            own(sub, frame.summary);
            frame.summary.add(known->second);
            continue;
        }
        stack.push_back({sub, subsOf(sub), 0, {}});
        open.insert(sub);
    }
    if (!cyclic)
        return cache[object].count == 2;
    for (zel_PropertyObject* o : made)
        cache.erase(o);
    vc_Collection<zel_PropertyObject> below;
    object->collectObjectsBySpec(
        below, zel_TokenString((" ;SUB;STRUCTURE,COMPOSITE;;;" + std::string(vc_String(codes).asChar())).c_str(), ";"),
        0);
    ValueSummary summary;
    for (std::uint32_t i = 0; i < below.count() && summary.count < 2; ++i)
        own(below.at(i), summary);
    return summary.count == 2;
}

bool zel_CheckPropertyCmd::checkConnectedObject(zel_PropertyObject* object, const zel_UcTokenString& rule)
{
    const std::wstring typeWord = pchk::W(rule.word(0));
    if (typeWord != L"*" && typeWord != pchk::typeOf(object))
        return true;
    vc_Collection<zel_PropertyObject> partners;
    pchk::linked(object, ow_LinkKind::CONNECTED, false, pchk::W(rule.word(4)), partners);
    return partners.count() == 0;
}

bool zel_CheckPropertyCmd::checkConstraint(zel_PropertyObject* object, const zel_UcTokenString& rule)
{
    const std::wstring typeWord = pchk::W(rule.word(0));
    if (typeWord != L"*" && typeWord != pchk::typeOf(object))
        return true;
    for (int w : {2, 4}) {
        const std::wstring word = pchk::W(rule.word(w));
        const std::size_t colon = word.find(L':');
        const std::wstring name = word.substr(0, colon);
        const std::wstring wanted = colon == std::wstring::npos ? std::wstring() : word.substr(colon + 1);
        zel_Property* value = object->getProperty(zel_UcString(substituteVariable(zel_UcString(name.c_str()))));
        if (value == nullptr)
            return true;
        const bool equal = pchk::W(value->value()) == wanted;
        releaseValue(value);
        if (!equal)
            return true;
    }
    return false;
}

bool zel_CheckPropertyCmd::checkShortCircuit(zel_PropertyObject* object, const zel_UcTokenString&)
{
    if (pchk::typeOf(object) != L"ZEL-WIRE")
        return false;
    const pchk::BusyPhase busy;
    zel_Property* own = object->getProperty(zel_UcString(L"ELEC_TYPE"));
    if (own == nullptr)
        return true;
    const std::wstring type = pchk::W(own->value());
    releaseValue(own);
    vc_Collection<zel_PropertyObject> net;
    owu_ElectricUtil().collectPotentialWires(object, net);
    for (std::uint32_t i = 0; i < net.count(); ++i) {
        zel_Property* other = net.at(i)->getProperty(zel_UcString(L"ELEC_TYPE"));
        if (other == nullptr)
            continue;
        const bool differs = pchk::W(other->value()) != type;
        releaseValue(other);
        if (differs)
            return true;
    }
    return false;
}

bool zel_CheckPropertyCmd::checkLinks(zel_PropertyObject* object, const zel_UcTokenString& rule)
{
    const std::wstring typeWord = pchk::W(rule.word(0));
    if (typeWord != L"*" && typeWord != pchk::typeOf(object))
        return false;
    const std::wstring op = pchk::W(rule.word(3));
    const bool majors = op == L"MAJORLINK" || op == L"NOMAJORLINK";
    vc_Collection<zel_PropertyObject> found;
    pchk::linked(object, pchk::kStructureOrComposite, majors, pchk::W(rule.word(4)), found);
    const bool has = found.count() != 0;
    return op == L"SUBLINK" || op == L"MAJORLINK" ? has : !has;
}

// ===== MULTI rules ==============================================================================

void zel_CheckPropertyCmd::evaluateConditions(zel_PropertyObject* object, const zel_UcTokenString& rule,
                                              const zel_UcTokenString& conditions)
{
    const int parts = conditions.wordNumber();
    for (int p = 0; p < parts; ++p) {
        bool any = false;
        for (const std::wstring& alternative : vc_split(pchk::W(conditions.word(p)), L"||"))
            if (evaluateCondition(object, zel_UcString(alternative.c_str()))) {
                any = true;
                break;
            }
        if (!any)
            return;
    }
    if (parts > 0)
        addFinding(object, rule);
}

bool zel_CheckPropertyCmd::evaluateCondition(zel_PropertyObject* object, const zel_UcString& condition)
{
    const zel_UcTokenString words(condition, L",");
    const std::wstring op = pchk::W(words.word(1));
    if (op == L"SYNTAX")
        return checkSyntax(object, words, false, true);
    if (op == L"MATCHSYNTAX")
        return !checkSyntax(object, words, true, true);
    if (op == L"SAMEVALUE")
        return checkSameValue(object, words, true);
    const std::wstring leftWord = vc_trimmed(pchk::W(words.word(0)), L" ");
    const std::wstring rightWord = vc_trimmed(pchk::W(words.word(2)), L" ");
    zel_Property* left = object->getProperty(zel_UcString(substituteVariable(zel_UcString(leftWord.c_str()))));
    zel_Property* right = object->getProperty(zel_UcString(substituteVariable(zel_UcString(rightWord.c_str()))));
    if (left != nullptr && right == nullptr)
        right = makeRightOperand(object, left, zel_UcString(rightWord.c_str()));
    bool result = false;
    if (left != nullptr && right != nullptr) {
        bool known = false;
        result = compare(words.word(1), left, right, known) && known;
    }
    releaseValue(left);
    releaseValue(right);
    return result;
}

void zel_CheckPropertyCmd::describeConditions(zel_PropertyObject* object, const zel_UcTokenString& rule,
                                              zel_UcString& text)
{
    const std::wstring typeWord = pchk::W(rule.word(0));
    std::wstring out;
    const std::vector<std::wstring> parts = vc_split(pchk::W(rule.word(2)), L"&&");
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (p != 0)
            out += L" && ";
        const std::vector<std::wstring> alternatives = vc_split(parts[p], L"||");
        for (std::size_t a = 0; a < alternatives.size(); ++a) {
            if (a != 0)
                out += L" || ";
            const zel_UcTokenString words(alternatives[a].c_str(), L",");
            const std::wstring left =
                pchk::W(substituteVariable(zel_UcString(vc_trimmed(pchk::W(words.word(0)), L" ").c_str())));
            const std::wstring right =
                pchk::W(substituteVariable(zel_UcString(vc_trimmed(pchk::W(words.word(2)), L" ").c_str())));
            out += pchk::propertyText(left, typeWord) + L" " + pchk::W(words.word(1)) + L" ";
            zel_Property* named = right.empty() ? nullptr : object->getProperty(zel_UcString(right.c_str()));
            if (named != nullptr) {
                out += pchk::propertyText(right, typeWord);
                releaseValue(named);
            } else {
                out += right;
            }
        }
    }
    text = out.c_str();
}

// ===== UNIQUE ====================================================================================

void zel_CheckPropertyCmd::checkUnique(zel_PropertyObject* object, const zel_UcTokenString& rule)
{
    auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (project == nullptr)
        return;
    const std::wstring property = pchk::W(rule.word(2));
    const std::wstring types = pchk::W(rule.word(1));
    const std::wstring scope = pchk::W(rule.word(4));
    vc_Collection<zel_PropertyObject> compared;
    if (scope == L"Project") {
        project->collectObjectsOfTypes(zel_TokenString(vc_String(types).asChar(), ","), compared);
    } else if (object != nullptr) {
        vc_Collection<zel_PropertyObject> majors;
        pchk::linked(object, pchk::kStructureOrComposite, true, scope, majors);
        zel_PropertyObject* root = majors.count() != 0 ? majors.at(0) : object;
        pchk::linked(root, ow_LinkKind::STRUCTURE, false, types, compared);
    }
    // Objects with equal values next to each other, in the order met among
    // equals; each run of two or more is reported.
    std::vector<std::pair<std::wstring, zel_PropertyObject*>> sorted;
    for (std::uint32_t i = 0; i < compared.count(); ++i)
        if (compared.at(i) != nullptr)
            sorted.emplace_back(getPropertyValueOf(compared.at(i), vc_String(property)).wstr(), compared.at(i));
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t end = i + 1;
        while (end < sorted.size() && sorted[end].first == sorted[i].first)
            ++end;
        if (end - i >= 2)
            for (std::size_t k = i; k < end; ++k)
                addFinding(sorted[k].second, rule);
        i = end;
    }
}

// ===== findings ==================================================================================

void zel_CheckPropertyCmd::addFinding(zel_PropertyObject* object, const zel_UcTokenString& rule)
{
    m_findingObjects.append(object);
    const std::wstring typeCode = pchk::typeOf(object);
    std::wstring severity = vc_upper(pchk::W(rule.word(5)));
    if (severity == L"ERROR")
        severity = pchk::lang(L"TEXT_CHECKERROR");
    else if (severity == L"WARNING")
        severity = pchk::lang(L"TEXT_CHECKWARNING");
    else if (severity == L"TIP")
        severity = pchk::lang(L"TEXT_CHECKTIP");

    zel_UcString condition;
    if (isMultiRule(rule)) {
        describeConditions(object, rule, condition);
    } else {
        const std::wstring left = pchk::W(substituteVariable(rule.word(2)));
        std::wstring text = pchk::propertyText(left, typeCode) + L" " + pchk::W(rule.word(3)) + L" ";
        const std::wstring asWritten = pchk::W(rule.word(4));
        const std::wstring right = pchk::W(substituteVariable(rule.word(4)));
        zel_Property* named = nullptr;
        if (right.find(L'.') == std::wstring::npos && !right.empty())
            named = object->getProperty(zel_UcString(right.c_str()));
        if (named != nullptr) {
            text += pchk::propertyText(asWritten, typeCode);
            releaseValue(named);
        } else if (pchk::isReference(right) && right.front() != L'"' && right.back() != L'"') {
            const std::vector<std::wstring> words = vc_split(right, L".");
            text += pchk::lang(words[0]) + L"." + pchk::propertyText(words[1], words[0]);
        } else {
            text += asWritten;
        }
        condition = text.c_str();
    }

    auto* line = new zel_TableLine;
    line->setPropertyText(vc_String(L"Check_name"), vc_String(pchk::W(object->name())), false);
    line->setPropertyText(vc_String(L"Check_checktype"), vc_String(severity), false);
    line->setPropertyText(vc_String(L"Check_checkequal"), vc_String(pchk::W(condition)), false);
    line->setPropertyText(vc_String(L"Check_checktext"), vc_String(pchk::W(rule.word(6))), false);
    const std::wstring extra = pchk::W(rule.word(7));
    if (!extra.empty())
        for (const std::wstring& name : vc_split(extra, L",")) {
            line->setPropertyText(vc_String(name), object->getPropertyValue(name.c_str()), false);
            bool known = false;
            for (std::uint32_t i = 0; i < m_extraColumns.count() && !known; ++i)
                known = pchk::W(*m_extraColumns.at(i)) == name;
            if (!known)
                m_extraColumns.append(new zel_UcString(name.c_str()));
        }
    m_findingLines.append(line);
}

// ===== running the rules =========================================================================

void zel_CheckPropertyCmd::collectCandidates(vc_Collection<zel_PropertyObject>& result)
{
    if (auto* project = dynamic_cast<zel_Project*>(m_checkedObject)) {
        if (pchk::typeOf(project) == L"Project") {
            result.appendAll(project->worldObjects());
            return;
        }
    }
    m_checkedObject->collectObjectsBySpec(result, zel_TokenString(vc_String(pchk::kCandidateSpec).asChar(), ";"), 0);
}

void zel_CheckPropertyCmd::runRules(bool progress)
{
    if (m_checkedObject == nullptr)
        return;
    m_sameValueCache.clear();
    zel_ErrorManager* report = progress ? ow_GlobalContext::instance().errorManager() : nullptr;
    if (report != nullptr)
        report->beginWait(pchk::progressText(L"Load Objects").c_str());
    // What lies below the checked object is collected once; each rule then
    // takes the objects of its type from it.
    vc_Collection<zel_PropertyObject> below;
    bool collected = false;
    const std::wstring checkedType = pchk::typeOf(m_checkedObject);
    const std::uint32_t n = m_checkRules.count();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::wstring text = L"Line " + std::to_wstring(i) + L" / " + std::to_wstring(n) + L"  ";
        try {
            const zel_UcTokenString& rule = *m_checkRules.at(i);
            if (pchk::W(rule.word(3)) == L"UNIQUE") {
                checkUnique(m_checkedObject, rule);
            } else {
                if (!collected) {
                    collectCandidates(below);
                    collected = true;
                }
                const std::wstring typeWord = pchk::W(rule.word(0));
                const bool allTypes = typeWord == L"*";
                const bool multi = m_ruleMultiFlags[i];
                const zel_UcTokenString* conditions = m_ruleConditions.at(i);
                if (allTypes || checkedType == typeWord)
                    evaluateRule(allTypes, multi, m_checkedObject, rule, conditions);
                for (std::uint32_t k = 0; k < below.count(); ++k) {
                    zel_PropertyObject* candidate = below.at(k);
                    if (candidate == nullptr || candidate == m_checkedObject)
                        continue;
                    if (!allTypes && pchk::typeOf(candidate) != typeWord)
                        continue;
                    evaluateRule(allTypes, multi, candidate, rule, conditions);
                }
            }
        } catch (...) {
            // A rule that fails is passed over; the next one runs.
        }
        if (report != nullptr)
            report->waitProgress(pchk::progressText(text).c_str(), static_cast<int>(i * 15 / n));
    }
    if (report != nullptr)
        report->waitText(L"");
    m_sameValueCache.clear();
}

void zel_CheckPropertyCmd::checkObjectTree()
{
    if (m_checkedObject == nullptr)
        return;
    m_sameValueCache.clear();
    zel_ErrorManager* report = ow_GlobalContext::instance().errorManager();
    if (report != nullptr)
        report->beginWait(L"");
    vc_Collection<zel_PropertyObject> objects;
    objects.append(m_checkedObject);
    m_checkedObject->collectObjectsBySpec(objects, zel_TokenString(vc_String(pchk::kCandidateSpec).asChar(), ";"), 0);
    const std::uint32_t n = objects.count();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (report != nullptr) {
            const std::wstring text = std::to_wstring(i) + L" / " + std::to_wstring(n) + L"  ";
            report->waitProgress(pchk::progressText(text).c_str(), static_cast<int>(i * 15 / n));
        }
        checkObject(objects.at(i));
    }
    if (report != nullptr)
        report->waitText(L"");
    m_sameValueCache.clear();
}

void zel_CheckPropertyCmd::checkObject(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    const std::string type = object->type().asChar();
    for (std::uint32_t i = 0; i < m_checkRules.count(); ++i)
        if (m_ruleTypeCodes[i] == type)
            evaluateRule(false, m_ruleMultiFlags[i], object, *m_checkRules.at(i), m_ruleConditions.at(i));
}

bool zel_CheckPropertyCmd::checkWithFile(zel_PropertyObject* object, const vc_String& path,
                                         vc_Collection<zel_TableLine>& lines,
                                         vc_Collection<zel_PropertyObject>& objects, vc_Collection<vc_String>& columns,
                                         bool progress)
{
    m_checkedObject = object;
    readRuleFile(zel_UcString(path.asWChar()));
    runRules(progress);
    for (std::uint32_t i = 0; i < m_findingLines.count(); ++i) {
        if (m_findingObjects.at(i) == nullptr)
            continue;
        lines.append(m_findingLines.at(i)->clone());
        objects.append(m_findingObjects.at(i));
    }
    for (std::uint32_t i = 0; i < m_extraColumns.count(); ++i)
        columns.append(new vc_String(m_extraColumns.at(i)->asWChar()));
    return true;
}

void zel_CheckPropertyCmd::checkContainer(ow_LogiContainer* container)
{
    if (container == nullptr)
        return;
    m_checkedObject = container->checkObject();
    if (m_checkedObject == nullptr)
        return;
    readRuleFile(zel_UcString(container->getPropertyValue(L"CHECK_FILEPATH").asWChar()));
    runRules(true);
    container->setPropertyText(vc_String(L"COUNT"), vc_String(std::to_wstring(findingCount())), false);
    container->clearObjects();
    container->clearErrors();
    for (std::uint32_t i = 0; i < m_findingLines.count(); ++i) {
        zel_TableLine* line = m_findingLines.at(i);
        zel_TokenString* entry = nullptr;
        {
            const ow_model::DefaultDatabaseSwitch here(container);
            entry = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString("", ";");
        }
        for (const wchar_t* column : {L"Check_checktype", L"Check_checkequal", L"Check_checktext"})
            entry->addWord(zel_String(line->getPropertyValue(column).asChar()));
        container->addError(entry);
        if (m_findingObjects.at(i) != nullptr)
            container->addObject(m_findingObjects.at(i));
    }
}

void zel_CheckPropertyCmd::getSelectedFiles(vc_Collection<zel_UcString>& files)
{
    files.clear();
    files.appendAll(m_selectedFiles);
}
