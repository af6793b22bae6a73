// Whole databases to stream files and back through the build's stream tool:
// an export read back by an import gives the same objects, the profile file
// beside the export byte for byte, and tools that fail leave nothing made.

#include "database_transfer_world.h"

#include <fstream>
#include <sstream>

namespace database_stream_test {

using nettest::Lines;
using nettest::TransferTest;

TEST_F(TransferTest, ImportSizeAddsATenthAtMostAHundred)
{
    const struct {
        int fileMiB;
        int wanted;
    } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 11}, {251, 276}, {999, 1098}, {1000, 1100}, {2001, 2101}};
    for (const auto& c : cases)
        EXPECT_EQ(zel_DbNetworkInfo::importSizeMiB(c.fileMiB), c.wanted) << c.fileMiB;
}

TEST_F(TransferTest, AnExportReadBackGivesTheSameObjects)
{
    ow_DbNetwork* source = makeSource("plant", {"pump P-1", "valve V-7", "tank T-2"});
    const std::string file = dir.file("out/plant");
    ::mkdir(dir.file("out").c_str(), 0755);

    // The session is stored first; the chosen name has no extension: ".db"
    // is added, the profile is ".be".
    core().script().answer(6).answerText(1, vc_String(file.c_str()).wstr());
    run(source, &zel_DbNetworkInfo::exportDatabase);
    EXPECT_TRUE(core().script().empty());
    ASSERT_TRUE(fileExists(file + ".db"));
    ASSERT_TRUE(fileExists(file + ".be"));
    EXPECT_FALSE(db->isConnected(vc_String(local("plant.prj").c_str()))) << "the export disconnects again";
    EXPECT_EQ(std::string(db->projectDbName().asChar()), "work.prj");

    // The profile file holds the database's own backend profile.
    NameValueList stored;
    db->readBackendProfile(vc_String(local("plant.prj").c_str()), &stored);
    NameValueList written;
    ASSERT_TRUE(db->loadBackendProfileFile(vc_String((file + ".db").c_str()), &written));
    EXPECT_EQ(pairs(written), pairs(stored));
    EXPECT_FALSE(pairs(written).empty());

    core().script().answerText(1, vc_String((file + ".db").c_str()).wstr()).answerText(1, L"copy");
    zel_DbNetworkInfo info;
    info.setPopupEntry(group);
    vc_String made;
    EXPECT_TRUE(info.importDatabase(nullptr, nullptr, made, false, nullptr));
    EXPECT_EQ(std::string(made.asChar()), local("copy.prj"));
    EXPECT_TRUE(core().script().empty());
    EXPECT_EQ(objectsOf("copy.prj"), objectsOf("plant.prj"));
    EXPECT_EQ(objectsOf("copy.prj").size(), 3u);

    // The copy's root project took its new name, a fresh path and the
    // values of its own network entry.
    const RootValues root = rootOf("copy.prj");
    EXPECT_EQ(root.name, local("copy.prj"));
    EXPECT_EQ(root.dbName, local("copy.prj"));
    EXPECT_EQ(root.path, "copy_prj_" + host()) << "derived anew from the new name";
    ow_DbNetwork* entry = databaseEntry(group, local("copy.prj"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(root.dbid, std::string(entry->getPropertyValue(L"P_dbid").asChar()));
    EXPECT_NE(root.dbid, rootOf("plant.prj").dbid);
    EXPECT_FALSE(db->isConnected(vc_String(local("copy.prj").c_str())));
}

TEST_F(TransferTest, TheExportAsksToStoreTheSessionBeforeItAsksForTheFile)
{
    ow_DbNetwork* source = makeSource("plant", {"pump P-1"});
    ::mkdir(dir.file("out").c_str(), 0755);
    const std::wstring question = zel_LangInterface::langStr(L"YESNO_SAVEDATAQUEST").wstr();
    const struct {
        const char* what;
        int answer;
        bool exported;
    } cases[] = {
        // No: the export does not begin, no file is asked for.
        {"no", 7, false},
        // Yes: the session is stored, then the file is asked for.
        {"yes", 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file(std::string("out/") + c.what);
        const std::size_t boxes = core().messageBoxes().size();
        const std::size_t questions = core().questions().size();
        core().script().answer(c.answer);
        if (c.exported)
            core().script().answerText(1, vc_String(file.c_str()).wstr());
        run(source, &zel_DbNetworkInfo::exportDatabase);
        EXPECT_TRUE(core().script().empty());
        ASSERT_EQ(core().messageBoxes().size(), boxes + 1);
        EXPECT_EQ(core().messageBoxes()[boxes].text, question);
        EXPECT_EQ(core().questions().size(), questions) << "the file is chosen, no other question is asked";
        EXPECT_EQ(fileExists(file + ".db"), c.exported);
        EXPECT_EQ(fileExists(file + ".be"), c.exported);
    }
}

TEST_F(TransferTest, TheProfileFileByteForByte)
{
    NameValueList profile;
    profile.add("sysvol", "2047M\tsystem");
    profile.add("logging", "on");
    profile.add("db_timeout", "180");
    const std::string file = dir.file("golden.db");
    db->saveBackendProfileFile(vc_String(file.c_str()), &profile);
    const std::string golden = dbtest::readBytes(std::string(OBJINFO_FIXTURES) + "/profile.be");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(dbtest::readBytes(dir.file("golden.be")), golden);
}

TEST_F(TransferTest, AStreamFileWithItsProfileBesideWinsOverTheCallers)
{
    useRecordingStreamTool("printf '3 class instance streamed\\n'");
    const std::string file = dir.file("plant.db");
    dbtest::writeBytes(file, std::string(3 * 1024 * 1024, 'x'));
    NameValueList beside;
    beside.add("extent_size", "7");
    db->saveBackendProfileFile(vc_String(file.c_str()), &beside);
    NameValueList given;
    given.add("extent_size", "3");

    core().script().answerText(1, L"restored");
    zel_DbNetworkInfo info;
    info.setPopupEntry(group);
    vc_String made;
    EXPECT_TRUE(info.importDatabase(nullptr, file.c_str(), made, true, &given));
    NameValueList profile;
    db->readBackendProfile(made, &profile);
    EXPECT_EQ(valueOf(profile, "extent_size"), "7");
    EXPECT_EQ(recordedCalls(), (Lines{"vstream", "-i", "-d", local("restored.prj"), file, "--"}))
        << "one word per argument, never one command text";
}

TEST_F(TransferTest, AFailedStreamInLeavesNoDatabase)
{
    const struct {
        const char* what;
        const char* prints;
        bool userChosen;
        std::wstring shown;
    } cases[] = {
        {"an error line, file given", "printf 'vstream: error: the stream file is damaged\\n'", false,
         L"Import failed\r\n\r\nvstream: error: the stream file is damaged"},
        {"an error line, file chosen", "printf 'first error line here\\n3 class instance streamed\\nsecond error\\n'",
         true, L"Import failed\r\n\r\nsecond error"},
        {"no line at all", "exit 1", false,
         L"Import failed\r\n\r\nNo success message '<x> class instance streamed' received from VSTREAM."},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useRecordingStreamTool(c.prints);
        const std::string file = dir.file("in.db");
        dbtest::writeBytes(file, "data");
        const std::wstring name = L"failed" + std::to_wstring(++n);
        if (c.userChosen)
            core().script().answerText(1, vc_String(file.c_str()).wstr());
        core().script().answerText(1, name).answer(mfc_info::kFirstButton);
        zel_DbNetworkInfo info;
        info.setPopupEntry(group);
        vc_String made;
        EXPECT_FALSE(info.importDatabase(nullptr, c.userChosen ? nullptr : file.c_str(), made, false, nullptr));
        EXPECT_TRUE(made.isEmpty());
        EXPECT_TRUE(core().script().empty());
        ASSERT_FALSE(core().questions().empty());
        EXPECT_EQ(core().questions().back().question.text, c.shown);
        const std::string full = vc_String(name.c_str()).asChar() + std::string(".prj");
        EXPECT_FALSE(exists(full)) << "the half-made database went again";
        EXPECT_EQ(databaseEntry(group, local(full)), nullptr) << "and its entry";
    }
}

TEST_F(TransferTest, StreamOutOptionsAndTheSuccessRule)
{
    const struct {
        const char* what;
        const char* size;
        const char* prints;
        bool result;
        Lines limit;
        std::wstring shown;
    } cases[] = {
        {"success line, no limit set", "", "printf '2 class instance streamed\\n'", true, {}, L""},
        {"a limit of 5", "5", "printf '2 class instance streamed\\n'", true, {"-n", "5"}, L""},
        {"a negative limit adds none", "-1", "printf '2 class instance streamed\\n'", true, {}, L""},
        {"a limit that is no number is left out", "abc", "printf '2 class instance streamed\\n'", true, {}, L""},
        {"success and an error line",
         "",
         "printf '2 class instance streamed\\nvstream: error: disk full\\n'",
         false,
         {},
         L"Export failed\r\n\r\nvstream: error: disk full"},
        {"two error lines: the first is shown",
         "",
         "printf 'a first error\\na second error\\n2 class instance streamed\\n'",
         false,
         {},
         L"Export failed\r\n\r\na first error"},
        {"neither line",
         "",
         "printf 'done\\n'",
         false,
         {},
         L"Export failed\r\n\r\nNo success message '<x> class instance streamed' received from VSTREAM."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSettings(std::string("VERSANT_VSTREAM_SIZE=") + c.size + "\n");
        useRecordingStreamTool(c.prints);
        if (!c.shown.empty())
            core().script().answer(mfc_info::kFirstButton);
        zel_DbNetworkInfo info;
        info.setPopupEntry(group);
        zel_String file(dir.file("out.db").c_str());
        const std::size_t asked = core().questions().size();
        EXPECT_EQ(info.streamOutDatabase(vc_String(L"plant.prj"), file, nullptr), c.result);
        Lines expected{"vstream", "-o", "-d", "plant.prj"};
        expected.insert(expected.end(), c.limit.begin(), c.limit.end());
        expected.push_back(dir.file("out.db"));
        expected.push_back("--");
        EXPECT_EQ(recordedCalls(), expected);
        if (c.shown.empty()) {
            EXPECT_EQ(core().questions().size(), asked);
        } else {
            ASSERT_EQ(core().questions().size(), asked + 1);
            EXPECT_EQ(core().questions().back().question.text, c.shown);
        }
    }
    // An empty stream file becomes a temporary ".db" file.
    useRecordingStreamTool("printf '2 class instance streamed\\n'");
    zel_DbNetworkInfo info;
    info.setPopupEntry(group);
    zel_String file;
    EXPECT_TRUE(info.streamOutDatabase(vc_String(L"plant.prj"), file, nullptr));
    const std::string temporary = file.asChar();
    EXPECT_EQ(temporary.substr(temporary.size() - 3), ".db");
    ::unlink(temporary.c_str());
}

}  // namespace database_stream_test
