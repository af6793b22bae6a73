// Sorting and sums of list rows.
//
// The sums group a list by the values of the row template's fields: an
// object belongs to the first group (in the order the groups were begun)
// whose first object's values it matches, and begins a group of its own when
// it matches none. Matching is sameFieldValue, which is not an equivalence
// (a missing value matches an empty one, equal numbers match whatever their
// text), so groups are found through an index of coarse value signatures
// that two matching values always share, and each candidate is then checked
// by sameFieldValue itself; values of kinds for which no such signature is
// known are compared with every group.

#include "zel_ListToRtf.h"

#include "rtfInterface.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zel_ListToRtf_rows {

// The field expressions of a row template: with a document driver every word
// of the keyword list, else the words between "$" signs of the raw text.
std::vector<vc_String> fieldExpressions(const vc_TokenString& templateText)
{
    std::vector<vc_String> words;
    const bool withDriver = rtfInterface::getDriver() != nullptr;
    const int count = templateText.wordNumber();
    for (int i = withDriver ? 0 : 1; i < count; i += withDriver ? 1 : 2)
        words.push_back(templateText.word(i));
    return words;
}

vc_TokenString splitAt(const vc_String& text, const wchar_t* separators)
{
    vc_TokenString words(text, vc_String(separators));
    words.multiToken(std::wcslen(separators) > 1);
    return words;
}

bool isSortKeyword(const vc_String& word)
{
    return word == L"SORT" || word == L"SORTHIDE";
}

// A copy of an evaluated property owned by the group's first object.
zel_Property* copyOf(const zel_String& name, zel_Property* property, zel_PropertyObject* owner)
{
    return new zel_Property(name, property->value(), owner);
}

// The signature of a value, shared by every two values sameFieldValue counts
// equal, for values whose comparison is known to follow their text: missing,
// or a text, number or flag value shown as its own text. Empty when the value
// is of another kind (then it is compared with every group).
const std::wstring kEmptySignature = L"E";

bool parsesAsNumber(const wchar_t* text, double& number)
{
    if (!text || !*text)
        return false;
    wchar_t* end = nullptr;
    number = std::wcstod(text, &end);
    return end && *end == 0 && end != text;
}

std::wstring numberSignature(double number)
{
    if (number == 0)
        return kEmptySignature;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    return L"N:" + std::to_wstring(bits);
}

std::optional<std::wstring> signatureOf(zel_Property* value)
{
    if (!value)
        return kEmptySignature;
    const int type = value->dataType();
    const bool text = type == 0 || type == 7;                 // TEXT, MEMO
    const bool number = type == 1 || type == 2 || type == 4;  // INTEGER, REAL, BOOL
    if (!text && !number)
        return std::nullopt;
    const zel_UcString own = value->value();
    const bool empty = value->isEmpty();
    const zel_UcString shown = value->formattedValue();
    if (!empty && !(shown == own))
        return std::nullopt;
    if (text) {
        if (empty || own.length() == 0 || own == zel_UcString(L"---"))
            return kEmptySignature;
        double parsed = 0;
        if (parsesAsNumber(own.asWChar(), parsed))
            return numberSignature(parsed);
        return L"T:" + std::wstring(own.asWChar());
    }
    // Numbers match by their value: the text must say the same.
    const double number_ = value->doubleValue();
    if (empty)
        return number_ == 0 ? std::optional<std::wstring>(kEmptySignature) : std::nullopt;
    double parsed = 0;
    if (!parsesAsNumber(own.asWChar(), parsed) || !(parsed == number_))
        return std::nullopt;
    return numberSignature(parsed);
}

struct AddedValue {
    zel_Property* property = nullptr;  // owned by the sum line
    vc_String separator;
    bool sortValues = false;
    // The texts still to be appended (each separator and value), put into
    // the property once when the group is closed: appended one by one, every
    // text would copy and store the whole value again.
    std::wstring pending;
};

struct Group {
    zel_PropertyObject* first = nullptr;
    zel_TableLine* line = nullptr;
    std::vector<zel_Property*> keys;  // owned by the sum line
    std::vector<AddedValue> added;
    int count = 1;
};

// The values of one object asked by name once while it is placed.
class ObjectValues {
public:
    ObjectValues(zel_ListToRtf& generator, zel_PropertyObject* object) : m_generator(generator), m_object(object) {}
    ~ObjectValues()
    {
        for (auto& entry : m_values)
            if (entry.second)
                m_object->deleteProperty(entry.second);
    }
    ObjectValues(const ObjectValues&) = delete;
    ObjectValues& operator=(const ObjectValues&) = delete;

