// Which objects a check-out takes, on a stored plant: the option bits
// against the six working sets, the protocol notes of the drawings and
// documents that stay out, the objects an earlier session to the same
// target holds already, and the link records from those to the new ones.

#include "checkout_world.h"

#include "gi_CheckOut.h"
#include "zel_LangInterface.h"
#include "zel_XCadObject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace checkout_selection_test {

using Names = std::set<std::string>;
namespace opt = gi_CheckOutOption;

class CheckOutSelectionTest : public cotest::CheckOutWorldTest {
protected:
    void SetUp() override
    {
        CheckOutWorldTest::SetUp();
        buildPlant();
    }
    void prepare(gi_CheckOut& dialog, int options, bool copy)
    {
        dialog.project = project;
        dialog.objects.append(pump);
        dialog.options = options;
        dialog.copyMode = copy;
        dialog.clientDbName = vc_String(L"work.out");
    }
};

TEST_F(CheckOutSelectionTest, OptionBitsDecideTheWorkingSets)
{
    const int base = opt::MajorObjects | opt::Connections;
    const Names always = {"P-1", "M-1", "REV-1", "X-1", "X-2"};
    const Names subTree = {"P-1", "M-1", "V-1", "K-1", "N-1", "S-1", "DOC-2", "REP-1", "GRP", "REV-1", "X-1", "X-2"};
    struct Case {
        const char* what;
        int options;
        bool copy;
        Names checkOut;
        Names files;
        Names lock;
        Names locked;
    };
    auto without = [](Names names, std::initializer_list<const char*> gone) {
        for (const char* n : gone)
            names.erase(n);
        return names;
    };
    auto with = [](Names names, std::initializer_list<const char*> more) {
        names.insert(more.begin(), more.end());
        return names;
    };
    const Case cases[] = {
        {"composite parts only", base, false, always, {"REV-1"}, {}, {}},
        {"without connections", opt::MajorObjects, false, {"P-1", "M-1", "REV-1"}, {"REV-1"}, {}, {}},
        {"structure sub objects too", base | opt::SubObjects, false, subTree, {"DOC-2", "REP-1", "REV-1"}, {}, {}},
        {"no report documents",
         base | opt::SubObjects | opt::NoReports,
         false,
         without(subTree, {"REP-1"}),
         {"DOC-2", "REV-1"},
         {},
         {}},
        {"nothing below drawings",
         base | opt::SubObjects | opt::NoDrawingSubs,
         false,
         without(subTree, {"S-1"}),
         {"DOC-2", "REP-1", "REV-1"},
         {},
         {}},
        {"revision records keep their files",
         base | opt::SubObjects | opt::ResetDocumentRev,
         false,
         subTree,
         {"DOC-2", "REP-1"},
         {},
         {}},
        {"marked",
         base | opt::SubObjects | opt::LockObjects,
         false,
         subTree,
         {"DOC-2", "REP-1", "REV-1"},
         {"P-1", "M-1", "V-1", "N-1", "S-1", "DOC-2", "REP-1", "X-1", "X-2"},
         {"K-1"}},
        {"documents for editing",
         base | opt::SubObjects | opt::EditDocuments,
         false,
         subTree,
         {"DOC-2", "REP-1", "REV-1"},
         {"DOC-2", "REP-1"},
         {}},
        {"copy takes the drawing and its document",
         base | opt::SubObjects,
         true,
         with(subTree, {"D-1", "DOC-1"}),
         {"D-1", "DOC-1", "DOC-2", "REP-1", "REV-1"},
         {},
         {}},
        {"copy without revisions",
         base | opt::SubObjects | opt::ResetDocumentRev,
         true,
         without(with(subTree, {"D-1", "DOC-1"}), {"REV-1"}),
         {"D-1", "DOC-1", "DOC-2", "REP-1"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gi_CheckOut dialog;
        prepare(dialog, c.options, c.copy);
        dialog.selectObjects();
        EXPECT_EQ(names(dialog.checkOutObjects()), c.checkOut);
        EXPECT_EQ(names(dialog.fileObjects()), c.files);
        EXPECT_EQ(names(dialog.lockObjects()), c.lock);
        EXPECT_EQ(names(dialog.lockedObjects()), c.locked);
        EXPECT_EQ(names(dialog.knownObjects()), Names{});
        EXPECT_EQ(names(dialog.recheckObjects()), Names{});
    }
}

TEST_F(CheckOutSelectionTest, DrawingsAndTheirDocumentsThatStayOutAreNoted)
{
    gi_CheckOut dialog;
    prepare(dialog, opt::MajorObjects | opt::SubObjects, false);
    dialog.selectObjects();
    const std::wstring notes = dialog.stepText.wstr();
    const std::wstring drawingNote =
        zel_LangInterface::langStr(vc_String(L"CHECK_DONOTCOPY_SUBORDERD_CADDRAWINGS")).wstr();
    EXPECT_NE(notes.find(std::wstring(drawing->treeText().asWChar()) + L"\r\n" + drawingNote + L"\r\n"),
              std::wstring::npos);
    // The document below the drawing names the drawing that kept it out.
    const std::wstring documentNote =
        zel_LangInterface::langStr(
            vc_String(
                L"CHECK_DONOTCOPY_OR_CHECKOUT_DOCOUMENT_OR_VCS-TITL_BECAUSE_YOU_DONOTCOPY_OR_CHECKOUT_SUPERORDERD_CADDRAWING"))
            .wstr();
    EXPECT_NE(notes.find(std::wstring(drawingDoc->treeText().asWChar()) + L"\r\n" + documentNote + L"\r\n" +
                         drawing->treeText().asWChar() + L"\r\n"),
              std::wstring::npos);
}

TEST_F(CheckOutSelectionTest, ObjectsOfAnEarlierSessionToTheTargetLeaveTheSetAndAreLinked)
{
    gi_CheckOut dialog;
    prepare(dialog, opt::MajorObjects | opt::Connections | opt::SubObjects, false);
    dialog.selectObjects();
    dialog.separateKnownObjects();
    EXPECT_EQ(names(dialog.knownObjects()), Names{"K-1"});
    EXPECT_EQ(dialog.checkOutObjects().indexOf(known), -1);
    EXPECT_TRUE(dialog.recheckObjects().count() == 0);
    // The project was checked out to that target before: no new stamp.
    EXPECT_FALSE(dialog.stampProjectTime);

    dialog.buildLinkString();
    auto record = [&](zel_PropertyObject* a, zel_PropertyObject* b, int kind) {
        const uint64_t ai = a->databaseLoid();
        const uint64_t bi = b->databaseLoid();
        return std::to_wstring(uint32_t(ai)) + L";" + std::to_wstring(uint32_t(ai >> 32)) + L";" +
               vc_String(a->type().asChar()).wstr() + L";" + std::to_wstring(uint32_t(bi)) + L";" +
               std::to_wstring(uint32_t(bi >> 32)) + L";" + vc_String(b->type().asChar()).wstr() + L";" +
               std::to_wstring(dialog.checkOutObjects().indexOf(b)) + L";" + std::to_wstring(kind);
    };
    EXPECT_EQ(dialog.addString.wstr(), record(known, fresh, 8) + L"@" + record(known, pump, -8));
    const auto records = gi_CheckOutLinkRecord::parse(dialog.addString);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].b0, uint32_t(fresh->databaseLoid()));
}

