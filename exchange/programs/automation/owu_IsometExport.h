#pragma once
// The isometric export: pipelines handed to ISOMET, the outside isometric
// program, as a VAZ file. The file holds, for each pipeline in turn, a header
// record and, in mode 'N', one item record per component of the pipeline;
// mode 'L' writes the header records only. The system writes the file and
// neither starts ISOMET nor reads anything back.
//
// VAZ records are fixed-width: every field is a property's value text cut to
// its width and padded with blanks, without separators, one record a line
// ended by CR LF. ISOMET counts bytes, so the file is single-byte text in
// Windows-1252 whatever the system's own code page: a character it lacks
// becomes "?" and every record keeps its width.
//
//   header, 29 characters: "KOPF", PROJECT_NO of the project (8), the mode
//           letter (1), PLANT_BMK of the pipeline (16)
//   item,   47 characters: "HZ  ", ISOMET_ACTION (1), NENNCODE (2),
//           AUSWAHLCODE (2), DN1WOP else DNWOP (4), DN2WOP else DNWOP (4),
//           the quantity (10: LENGTH in whole mm for pipes and hoses, else
//           QUANTITY), PIPE_SPEC of the component else of the pipeline (16),
//           ISOMET_ADD_MATERIAL (4)
//
// Section "ISOMET" of the configuration: "VAZ" 1 offers the export in the
// popup menus of pipelines and projects; "VAZOutputPath" is the folder the
// file dialog starts in, and the file is written only inside it (no folder
// set: the dialog starts at the root). The file is replaced only once it was
// written whole, and never through a link.
//
// One instance lives on the stack for one menu action.

#include "vc_String.h"

class vc_FileWriter;
class zel_PropertyObject;

class owu_IsometExport {
public:
    // Raises the process-wide switch when "VAZ" of "ISOMET" reads as 1.
    owu_IsometExport();
    ~owu_IsometExport() = default;
    owu_IsometExport(const owu_IsometExport&) = delete;
    owu_IsometExport& operator=(const owu_IsometExport&) = delete;

    // Whether an export object has seen "VAZ" at 1 in this run of the
    // program: once raised, the switch stays raised.
    static bool isVazExportOn();
    // Lowers the switch again (the tests' way to start a run afresh).
    static void forgetVazSwitch();

    // The whole export of a pipeline ("ZEL-PLIN") or of a project's
    // pipelines, in mode 'N' or 'L'. Asks for the file first; a failed
    // header shows "ISOMET_FAZ_EXPORT_FAILED" and ends the export, keeping
    // the records written before it.
    void exportPipelines(zel_PropertyObject* object, char mode);
    // Asks for the file; true when one was chosen (outputFile then holds it).
    bool chooseOutputFile();
    // The header record of currentPipeline; false, writing nothing, when the
    // pipeline has no project or a value is missing.
    bool writeHeaderRecord(vc_FileWriter& writer, char mode);
    // The item records of the pipeline's direct components; a component
    // that lacks a required value gets none.
    void writeItemRecords(zel_PropertyObject* pipeline, vc_FileWriter& writer);
    // One field from the property of the object, padded to width. A
    // required field refuses (false) a missing, empty or blank value; an
    // optional one takes it as the empty text.
    bool readField(vc_String& text, zel_PropertyObject* object, const wchar_t* property, int width, bool optional);
    // Cuts text to width characters and pads it with blanks to exactly
    // width; the final length.
    static int padToWidth(vc_String& text, int width);

    // The folder the dialog starts in: "VAZOutputPath" with one closing "\".
    static vc_String outputFolder();

    vc_String outputFile;
    zel_PropertyObject* currentPipeline = nullptr;  // not owned

private:
    bool openOutput(vc_FileWriter& writer) const;
    static bool writeRecord(vc_FileWriter& writer, const vc_String& record);
    bool quantityField(vc_String& text, zel_PropertyObject* component);
};
