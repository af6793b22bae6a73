#include "plant_test_support.h"

#include "PVstr.h"
#include "engine/registry.h"

#include "ow_Article.h"
#include "ow_CheckPrjManager.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_Property.h"
#include "ow_TypeMaster.h"
#include "zel_AddOnData.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_ObjectTable.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TableLabel.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XAssignArea.h"
#include "zel_XCadObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <cstring>
#include <iomanip>
#include <map>
#include <stdexcept>

namespace planttest {

const std::vector<ClassHandle>& plantClasses()
{
    static const std::vector<ClassHandle> classes = {
        handleOf<zel_ObjectWithGraphic>(),
        handleOf<zel_WorldObject>(),
        handleOf<ow_Document>(),
        handleOf<zel_Project>(),
        handleOf<zel_GraphicKey>(),
        handleOf<zel_CadDrawing>(),
        handleOf<zel_RootProject>(),
        handleOf<zel_AddOnData>(),
        handleOf<zel_ConnectionPoint>(),
        handleOf<zel_TableLine>(),
        handleOf<zel_ObjectTable>(),
        handleOf<zel_TableLabel>(),
        handleOf<ow_GraphicEntryManager>(),
        handleOf<ow_GraphicEntry>(),
        handleOf<zel_XCadObject>(),
        handleOf<zel_XObjectGraphic>(),
        handleOf<zel_XLayoutGraphic>(),
        handleOf<zel_XConnectionMarker>(),
        handleOf<zel_XPropertyText>(),
        handleOf<zel_XConnection>(),
        handleOf<zel_XAssignArea>(),
        handleOf<ow_DocuGroup>(),
    };
    return classes;
}

const ClassHandle& makerFor(const std::string& typeName)
{
    static const std::map<std::string, ClassHandle> makers = [] {
        std::map<std::string, ClassHandle> m;
        for (const ClassHandle& h : plantClasses())
            m.emplace(h.name, h);
        for (const ClassHandle& h :
             {handleOf<ow_Property>(), handleOf<ow_Article>(), handleOf<ow_TypeMaster>(),
              handleOf<ow_CheckPrjManager>(), handleOf<zel_BinData>(), handleOf<zel_TokenString>()})
            m.emplace(h.name, h);
        // The curve base has no objects of its own.
        m.emplace("zel_GeoObject", handleOf<zel_Line>());
        return m;
    }();
    auto it = makers.find(typeName);
    if (it == makers.end())
        throw std::runtime_error("no maker for " + typeName);
    return it->second;
}

void PrintTo(const StoredValue& v, std::ostream* os)
{
    *os << v.qname << " =";
    for (unsigned char c : v.bytes)
        *os << ' ' << std::hex << std::setw(2) << std::setfill('0') << int(c);
    *os << std::dec;
}

std::vector<StoredValue> storedValues(PClass* cls, const void* start)
{
    const char* base = static_cast<const char*>(start);
    std::vector<StoredValue> out;
    for (const odb::AttrInfo& a : odb::classInfo(cls).attrs) {
        const char* at = base + a.offset;
        switch (a.kind) {
        case odb::AttrKind::Ptr:
            break;
        case odb::AttrKind::Scalar:
        case odb::AttrKind::Link:
            out.push_back({a.qname, std::string(at, std::size_t(a.width))});
            break;
        case odb::AttrKind::Vector:
        case odb::AttrKind::LinkVector: {
            const PVstr* v = reinterpret_cast<const PVstr*>(at);
            out.push_back({a.qname, std::string(static_cast<const char*>(v->data_bytes()), v->get_size_bytes())});
            break;
        }
        }
    }
    return out;
}

}  // namespace planttest
