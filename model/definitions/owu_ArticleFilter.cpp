#include "owu_ArticleFilter.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "vc_Environment.h"
#include "vc_ModuleFiles.h"
#include "vc_String.h"
#include "zel_FileReader.h"
#include "zel_Object.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace owu_ArticleFilter_cpp {

// Data types of the property definitions.
enum : int { kText = 0, kInteger = 1, kReal = 2, kMagnitude = 3, kDate = 5, kMemo = 7 };

bool isText(int type)
{
    return type == kText || type == kDate || type == kMemo;
}
bool isNumber(int type)
{
    return type == kReal || type == kMagnitude;
}

// The leading number of a text, as "%lf" and "%d" read it (0 for none).
double leadingDouble(const zel_UcString& text)
{
    double value = 0.0;
    return std::swscanf(text.asWChar(), L"%lf", &value) == 1 ? value : 0.0;
}

int leadingInt(const zel_UcString& text)
{
    int value = 0;
    return std::swscanf(text.asWChar(), L"%d", &value) == 1 ? value : 0;
}

int natural(const zel_UcString& a, const zel_UcString& b)
{
    return compareNatural(a.asWChar(), b.asWChar());
}

bool sameText(const zel_UcString& a, const zel_UcString& b)
{
    return std::wcscmp(a.asWChar(), b.asWChar()) == 0;
}

template <class T>
bool relation(const std::string& op, T f, T a)
{
    if (op == "<")
        return f < a;
    if (op == ">")
        return f > a;
    if (op == "<=")
        return f <= a;
    if (op == ">=")
        return f >= a;
    if (op == "<>")
        return f != a;
    return false;
}

// The article's value text of the property; empty when it has none.
bool articleValue(ow_Article* article, const zel_UcString& name, zel_UcString& value)
{
    zel_OwnedProperty property(article, name);
    if (!property)
        return false;
    value = property->value();
    return true;
}

void releaseTerms(zel_PropertyObject* object, std::vector<owu_ArticleFilter::Term>& terms)
{
    for (owu_ArticleFilter::Term& term : terms)
        if (term.source != nullptr)
            object->deleteProperty(term.source);
    terms.clear();
}

}  // namespace owu_ArticleFilter_cpp

namespace artf = owu_ArticleFilter_cpp;

owu_ArticleFilter::owu_ArticleFilter()
{
    if (m_names.count() == 0)
        load();
}

owu_ArticleFilter::~owu_ArticleFilter()
{
    m_lines.clearAndDestroy();
    m_names.clearAndDestroy();
}

void owu_ArticleFilter::load()
{
    std::vector<vc_String> files = vc_Environment::getFltFiles();
    vc_ModuleFiles::sortFilesForModules(files, false);
    for (const vc_String& file : files) {
        zel_FileReader reader(zel_UcString(file.wstr().c_str()));
        if (!reader.isOpen())
            continue;
        while (!reader.eof()) {
            const zel_UcString line(reader.readLine());
            if (zel_FileReader::isCommentLine(line))
                continue;
            const zel_TokenString words(zel_String(line.asWChar()), ";");
            auto* rest = new zel_TokenString(words.withoutWord(0), ";");
            rest->removeEmptyWords();
            m_names.append(new zel_String(words.word(0)));
            m_lines.append(rest);
        }
    }
}

void owu_ArticleFilter::filtersForType(const zel_String& typeCode, vc_Collection<vc_TokenString>& lines)
{
    if (m_names.count() == 0)
        load();
    const zel_String wanted = typeCode == "ZEL-POLT" ? zel_String("ZEL-PIPE") : typeCode;
    for (std::uint32_t i = 0; i < m_names.count(); ++i)
        if (*m_names.at(i) == wanted)
            lines.append(
                new vc_TokenString(vc_String(m_lines.at(i)->asChar()), vc_String(m_lines.at(i)->separator().asChar())));
}

bool owu_ArticleFilter::selectArticles(const zel_String& typeCode, vc_Collection<ow_Article>& found, int line)
{
    try {
        ow_DirtyHelper keepDirty;
        const PPredicate ofType(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(typeCode.asChar()));
        const std::string database = theDatabase().articleDbName().asChar();
        const PLinkVstr articles = PClassObject<ow_Article>::Pointer()->select(database.c_str(), 0, ofType);
        for (std::size_t i = 0; i < articles.size(); ++i)
            if (PObject* article = articles[i].get())
                found.append(static_cast<ow_Article*>(article));
    } catch (const PError& error) {
        zel_UcString text;
        text.appendDateTime();
        text += L"   UARTFILT(";
        text += line;
        text += L")caught database exception: ";
        text += error.description();
        zel_Object::reportError(text);
        found.clear();
        return false;
    }
    return found.count() != 0;
}

bool owu_ArticleFilter::articleFilterSelect(zel_PropertyObject* object, vc_Collection<ow_Article>& accepted, int limit)
{
    if (object == nullptr)
        return false;
    vc_Collection<ow_Article> candidates;
    if (!selectArticles(object->type(), candidates, 589))
        return false;
    return articleFilterApply(object, accepted, candidates, limit);
}

