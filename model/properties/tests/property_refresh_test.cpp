// Re-reading an object before it is shown, while another process works on the same database: an object that
// the other session deleted, or marked deleted, is reported as gone, to the user and to the observers; one
// that it changed otherwise, or left alone, is present. The other session is a child process forked while
// this one has no session open.

#include "notice_recorder.h"
#include "property_store_fixture.h"

#include "PLink.h"
#include "VSession.h"
#include "forked_child.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storetest {
namespace {

using testsupport::Child;

// Keeps the lines the user is shown.
class ShownLines : public zel_ErrorManager {
public:
    ShownLines() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ShownLines() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showText(const wchar_t* text) override { lines.emplace_back(text ? text : L""); }
    std::vector<std::wstring> lines;
};

class RefreshCheckTest : public PropertyStoreTest {
protected:
    std::string extraIni() const override { return "MULTIUSER=1\n"; }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        PropertyStoreTest::TearDown();
    }
};

enum class Elsewhere { Nothing, ChangeValue, MarkDeleted, Delete };

TEST_F(RefreshCheckTest, AnObjectGoneOrMarkedDeletedElsewhereIsNotPresent)
{
    const struct {
        const char* label;
        Elsewhere action;
        bool present;
    } cases[] = {
        {"left alone", Elsewhere::Nothing, true},
        {"a value changed", Elsewhere::ChangeValue, true},
        {"marked deleted", Elsewhere::MarkDeleted, false},
        {"deleted", Elsewhere::Delete, false},
    };
    const std::string definitions = this->definitions().asChar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        zel_PropertyObject* object = newObject(project(), "ZEL-RFSH");
        ASSERT_EQ(object->setPropertyText(vc_String(L"A"), vc_String(L"1"), false), 1);
        auto* current = makeIn<zel_Project>(project());
        const odb::Loid objectId = object->getloid();
        const odb::Loid projectId = current->getloid();
        db->commit();
        db->closeSession(true);

        const Elsewhere action = c.action;
        Child child([=](Child& self) {
            self.await('G');
            VSession session("changer", definitions.c_str(), "VOSKARE", 0, 0, nullptr);
            session.set_default_lock(NOLOCK);
            dom->connectdb("work.prj");
            auto* there = PLink::fromLoid(objectId).as<zel_PropertyObject>();
            if (!there)
                ::_exit(3);
            if (action == Elsewhere::ChangeValue &&
                there->setPropertyText(vc_String(L"B"), vc_String(L"2"), false) != 1)
                ::_exit(4);
            if (action == Elsewhere::MarkDeleted) {
                there->setDeleted(true);
                if (!there->isDeleted())
                    ::_exit(5);
            }
            if (action == Elsewhere::Delete)
                there->deleteObject();
            session.commit();
            self.tell('C');
        });
        ASSERT_TRUE(child.started());

        db->openSession();
        ASSERT_TRUE(db->connectDatabase(project()));
        object = PLink::fromLoid(objectId).as<zel_PropertyObject>();
        ASSERT_NE(object, nullptr);
        ow_GlobalContext::instance().setCurrentProject(PLink::fromLoid(projectId).as<zel_Project>(), false);
        child.signal('G');
        ASSERT_TRUE(child.waitFor('C'));
        ASSERT_EQ(child.join(), 0);

        ShownLines shown;
        modeltest::NoticeRecorder notices;
        EXPECT_EQ(object->refreshAndCheckPresent(), c.present);
        if (c.present) {
            EXPECT_TRUE(shown.lines.empty());
            EXPECT_TRUE(notices.takeLinks().empty());
        } else {
            const std::wstring gone = zel_LangInterface::langStr(vc_String(L"INFO_OBJ_DELETED")).asWChar();
            EXPECT_EQ(shown.lines, std::vector<std::wstring>{gone});
            EXPECT_EQ(notices.takeLinks(), (std::vector<modeltest::LinkNotice>{{object, nullptr, 8, false}}));
        }
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }
}

// Without another session nothing is re-read: the object is present and nobody is told anything.
TEST_F(PropertyStoreTest, AnObjectOfASingleUserSessionIsPresent)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-RFSH");
    modeltest::NoticeRecorder notices;
    EXPECT_TRUE(object->refreshAndCheckPresent());
    EXPECT_TRUE(notices.takeLinks().empty());
}

}  // namespace
}  // namespace storetest
