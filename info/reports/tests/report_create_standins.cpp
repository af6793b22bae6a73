// Recording definitions, temporary, of the operations the report creation
// calls and that are being built beside it: the options dialog, the report
// documents, viewing and the report run. The documents are real documents
// of the project. This file goes when those operations land (the linker
// then finds them twice).

#include "report_create_standins.h"

#include "PClass.h"
#include "giu_ReportUtil.h"
#include "ow_Document.h"
#include "owu_ObjectExport.h"
#include "win_file.h"
#include "zel_Project.h"

namespace reportstandins {

Record& record()
{
    static Record r;
    return r;
}

void reset()
{
    record() = Record();
}

namespace {

ow_Document* newDocument(zel_PropertyObject* below, const vc_String& path, const vc_String& type)
{
    auto* project = below != nullptr ? dynamic_cast<zel_Project*>(below->project()) : nullptr;
    if (project == nullptr)
        return nullptr;
    auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    made->setType(type.asChar());
    project->addWorldObject(made);
    if (below != project)
        below->addSubObject(made, ow_LinkKind::COMPOSITE);
    made->setFileName(zel_UcString(path.asWChar()));
    return made;
}

}  // namespace
}  // namespace reportstandins

using reportstandins::record;

bool giu_ReportUtil::askReportFile(zel_PropertyObject*, const vc_String&, const vc_String& extension, vc_String& path,
                                   bool& createDocument, bool&, bool&, zel_PropertyObject*&, int& reportLanguage,
                                   vc_String& outputLanguage, bool&, bool, bool& inBackground, bool, bool, bool&,
                                   const vc_String&)
{
    ++record().dialogCalls;
    if (!record().dialogAnswers)
        return false;
    path = vc_String(record().dialogPath) + L"." + extension;
    createDocument = record().dialogCreateDocument;
    inBackground = record().dialogInBackground;
    reportLanguage = record().dialogLanguage;
    outputLanguage = vc_String(record().dialogOutputLanguage);
    return true;
}

zel_PropertyObject* giu_ReportUtil::createReportDocument(zel_PropertyObject* parent, const vc_String& path,
                                                         const vc_String& typeCode)
{
    zel_PropertyObject* made = reportstandins::newDocument(parent, path, typeCode);
    record().documents.push_back({parent, path.wstr(), typeCode.wstr(), 1, made});
    return made;
}

zel_PropertyObject* giu_ReportUtil::createReportDocumentForObjects(vc_Collection<zel_PropertyObject>& list,
                                                                   const vc_String& path, const vc_String& typeCode)
{
    zel_PropertyObject* made =
        list.count() > 0 ? reportstandins::newDocument(list.at(0)->project(), path, typeCode) : nullptr;
    record().documents.push_back({nullptr, path.wstr(), typeCode.wstr(), list.count(), made});
    return made;
}

bool giu_ReportUtil::viewFile(const vc_String& filePath, zel_PropertyObject*)
{
    record().viewed.push_back(filePath.wstr());
    return true;
}

// Writes a file where the report goes, as the run does.
bool owu_ObjectExport::runReport(zel_PropertyObject* object, zel_PropertyObject* reportDocument, int)
{
    record().runs.push_back({object, reportDocument, outputFile.wstr(), selectedObjects.count(), reportJob,
                             clientMode, tempDoc, translationMode});
    if (!reportJob && record().runSucceeds)
        win::WriteFileAtomically(outputFile.wstr(), "report");
    return record().runSucceeds;
}
