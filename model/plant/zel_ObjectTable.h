#pragma once
// zel_ObjectTable: a stored table of token-string lines with its header line. It keeps a name of its own
// besides the inherited one; the database tells the two apart by the declaring class.

#include "PLink.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

class zel_TokenString;

template <class T>
class vc_Collection;

class zel_ObjectTable : public zel_PropertyObject {
public:
    zel_ObjectTable();
    // The wide name from the narrow one; the narrow name stays empty.
    explicit zel_ObjectTable(const zel_String& name);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ObjectTable(_V_ACT* act);
    // copyFrom.
    zel_ObjectTable(const zel_ObjectTable& other);
    zel_ObjectTable& operator=(const zel_ObjectTable&) = delete;
    // The table owns its lines: they are destroyed with it, the last first.
    ~zel_ObjectTable() noexcept(false) override;

    // The table's own wide name; setting it changes nothing else.
    const zel_UcString& name() const override;
    void setName(const zel_UcString& name) override;
    // The property-object contents, the wide name (not the narrow one), the header line and copies of the
    // lines (in this table's database for a stored table; the binding links stored lines only). Nothing
    // for the table itself or when this table cannot be changed.
    void copyFrom(const zel_ObjectTable& other);

    const zel_TokenString& setHeaderLine(const zel_TokenString& header);
    const zel_TokenString& headerLine() const { return pHeaderLine; }
    // The table owns the line from then on.
    void addLine(zel_TokenString* line);
    std::size_t lineCount() const { return pTableLines.size(); }
    void getLines(vc_Collection<zel_TokenString>& lines);
    // The position of the first header word equal to the name (case-sensitive); -1 when none.
    int columnIndex(const zel_String& column) const;
    // Appends the lines whose cell in each named column equals the value of the same position (a missing
    // value is empty), in table order.
    void findLines(const zel_TokenString& columns, const zel_TokenString& values,
                   vc_Collection<zel_TokenString>& lines);
    // The table of the name from the global elements of the database (this table's when empty); null when
    // there is none.
    zel_ObjectTable* findTable(const zel_String& tableName, const vc_String& database);
    // An older table with only a narrow name takes it as its wide name; false when the table cannot be
    // changed.
    bool convertNameToUnicode();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pName;
    zel_UcString pUcName;
    LinkVstr<zel_TokenString> pTableLines;
    zel_TokenString pHeaderLine;
};

template <>
PClass* PClassObject<zel_ObjectTable>::Pointer();
