// What a user learns of an entry greyed for them: resting the pointer on it
// shows why, in words (the right the account lacks, by its name as the user
// management shows it). The demo's engineer is no administrator and holds
// neither the revision nor the visibility nor the format right. Started as
// its main starts it over the demo; the user's clicks are real input events.

#include "VskrInfoUser_run.h"

#include "zel_TableView.h"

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

// A plant's dialog from its row's popup; a right click on its comment row:
// Edit property is greyed and says why.
Case editPropertyGreyed()
{
    Case c;
    c.name = "plant row: Edit, the comment row's Edit property";
    c.via = Via::TreeContext;
    c.popupPath = {
        QString(plain(shown(L"TEXT_EDIT"))).replace(QStringLiteral("%s"), plain(shown(L"ZEL-PLNT"))).toStdWString()};
    c.before = [](World& world) { pickTreeRowOfType(world, "ZEL-PLNT"); };
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
        const int row = table != nullptr ? vskrinfo_test::propertyRow(*table, L"P_comment") : -1;
        return row >= 0 && rightClickPropertyRow(table, row);
    };
    c.dialogPopupPaths = {{L"MENU_EDITPROPERTY"}};
    c.greyed = true;
    c.greyedWhy = true;
    c.expected = [] { return lacksRight({L"CHANGE_FORMAT"}); };
    return c;
}

TEST_F(InfoGreyedTest, AGreyedEntrySaysWhyWhereThePointerRests)
{
    makeDemo(12);
    const std::vector<Case> cases = {
        treeRowGreyed("plant row: Workflow > Check status", "ZEL-PLNT", {L"MENU_WORKFLOW", L"MENU_CHECK_STAT"},
                      lacksRight({L"ADMINISTRATOR"})),
        treeRowGreyed("plant row: Workflow > Check revision", "ZEL-PLNT", {L"MENU_WORKFLOW", L"MENU_CHECK_REV"},
                      lacksRight({L"ADMINISTRATOR", L"REVISIONOBJECTS"})),
        treeRowGreyed("plant row: Set visibility", "ZEL-PLNT", {L"MENU_SETVISIBILITY"},
                      lacksRight({L"ADMINISTRATOR", L"SETVISIBILITY"})),
        treeRowGreyed("plant row: Set access", "ZEL-PLNT", {L"MENU_SETACCESS"},
                      lacksRight({L"ADMINISTRATOR", L"SETVISIBILITY"})),
        treeRowGreyed("project row: Workflow > Project revision", "Project",
                      {L"MENU_WORKFLOW", L"MENU_PROJECTREVISION"}, lacksRight({L"ADMINISTRATOR", L"REVPROJECT"})),
        editPropertyGreyed(),
    };
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_greyed_test
