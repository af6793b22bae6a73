// Source unit owgraentry: ow_GraphicEntry, its construction, comparison, names, built-in properties,
// variant definition, exchange rule and stored layout.

#include "ow_GraphicEntry.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

using namespace zel_schema;

struct ow_GraphicEntry::TransientTokens {
    std::vector<zel_TokenString*> assignments;
    std::vector<zel_TokenString*> variants;
    std::wstring stamp;
};

namespace {

const char kGraphicEntryUnit[] = "owgraentry";

struct EntryTextUnits : zel_UcString {
    static constexpr auto units = &EntryTextUnits::m_pStr;
};

struct GraphicTypeName {
    int number;
    const char* keyword;
};

const GraphicTypeName kTypeNames[] = {
    {1, "RXOBJECT"},
    {2, "ASSIGNAREA"},
    {3, "CONNECTION"},
    {4, "CONSTRUCTIONSET"},
    {5, "MPLCONNECTION"},
    {6, "OBJECT3DPIPE"},
    {7, "CADENAS"},
    {8, "LAYOUTGRAPHIC"},
    {20, "VC3D_VARIANT"},
    {100, "VC3D_SEG4_CIRC"},
    {101, "VC3D_ELBOW_CIRC"},
    {102, "VC3D_TJUNCTION_CIRC"},
    {103, "VC3D_HOSE_CIRC"},
    {104, "VC3D_JUNCTION_CIRC"},
    {105, "VC3D_XJUNCTION_CIRC"},
    {106, "VC3D_SEG6_CIRC"},
    {107, "VC3D_Y_CIRC"},
    {108, "VC3D_BEAM"},
    {109, "VC3D_CAP_CIRC"},
    {110, "VC3D_SEG2_CIRC"},
    {111, "VC3D_ROUTE_CHAIN"},
    {112, "VC3D_ROUTE_CROSS"},
    {113, "VC3D_ROUTE_ELBOW"},
    {114, "VC3D_ROUTE_JUNCTION"},
    {115, "VC3D_ROUTE_ROTATED_TEE"},
    {116, "VC3D_ROUTE_SEGMENT"},
    {117, "VC3D_ROUTE_TEE"},
    {118, "VC3D_SADDLE_CIRC"},
    {119, "VC3D_TSADDLE_CIRC"},
    {120, "VC3D_XSADDLE_CIRC"},
    {121, "VC3D_BOX_RECT"},
    {122, "VC3D_ELBOW_RECT"},
    {123, "VC3D_SEG2_RECT"},
    {124, "VC3D_SEG4_RECT"},
    {125, "VC3D_SEG6_RECT"},
    {126, "VC3D_TEE_RECT"},
    {127, "VC3D_TRANSITION"},
    {128, "VC3D_Y_RECT"},
    {129, "VC3D_ARCTEE_RECT"},
    {130, "VC3D_BEND4_CIRC"},
    {131, "VC3D_SECTION_BOX"},
};

int graphicEntrySign(double a, double b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

// A stored text without any unit is absent; the empty text has one unit 0.
bool isPresent(const zel_UcString& text)
{
    return (text.*EntryTextUnits::units).size() != 0;
}

// Both present: wide comparison. Only one present and not empty: that entry is the smaller. Absent and
// empty are equal, and so are two absent texts.
int compareExchangeText(const zel_UcString& a, const zel_UcString& b)
{
    const bool hasA = isPresent(a);
    const bool hasB = isPresent(b);
    if (hasA && hasB)
        return std::wcscmp(a.asWChar(), b.asWChar());
    if (hasA && a.length() > 0)
        return -1;
    if (hasB && b.length() > 0)
        return 1;
    return 0;
}

vc_String variantScaleText(double value)
{
    vc_String text;
    text.format(L"%.20lf", value);
    return text;
}

// The process-wide record of the last exchange-rule look-up, kept per thread. The object is remembered
// with its database id as well as its address, so that another object that comes to lie at the same
// address (after the first was released or deleted) is never taken for it.
struct ExchangeCache {
    const zel_PropertyObject* object = nullptr;
    // LOIDs count again in every new session's databases, so the session is part of the identity.
    std::uint64_t session = 0;
    std::uint64_t identity = 0;
    std::wstring name;
    std::wstring value;
};

ExchangeCache& exchangeCache()
{
    thread_local ExchangeCache cache;
    return cache;
}

std::uint64_t currentSession()
{
    return dom ? odb::fromUid(dom->gettransid()) : 0;
}

std::uint64_t identityOf(zel_PropertyObject* object)
{
    try {
        return object->checkPersistent() ? object->databaseLoid() : 0;
    } catch (...) {
        return 0;
    }
}

bool inSameDatabase(const zel_PersistentObject* a, const zel_PersistentObject* b)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    return db->databaseNameOf(a).compare(db->databaseNameOf(b), 1) == 0;
}

}  // namespace

