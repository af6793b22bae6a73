// The tokenizer and the parser of the formula language (zel_Formula.h).

#include "zel_Formula.h"
#include "vc_Split.h"
#include "zel_CalculationManager.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <unordered_map>
#include <vector>

namespace zel_Formula {

std::wstring word(const Words& words, std::size_t index)
{
    return index < words.size() ? words[index] : std::wstring();
}

std::wstring join(const Words& words, const std::wstring& separator)
{
    std::wstring text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += separator;
        text += words[i];
    }
    return text;
}

bool contains(const std::wstring& text, const wchar_t* needle)
{
    return text.find(needle) != std::wstring::npos;
}

double readDouble(const std::wstring& text)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    const double number = std::wcstod(begin, &end);
    if (end == begin)
        return 0.0;
    return number;
}

int readInt(const std::wstring& text)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const long long number = std::wcstoll(begin, &end, 10);
    if (end == begin)
        return 0;
    // "%d" of a number beyond the range of int: clamped rather than wrapped.
    if (number > 2147483647LL)
        return 2147483647;
    if (number < -2147483647LL - 1)
        return -2147483647 - 1;
    return int(number);
}

bool leadingInteger(const std::wstring& text, long long& number)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    number = std::wcstoll(begin, &end, 10);
    return end != begin;
}

std::wstring replaceEscapes(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L't')) {
            out += text[i + 1] == L'n' ? L'\n' : L'\t';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring normaliseTerm(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c == L'\u00B4' || c == L'\'' || c == L'"')
            c = L'`';
    return replaceEscapes(out);
}

namespace {

// The parts of text split at every c outside backticks: term after term,
// each copied into a buffer that holds the whole text, so that every term
// fits.
Words splitOutsideQuotes(const std::wstring& text, wchar_t c)
{
    Words parts;
    std::vector<wchar_t> buffer(text.size() + 1);
    const wchar_t* at = text.c_str();
    for (;;) {
        zel_CalculationManager::copyTerm(at, c, buffer.data(), int(buffer.size()));
        parts.emplace_back(buffer.data());
        const wchar_t* next = zel_CalculationManager::findOutsideBackquotes(at, c);
        if (!next)
            break;
        at = next + 1;
    }
    return parts;
}

// A part is a function call when it has a text between "(" and ")": split
// at both, its second word is not empty.
bool isCall(const std::wstring& part)
{
    return !word(vc_splitAny(part, L"()", vc_Pieces::allOrNone), 1).empty();
}

template <class T>
class Cache {
public:
    std::shared_ptr<const T> find(const std::wstring& key) const
    {
        const auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : it->second;
    }
    void put(const std::wstring& key, std::shared_ptr<const T> value)
    {
        // Bounded: formulas come from stored data; a full cache starts over.
        if (m_entries.size() >= 4096 || key.size() > 1024) {
            if (key.size() > 1024)
                return;
            m_entries.clear();
        }
        m_entries.emplace(key, std::move(value));
    }

private:
    std::unordered_map<std::wstring, std::shared_ptr<const T>> m_entries;
};

std::shared_ptr<const Term> buildTerm(const std::wstring& t)
{
    auto term = std::make_shared<Term>();
    // A whole literal: `...` with exactly three words at the backticks.
    if (t.size() >= 2 && t.front() == L'`' && t.back() == L'`' && vc_split(t, L'`', vc_Pieces::allOrNone).size() == 3) {
        term->kind = Term::WholeLiteral;
        term->text = vc_split(t, L'`', vc_Pieces::allOrNone)[1];
        return term;
    }
    for (const wchar_t op : {L'+', L'-', L'*', L'/'}) {
        if (!zel_CalculationManager::findOutsideBackquotes(t.c_str(), op))
            continue;
        term->kind = Term::Operation;
        term->op = op;
        for (std::wstring& text : splitOutsideQuotes(t, op)) {
            Term::Part part;
            part.call = isCall(text);
            if (!part.call)
                part.term = parseTerm(text);
            part.text = std::move(text);
            term->parts.push_back(std::move(part));
        }
        return term;
    }
    if (t.find(L'`') != std::wstring::npos) {
        term->kind = Term::Quoted;
        term->text = word(vc_split(t, L'`', vc_Pieces::allOrNone), 1);
        return term;
    }
    const std::size_t hash = t.find(L'#');
    if (hash != std::wstring::npos) {
        term->kind = Term::Hash;
        term->text = word(vc_split(t.substr(hash + 1), L'#', vc_Pieces::allOrNone), 0);
        return term;
    }
    if (t == L"pi" || t == L"PI" || t == L"Pi") {
        term->kind = Term::Pi;
        return term;
    }
    term->text = t;
    term->kind = readDouble(t) != 0.0 ? Term::Number : Term::Name;
    return term;
}

bool isIfChain(const Words& pieces)
{
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        const std::wstring& w = pieces[i];
        if (!w.empty() && w != L"IF" && w != L"THEN" && w != L"ELSE" && w != L"ELSEIF")
            return false;
    }
    return true;
}

