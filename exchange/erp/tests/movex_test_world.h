#pragma once
// The test world of the Movex exchange: the stored project of the catalogue
// tests with its articles, an ERP section whose default folder is "sap" of
// the scratch folder and whose entries name the four runs' parameter files
// there, a bridge program written by the test (a shell script that records
// its arguments and copies a prepared answer to the result file), an error
// manager that records the wait display, messages, questions and tables,
// and a selector library that records the item numbers it is given.

#include "catalog_test_world.h"

#include "owu_KM_VSKRMOVEX.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "zel_ErrorManager.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace movextest {

using namespace catalogtest;
namespace fs = std::filesystem;

// The object's name, "-" for none.
inline std::string nameOfObject(zel_PropertyObject* object)
{
    if (!object)
        return "-";
    const zel_UcString name = object->name();
    return name.asWChar() ? narrow(name.asWChar()) : "";
}

// Every wait text, message, question and table of a run, in order.
class MovexRecorder : public zel_ErrorManager {
public:
    void beginWait(const wchar_t* text) override { events.push_back("begin " + narrow(text)); }
    void waitProgress(const wchar_t* text, int32_t step) override
    {
        events.push_back(std::to_string(step) + " " + narrow(text));
    }
    void waitText(const wchar_t* text) override { events.push_back("end " + narrow(text)); }
    void showMessage(const wchar_t* text) override { events.push_back("message " + narrow(text)); }
    // The wait display's cancel: asked while the bridge runs.
    bool waitCancelled() override
    {
        ++cancelAsks;
        return cancel;
    }
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        const wchar_t* argument = va_arg(args, const wchar_t*);
        va_end(args);
        events.push_back("message " + narrow(format) + " <" + narrow(argument) + ">");
    }
    bool askText(const vc_String& question, vc_String& answer, int32_t) override
    {
        events.push_back("ask " + std::string(question.asChar()));
        if (!reply)
            return false;
        answer = vc_String(reply);
        return true;
    }
    bool askYesNo(zel_UcString question) override
    {
        events.push_back("question " + narrow(question.asWChar()));
        return yes;
    }
    void showObjectList(const wchar_t* title, vc_Collection<zel_PropertyObject>& objects) override
    {
        std::string names;
        for (uint32_t i = 0; i < objects.count(); ++i)
            names += (i ? "," : "") + nameOfObject(objects.at(i));
        events.push_back("table " + narrow(title) + ": " + names);
    }
    std::vector<std::string> events;
    const wchar_t* reply = nullptr;
    bool yes = false;
    bool cancel = false;
    int cancelAsks = 0;
};

// A selector library that also keeps the item numbers of each call.
class NumberRecorder : public RecordingLibrary {
public:
    int updateMovexItemId(const wchar_t* catalogId, const vc_Collection<vc_String>& entryIds,
                          const vc_Collection<vc_String>& typeCodes, const CatalogSelectorUser& user,
                          const vc_Collection<vc_String>& itemNumbers) override
    {
        RecordingLibrary::updateMovexItemId(catalogId, entryIds, typeCodes, user, itemNumbers);
        numbers.push_back(textsOf(itemNumbers));
        return 0;
    }
    std::vector<std::vector<std::string>> numbers;
};

class MovexTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        fs::create_directories(sapFolder());
        ow_GlobalContext::instance().setErrorManager(&recorder);
        ow_UserManager::instance()->setCurrentUser(zel_String(""), zel_UcString(L"anna"), L"u-anna");
        writeBridge();
    }
    void TearDown() override
    {
        ow_UserManager::instance()->setCurrentUser(zel_String(""), zel_UcString(L""), L"");
        ow_GlobalContext::instance().setErrorManager(nullptr);
        CatalogTest::TearDown();
    }
    std::string extraIni() const override
    {
        return CatalogTest::extraIni() + "[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + sapFolder() +
               "\nMOVEX_KM_PJST=pjst.par\nMOVEX_KM_ITEM=" + itemEntry +
               "\nMOVEX_KM_EXEC=exec.par\nMOVEX_KM_PROD=prod.par\n" + "MOVEX_BRIDGE_PROGRAM=" + bridgeSetting + "\n";
    }
    std::string sapFolder() const { return dir.file("sap"); }
    std::string sap(const std::string& name) const { return sapFolder() + "/" + name; }
    vc_String sapPath(const std::string& name) const { return vc_String(sap(name).c_str()); }
    void writeSap(const std::string& name, const std::string& text) const { writeBytes(sap(name), text); }

    // The bridge: records one argument a line into "argv.txt" and copies
    // "answer.txt", when there is one, to "result.txt"; then, when the file
    // "linger" exists, goes on running for 20 seconds.
    void writeBridge()
    {
        bridgeSetting = sap("bridge.sh");
        writeBytes(bridgeSetting, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + sap("argv.txt") +
                                      "'\nif [ -f '" + sap("answer.txt") + "' ]; then cp '" + sap("answer.txt") +
                                      "' '" + sap("result.txt") + "'; fi\nif [ -f '" + sap("linger") +
                                      "' ]; then sleep 20; fi\n");
        fs::permissions(bridgeSetting, fs::perms::owner_all);
        rewriteIni("");
    }
    // The answer the bridge leaves, with the LOIDs in place of <A>, <B>...
    void answer(const std::string& text) { writeSap("answer.txt", withLoids(text)); }

    std::string loidOf(zel_PropertyObject* object) const { return theDatabase().loidText(object).asChar(); }
    std::string withLoids(std::string text) const
    {
        for (const auto& [mark, object] : marks)
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), loidOf(object));
        return text;
    }
    std::string withMarks(std::string text) const
    {
        for (const auto& [mark, object] : marks) {
            const std::string loid = loidOf(object);
            for (auto at = text.find(loid); at != std::string::npos; at = text.find(loid))
                text.replace(at, loid.size(), mark);
        }
        return text;
    }
    // Names the object "<name>" in answers and files.
    void mark(const std::string& name, zel_PropertyObject* object) { marks.emplace_back("<" + name + ">", object); }

    static std::string golden(const char* name)
    {
        return readBytes((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
    }
    static std::string value(zel_PropertyObject* o, const char* name) { return narrow(valueOf(o, name)); }
    // The text a wait step shows for its key.
    static std::string wait(const char* key)
    {
        std::string text = lang(key);
        return text.size() < 40 ? lang(text.c_str()) : text;
    }
    static vc_Collection<zel_PropertyObject> listOf(std::initializer_list<zel_PropertyObject*> objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* o : objects)
            list.append(o);
        return list;
    }
    static std::vector<std::string> namesOf(const vc_Collection<zel_PropertyObject>& objects)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < objects.count(); ++i)
            names.push_back(nameOfObject(objects.at(i)));
        return names;
    }

    std::string bridgeSetting;
    std::string itemEntry = "item.par";  // the item run's settings entry
    std::vector<std::pair<std::string, zel_PropertyObject*>> marks;
    MovexRecorder recorder;
    owu_KM_VSKRMOVEX movex;
};

}  // namespace movextest