// --- construction -------------------------------------------------------------------------------------------

ow_GraphicEntry::ow_GraphicEntry()
    : pGraphicType(0), pIsDefaultEntry(0), pDefaultScaleX(0), pDefaultScaleY(0), pDefaultScaleZ(0), m_transient(nullptr)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_GraphicEntry>::Pointer()->vppConstruct(this);
    setDefaults();
}

ow_GraphicEntry::ow_GraphicEntry(const zel_GraphicKey& key, const vc_String& fileName, const vc_String& objectType,
                                 const vc_String& typeKeyword, const vc_String& userLayer, double scaleX, double scaleY,
                                 double scaleZ, const vc_Collection<vc_TokenString>& assignments,
                                 const vc_Collection<vc_TokenString>& variantLines, const vc_String& elementName)
    : ow_GraphicEntry()
{
    pGraphicKey.assign(key);
    pUcGraphicFileName = fileName.asWChar();
    pObjectType = objectType.asChar();
    pGraphicType = parseGraphicType(typeKeyword.asChar());
    pUcUserLayer = userLayer.asWChar();
    pDefaultScaleX = scaleX;
    pDefaultScaleY = scaleY;
    pDefaultScaleZ = scaleZ;
    pGraphicElementName = elementName.asAsciiChar();
    const auto addLines = [this](Tokens which, const vc_Collection<vc_TokenString>& lines) {
        for (std::uint32_t i = 0; i < lines.count(); ++i) {
            const vc_TokenString* line = lines.at(i);
            if (!line)
                continue;
            const zel_TokenString text(zel_String(line->asChar()), zel_String(line->token().asChar()));
            appendToken(which, makeToken(text));
        }
    };
    addLines(Tokens::Assignments, assignments);
    addLines(Tokens::Variants, variantLines);
}

ow_GraphicEntry::ow_GraphicEntry(const zel_GraphicKey& key, const zel_UcString& fileName, const zel_String& objectType,
                                 const zel_String& typeKeyword, const zel_UcString& userLayer, double scaleX,
                                 double scaleY, double scaleZ, const vc_Collection<zel_TokenString>& assignments,
                                 const zel_String& elementName)
    : ow_GraphicEntry(key, fileName, objectType, parseGraphicType(typeKeyword.asChar()), userLayer, scaleX, scaleY,
                      scaleZ, assignments, elementName)
{}

ow_GraphicEntry::ow_GraphicEntry(const zel_GraphicKey& key, const zel_UcString& fileName, const zel_String& objectType,
                                 int graphicType, const zel_UcString& userLayer, double scaleX, double scaleY,
                                 double scaleZ, const vc_Collection<zel_TokenString>& assignments,
                                 const zel_String& elementName)
    : ow_GraphicEntry()
{
    pGraphicKey.assign(key);
    pUcGraphicFileName = fileName;
    pObjectType = objectType;
    pGraphicType = graphicType;
    pUcUserLayer = userLayer;
    pDefaultScaleX = scaleX;
    pDefaultScaleY = scaleY;
    pDefaultScaleZ = scaleZ;
    pGraphicElementName = elementName;
    for (std::uint32_t i = 0; i < assignments.count(); ++i)
        if (zel_TokenString* token = assignments.at(i))
            appendToken(Tokens::Assignments, token);
}

ow_GraphicEntry::ow_GraphicEntry(_V_ACT* act)
    : zel_PropertyObject(act), pGraphicKey(act), pGraphicFileName(act), pUcGraphicFileName(act), pObjectType(act),
      pUserLayer(act), pUcUserLayer(act), pGraphicElementName(act), pPropertyAssignment(act), pVariantDefinition(act),
      m_sAutoGraphicExchangePropName(act), m_sAutoGraphicExchangePropValue(act), m_transient(nullptr)
{}

