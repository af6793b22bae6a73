#pragma once
// The formula language of calculated properties, as text: the tokenizer
// (splitting at separators and at operators outside quotes) and the parser
// that reads a formula text into a small tree, which the calculation
// manager (OCALCMGR*.cpp) evaluates against property objects.
//
// The language is read as its users have always written it: parentheses do
// not group, they only mark function calls and IF chains; a term is split at
// its weakest operator first; a formula's form is found by keywords searched
// anywhere in its text, in a fixed order. Parsing is a pure function of the
// text, so trees are cached per thread by text.

#include <memory>
#include <string>
#include <vector>

namespace zel_Formula {

// The words of a formula text: vc_split's pieces with vc_Pieces::allOrNone
// (the empty text has no words).
using Words = std::vector<std::wstring>;

// Word index, or the empty text when there is none.
std::wstring word(const Words& words, std::size_t index);
std::wstring join(const Words& words, const std::wstring& separator);
bool contains(const std::wstring& text, const wchar_t* needle);

// "%lf" / "%d" reading: leading blanks skipped, the longest number at the
// start, 0 when there is none.
double readDouble(const std::wstring& text);
int readInt(const std::wstring& text);
// Whether the text begins with an integer (after blanks), and its value.
bool leadingInteger(const std::wstring& text, long long& number);

// The text with the acute accent, the apostrophe and the double quote
// turned into backticks, and the two-character sequences "\n" and "\t" into
// a line feed and a tab.
std::wstring normaliseTerm(const std::wstring& text);
// Only the "\n" and "\t" sequences.
std::wstring replaceEscapes(const std::wstring& text);

// --- terms ---------------------------------------------------------------------------------------

struct Term {
    enum Kind {
        WholeLiteral,  // `...`: the text between the quotes, operators and all
        Operation,     // parts joined by op
        Quoted,        // the text between the first two backticks
        Hash,          // "#name": the language text of a property's value
        Pi,
        Number,  // text reads as a non-zero number: the text itself
        Name,    // a property of the object (or the result's own name)
    };
    struct Part {
        bool call = false;                 // a function call, evaluated as a formula
        std::wstring text;                 // the part as written
        std::shared_ptr<const Term> term;  // the parsed part when it is no call
    };
    Kind kind = Name;
    wchar_t op = 0;
    std::wstring text;  // literal, quoted text, name, number or hash name
    std::vector<Part> parts;
};

// The tree of a normalised term text (see normaliseTerm).
std::shared_ptr<const Term> parseTerm(const std::wstring& normalised);

// --- formulas ------------------------------------------------------------------------------------

struct Comparison {
    enum Op { None, NotEqual, LessOrEqual, GreaterOrEqual, Equal, Greater, Less, NotExists, Exists };
    Op op = None;
    std::wstring left;
    std::wstring right;
};
// A condition: groups joined by "&&", each of comparisons joined by "||".
using Condition = std::vector<std::vector<Comparison>>;

Comparison parseComparison(const std::wstring& text);
Condition parseCondition(const std::wstring& text);

// The forms of a formula, by the rows of the evaluator's table.
enum class Form {
    IfChain = -1,
    Term = 0,
    Sum = 1,
    SumOption = 2,
    SumCurrency = 3,
    SalesCurrency = 4,
    DelChar = 5,
    Concat = 6,
    PureValue = 7,
    SubPropertySort = 8,
    Root = 9,
    Ln = 10,
    Pow = 11,
    SubProperty = 12,
    SubPropertyFilter = 13,
    SubObjectCountWithFilter = 14,
    MajProperty = 15,
    NoUnit = 16,
    Round = 17,
    Left = 18,
    Mid = 19,
    Right = 20,
    CountObjects = 21,
    LangProp = 22,
    AutoTranslate = 23,
};

struct Formula {
    Form form = Form::Term;
    std::wstring text;          // the whole formula
    Words pieces;               // the text split at "(" and ")"
    std::wstring argumentText;  // piece 1
    Words arguments;            // the argument text split at ","
    std::wstring optionText;    // the text between the first and second "="
    // IF chains: the condition of each piece at an odd position, parsed.
    std::vector<Condition> conditions;
};

// The form of a formula text, and its pieces. ROUND( and AUTOTRANSLATE may
// still hand the formula on to the term evaluator at evaluation time.
std::shared_ptr<const Formula> parseFormula(const std::wstring& text);

}  // namespace zel_Formula
