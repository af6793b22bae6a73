// The calculation manager: the calculate entry with its recursion guard and calculation thread, the dispatch
// by keyword and access type, the named calculations' dispatcher by keyword and the second-language values.
//
// calculate(object, name, value) fills the transient value it is handed and returns it, or returns null when
// there is no answer. Three bounds keep a calculation finite whatever the data. The recursion chain (g_chain)
// holds the property name and object address of every calculation running, outermost first: one asked for
// again inside itself, or beyond kMaxCalculationDepth, answers "<RECURSIVE>" and is reported. Within one
// calculation the formula and term evaluations count their nesting and their steps (Bound) against
// kMaxNesting and kMaxSteps; each calculation's formulas nest from 0 again (ChainScope), the chain bounding
// the calculations themselves. With USE_CALCMGR_STACKOVERFLOW_CHECK a calculation that finds most of the
// stack used goes on in a thread of its own with a fresh stack, joined to the database session, while the
// caller waits. Chain and counters are process-wide: one thread calculates at a time.
//
// dispatch chooses the road: first by the formula's keyword (the linked values and walks of
// OCALCMGR_links.cpp, the tables, paths and pipe-line calculations of managers/calculations), then by the
// access type. A formula of the property's own, or one of a calculated access type, is evaluated
// (OCALCMGR_formula.cpp, OCALCMGR_terms.cpp); a calculated property without one goes to calculateByKeyword:
// the special branches, then the keyword group of the keyword's first letter (the keywordGroup functions of
// OCALCMGR_keywords.cpp, tables of small cases), then the second-language value of a name ending in "_INT"; at
// last to the calculations by object type.

#include "OCALCMGR_detail.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_CalcThreadArgs.h"
#include "zel_Point.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Line.h"
#include "zel_Magnitude.h"
#include "zel_ObjectSorter.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_UcTokenString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <initializer_list>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace calcmgr {

const wchar_t* const kWrongFormula = L"ERROR:WRONG FORMULA";

namespace {

// Nesting of formula and term evaluations, and the steps of the current
// outermost calculation. Process-wide like the recursion chain: calculations
// run on one thread at a time (the calculation thread's starter waits).
int g_nesting = 0;
long g_steps = 0;

}  // namespace

int swapNesting(int nesting)
{
    const int before = g_nesting;
    g_nesting = nesting;
    return before;
}

Bound::Bound()
{
    if (g_nesting == 0 && !ow_KernelState::instance().isCalculating())
        g_steps = 0;
    ++g_nesting;
    ++g_steps;
    m_ok = g_nesting <= zel_CalculationManager::kMaxNesting && g_steps <= zel_CalculationManager::kMaxSteps;
}

Bound::~Bound()
{
    --g_nesting;
}

void Bound::resetSteps()
{
    g_steps = 0;
}

zel_TokenString typeCodes(const std::wstring& codes, const char* separator)
{
    if (codes == L"*")
        return zel_TokenString("", separator);
    return zel_TokenString(zel_String(codes.c_str()), separator);
}

void directSubs(zel_PropertyObject* object, int kinds, const zel_TokenString& codes,
                vc_Collection<zel_PropertyObject>& result)
{
    object->collectSubObjectsBySpec(result, kinds, codes, codes);
}

void directMajors(zel_PropertyObject* object, int kinds, const zel_TokenString& codes,
                  vc_Collection<zel_PropertyObject>& result)
{
    object->collectMajorObjectsBySpec(result, kinds, codes, codes);
}

void deepSubsOfTypes(zel_PropertyObject* object, const zel_Formula::Words& codes,
                     vc_Collection<zel_PropertyObject>& result)
{
    const zel_TypeNumberList none;
    object->collectSubObjectsDeep(result, kStructureComposite, none, none, 0);
    for (uint32_t i = result.count(); i-- > 0;) {
        zel_PropertyObject* candidate = result.at(i);
        bool listed = false;
        if (candidate) {
            const std::wstring type = ws(candidate->type());
            for (const std::wstring& code : codes)
                listed = listed || code == type;
        }
        if (!listed)
            result.removeAt(i);
    }
}

