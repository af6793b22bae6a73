#include "zel_SldView.h"

#include "giu_Environment.h"
#include "kit_Menu.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_ZoomSldView.h"

#include <cmath>
#include <string>
#include <utility>

V_CLASS_DEFINE(zel_SldView, VWindow)

namespace zel_SldView_cpp {

bool isMetafileName(const std::wstring& name)
{
    return win::EqualsNoCase(win::SplitPath(name).ext, L".emf");
}

std::wstring languageText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// Scales a coordinate of the drawing window into the picture's frame.
int scaled(int value, int origin, int extent, int size)
{
    return int(std::lround((double(value) - origin) * size / extent));
}

}  // namespace zel_SldView_cpp

using namespace zel_SldView_cpp;

zel_SldView::zel_SldView()
{
    m_highContrast = giu_highContrast() ? 1 : 0;
    m_previewColours = settings::DefObjPreviewCol.on() ? 1 : 0;
}

zel_SldView::zel_SldView(const VFrame& frame, VWindow* parent, std::uint32_t style) : zel_SldView()
{
    create(parent, frame, style);
}

zel_SldView::~zel_SldView() = default;

void zel_SldView::created()
{
    core().setPaintOnExpose(handle(), true);
}

void zel_SldView::showSlide(const zel_UcString& fileName, int repaint)
{
    const std::wstring name = fileName.length() > 0 ? std::wstring(fileName.getBuffer()) : std::wstring();
    if (name != m_fileName) {
        m_needsRepaint = 1;
        m_metafile.reset();
        m_fileName = name;
        if (isMetafileName(m_fileName)) {
            // No reader of enhanced metafiles exists here: the view stays
            // empty, as it does for a metafile that cannot be loaded.
            m_commands.clear();
        } else {
            readSlide();
        }
    }
    if (repaint != 0)
        repaintNow();
}

void zel_SldView::readSlide()
{
    m_commands.clear();
    if (m_fileName.empty())
        return;
    std::string bytes;
    if (!win::ReadFileBytes(win::ToNativePath(m_fileName), bytes))
        return;  // a file that cannot be read shows nothing, without a word
    const auto [width, height] = clientSize();
    zel_SldReadSettings settings;
    settings.width = width;
    settings.height = height;
    settings.zoom = m_zoom;
    settings.highContrast = m_highContrast != 0;
    settings.previewColours = m_previewColours != 0;
    const zel_SldReadResult result =
        zel_readSlide(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), settings, m_commands);
    // One message for a file, however many faults it holds.
    switch (result.status) {
    case zel_SldStatus::InvalidHeader:
        reportError(languageText(L"ERROR_INVALIDFILEHEADER"));
        return;
    case zel_SldStatus::Damaged:
        reportError(languageText(L"ERROR_SLIDEDAMAGED"));
        return;
    case zel_SldStatus::Read:
        break;
    }
    if (result.oldFormat)
        reportError(languageText(L"ERROR_OLDFILEFORMAT"));
    if (result.unknownWords > 0)
        reportError(languageText(L"ERROR_UNKONOWNCODE"));
    if (result.unknownColours > 0)
        reportError(languageText(L"ERROR_UNKNOWNCOLOR"));
}

