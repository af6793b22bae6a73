#pragma once
// owu_ReportJob: one report handed to the outside report generator. The
// generator finds its jobs in the job file "voskarereports.tdl" of its
// folder: the root element "Root" with one element "Report" per job, each
// with its host, domain, database, project, revision, objects and user:
//
//   <Report ViewString= LOID= startFile= tempDoc= exportDoc= [outputPdf=]>
//     <Host Name=/> <Domain Name=/> <Database Name=/> <Project Name= LOID=/>
//     <Revision RevNr= LOID=/> <Object LOID=/>... <User LOID=/>
//   </Report>
//
// Every job is added to the file as it is; the file is rewritten whole for
// each job (a new file renamed over the old one), so the generator reads the
// file before or after a job was added, never in between. Nothing locks the
// file: a job the generator takes away between our read and our write comes
// back with the next job.

#include "vc_String.h"

#include <vector>

class owu_ReportJob {
public:
    static constexpr const wchar_t* kFileName = L"voskarereports.tdl";

    enum class Result {
        Written,
        NoReportElement,  // the file could not be read as a job file
        NotWritten,       // the file could not be written; it stays as it was
    };

    // Adds the job to the job file (made new when there is none).
    Result appendTo(const vc_String& jobFile) const;

    vc_String viewString;
    vc_String loid;
    vc_String startFile;
    bool tempDoc = false;
    bool exportDoc = false;
    bool withOutputPdf = false;
    vc_String outputPdf;
    vc_String host;
    vc_String domain;
    vc_String database;
    vc_String projectName;
    vc_String projectLoid;
    vc_String revisionNumber;
    vc_String revisionLoid;
    std::vector<vc_String> objectLoids;
    vc_String userLoid;
};
