// The "New_Words" and "Missing_Translations" tables of the project's
// "_Translations" folder.

#include "owu_ObjectTranslator.h"

void owu_ObjectTranslator::writeTranslationTable(const vc_String&, const vc_Collection<vc_String>&,
                                                 const std::map<int, std::pair<vc_String, vc_String>>*)
{
    // The spreadsheet tables are not written yet: the texts stay in the log.
}
