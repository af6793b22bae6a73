// The formula language's tokenizer and parser: any text, as a formula, a
// term or a condition, parses into a finite tree whose parts are pieces of
// the text, and the separators' splits join back to the text.

#include "fuzz_support.h"
#include "vc_Split.h"
#include "zel_Formula.h"

#include <string>

namespace {

// Every part of an operation is a strict piece of its term, and a part holds
// none of its term's operator outside quotes, so the tree is at most five
// levels deep (four operators, then a leaf); returns the depth.
std::size_t checkTerm(const zel_Formula::Term& term, std::size_t length, std::size_t depth)
{
    fuzz::require(depth <= 4, "a term tree deeper than its operators");
    std::size_t deepest = depth;
    if (term.kind != zel_Formula::Term::Operation)
        return deepest;
    fuzz::require(term.parts.size() >= 2, "an operation with fewer than two parts");
    for (const auto& part : term.parts) {
        fuzz::require(part.text.size() < length, "a part as long as its term");
        fuzz::require(part.call || part.term, "a part with no tree");
        if (part.term) {
            const std::size_t d = checkTerm(*part.term, part.text.size(), depth + 1);
            deepest = d > deepest ? d : deepest;
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes as wide characters, one each (also NUL and the quote characters).
    std::wstring text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
        text += wchar_t(data[i] == 0xB4 ? 0xB4 : data[i]);

    const auto formula = zel_Formula::parseFormula(text);
    fuzz::require(formula->text == text, "the formula text changed");
    if (formula->form == zel_Formula::Form::IfChain)
        fuzz::require(formula->conditions.size() == formula->pieces.size() / 2, "a condition per odd piece");

    const std::wstring normalised = zel_Formula::normaliseTerm(text);
    fuzz::require(normalised.size() <= text.size(), "normalising made the term longer");
    checkTerm(*zel_Formula::parseTerm(normalised), normalised.size() + 1, 0);

    for (const auto& group : zel_Formula::parseCondition(text))
        for (const auto& comparison : group)
            fuzz::require(comparison.left.size() + comparison.right.size() <= text.size(), "operands beyond the text");

    for (const wchar_t* separator : {L"&&", L"||", L"=", L"."}) {
        const auto words = vc_split(text, separator, vc_Pieces::allOrNone);
        fuzz::require(text.empty() ? words.empty() : zel_Formula::join(words, separator) == text,
                      "the words do not join back");
    }
    (void)zel_Formula::readDouble(text);
    (void)zel_Formula::readInt(text);
    return 0;
}
