#pragma once
// Drops of files and folders from the desktop onto a window shown by the Qt
// presenter: the window's widget accepts drags that carry local files, and
// a drop hands the point (in the widget's coordinates) and the dropped
// entries to the window's handler. Each dropped folder is followed by its
// entries, at every depth, in name order; symbolic links are handed on as
// they are and not followed.

#include "ui_Core.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>

namespace ui {

class QtPresenter;

using FileDropHandler = std::function<void(int x, int y, const std::vector<std::wstring>& entries)>;

// False when no widget shows the window. The handler lives as long as the
// widget.
bool acceptFileDrops(QtPresenter& presenter, Handle window, FileDropHandler handler);

// The entries of a drop of the URLs: local files only, folders expanded.
std::vector<std::wstring> droppedEntries(const QList<QUrl>& urls);

}  // namespace ui