void subsByAllRule(zel_PropertyObject* object, const std::wstring& types, vc_Collection<zel_PropertyObject>& result)
{
    const zel_Formula::Words codes = vc_split(types, L':', vc_Pieces::allOrNone);
    if (!codes.empty() && codes.back() == L"ALL")
        deepSubsOfTypes(object, codes, result);
    else
        directSubs(object, kStructureComposite, typeCodes(types, ":"), result);
}

zel_Formula::Words sortedWords(const zel_Formula::Words& words, bool unique, bool natural)
{
    // A separator no value text holds: each word stays one word of the list.
    const wchar_t kSeparator[] = L"\x1f";
    zel_UcTokenString list(L"", kSeparator);
    for (const std::wstring& word : words)
        list.addWord(uc(word));
    if (natural)
        list.sortNatural(unique);
    else
        list.sort(unique);
    zel_Formula::Words sorted;
    sorted.reserve(static_cast<std::size_t>(list.wordNumber()));
    for (int i = 0; i < list.wordNumber(); ++i)
        sorted.push_back(ws(list.word(i)));
    return sorted;
}

}  // namespace calcmgr

using namespace calcmgr;

namespace {

// The recursion chain: the property name and object of every running
// calculation, outermost first. The object is told by its full address, so
// that no two live objects share an id.
struct ChainEntry {
    std::string name;
    std::uintptr_t object;
};
std::vector<ChainEntry> g_chain;

const std::size_t kStackLimit = 900000;
#if defined(__SANITIZE_ADDRESS__)
const std::size_t kThreadStack = 4 * 1048576;  // the sanitizer's frames are larger
#else
const std::size_t kThreadStack = 1048576;
#endif

// Bytes of the current thread's stack in use, 0 when unknown.
std::size_t stackInUse()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* base = nullptr;
    std::size_t size = 0;
    const int rc = pthread_attr_getstack(&attributes, &base, &size);
    pthread_attr_destroy(&attributes);
    if (rc != 0 || !base)
        return 0;
    const char here = 0;
    const auto top = reinterpret_cast<std::uintptr_t>(base) + size;
    const auto at = reinterpret_cast<std::uintptr_t>(&here);
    return at < top ? std::size_t(top - at) : 0;
}

void* calculationThreadProc(void* argument)
{
    auto* record = static_cast<zel_CalcThreadArgs*>(argument);
    // The thread joins the database session before it touches objects and
    // leaves it before it ends.
    // A failure of the calculation goes back to the waiting manager, which
    // raises it there: out of the thread it would end the program.
    ow_Database& db = theDatabase();
    db.attachThread();
    try {
        record->m_result = record->m_manager->calculate(record->m_object, *record->m_propertyName, record->m_property);
    } catch (...) {
        record->m_failure = std::current_exception();
    }
    db.detachThread();
    return nullptr;
}

// The language text of the recursion message with the property name and the
// type code put in place of its two "%s"; the texts are never used as a
// format. It is a line on the console only: a recursion is no error of the
// caller's, and a table of such objects must not raise a box per cell.
void reportRecursion(const zel_String& name, zel_PropertyObject* object)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return;
    std::wstring text = zel_LangInterface::langStr(vc_String(L"ERROR_RECURSIV_CALCULATION")).wstr();
    if (text.size() > 511)
        text.resize(511);
    const std::wstring arguments[] = {ws(name), ws(object->type())};
    std::size_t from = 0;
    for (const std::wstring& argument : arguments) {
        const std::size_t at = text.find(L"%s", from);
        if (at == std::wstring::npos)
            break;
        text.replace(at, 2, argument);
        from = at + argument.size();
    }
    errors->showFormatted(L"%s", text.c_str());
}

