// The as-built tests' world (as_built_world.h).
#include "as_built_world.h"

#include "cm_AsBuildExportToDocmentum.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "zel_ChangeNotices.h"
#include "zel_LangInterface.h"

#include <regex>
#include <sstream>

namespace asbuilttest {

bool FakeOffice::exportPdf(Program, const std::wstring& document, const std::wstring& pdfFile)
{
    calls.push_back("export " + narrow(win::SplitPath(document).name));
    int width = 0, height = 0;
    std::istringstream size(readFile(narrow(win::ToNativePath(document))));
    size >> width >> height;
    if (width <= 0 || height <= 0)
        return false;
    return win::WriteFileAtomically(win::ToNativePath(pdfFile), onePagePdf(width, height));
}

std::string onePagePdf(int width, int height)
{
    const std::string box = "0 0 " + std::to_string(width) + " " + std::to_string(height);
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + box + "] /Contents 4 0 R /Resources << >> >>",
        "<< /Length 0 >>\nstream\n\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::vector<std::string> pageSizes(const std::string& pdf)
{
    std::vector<std::string> sizes;
    const std::string text = readFile(pdf);
    static const std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    for (std::sregex_iterator it(text.begin(), text.end(), box), end; it != end; ++it)
        sizes.push_back((*it)[1].str() + " " + (*it)[2].str());
    return sizes;
}

std::string AsBuiltTest::extraIni() const
{
    return "GLOBAL_CFG_PATH=" + dir.file("cfg") + "\nREPORT_PATH=" + dir.file("cfg") +
           "\nTEMP_PATH=" + dir.file("tmp") + "\nVRF_PATH=" + infotest::layerLayouts() + "\n" + globalEntries +
           "[QBR_PDF]\nPDF_PS_PRINTER=PS Out\nPDF_CONVERTER=Ghostscript\nPDF_OUTPUT_PATH=" + dir.file("pdf") +
           "\n[DOCUMENTUM]\nDCMTIMPDIR=" + dir.file("import") +
           "\nDCMTURL=dms://item/\nTempTransferDir=" + dir.file("transfer") + "\nMETAREPORT=meta/start.tpl\n" +
           documentum;
}

void AsBuiltTest::SetUp()
{
    InfoProjectTest::SetUp();
    project->*SCHEMA_MEMBER(zel_Project, pUcWholePath) = zel_UcString(L"Unit");
    std::wstring folder = project->getProjectPath().asWChar();
    while (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    projectFolder = narrow(win::ToNativePath(folder));
    fs::create_directories(projectFolder);
    fs::create_directories(dir.file("tmp"));
    fs::create_directories(transferFolder());
    // The meta report: the object's name, file and LOID.
    writeFile(dir.file("cfg/meta/start.tpl"), "APP_TEMPLATE=meta.rtf\nAPP_EXTENTION=rtf\n");
    writeFile(dir.file("cfg/meta/meta.rtf"), "{\\rtf1\\ansi object=$P_name$ type=$P_type$\\par}");
    // The system's own message texts, so that reports show their arguments.
    ASSERT_TRUE(zel_LangInterface::loadFile(
        vc_String((fs::path(COMMANDS_FIXTURES) / "../app/lang/ENGLISH.lng").wstring().c_str())));
    ow_GlobalContext::instance().setErrorManager(&errors);
    objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    ow_GlobalContext::instance().setObjectManager(objects);
    zel_ObjectManager::discardSessionTables();
    auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    made->setType("ZEL-RDOC");
    made->setName(zel_UcString(L"default report"));
    made->setPropertyText(vc_String(L"P_filename"), vc_String(L""), false);
    made->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"0"), false);
    objects->addDefinitionObject(made);
    Printer::install(&printer);
    OfficeConverter::install(&office);
    owu_Pdf::settingsLoaded = false;
    giu_GuiContext::instance().setMainView(&view);
}

void AsBuiltTest::TearDown()
{
    giu_GuiContext::instance().setMainView(nullptr);
    Printer::install(nullptr);
    OfficeConverter::install(nullptr);
    owu_Pdf::settingsLoaded = false;
    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_ObjectManager::discardSessionTables();
    ow_GlobalContext::instance().setErrorManager(nullptr);
    InfoProjectTest::TearDown();
}

ow_Document* AsBuiltTest::document(const char* type, const wchar_t* fileName, const char* bytes, const wchar_t* sync)
{
    auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    made->setType(type);
    project->addWorldObject(made);
    made->setFileName(zel_UcString(fileName));
    made->setName(zel_UcString(fileName));
    const std::wstring path = made->filePath().asWChar();
    made->setPropertyText(vc_String(L"P_filename"), vc_String(path), false);
    made->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"0"), false);
    if (sync != nullptr) {
        made->setPropertyText(vc_String(L"DMS_SYNC"), vc_String(sync), false);
        made->setPropertyText(vc_String(L"DMS_SYNC_TYPE"), vc_String(L"0"), false);
        made->setPropertyText(vc_String(L"HYPERLINK"), vc_String(L"-"), false);
    }
    if (bytes != nullptr)
        writeFile(narrow(win::ToNativePath(path)), bytes);
    return made;
}

int AsBuiltTest::runExport()
{
    cm_AsBuildExportToDocmentum command(project);
    return command.run();
}

zel_WorldObject* AsBuiltTest::fileGroup(const wchar_t* name)
{
    zel_WorldObject* group = world("QBR-FGRP");
    group->setName(zel_UcString(name));
    group->setPropertyText(vc_String(L"DMS_SYNC"), vc_String(L"0"), false);
    group->setPropertyText(vc_String(L"HYPERLINK"), vc_String(L"-"), false);
    return group;
}

}  // namespace asbuilttest
