#pragma once
// STAND-INS for the command layer's object commands, which a later issue
// builds above this layer. The object dialog's buttons make them, run them
// and delete them; none does anything yet.
// The zoom command the dialog uses is the stand-in of the table dialog
// (info/tables/zel_TableDialog_standins.h).

class zel_PropertyObject;

// Stand-in: the preview of an object in the drawing viewer.
class zel_PreviewCmd {
public:
    explicit zel_PreviewCmd(zel_PropertyObject* object) : m_object(object) {}
    zel_PropertyObject* object() const { return m_object; }
    // Stand-in: runs nothing; 0.
    int run() { return 0; }

private:
    zel_PropertyObject* m_object = nullptr;
};

// Stand-in: highlights an object's graphics in its drawing.
class zel_HighlightObjectsCmd {
public:
    explicit zel_HighlightObjectsCmd(zel_PropertyObject* object) : m_object(object) {}
    zel_PropertyObject* object() const { return m_object; }
    // Stand-in: runs nothing; 0.
    int run() { return 0; }

private:
    zel_PropertyObject* m_object = nullptr;
};