// Restores the chain when a calculation ends, also by an exception.
class ChainScope {
public:
    // Each calculation's formulas nest from 0: the calculations themselves
    // are bounded by the chain's depth.
    ChainScope(bool owner, std::size_t length) : m_owner(owner), m_length(length), m_nesting(swapNesting(0)) {}
    ~ChainScope()
    {
        swapNesting(m_nesting);
        if (m_owner) {
            g_chain.clear();
            ow_KernelState::instance().setCalculating(false);
        } else if (g_chain.size() > m_length) {
            g_chain.resize(m_length);
        }
    }
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;

private:
    bool m_owner;
    std::size_t m_length;
    int m_nesting;
};

}  // namespace

zel_CalculationManager::zel_CalculationManager() : m_stackCheck(settings::UseCalcMgrStackOverflowCheck.on()) {}

zel_Property* zel_CalculationManager::calculate(zel_PropertyObject* object, const zel_String& name, zel_Property* value)
{
    if (ow_KernelState::instance().isCalculationOff())
        return nullptr;
    if (m_stackCheck && stackInUse() > kStackLimit) {
        zel_CalcThreadArgs record(this, object, &name, value);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kThreadStack);
        pthread_t thread;
        const bool started = pthread_create(&thread, &attributes, calculationThreadProc, &record) == 0;
        pthread_attr_destroy(&attributes);
        if (started) {
            pthread_join(thread, nullptr);
            if (record.m_failure)
                std::rethrow_exception(record.m_failure);
            return record.m_result;
        }
        // Without a thread the calculation goes on here.
    }
    return calculateHere(object, name, value);
}

zel_Property* zel_CalculationManager::calculateHere(zel_PropertyObject* object, const zel_String& name,
                                                    zel_Property* value)
{
    if (!object || !value)
        return nullptr;
    const auto id = reinterpret_cast<std::uintptr_t>(object);
    ow_KernelState& kernel = ow_KernelState::instance();
    const bool owner = !kernel.isCalculating();
    if (owner) {
        kernel.setCalculating(true);
        g_chain.clear();
        Bound::resetSteps();
    } else {
        bool recursive = g_chain.size() >= std::size_t(kMaxCalculationDepth);
        for (std::size_t i = 0; i < g_chain.size() && !recursive; ++i)
            recursive = g_chain[i].object == id && g_chain[i].name == name.asChar();
        if (recursive) {
            reportRecursion(name, object);
            value->setValueText(L"<RECURSIVE>");
            return value;
        }
    }
    ChainScope scope(owner, g_chain.size());
    g_chain.push_back({name.asChar(), id});
    return dispatch(object, name, value);
}

zel_Property* zel_CalculationManager::dispatch(zel_PropertyObject* object, const zel_String& name, zel_Property* value)
{
    const int access = value->accessType();
    int ownFormula = 0;
    const std::wstring formula = ws(value->resolvedFormula(&ownFormula));
    const zel_Formula::Words words = vc_split(formula, L'=', vc_Pieces::allOrNone);
    const std::wstring keyword = words.size() >= 2 ? words[0] : std::wstring();
    if (keyword == L"LINKABLE" || keyword == L"FIRSTLINK" || keyword == L"DIRECTMAJOR")
        return linkedValue(object, name, value);
    if (keyword == L"CONNECTED")
        return connectedValue(object, name, value);
    if (keyword == L"FROMTABLE")
        return fromTable(object, name, value);
    if (keyword == L"CONNECTEDPATH")
        return connectedPath(object, name, value);
    if (keyword == L"PLINECONNECTION")
        return plineConnection(object, name, value);
    if (keyword == L"PLINEDNINFO")
        return plineDnInfo(object, name, value);
    const bool onDemand = ow_KernelState::instance().isOnDemandCalc();
    const bool calculated = access == ow_PropertyAccessType::CALCULATE || access == ow_PropertyAccessType::CALCALWAYS ||
                            (access == ow_PropertyAccessType::CALCONDEMAND && onDemand);
    if (!formula.empty() && (ownFormula || calculated))
        return evaluateFormula(object, uc(formula), value, false);
    if (calculated) {
        if (zel_Property* answer = calculateByKeyword(object, name, value))
            return answer;
        return calculateByObjectType(object, name, value);
    }
    if (access == ow_PropertyAccessType::LINKSUBPROP && zel_Formula::contains(formula, L"SUBPROPERTY("))
        return evaluateFormula(object, uc(formula), value, false);
    if (access == ow_PropertyAccessType::LINKMAJPROP && zel_Formula::contains(formula, L"MAJPROPERTY("))
        return evaluateFormula(object, uc(formula), value, false);
    return nullptr;
}