TEST_F(CheckOutSelectionTest, ADocumentCheckedOutBeforeIsCheckedOutAgainForEditing)
{
    earlier->addCheckObject(groupedDoc);
    struct Case {
        int options;
        Names known;
        Names recheck;
    };
    const int base = opt::MajorObjects | opt::Connections | opt::SubObjects;
    const Case cases[] = {
        {base, {"K-1", "DOC-2"}, {}},
        {base | opt::EditDocuments, {"K-1"}, {"DOC-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        gi_CheckOut dialog;
        prepare(dialog, c.options, false);
        dialog.selectObjects();
        dialog.separateKnownObjects();
        EXPECT_EQ(names(dialog.knownObjects()), c.known);
        EXPECT_EQ(names(dialog.recheckObjects()), c.recheck);
        EXPECT_EQ(dialog.fileObjects().indexOf(groupedDoc) >= 0, !c.recheck.empty());
    }
}

TEST_F(CheckOutSelectionTest, ADrawingCheckedOutBeforeComesAgainWithItsCadObjects)
{
    auto* cad = new (PClassObject<zel_XCadObject>::Pointer()) zel_XCadObject;
    cad->setName(zel_UcString(L"C-1"));
    drawing->addXCadObject(cad);
    earlier->addCheckObject(drawing);
    earlier->addCheckObject(cad);
    struct Case {
        int options;
        Names known;
        Names recheck;
    };
    const int base = opt::MajorObjects | opt::Connections;
    const Case cases[] = {
        {base, {"K-1", "D-1", "C-1"}, {}},
        {base | opt::EditDocuments, {"K-1"}, {"D-1", "C-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        gi_CheckOut dialog;
        prepare(dialog, c.options | opt::SubObjects, false);
        // The drawing itself is chosen, so it joins.
        dialog.objects.append(drawing);
        dialog.selectObjects();
        ASSERT_GE(dialog.checkOutObjects().indexOf(cad), 0);
        dialog.separateKnownObjects();
        EXPECT_EQ(names(dialog.knownObjects()), c.known);
        EXPECT_EQ(names(dialog.recheckObjects()), c.recheck);
        EXPECT_EQ(dialog.checkOutObjects().indexOf(cad) >= 0, !c.recheck.empty());
        EXPECT_EQ(dialog.checkOutObjects().indexOf(drawing) >= 0, !c.recheck.empty());
    }
}

TEST_F(CheckOutSelectionTest, NoEarlierSessionKeepsEverythingAndStampsTheProject)
{
    gi_CheckOut dialog;
    prepare(dialog, opt::MajorObjects | opt::Connections | opt::SubObjects, false);
    dialog.clientDbName = vc_String(L"other.out");
    dialog.selectObjects();
    const uint32_t before = dialog.checkOutObjects().count();
    dialog.separateKnownObjects();
    EXPECT_EQ(dialog.checkOutObjects().count(), before);
    EXPECT_EQ(dialog.knownObjects().count(), 0u);
    EXPECT_TRUE(dialog.stampProjectTime);
    dialog.buildLinkString();
    EXPECT_TRUE(dialog.addString.isEmpty());
}

TEST_F(CheckOutSelectionTest, FileSizesAreSummedAndFilesOutsideTheDatabaseNamed)
{
    gi_CheckOut dialog;
    prepare(dialog, opt::MajorObjects | opt::SubObjects, false);
    groupedDoc->setInDatabase(false);
    groupedDoc->setSize(3000);
    report->setSize(2000);
    dialog.selectObjects();
    vc_String names;
    EXPECT_FALSE(dialog.sumDocumentSizes(names));
    EXPECT_EQ(names, vc_String(L"DOC-2 "));
    EXPECT_EQ(dialog.fileSizeKb, (3000 + 2000 + revision->getSize()) / 1024);

    groupedDoc->setInDatabase(true);
    names = vc_String();
    EXPECT_TRUE(dialog.sumDocumentSizes(names));
    EXPECT_TRUE(names.isEmpty());
}

}  // namespace checkout_selection_test
