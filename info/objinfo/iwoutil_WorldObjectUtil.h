#pragma once
// iwoutil_WorldObjectUtil: the article operations on plant objects that the
// information objects call: an article of the article database or of the
// catalogue selector attached, the data-sheet values taken from the
// selector, the article removed, and the objects with the same article
// listed. A record is made fresh for each call.
//
// This is the least form the popup commands need: the selector's entry is
// taken over as plain property values (the catalogue take-over with units,
// graphic entries, components and usage logs is not part of the system yet),
// and the detach runs no catalogue actions.

#include "vc_Collection.h"
#include "vc_String.h"

class VWindow;
class zel_PropertyObject;
class zel_WorldObject;

class iwoutil_WorldObjectUtil {
public:
    // Whether the configuration variable USE_PARTSOLUTION is "ON" and the
    // catalogue selector offers the named part selector.
    static bool isPartsSelectorAvailable(const vc_String& selectorName);
};

// The selector's entry for the first object's type; then, asked with
// "TITLE_OVERWRITESPECSHEETVALUES" / "ASK_OVERWRITESPECSHEETVALUES": Yes
// sets every value, No only the empty ones and "REPORT_FORM", Cancel none.
// False when nothing was chosen or set.
bool iwoutil_createSpecSheet(iwoutil_WorldObjectUtil& util, vc_Collection<zel_PropertyObject>& objects);
// The selector's entry for the object's type, its values set on the object.
// False when nothing was chosen.
bool iwoutil_attachSelectorArticle(iwoutil_WorldObjectUtil& util, zel_WorldObject* object, bool option);
