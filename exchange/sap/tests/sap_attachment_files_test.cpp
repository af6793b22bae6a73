// The request and result files of the requisitions with attachment
// positions, the write-back of the attachment positions onto their main
// objects, the error notice, the filter and the personnel number.

#include "sap_attachment_test_world.h"

#include "zel_Project.h"

namespace sap_attachment_files_test {

using sapattachtest::AttachmentWorld;
using sapattachtest::Lines;
using Entries = erppairs::Pairs;

class AttachmentFiles : public AttachmentWorld {
protected:
    void SetUp() override
    {
        AttachmentWorld::SetUp();
        writeSap("assign.txt", "P_loid;LOID\nSAP_BANFN;BANFN\nSAP_BNFPO;BNFPO\nSAP_MATNR;MATNR\nSAP_MENGE;MENGE\n"
                               "SAP_BEDAT;BEDAT\nPLANT_BMK;BMK\nSAP_LTEXT;LTEXT\nSAP_FEHLNR;FEHLNR\nSAP_FEHLER;FEHLER\n"
                               "SAP_WERK;WERK;PLANT_SITE;North\n");
        writeSap("config.txt", "LTEXT;R\nMATNR;RWD\nSECRET;W\n");
        writeSap("default.txt", "MATNR;MAT-0\n");
        erp.readAssignTable(vc_String(sap().c_str()) + L"/assign.txt");
        erp.readConfigTable(vc_String(sap().c_str()) + L"/config.txt");
        erp.readDefaultTable(vc_String(sap().c_str()) + L"/default.txt");
    }
    void TearDown() override
    {
        ow_UserManager::instance()->setCurrentUser(zel_String(""), zel_UcString(L""), L"");
        AttachmentWorld::TearDown();
    }
    vc_String path(const char* name) const { return vc_String((sap() + "/" + name).c_str()); }
    bool write(int runCode, const char* header, Lines& lines)
    {
        return erp.writeAttachmentRequestFile(runCode, nullptr, path("request.txt"), vc_String(header), lines);
    }
    // Reads the result text; the lines' entries, one list per line.
    std::vector<Entries> read(int runCode, const std::string& text, zel_PropertyObject* reference = nullptr)
    {
        writeSap("result.txt", text);
        Lines lines;
        EXPECT_TRUE(erp.readAttachmentResultFile(runCode, reference, path("result.txt"), lines));
        std::vector<Entries> entries;
        for (uint32_t i = 0; i < lines.count(); ++i)
            entries.push_back(lines.entries(i));
        return entries;
    }
    zel_WorldObject* userWithNumber(const wchar_t* number)
    {
        zel_WorldObject* user = make("ZEL-PLNT", L"anna");
        if (number)
            set(user, "Pers_No", number);
        ow_UserManager::instance()->setCurrentUser(db->loidText(user), zel_UcString(L"anna"), L"u-anna");
        return user;
    }
    bool systemDbConnected() { return db->isConnected(db->systemDbName()); }

