// The word-processor output of a report: the list generator run once for the
// report's object.

#include "owu_ObjectExport.h"

#include "rtfInterface.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ListToRtf.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

namespace owu_ObjectExport_word {

bool isDocumentFormat(const vc_String& extension)
{
    vc_String lower = extension;
    lower.toLower();
    return lower == L"rtf" || lower == L"doc" || lower == L"docx" || lower == L"docm";
}

// The driver is none on every way out, also when the caller had set one.
struct DriverReset {
    DriverReset() = default;
    DriverReset(const DriverReset&) = delete;
    DriverReset& operator=(const DriverReset&) = delete;
    ~DriverReset() { rtfInterface::setDriver(nullptr); }
};

}  // namespace owu_ObjectExport_word

bool owu_ObjectExport::writeWordReport(zel_PropertyObject* reportDocument, zel_PropertyObject* object, int recalcAnswer)
{
    using namespace owu_ObjectExport_word;
    const DriverReset driverReset;
    bool made = false;
    try {
        zel_ListToRtf generator(pdfOutput);
        generator.setReportObject(reportDocument);
        generator.setRecalcAnswer(recalcAnswer);
        generator.setLanguageMode(translationMode);
        generator.setReportLanguage(translationLanguage.asWChar());
        generator.setLogoFile(logoFile);

        zel_PropertyObject* start = object;
        if (selectedObjects.count() != 0) {
            generator.setObjects(reportDocument, selectedObjects);
            // The objects were chosen for this report: they are recalculated
            // without a question.
            if (recalcAnswer == -1)
                generator.setRecalcAnswer(1);
            start = selectedObjects.at(0);
        }
        const vc_String driver = settings::SfReportRtfDriver.text();
        if (isDocumentFormat(documentExtension) && !driver.isEmpty())
            rtfInterface::setDriver(driver.asWChar());
        if (unicodeOutput)
            generator.setUnicodeOutput(true);
        generator.generate(start, zel_UcString(documentTemplate.asWChar()), zel_UcString(L""),
                           zel_UcString(outputFile.asWChar()));
        // A template or an output the generator could not open makes no
        // document either: the report does not count it as made.
        made = start != nullptr && generator.getStatus() == zel_ListToRtf::Ready;
    } catch (...) {
        made = false;
    }
    if (!made && reportDocument)
        reportDocument->setPropertyValue(vc_String(L"DOC_HASNOFILE"), L"1");
    return made;
}