ow_GraphicEntry::ow_GraphicEntry(const ow_GraphicEntry& other)
    : zel_PropertyObject(), pGraphicType(0), pIsDefaultEntry(0), pDefaultScaleX(0), pDefaultScaleY(0),
      pDefaultScaleZ(0), m_transient(nullptr)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_GraphicEntry>::Pointer()->vppConstruct(this);
    setDefaults();
    copyFrom(other);
}

void ow_GraphicEntry::setDefaults()
{
    pGraphicType = 0;
    pDefaultScaleX = 1.0;
    pDefaultScaleY = 1.0;
    pDefaultScaleZ = 1.0;
    pIsDefaultEntry = 0;
    m_sAutoGraphicExchangePropName = L"";
    m_sAutoGraphicExchangePropValue = L"";
    if (!checkPersistent())
        m_transient = new TransientTokens;
}

ow_GraphicEntry::~ow_GraphicEntry() noexcept(false)
{
    if (checkPersistent() && settings::StackdumpKernelDestructors.on()) {
        {
            zel_ReportScope report;
            report->writeErrorFile(L"DEL_PERSISTENT_OW_GRAPHIC_ENTRY");
        }
        zel_ReportScope report;
        dumpCallStack();
        std::string text(kGraphicEntryUnit);
        text += " (line ";
        text += std::to_string(__LINE__);
        text += ") ow_GraphicEntry::~ow_GraphicEntry()";
        report->reportWithCallStackNarrow(zel_String(text.c_str()));
        if (zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing())
            ow_model::guardAccess(this, kGraphicEntryUnit, __LINE__,
                                  [&] { report->writeErrorFile(drawing->name().asWChar()); });
    }
    deleteTokens(Tokens::Assignments);
    deleteTokens(Tokens::Variants);
    delete m_transient;
    m_transient = nullptr;
}

// --- the token-string lists ------------------------------------------------------------------------------------

std::size_t ow_GraphicEntry::tokenCount(Tokens which) const
{
    if (m_transient)
        return which == Tokens::Assignments ? m_transient->assignments.size() : m_transient->variants.size();
    return which == Tokens::Assignments ? pPropertyAssignment.size() : pVariantDefinition.size();
}

zel_TokenString* ow_GraphicEntry::tokenAt(Tokens which, std::size_t position) const
{
    if (m_transient) {
        const auto& list = which == Tokens::Assignments ? m_transient->assignments : m_transient->variants;
        return position < list.size() ? list[position] : nullptr;
    }
    const LinkVstr<zel_TokenString>& links = which == Tokens::Assignments ? pPropertyAssignment : pVariantDefinition;
    return position < links.size() ? links[position].get() : nullptr;
}

void ow_GraphicEntry::appendToken(Tokens which, zel_TokenString* token)
{
    if (!token)
        return;
    if (m_transient) {
        (which == Tokens::Assignments ? m_transient->assignments : m_transient->variants).push_back(token);
        return;
    }
    (which == Tokens::Assignments ? pPropertyAssignment : pVariantDefinition).add(token);
}

void ow_GraphicEntry::removeTokenAt(Tokens which, std::size_t position)
{
    if (m_transient) {
        auto& list = which == Tokens::Assignments ? m_transient->assignments : m_transient->variants;
        if (position < list.size())
            list.erase(list.begin() + std::ptrdiff_t(position));
        return;
    }
    LinkVstr<zel_TokenString>& links = which == Tokens::Assignments ? pPropertyAssignment : pVariantDefinition;
    if (position < links.size())
        links.remove_at(position);
}

void ow_GraphicEntry::deleteTokens(Tokens which)
{
    if (m_transient) {
        auto& list = which == Tokens::Assignments ? m_transient->assignments : m_transient->variants;
        for (std::size_t i = list.size(); i-- > 0;)
            delete list[i];
        list.clear();
        return;
    }
    if (!checkPersistent())
        return;
    LinkVstr<zel_TokenString>& links = which == Tokens::Assignments ? pPropertyAssignment : pVariantDefinition;
    for (std::size_t i = links.size(); i-- > 0;) {
        try {
            delete links[i].get();
        } catch (const PError& error) {
            // A token string that is gone already needs no deleting.
            if (!ow_model::isGoneForGood(error))
                reportCaughtException(kGraphicEntryUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kGraphicEntryUnit, __LINE__);
        }
    }
    links.set_size_bytes(0);
}

zel_TokenString* ow_GraphicEntry::makeToken(const zel_TokenString& from)
{
    if (!checkPersistent())
        return new zel_TokenString(from);
    ow_model::DefaultDatabaseSwitch here(this);
    return new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(from);
}

