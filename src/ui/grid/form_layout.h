#pragma once
#include <QString>

#include <QRect>
#include <QSize>

class QWidget;
class SheetView;

// Window side of the layout files (LayoutIni): the window is named by its
// objectName and each grid by its own, so one file holds every grid of the
// window. A window inside an MDI area is placed through its subwindow.

// Restores the window's place, size and state and its grids; call at the end
// of loading, after the grids are set up and before the window shows.
void ReadFormIni(QWidget* window, bool positionOnly = false, const QString& suffix = {});
// Keeps a window (its frame) inside the room it has, the main frame's client
// area or the screen: no larger than that room and no smaller than its
// layout needs, and placed where the clerk reaches all of it.
void KeepFrameInRoom(QWidget* window);
// Saves the window's state, place and size; nothing while hidden or minimised.
void SaveFormIni(QWidget* window, const QString& suffix = {});
void SaveSpreadColWidth(QWidget* window, SheetView* grid, int col, const QString& suffix = {});
void SaveSpreadIni_Gn(QWidget* window, SheetView* grid, const QString& key, const QString& value,
                      const QString& suffix = {});
// Deletes FormIni/<fileName>.ini (window name followed by the suffix).
void DelFormIni(const QString& fileName);

// A child window of the main frame opens at the top of the frame's client
// area, centred across it, unless its saved place says otherwise; it saves
// its place again on closing only when the clerk moved or resized it, so
// that a window merely opened and closed leaves its file alone.
class ChildFormPlace {
public:
    // Call when the window is shown (inside its subwindow by then); the
    // place is taken once the showing is over, so that whoever showed it
    // has sized its frame already. `frameSize` is the window's size with its
    // frame unless one was saved; an invalid size keeps the size the frame
    // was given.
    void open(QWidget* window, const QSize& frameSize);
    void close(QWidget* window);
private:
    QRect opened_;
    bool isOpen_ = false;
    bool placed_ = false;
};
