#include "ui_QtFileDrop.h"

#include "ui_QtPresenter.h"
#include "win_path.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace ui_QtFileDrop_cpp {

namespace fs = std::filesystem;

bool carriesFiles(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The folder's entries after it, depth first in name order; a link to a
// folder is an entry of its own and not walked.
void addFolder(const fs::path& folder, std::vector<std::wstring>& out)
{
    std::error_code error;
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        children.push_back(it->path());
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
        // The name as its bytes: one that is not UTF-8 (a Latin-1 name from
        // another system) must still name its file, and must not end the drop.
        out.push_back(win::FromOsPath(child.native()));
        if (!fs::is_symlink(child, error) && fs::is_directory(child, error))
            addFolder(child, out);
    }
}

class DropFilter : public QObject {
public:
    DropFilter(QObject* parent, ui::FileDropHandler handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!carriesFiles(drag->mimeData()))
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!carriesFiles(drop->mimeData()))
                return false;
            drop->acceptProposedAction();
            const QPoint at = drop->position().toPoint();
            if (m_handler)
                m_handler(at.x(), at.y(), ui::droppedEntries(drop->mimeData()->urls()));
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    ui::FileDropHandler m_handler;
};

}  // namespace ui_QtFileDrop_cpp

namespace ui {

std::vector<std::wstring> droppedEntries(const QList<QUrl>& urls)
{
    namespace fs = std::filesystem;
    std::vector<std::wstring> entries;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const fs::path path = url.toLocalFile().toStdWString();
        entries.push_back(path.wstring());
        std::error_code error;
        if (!fs::is_symlink(path, error) && fs::is_directory(path, error))
            ui_QtFileDrop_cpp::addFolder(path, entries);
    }
    return entries;
}

bool acceptFileDrops(QtPresenter& presenter, Handle window, FileDropHandler handler)
{
    QWidget* widget = presenter.widget(window);
    if (widget == nullptr)
        return false;
    // A scroll area (a tree or a list) receives its drops on its viewport.
    QWidget* target = widget;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        target = area->viewport();
    target->setAcceptDrops(true);
    target->installEventFilter(new ui_QtFileDrop_cpp::DropFilter(target, std::move(handler)));
    return true;
}

}  // namespace ui
