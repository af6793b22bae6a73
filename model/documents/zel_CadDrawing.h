#pragma once
// zel_CadDrawing: a CAD drawing, a document with its graphic keys, its identity and names, its current unit
// factor and scale, and the CAD-side objects that lie in it.
//
// The name of a drawing is the full path of its file. Two drawings of one project never name the same
// file: a name that would make this drawing's whole name equal to that of another drawing whose file lies
// on disk is refused with a warning, and the other drawing keeps its file. Beside the file lies the
// drawing's link file ("<file>.ddf", DrawingLinkFile), naming the drawing object and its database.
//
// Contents (zel_CadDrawingContents.cpp): the CAD-side objects join and leave through addXCadObject and
// removeXCadObject (the inverse of zel_XCadObject::pDrawing); the walks over them read the list with one
// group read and keep each result free of repeats at one look-up per object.

#include "PBiLink.h"
#include "PLink.h"
#include "ow_Document.h"
#include "zel_Float.h"
#include "zel_String.h"

#include <string>

class zel_GraphicKey;
class zel_XCadObject;
class zel_XObjectGraphic;
template <class T>
class vc_Collection;

class zel_CadDrawing : public ow_Document {
public:
    // Type "CadDrawing", kind 5, the open project database's name, unit factor and scale 1.0; named after
    // the drawing open in the CAD host when one is attached.
    zel_CadDrawing();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_CadDrawing(_V_ACT* act);
    // A copy of the other drawing (copyFrom), filed in the current project when both lie in one database
    // and no check runs.
    zel_CadDrawing(const zel_CadDrawing& other);
    zel_CadDrawing& operator=(const zel_CadDrawing&) = delete;
    // A new stored drawing copied from this one; null after a database error (reported).
    zel_CadDrawing* copyPersistent() const override;
    // Identity, database name, unit factor, scale, stored copies of the other's graphic keys (this drawing's
    // own keys are deleted), then the document part. The CAD-side objects stay behind. Nothing for itself
    // or when this drawing may not change.
    void copyFrom(const zel_CadDrawing& other);
    // Releases only the drawing's own members: keys and CAD-side objects are objects of their own.
    ~zel_CadDrawing() noexcept(false) override;

    // --- name and file ----------------------------------------------------------------------------------

    // The stored name; a stored name that differs from the file path other than in case is replaced by
    // the path first.
    const zel_UcString& name() const override;
    // Stores the name and the file name it ends with. A name equal to the stored one (case counts) is
    // kept as it is; a new name runs the same-name check, which sets aside another drawing of the project
    // that had this whole name.
    void setName(const zel_UcString& name) override;
    // setName's answer: false when the name's last word is no file name or the drawing may not change.
    bool rename(const zel_UcString& name);
    // The file name goes with the name (the document's rule, the side files of the old name included):
    // nothing when the drawing may not change.
    void setFileName(const zel_UcString& text) override;
    // The document's move of the file (never onto a file that exists), then the name follows.
    bool renameFile(const zel_UcString& newPath) override;
    // The document's read-in; the link file beside the drawing file goes once the file is in the database.
    bool storeFileInDatabase() override;
    // The link file is written first (whatever its result), then the document's restore.
    bool restoreFileFromDatabase(bool readOnlyCopy) override;
    // The machine-independent name of the file: the computer's name, "\" and the file path.
    zel_UcString getWholeName();
    // The other drawings of the project with the same whole name (compared in capitals); 0 without
    // project, else 1.
    int collectDrawingsWithSameName(vc_Collection<zel_CadDrawing>& drawings);
    // Every other drawing of the project with this whole name and its file on disk is reported, both
    // files are backed up, and that drawing is renamed to the text of "DRAWINGDONOTEXISTS". True.
    bool checkCadDrawingsWithSameName();
    // Type code and "INDB" for a file in the database, else "dwgnone" (no file at the name), "dwgmod"
    // (read-only file) or "dwgok".
    zel_String* typeCopy() const override;

    // --- the link file beside the drawing file -------------------------------------------------------

    // Writes "LOID" and "DB" into "<file path>.ddf"; false (nothing written or reported) without stored
    // file contents, and false with a report (when asked) when neither could be written.
    bool writeDrawingDataFile(bool report);
    // Deletes "<file path>.ddf", else "<path without extension>.ddf"; true when one was deleted.
    bool deleteDrawingDataFile();

    // --- identity -------------------------------------------------------------------------------------------

    void setDbName(const zel_String& name);
    zel_String getDbName() const { return pDbName; }
    // The open project database's name becomes the drawing's database name; 1.
    int takeProjectDbName();
    void setLOID(const zel_String& loid) { pLOID = loid; }
    zel_String getLOID() const { return pLOID; }
    // Stores the database name (when empty) and the drawing's LOID text; withObjects: each readable CAD-side
    // object stores its own LOID text as "SAVED_LOID".
    void saveIdentity(bool withObjects);

