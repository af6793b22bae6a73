// The type manager: numbers given in order of first use, codes kept sorted byte by byte, lists of codes turned
// into lists of numbers word by word, numbers turned back into codes, and the stored manager of a database.

#include "db_test_support.h"
#include "schema_fixture.h"

#include "PClass.h"
#include "PLink.h"
#include "engine/session.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "vc_ValueCollection.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const auto kNames = SCHEMA_MEMBER(ow_TypeManager, pTypeNameList);
const auto kNumbers = SCHEMA_MEMBER(ow_TypeManager, pTypeNrList);

std::vector<std::string> codesOf(ow_TypeManager* manager)
{
    std::vector<std::string> codes;
    const auto& names = manager->*kNames;
    for (std::size_t i = 0; i < names.size(); ++i)
        codes.emplace_back(names[i].get()->asChar());
    return codes;
}

std::vector<o_2b> numbersOf(ow_TypeManager* manager)
{
    const auto& numbers = manager->*kNumbers;
    return std::vector<o_2b>(numbers.begin(), numbers.end());
}

std::vector<o_2b> valuesOf(const vc_ValueCollection<o_2b>& list)
{
    std::vector<o_2b> values;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        values.push_back(list.at(i));
    return values;
}

std::vector<std::string> wordsOf(const zel_TokenString& text)
{
    std::vector<std::string> words;
    for (int i = 0; i < text.wordNumber(); ++i)
        words.emplace_back(text.word(i).asChar());
    return words;
}

// A manager stored in the definition database, as the database layer makes it.
class TypeManagerTest : public dbtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        manager = new (PClassObject<ow_TypeManager>::Pointer()) ow_TypeManager;
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().kernelState().setLockFree(false);
        SessionTest::TearDown();
    }
    o_2b number(const char* code) { return manager->typeNumber(zel_String(code)); }

    ow_TypeManager* manager = nullptr;
};

TEST_F(TypeManagerTest, NumbersFollowFirstUseWhileCodesStaySorted)
{
    EXPECT_EQ(number("ZEL-PUMP"), 1);
    EXPECT_EQ(number("ZEL-PIPE"), 2);
    EXPECT_EQ(number("zel-pipe"), 3);  // case counts
    EXPECT_EQ(number("ZEL-PUMP"), 1);  // known: same number, nothing added
    EXPECT_EQ(number("ZEL-VALVE"), 4);
    EXPECT_THAT(codesOf(manager), ElementsAre("ZEL-PIPE", "ZEL-PUMP", "ZEL-VALVE", "zel-pipe"));
    EXPECT_THAT(numbersOf(manager), ElementsAre(2, 1, 4, 3));

    int32_t position = -1;
    EXPECT_TRUE(manager->findTypeName(zel_String("ZEL-VALVE"), position));
    EXPECT_EQ(position, 2);
    // Not registered: the position that keeps the list sorted.
    EXPECT_FALSE(manager->findTypeName(zel_String("ZEL-A"), position));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(manager->findTypeName(zel_String("ZEL-Q"), position));
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(manager->findTypeName(zel_String("zz"), position));
    EXPECT_EQ(position, 4);
}

TEST_F(TypeManagerTest, RegisteredNumberLooksUpWithoutRegistering)
{
    EXPECT_EQ(number("ZEL-PUMP"), 1);
    EXPECT_EQ(number("ZEL-PIPE"), 2);
    EXPECT_EQ(manager->registeredTypeNumber(zel_String("ZEL-PIPE")), 2);
    EXPECT_EQ(manager->registeredTypeNumber(zel_String("ZEL-PUMP")), 1);
    // Unknown codes and the empty code answer 0 and leave the manager as it was: the next new code
    // still gets the next number.
    EXPECT_EQ(manager->registeredTypeNumber(zel_String("ZEL-VALV")), 0);
    EXPECT_EQ(manager->registeredTypeNumber(zel_String("zel-pipe")), 0);
    EXPECT_EQ(manager->registeredTypeNumber(zel_String("")), 0);
    EXPECT_THAT(codesOf(manager), ElementsAre("ZEL-PIPE", "ZEL-PUMP"));
    EXPECT_EQ(number("ZEL-VALV"), 3);
}

