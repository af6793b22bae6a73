#pragma once
// What the report creation handed to the operations beside it (the options
// dialog, the report documents, viewing and the report run), which
// report_create_standins.cpp records until their own definitions land.

#include "vc_String.h"

#include <string>
#include <vector>

class zel_PropertyObject;

namespace reportstandins {

struct DocumentCall {
    zel_PropertyObject* parent;  // null for the several-objects form
    std::wstring path;
    std::wstring type;
    size_t objects;
    zel_PropertyObject* made;
};

struct RunCall {
    zel_PropertyObject* object;
    zel_PropertyObject* document;
    std::wstring outputFile;
    size_t selected;
    bool reportJob;
    bool clientMode;
    bool tempDoc;
    int translationMode;
};

struct Record {
    // The options dialog: not available unless a test fills its answer.
    bool dialogAnswers = false;
    std::wstring dialogPath;
    bool dialogCreateDocument = false;
    bool dialogInBackground = false;
    int dialogLanguage = 1;
    std::wstring dialogOutputLanguage;
    int dialogCalls = 0;
    bool runSucceeds = true;

    std::vector<DocumentCall> documents;
    std::vector<RunCall> runs;
    std::vector<std::wstring> viewed;
};

Record& record();
void reset();

}  // namespace reportstandins
