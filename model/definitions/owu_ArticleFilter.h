#pragma once
// owu_ArticleFilter: chooses the catalogue articles of the article database
// that fit a plant object. The filter files (vc_Environment::getFltFiles,
// in the order of vc_ModuleFiles::sortFilesForModules) hold one filter line a line, words separated by ";":
//
//   TYPE;FAVOURITES;MODE;OBJPROP;OP;ARTPROP[;OBJPROP;OP;ARTPROP...]
//
// TYPE is the object-type code the line is for; FAVOURITES 1 or more lets
// only favourite articles ("P_FAVOR" is "*") count; MODE says how many of
// the fitting articles are wanted: 0 up to the caller's limit, 1 the first
// one, 2 the best ones by the "<", ">", "<=" and ">=" terms, 3 the single
// best one. A term holds when the object's value OP the article's value
// holds (numbers as numbers, texts in natural order). Empty words are
// dropped, so no field may be left empty; comment lines (";" or "#" first)
// and empty lines are skipped, and files that cannot be read are passed over.
//
// The lines are read once, when the filter is built; build it anew for each
// use. The articles handed out are the article database's; the filter owns
// none of them.

#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <string>

class ow_Article;
class zel_Property;
class zel_PropertyObject;

class owu_ArticleFilter {
public:
    // One term of a filter line, built for one object.
    struct Term {
        zel_Property* source = nullptr;  // the object's property (the object's to release)
        int dataType = 0;
        int intValue = 0;
        double doubleValue = 0.0;
        zel_UcString textValue;
        std::string op;
        zel_UcString articleProperty;
        // Further words follow the term on its line.
        bool moreTerms = false;
    };

    owu_ArticleFilter();
    ~owu_ArticleFilter();
    owu_ArticleFilter(const owu_ArticleFilter&) = delete;
    owu_ArticleFilter& operator=(const owu_ArticleFilter&) = delete;

    // Reads every filter file into the lists (appending).
    void load();
    // Appends, for every line of the type, its words without the type code
    // (separator ";"); the caller owns them. "ZEL-POLT" is looked up as
    // "ZEL-PIPE".
    void filtersForType(const zel_String& typeCode, vc_Collection<vc_TokenString>& lines);
    // The articles of the object's type that pass the filter lines of the
    // type, appended to accepted; false when the article database has no
    // article of the type or cannot be asked.
    bool articleFilterSelect(zel_PropertyObject* object, vc_Collection<ow_Article>& accepted, int limit);
    // The same over the given candidates.
    bool articleFilterApply(zel_PropertyObject* object, vc_Collection<ow_Article>& accepted,
                            vc_Collection<ow_Article>& candidates, int limit);

    // Whether the term holds for an article's value text.
    static bool matchTerm(const Term& term, const zel_UcString& articleValue);
    // Which of two accepted articles the term prefers: 0 both stay, 1 the
    // later one (value a) goes, 2 the earlier one (value b) goes.
    static int preferTerm(const Term& term, const zel_UcString& a, const zel_UcString& b);

    int lineCount() const { return static_cast<int>(m_names.count()); }

private:
    // The articles of the type code in the article database, in the order
    // found; a database error is reported with the line number given.
    static bool selectArticles(const zel_String& typeCode, vc_Collection<ow_Article>& found, int line);

    vc_Collection<zel_TokenString> m_lines;
    vc_Collection<zel_String> m_names;
};