TEST_F(TypeManagerTest, EmptyCodeIsZeroAndRegistersNothing)
{
    EXPECT_EQ(number(""), 0);
    EXPECT_THAT(codesOf(manager), IsEmpty());
}

TEST_F(TypeManagerTest, StoredCodesAreObjectsOfTheManagersDatabase)
{
    number("ZEL-PUMP");
    zel_String* code = (manager->*kNames)[0].get();
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->checkPersistent());
    EXPECT_EQ(db->databaseNameOf(code), db->databaseNameOf(manager));
}

TEST_F(TypeManagerTest, LockFreeStoredManagerAnswersKnownCodesOnly)
{
    EXPECT_EQ(number("ZEL-PUMP"), 1);
    ow_GlobalContext::instance().kernelState().setLockFree(true);
    EXPECT_EQ(number("ZEL-PUMP"), 1);
    EXPECT_EQ(number("ZEL-PIPE"), 0);
    EXPECT_THAT(codesOf(manager), ElementsAre("ZEL-PUMP"));
}

TEST_F(TypeManagerTest, DeadCodeStringLeavesWithItsNumberOnly)
{
    for (const char* code : {"B", "D", "F", "H"})
        number(code);
    delete (manager->*kNames)[1].get();  // "D"
    int32_t position = -1;
    // The search meets the dead entry and starts again without it.
    EXPECT_TRUE(manager->findTypeName(zel_String("F"), position));
    EXPECT_EQ(position, 1);
    EXPECT_THAT(codesOf(manager), ElementsAre("B", "F", "H"));
    EXPECT_THAT(numbersOf(manager), ElementsAre(1, 3, 4));
    // The next new code still gets a new number.
    EXPECT_EQ(number("D"), 5);
}

