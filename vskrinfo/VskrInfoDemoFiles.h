#pragma once
// The files the demo ships beside its databases, so that the entries that
// work on them have something to work on: a rule file of the property check
// in the configuration folder (the Extra menu's "Check properties") and a
// report template below the report folder (the Reports menus). Each is made
// only where it is missing; a file that is there stays as it is (a user's
// own edits are kept).

#include <string>

namespace vskrinfo {

// The rule file's name in the configuration folder, and the template
// folder's name below the report folder (the Reports menu's entry).
inline constexpr const char* kDemoRuleFile = "Demo rules.chk";
inline constexpr const char* kDemoReportTemplate = "Object sheet";

// Makes the demo's rule file in the global configuration folder
// (vc_Environment::globalCfgPath). Answers 1 when made, 0 when it was
// there, -1 when it cannot be written (or no folder is configured).
int provideDemoCheckRules();

// Makes the demo's report template below the report folder
// (vc_Environment::reportPath): the folder with its definition "start.tpl"
// and the RTF document it fills for the reported object. Answers 1 when
// made, 0 when it was there, -1 when it cannot be written.
int provideDemoReportTemplate();

// The text of the demo's rule file (one rule that the demo's objects of the
// unit "Demo unit 1" break, one about the plants' line tags).
std::string demoCheckRules();

}  // namespace vskrinfo
