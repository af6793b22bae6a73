// Source unit OTABLAB: zel_TableLabel, its columns, its copies, the reset of the tree texts of a tree label,
// and its stored layout.

#include "zel_TableLabel.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"

#include <string>

using namespace zel_schema;

// A new label shows its tables with a grid.
zel_TableLabel::zel_TableLabel() : pDefault(0), pGrid(1), pShade(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_TableLabel>::Pointer()->vppConstruct(this);
}

zel_TableLabel::zel_TableLabel(const zel_TableLabel& other) : zel_TableLabel()
{
    copyFrom(other);
}

void zel_TableLabel::copyFrom(const zel_TableLabel& other)
{
    if (&other == this || !prepareChange())
        return;
    copyContents(other);
    pTableProperty = other.pTableProperty;
    pDefault = other.pDefault;
    pGrid = other.pGrid;
    pShade = other.pShade;
    pColWidth = other.pColWidth;
    noteChangeDone();
    resetViewStrings();
}

const zel_TokenString& zel_TableLabel::setTableProperties(const zel_TokenString& columns)
{
    if (!prepareChange())
        return pTableProperty;
    const int count = columns.wordNumber();
    if (count == 0) {
        pTableProperty = columns;
    } else {
        // Joined here rather than word by word: a token string drops an empty
        // first word, and a column without a width must keep its place.
        std::string names;
        std::string widths;
        for (int i = 0; i < count; ++i) {
            const zel_TokenString entry(columns.word(i), ".");
            if (i > 0) {
                names += ":";
                widths += ";";
            }
            names += entry.word(0).asChar();
            widths += entry.word(1).asChar();
        }
        setColWidths(zel_TokenString(widths.c_str(), ";"));
        pTableProperty = zel_TokenString(names.c_str(), ":");
    }
    noteChangeDone();
    resetViewStrings();
    return pTableProperty;
}

const zel_TokenString& zel_TableLabel::setColWidths(const zel_TokenString& widths)
{
    if (prepareChange()) {
        pColWidth = widths;
        noteChangeDone();
    }
    return pColWidth;
}

zel_TokenString zel_TableLabel::columnsText() const
{
    zel_TokenString text("", ":");
    const int count = pTableProperty.wordNumber();
    const int widths = pColWidth.wordNumber();
    for (int i = 0; i < count; ++i) {
        std::string entry = pTableProperty.word(i).asChar();
        const zel_String width = i < widths ? pColWidth.word(i) : zel_String("");
        entry += ".";
        entry += width.length() > 0 ? width.asChar() : "160";
        if (i == 0)
            text.assign(entry.c_str());
        else
            text.addWord(zel_String(entry.c_str()));
    }
    return text;
}

bool zel_TableLabel::setFlag(char& flag, bool on)
{
    if (prepareChange()) {
        flag = on ? 1 : 0;
        noteChangeDone();
    }
    return flag != 0;
}

bool zel_TableLabel::resetViewStrings()
{
    if (!checkPersistent())
        return false;
    const std::string label = vc_String(name().asWChar()).asChar();
    if (label.compare(0, 4, "TREE") != 0 || label.compare(0, 5, "TREE_") == 0)
        return false;
    const std::string type = label.substr(4);
    const auto reset = [](zel_PropertyObject* object) {
        if (object)
            object->setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
    };
    auto* project = static_cast<zel_PropertyObject*>(ow_GlobalContext::instance().currentProject());
    if (project && project->typeManager() && project->is_instance_of(PClassObject<zel_Project>::Pointer())) {
        vc_Collection<zel_PropertyObject> objects;
        static_cast<zel_Project*>(project)->collectObjectsOfTypes(zel_TokenString(type.c_str()), objects);
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            reset(objects.at(i));
        return true;
    }
    try {
        ow_DirtyHelper keepDirty;
        const std::string database = vc_String(theDatabase().databaseNameOf(this).asWChar()).asChar();
        const PPredicate ofType(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(type.c_str()));
        const PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select(database.c_str(), 1, ofType);
        for (std::size_t i = 0; i < found.size(); ++i)
            reset(static_cast<zel_PropertyObject*>(found[i].get()));
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, "OTABLAB", __LINE__);
    } catch (...) {
        reportCaughtException("OTABLAB", __LINE__);
    }
    return true;
}

zel_TableLabel::zel_TableLabel(_V_ACT* act) : zel_PropertyObject(act), pColWidth(act), pTableProperty(act) {}

zel_TableLabel::~zel_TableLabel() noexcept(false) {}

int zel_TableLabel::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_TableLabel> p(obj);
    zel_TableLabel* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_TableLabel>::Pointer(), 36);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pColWidth, "pColWidth");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pTableProperty, "pTableProperty");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDefault, "pDefault", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGrid, "pGrid", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pShade, "pShade", 1, 1, "char");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_TableLabel, 43)