void ow_GraphicEntry::copyTokensFrom(Tokens which, const ow_GraphicEntry& other)
{
    for (std::size_t i = 0; i < other.tokenCount(which); ++i) {
        ow_model::guardAccess(this, kGraphicEntryUnit, __LINE__, [&] {
            if (zel_TokenString* text = other.tokenAt(which, i))
                appendToken(which, makeToken(*text));
        });
    }
}

// Longer list greater; else the texts pair by pair, byte-wise. A pair that cannot be read is reported and
// skipped.
int ow_GraphicEntry::compareTokens(Tokens which, ow_GraphicEntry* other)
{
    const std::size_t n = tokenCount(which);
    const std::size_t m = other->tokenCount(which);
    if (n != m)
        return n > m ? 1 : -1;
    for (std::size_t i = 0; i < n; ++i) {
        int r = 0;
        ow_model::guardAccess(this, kGraphicEntryUnit, __LINE__, [&] {
            zel_TokenString* x = tokenAt(which, i);
            zel_TokenString* y = other->tokenAt(which, i);
            if (x && y)
                r = std::strcmp(x->asChar(), y->asChar());
        });
        if (r != 0)
            return r;
    }
    return 0;
}

// --- copying and comparing -------------------------------------------------------------------------------------

void ow_GraphicEntry::copyFrom(const ow_GraphicEntry& other)
{
    if (&other == this || !prepareChange())
        return;
    pGraphicKey.assign(other.pGraphicKey);
    pUcGraphicFileName = other.pUcGraphicFileName;
    pObjectType = other.pObjectType;
    pGraphicType = other.pGraphicType;
    pIsDefaultEntry = other.pIsDefaultEntry;
    pDefaultScaleX = other.pDefaultScaleX;
    pDefaultScaleY = other.pDefaultScaleY;
    pDefaultScaleZ = other.pDefaultScaleZ;
    pUcUserLayer = other.pUcUserLayer;
    pGraphicElementName = other.pGraphicElementName;
    // The variant definition goes over as its text: the other entry's lines, read back without their header.
    vc_Collection<vc_TokenString> variant;
    const_cast<ow_GraphicEntry&>(other).getVariantDefinition(variant);
    setVariantDefinition(variant);
    variant.clearAndDestroy();
    deleteTokens(Tokens::Assignments);
    copyTokensFrom(Tokens::Assignments, other);
    m_sAutoGraphicExchangePropName = other.m_sAutoGraphicExchangePropName;
    m_sAutoGraphicExchangePropValue = other.m_sAutoGraphicExchangePropValue;
    copyContents(other);
    // A transient side's stamp is not among the values copyContents copies.
    if (other.m_transient || m_transient)
        if (const vc_String stamp = const_cast<ow_GraphicEntry&>(other).definitionStamp(); !stamp.isEmpty())
            setDefinitionStamp(stamp);
    noteChangeDone();
}

vc_String ow_GraphicEntry::definitionStamp()
{
    if (m_transient && !m_transient->stamp.empty())
        return vc_String(m_transient->stamp.c_str());
    const zel_OwnedProperty stamp(this, zel_PropertyObject::getProperty(zel_UcString(L"P_timestamp")));
    return stamp ? vc_String(stamp->value().asWChar()) : vc_String();
}

void ow_GraphicEntry::setDefinitionStamp(const vc_String& stamp)
{
    if (m_transient)
        m_transient->stamp = stamp.wstr();
    else
        setPropertyText(vc_String("P_timestamp"), stamp, false);
}