    ErpInterface erp;
};

// --- the request file -------------------------------------------------------------------------------------

TEST_F(AttachmentFiles, SummedLinesNameTheirMarkingsCopyTheCountAndCarryDateAndMarkingOn)
{
    userWithNumber(L"P-0815");
    Lines lines;
    lines.add({{L"1.0.1,1.0.2", L"SUMLOIDS"},
               {L"2", L"SUM"},
               {L"MAT-1", L"SAP_MATNR"},
               {L"7", L"SAP_MENGE", L"kg"},
               {L"2024-05-01", L"SAP_BEDAT"},
               {L"=A1,=A2", L"PLANT_BMK"},
               {L"", L"SAP_BNFPO_ATTM"},
               {L"hidden", L"SAP_LTEXT"}});
    // No material (the default), no date and no marking: both carried.
    lines.add({{L"1.0.3", L"SUMLOIDS"}, {L"1", L"SUM"}, {L"", L"SAP_MATNR"}});
    lines.append(nullptr);
    // An attachment entry: the carried marking is named again.
    lines.add({{L"1.0.4", L"SUMLOIDS"}, {L"1", L"SUM"}, {L"MAT\n3 ", L"SAP_MATNR"}, {L"20|21", L"sap_bnfpo_attm"}});
    const bool before = systemDbConnected();
    ASSERT_TRUE(write(4, "SUMLOIDS;SUM;MATNR;MENGE;UNIT;bedat;ZPERNR;BMK;LTEXT", lines));
    EXPECT_EQ(readSap("request.txt"), golden("attachment_files_summed_request.txt"));
    EXPECT_EQ(systemDbConnected(), before);
}

TEST_F(AttachmentFiles, OnlyTheDeletionRepeatsALinePerAttachmentPositionAndOnlySummedLinesNameMarkings)
{
    struct Case {
        int runCode;
        const char* expected;
    };
    const Case cases[] = {
        {2, "LOID;BNFPO;BMK\r\n1.0.1;10;=A1\r\n1.0.2;10;=B1\r\n1.0.3;10;=B1\r\n"},
        {8, "LOID;BNFPO;BMK\r\n1.0.1;10;=A1\r\n1.0.1;20;=A1\r\n1.0.1;21;=A1\r\n1.0.2;10;=B1\r\n1.0.3;10;=B1\r\n"},
        {4, "LOID;BNFPO;BMK\r\n1.0.1;10;G\u00fcltig f\u00fcr Kennzeichnungsnummern: =A1\r\n"
            "1.0.2;10;G\u00fcltig f\u00fcr Kennzeichnungsnummern: =B1\r\n1.0.3;10;=B1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runCode);
        Lines lines;
        lines.add(
            {{L"1.0.1", L"P_loid"}, {L"10", L"SAP_BNFPO"}, {L"=A1", L"PLANT_BMK"}, {L"20|21", L"SAP_BNFPO_ATTM"}});
        // An empty attachment entry gives no further line.
        lines.add({{L"1.0.2", L"P_loid"}, {L"10", L"SAP_BNFPO"}, {L"=B1", L"PLANT_BMK"}, {L"", L"SAP_BNFPO_ATTM"}});
        lines.add({{L"1.0.3", L"P_loid"}, {L"10", L"SAP_BNFPO"}});
        ASSERT_TRUE(write(c.runCode, "LOID;BNFPO;BMK", lines));
        EXPECT_EQ(vc_String(readSap("request.txt").c_str()).wstr(), vc_String(c.expected).wstr());
    }
}

TEST_F(AttachmentFiles, WithoutAUserObjectThePersonnelNumberIsEmpty)
{
    ow_UserManager::instance()->setCurrentUser(zel_String(""), zel_UcString(L"anna"), L"u-anna");
    EXPECT_EQ(erp.personnelNumberOfCurrentUser().wstr(), L"");
    userWithNumber(nullptr);
    EXPECT_EQ(erp.personnelNumberOfCurrentUser().wstr(), L"");
    userWithNumber(L"4711");
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    EXPECT_EQ(erp.personnelNumberOfCurrentUser().wstr(), L"4711");
    EXPECT_TRUE(systemDbConnected()) << "a connection made before stays";
    db->disconnectDatabase(db->systemDbName());
}

TEST_F(AttachmentFiles, ARequestFileThatCannotBeMadeIsReportedAndALinkIsReplacedNotFollowed)
{
    Lines lines;
    lines.add({{L"1.0.1", L"P_loid"}});
    EXPECT_FALSE(
        erp.writeAttachmentRequestFile(2, nullptr, path("no-such-folder/request.txt"), vc_String(L"LOID"), lines));
    EXPECT_FALSE(std::filesystem::exists(sap() + "/no-such-folder"));

    const std::string victim = dir.file("victim.txt");
    writeFile(victim, "keep");
    std::filesystem::create_symlink(victim, sap() + "/request.txt");
    ASSERT_TRUE(write(2, "LOID", lines));
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(sap() + "/request.txt"));
    EXPECT_EQ(readSap("request.txt"), "LOID\r\n1.0.1\r\n");
}

// --- the result file --------------------------------------------------------------------------------------

TEST_F(AttachmentFiles, ResultLinesTakeTheReadableCellsWithTheirUnitsAndSkipOnlyComments)
{
    set(project, "PLANT_SITE", L"South");
    // The header is read as such although it looks like a comment; the
    // comment line goes, the empty line stays an empty result line.
    EXPECT_EQ(read(2,
                   "#LOID;MENGE;UNIT;LTEXT;SECRET;WERK\r\n"
                   "1.0.1;5;kg;two|lines;x;W1\r\n"
                   "; a comment\r\n"
                   "\r\n"
                   "1.0.2;a\xc2\xa6"
                   "b;g\r\n",
                   project),
              (std::vector<Entries>{{{L"1.0.1", L"#LOID"}, {L"5", L"SAP_MENGE", L"kg"}, {L"two\nlines", L"SAP_LTEXT"}},
                                    {},
                                    // "¦" is a ";" of the value, which stays whole in its own entry.
                                    {{L"1.0.2", L"#LOID"}, {L"a;b", L"SAP_MENGE", L"g"}}}));
    // The project shows the assignment's value: the column is taken.
    set(project, "PLANT_SITE", L"North");
    EXPECT_EQ(read(2, "LOID;WERK\r\n1.0.1;W1\r\n", project),
              (std::vector<Entries>{{{L"1.0.1", L"P_loid"}, {L"W1", L"SAP_WERK"}}}));
    // Without a reference object every column is taken.
    EXPECT_EQ(read(2, "LOID;WERK\r\n1.0.1;W1\r\n"),
              (std::vector<Entries>{{{L"1.0.1", L"P_loid"}, {L"W1", L"SAP_WERK"}}}));
}

TEST_F(AttachmentFiles, ADeletionAnswerWithoutErrorTextEmptiesTheRequisitionOfItsLine)
{
    const std::vector<Entries> deleted{{{L"1.0.1", L"P_loid"},
                                        {L"", L"SAP_BANFN"},
                                        {L"", L"SAP_BNFPO"},
                                        {L"W1", L"SAP_FEHLNR"},
                                        {L"", L"SAP_FEHLER"},
                                        {L"", L"SAP_BNFPO_ATTM"},
                                        {L"", L"SAP_AFNAM"},
                                        {L"", L"SAP_DATUM"}},
                                       {{L"1.0.2", L"P_loid"},
                                        {L"101", L"SAP_BANFN"},
                                        {L"10", L"SAP_BNFPO"},
                                        {L"E9", L"SAP_FEHLNR"},
                                        {L"locked", L"SAP_FEHLER"}}};
    const std::string answer = "LOID;BANFN;BNFPO;FEHLNR;FEHLER\r\n1.0.1;100;10;W1;\r\n1.0.2;101;10;E9;locked\r\n";
    EXPECT_EQ(read(8, answer), deleted);

    // Other runs, and an answer that lacks one of the four columns, take
    // the lines as they are.
    EXPECT_EQ(read(2, answer)[0], (Entries{{L"1.0.1", L"P_loid"},
                                           {L"100", L"SAP_BANFN"},
                                           {L"10", L"SAP_BNFPO"},
                                           {L"W1", L"SAP_FEHLNR"},
                                           {L"", L"SAP_FEHLER"}}));
    EXPECT_EQ(read(8, "LOID;BANFN;BNFPO;FEHLER\r\n1.0.1;100;10;\r\n"),
              (std::vector<Entries>{
                  {{L"1.0.1", L"P_loid"}, {L"100", L"SAP_BANFN"}, {L"10", L"SAP_BNFPO"}, {L"", L"SAP_FEHLER"}}}));
}

TEST_F(AttachmentFiles, AResultFileThatCannotBeReadGivesNoLines)
{
    Lines lines;
    EXPECT_FALSE(erp.readAttachmentResultFile(2, nullptr, path("missing.txt"), lines));
    EXPECT_EQ(lines.count(), 0u);
}

// --- the write-back of the attachment positions -----------------------------------------------------------

class AttachmentPositions : public AttachmentFiles {
protected:
    void SetUp() override
    {
        AttachmentFiles::SetUp();
        M1 = mainObject("M1", {{"SAP_FEHLNR", L"own"}});
        M2 = mainObject("M2", {});
        A1 = object("ZEL-ATTM", "A1");
        A2 = object("ZEL-ATTM", "A2");
    }
    vc_TokenString* group(const std::string& text) const
    {
        return new vc_TokenString(vc_String(withLoids(text).c_str()), vc_String(L","));
    }
    // The entry of the LOIDs ("<A1>"... marks) under the field name.
    erppairs::Words entry(const std::string& loids, const wchar_t* field) const
    {
        return erppairs::Words(vc_String(withLoids(loids).c_str()).wstr(), field);
    }

