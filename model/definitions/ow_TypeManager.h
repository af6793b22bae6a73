#pragma once
// ow_TypeManager: the registry that gives each object-type code of a database
// its number.
//
// Numbers are given 1, 2, 3 ... in the order in which codes are first asked
// for in this database, so they mean something only within it; 0 stands for
// no type. The codes are kept sorted byte by byte (case counts) with the
// number of each at the same position, so a lookup is a binary search that
// neither locks nor changes the manager; only a code met for the first time
// takes the manager's lock and is stored.

#include <cstdint>

#include "PLink.h"
#include "VEList.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class zel_String;
class zel_TokenString;
template <class T>
class vc_ValueCollection;

class ow_TypeManager : public zel_PropertyObject {
public:
    // No type code; the last number given is 0.
    ow_TypeManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_TypeManager(_V_ACT* act);
    ow_TypeManager(const ow_TypeManager&) = delete;
    ow_TypeManager& operator=(const ow_TypeManager&) = delete;
    // The type-code strings stay where they are.
    ~ow_TypeManager() noexcept(false) override;

    // The number of the code, registering the code when it is unknown. 0 for
    // the empty code, and for an unknown code that cannot be registered now
    // (the manager cannot be changed, or a stored manager in lock-free mode).
    // A failure while a new code is stored reaches the caller.
    o_2b typeNumber(const zel_String& code);
    // The number of a registered code, 0 for the empty code and for a code
    // not registered yet, which stays unregistered: the look-up of readers
    // that must change nothing. (Like every search it drops an entry whose
    // code string is gone.)
    o_2b registeredTypeNumber(const zel_String& code);
    // A ","-separated list of codes, word by word, appended to numbers: an
    // empty word gives 0, a word keeps its blanks, a code named twice gives
    // its number twice, an empty text gives nothing.
    void appendTypeNumbers(const zel_TokenString& codes, vc_ValueCollection<o_2b>& numbers);
    // True and the code's index when it is registered; false and the index
    // that keeps the list sorted otherwise. An entry whose string can no
    // longer be read is reported and dropped with its number on the way.
    bool findTypeName(const zel_String& code, int32_t& position);
    // The codes of the numbers, in their order, separated by ";"; numbers
    // not registered give nothing.
    zel_TokenString typeCodes(const vc_ValueCollection<o_2b>& numbers);
    // Every registered code that is not a word of codes, in descending byte
    // order, with the separator of codes.
    zel_TokenString otherTypeCodes(const zel_TokenString& codes);
    // Dead entries (a code string that is gone or, with repair, cannot be
    // read): true when one was found; with repair, dropped with its number.
    bool clean(bool repair, int checkLinks) override;
    // Forgets every code; numbering starts again at 1. Always true.
    bool reset();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // The type codes, sorted byte by byte.
    LinkVstr<zel_String> pTypeNameList;
    // The number of the code at the same position.
    VEList<o_2b> pTypeNrList;
    o_2b pLastValue;

private:
    void dropEntry(std::size_t position);
};

template <>
PClass* PClassObject<ow_TypeManager>::Pointer();