int ow_GraphicEntry::compare(ow_GraphicEntry* other, bool withDefaultMark)
{
    if (!other)
        return 1;
    if (other == this)
        return 0;
    if (int r = graphicEntrySign(pGraphicType, other->pGraphicType))
        return r;
    if (int r = graphicEntrySign(pDefaultScaleX, other->pDefaultScaleX))
        return r;
    if (int r = graphicEntrySign(pDefaultScaleY, other->pDefaultScaleY))
        return r;
    if (int r = graphicEntrySign(pDefaultScaleZ, other->pDefaultScaleZ))
        return r;
    if (int r = graphicEntrySign(pIsDefaultEntry != 0, other->pIsDefaultEntry != 0); r != 0 && withDefaultMark)
        return r;
    if (int r = pGraphicKey.compare(other->pGraphicKey))
        return r;
    if (int r = std::strcmp(pObjectType.asChar(), other->pObjectType.asChar()))
        return r;
    if (int r = std::wcscmp(pUcUserLayer.asWChar(), other->pUcUserLayer.asWChar()))
        return r;
    if (int r = std::wcscmp(pUcGraphicFileName.asWChar(), other->pUcGraphicFileName.asWChar()))
        return r;
    if (int r = std::strcmp(pGraphicElementName.asChar(), other->pGraphicElementName.asChar()))
        return r;
    if (int r = compareTokens(Tokens::Assignments, other))
        return r;
    if (int r = compareTokens(Tokens::Variants, other))
        return r;
    if (int r = compareExchangeText(m_sAutoGraphicExchangePropName, other->m_sAutoGraphicExchangePropName))
        return r;
    if (int r = compareExchangeText(m_sAutoGraphicExchangePropValue, other->m_sAutoGraphicExchangePropValue))
        return r;
    // An entry has a stamp when it has the value, or (transient) a kept
    // stamp that is not empty.
    const auto stampOf = [](ow_GraphicEntry* entry, bool& has) {
        if (entry->m_transient && !entry->m_transient->stamp.empty()) {
            has = true;
            return entry->m_transient->stamp;
        }
        const zel_OwnedProperty stamp(entry, entry->zel_PropertyObject::getProperty(zel_UcString(L"P_timestamp")));
        has = bool(stamp);
        return stamp ? std::wstring(stamp->value().asWChar()) : std::wstring();
    };
    bool mineHas = false;
    bool theirsHas = false;
    const std::wstring mine = stampOf(this, mineHas);
    const std::wstring theirs = stampOf(other, theirsHas);
    if (mineHas && theirsHas)
        return std::wcscmp(mine.c_str(), theirs.c_str());
    return mineHas ? -1 : theirsHas ? 1 : 0;
}

// --- single attributes -----------------------------------------------------------------------------------------

void ow_GraphicEntry::setGraphicKey(const zel_GraphicKey& key)
{
    if (!prepareChange())
        return;
    pGraphicKey.assign(key);
    noteChangeDone();
}

void ow_GraphicEntry::setDefaultEntry(bool on)
{
    if (!prepareChange())
        return;
    pIsDefaultEntry = on ? 1 : 0;
    noteChangeDone();
}

void ow_GraphicEntry::setExchangeRule(const zel_UcString& name, const zel_UcString& value)
{
    m_sAutoGraphicExchangePropName = name;
    m_sAutoGraphicExchangePropValue = value;
}

void ow_GraphicEntry::setGraphicFileName(const zel_UcString& name)
{
    pUcGraphicFileName = name;
}

void ow_GraphicEntry::setGraphicType(int type)
{
    pGraphicType = type;
}

void ow_GraphicEntry::setUserLayer(const zel_UcString& layer)
{
    pUcUserLayer = layer;
}

void ow_GraphicEntry::setGraphicElementName(const zel_String& name)
{
    pGraphicElementName = name;
}

void ow_GraphicEntry::setScales(double x, double y, double z)
{
    pDefaultScaleX = x;
    pDefaultScaleY = y;
    pDefaultScaleZ = z;
}

// --- property assignments --------------------------------------------------------------------------------------

int ow_GraphicEntry::getPropertyAssignments(vc_Collection<zel_TokenString>& assignments)
{
    const std::size_t n = tokenCount(Tokens::Assignments);
    for (std::size_t i = 0; i < n; ++i) {
        ow_model::guardAccess(this, kGraphicEntryUnit, __LINE__, [&] {
            if (zel_TokenString* token = tokenAt(Tokens::Assignments, i))
                assignments.append(token);
        });
    }
    return int(n);
}

void ow_GraphicEntry::addPropertyAssignment(zel_TokenString* assignment)
{
    if (!assignment || !prepareChange())
        return;
    if (checkPersistent() && (!assignment->checkPersistent() || !inSameDatabase(this, assignment))) {
        zel_TokenString* copy = makeToken(*assignment);
        delete assignment;
        assignment = copy;
    }
    appendToken(Tokens::Assignments, assignment);
    noteChangeDone();
}

