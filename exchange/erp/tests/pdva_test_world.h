#pragma once
// The world of the PDV-A tests: the pipes of the list test world (PL, the
// plant, with P1 and P2 under it; E without a major) with the PDV-A
// properties defined, the ERP section of the INI file with three PDV-A
// commands (structure, project and object run) whose files lie in the
// exchange folder "pdva", a fixed GUID and clock for the file names, an error
// manager that records what the runs show, and a fake command file.
//
// The fake command file is a shell script: it records its arguments into
// args.txt, copies answer/result.txt (when the test wrote one) to the
// result file and every other file of answer/ into the result file's folder;
// when the file "die" exists it kills itself before doing any of that, and
// when the file "linger" exists it goes on running for 20 seconds after it.

#include "owu_VSKRPDVA.h"

#include "../../reports/lists/tests/list_test_world.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace pdvatest {

namespace fs = std::filesystem;

inline std::string narrow(const std::wstring& text)
{
    return vc_String(text).asChar();
}

// The GUID digits and the time of the run's file names.
class FixedStamps : public owu_VSKRPDVA::Stamps {
public:
    vc_String guidDigits() override
    {
        ++guids;
        return vc_String(guid.c_str());
    }
    bool localTime(std::tm& now) override
    {
        if (!clockWorks)
            return false;
        now = std::tm{};
        now.tm_year = 2026 - 1900;
        now.tm_mon = 11;
        now.tm_mday = 20;
        now.tm_hour = 15;
        now.tm_min = 4;
        now.tm_sec = 5;
        return true;
    }
    std::wstring guid = L"0123456789ABCDEF0123456789ABCDEF";
    bool clockWorks = true;
    int guids = 0;
};

// The prefix the fixed stamps give.
inline const std::string kPrefix = "0123456789ABCDEF0123456789ABCDEF20261220150405_";

// Every wait text, message and question of a run, in order.
class Recorder : public zel_ErrorManager {
public:
    void beginWait(const wchar_t* text) override { events.push_back("begin " + narrow(text)); }
    void waitProgress(const wchar_t* text, int32_t step) override
    {
        events.push_back(std::to_string(step) + " " + narrow(text));
    }
    void waitText(const wchar_t* text) override { events.push_back("end " + narrow(text)); }
    void showMessage(const wchar_t* text) override { events.push_back("message " + narrow(text)); }
    // The wait display's cancel: asked while the command file runs.
    bool waitCancelled() override { return cancel; }
    bool askText(const vc_String& question, vc_String& answer, int32_t) override
    {
        events.push_back("ask " + std::string(question.asChar()));
        if (reply.empty())
            return false;
        answer = vc_String(reply.c_str());
        return true;
    }
    std::vector<std::string> events;
    std::string reply;
    bool cancel = false;
};

// The wait text the runs show for a key.
inline std::string wait(const char* key)
{
    std::string text = zel_LangInterface::langStr(vc_String(key)).asChar();
    return text.size() < 40 ? std::string(zel_LangInterface::langStr(vc_String(text.c_str())).asChar()) : text;
}

inline std::string lang(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key)).asChar();
}

