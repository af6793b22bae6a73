// What a user learns of an entry greyed for them: resting the pointer on it
// shows why, in words (the right the account lacks, by its name as the user
// management shows it). The demo's engineer is no administrator: what only
// an administrator may do stays greyed for them. Started as
// its main starts it over the demo; the user's clicks are real input events.

#include "VskrInfoUser_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vskrinfo_user_greyed_test {

using namespace vskrinfo_user;

class InfoGreyedTest : public InfoUserRun {};

// The reason the user reads for the rights the entry asks (any one will do).
std::string lacksRight(std::vector<const wchar_t*> rights)
{
    QString names;
    for (const wchar_t* right : rights) {
        if (!names.isEmpty())
            names += shown(L"MENUWHY_OR");
        names += QLatin1Char('"') + shown((std::wstring(right) + L"_VCS-USER").c_str()) + QLatin1Char('"');
    }
    return "why:" + utf8(shown(L"MENUWHY_RIGHT").replace(QStringLiteral("%s"), names));
}

// A right click on the first tree row of the type; the entry at the path is
// greyed and says why.
Case treeRowGreyed(const char* name, const char* type, std::vector<std::wstring> path, std::string why)
{
    Case c;
    c.name = name;
    c.via = Via::TreeContext;
    c.popupPath = std::move(path);
    c.greyed = true;
    c.greyedWhy = true;
    c.before = [type = std::string(type)](World& world) { pickTreeRowOfType(world, type); };
    c.expected = [why] { return why; };
    return c;
}

TEST_F(InfoGreyedTest, AGreyedEntrySaysWhyWhereThePointerRests)
{
    makeDemo(12);
    const std::vector<Case> cases = {
        treeRowGreyed("plant row: Workflow > Check status", "ZEL-PLNT", {L"MENU_WORKFLOW", L"MENU_CHECK_STAT"},
                      lacksRight({L"ADMINISTRATOR"})),
        treeRowGreyed("project row: Add user", "Project", {L"MENU_ADDUSER"},
                      lacksRight({L"ADMINISTRATOR", L"ADDUSERS"})),
        treeRowGreyed("project row: Workflow > Change project state", "Project",
                      {L"MENU_WORKFLOW", L"MENU_CHANGE_STAT"}, "why:" + utf8(shown(L"MENUWHY_NOPROJECTSTATES"))),
    };
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_greyed_test
