#pragma once
// qbr_AucotecExchange: one Aucotec export or import run, made on the stack
// of the command that runs it.
//
// The export writes the confirmed objects of each export type of the current
// project into the type's file; its table preselects the objects that are
// new or changed since the last export. The import reads the import files
// and, type by type, updates the confirmed objects whose values differ,
// makes objects from the lines without LOID of the type's file and deletes
// the confirmed objects that no import line names. Every step asks through
// a selection table (qbr_AucotecDialogs) and acts only on what is chosen;
// declining a table ends the export, and of an import only that step.

#include "qbr_AucotecInterfaceManager.h"

#include "vc_Collection.h"
#include "vc_String.h"

#include <map>

class zel_PropertyObject;
class zel_TokenString;
class zel_UcTokenString;

class qbr_AucotecExchange {
public:
    using Objects = vc_Collection<zel_PropertyObject>;
    using LinesByLoid = qbr_AucotecInterfaceManager::LinesByLoid;
    using Lines = qbr_AucotecInterfaceManager::Lines;
    using LinesByType = qbr_AucotecInterfaceManager::LinesByType;

    int exportObjects();
    int importObjects();

    // The current project's objects of the exchange types of the direction,
    // filed by type code.
    int selectAucotecObjects(bool forExport);
    int addObjectByType(zel_PropertyObject* object);
    const std::map<vc_String, Objects>& objectsOfTypes() const { return objectsByType; }

    // The export table of a type; on true objects holds what is written.
    bool selectExportObjects(const vc_String& typeCode, const LinesByLoid& linesByLoid, Objects& objects);
    // The table of changed objects; the confirmed ones go to chosen.
    bool selectChangedObjects(const vc_String& typeCode, const LinesByLoid& linesByLoid, Objects& objects,
                              Objects& chosen);
    // Makes an object of the type from each line; the confirmed ones go to
    // kept, the others are deleted again.
    bool selectNewObjects(const vc_String& typeCode, const Lines& linesWithoutLoid, Objects& kept);
    // Offers the objects that no import line names and deletes the
    // confirmed ones.
    bool selectDeletedObjects(const vc_String& typeCode, const LinesByLoid& linesByLoid, Objects& objects);
    void applyChanges(const LinesByLoid& linesByLoid, Objects& objects);
    void attachNewObjects(Objects& objects);
    void discardObjects(Objects& objects);
    // The titles of the columns: the labels of the first object's properties,
    // else the language texts of the names; empty without an object.
    zel_UcTokenString& columnTitles(zel_UcTokenString& titles, const zel_TokenString& columns,
                                    zel_PropertyObject* firstObject);

private:
    // The property names of the type's definition of the direction as
    // columns; false when it has none.
    bool columnSetup(const vc_String& typeCode, bool forExport, zel_TokenString& columns);
    // Runs the selection table; the OK flag.
    bool runTable(const wchar_t* titleKey, const vc_String& typeCode, Objects& rows, zel_TokenString& columns,
                  Objects& preselected, Objects& chosen);

    std::map<vc_String, Objects> objectsByType;
};