void zel_SldView::recordMetafile(int width, int height)
{
    auto picture = std::make_shared<ui::Picture>();
    picture->width = width;
    picture->height = height;
    const int top = m_commands.windowTop;
    const int right = m_commands.windowRight;
    const int extentY = m_commands.windowBottom - top;
    m_metafile = picture;
    if (right == 0 || extentY == 0 || width <= 0 || height <= 0)
        return;  // a drawing window without extent maps nothing
    const auto at = [&](int x, int y) {
        return std::pair<int, int>{scaled(x, 0, right, width), scaled(y, top, extentY, height)};
    };
    // The window system's defaults until the first colour: black pen, white fill.
    std::int32_t pen = 0x000000;
    std::int32_t fill = 0xFFFFFF;
    std::pair<int, int> current{0, 0};
    const auto lineTo = [&](std::pair<int, int> to) {
        // Lines that go on where the last one ended stay one polyline.
        if (!picture->ops.empty()) {
            ui::PictureOp& last = picture->ops.back();
            if (last.kind == ui::PictureOp::Kind::Lines && last.colour == pen && last.points.back() == current) {
                last.points.push_back(to);
                current = to;
                return;
            }
        }
        picture->line(current.first, current.second, to.first, to.second, pen);
        current = to;
    };
    std::size_t next[5] = {0, 0, 0, 0, 0};
    for (int kind : m_commands.kinds) {
        if (kind < zel_SldColour || kind > zel_SldPolygon)
            continue;
        const std::size_t i = next[kind]++;
        switch (kind) {
        case zel_SldColour:
            pen = fill = m_commands.colours.at(i);
            break;
        case zel_SldMove:
            current = at(m_commands.moves.at(i).x, m_commands.moves.at(i).y);
            break;
        case zel_SldDrawTo:
            lineTo(at(m_commands.drawTos.at(i).x, m_commands.drawTos.at(i).y));
            break;
        case zel_SldDrawFromTo: {
            const SldDrawFromToCommand& line = m_commands.drawFromTos.at(i);
            current = at(line.x1, line.y1);
            lineTo(at(line.x2, line.y2));
            break;
        }
        case zel_SldPolygon: {
            std::vector<std::pair<int, int>> points;
            for (const zel_SldPoint& point : m_commands.polygons.at(i))
                points.push_back(at(point.x, point.y));
            if (pen != fill && !points.empty()) {
                picture->polygon(points, fill);
                points.push_back(points.front());
                picture->ops.push_back(ui::PictureOp{ui::PictureOp::Kind::Lines, pen, points, {}, {}, 0, false});
            } else {
                picture->polygon(std::move(points), fill);
            }
            break;
        }
        }
    }
}

void zel_SldView::setSlideNames(const vc_TokenString& names)
{
    m_slideNames = names;
    m_needsRepaint = 1;
}

void zel_SldView::setZoom(int zoom)
{
    m_zoom = zoom;
    m_needsRepaint = 1;
}

void zel_SldView::select(int repaint)
{
    if (m_selected == 0) {
        m_selected = 1;
        m_needsRepaint = 1;
    }
    if (repaint != 0)
        repaintNow();
}

void zel_SldView::deselect(int repaint)
{
    if (m_selected != 0) {
        m_selected = 0;
        m_needsRepaint = 1;
    }
    if (repaint != 0)
        repaintNow();
}

void zel_SldView::refresh(int force)
{
    if (m_needsRepaint != 0 || force != 0)
        repaintNow();
    m_needsRepaint = 0;
}

int zel_SldView::paint()
{
    const auto [width, height] = clientSize();
    if (m_metafile == nullptr && !m_fileName.empty() && !isMetafileName(m_fileName))
        recordMetafile(width, height);
    auto shown = std::make_shared<ui::Picture>();
    shown->width = width;
    shown->height = height;
    if (m_selected != 0)
        shown->fillRect(0, 0, width, height, VColor::rgb(VColor::Grey));
    else if (background() != nullptr)
        shown->fillRect(0, 0, width, height, background()->fillRgb());
    if (m_metafile != nullptr)
        shown->play(*m_metafile, 0, 0, width, height);
    core().setPicture(handle(), std::move(shown));
    return 1;
}

int zel_SldView::leftButtonDown(int, int)
{
    select(0);
    m_leftClick.call(this);
    return 1;
}

int zel_SldView::leftButtonDoubleClick(int, int)
{
    m_doubleClicked = 1;
    return 1;
}

int zel_SldView::leftButtonUp(int x, int y)
{
    if (m_doubleClicked == 0)
        return VWindow::leftButtonUp(x, y);
    if (m_doubleClick.isSet()) {
        m_doubleClicked = 0;
        m_doubleClick.call(this);
    }
    return 1;
}

int zel_SldView::rightButtonDown(int, int)
{
    if (m_rightClick.call(this))
        return 1;
    showDetailView();
    return 1;
}

void zel_SldView::openZoom()
{
    zel_ZoomSldView zoom(this);
    zoom.showZoom(zel_UcString(m_fileName.c_str()));
}

void zel_SldView::showDetailView()
{
    VPopupMenu menu;
    menu.addItem(languageText(L"MENU_DETAILVIEW"), [this](VMenuItem&) { openZoom(); });
    const auto [x, y] = core().cursorPosition();
    menu.track(this, x, y);
}

int zel_SldView::keyPress(int key)
{
    if (VWindow* parent = parentWindow())
        return parent->keyPress(key);
    return 1;
}
