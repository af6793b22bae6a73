#pragma once
// zel_MergeObjectCmd: merges one plant object (the source) into another (the
// main object, which remains). Per kind, switch bits choose what moves: the
// structure and composite sub objects and owners, the object graphics by
// reality, the "CONNECTION_" values the main object lacks and the article;
// the source is deleted afterwards when asked. "Missing" bits move only what
// the main object lacks (by type code, or by reality for graphics); "all"
// bits move everything of that kind and win over them.
//
// Six steps: 1 the main object (optionally chosen by the user), 2 structure,
// 3 composite, 4 graphics and "CONNECTION_" values, 5 the article, 6 the
// deletion. A step answers 0 to go on and 1 to end.

#include "zel_Command.h"

class zel_PropertyObject;

class zel_MergeObjectCmd : public zel_Command {
public:
    // Bits of the structure and of the composite switches.
    enum SubSwitch { MissingSubs = 0x1, AllSubs = 0x2, MissingOwners = 0x4, AllOwners = 0x8 };
    // Bits of the graphic switches (0x1, the connection graphics, moves nothing).
    enum GraphicSwitch {
        ConnectionGraphics = 0x1,
        MissingSymbol = 0x2,
        AllSymbol = 0x4,
        Missing2D = 0x8,
        All2D = 0x10,
        Missing3D = 0x20,
        All3D = 0x40,
        MissingText = 0x80,
        AllText = 0x100,
    };

    zel_MergeObjectCmd() = default;
    explicit zel_MergeObjectCmd(zel_CmdInterpreter* interpreter) : zel_Command(interpreter) {}
    ~zel_MergeObjectCmd() override;

    void setObjects(zel_PropertyObject* source, zel_PropertyObject* mainObject)
    {
        m_source = source;
        m_main = mainObject;
    }
    void setSource(zel_PropertyObject* source) { m_source = source; }
    void setMainObject(zel_PropertyObject* mainObject) { m_main = mainObject; }
    void setStructureSwitches(int bits) { m_structureSwitches = bits; }
    void setCompositeSwitches(int bits) { m_compositeSwitches = bits; }
    void setGraphicSwitches(int bits) { m_graphicSwitches = bits; }
    void setDeleteSource(bool on) { m_deleteSource = on; }
    // The user chooses which of the two objects remains.
    void setAskMainObject() { m_askMainObject = true; }

    zel_PropertyObject* source() const { return m_source; }
    zel_PropertyObject* mainObject() const { return m_main; }

    int step() override;

private:
    int chooseMainObject();
    // The sub objects and owners of one link kind.
    int moveLinks(int linkKind, int switches);
    int moveGraphics();
    void takeConnectionValues();
    void takeArticle();
    void deleteSource();

    zel_PropertyObject* m_source = nullptr;
    zel_PropertyObject* m_main = nullptr;
    int m_structureSwitches = 0;
    int m_compositeSwitches = 0;
    int m_graphicSwitches = 0;
    bool m_deleteSource = false;
    bool m_askMainObject = false;
};
