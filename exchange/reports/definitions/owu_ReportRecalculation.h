#pragma once
// The recalculation before a report, shared by the report export object and
// the list generator. Calculated values are stored with the objects and may
// be out of date: the object of the report and everything below it (through
// structure, project and composite links) are recalculated when the answer
// is 1, and values calculated on demand are evaluated so that the report
// reads current ones.
//
// The answer: -1 not decided yet, 1 recalculate, any other value do not.

class zel_PropertyObject;

struct owu_ReportRecalculation {
    // How an undecided answer is decided and what the run does afterwards.
    bool withoutAsking = false;         // decide 1 without a question
    bool askRemembered = false;         // the user's remembered choice ("MULTIREV_RECALC") decides, else ask
    bool firstRecalculateFlag = false;  // the first flag of zel_PropertyObject::recalculate
    bool answerDoneAfterwards = true;   // the answer becomes 0 once the objects were recalculated
    bool reportOtherFailures = true;    // a failure outside the on-demand evaluation is reported, not passed on
    const char* unit = "owu_ObjectExport";

    void run(zel_PropertyObject* object, int& answer) const;
};
