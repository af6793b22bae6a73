// owu_Pdf: the batch plot job file handed to the CAD program, and the PDF of
// a plotted drawing.
//
// The job file has a fixed name so that the CAD program finds it, and lies in
// this user's own temporary folder: in a folder others may write into, a file
// of a fixed name could be planted or read by them.

#include "owu_Pdf.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_PropertyObject.h"

#include <string>

vc_String owu_Pdf::batchPlotJobFile()
{
    const std::wstring folder = vc_Environment::ownTempPath().wstr();
    if (folder.empty())
        return vc_String();
    return vc_String(win::JoinPath(folder, L"$batchpsplot.up$").c_str());
}

bool owu_Pdf::writeBatchPlotJob(const vc_Collection<zel_PropertyObject>& drawings)
{
    const vc_String path = batchPlotJobFile();
    vc_FileWriter writer;
    if (path.wstr().empty() || !writer.openReplacing(path, false))
        return false;
    bool ok = writer.writeLine(psPrinter) && writer.writeLine(outputPath) && writer.writeLine(converter);
    auto& list = const_cast<vc_Collection<zel_PropertyObject>&>(drawings);
    for (uint32_t i = 0; ok && i < list.count(); ++i)
        if (zel_PropertyObject* drawing = list.at(i))
            ok = writer.writeLine(drawing->getPropertyValue(L"P_loid"));
    // A job that could not be written whole is no job: the file stays as it was.
    return writer.close() && ok;
}

bool owu_Pdf::readBatchPlotJob(vc_String& printer, vc_String& outputFolder, vc_String& converterName,
                               vc_Collection<vc_String>& objectIds, bool deleteAfterReading)
{
    vc_FileReader reader(batchPlotJobFile());
    if (!reader.isOpen())
        return false;
    printer = reader.readLine();
    outputFolder = reader.readLine();
    converterName = reader.readLine();
    while (!reader.eof()) {
        objectIds.append(new vc_String(reader.readLine()));
    }
    reader.close();
    if (deleteAfterReading)
        deleteBatchPlotJob();
    return true;
}

bool owu_Pdf::batchPlotJobExists()
{
    vc_FileReader reader(batchPlotJobFile());
    return reader.isOpen();
}

bool owu_Pdf::deleteBatchPlotJob()
{
    const vc_String path = batchPlotJobFile();
    return !path.wstr().empty() && win::DeleteFile(path.wstr());
}

void owu_Pdf::plotFileToPdf(const wchar_t* drawingFile, const wchar_t* plotExtension, const wchar_t* paperSize,
                            const wchar_t* targetFile, bool besideTarget)
{
    if (!drawingFile || !*drawingFile)
        return;
    const win::PathParts drawing = win::SplitPath(drawingFile);
    const std::wstring base = drawing.drive + drawing.dir + drawing.name;
    resultPath = vc_String();
    if (!win::EqualsNoCase(drawing.ext, L".DWG"))
        return;

    std::wstring out = outputPath.wstr() + drawing.dir;
    win::PathParts named = drawing;
    if (targetFile && *targetFile)
        named = win::SplitPath(targetFile);
    if (besideTarget)
        out = named.drive + named.dir;
    if (out.empty() || !win::IsPathSeparator(out.back()))
        out += L"\\";
    // Below the output folder unless the PDF goes beside the drawing or the
    // target the caller named.
    const bool confined = besideTarget || !win::ConfinePath(outputPath.wstr(), out).empty();
    if (confined)
        win::CreateDirectories(out);
    out += named.name;
    const std::wstring pdf = out + L".pdf";
    const std::wstring extension = plotExtension ? plotExtension : L"";

    if (!win::EqualsNoCase(extension, L".ps")) {
        // The plot file is the PDF already.
        if (confined)
            storeFile(vc_String((base + extension).c_str()), vc_String(pdf.c_str()));
    } else {
        const std::wstring ps = base + L".ps";
        bool converted = false;
        if (confined) {
            const std::string paper = paperSize ? vc_String(paperSize).asChar() : std::string();
            converted = usesGhostscript() ? psToPdf(vc_String(ps.c_str()), vc_String(pdf.c_str()), nullptr,
                                                    paperSize ? paper.c_str() : nullptr)
                                          : distill(vc_String(ps.c_str()), vc_String(pdf.c_str()), vc_String());
        }
        if (!converted)
            reportFailure(L"ERROR_OWUPDF_PS2PDF", ps, pdf);
    }
    resultPath = vc_String(pdf.c_str());
}
