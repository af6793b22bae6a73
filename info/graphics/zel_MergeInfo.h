#pragma once
// zel_MergeInfo: the dialog ("MergeDialog" of "igendlgf.vrf") in which the
// user chooses what is carried over when objects are merged into one target
// object: sub and major structures and components (all or only the missing
// ones), the graphics of each reality, and whether the merged objects are
// deleted afterwards. OK merges every source but the target into the
// target, the last first, inside one recorded command action; the merge
// command itself is the command system's (ow_GlobalContext::cmdSystem;
// nothing is merged without one).

#include "zel_InfoObject.h"

#include "vc_Collection.h"

#include <array>

class VCheckBox;
class VWindow;
class zel_PropertyObject;

class zel_MergeInfo : public zel_InfoObject {
    V_CLASS(zel_MergeInfo)
public:
    // The three option words and the delete flag the merge command gets.
    struct Options {
        int structures = 0;
        int components = 0;
        int graphics = 0;
        bool deleteSource = true;
        bool operator==(const Options&) const = default;
    };
    // The check boxes: name, option word (0 structures, 1 components, 2
    // graphics) and bit; the partner of a box is the other box of its pair
    // (-1 for none).
    struct Box {
        const wchar_t* name;
        int word;
        int bit;
        int partner;
    };
    static constexpr int kBoxCount = 17;
    static const std::array<Box, kBoxCount>& boxes();

    zel_MergeInfo();
    explicit zel_MergeInfo(VWindow* owner);
    ~zel_MergeInfo() override;

    // Loads the layout, takes a copy of the source list (the objects stay
    // the caller's), binds the controls and runs the dialog modally.
    void run(zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& sources);
    void bindControls();
    // The options of the boxes as they are checked now.
    Options options() const;
    // Merges and closes.
    void okPressed() override;

    const vc_Collection<zel_PropertyObject>& sources() const { return m_sources; }

private:
    void boxClicked(int index);

    vc_Collection<zel_PropertyObject> m_sources;
    zel_PropertyObject* m_target = nullptr;
    std::array<VCheckBox*, kBoxCount> m_boxes{};
    VCheckBox* m_deleteSource = nullptr;
    VWindow* m_mergeInfo = nullptr;
};