    // --- unit factor and scale ------------------------------------------------------------------------------

    void setCurrentUnitFactor(double value);
    double getCurrentUnitFactor() const { return pCurrentUnitFactor; }
    void setCurrentScale(double value);
    double getCurrentScale() const { return pCurrentScale; }

    // --- graphic keys ---------------------------------------------------------------------------------------

    // Replaces the keys by stored copies made in the drawing's database (nothing when the same keys stand in
    // the same order); "VIEWTYPE", when the drawing has it, takes the language text of the first key's view
    // type.
    void setGraphicKeys(const vc_Collection<zel_GraphicKey>& keys);
    // Appends a new transient copy of every readable key (the caller's); the number of entries.
    int getGraphicKeys(vc_Collection<zel_GraphicKey>& keys);
    bool hasGraphicKey(const zel_GraphicKey& key);
    bool has3dGraphicKey();

    // --- property values ------------------------------------------------------------------------------------

    // "P_name" (the property object's own), "P_wholename", "P_filename", "P_drawingcounter", "P_viewtype",
    // "P_currentunitfactor", "P_currentscale"; else the document's.
    zel_Property* getProperty(const zel_UcString& name) override;
    // "P_currentunitfactor" and "P_currentscale": 3 when within 1.1e-10 of the stored value, else 2.
    int setProperty(zel_Property* value, bool recalculate) override;
    // With flag 4 also "P_drawingcounter" and "P_viewtype" with empty values.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    // Only from a drawing of the same type code: every stored value but "P_viewstring" (and the protected
    // access types unless asked for); 1, or 0 for another object.
    bool takeOverValues(zel_PropertyObject* other, bool takeNoOverwrite, bool takeCountable,
                        bool takeCountAndFill) override;
    // Never: a drawing has no object graphic of its own (the plant object's check still runs).
    bool canAddObjectGraphic(zel_XObjectGraphic* graphic) override;
    // The property object's revision (never a new one, always counted); the world object's is not used.
    bool revisions(bool newRevision, bool force, const zel_UcTokenString& texts) override;

    // --- the CAD-side objects (zel_CadDrawingContents.cpp) --------------------------------------------------

    // Makes the object one of this drawing's (it leaves its former drawing first) and announces the link
    // (STRUCTURE). Nothing when it is here already or either side may not change.
    void addXCadObject(zel_XCadObject* object);
    void removeXCadObject(zel_XCadObject* object);
    // Appends the drawing's CAD-side objects to objects, the last entry of
    // pXCadObjects first, after making room for all of them. An entry that
    // cannot be read is reported ("WARNING_INVALID_LINK_IN_CADDRAWING") and
    // skipped.
    void getXCadObjects(vc_Collection<zel_XCadObject>& objects);
    // The plant objects that the drawing shows, each once (property texts and text or layout graphics
    // aside).
    void collectPlacedObjects(vc_Collection<zel_PropertyObject>& objects);
    // Links the object-with-graphic objects below the first area, cabinet, region or room (or the first
    // plant) above the drawing, with the link kind the object manager allows; not with
    // "SUBNOAUTOASSIGN" = "1", nor when excluded holds the target.
    void autoAssignToArea(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>* excluded);
    void autoAssignToPlant(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>* excluded);

    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // The document's checks, then the graphic keys and the CAD-side objects: unreadable entries, orphans
    // (no plant object owns them) and entries whose object lies in another drawing are findings; only
    // repair changes anything. With repair and mode 2 the objects of other drawings come back here.
    bool clean(bool repair, int mode) override;
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    // STRUCTURE: the owners of the CAD-side objects (not "VCS-REVI", document groups or the drawing);
    // 0x10: the CAD-side objects themselves; then the world object's.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // A CAD-side object joins the drawing (1); a plant object shown in the drawing is not linked below it
    // by STRUCTURE (0); else the world object's.
    int addSubObject(zel_PropertyObject* object, int linkKind) override;
    int removeSubObject(zel_PropertyObject* object, int linkKind) override;
    // Whether CAD-side objects lie in the drawing.
    bool hasDependents() override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_GraphicKey> pGraKeys;
    zel_String pLOID;
    zel_String pDbName;
    zel_String pWholeName;
    zel_Float pCurrentUnitFactor;
    zel_Float pCurrentScale;
    BiLinkVstr<zel_XCadObject> pXCadObjects;

private:
    // Reads the CAD-side objects with one request when the first is not in memory yet.
    void readXCadObjects();
    // The file path as getFilePath gives it.
    zel_UcString filePath() const;
    void autoAssign(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>* excluded,
                    const char* types, const char* separator);
    void setScaleValue(zel_Float& field, const char* name, double value);

    static const int s_pairXCadObjects;
};

template <>
PClass* PClassObject<zel_CadDrawing>::Pointer();
