/*
 * Restores and saves a window's place, size, state and named grids through LayoutIni, always
 * acting on the frame: the enclosing QMdiSubWindow when there is one, else the window itself.
 * ReadFormIni converts the stored twips to pixels, then KeepFrameInRoom clamps the result to the
 * MDI viewport or the screen before the saved state is applied. ChildFormPlace defers its placing
 * to the event loop, remembers the geometry it ended with, and saves on close only when that
 * geometry has changed.
 */
#include "ui/grid/form_layout.h"

#include "grid/layout_ini.h"
#include "ui/grid/sheet_view.h"

#include <QGuiApplication>
#include <algorithm>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
QWidget* frameOf(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

// The room a frame has: its MDI area's client rectangle, or the available
// part of the screen it is on.
QRect roomOf(const QWidget* frame)
{
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(frame); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->rect();
    // A plain child widget is bounded by its parent's rectangle; with no parent the room is empty
    // and KeepFrameInRoom leaves the frame alone.
    if (!frame->isWindow()) return frame->parentWidget() ? frame->parentWidget()->rect() : QRect();
    const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

void KeepFrameInRoom(QWidget* window)
{
    if (!window) return;
    QWidget* frame = frameOf(window);
    // A maximised or minimised frame's size comes from its state, so it is not touched.
    if (frame->isMaximized() || frame->isMinimized()) return;
    const QRect room = roomOf(frame);
    if (room.isEmpty()) return;
    // Never below the size its layout needs, never larger than the room:
    // the grid inside shrinks, the buttons stay.
    const QSize least = frame->minimumSizeHint().expandedTo(frame->minimumSize());
    // The minimum wins over the room: with a 300x200 room and a 400x250 minimum, the frame becomes
    // 400x250 and overhangs.
    QSize size = frame->size().boundedTo(room.size()).expandedTo(least);
    if (size != frame->size()) frame->resize(size);
    // Fully inside where it fits, else its top left corner (title bar and
    // close box) in reach.
    const int x = std::clamp(frame->x(), room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    const int y = std::clamp(frame->y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    if (QPoint(x, y) != frame->pos()) frame->move(x, y);
}

void ReadFormIni(QWidget* window, bool positionOnly, const QString& suffix)
{
    if (!window) return;
    const LayoutIni ini(window->objectName(), suffix);
    if (!ini.exists()) return;
    QWidget* frame = frameOf(window);
    const LayoutIni::Position p = ini.readPosition(positionOnly);
    QPoint pos = frame->pos();
    if (p.left) pos.setX(TwipsToPixels(*p.left));
    if (p.top) pos.setY(TwipsToPixels(*p.top));
    if (p.left || p.top) frame->move(pos);
    if (p.width || p.height) {
        const int w = p.width ? std::min(TwipsToPixels(*p.width), QWIDGETSIZE_MAX) : frame->width();
        const int h = p.height ? std::min(TwipsToPixels(*p.height), QWIDGETSIZE_MAX) : frame->height();
        frame->resize(w, h);
    }
    // The clamping runs before the state is set, so the normal geometry is already inside the room
    // before any maximise.
    KeepFrameInRoom(window);
    if (p.state) {
        Qt::WindowStates s = frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (*p.state == LayoutIni::Maximized) s |= Qt::WindowMaximized;
        else if (*p.state == LayoutIni::Minimized) s |= Qt::WindowMinimized;
        frame->setWindowState(s);
    }
    for (SheetView* grid : window->findChildren<SheetView*>())
        if (!grid->objectName().isEmpty()) ini.restoreSheet(*grid->sheet(), grid->objectName());
}

void SaveFormIni(QWidget* window, const QString& suffix)
{
    if (!window) return;
    QWidget* frame = frameOf(window);
    if (!frame->isVisible() || frame->isMinimized()) return;
    const LayoutIni ini(window->objectName(), suffix);
    if (frame->isMaximized()) {
        // A maximised frame records only its state, with zero place and size.
        ini.savePosition(LayoutIni::Maximized, 0, 0, 0, 0);
        return;
    }
    ini.savePosition(LayoutIni::Normal, PixelsToTwips(frame->x()), PixelsToTwips(frame->y()),
                     PixelsToTwips(frame->width()), PixelsToTwips(frame->height()));
}

void SaveSpreadColWidth(QWidget* window, SheetView* grid, int col, const QString& suffix)
{
    if (!window || !grid || !grid->isVisible()) return;
    LayoutIni(window->objectName(), suffix).saveColumnWidth(grid->objectName(), col, grid->sheet()->columnWidth(col));
}

void SaveSpreadIni_Gn(QWidget* window, SheetView* grid, const QString& key, const QString& value, const QString& suffix)
{
    if (!window || !grid) return;
    LayoutIni(window->objectName(), suffix).saveGeneral(grid->objectName(), key, value);
}

void DelFormIni(const QString& fileName)
{
    LayoutIni::remove(fileName);
}

void ChildFormPlace::open(QWidget* window, const QSize& frameSize)
{
    if (!window || isOpen_) return;
    isOpen_ = true;
    // A zero timer lets the showing code finish sizing the frame first. Because the timer's
    // context is window, the call is dropped if the window is deleted before it fires.
    QTimer::singleShot(0, window, [this, window, frameSize] {
        QWidget* frame = frameOf(window);
        if (frameSize.isValid()) frame->resize(frameSize.expandedTo(frame->minimumSizeHint()));
        KeepFrameInRoom(window);
        // Centred across the client area itself: a scroll bar that the frame's
        // earlier size brought up is gone once the frame has its own size.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
            const QMdiArea* area = sub->mdiArea();
            // Subtracting both borders gives the inner width. With an area 1000 wide, a border of
            // 2 and a child 400 wide, x = (1000 - 4 - 400) / 2 = 298; a child wider than that goes
            // to 0.
            frame->move(std::max(0, (area->width() - 2 * area->frameWidth() - frame->width()) / 2), 0);
        }
        // This runs last, so a saved place overrides the centred one.
        ReadFormIni(window);
        // close compares against opened_. placed_ stays false until this has run, so a window
        // closed before the timer fires saves nothing.
        opened_ = frame->geometry();
        placed_ = true;
    });
}

void ChildFormPlace::close(QWidget* window)
{
    if (!window || !placed_) return;
    if (frameOf(window)->geometry() != opened_) SaveFormIni(window);
}
