// Stored change notices on a real database: what each constructor keeps and
// what the accessors answer once the objects are gone.

#include "managers_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_Action.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using managerstest::ManagersDbTest;

class StoredActionTest : public ManagersDbTest {
protected:
    template <class... Args>
    zel_Action* make(Args&&... args)
    {
        return new (PClassObject<zel_Action>::Pointer()) zel_Action(std::forward<Args>(args)...);
    }
    std::string loidOf(zel_PropertyObject* object)
    {
        return getDatabaseMgr()->getDatabase()->loidText(object).asChar();
    }
};

TEST_F(StoredActionTest, EachConstructorKeepsWhatItsKindNeeds)
{
    zel_PropertyObject* x = newObject();
    zel_PropertyObject* y = newObject();
    const std::string lx = loidOf(x);
    struct Case {
        const char* name;
        std::function<zel_Action*()> build;
        int kind;
        std::string text, loid;
        zel_PropertyObject *first, *second;
        bool link;
    };
    const std::vector<Case> cases = {
        {"kind only", [&] { return make(3); }, 3, "", "", nullptr, nullptr, true},
        {"an object", [&] { return make(0, x); }, 0, "", lx, x, nullptr, false},
        {"a LOID text", [&] { return make(2, zel_String("7.0.42")); }, 2, "", "7.0.42", nullptr, nullptr, true},
        {"a link", [&] { return make(2, x, y); }, 2, "", lx, x, y, true},
        {"a removed link", [&] { return make(3, x, y); }, 3, "", lx, x, y, true},
        {"two objects of another kind keep the kind only", [&] { return make(1, x, y); }, 1, "", "", nullptr, nullptr,
         false},
        {"a text", [&] { return make(0, x, zel_String("moved")); }, 0, "moved", lx, x, nullptr, false},
        {"a text of another kind", [&] { return make(1, x, zel_String("moved")); }, 1, "", "", nullptr, nullptr, false},
        {"a change", [&] { return make(1, x, zel_String("LEN"), zel_String("1"), zel_String("2")); }, 1, "LEN;1;2", lx,
         x, nullptr, false},
        {"a change of another kind", [&] { return make(0, x, zel_String("LEN"), zel_String("1"), zel_String("2")); }, 0,
         "", "", nullptr, nullptr, false},
        {"no object answers none", [&] { return make(4, x); }, 4, "", lx, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zel_Action* action = c.build();
        EXPECT_EQ(action->kind(), c.kind);
        EXPECT_EQ(std::string(action->actionText().asChar()), c.text);
        EXPECT_EQ(std::string(action->loidTextNarrow()), c.loid);
        EXPECT_EQ(action->object1(), c.first);
        EXPECT_EQ(action->object2(), c.second);
        EXPECT_EQ(action->isLink(), c.link);

        zel_Action* copy = make(*action);
        EXPECT_EQ(copy->kind(), c.kind);
        EXPECT_EQ(std::string(copy->actionText().asChar()), c.text);
        EXPECT_EQ(std::string(copy->loidTextNarrow()), c.loid);
        EXPECT_EQ(copy->object2(), c.second);
    }
}

TEST_F(StoredActionTest, ADeletedFirstObjectIsForgotten)
{
    zel_PropertyObject* x = newObject();
    zel_Action* action = make(0, x, zel_String("moved"));
    commit();
    x->remove();
    EXPECT_EQ(action->object1(), nullptr);
    EXPECT_EQ(action->object1(), nullptr) << "the link was cleared";
    EXPECT_EQ(std::string(action->loidTextNarrow()).empty(), false) << "the text stays";
}

TEST_F(StoredActionTest, AGraphicGivesItsHandlesAsTheText)
{
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    graphic->addHandle(zel_UcString(L"1A2"));
    graphic->addHandle(zel_UcString(L"3F"));
    const std::string handles = graphic->getHandles().asChar();
    ASSERT_NE(handles.find("1A2"), std::string::npos);
    ASSERT_NE(handles.find("3F"), std::string::npos);

    zel_Action* action = make(0, graphic);
    EXPECT_EQ(std::string(action->actionText().asChar()), handles);
    EXPECT_EQ(std::string(action->loidTextNarrow()), loidOf(graphic));
    EXPECT_EQ(action->object1(), graphic);

    zel_Action* plain = make(0, newObject());
    EXPECT_EQ(std::string(plain->actionText().asChar()), "") << "only a graphic has handles";
}

TEST_F(StoredActionTest, TheTextCarriesANumber)
{
    zel_Action* action = make(0);
    EXPECT_EQ(action->actionNumber(), 0);
    action->setActionNumber(-42);
    EXPECT_EQ(std::string(action->actionText().asChar()), "-42");
    EXPECT_EQ(action->actionNumber(), -42);
    action->setActionText(zel_String("x1"));
    EXPECT_EQ(action->actionNumber(), 0) << "not a number";
}

}  // namespace