bool owu_ArticleFilter::articleFilterApply(zel_PropertyObject* object, vc_Collection<ow_Article>& accepted,
                                           vc_Collection<ow_Article>& candidates, int limit)
{
    if (object == nullptr)
        return false;
    const zel_String typeCode = object->type();
    {
        // Only whether the type has articles at all counts here.
        vc_Collection<ow_Article> ofType;
        if (!selectArticles(typeCode, ofType, 254))
            return false;
    }

    bool favourites = false;
    int mode = 0;
    std::vector<Term> terms;
    for (std::uint32_t l = 0; l < m_names.count(); ++l) {
        if (!(*m_names.at(l) == typeCode))
            continue;
        const zel_TokenString& line = *m_lines.at(l);
        const int words = line.wordNumber();
        if (words > 0 && line.word(0).asInt() >= 1)
            favourites = true;
        if (words > 1)
            mode = line.word(1).asInt();
        // A term takes three words; a last one cut short is no term.
        const std::size_t firstOfLine = terms.size();
        for (int w = 2; w + 2 < words; w += 3) {
            zel_Property* source = object->getProperty(zel_UcString(line.word(w).asChar()));
            if (source == nullptr)
                continue;
            Term term;
            term.source = source;
            term.dataType = source->dataType();
            term.intValue = source->intValue();
            term.doubleValue = source->doubleValue();
            term.textValue = source->value();
            term.op = line.word(w + 1).asChar();
            term.articleProperty = zel_UcString(line.word(w + 2).asChar());
            term.moreTerms = w + 3 < words;
            terms.push_back(std::move(term));
        }
        // A left-out last term must not leave the line without its closing
        // term: the line's last term taken closes it, else no article could
        // ever pass the line.
        if (terms.size() > firstOfLine)
            terms.back().moreTerms = false;
    }

    const std::size_t wanted = limit < 0 ? 0 : static_cast<std::size_t>(limit);
    bool enough = false;
    for (std::uint32_t c = 0; c < candidates.count() && !enough; ++c) {
        ow_Article* article = candidates.at(c);
        if (article == nullptr)
            continue;
        if (favourites) {
            zel_UcString favour;
            if (!artf::articleValue(article, zel_UcString(L"P_FAVOR"), favour) || !artf::sameText(favour, L"*"))
                continue;
        }
        for (const Term& term : terms) {
            zel_UcString value;
            if (!artf::articleValue(article, term.articleProperty, value) || !matchTerm(term, value))
                break;
            if (!term.moreTerms)
                accepted.append(article);
        }
        if (mode == 0 && accepted.count() > wanted)
            enough = true;
        if (mode == 1 && accepted.count() >= 1)
            enough = true;
    }
    if (enough) {
        artf::releaseTerms(object, terms);
        return true;
    }

    if ((mode == 2 || mode == 3) && accepted.count() > 1) {
        for (const Term& term : terms) {
            if (accepted.count() <= 1)
                break;
            if (term.op == "=" || term.op == "<>")
                continue;
            for (int i = static_cast<int>(accepted.count()) - 1; i >= 1; --i) {
                zel_UcString later;
                zel_UcString earlier;
                artf::articleValue(accepted.at(i), term.articleProperty, later);
                artf::articleValue(accepted.at(i - 1), term.articleProperty, earlier);
                const int preferred = preferTerm(term, later, earlier);
                if (preferred == 1)
                    accepted.removeAt(static_cast<std::uint32_t>(i));
                else if (preferred == 2)
                    accepted.removeAt(static_cast<std::uint32_t>(i - 1));
            }
        }
    }
    if (mode == 3)
        while (accepted.count() > 1)
            accepted.removeAt(accepted.count() - 1);
    artf::releaseTerms(object, terms);
    return true;
}

bool owu_ArticleFilter::matchTerm(const Term& term, const zel_UcString& a)
{
    const std::string& op = term.op;
    if (artf::isNumber(term.dataType)) {
        const double value = artf::leadingDouble(a);
        if (op == "=")
            return std::fabs(term.doubleValue - value) < 1.1e-10;
        return artf::relation(op, term.doubleValue, value);
    }
    if (term.dataType == artf::kInteger) {
        const int value = artf::leadingInt(a);
        if (op == "=")
            return term.intValue == value;
        return artf::relation(op, term.intValue, value);
    }
    if (artf::isText(term.dataType)) {
        const zel_UcString& f = term.textValue;
        if (op == "=")
            return artf::sameText(f, a);
        if (op == "<")
            return artf::natural(f, a) < 0;
        if (op != ">" && op != "<=" && op != ">=" && op != "<>")
            return false;
        if (f.length() == 0 || a.length() == 0)
            return true;
        if (op == ">")
            return artf::natural(f, a) > 0;
        if (op == "<=")
            return artf::natural(f, a) <= 0;
        if (op == ">=")
            return artf::natural(f, a) >= 0;
        return !artf::sameText(f, a);
    }
    return false;
}

int owu_ArticleFilter::preferTerm(const Term& term, const zel_UcString& a, const zel_UcString& b)
{
    const std::string& op = term.op;
    const bool below = op == "<" || op == "<=";
    const bool above = op == ">" || op == ">=";
    if (!below && !above)
        return 0;
    if (artf::sameText(a, b))
        return 0;
    // Below: the smallest article value stays; above: the largest.
    if (artf::isText(term.dataType)) {
        const int order = artf::natural(a, b);
        return (below ? order > 0 : order < 0) ? 1 : 2;
    }
    if (term.dataType == artf::kInteger) {
        const int x = artf::leadingInt(a);
        const int y = artf::leadingInt(b);
        return (below ? x > y : x < y) ? 1 : 2;
    }
    if (artf::isNumber(term.dataType)) {
        const double x = artf::leadingDouble(a);
        const double y = artf::leadingDouble(b);
        return (below ? x > y : x < y) ? 1 : 2;
    }
    return 0;
}
