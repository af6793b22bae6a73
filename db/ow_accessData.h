#pragma once
// ow_accessData: the access record of one database. The database object keeps
// one per database name (ow_Database::accessData) with the manager objects
// stored in that database, so that a persistent object reaches the managers
// of its own database without a query. Objects outside any connected
// database share one record, with an empty name and transient managers.
//
// The record owns its name only. The managers belong to their database, or,
// in the shared record, are transient objects that
// ow_Database::clearAccessData deletes. The waste basket is always a
// transient object, deleted with the record by the database object.

#include "vc_String.h"

class ow_ArticleManager;
class ow_GlobalElements;
class ow_GraphicEntryManager;
class ow_PropertyManager;
class ow_TypeManager;
class ow_WasteBasket;

class ow_accessData {
public:
    vc_String name;                  // as the caller gave it; empty for the shared record
    bool registered = false;         // this client registered there without a conflicting client
    bool multiUserDatabase = false;  // multi-user mode 1 on the definition, system or article database
    ow_PropertyManager* propertyManager = nullptr;
    ow_GraphicEntryManager* graphicEntryManager = nullptr;
    ow_ArticleManager* articleManager = nullptr;
    ow_TypeManager* typeManager = nullptr;
    ow_GlobalElements* globalElements = nullptr;
    ow_WasteBasket* wasteBasket = nullptr;
};
