#pragma once
// zel_CalculationManager: the formula engine of calculated properties. One
// global instance, reached through the global context
// (ow_GlobalContext::calculationManager); the managers' start-up installs it.
//
// The object model asks it through the virtual operations below only. They
// are pure here and defined with the engine in the managers' library
// (OCALCMGR*.cpp), where the installed class (zel_FormulaEngine) takes them
// over: the object model links without the engine and, until it is
// installed, finds no calculation manager at all. The other operations are
// the engine's own and are called from the managers' layer and above, except
// nextRevision, which the object model's revisions count with and which
// is defined with the object model (zel_CalculationManagerLetters.cpp).
//
// All operations take the object whose property is calculated and the
// transient value that receives the result; they return that value when they
// set it and null when they computed nothing. Errors never throw: they show
// in the value ("<RECURSIVE>", "ERROR:WRONG FORMULA", the text of
// "ERROR_DIFFERENTTYPES") or leave it as it was. Evaluation is bounded: a
// formula text longer than kMaxFormulaLength, formulas nested deeper than
// kMaxNesting or more than kMaxSteps evaluations in one calculation give
// "ERROR:WRONG FORMULA"; calculations nested deeper than
// kMaxCalculationDepth give "<RECURSIVE>".

#include <cstddef>
#include <string>
#include <vector>

class zel_ConnectionPoint;
class zel_Point;
class zel_Property;
class zel_PropertyObject;
class zel_String;
class zel_UcString;
class zel_UcTokenString;
class zel_XCadObject;
class vc_String;
template <class T>
class vc_Collection;
namespace zel_Formula {
struct Comparison;
struct Formula;
}  // namespace zel_Formula

class zel_CalculationManager {
public:
    static constexpr std::size_t kMaxFormulaLength = 16384;
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxCalculationDepth = 256;
    // Term and formula evaluations allowed to one outermost calculation.
    static constexpr long kMaxSteps = 200000;

    // Reads the stack-check switch "USE_CALCMGR_STACKOVERFLOW_CHECK".
    zel_CalculationManager();
    zel_CalculationManager(const zel_CalculationManager&) = delete;
    zel_CalculationManager& operator=(const zel_CalculationManager&) = delete;
    virtual ~zel_CalculationManager() = default;

    // --- asked by the object model --------------------------------------------------------------

    // The calculate entry: recursion guard, stack check, dispatch by keyword
    // and access type.
    virtual zel_Property* calculate(zel_PropertyObject* object, const zel_String& name, zel_Property* value) = 0;
    // The formula evaluator on a formula text. With designate set (a linked
    // property being written), SUBPROPERTY( and MAJPROPERTY( answer the other
    // object's value itself, a new zel_Property released through its owner.
    virtual zel_Property* evaluate(zel_PropertyObject* object, const zel_UcString& formula, zel_Property* value,
                                   bool designate) = 0;
    // The link walks of the linked access types and of "LINKABLE=",
    // "FIRSTLINK=", "DIRECTMAJOR=".
    virtual zel_Property* linkedValue(zel_PropertyObject* object, const zel_String& name, zel_Property* value) = 0;
    // The built-in requests "P_subobj"/"P_connected", "P_majobj", "P_subcnt":
    // the value's text is the request without its first word.
    virtual zel_Property* subObjectValues(zel_PropertyObject* object, zel_Property* value, bool connected) = 0;
    virtual zel_Property* majorObjectValues(zel_PropertyObject* object, zel_Property* value) = 0;
    virtual zel_Property* structureGroupCount(zel_PropertyObject* object, zel_Property* value) = 0;
    // "P_subgrp": value is a zel_ListProperty; it receives the number of
    // groups and owns one table line per group ("SUM", "SUMLOIDS"). Null
    // without a group.
    virtual zel_Property* subObjectGroups(zel_PropertyObject* object, zel_Property* value) = 0;
    // Counters: the next number of a COUNTABLE value's counter, the smallest
    // free number of a COUNTANDFILL value among its siblings, and the latter
    // guarded against its own recursion. Only for an empty value; the
    // number is stored on the object.
    virtual zel_Property* calcCountable(zel_PropertyObject* object, zel_Property* value) = 0;
    virtual zel_Property* calcCountAndFill(zel_PropertyObject* object, const zel_String& name, zel_Property* value) = 0;
    virtual zel_Property* calcCountAndFillGuarded(zel_PropertyObject* object, const zel_String& name,
                                                  zel_Property* value) = 0;
    // Removes every object that meets no alternative of the condition.
    virtual void filterByCondition(zel_PropertyObject* reference, vc_Collection<zel_PropertyObject>& objects,
                                   const zel_UcTokenString& condition) = 0;