    zel_WorldObject *M1 = nullptr, *M2 = nullptr, *A1 = nullptr, *A2 = nullptr;
    struct Groups : vc_Collection<vc_TokenString> {
        ~Groups() override { clearAndDestroy(); }
    } groups;
    Lines results;
};

TEST_F(AttachmentPositions, AnAttachmentsLineIsSoughtFromTheRunningCountOnGoingRound)
{
    // Line 0 answers both attachments, line 2 A1 once more; the search for
    // A1 starts at 1 (after the empty place) and finds line 2, the one for
    // A2 starts at 2 and comes round to line 0.
    results.add({entry("<A1>,<A2>", L"SUMLOIDS"), {L"5", L"SAP_BNFPO"}, {L"E5", L"SAP_FEHLNR"}});
    results.add({entry("<M1>", L"P_loid")});
    results.add({entry("<A1>", L"P_loid"), {L"6", L"SAP_BNFPO"}, {L"7", L"sap_bnfpo"}, {L"broken", L"SAP_FEHLER"}});
    groups.append(nullptr);
    groups.append(group("<M1>,<A1>,<A2>"));
    erp.writeAttachmentPositions(nullptr, results, groups);
    EXPECT_EQ(valueOf(M1, "SAP_BNFPO_ATTM"), L"7|5");
    EXPECT_EQ(valueOf(M1, "SAP_FEHLNR"), L"own / " + loidOf(A2) + L": E5");
    EXPECT_EQ(valueOf(M1, "SAP_FEHLER"), loidOf(A1) + L": broken");
}

TEST_F(AttachmentPositions, AMainObjectThatIsNotFoundCountsOnceAndAnUnansweredAttachmentAddsNothing)
{
    results.add({entry("<A2>", L"P_loid"), {L"a", L"SAP_BNFPO"}});
    results.add({entry("<A2>", L"P_loid"), {L"b", L"SAP_BNFPO"}});
    groups.append(group("9.9.9,<A1>,<A1>"));
    groups.append(group("<M2>,<A2>,<A1>"));
    erp.writeAttachmentPositions(nullptr, results, groups);
    // The count stands at 1 for A2: line 1. A1 has no line.
    EXPECT_EQ(valueOf(M2, "SAP_BNFPO_ATTM"), L"b");
}

TEST_F(AttachmentPositions, AnAttachmentLineWithoutPositionAddsAnEmptyPosition)
{
    set(M1, "SAP_BNFPO_ATTM", L"20");
    results.add({entry("<A1>", L"P_loid"), {L"", L"SAP_BNFPO"}});
    groups.append(group("<M1>,<A1>"));
    erp.writeAttachmentPositions(nullptr, results, groups);
    EXPECT_EQ(valueOf(M1, "SAP_BNFPO_ATTM"), L"20|");
}

// --- the error notice and the filter ----------------------------------------------------------------------

TEST_F(AttachmentFiles, OneNoticeWhateverTheNumberOfErrors)
{
    struct Case {
        const char* name;
        std::vector<Entries> lines;
        size_t notices;
    };
    const Case cases[] = {
        {"no error", {{{L"1.0.1", L"P_loid"}, {L"", L"SAP_FEHLNR"}, {L"", L"SAP_FEHLER"}}}, 0},
        {"an error text", {{{L"1.0.1", L"P_loid"}, {L"bad", L"SAP_FEHLER"}}}, 1},
        {"errors on two lines",
         {{{L"1.0.1", L"P_loid"}, {L"E1", L"SAP_FEHLNR"}}, {{L"1.0.2", L"P_loid"}, {L"E2", L"SAP_FEHLNR"}}},
         1},
        {"a name in lower case", {{{L"1.0.1", L"P_loid"}, {L"E1", L"sap_fehlnr"}}}, 1},
        {"an error under another name", {{{L"1.0.1", L"P_loid"}, {L"E1", L"FEHLNR"}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        Lines results;
        for (const Entries& line : c.lines)
            results.add(line);
        erp.reportTransferErrors(results);
        EXPECT_EQ(recorder.events.size(), c.notices);
    }
}

TEST_F(AttachmentFiles, TheFilterTakesTheFailingObjectsOutOfTheCallersCollectionInOrder)
{
    zel_WorldObject* P1 = object("ZEL-PIPE", "P1");
    zel_WorldObject* P2 = object("ZEL-PIPE", "P2");
    zel_WorldObject* P3 = object("ZEL-PIPE", "P3");
    set(P1, "DESCRIPTION", L"a");
    set(P2, "DESCRIPTION", L"b");
    set(P3, "DESCRIPTION", L"a");
    auto objects = collection({P1, P2, nullptr, P3});
    erp.removeFilteredObjects(objects, zel_String("DESCRIPTION:EQUAL:a"));
    EXPECT_EQ(namesOf(objects), L"P1,P3");
}

}  // namespace sap_attachment_files_test
