#pragma once
// zel_CheckPropertyCmd: the rule-based property check. Rule files are plain
// text: one rule a line, words separated by ";" (type code or "*", the types
// of a UNIQUE rule, left operand, operator, right operand, severity,
// message, extra columns), optionally followed by a "[VARIABLES]" section of
// "name=value" lines. Every rule an object violates becomes a finding: a
// table line with the object's name, the severity, a readable condition and
// the rule's message.
//
// Steps: 1 list the rule files, 2 choose them (and read them), 3 run the
// rules on the checked object and everything below it, 4 show the findings,
// 5 end. While the command runs, the update manager's automatic save is held
// back (the kernel-state bit of the old check-in and check-out).
//
// Used without its steps too: checkWithFile (one rule file on an object,
// the command system's checkProperties), checkObjectTree (every object
// below, each with the rules of its own type) and checkContainer (a logistic
// container's object, the findings stored in the container).

#include "vc_Collection.h"
#include "vc_SortedStringDictionary.h"
#include "zel_Command.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class mi_CheckFileChoice;
class ow_LogiContainer;
class vc_String;
class zel_Property;
class zel_PropertyObject;
class zel_TableLine;

class zel_CheckPropertyCmd : public zel_Command {
public:
    zel_CheckPropertyCmd();
    explicit zel_CheckPropertyCmd(zel_PropertyObject* object);
    ~zel_CheckPropertyCmd() override;
    zel_CheckPropertyCmd(const zel_CheckPropertyCmd&) = delete;
    zel_CheckPropertyCmd& operator=(const zel_CheckPropertyCmd&) = delete;

    int step() override;

    // --- the steps ------------------------------------------------------------------------------
    void listCheckFiles();
    int chooseCheckFiles();
    void runRules(bool progress);
    void showFindings();

    // --- uses without the steps -------------------------------------------------------------------
    void checkObjectTree();
    void checkObject(zel_PropertyObject* object);
    int findingCount() const { return static_cast<int>(m_findingLines.count()); }
    // Copies of the finding lines and their objects, and copies of the
    // extra column names, are appended to the caller's collections (the
    // caller owns the copies). Always true.
    bool checkWithFile(zel_PropertyObject* object, const vc_String& path, vc_Collection<zel_TableLine>& lines,
                       vc_Collection<zel_PropertyObject>& objects, vc_Collection<vc_String>& columns, bool progress);
    void checkContainer(ow_LogiContainer* container);
    void setSelectOnly(bool on) { m_selectOnly = on; }
    // The caller's collection gets the pointers; the strings stay the command's.
    void getSelectedFiles(vc_Collection<zel_UcString>& files);

    // --- the rules ----------------------------------------------------------------------------------
    void readRuleFile(const zel_UcString& path);
    static bool isMultiRule(const zel_UcTokenString& rule);
    // The value of a variable named exactly by text ("$...$"), else text.
    const zel_UcString& substituteVariable(const zel_UcString& text);
    void evaluateRule(bool allTypes, bool multi, zel_PropertyObject* object, const zel_UcTokenString& rule,
                      const zel_UcTokenString* conditions);
    void checkUnique(zel_PropertyObject* object, const zel_UcTokenString& rule);
    void addFinding(zel_PropertyObject* object, const zel_UcTokenString& rule);

    // The special checks: true when the object violates the rule. words are
    // a rule line (fromCondition false) or one MULTI condition (true).
    bool checkSyntax(zel_PropertyObject* object, const zel_UcTokenString& words, bool matchMode, bool fromCondition);
    bool checkSameValue(zel_PropertyObject* object, const zel_UcTokenString& words, bool fromCondition);
    bool checkConnectedObject(zel_PropertyObject* object, const zel_UcTokenString& rule);
    bool checkConstraint(zel_PropertyObject* object, const zel_UcTokenString& rule);
    bool checkShortCircuit(zel_PropertyObject* object, const zel_UcTokenString& rule);
    bool checkLinks(zel_PropertyObject* object, const zel_UcTokenString& rule);

    // A new transient value for the right operand from a literal; null when none.
    zel_Property* makeRightOperand(zel_PropertyObject* object, zel_Property* left, const zel_UcString& literal);
    void evaluateConditions(zel_PropertyObject* object, const zel_UcTokenString& rule,
                            const zel_UcTokenString& conditions);
    bool evaluateCondition(zel_PropertyObject* object, const zel_UcString& condition);
    void describeConditions(zel_PropertyObject* object, const zel_UcTokenString& rule, zel_UcString& text);

    // --- what the check holds, for its callers -------------------------------------------------
    const vc_Collection<zel_UcTokenString>& checkFiles() const { return m_checkFiles; }
    const vc_Collection<zel_UcTokenString>& checkRules() const { return m_checkRules; }
    const vc_Collection<zel_TableLine>& findingLines() const { return m_findingLines; }
    const vc_Collection<zel_PropertyObject>& findingObjects() const { return m_findingObjects; }
    const vc_Collection<zel_UcString>& extraColumns() const { return m_extraColumns; }
    zel_PropertyObject* checkedObject() const { return m_checkedObject; }

    // The rule-file choice used when the main view chooses nothing; null
    // brings back the command's own dialog. Returns the one installed before.
    static mi_CheckFileChoice* installFileChoice(mi_CheckFileChoice* choice);

private:
    // Distinct values of a property below an object (SAMEVALUE).
    struct ValueSummary;
    using SummaryCache = std::map<zel_PropertyObject*, ValueSummary>;

    void releaseValue(zel_Property*& value);
    bool compare(const zel_UcString& op, zel_Property* left, zel_Property* right, bool& known);
    // The objects a rule is run on below the checked object, collected once a run.
    void collectCandidates(vc_Collection<zel_PropertyObject>& result);
    bool sameValueBelow(zel_PropertyObject* object, const zel_UcString& name, const zel_UcString& types);
    void takeChosen(const vc_Collection<vc_String>& paths);

    std::vector<std::string> m_ruleTypeCodes;
    vc_Collection<zel_UcTokenString> m_checkFiles;
    vc_Collection<zel_UcTokenString> m_checkRules;
    std::vector<bool> m_ruleMultiFlags;
    vc_Collection<zel_UcTokenString> m_ruleConditions;
    vc_Collection<zel_PropertyObject> m_findingObjects;
    vc_Collection<zel_TableLine> m_findingLines;
    zel_PropertyObject* m_checkedObject = nullptr;
    vc_Collection<zel_UcString> m_extraColumns;
    bool m_selectOnly = false;
    vc_Collection<zel_UcString> m_selectedFiles;
    vc_SortedStringDictionary m_checkVariables;
    // SAMEVALUE answers per property name and type list, for one run.
    std::map<std::wstring, std::unique_ptr<SummaryCache>> m_sameValueCache;
};