    zel_Property* operator()(const zel_String& name)
    {
        const std::string key = name.asChar();
        auto found = m_values.find(key);
        if (found != m_values.end())
            return found->second;
        zel_UcString fieldText;
        zel_Property* value = m_generator.evaluateField(m_object, zel_UcString(name), fieldText);
        m_values.emplace(key, value);
        return value;
    }

private:
    zel_ListToRtf& m_generator;
    zel_PropertyObject* m_object;
    std::unordered_map<std::string, zel_Property*> m_values;
};

bool matchesGroup(const Group& group, ObjectValues& values)
{
    for (zel_Property* key : group.keys)
        if (!zel_ListToRtf::sameFieldValue(key, values(key->name())))
            return false;
    return true;
}

// The signature of a list of values, or none when one of them has none.
template <class ValueOf>
std::optional<std::wstring> tupleSignature(const std::vector<zel_Property*>& keys, ValueOf valueOf)
{
    std::wstring tuple;
    for (zel_Property* key : keys) {
        const std::optional<std::wstring> one = valueOf(key);
        if (!one)
            return std::nullopt;
        tuple += std::to_wstring(one->size());
        tuple += L':';
        tuple += *one;
    }
    return tuple;
}

}  // namespace zel_ListToRtf_rows

bool zel_ListToRtf::sameFieldValue(zel_Property* a, zel_Property* b)
{
    if (!a && !b)
        return true;
    if (a && b)
        return a->isEqual(*b) || a->formattedValue() == b->formattedValue();
    zel_Property* present = a ? a : b;
    return present->value().length() == 0;
}

void zel_ListToRtf::mapSortKeys(zel_ObjectSorter& sorter, zel_PropertyObject* first) const
{
    zel_PropertyObject* project = first != nullptr ? first->project() : nullptr;
    if (project == nullptr)
        return;
    auto exchange = std::make_shared<owu_ReportTools>(project);
    // Without lines every key is its own name (and the file is not looked
    // for again at every value the sorter reads).
    if (exchange->lineCount() == 0)
        return;
    const vc_String context = docType;
    sorter.setKeyMapping([exchange, context](const zel_String& key, const zel_String& typeCode) {
        return exchange
            ->exchangeName(vc_String(key.asChar()), vc_String(typeCode.asChar()), context,
                           ReportAttributeExchange::REPORT)
            .wstr();
    });
}

bool zel_ListToRtf::sortObjects(const vc_TokenString& templateText, const vc_Collection<zel_PropertyObject>& objects,
                                vc_Collection<zel_PropertyObject>& result)
{
    using namespace zel_ListToRtf_rows;
    std::optional<vc_String> argument;
    for (const vc_String& expression : fieldExpressions(templateText)) {
        const vc_TokenString parts = splitAt(expression, L"()");
        if (isSortKeyword(parts.word(0))) {
            argument = parts.word(1);
            break;
        }
    }
    if (!argument)
        return false;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i))
            prepareTranslation(objects.at(i));
    vc_TokenString keys = splitAt(*argument, L",;");
    const int count = keys.wordNumber();
    for (int i = 0; i < count; i += 2) {
        const vc_String name = keys.word(i);
        const vc_String mapped = reportPropertyName(name, vc_String());
        if (!(mapped == name))
            keys.replaceWord(i, mapped);
    }
    result = objects;
    if (result.count() > 0) {
        zel_TokenString sorterKeys(zel_String(keys.asWChar()), ",;");
        sorterKeys.multiToken(true);
        zel_ObjectSorter sorter(sorterKeys);
        mapSortKeys(sorter, result.at(0));
        sorter.sort(result);
    }
    return true;
}

namespace zel_ListToRtf_rows {

// The groups of one sum run in the order they were begun, each with its sum
// line, and the index through which an object finds its group.
class SumGroups {
public:
    SumGroups(zel_ListToRtf& generator, const std::vector<vc_String>& expressions,
              vc_Collection<zel_PropertyObject>& result)
        : m_generator(generator), m_expressions(expressions), m_result(result)
    {}

    // The object joins the first group it matches, or begins one.
    void place(zel_PropertyObject* object);
    // Every group's added values and its count into its sum line.
    void close(bool hideCount);

private:
    // Begins a group with its first object: the sum line, the group keys and
    // the first added values.
    void beginGroup(zel_PropertyObject* first);
    // One expression of the row template into a new group's line.
    void addExpression(Group& group, zel_PropertyObject* first, const vc_String& expression, bool firstGroup);
    zel_Property* evaluate(zel_PropertyObject* first, const vc_String& expression);
    void keepKey(Group& group, zel_PropertyObject* first, zel_Property* evaluated);
    // Decided by the first group: whether only the last group can take an
    // object (the list is sorted by every group field).
    void decideEarlyStop();
    // Adds the values of a member to its group.
    void join(Group& group, zel_PropertyObject* member);
    // An object's signature is read by the first group's key names, so only
    // groups keyed by the same names can be found through it.
    bool sameKeyNames(const Group& group) const;
    void indexGroup(std::size_t at);
    // The first matching group in the order they were begun, among the
    // candidates of the object's signature and the groups without one.
    Group* findGroup(ObjectValues& values);