void ow_GraphicEntry::removePropertyAssignment(const zel_String& text)
{
    if (!prepareChange())
        return;
    for (std::size_t i = 0; i < tokenCount(Tokens::Assignments); ++i) {
        bool match = false;
        ow_model::guardAccess(this, kGraphicEntryUnit, __LINE__, [&] {
            zel_TokenString* token = tokenAt(Tokens::Assignments, i);
            match = token && std::strcmp(token->asChar(), text.asChar()) == 0;
        });
        if (match) {
            // A transient entry's token string has no other owner: it goes with its place in the list.
            if (m_transient)
                delete tokenAt(Tokens::Assignments, i);
            removeTokenAt(Tokens::Assignments, i);
            noteChangeDone();
            return;
        }
    }
}

void ow_GraphicEntry::deletePropertyAssignments()
{
    deleteTokens(Tokens::Assignments);
}

// --- variant definition ----------------------------------------------------------------------------------------

void ow_GraphicEntry::getVariantDefinition(vc_Collection<vc_TokenString>& lines)
{
    definitionLines(lines);
    for (std::size_t i = 0; i < tokenCount(Tokens::Variants); ++i) {
        ow_model::guardAccess(this, kGraphicEntryUnit, __LINE__, [&] {
            if (zel_TokenString* token = tokenAt(Tokens::Variants, i))
                lines.append(new vc_TokenString(vc_String(token->asChar()), vc_String(token->separator().asChar())));
        });
    }
}

void ow_GraphicEntry::definitionLines(vc_Collection<vc_TokenString>& lines)
{
    vc_String joined;
    const std::size_t n = tokenCount(Tokens::Assignments);
    for (std::size_t i = 0; i < n; ++i) {
        ow_model::guardAccess(this, kGraphicEntryUnit, __LINE__, [&] {
            if (zel_TokenString* token = tokenAt(Tokens::Assignments, i)) {
                if (!joined.isEmpty())
                    joined += L".";
                joined += token->asChar();
            }
        });
    }
    vc_String header;
    header += realityName(pGraphicKey);
    header += L";";
    header += viewType(pGraphicKey).asChar();
    header += L";";
    header += vc_String(vc_String(pUcGraphicFileName.asWChar()).asChar());
    header += L";";
    header += getGraphicTypeName(pGraphicType);
    for (double scale : {double(pDefaultScaleX), double(pDefaultScaleY), double(pDefaultScaleZ)}) {
        header += L";";
        header += variantScaleText(scale);
    }
    header += pIsDefaultEntry ? L";1;" : L";0;";
    header += vc_String(vc_String(pUcUserLayer.asWChar()).asChar());
    header += L";";
    header += joined;
    header += L";";
    header += pObjectType.asChar();
    lines.append(new vc_TokenString(header, vc_String(L";")));
}

void ow_GraphicEntry::setVariantDefinition(const vc_Collection<vc_TokenString>& lines)
{
    deleteTokens(Tokens::Variants);
    for (std::uint32_t i = 1; i < lines.count(); ++i) {
        const vc_TokenString* line = lines.at(i);
        if (!line)
            continue;
        const zel_TokenString text(zel_String(line->asChar()), zel_String(line->token().asChar()));
        appendToken(Tokens::Variants, makeToken(text));
    }
}

void ow_GraphicEntry::addVariantDefinitionLine(zel_TokenString* line)
{
    appendToken(Tokens::Variants, line);
}

void ow_GraphicEntry::deleteVariantDefinition()
{
    deleteTokens(Tokens::Variants);
}

// --- names -----------------------------------------------------------------------------------------------------

const char* ow_GraphicEntry::getGraphicTypeName(int type)
{
    for (const GraphicTypeName& entry : kTypeNames)
        if (entry.number == type)
            return entry.keyword;
    return "BLOCK";
}

int ow_GraphicEntry::parseGraphicType(const char* keyword)
{
    if (!keyword)
        return 0;
    for (const GraphicTypeName& entry : kTypeNames)
        if (std::strcmp(entry.keyword, keyword) == 0)
            return entry.number;
    return 0;
}

const wchar_t* ow_GraphicEntry::realityName(const zel_GraphicKey& key)
{
    static const wchar_t* const kRealities[] = {L"3D", L"2D", L"SYMBOL", L"TEXT", L"LAYOUT"};
    const int value = reality(key);
    return value >= 0 && value < 5 ? kRealities[value] : L"";
}

const wchar_t* ow_GraphicEntry::normName(const zel_GraphicKey& key)
{
    static const wchar_t* const kNorms[] = {L"\u00D6NORM", L"DIN", L"ANSI", L"GOST", L"EN",
                                            L"ISO",        L"JIC", L"IEEE", L"NFPA", L"ISA"};
    const int value = key.getNorm();
    return value >= 1 && value <= 10 ? kNorms[value - 1] : L"";
}

