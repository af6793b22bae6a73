#pragma once
// The steps every customer order flow shares: its parameter file, the
// exchange files and tables, the bridge run with its answer, the stamps of
// the objects sent and the values a function hands down to the objects
// under it. Used by the flows of CustomerErpInterface alone.

#include "CustomerErpInterface.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_TokenString.h"

#include <vector>

class zel_PropertyObject;

namespace CustomerFlowFrame {

constexpr int kStructure = 8;

// Sum lines, deleted when the flow is done with them.
struct OwnedSumLines : vc_Collection<zel_PropertyObject> {
    ~OwnedSumLines() override;
};

// What the parameter file of a flow names, and the property names of its
// SAP fields, position by position.
struct Exchange {
    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile, sumKey;
    zel_TokenString filter{"", ";"};
    bool abap = false;
    std::vector<vc_String> fieldList;
    std::vector<vc_String> propertyList;

    bool read(CustomerErpInterface& erp, const vc_String& key);
    // Reads the parameter file and opens the wait display at step 0 with
    // the text; false (nothing shown) when the file cannot be read.
    bool start(CustomerErpInterface& erp, const vc_String& key, const wchar_t* waitText);
    // Present, and through the filter when there is one.
    bool passes(CustomerErpInterface& erp, zel_PropertyObject* object);
    // The property list as a ";" list.
    vc_String properties() const;
};

// The project of the first given object; null when there is none.
zel_PropertyObject* referenceOf(vc_Collection<zel_PropertyObject>& objects);

// Both exchange files can be written; the result file is removed again, so
// that a bridge leaving no answer never has an older one read as its own.
// On failure the wait display is closed and the user told.
bool prepareFiles(const Exchange& exchange);

// The tables of the parameter file and the attribute exchange, then the
// property list.
void loadTables(CustomerErpInterface& erp, Exchange& exchange);

// The property object of a LOID text in the current database; null for
// none, a failed look-up or an object that is no property object.
zel_PropertyObject* objectOfLoid(const vc_String& loid);

// Whether the object hangs under a function in the structure.
bool isBelowFunction(zel_PropertyObject* object);

// The keys and sum fields that sum the objects sent: every writable field
// a key, "SUMLOIDS", "SUM" and the quantity summed; the markings summed too
// when asked (else "PLANT_BMK" is neither), "P_loid" a key only when asked.
struct SumSpec {
    vc_TokenString keys{vc_String(), vc_String(L";")};
    vc_TokenString sums{vc_String(L"SUMLOIDS;SUM"), vc_String(L";")};
    zel_TokenString sumFields() const;
};
SumSpec sumSpec(CustomerErpInterface& erp, const Exchange& exchange, bool sumMarkings, bool loidIsKey);

// Change notices held back for a while: the update manager's mode is 0
// until release, and then 1 when notices were on before.
class HeldNotices {
public:
    explicit HeldNotices(bool wasOn);
    ~HeldNotices();
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;

private:
    bool m_wasOn;
};

// Writes the request (its lines emptied), runs the bridge until it ends
// and reads its answer into results. False when any of it failed: the wait
// display is then closed and the user told why, and nothing was written
// into an object.
bool exchangeWithSap(CustomerErpInterface& erp, int runCode, zel_PropertyObject* reference, const Exchange& exchange,
                     const vc_String& header, ErpOwnedRecords& request, ErpOwnedRecords& results);

// The date and the date and time of an exchange made now.
struct Stamp {
    vc_String date, dateAndTime;
    static Stamp now();
};
// Sets SAP_RESDATE (when asked and SAP_ERRMSG is there and empty) and
// SAP_LAST_UPDATE of the object; a failure on it is passed over.
void stampObject(zel_PropertyObject* object, const Stamp& stamp, bool withRequisitionDate);

// The names a function hands down: those of the readable fields, then the extra ones.
std::vector<vc_String> handedDownNames(CustomerErpInterface& erp, const Exchange& exchange,
                                       std::initializer_list<const wchar_t*> extra);
// Copies each named value the function has into its direct structure sub
// objects that have it; position objects are passed over when asked; with
// storedOnly the stored values alone are read and written.
void handDown(zel_PropertyObject* function, const std::vector<vc_String>& names, bool storedOnly, bool skipPositions);

}  // namespace CustomerFlowFrame
