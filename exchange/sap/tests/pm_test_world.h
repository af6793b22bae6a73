#pragma once
// The world of the plant-maintenance tests: the requisition test world with
// the plant-maintenance properties, the settings keys of the two runs and a
// fake bridge that keeps a log of every pass.
//
// The fake bridge records the arguments of each pass (and the password file
// it was handed) and appends them to calls/<run>.txt, <run> being the name
// of its INIFILE without ".ini"; on a first pass (no "_CONFIRM" mode) it
// copies answers/<run>.txt, when the test wrote one, to sap/<run>-result.txt.

#include "MaintenanceErpInterface.h"
#include "requisition_test_world.h"

#include "zel_LangInterface.h"

#include <filesystem>
#include <string>

namespace pmtest {

class PmTest : public requisitiontest::RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        for (const char* name : {"SAP_UPDATE", "SAP_TRANSFER", "SAP_ERRMSG", "SAP_EQUIPMENT", "TAG", "COLOR"})
            define(name, "ZEL-PIPE", 0);
        define("SAPPM_DEL_CONFIRMED", "QBR-SDEL", 0);
        define("SAP_ERRMSG", "QBR-SDEL", 0);
        const std::string script =
            "#!/bin/sh\n"
            "ini=\"\"; confirm=0\n"
            "for a in \"$@\"; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; MODUS=*_CONFIRM) confirm=1;; esac; done\n"
            "name=$(basename \"$ini\" .ini)\n"
            "'" FAKE_PROGRAM "' bridge-to \"" +
            dir.file("calls") +
            "/pass.txt\" \"$@\"\n"
            "cat \"" +
            dir.file("calls") + "/pass.txt\" >> \"" + dir.file("calls") +
            "/$name.txt\"\n"
            "if [ $confirm = 0 ] && [ -f \"" +
            dir.file("answers") + "/$name.txt\" ]; then cp \"" + dir.file("answers") + "/$name.txt\" \"" +
            dir.file("sap") + "/$name-result.txt\"; fi\n";
        writeFile(bridge(), script);
        std::filesystem::permissions(bridge(), std::filesystem::perms::owner_all);
    }
    std::string extraIni() const override
    {
        return RequisitionTest::extraIni() + "SAP_PM_NEWMOD=pm.ini\nSAP_PM_DELETE=pmdel.ini\n";
    }
    // The parameter file of a run with its own request and result files.
    void pmParameters(const std::string& run, const std::string& extra)
    {
        sap(run + ".ini", "CAEFILE=" + run + "-request.txt\r\nSAPFILE=" + run +
                              "-result.txt\r\nKONFIGFILE=config.txt\r\nDEFAULTFILE=default.txt\r\n" + extra);
    }
    // The text with "<PIPE>" replaced by the type text of the pipes and the
    // LOID marks replaced.
    std::string withTypes(std::string text) const
    {
        const std::string pipe = zel_LangInterface::langStr(vc_String(L"ZEL-PIPE")).asChar();
        for (size_t at = text.find("<PIPE>"); at != std::string::npos; at = text.find("<PIPE>"))
            text.replace(at, 6, pipe);
        return withLoids(text);
    }
    std::string pmGolden(const char* name) const { return withTypes(golden(name)); }

    MaintenanceErpInterface pm;
};

}  // namespace pmtest