class PdvaTest : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        fs::create_directories(pdvaFolder());
        fs::create_directories(dir.file("answer"));
        for (const char* type : {"ZEL-PIPE", "ZEL-PLNT"})
            for (const char* name : {"PDVA_STATE", "PDVA_SENT", "MEDIUM", "MATERIAL"})
                define(name, type, 0);
        for (zel_WorldObject* o : {PL, P1, P2, E}) {
            set(o, "PDVA_STATE", L"old");
            set(o, "PDVA_SENT", L"0");
            set(o, "MEDIUM", L"water");
        }
        set(P2, "MEDIUM", L"oil");
        set(project, "PROJECT_NO", L"4711");

        const std::string d = dir.path();
        writeFile(script(), "#!/bin/sh\n"
                            "if [ -f '" +
                                d +
                                "/die' ]; then kill -9 $$; fi\n"
                                "printf '[%s]\\n' \"$0\" \"$@\" > '" +
                                d +
                                "/args.txt'\n"
                                "for f in '" +
                                d +
                                "/answer/'*; do\n"
                                "  [ -f \"$f\" ] || continue\n"
                                "  case \"$(basename \"$f\")\" in\n"
                                "    result.txt) cp \"$f\" \"$2\" ;;\n"
                                "    *) cp \"$f\" \"$(dirname \"$2\")/\" ;;\n"
                                "  esac\n"
                                "done\n"
                                "if [ -f '" +
                                d + "/linger' ]; then sleep 20; fi\n");
        pdva("assign.txt", "P_loid;LOID\r\nDESCRIPTION;TEXT\r\n");
        pdva("config.txt", "LOID;RW\r\nTEXT;RW\r\nMATERIAL;RWD\r\nCOUNT;W\r\n");
        pdva("default.txt", "MATERIAL;steel\r\n");

        previousStamps = owu_VSKRPDVA::setStamps(&stamps);
        ow_GlobalContext::instance().setErrorManager(&recorder);
        ErpInterface::forgetCustomCommands();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        owu_VSKRPDVA::setStamps(previousStamps);
        ErpInterface::forgetCustomCommands();
        ListTest::TearDown();
    }
    std::string extraIni() const override
    {
        return ListTest::extraIni() + "[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + pdvaFolder() +
               "\nMENU_SAP_CMD_PDVACMD1=cmd1.par\nMENU_SAP_CMD_PDVACMD2=cmd2.par\nMENU_SAP_CMD_PDVAOBJ=cmd3.par\n"
               "PDVA_COMMAND_FILE=" +
               (commandFileEntry.empty() ? script() : commandFileEntry) + "\n" + moreSettings;
    }

    std::string pdvaFolder() const { return dir.file("pdva"); }
    std::string script() const { return dir.file("Voskare2Pdva.cmd"); }
    // A file of the exchange folder: written, or its path and bytes.
    void pdva(const std::string& name, const std::string& bytes) { writeFile(pdvaPath(name), bytes); }
    std::string pdvaPath(const std::string& name) const { return pdvaFolder() + "/" + name; }
    std::string pdvaFile(const std::string& name) const { return readFile(pdvaPath(name)); }
    // A file of the run's own, named with the prefix.
    std::string runFile(const std::string& name) const { return pdvaFile(kPrefix + name); }
    // What the fake command file answers: the result file and further files.
    void answer(const std::string& name, const std::string& bytes)
    {
        writeFile(dir.file("answer/" + name), withLoids(bytes));
    }

    std::string loid(zel_PropertyObject* object) const { return db->loidText(object).asChar(); }
    std::vector<std::pair<const char*, zel_PropertyObject*>> marks() const
    {
        return {{"<PRJ>", project}, {"<PL>", PL}, {"<P1>", P1}, {"<P2>", P2}, {"<E>", E}};
    }
    std::string withLoids(std::string text) const
    {
        for (const auto& [mark, object] : marks())
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, std::strlen(mark), loid(object));
        return text;
    }
    std::string withMarks(std::string text) const
    {
        for (const auto& [mark, object] : marks()) {
            const std::string id = loid(object);
            for (size_t at = text.find(id); !id.empty() && at != std::string::npos; at = text.find(id))
                text.replace(at, id.size(), mark);
        }
        return text;
    }
    // A golden file of the fixtures, its "<PREFIX>" marks replaced by the prefix.
    static std::string golden(const std::string& name)
    {
        std::string text = readFile((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
        for (size_t at = text.find("<PREFIX>"); at != std::string::npos; at = text.find("<PREFIX>"))
            text.replace(at, 8, kPrefix);
        return text;
    }
    static std::string value(zel_PropertyObject* o, const char* name) { return narrow(valueOf(o, name)); }
    // The number of the command of that key in the process-wide list.
    int32_t numberOf(const char* key)
    {
        ErpInterface erp;
        vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
        for (uint32_t i = 0; i < commands.count(); ++i)
            if (commands.at(i)->key == vc_String(key))
                return commands.at(i)->number;
        ADD_FAILURE() << "no command " << key;
        return -1;
    }
    // Runs the command of that key over the objects.
    bool run(const char* key, vc_Collection<zel_PropertyObject>& objects)
    {
        const int32_t number = numberOf(key);
        return pdvaObject.runCommand(objects, number);
    }
    static vc_Collection<zel_PropertyObject>& list(std::initializer_list<zel_PropertyObject*> objects)
    {
        static vc_Collection<zel_PropertyObject> held;
        held.clear();
        for (zel_PropertyObject* object : objects)
            held.append(object);
        return held;
    }
    // The names of the files in the exchange folder, sorted.
    std::vector<std::string> exchangeFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(pdvaFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Further ERP settings, and the command file entry (empty: the fake script).
    std::string moreSettings;
    std::string commandFileEntry;
    FixedStamps stamps;
    owu_VSKRPDVA::Stamps* previousStamps = nullptr;
    Recorder recorder;
    owu_VSKRPDVA pdvaObject;
};

}  // namespace pdvatest
