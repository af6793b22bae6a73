#include "owu_ObjectDescriptionWriter.h"

#include "PClass.h"
#include "vc_Collection.h"
#include "vc_FileWriter.h"
#include "vc_String.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace owu_ObjectDescriptionWriter_cpp {

bool writeAttributes(zel_PropertyObject* object, vc_FileWriter& writer)
{
    vc_Collection<zel_Property> values;
    object->getProperties(values, 0xff);
    bool ok = true;
    for (std::uint32_t i = 0; i < values.count() && ok; ++i) {
        zel_Property* value = values.at(i);
        if (value == nullptr)
            continue;
        std::wstring line = L"ATTRIBUTE;";
        line += vc_String(value->name().asChar()).wstr();
        line += L";";
        line += object->getPropertyValue(vc_String(value->name().asChar()).asWChar()).wstr();
        line += L";";
        line += value->definitionUnit().asWChar();
        ok = writer.writeLine(line.c_str());
    }
    object->deletePropertyList(values);
    return ok;
}

// The opening lines of an object's block: its type and properties, and for
// a world object those of its 3D plan graphic.
bool writeHead(zel_PropertyObject* object, vc_FileWriter& writer)
{
    const std::wstring type = vc_String(object->type().asChar()).wstr();
    if (!writer.writeLine((L"OBJECT;" + type).c_str()) || !writeAttributes(object, writer))
        return false;
    if (object->is_instance_of(PClassObject<zel_WorldObject>::Pointer(), 1)) {
        const zel_GraphicKey key(zel_UcString(L"\u00d6NORM"), zel_UcString(L"3D"), zel_String("ZODIDOZO"));
        if (zel_XObjectGraphic* graphic = static_cast<zel_WorldObject*>(object)->findObjectGraphic(key))
            return writeAttributes(graphic, writer);
    }
    return true;
}

}  // namespace owu_ObjectDescriptionWriter_cpp

bool owu_ObjectDescriptionWriter::writeObject(zel_PropertyObject* object, vc_FileWriter& writer)
{
    namespace odw = owu_ObjectDescriptionWriter_cpp;
    if (object == nullptr)
        return false;
    // The walk keeps its own stack: a deep structure cannot exhaust the
    // call stack.
    struct Frame {
        zel_PropertyObject* object;
        vc_Collection<zel_PropertyObject> children;
        std::uint32_t next = 0;
    };
    std::unordered_set<const zel_PropertyObject*> written;
    std::vector<Frame> stack;
    const auto open = [&](zel_PropertyObject* next) {
        written.insert(next);
        if (!odw::writeHead(next, writer))
            return false;
        stack.push_back(Frame{next, {}, 0});
        next->collectSubObjects(stack.back().children, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                zel_TypeNumberList(), zel_TypeNumberList());
        return true;
    };
    if (!open(object))
        return false;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.children.count()) {
            zel_PropertyObject* child = top.children.at(top.next++);
            if (child != nullptr && written.count(child) == 0 && !open(child))
                return false;
            continue;
        }
        const std::wstring type = vc_String(top.object->type().asChar()).wstr();
        stack.pop_back();
        if (!writer.writeLine((L"OBJECTEND;" + type).c_str()))
            return false;
    }
    return true;
}

bool owu_ObjectDescriptionWriter::writeFile(zel_PropertyObject* object, const vc_String& path)
{
    if (object == nullptr || path.isEmpty())
        return false;
    vc_FileWriter writer;
    if (!writer.openReplacing(path, false))
        return false;
    // A line that failed marks the writer: its close then keeps the old file.
    const bool written = writeObject(object, writer);
    const bool closed = writer.close();
    return written && closed;
}
