#pragma once
// owu_Connection: combining and breaking pipe runs. Built on the stack for
// one operation; it keeps nothing. Lines are connection lines, owners the
// plant objects that own them. The host's entity changes come first; an
// operation whose pieces cannot be made gives the host's entities back so
// that the drawing and the model do not part.
//
// Results are 1 for success and 0 for failure unless said otherwise.

#include "zel_Point.h"
#include "zel_UcString.h"

class zel_ObjectWithGraphic;
class zel_Property;
class zel_XCadObject;
class zel_XConnection;

class owu_Connection {
public:
    // On success both lines are set to null and combined holds the new line.
    int combine(zel_XConnection*& first, zel_XConnection*& second, int endOfFirst, int endOfSecond,
                zel_XConnection*& combined, bool newLine);
    // On success the line is set to null; the first piece lies towards the line's start.
    int breakAtPoint(zel_XConnection*& line, const zel_Point& point, zel_XConnection*& first, zel_XConnection*& second);
    int cutBetweenPoints(zel_XConnection*& line, const zel_Point& firstPoint, const zel_Point& secondPoint,
                         zel_XConnection*& first, zel_XConnection*& second);
    int renewConnection(zel_XConnection*& line, zel_XConnection*& renewed);
    int setEndAngles(zel_XCadObject* graphic, int end, double xyAngle, double xzAngle);
    // The owner's transient "PARAMETER_" + name, or null; the caller deletes it through the owner.
    zel_Property* segmentParameter(zel_XCadObject* graphic, const char* name);
    int makePiece(const zel_UcString& oldHandle, const zel_UcString& newHandle, zel_XConnection* oldLine,
                  zel_XConnection*& piece);
    zel_XConnection* copyConnection(zel_XConnection* oldLine, const zel_UcString& oldHandle,
                                    const zel_UcString& newHandle);
    zel_ObjectWithGraphic* duplicateOwner(zel_ObjectWithGraphic* owner);
    int moveTextGraphics(zel_XConnection* oldLine, zel_XConnection* newLine);
    int distributeComposites(zel_XConnection* oldLine, zel_XConnection* first, zel_XConnection* second);
};