    // --- condition lists of the library built-ins ------------------------------------------------
    // Removes, from the end, every object for which no alternative of the
    // ","-separated condition list holds ("&"-joined conditions of three
    // ":"-separated words), the owner being the context of "P_treeobject."
    // operands. An empty list holds for no object.
    virtual void filterByConditions(zel_PropertyObject* owner, vc_Collection<zel_PropertyObject>& objects,
                                    const zel_UcString& conditions) = 0;
    // --- end of the condition lists of the library built-ins -------------------------------------

    // --- asked by the nominal sizes of the built-in properties ("P_dn2value") --------------------
    // A nominal size text in millimetres: metric sizes as read, inch sizes
    // with a fraction ("1 1/2\"") converted (sizeInMillimetres).
    virtual double nominalSizeToMillimetres(const zel_UcString& size) = 0;

    // --- the engine -------------------------------------------------------------------------------

    zel_Property* evaluateFormula(zel_PropertyObject* object, const zel_UcString& formula, zel_Property* value,
                                  bool write);
    zel_Property* evaluateTerm(zel_PropertyObject* object, zel_Property* result, const zel_UcString& term,
                               bool rawValues);
    zel_Property* connectedValue(zel_PropertyObject* object, const zel_String& name, zel_Property* value);
    zel_Property* calcInfo(zel_PropertyObject* object, const zel_UcTokenString& types, zel_Property* value,
                           const zel_UcString& valueName, const zel_UcString& factorName, int mode,
                           const zel_UcString& join);
    zel_Property* sumSubObjects(zel_PropertyObject* object, const zel_UcTokenString& types, zel_Property* value,
                                const zel_UcString& valueName, int mode, const zel_UcString& join);
    bool matchesCondition(zel_PropertyObject* object, const zel_UcTokenString& condition);
    void testObjectCondition(zel_PropertyObject* reference, zel_PropertyObject* object,
                             const zel_UcTokenString& condition, int* counter);
    void registerLinkedValueText(zel_PropertyObject* object, zel_PropertyObject* linked, zel_Property* linkedValue,
                                 zel_Property* value);
    void sortByNumericName(vc_Collection<zel_PropertyObject>& objects);
    // The owner of a COUNTABLE value's counter, found as a number would be
    // drawn but without drawing one ("NOINCREMENT" counts as a name word);
    // step takes the definition's step when the value has a display format,
    // counterName the counter's name when the owner has it already. Null
    // while the clipboard pastes and for other values.
    zel_PropertyObject* findCounterOwner(zel_PropertyObject* object, zel_Property* value, int& step,
                                         vc_String& counterName);
    // The view type of the first graphic key of the drawing the CAD-side
    // object lies in; empty without drawing or keys.
    zel_String drawingViewType(zel_XCadObject* object);

    // The named calculations: the dispatcher by keyword, and the keyword
    // group of the keyword's first letter.
    zel_Property* calculateByKeyword(zel_PropertyObject* object, const zel_String& keyword, zel_Property* value);
    zel_Property* keywordGroup(char letter, zel_PropertyObject* object, const zel_String& keyword, zel_Property* value);
    // The value of the property named by a keyword ending in "_INT" in the
    // project's second language.
    zel_Property* calcLanguage2Value(zel_PropertyObject* object, const zel_String& keyword, zel_Property* value);
    // The special branches of the named calculations, tried in their fixed
    // order before the keyword groups. taken tells whether a branch (or the
    // roll import's calculations) decided the result, which may then be null;
    // when it is false the keyword goes on to the groups.
    zel_Property* calculateSpecialBranch(zel_PropertyObject* object, const zel_String& keyword, zel_Property* value,
                                         bool& taken);
    // The letter of the keyword group a keyword is offered to: its first
    // letter in upper case, "OJM_…" to A and "KQD_…" to G; '\0' for a keyword
    // that does not begin with a letter.
    static char keywordGroupLetter(const zel_String& keyword);
    // "FROMTABLE=table,keys,result": the result column of the first line of
    // the object table whose key columns (":"-separated, each a property of
    // the object) match; null without a match (the value then empty), with
    // fewer than two arguments or without the table (the value unchanged).
    zel_Property* fromTable(zel_PropertyObject* object, const zel_String& name, zel_Property* value);
    // The table's name: the value (formatted after "#") of the property the
    // word names after its first character, else the word itself.
    std::wstring tableNameOf(zel_PropertyObject* object, const std::wstring& word);
    // A cell "[lower:upper]" with "[" or "]" at either end: 1 when the value
    // lies in it, 0 when not (or for a cell of another first character),
    // -1 when the cell is no interval and is compared as a plain value.
    static int matchInterval(double value, const std::wstring& cell);

