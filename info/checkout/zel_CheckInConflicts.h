#pragma once
// zel_CheckInConflicts: the conflict table of a check-in: what the work copy
// and the source project both changed since the check-out, one line per
// conflict (a property value, the major object of a sub that may hang under
// one object of its kind only, an article), with the side the user lets win.
// The choices become the skip sets of the apply steps
// (ow_CheckPrjManager::applyValueChanges / applyLinkChanges): a source win
// leaves the work copy's entry out; a work-copy win of a link applies it in
// normal check mode, so that the object manager's rules hold and the sub
// leaves the source's major. Headless: the check-in dialog shows the cells.

#include "ow_CheckPrjManager.h"
#include "zel_UcString.h"

#include <string>
#include <vector>

class ow_OutSession;

class zel_CheckInConflicts {
public:
    enum class Kind { Value, Link, Article };
    enum Column { ObjectColumn, WhatColumn, WorkCopyColumn, SourceColumn, AuthorColumn, ColumnCount };

    struct Line {
        Kind kind = Kind::Value;
        // The object concerned (for a link its sub object), by its source reference.
        ow_check_Ref object = 0;
        // The property name; for links and articles empty (the column shows their label).
        std::wstring property;
        // The work copy's and the source's side: values, names of the major
        // objects, names of the articles.
        std::wstring workCopy;
        std::wstring source;
        // User and host of the source's change, when known; its date and
        // time when the source's manager knows it (a check-in brought it).
        std::wstring user;
        std::wstring host;
        std::wstring time;
        int ownPosition = -1;
        int sourcePosition = -1;
        // Every work-copy entry from the session's position on that the line
        // decides (the same property of the object, the links of the sub
        // under one-major rules, the object's articles), oldest first: a
        // source win leaves them all out, or an older one would still apply.
        std::vector<int> covered;
        // A counter ("COUNTER_..."): the higher number is preselected, so
        // that a number handed out on either side is not handed out again.
        bool counter = false;
        bool workCopyWins = true;
    };

    // The conflicts of the work-copy session with the source project for the
    // selected objects (their source references), from the positions of the
    // session and of its source-side counterpart; values first, then links
    // and articles, each newest first. Any previous lines go.
    void collect(ow_CheckPrjManager* workCopy, ow_CheckPrjManager* source, ow_OutSession* workSession,
                 const ow_CheckPrjManager::RefSet& selected);

    int lineCount() const { return int(m_lines.size()); }
    // Out of range: a line of no kind at position -1.
    const Line& line(int row) const;
    // Which side wins the line (out of range: nothing).
    void choose(int row, bool workCopyWins);

    static zel_UcString columnTitle(int column);
    // The text of a cell; empty out of range.
    zel_UcString cell(int row, int column) const;

    // The skip sets the choices give: change positions for the value step,
    // link positions (position + 1 left out, -(position + 1) applied in
    // normal check mode) for the link step. A source win leaves out every
    // entry the line covers; a work-copy win of a link or article applies its
    // newest entry in normal check mode.
    void skipSets(ow_CheckPrjManager::SkipSet& changes, ow_CheckPrjManager::SkipSet& links) const;
    // All four sets, also those of the source's side, which the keep mode
    // replays into the work copy: a work-copy win leaves the source's value
    // change out (its position) and its link change (position + 1); a
    // source win applies the source's link change in normal check mode
    // (-(position + 1)).
    void choiceSets(ow_CheckPrjManager::SkipSet& ownValues, ow_CheckPrjManager::SkipSet& sourceValues,
                    ow_CheckPrjManager::SkipSet& ownLinks, ow_CheckPrjManager::SkipSet& sourceLinks) const;
    // Whether a property is a counter.
    static bool isCounter(const std::wstring& property);

private:
    std::vector<Line> m_lines;
};