    zel_ListToRtf& m_generator;
    const std::vector<vc_String>& m_expressions;
    vc_Collection<zel_PropertyObject>& m_result;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<vc_String> m_groupFields;    // remembered during the first group
    std::vector<vc_String> m_laterSortKeys;  // remembered during the first group
    bool m_earlyStop = false;
    // Groups whose keys have a signature, by signature, in the order they
    // were begun; the others are compared with every object.
    std::unordered_map<std::wstring, std::vector<std::size_t>> m_indexed;
    std::vector<std::size_t> m_unindexed;
};

void SumGroups::place(zel_PropertyObject* object)
{
    if (m_groups.empty()) {
        beginGroup(object);
        indexGroup(0);
        return;
    }
    ObjectValues values(m_generator, object);
    Group* member = nullptr;
    if (m_earlyStop) {
        // The list is sorted by the group fields: only the last group can
        // take the object.
        if (matchesGroup(*m_groups.back(), values))
            member = m_groups.back().get();
    } else {
        member = findGroup(values);
    }
    if (member) {
        join(*member, object);
    } else {
        beginGroup(object);
        indexGroup(m_groups.size() - 1);
    }
}

void SumGroups::beginGroup(zel_PropertyObject* first)
{
    auto group = std::make_unique<Group>();
    group->first = first;
    group->line = new zel_TableLine();
    group->line->setType(first->type().asChar());
    m_result.append(group->line);
    const bool firstGroup = m_groups.empty();
    for (const vc_String& expression : m_expressions)
        addExpression(*group, first, expression, firstGroup);
    if (firstGroup)
        decideEarlyStop();
    m_groups.push_back(std::move(group));
}

zel_Property* SumGroups::evaluate(zel_PropertyObject* first, const vc_String& expression)
{
    zel_UcString fieldText;
    return m_generator.evaluateField(first, zel_UcString(expression), fieldText);
}

void SumGroups::keepKey(Group& group, zel_PropertyObject* first, zel_Property* evaluated)
{
    zel_Property* key = copyOf(evaluated->name(), evaluated, first);
    first->deleteProperty(evaluated);
    group.line->setPropertyFrom(key);
    group.keys.push_back(key);
}

void SumGroups::addExpression(Group& group, zel_PropertyObject* first, const vc_String& expression, bool firstGroup)
{
    vc_TokenString parts = splitAt(expression, L"()");
    const int addAt = parts.findWord(vc_String(L"ADD"));
    if (addAt >= 0) {
        const vc_String argumentText = parts.word(addAt + 1);
        vc_TokenString argument = splitAt(argumentText, L",");
        const int words = argument.wordNumber();
        AddedValue added;
        vc_TokenString rest = argument;
        if (words > 0 && argument.word(words - 1) == L"SORTSUM") {
            added.sortValues = true;
            rest.delWord(words - 1);
        }
        rest.delWord(0);
        added.separator = vc_String(rest.asWChar());
        zel_Property* evaluated = evaluate(first, added.separator.isEmpty() ? argumentText : argument.word(0));
        if (evaluated) {
            zel_String name = evaluated->name();
            if (!added.separator.isEmpty())
                name = zel_String("P_add_") + name;
            added.property = copyOf(name, evaluated, first);
            first->deleteProperty(evaluated);
            group.line->setPropertyFrom(added.property);
            group.added.push_back(added);
        }
    } else if (isSortKeyword(parts.word(0))) {
        const vc_TokenString entries = splitAt(parts.word(1), L";");
        if (parts.word(0) == L"SORT") {
            const vc_String firstKey = splitAt(entries.word(0), L",").word(0);
            if (zel_Property* evaluated = evaluate(first, firstKey))
                keepKey(group, first, evaluated);
        }
        if (firstGroup)
            for (int i = 1; i < entries.wordNumber(); ++i)
                m_laterSortKeys.push_back(splitAt(entries.word(i), L",").word(0));
    } else {
        const bool field = !expression.isEmpty() && !(expression == L"SUM") && !(expression == L"SUMHIDE");
        if (zel_Property* evaluated = evaluate(first, expression)) {
            keepKey(group, first, evaluated);
        } else if (field) {
            zel_Property* key = new zel_Property(expression.asChar(), L"", first);
            group.line->setPropertyFrom(key);
            group.keys.push_back(key);
        }
        if (firstGroup && field)
            m_groupFields.push_back(expression);
    }
}

void SumGroups::decideEarlyStop()
{
    // Sorted by those keys, the members of a group stand together.
    m_earlyStop = true;
    for (const vc_String& field : m_groupFields) {
        bool named = false;
        for (const vc_String& key : m_laterSortKeys)
            named = named || key == field;
        m_earlyStop = m_earlyStop && named;
    }
    m_groupFields.clear();
    m_laterSortKeys.clear();
}

void SumGroups::join(Group& group, zel_PropertyObject* member)
{
    for (AddedValue& added : group.added) {
        zel_String name = added.property->name();
        if (!added.separator.isEmpty())
            name = zel_String(name.asChar() + std::min<std::size_t>(6, std::strlen(name.asChar())));
        zel_UcString fieldText;
        zel_Property* value = m_generator.evaluateField(member, zel_UcString(name), fieldText);
        if (!value)
            continue;
        if (added.separator.isEmpty()) {
            *added.property += *value;
        } else {
            added.pending += added.separator.wstr();
            added.pending += value->formattedValue().asWChar();
        }
        member->deleteProperty(value);
    }
    ++group.count;
}

bool SumGroups::sameKeyNames(const Group& group) const
{
    const std::vector<zel_Property*>& model = m_groups.front()->keys;
    if (group.keys.size() != model.size())
        return false;
    for (std::size_t k = 0; k < model.size(); ++k)
        if (!(group.keys[k]->name() == model[k]->name()))
            return false;
    return true;
}

void SumGroups::indexGroup(std::size_t at)
{
    std::optional<std::wstring> signature;
    if (sameKeyNames(*m_groups[at]))
        signature = tupleSignature(m_groups[at]->keys, [](zel_Property* key) { return signatureOf(key); });
    if (signature)
        m_indexed[*signature].push_back(at);
    else
        m_unindexed.push_back(at);
}

Group* SumGroups::findGroup(ObjectValues& values)
{
    const std::vector<std::size_t>* candidates = nullptr;
    const std::optional<std::wstring> signature =
        tupleSignature(m_groups.front()->keys, [&](zel_Property* key) { return signatureOf(values(key->name())); });
    std::vector<std::size_t> everyGroup;
    if (signature) {
        static const std::vector<std::size_t> none;
        const auto found = m_indexed.find(*signature);
        candidates = found != m_indexed.end() ? &found->second : &none;
    } else {
        everyGroup.resize(m_groups.size());
        for (std::size_t g = 0; g < m_groups.size(); ++g)
            everyGroup[g] = g;
        candidates = &everyGroup;
    }
    std::size_t c = 0;
    std::size_t u = 0;
    const bool withUnindexed = signature.has_value();
    while (c < candidates->size() || (withUnindexed && u < m_unindexed.size())) {
        std::size_t next = 0;
        if (c < candidates->size() && (!withUnindexed || u >= m_unindexed.size() || (*candidates)[c] < m_unindexed[u]))
            next = (*candidates)[c++];
        else
            next = m_unindexed[u++];
        if (matchesGroup(*m_groups[next], values))
            return m_groups[next].get();
    }
    return nullptr;
}

void SumGroups::close(bool hideCount)
{
    for (const auto& group : m_groups) {
        for (AddedValue& added : group->added) {
            if (added.pending.empty())
                continue;
            *added.property += zel_UcString(added.pending.c_str());
            // Sorting after every append or once at the end gives the same
            // words: the sorted set of all of them.
            if (added.sortValues) {
                zel_UcTokenString words(added.property->value(), zel_UcString(added.separator));
                words.sort(true);
                added.property->setValueText(words.asWChar());
            }
            added.pending.clear();
        }
        if (hideCount)
            group->line->setPropertyText(vc_String(L"SUMHIDE"), vc_String(), false);
        else
            group->line->setPropertyText(vc_String(L"SUM"), vc_String(std::to_wstring(group->count)), false);
    }
}

}  // namespace zel_ListToRtf_rows

bool zel_ListToRtf::sumObjects(const vc_TokenString& templateText, const vc_Collection<zel_PropertyObject>& objects,
                               vc_Collection<zel_PropertyObject>& result, const vc_String& extraExpressions)
{
    using namespace zel_ListToRtf_rows;
    std::vector<vc_String> expressions = fieldExpressions(templateText);
    bool summed = false;
    bool hideCount = false;
    for (const vc_String& expression : expressions) {
        if (expression == L"SUM")
            summed = true;
        else if (expression == L"SUMHIDE")
            summed = hideCount = true;
    }
    if (!summed)
        return false;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i))
            prepareTranslation(objects.at(i));
    if (!extraExpressions.isEmpty()) {
        const vc_TokenString extra(extraExpressions, vc_String(L"\u00A7"));
        for (int i = extra.wordNumber() - 1; i >= 0; --i)
            expressions.push_back(extra.word(i));
    }

    SumGroups groups(*this, expressions, result);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (zel_PropertyObject* object = objects.at(i))
            groups.place(object);
    groups.close(hideCount);
    return true;
}