// Codes looked up in a session that has none of the code texts in memory: the first search reads them all in
// one request, and no text is faulted in by itself.
TEST_F(TypeManagerTest, CodeTextsOutOfMemoryAreReadInOneRequest)
{
    const char* const codes[] = {"ZEL-A", "ZEL-B", "ZEL-C", "ZEL-D", "ZEL-E", "ZEL-F", "ZEL-G", "ZEL-H"};
    for (const char* code : codes)
        number(code);
    db->commit();
    std::vector<odb::Loid> texts;
    for (std::size_t i = 0; i < (manager->*kNames).size(); ++i)
        texts.push_back((manager->*kNames)[i].loid());
    for (odb::Loid l : texts)
        PLink::fromLoid(l).releaseobj();
    ASSERT_FALSE(PLink::fromLoid(texts[0]).is_pinned());

    odb::Session& session = odb::Session::require();
    std::vector<odb::Loid> faulted;
    session.logFaults(&faulted);
    const odb::Session::ReadCounts before = session.readCounts();
    std::vector<o_2b> numbers;
    for (const char* code : codes)
        numbers.push_back(number(code));
    const odb::Session::ReadCounts after = session.readCounts();
    session.logFaults(nullptr);

    EXPECT_THAT(numbers, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_THAT(faulted, IsEmpty());
    EXPECT_EQ(after.groupReads - before.groupReads, 1u);
    EXPECT_EQ(after.groupObjects - before.groupObjects, texts.size());
}

// A code that cannot be read may only be out of reach for now: without repair it is passed over.
TEST_F(TypeManagerTest, CleanDropsUnreadableEntriesOnlyWithRepair)
{
    for (const char* code : {"B", "D"})
        number(code);
    delete (manager->*kNames)[0].get();
    EXPECT_FALSE(manager->clean(false, 0));
    EXPECT_EQ((manager->*kNames).size(), 2u);
    EXPECT_TRUE(manager->clean(true, 0));
    EXPECT_THAT(codesOf(manager), ElementsAre("D"));
    EXPECT_THAT(numbersOf(manager), ElementsAre(2));
    EXPECT_FALSE(manager->clean(true, 0));
}

// --- lists of codes ----------------------------------------------------------------------------------------

struct CodeListCase {
    const char* name;
    const char* codes;
    std::vector<o_2b> numbers;
    std::vector<std::string> registered;  // afterwards, sorted
};
void PrintTo(const CodeListCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypeCodeListTest : public TypeManagerTest, public ::testing::WithParamInterface<CodeListCase> {};

// The manager knows "ZEL-PIPE" (1) and "ZEL-PUMP" (2) before each list.
TEST_P(TypeCodeListTest, WordsBecomeNumbersInOrder)
{
    number("ZEL-PIPE");
    number("ZEL-PUMP");
    const CodeListCase& c = GetParam();
    vc_ValueCollection<o_2b> numbers;
    manager->appendTypeNumbers(zel_TokenString(c.codes, ","), numbers);
    EXPECT_EQ(valuesOf(numbers), c.numbers);
    EXPECT_EQ(codesOf(manager), c.registered);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TypeCodeListTest,
    ::testing::Values(
        CodeListCase{"Known", "ZEL-PUMP,ZEL-PIPE", {2, 1}, {"ZEL-PIPE", "ZEL-PUMP"}},
        CodeListCase{"Empty", "", {}, {"ZEL-PIPE", "ZEL-PUMP"}},
        CodeListCase{"EmptyMiddleWord", "ZEL-PIPE,,ZEL-PUMP", {1, 0, 2}, {"ZEL-PIPE", "ZEL-PUMP"}},
        CodeListCase{"TrailingSeparator", "ZEL-PIPE,", {1, 0}, {"ZEL-PIPE", "ZEL-PUMP"}},
        CodeListCase{"Twice", "ZEL-PUMP,ZEL-PUMP", {2, 2}, {"ZEL-PIPE", "ZEL-PUMP"}},
        CodeListCase{"BlankIsPartOfTheCode", "ZEL-PIPE, ZEL-PUMP", {1, 3}, {" ZEL-PUMP", "ZEL-PIPE", "ZEL-PUMP"}},
        CodeListCase{"UnknownIsRegistered", "ZEL-TANK,ZEL-PIPE", {3, 1}, {"ZEL-PIPE", "ZEL-PUMP", "ZEL-TANK"}}),
    [](const ::testing::TestParamInfo<CodeListCase>& info) { return std::string(info.param.name); });

TEST_F(TypeManagerTest, NumbersBackToCodes)
{
    for (const char* code : {"ZEL-PUMP", "ZEL-PIPE", "ZEL-TANK"})
        number(code);
    vc_ValueCollection<o_2b> numbers;
    for (o_2b n : {3, 0, 1, 99, 3})
        numbers.append(n);
    const zel_TokenString codes = manager->typeCodes(numbers);
    EXPECT_THAT(wordsOf(codes), ElementsAre("ZEL-TANK", "ZEL-PUMP", "ZEL-TANK"));
    EXPECT_STREQ(codes.separator().asChar(), ";");
    EXPECT_THAT(wordsOf(manager->typeCodes(vc_ValueCollection<o_2b>())), IsEmpty());
}

TEST_F(TypeManagerTest, OtherCodesDescendAndKeepTheGivenSeparator)
{
    for (const char* code : {"ZEL-PUMP", "ZEL-PIPE", "ZEL-TANK", "VCS-MODI"})
        number(code);
    const zel_TokenString others = manager->otherTypeCodes(zel_TokenString("VCS-MODI|ZEL-PIPE", "|"));
    EXPECT_THAT(wordsOf(others), ElementsAre("ZEL-TANK", "ZEL-PUMP"));
    EXPECT_STREQ(others.separator().asChar(), "|");
    EXPECT_THAT(wordsOf(manager->otherTypeCodes(zel_TokenString("", ","))),
                ElementsAre("ZEL-TANK", "ZEL-PUMP", "ZEL-PIPE", "VCS-MODI"));
}

TEST_F(TypeManagerTest, ResetForgetsEveryCodeAndCountsAgainFromOne)
{
    number("ZEL-PUMP");
    const PLink code((manager->*kNames)[0].get());
    EXPECT_TRUE(manager->reset());
    EXPECT_THAT(codesOf(manager), IsEmpty());
    EXPECT_THAT(numbersOf(manager), IsEmpty());
    EXPECT_TRUE(code.is_deleted());
    EXPECT_EQ(number("ZEL-PIPE"), 1);
}

}  // namespace
