// The revision proposal of the status and revision dialog: the latest of the
// objects' next revision signs, compared as revision signs (a longer sign is
// later, "Z" comes before "AA"), and whether those signs differ.

#include "gi_CheckSt.h"
#include "vc_String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace revision_proposal_test {

TEST(RevisionProposal, TheLatestNextSignIsProposed)
{
    const struct {
        std::vector<const wchar_t*> current;
        const wchar_t* proposal;
        bool different;
    } cases[] = {
        {{L"A", L"B"}, L"C", true},
        {{L""}, L"A", false},
        {{L"", L""}, L"A", false},
        {{L"Z"}, L"AA", false},
        // "Z" and "AA" are the next signs: "AA" follows "Z" (a comparison
        // of the texts would propose "Z").
        {{L"Y", L"Z"}, L"AA", true},
        {{L"Z", L"Y"}, L"AA", true},
        {{L"AZ", L"B"}, L"BA", true},
        {{L"B", L"B"}, L"C", false},
        {{}, L"", false},
    };
    for (const auto& c : cases) {
        std::vector<vc_String> signs;
        std::wstring shown;
        for (const wchar_t* sign : c.current) {
            signs.emplace_back(sign);
            shown += std::wstring(L"[") + sign + L"]";
        }
        bool different = !c.different;
        EXPECT_EQ(gi_CheckSt::proposeRevision(signs, different).wstr(), c.proposal)
            << vc_String(shown.c_str()).asChar();
        EXPECT_EQ(different, c.different) << vc_String(shown.c_str()).asChar();
    }
}

TEST(RevisionProposal, LongerSignsAreLaterThenTheTextDecides)
{
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        bool later;
    } cases[] = {
        {L"AA", L"Z", true}, {L"Z", L"AA", false}, {L"B", L"A", true},
        {L"A", L"A", false}, {L"A", L"", true},    {L"AB", L"AA", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gi_CheckSt::isLaterRevision(vc_String(c.a), vc_String(c.b)), c.later)
            << vc_String(c.a).asChar() << " / " << vc_String(c.b).asChar();
}

}  // namespace revision_proposal_test
