// The property edit line in multi-user mode 2: another client's commit
// shows in the line, because the object is re-read before it is loaded.
// The other client is a child process forked while this one has no
// session open.

#include "property_edit_line_world.h"

#include "PLink.h"
#include "VSession.h"
#include "forked_child.h"
#include "vc_Environment.h"
#include "zel_PropertyEditLine.h"

#include <gtest/gtest.h>

#include <string>

namespace zel_PropertyEditLine_refresh_test {

using testsupport::Child;

class PropertyEditLineRefreshTest : public propedittest::PropertyEditLineWorld {
protected:
    std::string extraIni() const override { return "MULTIUSER=2\n"; }
};

TEST_F(PropertyEditLineRefreshTest, AnotherClientsCommitShowsInTheLine)
{
    ASSERT_EQ(vc_Environment::multiUser(), vc_MultiUserUpdate);
    define("NAME", ow_PropertyDataType::TEXT);
    setStored(L"NAME", L"mine");
    const odb::Loid pipeId = pipe->getloid();
    db->commit();
    db->closeSession(true);

    ow_Database* database = db;
    Child child([=](Child& self) {
        self.await('G');
        database->openSession();
        if (!database->connectDatabase(project()))
            ::_exit(5);
        auto* there = PLink::fromLoid(pipeId).as<zel_PropertyObject>();
        if (there == nullptr)
            ::_exit(4);
        there->setPropertyText(vc_String(L"NAME"), vc_String(L"theirs"), false);
        if (there->getPropertyValue(L"NAME").wstr() != L"theirs")
            ::_exit(6);
        database->commit();
        database->closeSession(true);
        self.tell('C');
    });
    ASSERT_TRUE(child.started());

    db->openSession();
    ASSERT_TRUE(db->connectDatabase(project()));
    pipe = PLink::fromLoid(pipeId).as<zel_PropertyObject>();
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(valueOf(L"NAME"), L"mine");
    child.signal('G');
    ASSERT_TRUE(child.waitFor('C'));
    ASSERT_EQ(child.join(), 0);
    EXPECT_EQ(valueOf(L"NAME"), L"mine") << "the object in memory is the one read before";

    zel_PropertyEditLine* line = editLine(L"NAME");
    EXPECT_EQ(line->text(), L"theirs");
    EXPECT_EQ(line->editText().wstr(), L"theirs");
    // Left as shown, nothing of this client is written back over it.
    EXPECT_FALSE(line->commitValue());
    EXPECT_EQ(valueOf(L"NAME"), L"theirs");
    delete line;
}

}  // namespace zel_PropertyEditLine_refresh_test