    // The IF chains: the condition of "&&" groups of "||" comparisons, and
    // one comparison, against the object; the property types the literals.
    // The text forms parse and hand on to the parsed ones, which the formula
    // evaluator's chains use with their parsed (and cached) conditions.
    bool evaluateCondition(zel_PropertyObject* object, zel_Property* value, const zel_UcString& condition);
    bool evaluateCondition(zel_PropertyObject* object, zel_Property* value,
                           const std::vector<std::vector<zel_Formula::Comparison>>& condition);
    bool evaluateComparison(zel_PropertyObject* object, zel_Property* value, const zel_UcString& comparison);
    bool evaluateComparison(zel_PropertyObject* object, zel_Property* value, const zel_Formula::Comparison& comparison);
    // One step of a parsed IF chain, at the word position of its keyword:
    // writes the chosen value and sets done when this step decided it.
    // Null, done false, while calculation is off, without object or value,
    // and for an IF that does not open the chain.
    zel_Property* evaluateIf(zel_PropertyObject* object, zel_Property* value, const zel_Formula::Formula& chain,
                             std::size_t position, bool& done);

    // The letter index after index (A ... Z, AA ...), and a size text (metric,
    // or inches with a fraction) in millimetres.
    static vc_String nextRevision(const vc_String& index);
    static double sizeInMillimetres(const wchar_t* size);

    // "CONNECTEDPATH=types.property,view type,point[,stop types[,conditions...]]":
    // the property of the first object of a target type reached from the
    // object's point ("*": each point in turn) over connections shown in
    // drawings of the view type; empty when none is found; null with fewer
    // than three arguments or, for "*", without connection points.
    zel_Property* connectedPath(zel_PropertyObject* object, const zel_String& name, zel_Property* value);
    // "PLINECONNECTION=types,model kind,point[,stop types[,conditions...]]"
    // and "PLINEDNINFO=..." with the same words: the plant identifier and
    // point of the first object of a target type that the pipe line runs
    // into from the object's point, and the nominal sizes on the way, in the
    // P&ID drawings or (model kind "ZODIDOZO") the 3-D model; empty when
    // nothing is found or for the point "*"; null with fewer than three words.
    zel_Property* plineConnection(zel_PropertyObject* object, const zel_String& name, zel_Property* value);
    zel_Property* plineDnInfo(zel_PropertyObject* object, const zel_String& name, zel_Property* value);

    // The keywords whose meaning depends on the object's type ("OFFSET" of a
    // reducer, "MIN_DIAM" of a pipe line or run, "DN" and "DNMAX" of a pipe
    // line, the point families "A_USAGE" ... "H_TERMINAL", the wire ends,
    // sheet positions and cross references), after the value is preset as
    // calculateByKeyword presets it;
    // returns the value whether or not a keyword matched (unchanged for a
    // null object or an empty keyword).
    zel_Property* calculateByObjectType(zel_PropertyObject* object, const zel_String& keyword, zel_Property* value);

    // --- connection walks of the wire calculations ----------------------------------------------------

    // Appends, once each and in stored order, the owners of the points
    // connected to the object's point of that name (every point for an empty
    // name); nothing for an object without connection points.
    static void collectObjectsAtPoint(zel_PropertyObject* object, const zel_String& pointName,
                                      vc_Collection<zel_PropertyObject>& result);
    // Appends the object and every wire reached from it through the objects
    // at its points "1" and "2", and on from those wires, each once, in
    // depth-first order of discovery.
    static void collectWireNet(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& result);
    // The non-empty values of the property on the objects connected to the
    // object, joined with "  " into list; the number of connected objects,
    // 0 when an enclosing walk already walks the object, -1 for null.
    static int collectConnectedValues(zel_PropertyObject* object, const zel_String& name, zel_UcTokenString& list);

