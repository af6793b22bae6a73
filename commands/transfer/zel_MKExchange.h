#pragma once
// The MK exchange with an Access database: the MK rows (objects of type
// "ZEL-MCLI" under a plant object, the anchor) go into a table of a Jet
// database and come back from one. One header record carries properties of
// the anchor, one record per MK row the properties of the row and of the
// objects its list properties name (its levels). Two mapping files say which
// field holds which property of which level.
//
// A mapping file is read line by line; each line is ";"-separated words:
// 0 field name, 1 property name, 2 type letter (T, L, O or D; any other
// creates no field and carries no value), 3 the text length of a T field,
// 4 the level that carries the property (0 the MK row, 1 to 19 a level
// object), 5 the level whose object this field creates (import), 6 the level
// whose number of copies this field gives (import). Reading ends at the end
// of the file, after 200 field lines or at a line beginning with "@"; the
// table mapping's lines after "@" are the export's level lines: a list
// property of the MK row and the number of its entries to take.
//
// The database is reached only through zel_JetInterface. Each command does
// its whole work in its first step and answers 1; without an anchor it does
// nothing.

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Command.h"

#include <set>
#include <string>
#include <vector>

class zel_PropertyObject;
class zel_WorldObject;

// The field lines and level lines of one mapping file.
struct zel_MKMapping {
    struct Field {
        std::wstring field;
        std::wstring property;
        wchar_t type = 0;  // 'T', 'L', 'O', 'D' or 0
        int length = 0;
        int level = 0;
        int creates = 0;  // the level this field creates (0 none)
        int counts = 0;   // the level this field gives the copies of (0 none)
    };
    struct Level {
        std::wstring property;
        int entries = 0;
    };
    static constexpr int kMaxFields = 200;
    static constexpr int kMaxLevels = 19;
    static constexpr int kMaxText = 255;

    // Starts from empty lists; false when the file cannot be read.
    bool read(const vc_String& path);

    std::vector<Field> fields;
    std::vector<Level> levels;
};

// What the export and the import share: the anchor, the two mapping files
// and the mapping read last. The first step reads the header mapping and,
// with an anchor, runs the exchange.
class zel_MKExchangeCmd : public zel_Command {
public:
    int step() override;

    // header true reads the header mapping, false the table mapping.
    bool readMapping(bool header);

    const zel_MKMapping& mapping() const { return m_mapping; }

protected:
    zel_MKExchangeCmd();
    zel_MKExchangeCmd(zel_PropertyObject* anchor, const vc_String& headerMapping, const vc_String& tableMapping);
    virtual void exchange() = 0;

    zel_PropertyObject* m_anchor = nullptr;  // not owned
    zel_MKMapping m_mapping;

private:
    vc_String m_headerMapping;
    vc_String m_tableMapping;
};

class zel_MKExportCmd : public zel_MKExchangeCmd {
public:
    zel_MKExportCmd();
    zel_MKExportCmd(zel_PropertyObject* anchor, const vc_String& headerMapping, const vc_String& tableMapping);

    void exportToAccess();
    bool createFields();
    bool writeHeaderRecord();
    bool writeRows();

protected:
    void exchange() override { exportToAccess(); }
};

class zel_MKImportCmd : public zel_MKExchangeCmd {
public:
    zel_MKImportCmd();
    zel_MKImportCmd(zel_PropertyObject* anchor, const vc_String& headerMapping, const vc_String& tableMapping);

    void importFromAccess();
    bool readHeaderRecord();
    // Creates the MK rows of the table; on a failure every object it made
    // is deleted again and the answer is false.
    bool readRows();
    // An object of the type the text names, else of the longest beginning of
    // the text that names one; null when none does.
    zel_WorldObject* createByTypePrefix(const std::wstring& type);

protected:
    void exchange() override { importFromAccess(); }
    // A new object of the object manager by type or name (null when none is
    // made); the one place the import makes objects.
    virtual zel_WorldObject* newObject(const wchar_t* type);

private:
    bool createRows(std::vector<zel_PropertyObject*>& made);
    void indexCreatableNames();

    // The names the object manager makes objects of (default object names,
    // their short names in lower case, definition type codes), read once per
    // import so that finding a type by its prefix does not walk the defaults
    // for every try.
    bool m_indexed = false;
    std::set<std::wstring> m_names;
    std::set<std::wstring> m_shortNames;
};
