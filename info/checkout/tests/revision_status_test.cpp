// The status text of an object's recorded changes since the check-out, as
// the second sheet shows it, and the mail draft of it written into the
// outbox, byte for byte; an object without a check-out manager's records
// gives an empty text and a mail with an empty body.

#include "revision_world.h"

#include "QBRDatabaseMgr.h"
#include "gi_CheckSt.h"
#include "kit.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "zel_Project.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace revision_status_test {

namespace fs = std::filesystem;
using revisiontest::RevisionWorld;

class StatusTest : public RevisionWorld {
protected:
    static std::string withLoid(std::string text, zel_PropertyObject* object)
    {
        const std::string loid = getDatabaseMgr()->getDatabase()->loidText(object).asChar();
        for (std::size_t at = text.find("@LOID@"); at != std::string::npos; at = text.find("@LOID@"))
            text.replace(at, 6, loid);
        return text;
    }
    std::vector<std::string> outbox()
    {
        std::vector<std::string> mails;
        if (!fs::is_directory(dir.file("outbox")))
            return mails;
        for (const auto& entry : fs::directory_iterator(dir.file("outbox")))
            mails.push_back(dbtest::readBytes(entry.path().string()));
        return mails;
    }
    // The status dialog of the object: the second sheet's text and the mail
    // sent from it.
    std::wstring showAndMail(zel_PropertyObject* object)
    {
        gi_CheckSt dialog;
        dialog.mailDate = 1798000000;  // a fixed date for comparable mails
        std::wstring shown;
        core.script().then([&] {
            core.click(dialog.findControl(vc_String(L"sendmail"))->handle());
            dialog.selectSheet1();
            shown = dialog.findControl(vc_String(L"protocol"))->text();
            dialog.cancelPressed();
        });
        dialog.open(object, false);
        EXPECT_TRUE(core.script().empty());
        core.script().clear();
        return shown;
    }
};

TEST_F(StatusTest, AttributeAndLinkChangesShowAndGoOutAsAMailDraft)
{
    project->setName(zel_UcString(L"Unit 7"));
    zel_WorldObject* line = pipe(L"PIPE-1", L"PIPE-1");
    line->setLoids(0x412, 0x30);
    zel_WorldObject* added = pipe(L"VALVE-1", L"VALVE-1");
    zel_WorldObject* removed = pipe(L"VALVE-2", L"VALVE-2");
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    ASSERT_NE(manager, nullptr);
    manager->recordChange(line, vc_String("SIZE"), vc_String("DN50"), vc_String("DN80"));
    manager->recordChange(line, vc_String("P_name"), vc_String("PIPE-0"), vc_String("PIPE-1"));
    // Objects made in the work copy are recorded as new ones.
    manager->recordNewObject(added);
    manager->recordNewObject(removed);
    ASSERT_TRUE(manager->recordLink(line, added, ow_LinkKind::STRUCTURE, 0));
    ASSERT_TRUE(manager->recordLink(line, removed, ow_LinkKind::STRUCTURE, 1));

    const std::wstring shown = showAndMail(line);
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    // The golden mail names the object by "@LOID@": its identity text is
    // the database's.
    const std::string expected = withLoid(fixture("status.eml"), line);
    EXPECT_EQ(mails[0], expected);
    const std::string body = expected.substr(expected.find("\r\n\r\n") + 4);
    EXPECT_EQ(vc_String(shown.c_str()).copyAsUTF8(), body) << "the second sheet shows the mail's body";
    // The user is told where the draft lies.
    ASSERT_EQ(recorder.messages.size(), 1u);
    const std::wstring told = recorder.messages[0];
    EXPECT_EQ(told.rfind(lang(L"INFO_MAIL_DRAFT_SAVED") + L" ", 0), 0u) << vc_String(told.c_str()).copyAsUTF8();
    const std::string draft = vc_String(told.substr(lang(L"INFO_MAIL_DRAFT_SAVED").size() + 1).c_str()).copyAsUTF8();
    EXPECT_EQ(dbtest::readBytes(draft), expected);
}

TEST_F(StatusTest, NoRecordedChangesGiveAnEmptyTextAndAnEmptyMail)
{
    project->setName(zel_UcString(L"Unit 7"));
    EXPECT_EQ(showAndMail(pipe(L"PIPE-9", L"PIPE-9")), L"");
    const std::vector<std::string> mails = outbox();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0], fixture("status_empty.eml"));
}

TEST_F(StatusTest, AnOutboxThatCannotBeWrittenWarns)
{
    writeFile(dir.file("outbox"), "a file where the folder belongs");
    showAndMail(pipe(L"PIPE-9", L"PIPE-9"));
    EXPECT_TRUE(warned(L"SYSWARNING_NO_MAILER_FOUND"));
    EXPECT_EQ(recorder.messages, std::vector<std::wstring>{lang(L"SYSWARNING_NO_MAILER_FOUND")})
        << "the user who asked for the mail sees why there is none";
}

}  // namespace revision_status_test