    // --- what lies at a connection point ---------------------------------------------------------------

    // The objects one walk has entered (each is entered once per walk).
    struct WalkVisits;
    // From the object's point of that name (case matters): the points
    // connected to it and their owners (near; terminal rows left out), and
    // for each of those the points connected to the ends of the line that
    // starts there, and their owners (far). Appends to the four lists, each
    // pair parallel, repeats kept; nothing for an object without graphics or
    // without that point.
    static void collectPointTargets(zel_PropertyObject* object, const zel_String& pointName,
                                    vc_Collection<zel_ConnectionPoint>& nearPoints,
                                    vc_Collection<zel_PropertyObject>& nearObjects,
                                    vc_Collection<zel_ConnectionPoint>& farPoints,
                                    vc_Collection<zel_PropertyObject>& farObjects);
    // Appends the points where the line entering the object at the entry
    // point ends: on through two-point lines, the joins of nodes
    // ("NODE_TYPE") and the one partner of a cross reference; each object is
    // entered once, so rings end.
    static void walkConnection(zel_PropertyObject* object, zel_ConnectionPoint* entry,
                               vc_Collection<zel_ConnectionPoint>& endPoints);
    // The same walk with the objects already entered; it keeps a stack of its
    // own, so a long line of nodes cannot exhaust the call stack.
    static void walkConnectionStep(zel_PropertyObject* object, zel_ConnectionPoint* entry,
                                   vc_Collection<zel_ConnectionPoint>& endPoints, WalkVisits& visited);

    // The texts of the point families ("A_USAGE", "B_TARGET", "C_WIRE" ...):
    // each collects the targets of the object's point and sets the value's
    // text to the values found joined with ";" (empty when none); nothing
    // for a null object or value or an empty name.
    // The property of the far objects ("SIGNAL_NAME" of signals for "USAGE").
    static void targetValues(zel_PropertyObject* object, zel_Property* value, const zel_String& propertyName,
                             const zel_String& pointName);
    // Value ("DEVICE" falls back to "PLANT_BMK") and terminal of the far
    // objects: "value:terminal", "value" or ":terminal".
    static void targetDesignations(zel_PropertyObject* object, zel_Property* value, const zel_String& propertyName,
                                   const zel_String& pointName);
    // The property of the lines at the point, or of the far objects when the
    // first of them is named "SCREEN".
    static void lineValues(zel_PropertyObject* object, zel_Property* value, const zel_String& propertyName,
                           const zel_String& pointName);
    // The terminal names at the far points: "TERM_ID" of terminals, else the
    // owner's "CONNECTION_" + point name.
    static void targetTerminals(zel_PropertyObject* object, zel_Property* value, const zel_String& pointName);
    // The plant designation of the object at the other end of the wire at
    // the object's point; the value is set and returned, untouched when no
    // target is found.
    static zel_Property* ojmTargetText(zel_PropertyObject* object, zel_Property* value, const zel_String& pointName);
    // "CROSS_REF" of contacts (the positions of the matching contacts of the
    // other kind) and the partner data of cross references, chosen by the
    // value's name; nothing for other objects.
    static void crossReferenceText(zel_PropertyObject* object, zel_Property* value);

    // --- term splitting and point reading ------------------------------------------------------------

    // The first c of the zero-ended text outside backquotes; null for none.
    static const wchar_t* findOutsideBackquotes(const wchar_t* text, wchar_t c);
    // Copies the term before the first c outside backquotes (the whole text
    // without one) into the buffer of capacity characters, zero-ended; false
    // when it does not fit ("Term too long" written, as far as it fits).
    static bool copyTerm(const wchar_t* text, wchar_t c, wchar_t* buffer, int capacity);
    // The point from three magnitude properties of the object, in metres;
    // false, the point unchanged, when one of them is missing.
    static bool readPointInMetres(zel_Point& point, zel_PropertyObject* object, const wchar_t* xName,
                                  const wchar_t* yName, const wchar_t* zName);

    bool stackCheck() const { return m_stackCheck; }

private:
    zel_Property* calculateHere(zel_PropertyObject* object, const zel_String& name, zel_Property* value);
    zel_Property* dispatch(zel_PropertyObject* object, const zel_String& name, zel_Property* value);

    bool m_stackCheck = false;
};