int ow_GraphicEntry::reality(const zel_GraphicKey& key)
{
    return key.getReality();
}

const zel_String& ow_GraphicEntry::viewType(const zel_GraphicKey& key)
{
    return key.getViewType();
}

namespace {

bool isPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Whether the name stays inside the folder it is read below: no ".." level,
// no drive, and at least one level that names something.
bool staysInside(const std::wstring& name)
{
    if (name.find(L':') != std::wstring::npos || name.find(L'\0') != std::wstring::npos)
        return false;
    bool namesFile = false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isPathSeparator(name[end]))
            ++end;
        const std::wstring level = name.substr(start, end - start);
        if (level == L"..")
            return false;
        if (!level.empty() && level != L".")
            namesFile = true;
        start = end + 1;
    }
    return namesFile;
}

}  // namespace

zel_UcString ow_GraphicEntry::libraryFilePath(const std::wstring& name)
{
    if (name.empty())
        return zel_UcString();
    if (!staysInside(name)) {
        const vc_String text =
            placeArgument(zel_LangInterface::langStr(vc_String(L"ERROR_LIBRARYFILE_OUTSIDE")), vc_String(name));
        zel_ReportScope scope;
        if (scope)
            scope->reportAndShow(zel_UcString(text.asWChar()));
        return zel_UcString();
    }
    const std::wstring library = vc_Environment::bibPath().asWChar();
    if (library.empty())
        return zel_UcString(name.c_str());  // no library folder configured: the name as stored
    std::wstring path = library;
    if (!isPathSeparator(library.back()) && !isPathSeparator(name.front()))
        path += L'\\';
    path += name;
    return zel_UcString(path.c_str());
}

// The file name's stem (everything before its last ".", empty without one) and the extension, below the
// library path.
zel_UcString ow_GraphicEntry::derivedName(const wchar_t* extension) const
{
    const std::wstring file = pUcGraphicFileName.asWChar();
    const std::size_t dot = file.rfind(L'.');
    const std::wstring stem = dot == std::wstring::npos ? std::wstring() : file.substr(0, dot);
    return libraryFilePath(stem + extension);
}

zel_UcString ow_GraphicEntry::getBlockFileName() const
{
    return derivedName(L".dwg");
}

zel_UcString ow_GraphicEntry::getSlideFileName() const
{
    vc_String upper(pUcGraphicFileName.asWChar());
    upper.toUpper();
    if (upper.find(vc_String(L".EMF")) >= 0)
        return libraryFilePath(pUcGraphicFileName.asWChar());
    return derivedName(L".sld");
}

zel_UcString ow_GraphicEntry::getDefaultLayerName() const
{
    zel_UcString name(pObjectType.asChar());
    name += L"_";
    name += realityName(pGraphicKey);
    return name;
}

// --- exchange rule ---------------------------------------------------------------------------------------------

int ow_GraphicEntry::matchesExchangeRule(zel_PropertyObject* object)
{
    ExchangeCache& cache = exchangeCache();
    if (!object || m_sAutoGraphicExchangePropName.length() == 0) {
        cache.object = nullptr;
        cache.identity = 0;
        return 0;
    }
    const std::wstring name = m_sAutoGraphicExchangePropName.asWChar();
    const std::uint64_t identity = identityOf(object);
    const std::uint64_t session = currentSession();
    if (object != cache.object || identity != cache.identity || session != cache.session || name != cache.name) {
        zel_OwnedProperty value(object, m_sAutoGraphicExchangePropName);
        if (!value)
            return 0;
        cache.object = object;
        cache.identity = identity;
        cache.session = session;
        cache.name = name;
        cache.value = value->value().asWChar();
    }
    const std::wstring wanted = m_sAutoGraphicExchangePropValue.asWChar();
    if (cache.value == wanted)
        return 1;
    return wanted == L"*" ? 2 : 0;
}

// --- upkeep ----------------------------------------------------------------------------------------------------

