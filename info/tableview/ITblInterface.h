#pragma once
// ITblInterface: what a table view offers the column-label dialog and the
// numbering tool, which use nothing else of it.

#include <cstdint>

class zel_PropertyObject;
class zel_String;
class zel_TokenString;
class zel_UcString;

class ITblInterface {
public:
    virtual ~ITblInterface() = default;

    virtual const zel_TokenString& columnProperties() = 0;
    virtual bool hasModel() = 0;
    virtual zel_UcString columnTitle(int column) = 0;
    virtual int numberingColumn() = 0;
    virtual zel_PropertyObject* numberingObject(int index) = 0;
    virtual int numberingObjectCount() = 0;
    virtual int columnCount() = 0;
    virtual int rowCount() = 0;
    // A width of 0 or less becomes 160.
    virtual void setColumnWidth(int column, int width) = 0;
    virtual int columnWidth(int column) = 0;
    virtual zel_UcString& labelName() = 0;
    virtual void setLabelName(const zel_String& name) = 0;
    // Null out of range or when the object is no longer in the database.
    virtual zel_PropertyObject* rowObject(int row) = 0;
    virtual void setGrid(int on) = 0;
    virtual int grid() = 0;
    virtual void setShade(int on) = 0;
    virtual int shade() = 0;
    virtual std::uintptr_t windowHandle() = 0;
};
