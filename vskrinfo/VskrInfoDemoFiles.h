#pragma once
// The files the demo ships beside its databases, so that the entries that
// work on them have something to work on: a rule file of the property check
// in the configuration folder (the Extra menu's "Check properties"), a
// report template below the report folder (the Reports menus) and the
// slides of objects without a picture of their own (the object manager's
// slides and their enlarged view, the object dialog's picture). Each is made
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

// Makes the slides the dialogs show for an object without a picture of its
// own, in "Slides" below the installation root (vc_Environment::rootPath):
// "norep.sld" (no graphic entry for the current graphic keys: the object
// manager's slides) and "nopic.sld" (no picture of the type: the object
// dialog). Answers the slides made (0 when both were there), -1 when one
// cannot be written.
int provideDemoSlides();

// Gives the demo the schema file its databases are made with (Copy database,
// the XML import, a new project database): the program's registered classes
// as the schema tool reads them (odb::writeSchemaFile), at the file the
// environment names (vc_Environment::schemaFile: SCHEMA_FILE, else
// "voskare.sch" in the installation root). The classes are those of the
// program's start-up, which the caller has run. A file of other text is
// replaced (a schema follows the build that writes it). Answers 1 when
// written, 0 when it was there as it is, -1 when it cannot be written (or
// no file is named).
int provideDemoSchema();

// The bytes of the demo's slide: a framed cross, the mark of an object
// without a picture, as a slide file (".sld") of 200 x 150 dots.
std::string demoSlide();

// The text of the demo's rule file (one rule that the demo's objects of the
// unit "Demo unit 1" break, one about the plants' line tags).
std::string demoCheckRules();

}  // namespace vskrinfo
