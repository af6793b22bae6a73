#pragma once
// iwoutil_WorldObjectUtil: the two selector commands of the plant-object
// popup that still take the selector's entry over as plain property values:
// the spec sheet and the attach from the selector (the full forms are
// giu_WorldObjectUtil's). A record is made fresh for each call.

#include "vc_Collection.h"
#include "vc_String.h"

class VWindow;
class zel_PropertyObject;
class zel_WorldObject;

class iwoutil_WorldObjectUtil {};

// The selector's entry for the first object's type; then, asked with
// "TITLE_OVERWRITESPECSHEETVALUES" / "ASK_OVERWRITESPECSHEETVALUES": Yes
// sets every value, No only the empty ones and "REPORT_FORM", Cancel none.
// False when nothing was chosen or set.
bool iwoutil_createSpecSheet(iwoutil_WorldObjectUtil& util, vc_Collection<zel_PropertyObject>& objects);
// The selector's entry for the object's type, its values set on the object.
// False when nothing was chosen.
bool iwoutil_attachSelectorArticle(iwoutil_WorldObjectUtil& util, zel_WorldObject* object, bool option);
