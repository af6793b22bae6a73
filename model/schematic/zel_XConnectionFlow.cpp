// Source unit XCONNECT: the flow symbols of a connection line. The owner's "FLOWDEF" chooses the arrow block at
// the line's end ("ARROWNDE", "ARROWODE", "ARROWBDE" for 0, 1, 2), the line's "FLOWSYM" whether one is shown. A
// line drawn as one connection entity switches the entity's own arrows; a host of kind 1 draws the symbol by a
// host function named by a keyword, which the end text then holds.

#include "zel_XConnection.h"

#include "CadEntityInterface.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "zel_ChangeNotices.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

const char* const kLineArrowBlocks[] = {"ARROWNDE", "ARROWODE", "ARROWBDE"};
const wchar_t* const kLineHostKeywords[] = {L"FLOWSYMON_NODEF", L"FLOWSYMON_ONEDIR", L"FLOWSYMON_BOTHDIR"};

// The value of a property of the object as an integer; false when the object has none.
bool lineIntegerProperty(zel_PropertyObject* object, const wchar_t* name, int& value)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    value = property->intValue();
    return true;
}

// The arrow block's drawing file below the installation's root folder, in capitals.
std::string lineArrowFile(const char* blockName)
{
    std::string root(vc_Environment::rootPath().asChar());
    while (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    return vc_upper(root + "\\App\\Zel\\Arrows\\" + blockName + ".DWG");
}

zel_XCadEvent* lineFlowHost()
{
    return ow_UtilityContext::instance().cadApplication();
}

bool lineHostKindOne()
{
    zel_XCadEvent* application = lineFlowHost();
    return application && application->hostKind() == 1;
}

}  // namespace

int zel_XConnection::getFlowDefinition()
{
    zel_ObjectWithGraphic* owner = graphicObject();
    int definition = 0;
    if (!owner || !lineIntegerProperty(owner, L"FLOWDEF", definition))
        return 0;
    return definition;
}

int zel_XConnection::updateFlowSymbols()
{
    zel_ObjectWithGraphic* owner = graphicObject();
    if (!owner || !getStartMarker() || !getEndMarker())
        return 1;
    int mode = 0;
    if (!lineIntegerProperty(owner, L"FLOWDEF", mode)) {
        if (isMplConnection()) {
            switchArrow(1, 0);
            switchArrow(2, 0);
        }
        return 1;
    }

    const bool kindOne = lineHostKindOne();
    int shown = 0;
    if (lineIntegerProperty(this, L"FLOWSYM", shown)) {
        if (shown == 0) {
            if (kindOne) {
                removeHostStartSymbol();
                removeHostEndSymbol();
            } else {
                removeStartSymbol();
                removeEndSymbol();
            }
            return 1;
        }
    } else {
        // The first update chooses the default and stores it; later only the two switches change it.
        ow_UtilityContext& context = ow_UtilityContext::instance();
        const bool signal = std::strcmp(owner->type().asChar(), "ZEL-SIGL") == 0;
        const bool on = signal ? context.signalFlowSymbolsOff() != 1 : context.flowSymbolsOff() == 0;
        setPropertyText(vc_String("FLOWSYM"), vc_String(on ? "1" : "0"), false);
        if (!on)
            return 1;
    }

    if (kindOne)
        removeHostStartSymbol();
    else
        removeStartSymbol();
    if (mode < 0 || mode > 2)
        return 0;
    if (kindOne)
        return setHostFlowSymbol(mode);
    return setEndSymbol(zel_UcString(kLineArrowBlocks[mode]),
                        zel_UcString(lineArrowFile(kLineArrowBlocks[mode]).c_str()));
}

int zel_XConnection::resetFlowSymbol()
{
    zel_ObjectWithGraphic* owner = graphicObject();
    int definition = 0;
    if (!owner || !lineIntegerProperty(owner, L"FLOWDEF", definition))
        return 0;
    setPropertyText(vc_String("FLOWSYM"), vc_String("0"), false);
    updateFlowSymbols();
    return 1;
}

int zel_XConnection::flowSwitch(int on)
{
    zel_ObjectWithGraphic* owner = graphicObject();
    int definition = 0;
    if (!owner || !lineIntegerProperty(owner, L"FLOWDEF", definition))
        return 0;
    setPropertyText(vc_String("FLOWSYM"), vc_String(on ? "1" : "0"), false);
    updateFlowSymbols();
    placeMarkers();
    syncVertexMarkers();
    return 1;
}

int zel_XConnection::switchFlowSymbolsOn()
{
    return flowSwitch(1);
}

int zel_XConnection::switchFlowSymbolsOff()
{
    return flowSwitch(0);
}

int zel_XConnection::setEndSymbol(const zel_UcString& blockName, const zel_UcString& blockFile)
{
    return setSymbolAtEnd(2, blockName, blockFile);
}

int zel_XConnection::setStartSymbol(const zel_UcString& blockName, const zel_UcString& blockFile)
{
    return setSymbolAtEnd(1, blockName, blockFile);
}

