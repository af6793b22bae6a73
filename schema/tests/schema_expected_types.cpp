// Expected rows: the bases the binding provides, the persistent base and
// value classes, the link and list types, the registration order and the
// inverse pairs.

#include "schema_expected.h"

namespace schematest {

namespace {

// The data files add their rows during static initialisation, in any order.
std::vector<ClassRow>& rowStore()
{
    static std::vector<ClassRow>* rows = new std::vector<ClassRow>;
    return *rows;
}

ClassRow binding(const char* name, std::vector<const char*> supers, int count, std::vector<AttrRow> attrs)
{
    return {name, nullptr, std::move(supers), count, std::move(attrs), RowKind::Binding};
}

ClassRow biLink(const char* name)
{
    return {name, "PBiLink", kBiLink, 2, {}};
}

ClassRow biLinkVstr(const char* name)
{
    return {name, "PBiLinkVstr", kBiLinkVstr, 2, {}};
}

const bool kTypeRowsAdded = addRows({
    // The binding's own classes, as far as the schema's classes build on them.
    binding("PObject", {}, 1, {}),
    binding("PBiLink", {"PObject"}, 2, {{"ulink", "PObject", 8, 1}}),
    binding("PBiLinkVstr", {"PObject"}, 2, {{"uvstr", "PObject", 8, -1}}),
    binding("VCollection", {"PObject", "PVirtual"}, 1, {}),
    binding("VEList<Link<PObject>>", kList, 3, {{"elements", "PObject", 8, -1}, {"links", "o_4b", 8, -1}}),

    // The persistent base and the value classes.
    {"zel_PersistentObject", "PObject", {"PObject"}, 2, {{"pPersOptions", "char", 1, 1}}},
    {"zel_String", "zel_PersistentObject", kPersistent, 3, {{"pStr", "char", 8, -1}}},
    {"zel_UcString", "zel_PersistentObject", kPersistent, 3, {{"m_pStr", "o_u2b", 8, -1}}},
    {"zel_TokenString",
     "zel_String",
     {"PObject", "zel_PersistentObject", "zel_String"},
     8,
     {{"pToken", "zel_String", 0, 0}, {"pMultiToken", "char", 1, 1}, {"pFirstNullPlaced", "char", 1, 1}}},
    {"zel_UcTokenString",
     "zel_UcString",
     {"PObject", "zel_PersistentObject", "zel_UcString"},
     8,
     {{"pToken", "zel_UcString", 0, 0}, {"pMultiToken", "char", 1, 1}, {"pFirstNullPlaced", "char", 1, 1}}},
    {"zel_BinData", "zel_PersistentObject", kPersistent, 3, {{"pBinaryData", "char", 8, -1}}},
    {"zel_Float", nullptr, {}, 1, {{"value", "o_double", 8, 1}}, RowKind::Value},
    {"zel_Point",
     "zel_PersistentObject",
     kPersistent,
     5,
     {{"pXValue", "o_double", 8, 1}, {"pYValue", "o_double", 8, 1}, {"pZValue", "o_double", 8, 1}}},
    {"zel_Vector", "zel_Point", {"PObject", "zel_PersistentObject", "zel_Point"}, 5, {}},
    {"zel_UnitVector", "zel_Vector", {"PObject", "zel_PersistentObject", "zel_Point", "zel_Vector"}, 5, {}},
    {"zel_GeoObject",
     "zel_PersistentObject",
     kPersistent,
     13,
     {{"pType", "o_4b", 4, 1}, {"pStartP", "zel_Point", 0, 0}, {"pEndP", "zel_Point", 0, 0}},
     RowKind::Abstract},
    {"zel_Line", "zel_GeoObject", {"PObject", "zel_PersistentObject", "zel_GeoObject"}, 13, {}},
    {"zel_Arc",
     "zel_GeoObject",
     {"PObject", "zel_PersistentObject", "zel_GeoObject"},
     24,
     {{"isClw", "char", 1, 1}, {"pMidP", "zel_Point", 0, 0}, {"pOnArcP", "zel_Point", 0, 0}}},
    {"zel_PolyLine",
     "zel_GeoObject",
     {"PObject", "zel_PersistentObject", "zel_GeoObject"},
     14,
     {{"vertex", "zel_GeoObject", 8, -1}}},

    // The two-way link types.
    biLink("BiLink<ow_CheckPrjManager>"),
    biLink("BiLink<ow_TypeMaster>"),
    biLink("BiLink<zel_CadDrawing>"),
    biLink("BiLink<zel_ConnectionPoint>"),
    biLink("BiLink<zel_ObjectWithGraphic>"),
    biLink("BiLink<zel_Project>"),
    biLink("BiLink<zel_RootProject>"),
    biLink("BiLink<zel_WorldObject>"),
    biLink("BiLink<zel_XLayoutGraphic>"),
    biLink("BiLink<zel_XObjectGraphic>"),
    biLinkVstr("BiLinkVstr<ow_AppUpdateManager>"),
    biLinkVstr("BiLinkVstr<ow_CheckPrjManager>"),
    biLinkVstr("BiLinkVstr<ow_CheckSession>"),
    biLinkVstr("BiLinkVstr<ow_DBUpdateManager>"),
    biLinkVstr("BiLinkVstr<ow_OutSession>"),
    biLinkVstr("BiLinkVstr<ow_TypeMaster>"),
    biLinkVstr("BiLinkVstr<zel_ConnectionPoint>"),
    biLinkVstr("BiLinkVstr<zel_Project>"),
    biLinkVstr("BiLinkVstr<zel_WorldObject>"),
    biLinkVstr("BiLinkVstr<zel_XCadObject>"),
    biLinkVstr("BiLinkVstr<zel_XConnectionMarker>"),
    biLinkVstr("BiLinkVstr<zel_XLayoutGraphic>"),
    biLinkVstr("BiLinkVstr<zel_XObjectGraphic>"),
    biLinkVstr("BiLinkVstr<zel_XPropertyText>"),

    // The embedded lists.
    {"VEList<o_2b>", "VCollection", kList, 3, {{"elements", "o_2b", 8, -1}, {"links", "o_4b", 8, -1}}},
    {"VEList<o_double>", "VCollection", kList, 3, {{"elements", "o_double", 8, -1}, {"links", "o_4b", 8, -1}}},
    {"VEList<o_8b>", "VCollection", kList, 3, {{"elements", "o_8b", 8, -1}, {"links", "o_4b", 8, -1}}},
    {"VIList<zel_PropertyObject>",
     "VEList<Link<PObject>>",
     {"PObject", "PVirtual", "VCollection", "VEList<Link<PObject>>"},
     3,
     {}},
});

}  // namespace

const std::vector<std::string> kRegistrationOrder = {
    "zel_PersistentObject",
    "zel_UcString",
    "zel_UcTokenString",
    "zel_Point",
    "zel_String",
    "zel_Vector",
    "zel_UnitVector",
    "zel_TokenString",
    "ow_Property",
    "zel_PropertyObject",
    "BiLinkVstr<zel_ConnectionPoint>",
    "BiLinkVstr<zel_XObjectGraphic>",
    "BiLinkVstr<zel_XLayoutGraphic>",
    "zel_ObjectWithGraphic",
    "BiLinkVstr<zel_WorldObject>",
    "BiLink<ow_TypeMaster>",
    "BiLink<zel_WorldObject>",
    "zel_WorldObject",
    "zel_BinData",
    "ow_Document",
    "BiLinkVstr<ow_TypeMaster>",
    "BiLink<ow_CheckPrjManager>",
    "zel_Project",
    "zel_GraphicKey",
    "BiLinkVstr<zel_XCadObject>",
    "zel_CadDrawing",
    "zel_RootProject",
    "ow_LockObject",
    "ow_PropertyDefinition",
    "ow_PropertyManager",
    "zel_AddOnData",
    "zel_PropertyFormat",
    "BiLink<zel_ObjectWithGraphic>",
    "BiLinkVstr<zel_XConnectionMarker>",
    "zel_ConnectionPoint",
    "zel_Action",
    "zel_ClipBoard",
    "zel_ClipBoardManager",
    "zel_ObjectManager",
    "zel_UnitElement",
    "zel_TableLine",
    "zel_ObjectTable",
    "zel_TableLabel",
    "ow_GraphicEntryManager",
    "ow_GraphicEntry",
    "zel_GeoObject",
    "zel_Line",
    "zel_Arc",
    "ow_WasteBasket",
    "VEList<o_2b>",
    "ow_DeletePool",
    "ow_NamedContainer",
    "ow_TypeManager",
    "ow_GlobalElements",
    "ow_Article",
    "ow_ArticleManager",
    "BiLink<zel_Project>",
    "ow_TypeMaster",
    "BiLinkVstr<ow_AppUpdateManager>",
    "ow_DBUpdateManager",
    "VEList<o_double>",
    "BiLinkVstr<ow_DBUpdateManager>",
    "ow_AppUpdateManager",
    "ow_CheckSession",
    "ow_OutSession",
    "BiLinkVstr<ow_OutSession>",
    "BiLinkVstr<ow_CheckSession>",
    "ow_CheckPrjManager",
    "ow_CheckManager",
    "ow_DbNetwork",
    "ow_User",
    "BiLink<zel_CadDrawing>",
    "zel_XCadObject",
    "BiLinkVstr<zel_XPropertyText>",
    "zel_XObjectGraphic",
    "zel_XLayoutGraphic",
    "BiLink<zel_XObjectGraphic>",
    "BiLink<zel_ConnectionPoint>",
    "zel_XConnectionMarker",
    "zel_XPropertyText",
    "zel_PolyLine",
    "zel_XConnection",
    "zel_XAssignArea",
    "ow_DocuGroup",
    "ow_DbVersion",
    "ow_LogiContainer",
    "VIList<zel_PropertyObject>",
    "BiLinkVstr<zel_Project>",
    "BiLink<zel_RootProject>",
    "BiLink<zel_XLayoutGraphic>",
    "BiLinkVstr<ow_CheckPrjManager>",
    "VEList<o_8b>",
};

const std::vector<PairRow> kInversePairs = {
    {"zel_Project", "pTypeMasters", "ow_TypeMaster", "pProject"},
    {"zel_Project", "pCheckPrjMgr", "ow_CheckPrjManager", "pProject"},
    {"ow_CheckPrjManager", "pCheckSource", "ow_OutSession", "pCheckSourcePrjMgr"},
    {"ow_CheckPrjManager", "pCheckTarget", "ow_OutSession", "pCheckTargetPrjMgr"},
    {"ow_CheckPrjManager", "pClosedSessions", "ow_CheckSession", "pCheckPrjMgr"},
    {"zel_ObjectWithGraphic", "pObjGraphics", "zel_XObjectGraphic", "pGraphicObj"},
    {"zel_ObjectWithGraphic", "pConnectionPoints", "zel_ConnectionPoint", "pGraphicObj"},
    {"zel_ObjectWithGraphic", "pLayoutGraphics", "zel_XLayoutGraphic", "pViewportObj"},
    {"zel_XObjectGraphic", "pConnectionMarker", "zel_XConnectionMarker", "pObjectGraphic"},
    {"zel_XObjectGraphic", "pPropertyTexts", "zel_XPropertyText", "pObjGra"},
    {"zel_CadDrawing", "pXCadObjects", "zel_XCadObject", "pDrawing"},
    {"zel_ConnectionPoint", "pConMarks", "zel_XConnectionMarker", "pConPnt"},
    {"zel_ConnectionPoint", "pConPoints", "zel_ConnectionPoint", "pConPoints"},
    {"ow_DBUpdateManager", "pAppMgrs", "ow_AppUpdateManager", "pDBUpdtMgrs"},
    {"zel_WorldObject", "pCompositeSubObjects", "zel_WorldObject", "pCompositeMajorObjects"},
    {"zel_WorldObject", "pStructureObjects", "zel_WorldObject", "pWorldObjects"},
    {"ow_TypeMaster", "pWorldObjects", "zel_WorldObject", "pTypeMaster"},
};

bool addRows(std::vector<ClassRow> rows)
{
    std::vector<ClassRow>& all = rowStore();
    for (ClassRow& r : rows)
        all.push_back(std::move(r));
    return true;
}

const std::vector<ClassRow>& allRows()
{
    return rowStore();
}

}  // namespace schematest