bool ow_GraphicEntry::clean(bool repair, int mode)
{
    bool found = zel_PropertyObject::clean(repair, mode);
    if (m_transient)
        return found;
    for (LinkVstr<zel_TokenString>* links : {&pPropertyAssignment, &pVariantDefinition}) {
        for (std::size_t i = links->size(); i-- > 0;) {
            bool reachable = false;
            try {
                reachable = (*links)[i].get() != nullptr;
            } catch (const PError& error) {
                ow_model::reportAccessFailure(error, this, kGraphicEntryUnit, __LINE__);
            } catch (...) {
                ow_model::reportAccessFailure(this, kGraphicEntryUnit, __LINE__);
            }
            if (reachable)
                continue;
            found = true;
            if (repair && prepareChange()) {
                links->remove_at(i);
                noteChangeDone();
            }
        }
    }
    return found;
}

zel_Property* ow_GraphicEntry::getProperty(const zel_UcString& name)
{
    if (zel_Property* general = zel_PropertyObject::getProperty(name))
        return general;
    const std::wstring n = name.asWChar();
    const vc_String narrow(n.c_str());
    const char* key = narrow.asChar();
    if (n == L"P_reality")
        return new zel_Property(key, realityName(pGraphicKey), this);
    if (n == L"P_norm")
        return new zel_Property(key, normName(pGraphicKey), this);
    if (n == L"P_viewtype")
        return new zel_Property(key, viewType(pGraphicKey).asChar(), this);
    if (n == L"P_graphicfilename")
        return new zel_Property(key, pUcGraphicFileName, this);
    if (n == L"P_graphictype")
        return new zel_Property(key, getGraphicTypeName(pGraphicType), this);
    if (n == L"P_objecttype")
        return new zel_Property(key, pObjectType.asChar(), this);
    if (n == L"P_isdefaultentry")
        return new zel_Property(key, pIsDefaultEntry ? 1 : 0, this);
    if (n == L"P_userlayer")
        return new zel_Property(key, pUcUserLayer, this);
    if (n == L"P_scalex")
        return new zel_Property(key, double(pDefaultScaleX), this);
    if (n == L"P_scaley")
        return new zel_Property(key, double(pDefaultScaleY), this);
    if (n == L"P_scalez")
        return new zel_Property(key, double(pDefaultScaleZ), this);
    if (n == L"P_graphicelementname")
        return new zel_Property(key, pGraphicElementName.asChar(), this);
    if (n == L"P_blockfilename")
        return new zel_Property(key, getBlockFileName(), this);
    if (n == L"P_slidefilename")
        return new zel_Property(key, getSlideFileName(), this);
    if (n == L"P_wmffilename") {
        std::wstring metafile = derivedName(L".wmf").asWChar();
        for (wchar_t& c : metafile)
            if (c == L'/')
                c = L'\\';
        return new zel_Property(key, metafile.c_str(), this);
    }
    return nullptr;
}

bool ow_GraphicEntry::upgradeToWideTexts()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcGraphicFileName.length() == 0 && pGraphicFileName.length() > 0) {
            pUcGraphicFileName = vc_String(pGraphicFileName.asChar()).asWChar();
            pGraphicFileName = "";
        }
        if (pUcUserLayer.length() == 0 && pUserLayer.length() > 0) {
            pUcUserLayer = vc_String(pUserLayer.asChar()).asWChar();
            pUserLayer = "";
        }
    } catch (...) {
        return false;
    }
    return true;
}

int ow_GraphicEntry::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_GraphicEntry> p(obj);
    ow_GraphicEntry* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_GraphicEntry>::Pointer(), 55);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pGraphicKey, "zel_GraphicKey", "pGraphicKey",
                              PClassObject<zel_GraphicKey>::Pointer(), &zel_GraphicKey::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pGraphicFileName, "pGraphicFileName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcGraphicFileName, "pUcGraphicFileName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicType, "pGraphicType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pObjectType, "pObjectType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pIsDefaultEntry, "pIsDefaultEntry", 1, 1, "char");
    if (rc == 0)
        rc = describeString(ctx, s, s->pUserLayer, "pUserLayer");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUserLayer, "pUcUserLayer");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleX, "pDefaultScaleX", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleY, "pDefaultScaleY", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefaultScaleZ, "pDefaultScaleZ", 8, 1, "o_double");
    if (rc == 0)
        rc = describeString(ctx, s, s->pGraphicElementName, "pGraphicElementName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropertyAssignment, "pPropertyAssignment", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pVariantDefinition, "pVariantDefinition", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->m_sAutoGraphicExchangePropName, "m_sAutoGraphicExchangePropName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->m_sAutoGraphicExchangePropValue, "m_sAutoGraphicExchangePropValue");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_GraphicEntry, 45)
