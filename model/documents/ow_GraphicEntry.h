#pragma once
// ow_GraphicEntry: a graphic entry says which graphic file shows the objects of one object type for one
// graphic key, with its layer, default scales, element name, property assignments, variant definitions and
// the property of the automatic graphic exchange. The entries of a database are kept by its
// ow_GraphicEntryManager and shared by the objects; a change for one object is made on a transient copy
// that the manager shares again (zel_GraphicEntry).
//
// The entry owns the token strings of its two lists. A stored entry links stored token strings in its own
// database; a transient entry (a working copy) keeps transient ones in memory, since a stored link cannot
// name a transient object. Either way the lists read, compare and copy the same.

#include "PLink.h"
#include "odb_types.h"
#include "zel_GraphicKey.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstddef>

class vc_String;
class vc_TokenString;
class zel_TokenString;
template <class T>
class vc_Collection;

class ow_GraphicEntry : public zel_PropertyObject {
public:
    // The graphic types with a keyword of their own; every other number is named "BLOCK" like 0.
    enum GraphicType {
        BLOCK = 0,
        RXOBJECT = 1,
        ASSIGNAREA = 2,
        CONNECTION = 3,
        CONSTRUCTIONSET = 4,
        MPLCONNECTION = 5,
        OBJECT3DPIPE = 6,
        CADENAS = 7,
        LAYOUTGRAPHIC = 8,
        VC3D_VARIANT = 20,
        VC3D_SEG4_CIRC = 100,
        VC3D_SECTION_BOX = 131,
    };

    // Graphic type 0, scales 1.0, no default mark, empty texts and lists.
    ow_GraphicEntry();
    // From texts of the base library: file name and user layer kept wide, object type narrow; the type
    // from its keyword; one token string per line of each list (empty slots skipped).
    ow_GraphicEntry(const zel_GraphicKey& key, const vc_String& fileName, const vc_String& objectType,
                    const vc_String& typeKeyword, const vc_String& userLayer, double scaleX, double scaleY,
                    double scaleZ, const vc_Collection<vc_TokenString>& assignments,
                    const vc_Collection<vc_TokenString>& variantLines, const vc_String& elementName);
    // From stored texts: the given token strings themselves become the entry's property assignments (the
    // entry owns them from now on); no variant definition.
    ow_GraphicEntry(const zel_GraphicKey& key, const zel_UcString& fileName, const zel_String& objectType,
                    const zel_String& typeKeyword, const zel_UcString& userLayer, double scaleX, double scaleY,
                    double scaleZ, const vc_Collection<zel_TokenString>& assignments, const zel_String& elementName);
    ow_GraphicEntry(const zel_GraphicKey& key, const zel_UcString& fileName, const zel_String& objectType,
                    int graphicType, const zel_UcString& userLayer, double scaleX, double scaleY, double scaleZ,
                    const vc_Collection<zel_TokenString>& assignments, const zel_String& elementName);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_GraphicEntry(_V_ACT* act);
    // The defaults, then copyFrom(other): transient, or persistent in the
    // session's default database when made with the persistent new.
    ow_GraphicEntry(const ow_GraphicEntry& other);
    ow_GraphicEntry& operator=(const ow_GraphicEntry&) = delete;
    // Deletes the entry's property-assignment and variant token strings, stored or transient.
    ~ow_GraphicEntry() noexcept(false) override;

    // Takes over the whole content of other: key, file name, types, scales,
    // layer, element name, token strings, exchange texts and the property
    // object's contents. Nothing for itself or when this entry may not change.
    void copyFrom(const ow_GraphicEntry& other);
    // The order of entries; 0 exactly for entries that are shared as one.
    // Only the sign of a non-zero result means anything. Without the default
    // mark, entries that differ only in it compare equal.
    int compare(ow_GraphicEntry* other, bool withDefaultMark = true);

    // The version of the definition the entry came from, its "P_timestamp";
    // empty without. A transient entry holds no stored values, so it keeps
    // the stamp beside its token strings until a stored copy takes it.
    vc_String definitionStamp();
    void setDefinitionStamp(const vc_String& stamp);

    // --- attributes ------------------------------------------------------------------------------------

    const zel_GraphicKey& getGraphicKey() const { return pGraphicKey; }
    const zel_UcString& getGraphicFileName() const { return pUcGraphicFileName; }
    int getGraphicType() const { return pGraphicType; }
    const zel_String& getObjectType() const { return pObjectType; }
    bool isDefaultEntry() const { return pIsDefaultEntry != 0; }
    const zel_UcString& getUserLayer() const { return pUcUserLayer; }
    double getScaleX() const { return pDefaultScaleX; }
    double getScaleY() const { return pDefaultScaleY; }
    double getScaleZ() const { return pDefaultScaleZ; }
    const zel_String& getGraphicElementName() const { return pGraphicElementName; }
    const zel_UcString& getExchangePropertyName() const { return m_sAutoGraphicExchangePropName; }
    const zel_UcString& getExchangePropertyValue() const { return m_sAutoGraphicExchangePropValue; }

    // These two prepare the entry and change nothing when it may not change.
    void setGraphicKey(const zel_GraphicKey& key);
    void setDefaultEntry(bool on);
    // For entries being built, before they are shared: no preparation.
    void setExchangeRule(const zel_UcString& name, const zel_UcString& value);
    // Single attributes of a working copy (no preparation): the handle's copy-on-write changes.
    void setGraphicFileName(const zel_UcString& name);
    void setGraphicType(int type);
    void setUserLayer(const zel_UcString& layer);
    void setGraphicElementName(const zel_String& name);
    void setScales(double x, double y, double z);

