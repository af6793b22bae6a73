#pragma once
// Automation servers: other programs that offer objects whose members are
// called by name, as the CAD program, the drawing program and the suite's
// modules inside them do. No such server exists on this platform, so the
// system owns the interface and the host of the servers: a program that
// embeds one installs its host; without one no program is running.
//
// An object's members are looked up by name (getIdOfName) and called by
// their number (invoke). Values travel as owu_Variant, typed by the VARIANT
// codes of automation (owu_Variant::Type).

#include "vc_String.h"

#include <cstdint>
#include <string>
#include <vector>

class owu_Dispatch;

struct owu_Variant {
    // The codes in use; the remaining ones of the automation standard
    // (4 float, 5 double, 6 currency, 7 date, 10 error, 13 unknown, 16 to
    // 21 integers of their width) are valid too.
    enum Type : int {
        Empty = 0,
        I2 = 2,
        I4 = 3,
        R4 = 4,
        R8 = 5,
        Currency = 6,
        Date = 7,
        Text = 8,
        Dispatch = 9,
        Error = 10,
        Bool = 11,
        Variant = 12,
        Unknown = 13,
        I1 = 16,
        UI1 = 17,
        UI2 = 18,
        UI4 = 19,
        I8 = 20,
        UI8 = 21,
        Void = 25,
    };

    owu_Variant() = default;
    ~owu_Variant();
    owu_Variant(const owu_Variant& other);
    owu_Variant& operator=(const owu_Variant& other);

    static owu_Variant integer(int type, std::int64_t value);
    static owu_Variant real(int type, double value);
    static owu_Variant boolean(bool value);
    static owu_Variant text(const std::wstring& value);
    // Takes an added reference of the object (released by the variant).
    static owu_Variant object(owu_Dispatch* value);

    // Back to empty; an object reference is released.
    void clear();
    // The value converted to the type as automation converts (numbers among
    // each other, booleans as -1 and 0, numbers to and from text, empty as
    // 0 or ""); false, leaving the variant as it was, when it cannot be.
    bool changeType(int type);

    int type = Empty;
    std::int64_t integerValue = 0;  // integers, booleans (-1 true), currency
    double realValue = 0.0;         // R4, R8, dates
    std::wstring textValue;
    owu_Dispatch* dispatch = nullptr;  // one reference held
};

class owu_Dispatch {
public:
    virtual ~owu_Dispatch();
    virtual void addRef() = 0;
    // Drops a reference; the object may be gone afterwards.
    virtual void release() = 0;
    // The number of the member of that name; false when there is none.
    virtual bool getIdOfName(const std::wstring& name, int& id) = 0;
    // Calls the member: kind 1 method, 2 property get, 4 property put (the
    // value put is the last argument). The arguments come in the member's
    // order. False when the call failed; result then means nothing.
    virtual bool invoke(int id, int kind, const std::vector<owu_Variant>& arguments, owu_Variant& result) = 0;
};

// Where the running servers are found, and the windows of their programs.
class owu_AutomationHost {
public:
    virtual ~owu_AutomationHost();
    // The running instance registered under the ProgID, as an added
    // reference; null when the ProgID is unknown or nothing of it runs. A
    // program is never started from here. Without a host: null.
    virtual owu_Dispatch* activeObject(const vc_String& progId);
    // Shows the program's main window, brought to the top when asked.
    // Without a host: nothing.
    virtual void showWindow(std::int32_t window, bool bringToTop);

    // The host in use: the installed one, else the one without programs.
    static owu_AutomationHost& instance();
    // Installs a host (the caller keeps it; null: none) and returns the one
    // it replaces.
    static owu_AutomationHost* install(owu_AutomationHost* host);
};
