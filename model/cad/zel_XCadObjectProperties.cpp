// Source unit XCADOBJ: the built-in properties of a CAD-side object, its origin and raster position.

#include "zel_XCadObject.h"

#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kCadPropertiesUnit = "XCADOBJ";

// x, y and z each with "%.20lf", joined by ";".
std::wstring originText(const zel_Point& point)
{
    const double values[3] = {point.x(), point.y(), point.z()};
    std::string text;
    char number[400];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(number, sizeof number, "%.20lf", values[i]);
        if (i)
            text += ';';
        text += number;
    }
    return std::wstring(text.begin(), text.end());
}

bool sameText(const zel_UcString& a, const zel_UcString& b)
{
    return std::wcscmp(a.asWChar(), b.asWChar()) == 0;
}

}  // namespace

zel_Property* zel_XCadObject::getProperty(const zel_UcString& name)
{
    if (zel_Property* value = zel_PropertyObject::getProperty(name)) {
        value->setReadOnly(true);
        return value;
    }
    const zel_String narrow(name.asWChar());
    const char* key = narrow.asChar();
    if (std::strcmp(key, "ORDER_NO") == 0 && !pDrawing.is_null()) {
        zel_Property* value = nullptr;
        ow_model::guardAccess(this, kCadPropertiesUnit, __LINE__, [&] {
            if (zel_CadDrawing* drawing = pDrawing.get())
                value = drawing->getProperty(name);
        });
        return value;
    }
    if (std::strcmp(key, "P_handles") == 0)
        return new zel_Property("P_handles", zel_UcString(pHandles.asChar()), this);
    if (std::strcmp(key, "P_issubgraphic") == 0)
        return new zel_Property("P_issubgraphic", isSubGraphic() ? 1 : 0, this);
    if (std::strcmp(key, "P_origin") == 0)
        return new zel_Property("P_origin", originText(pOrigin).c_str(), this);

    const zel_TokenString words(narrow, ".");
    if (words.wordNumber() > 1 && std::strcmp(words.word(0).asChar(), "CadDrawing") == 0 && !pDrawing.is_null()) {
        zel_Property* value = nullptr;
        ow_model::guardAccess(this, kCadPropertiesUnit, __LINE__, [&] {
            if (zel_CadDrawing* drawing = pDrawing.get())
                value = drawing->getProperty(zel_UcString(words.word(1).asChar()));
        });
        return value;
    }
    return nullptr;
}

int zel_XCadObject::setProperty(zel_Property* value, bool recalculate)
{
    if (!value)
        return zel_PropertyObject::setProperty(value, recalculate);
    const char* key = value->name().asChar();
    if (!pDrawing.is_null() && std::strcmp(key, "ORDER_NO") == 0) {
        bool handled = false;
        int result = SET_NO_SUCH_PROPERTY;
        ow_model::guardAccess(this, kCadPropertiesUnit, __LINE__, [&] {
            if (zel_CadDrawing* drawing = pDrawing.get()) {
                result = drawing->setProperty(value, recalculate);
                handled = true;
            }
        });
        if (handled)
            return result;
    }
    if (std::strcmp(key, "P_handles") == 0) {
        if (sameText(value->value(), zel_UcString(pHandles.asChar())))
            return SET_NOT_STORED;
        if (!prepareChange())
            return SET_NOT_CHANGEABLE;
        const zel_String before(pHandles.asChar());
        pHandles.assign(zel_String(value->value().asWChar()));
        noteChangeDone();
        // Observers and undo learn of the new list like of every other change of it.
        reportHandles(before);
        return SET_STORED;
    }
    if (std::strcmp(key, "P_issubgraphic") == 0) {
        const bool on = value->boolValue();
        if (on == isSubGraphic())
            return SET_NOT_STORED;
        setSubGraphic(on);
        return isSubGraphic() == on ? SET_STORED : SET_NOT_CHANGEABLE;
    }
    if (std::strcmp(key, "P_origin") == 0) {
        const zel_TokenString words(zel_String(value->value().asWChar()), ";");
        const zel_Point point(words.word(0).asDouble(), words.word(1).asDouble(), words.word(2).asDouble());
        const bool wasValid = isOriginValid();
        switch (setOrigin(point)) {
        case 2:
            return SET_STORED;
        case 1:
            // Equal point: stored only when it made the origin valid.
            return wasValid ? SET_NOT_STORED : (isOriginValid() ? SET_STORED : SET_NOT_CHANGEABLE);
        default:
            return SET_NOT_CHANGEABLE;
        }
    }
    return zel_PropertyObject::setProperty(value, recalculate);
}

int zel_XCadObject::setOrigin(const zel_Point& point)
{
    if (pOrigin == point) {
        setOriginValid(true);
        return 1;
    }
    // Written under the object's own change protocol, so that a concurrent
    // change of the origin is not lost.
    if (!prepareChange())
        return 0;
    const std::wstring before = originText(pOrigin);
    pOrigin = point;
    setOriginValid(true);
    const std::wstring after = originText(pOrigin);
    noteChangeDone();
    zel_ChangeNotices::current()->propertyChanged(this, "P_origin", before.c_str(), after.c_str(), 0);
    return 2;
}

int zel_XCadObject::updateRasterPosition()
{
    if (!isOriginValid())
        return 0;
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    if (!application)
        return 1;
    int result = 1;
    zel_UcString position, x, y;
    zel_OwnedProperty raster(this, zel_UcString(L"P_rasterpos"));
    const bool hasRaster = raster.get() != nullptr;
    if (raster) {
        application->rasterPositionTexts(pOrigin, position, x, y);
        if (!sameText(raster->value(), position)) {
            raster->setValue(position);
            setProperty(raster.get(), true);
            result = 2;
        }
        raster.reset();
    }
    const struct {
        const wchar_t* name;
        const zel_UcString& text;
    } parts[] = {{L"P_rasterpos_x", x}, {L"P_rasterpos_y", y}};
    for (const auto& part : parts) {
        zel_OwnedProperty value(this, zel_UcString(part.name));
        if (!value) {
            if (hasRaster)
                setPropertyText(vc_String(part.name), vc_String(part.text.asWChar()), false);
            continue;
        }
        if (!sameText(value->value(), part.text)) {
            value->setValue(part.text);
            setProperty(value.get(), true);
        }
    }
    return result;
}
