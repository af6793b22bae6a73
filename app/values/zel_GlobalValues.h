#pragma once
// The process-wide value instances that other parts of the system read:
// shared empty texts, texts of the global and utility contexts, number
// constants, the origin and far points, and type-code lists.
//
// They are built together when the first of them is read, in the order of
// the declarations below, and destroyed at exit in reverse order. None of
// them is persistent. The constants, lists and points are never changed by their
// readers, which copy them; the texts of the contexts change through the
// contexts' setters.

class zel_Float;
class zel_Point;
class zel_String;
class zel_TokenString;
class zel_UcString;
class zel_Vector;

class zel_GlobalValues {
public:
    // "PGR_MULTILANGPROPS", separator ",": the property groups that carry
    // language variants.
    static zel_TokenString& multiLanguageGroups();
    static zel_UcString& changeOrderNumber();
    // The wide and the narrow text of the global context.
    static zel_UcString& contextWideText();
    static zel_String& contextNarrowText();
    static const zel_String& emptyString();
    static const zel_UcString& emptyUcString();
    // "notdefined" until the application names its module.
    static zel_String& applicationName();
    // 1e37: the far limit of the positions of the line intersection.
    static const zel_Float& largeNumber();
    // 1e38.
    static const zel_Float& hugeNumber();
    static const zel_Float& minusOne();
    static const zel_Float& zero();
    static const zel_Float& one();
    // The host command being run.
    static zel_UcString& hostCommand();
    // The types of document-like objects of a project database.
    static const zel_TokenString& documentTypes();
    // (1000000, 1000000, 0).
    static const zel_Point& farPoint();
    // (0, 0, 0).
    static const zel_Point& origin();
    static const zel_Vector& nullVector();
    // (-1e10, -1e10, 0).
    static const zel_Point& lowerLeftPlaceholder();
    // The seven texts of the centre-line controller, index 0 to 6 (other
    // indexes give the last one).
    static zel_UcString& centreLineText(int index);
    // "1:100" and "m".
    static const zel_String& scaleText();
    static const zel_String& unitText();
    // The ";"-separated types of plant objects.
    static const zel_String& plantTypes();
    // An empty word list, separator ";".
    static const zel_TokenString& emptyWordList();
};
