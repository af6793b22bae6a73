// The sheet line of the property-object dialog: the row of property-group
// tabs above the property table with its paging buttons.
#include "zel_PropertyObjectInfo.h"

#include "kit_Object.h"
#include "zel_SheetTabLine.h"

namespace zel_PropertyObjectInfo_sheets_cpp {

// The dialog's layout names the sheet line by its class, so the class table
// knows it as soon as the dialogs' classes are made.
struct SheetLineRegistrar {
    SheetLineRegistrar() { VClassTable::instance().add(gi_SheetLine::classRecord()); }
};
const SheetLineRegistrar sheetLineRegistrar;

}  // namespace zel_PropertyObjectInfo_sheets_cpp
