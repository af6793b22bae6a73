// The information program's session on Qt's screenless platform: what the
// answer to the unsaved-changes question on exit leaves in the project
// database, seen by a session opened afresh after the program has ended.

#include "VskrInfo_road.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_Property.h"
#include "zel_WorldObject.h"
#include "zel_Property.h"
#include "zel_WorldObjectInfo.h"

#include <string>

namespace vskrinfo_session_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;

class InfoSessionTest : public InfoProgramTest {
protected:
    // Opens the demo project database in a session of the test's own.
    void openDemo()
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        db->setProjectDbName(vc_String(L"demo.prj"));
    }
    void closeDemo(bool commit)
    {
        db->setProjectDbName(vc_String());
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(commit);
    }
    static PLinkVstr plantObjects()
    {
        return PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
    }
    static std::size_t storedValues()
    {
        return PClassObject<ow_Property>::Pointer()->select("demo.prj", 1, PPredicate()).size();
    }

    // Every plant object of the demo gets the comment "old comment"; answers
    // the number of stored values then.
    std::size_t commentEveryObject()
    {
        openDemo();
        PLinkVstr objects = plantObjects();
        EXPECT_GT(objects.size(), 0u);
        for (std::size_t i = 0; i < objects.size(); ++i)
            static_cast<zel_WorldObject*>(objects[i].get())
                ->setPropertyText(vc_String(L"P_comment"), vc_String(L"old comment"), false);
        db->commit();
        const std::size_t values = storedValues();
        closeDemo(true);
        return values;
    }

    struct Stored {
        std::wstring comment;
        int commentValues = 0;  // stored values of the object named P_comment
        std::size_t values = 0; // stored values of the whole database
        std::size_t valuesUnchanged = 0;  // those after a session that changed nothing
    };
    Stored storedOf(odb::Loid loid)
    {
        Stored stored;
        openDemo();
        PLinkVstr objects = plantObjects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            if (object->getloid() != loid)
                continue;
            stored.comment = object->getPropertyValue(L"P_comment").wstr();
            vc_Collection<zel_Property> values;
            object->getStoredProperties(values);
            for (uint32_t v = 0; v < values.count(); ++v)
                if (values.at(v) != nullptr && std::string(values.at(v)->name().asChar()) == "P_comment")
                    ++stored.commentValues;
            object->deletePropertyList(values);
        }
        stored.values = storedValues();
        closeDemo(false);
        return stored;
    }

// The user changes the comment in the object dialog, presses OK, ends the
// program through File > Exit and answers the unsaved-changes question;
// then a session of its own reads the object again.
    Stored exitAnswering(const char* answer)
    {
        makeDemo(10);
        commentEveryObject();
        // The values stored after a session of the program in which the
        // user changed nothing (and saved what its start stores).
        RoadWalker unchanged("exit_unchanged");
        const int walked = runOn("offscreen", unchanged);
        expectRoadWalked(unchanged.report, walked);
        odb::Loid any = 0;
        const std::size_t valuesUnchanged = storedOf(any).values;

        RoadWalker walker(std::string("exit_") + answer);
        walker.exitAnswer = QString::fromUtf8(answer);
        odb::Loid loid = 0;
        walker.inObjectDialog = [&](zel_InfoObject& dialog) {
            auto* info = dynamic_cast<zel_WorldObjectInfo*>(&dialog);
            VWindow* field = info != nullptr ? info->findControl(L"comment") : nullptr;
            if (field == nullptr || info->worldObject() == nullptr) {
                ADD_FAILURE() << "no plant object dialog with its comment";
                dialog.close();
                return;
            }
            loid = info->worldObject()->getloid();
            EXPECT_EQ(field->text(), L"old comment");
            field->setText(L"new comment");
            ui::Core::instance().click(info->okButton()->handle());
        };
        const int result = runOn("offscreen", walker);
        expectRoadWalked(walker.report, result);
        EXPECT_EQ(walker.report.question, L"There are unsaved changes. Save them before you go on?");
        EXPECT_NE(loid, 0u);
        Stored stored = storedOf(loid);
        stored.valuesUnchanged = valuesUnchanged;
        return stored;
    }
};

// Quit leaves the database as it was saved: the old comment in its one value.
TEST_F(InfoSessionTest, QuitOnExitDiscardsTheChangesSinceTheLastSave)
{
    const Stored stored = exitAnswering("Quit");
    EXPECT_EQ(stored.comment, L"old comment");
    EXPECT_EQ(stored.commentValues, 1);
    EXPECT_EQ(stored.values, stored.valuesUnchanged) << "nothing of the discarded changes left behind";
}

// Save keeps the new comment, in the one value the object had.
TEST_F(InfoSessionTest, SaveOnExitKeepsTheChanges)
{
    const Stored stored = exitAnswering("Save");
    EXPECT_EQ(stored.comment, L"new comment");
    EXPECT_EQ(stored.commentValues, 1);
}

}  // namespace vskrinfo_session_test