int zel_XConnection::setSymbolAtEnd(int lineEnd, const zel_UcString& blockName, const zel_UcString& blockFile)
{
    if (blockName.length() == 0 || blockFile.length() == 0)
        return 0;
    const zel_String name(blockName.asWChar());
    const zel_String file(blockFile.asWChar());
    const zel_String& symbol = lineEnd == 1 ? pStartSymbolHndl : pEndSymbolHndl;
    if (std::strcmp(symbol.asChar(), file.asChar()) == 0)
        return 1;
    if (std::strcmp(symbol.asChar(), name.asChar()) == 0) {
        changeSymbolText(lineEnd, zel_String(vc_upper(file.asChar()).c_str()), true);
        return 1;
    }
    if (symbol.length() != 0) {
        const std::string text(symbol.asChar());
        const std::size_t slash = text.find_last_of('\\');
        const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
        if (vc_upper(last) == vc_upper(std::string(name.asChar()) + ".DWG")) {
            changeSymbolText(lineEnd, file, false);
            return 1;
        }
    }

    zel_XConnectionMarker* marker = lineEnd == 1 ? getStartMarker() : getEndMarker();
    if (!marker)
        return 0;
    if (isMplConnection()) {
        switchArrow(lineEnd, 1);
        return 2;
    }
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();

    zel_UcString oldHandle;
    marker->getHandle(oldHandle);
    zel_XCadEvent* application = lineFlowHost();
    zel_UcString newHandle;
    if (!application || !application->insertBlock(blockName, blockFile, zel_Point(0, 0, 0), 1.0, 0.0, newHandle) ||
        newHandle.length() == 0)
        return 0;
    changeSymbolText(lineEnd, zel_String(vc_upper(file.asChar()).c_str()), true);

    if (oldHandle.length() != 0)
        marker->removeHandle(oldHandle);
    if (marker->isSubGraphic())
        marker->setSubGraphic(false);
    else if (entities && oldHandle.length() != 0)
        entities->eraseEntity(oldHandle);
    marker->addHandle(newHandle);
    return 2;
}

void zel_XConnection::switchArrow(int lineEnd, int on)
{
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (!entities)
        return;
    zel_UcString lineHandle;
    getHandle(lineHandle);
    if (lineEnd == 1)
        entities->setStartArrow(lineHandle, on);
    else
        entities->setEndArrow(lineHandle, on);
}

int zel_XConnection::removeStartSymbol()
{
    return removeSymbolAtEnd(1);
}

int zel_XConnection::removeEndSymbol()
{
    return removeSymbolAtEnd(2);
}

int zel_XConnection::removeSymbolAtEnd(int lineEnd)
{
    if (isMplConnection()) {
        switchArrow(lineEnd, 0);
        return 1;
    }
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    zel_UcString lineHandle;
    getHandle(lineHandle);
    zel_XConnectionMarker* marker = lineEnd == 1 ? getStartMarker() : getEndMarker();
    if (!marker)
        return 0;
    if (marker->isSubGraphic())
        return 1;
    zel_UcString symbolHandle;
    marker->getHandle(symbolHandle);
    if (!entities)
        return 0;
    zel_UcString vertex;
    if (!entities->findLineEndEntity(lineHandle, lineEnd == 1 ? 1 : -1, vertex) || vertex.length() == 0)
        return 0;
    changeSymbolText(lineEnd, zel_String(""), true);
    if (symbolHandle.length() != 0) {
        entities->eraseEntity(symbolHandle);
        marker->removeHandle(symbolHandle);
    }
    marker->setSubGraphic(true);
    marker->addHandle(vertex);
    return 1;
}

int zel_XConnection::setHostFlowSymbol(int mode)
{
    if (mode < 0 || mode > 2)
        return 0;
    const zel_String keyword(kLineHostKeywords[mode]);
    if (std::strcmp(pEndSymbolHndl.asChar(), keyword.asChar()) == 0)
        return 1;
    if (!getEndMarker())
        return 0;
    zel_XCadEvent* application = lineFlowHost();
    if (!application)
        return 0;
    try {
        zel_UcString handle;
        getHandle(handle);
        application->takeEntity(handle);
        if (!application->runFunction(zel_UcString(kLineHostKeywords[mode])))
            return 0;
    } catch (...) {
        return 0;
    }
    // The text names what the host shows: it changes only once the host function has drawn the symbol.
    changeSymbolText(2, keyword, true);
    return 2;
}

int zel_XConnection::removeHostEndSymbol()
{
    if (!getEndMarker())
        return 0;
    if (pEndSymbolHndl.length() == 0)
        return 1;
    zel_XCadEvent* application = lineFlowHost();
    if (!application)
        return 0;
    int result = 0;
    try {
        zel_UcString handle;
        getHandle(handle);
        application->takeEntity(handle);
        result = application->runFunction(zel_UcString(L"FLOWSYMOFF"));
    } catch (...) {
        return 0;
    }
    if (result)
        changeSymbolText(2, zel_String(""), true);
    return result;
}
