#pragma once
// The benchmark program's application object: prepares the database
// environment and session, runs the benchmark dialog modally, and closes the
// session with commit when the dialog has ended.

#include "mfc.h"

class CVskrBenchApp : public CWinApp {
public:
    CVskrBenchApp();

    // The whole life of the program; answers FALSE, so the program ends.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
