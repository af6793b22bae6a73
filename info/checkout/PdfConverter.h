#pragma once
// PdfConverter: the PDF copy of a document into an output folder, as the
// revision step makes one of each new revision record. Its real form is the
// PDF output of the exchange layer (owu_Pdf: the office program prints or
// exports the document, Ghostscript makes the PDF) with its process-wide
// output folder; tests install a recording one.

#include "vc_String.h"

class zel_PropertyObject;

class PdfConverter {
public:
    virtual ~PdfConverter() = default;
    // Whether the PDF output is set up (its settings name a converter).
    virtual bool isConfigured() = 0;
    virtual vc_String outputFolder() = 0;
    virtual void setOutputFolder(const vc_String& folder) = 0;
    // False when no PDF was made.
    virtual bool convertDocument(zel_PropertyObject* document) = 0;

    // The installed converter: the PDF output unless a test installed its
    // own (null puts the PDF output back; the caller keeps it alive).
    static PdfConverter& installed();
    static void install(PdfConverter* converter);
};