Form rowOf(const std::wstring& f)
{
    const bool plus = f.find(L'+') != std::wstring::npos;
    if (contains(f, L"SUM=") || contains(f, L"SUMUNIQUE="))
        return Form::Sum;
    if (contains(f, L"SUMOPTION="))
        return Form::SumOption;
    if (contains(f, L"SUMCURRENCY="))
        return Form::SumCurrency;
    if (contains(f, L"SALES_CURRENCY="))
        return Form::SalesCurrency;
    if (contains(f, L"DELCHAR="))
        return Form::DelChar;
    if (contains(f, L"CONCAT="))
        return Form::Concat;
    if (contains(f, L"PUREVALUE(") && !plus)
        return Form::PureValue;
    if (contains(f, L"SUBPROPERTYSORT("))
        return Form::SubPropertySort;
    if (contains(f, L"RT("))
        return Form::Root;
    if (contains(f, L"LN("))
        return Form::Ln;
    if (contains(f, L"POW("))
        return Form::Pow;
    if (contains(f, L"SUBPROPERTY("))
        return Form::SubProperty;
    if (contains(f, L"SUBPROPERTYFILTER("))
        return Form::SubPropertyFilter;
    if (contains(f, L"SUBOBJECTCOUNTWITHFILTER("))
        return Form::SubObjectCountWithFilter;
    if (contains(f, L"MAJPROPERTY(") && !plus)
        return Form::MajProperty;
    if (contains(f, L"NOUNIT("))
        return Form::NoUnit;
    if (contains(f, L"ROUND("))
        return Form::Round;
    if ((contains(f, L"STRLEFT(") || contains(f, L"LEFT(")) && !plus)
        return Form::Left;
    if ((contains(f, L"STRMID(") || contains(f, L"MID(")) && !plus)
        return Form::Mid;
    if ((contains(f, L"STRRIGHT(") || contains(f, L"RIGHT(")) && !plus)
        return Form::Right;
    if (contains(f, L"COUNTOBJECTS="))
        return Form::CountObjects;
    if (contains(f, L"LANGPROP="))
        return Form::LangProp;
    if (f == L"AUTOTRANSLATE")
        return Form::AutoTranslate;
    return Form::Term;
}

}  // namespace

std::shared_ptr<const Term> parseTerm(const std::wstring& normalised)
{
    thread_local Cache<Term> cache;
    if (auto found = cache.find(normalised))
        return found;
    auto term = buildTerm(normalised);
    cache.put(normalised, term);
    return term;
}

Comparison parseComparison(const std::wstring& text)
{
    static const struct {
        const wchar_t* text;
        Comparison::Op op;
    } operators[] = {{L"<>", Comparison::NotEqual},       {L"<=", Comparison::LessOrEqual},
                     {L">=", Comparison::GreaterOrEqual}, {L"=", Comparison::Equal},
                     {L">", Comparison::Greater},         {L"<", Comparison::Less}};
    Comparison comparison;
    for (const auto& o : operators) {
        const Words words = vc_split(text, o.text, vc_Pieces::allOrNone);
        if (words.size() == 2) {
            comparison.op = o.op;
            comparison.left = words[0];
            comparison.right = words[1];
            return comparison;
        }
    }
    for (const auto& o :
         {std::make_pair(L"NOTEXISTS ", Comparison::NotExists), std::make_pair(L"EXISTS ", Comparison::Exists)}) {
        const Words words = vc_split(text, o.first, vc_Pieces::allOrNone);
        if (words.size() == 2) {
            comparison.op = o.second;
            comparison.left = words[1];
            return comparison;
        }
    }
    return comparison;
}

Condition parseCondition(const std::wstring& text)
{
    Condition condition;
    for (const std::wstring& group : vc_split(text, L"&&", vc_Pieces::allOrNone)) {
        std::vector<Comparison> alternatives;
        for (const std::wstring& comparison : vc_split(group, L"||", vc_Pieces::allOrNone))
            alternatives.push_back(parseComparison(comparison));
        condition.push_back(std::move(alternatives));
    }
    return condition;
}

std::shared_ptr<const Formula> parseFormula(const std::wstring& text)
{
    thread_local Cache<Formula> cache;
    if (auto found = cache.find(text))
        return found;
    auto formula = std::make_shared<Formula>();
    formula->text = text;
    formula->pieces = vc_splitAny(text, L"()", vc_Pieces::allOrNone);
    formula->argumentText = word(formula->pieces, 1);
    formula->arguments = vc_split(formula->argumentText, L',', vc_Pieces::allOrNone);
    formula->optionText = word(vc_split(text, L'=', vc_Pieces::allOrNone), 1);
    if (formula->pieces.size() >= 7 && formula->pieces[0] == L"IF" && isIfChain(formula->pieces)) {
        formula->form = Form::IfChain;
        for (std::size_t i = 1; i < formula->pieces.size(); i += 2)
            formula->conditions.push_back(parseCondition(formula->pieces[i]));
    } else {
        formula->form = rowOf(text);
    }
    cache.put(text, formula);
    return formula;
}

}  // namespace zel_Formula