zel_Property* zel_CalculationManager::evaluate(zel_PropertyObject* object, const zel_UcString& formula,
                                               zel_Property* value, bool designate)
{
    return evaluateFormula(object, formula, value, designate);
}

zel_Property* zel_CalculationManager::calculateByKeyword(zel_PropertyObject* object, const zel_String& keyword,
                                                         zel_Property* value)
{
    if (ow_KernelState::instance().isCalculationOff() || !object || !value || keyword.asChar()[0] == '\0')
        return nullptr;
    resetValue(value);
    bool taken = false;
    zel_Property* branch = calculateSpecialBranch(object, keyword, value, taken);
    if (taken)
        return branch;
    if (const char letter = keywordGroupLetter(keyword)) {
        if (zel_Property* answer = keywordGroup(letter, object, keyword, value))
            return answer;
    }
    return calcLanguage2Value(object, keyword, value);
}

zel_Property* zel_CalculationManager::calcLanguage2Value(zel_PropertyObject* object, const zel_String& keyword,
                                                         zel_Property* value)
{
    if (!object || !value)
        return nullptr;
    const std::wstring name = ws(keyword);
    if (name.size() < 4 || name.compare(name.size() - 4, 4, L"_INT") != 0)
        return nullptr;
    const std::wstring base = name.substr(0, name.size() - 4);
    std::wstring language;
    if (zel_PropertyObject* project = object->project()) {
        language = project->getPropertyValue(L"LANGUAGE2").wstr();
        for (wchar_t& c : language)
            c = wchar_t(std::towlower(wint_t(c)));
        zel_Property* translated = fetch(object, base + L"@_" + language);
        if (translated) {
            value->setValue(translated->value());
            release(object, translated);
            return value;
        }
    }
    zel_Property* plain = fetch(object, base);
    if (!plain)
        return nullptr;
    zel_Property* answer = nullptr;
    if (plain->definition() && plain->definition()->step().asChar()[0] != '\0') {
        value->setValue(plain->formattedValueIn(language.c_str()));
        answer = value;
    }
    release(object, plain);
    return answer;
}

double zel_CalculationManager::nominalSizeToMillimetres(const zel_UcString& size)
{
    return sizeInMillimetres(size.asWChar());
}

double zel_CalculationManager::sizeInMillimetres(const wchar_t* size)
{
    std::wstring text = size ? size : L"";
    const std::size_t digit = text.find_first_of(L"0123456789");
    text = digit == std::wstring::npos ? std::wstring() : text.substr(digit);
    const bool inches = text.find(L'/') != std::wstring::npos || text.find(L'"') != std::wstring::npos ||
                        text.find(L"''") != std::wstring::npos;
    if (!inches)
        return zel_Formula::readDouble(text);
    const zel_Formula::Words blanks = vc_split(text, L' ', vc_Pieces::allOrNone);
    long long whole = 0;
    std::wstring fraction = text;
    if (blanks.size() >= 2) {
        zel_Formula::leadingInteger(blanks[0], whole);
        fraction = text.substr(text.find(L' ') + 1);
    }
    const zel_Formula::Words parts = vc_split(fraction, L'/', vc_Pieces::allOrNone);
    long long numerator = 0;
    long long denominator = 0;
    if (parts.size() >= 2) {
        zel_Formula::leadingInteger(parts[0], numerator);
        zel_Formula::leadingInteger(parts[1], denominator);
    }
    double amount = 0.0;
    if (numerator != 0 && denominator != 0) {
        amount = double(whole) + double(numerator) / double(denominator);
    } else {
        long long integer = 0;
        zel_Formula::leadingInteger(text, integer);
        amount = double(integer);
    }
    return amount * 25.4;
}