    // --- property assignments (word 1 a property of the object, word 0 the graphic's parameter) ---------

    // Appends the entry's own token strings (no copies); the number of links.
    int getPropertyAssignments(vc_Collection<zel_TokenString>& assignments);
    // Links the token string at the end; a transient one (or one of another
    // database) given to a stored entry is copied here and deleted.
    void addPropertyAssignment(zel_TokenString* assignment);
    // Takes the first assignment of that text out of the list (not deleted).
    void removePropertyAssignment(const zel_String& text);
    // Deletes every assignment and empties the list, without preparing.
    void deletePropertyAssignments();

    // --- variant definition -------------------------------------------------------------------------------

    // The definition line, then the variant lines.
    void getVariantDefinition(vc_Collection<vc_TokenString>& lines);
    // Appends the entry's description of itself, one new ";"-separated line the caller owns: reality,
    // view type, file, type keyword, three scales "%.20lf", the default mark "1" or "0", user layer, the
    // property assignments joined by ".", object type. It heads the variant text, so a reader of
    // variant texts skips it.
    void definitionLines(vc_Collection<vc_TokenString>& lines);
    // Replaces the variant lines by those of such a text; its first line (the header) is skipped.
    void setVariantDefinition(const vc_Collection<vc_TokenString>& lines);
    void addVariantDefinitionLine(zel_TokenString* line);
    void deleteVariantDefinition();

    // --- names --------------------------------------------------------------------------------------------

    // The keyword of a type number ("BLOCK" for numbers without one) and back (0 for any other text).
    static const char* getGraphicTypeName(int type);
    static int parseGraphicType(const char* keyword);
    // Library path (BIB_PATH) directly followed by the stem of the file name and ".dwg" / ".sld" (a name
    // holding ".EMF" in any case is kept whole for the slide), through libraryFilePath.
    zel_UcString getBlockFileName() const;
    zel_UcString getSlideFileName() const;
    // The one builder of a library file's path from a name stored relative to the library path: the
    // library path directly followed by the name (a "\" put between them only where neither has a
    // separator, so the file stays inside the folder); with no library path the name itself. A name
    // that would lead out of the folder (a ".." level, a drive, or no file at all) gives an empty path,
    // and the user is told ("ERROR_LIBRARYFILE_OUTSIDE"); an empty name gives an empty path silently.
    static zel_UcString libraryFilePath(const std::wstring& name);
    // The object type, "_" and the reality keyword of the key.
    zel_UcString getDefaultLayerName() const;
    // The reality and norm keywords of a key; empty outside the tables.
    static const wchar_t* realityName(const zel_GraphicKey& key);
    static const wchar_t* normName(const zel_GraphicKey& key);
    static int reality(const zel_GraphicKey& key);
    static const zel_String& viewType(const zel_GraphicKey& key);

    // --- exchange rule ------------------------------------------------------------------------------------

    // 1 when the object's value of the rule property equals the rule value, 2 when the rule value is "*",
    // else 0 (also without rule or object, which forget the remembered value). The value is read once per
    // object and property name; pass no object to make the next call read again. The remembered value is
    // per thread and tied to the object's identity, never to a bare address.
    int matchesExchangeRule(zel_PropertyObject* object);

    // --- upkeep -------------------------------------------------------------------------------------------

    // The property object's checks, then the token-string lists from the last link on: an unreachable link
    // is a finding and, with repair, is taken out.
    bool clean(bool repair, int mode) override;
    // The built-ins of the entry ("P_reality", "P_norm", "P_viewtype", "P_graphicfilename",
    // "P_graphictype", "P_objecttype", "P_isdefaultentry", "P_userlayer", "P_scalex/y/z",
    // "P_graphicelementname", "P_blockfilename", "P_slidefilename", "P_wmffilename") after the general
    // look-up.
    zel_Property* getProperty(const zel_UcString& name) override;

    // Databases written before the wide texts: each empty wide text takes its
    // narrow one, which is emptied. False when the object may not change.
    bool upgradeToWideTexts();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_GraphicKey pGraphicKey;
    zel_String pGraphicFileName;
    zel_UcString pUcGraphicFileName;
    o_4b pGraphicType;
    zel_String pObjectType;
    char pIsDefaultEntry;
    zel_String pUserLayer;
    zel_UcString pUcUserLayer;
    o_double pDefaultScaleX;
    o_double pDefaultScaleY;
    o_double pDefaultScaleZ;
    zel_String pGraphicElementName;
    LinkVstr<zel_TokenString> pPropertyAssignment;
    LinkVstr<zel_TokenString> pVariantDefinition;
    zel_UcString m_sAutoGraphicExchangePropName;
    zel_UcString m_sAutoGraphicExchangePropValue;

private:
    enum class Tokens { Assignments, Variants };
    struct TransientTokens;

    void setDefaults();
    std::size_t tokenCount(Tokens which) const;
    // The token string of a position; null (or a thrown database error) when it cannot be read.
    zel_TokenString* tokenAt(Tokens which, std::size_t position) const;
    void appendToken(Tokens which, zel_TokenString* token);
    void removeTokenAt(Tokens which, std::size_t position);
    void deleteTokens(Tokens which);
    // A new token string of the entry: stored in the entry's database for a stored entry, else transient.
    zel_TokenString* makeToken(const zel_TokenString& from);
    void copyTokensFrom(Tokens which, const ow_GraphicEntry& other);
    int compareTokens(Tokens which, ow_GraphicEntry* other);
    zel_UcString derivedName(const wchar_t* extension) const;

    // Only transient entries have one; never part of the stored layout.
    TransientTokens* m_transient;
};

template <>
PClass* PClassObject<ow_GraphicEntry>::Pointer();
