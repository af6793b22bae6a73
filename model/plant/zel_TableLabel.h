#pragma once
// zel_TableLabel: the column layout of a table or tree view, with the column widths, the property names of
// the columns and three marks.

#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

class zel_TableLabel : public zel_PropertyObject {
public:
    zel_TableLabel();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_TableLabel(_V_ACT* act);
    // As the default constructor, then copyFrom.
    zel_TableLabel(const zel_TableLabel& other);
    zel_TableLabel& operator=(const zel_TableLabel&) = delete;
    ~zel_TableLabel() noexcept(false) override;

    // The base contents, the columns, their widths and the three flags; then
    // the tree texts of a tree label are reset.
    void copyFrom(const zel_TableLabel& other);
    const zel_TokenString& getTableProperties() const { return pTableProperty; }
    // Column entries "name" or "name.width": the names go to pTableProperty
    // (separator ":"), the widths to pColWidth (";", an empty word where a
    // column has none); then the tree texts of a tree label are reset.
    const zel_TokenString& setTableProperties(const zel_TokenString& columns);
    // The column widths, one word per column (empty where a column has none).
    const zel_TokenString& colWidths() const { return pColWidth; }
    // Takes the widths (text, separator and flags) when the label may change; answers pColWidth. The tree
    // texts stay as they are.
    const zel_TokenString& setColWidths(const zel_TokenString& widths);
    // The columns as entries "name.width" joined by ":", "160" where a column has no width: what
    // setTableProperties takes to give the same columns back.
    zel_TokenString columnsText() const;
    // A standard label (the label dialog removes only labels that are not), the grid and the shading of
    // tables shown with it. Each setter stores the flag when the label may change and answers the flag.
    bool isDefault() const { return pDefault != 0; }
    bool setDefault(bool on) { return setFlag(pDefault, on); }
    bool hasGrid() const { return pGrid != 0; }
    bool setGrid(bool on) { return setFlag(pGrid, on); }
    bool isShaded() const { return pShade != 0; }
    bool setShade(bool on) { return setFlag(pShade, on); }
    // Marks the tree texts of the label's type out of date ("TREE" labels).
    bool resetViewStrings();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    bool setFlag(char& flag, bool on);

    zel_TokenString pColWidth;
    zel_TokenString pTableProperty;
    char pDefault;
    char pGrid;
    char pShade;
};

template <>
PClass* PClassObject<zel_TableLabel>::Pointer();
