#pragma once
// The revision dialogs' tests on a stored project with a folder on disk and
// the report utility's world (report documents made from definition
// objects, RTF templates below a report folder): the export folder and the
// meta-report templates of the configuration, a pipe with a report, the
// golden files beside the tests.

#include "../../reports/tests/report_util_support.h"

#include "info_test_support.h"
#include "kit.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace revisiontest {

// The error manager of the tests: what was shown and what was reported.
class RevisionErrors : public reportutiltest::RecordingErrors {
public:
    void report(const zel_UcString& text) override { reported.push_back(text.asWChar()); }
    // A warning's line carries the user and the time: the form the dialogs'
    // warnings take.
    void reportWarning(const wchar_t* text) override { warnings.push_back(text != nullptr ? text : L""); }
    void showMessage(const wchar_t* text) override { messages.push_back(text != nullptr ? text : L""); }
    std::vector<std::wstring> reported;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> messages;
};

class RevisionWorld : public reportutiltest::ReportUtilTest {
protected:
    void SetUp() override
    {
        ReportUtilTest::SetUp();
        ow_GlobalContext::instance().setErrorManager(&recorder);
        std::filesystem::create_directories(dir.file("tmp"));
        for (zel_WorldObject* definition : {reportDefinition, temporaryDefinition})
            definition->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"0"), false);
        // The meta reports name the object they describe.
        for (const char* folder : {"cfg/metaobject/", "cfg/metadrawing/"}) {
            writeFile(dir.file(std::string(folder) + "start.tpl"), "APP_TEMPLATE=meta.rtf\nAPP_EXTENTION=rtf\n");
            writeFile(dir.file(std::string(folder) + "meta.rtf"), "{\\rtf1\\ansi Meta $P_name$\\par}");
        }
        configure("");
    }
    // The settings of the tests; lines of section REVISION_EXPORT given
    // first stand before (and so above) the tests' own.
    void configure(const std::string& revisionExport, const std::string& exportPath = "<default>",
                   const std::string& more = "")
    {
        const std::string path = exportPath == "<default>" ? dir.file("export") : exportPath;
        rewriteIni("REPORT_PATH=" + dir.file("report") + "\nTEMP_PATH=" + dir.file("tmp") + "\nGLOBAL_CFG_PATH=" +
                   dir.file("cfg") + "\nVRF_PATH=" + infotest::layerLayouts() + "\nMAIL_OUTBOX=" + dir.file("outbox") +
                   "\n" + more + "[REVISION_EXPORT]\n" + revisionExport + "EXPORTPATH=" + path +
                   "\nMETAREPORT_OBJECT=metaobject\\start.tpl\nMETAREPORT_DRAWING=metadrawing\\start.tpl\n");
    }
    zel_WorldObject* pipe(const wchar_t* name, const wchar_t* fullCode)
    {
        zel_WorldObject* made = world("ZEL-PIPE");
        made->setName(zel_UcString(name));
        made->setPropertyText(vc_String(L"P_name"), vc_String(name), false);
        if (fullCode != nullptr)
            made->setPropertyText(vc_String(L"SC_FULLCODE"), vc_String(fullCode), false);
        return made;
    }
    // A report of the object (a "ZEL-REPO" document below it) with a file.
    ow_Document* reportOf(zel_PropertyObject* owner, const wchar_t* name, const wchar_t* file, const char* bytes)
    {
        ow_Document* made = document("ZEL-REPO", file, bytes);
        made->setPropertyText(vc_String(L"P_name"), vc_String(name), false);
        owner->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    std::string exportFile(const std::string& name) const { return dir.file("export/" + name); }
    static std::string native(const std::wstring& path) { return win::ToOsPath(win::ToNativePath(path)); }
    static std::string fixture(const std::string& name)
    {
        return dbtest::readBytes(
            (std::filesystem::path(infotest::layerLayouts()).parent_path() / "checkout/tests/fixtures/revision" / name)
                .string());
    }
    static std::wstring lang(const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); }
    // Whether the warning of the key went to the error file as a warning
    // and was shown to the user.
    bool warned(const wchar_t* key) const
    {
        const std::wstring text = lang(key);
        auto holds = [&text](const std::vector<std::wstring>& lines) {
            return std::find(lines.begin(), lines.end(), text) != lines.end();
        };
        return holds(recorder.warnings) && holds(recorder.messages);
    }
    static VWindow* topControl(const wchar_t* name)
    {
        auto* dialog = kit_cast<zel_InfoObject>(VWindow::fromHandle(ui::Core::instance().topModal()));
        return dialog != nullptr ? dialog->findControl(vc_String(name)) : nullptr;
    }
    RevisionErrors recorder;
};

}  // namespace revisiontest
