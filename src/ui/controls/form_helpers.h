#pragma once
#include <QColor>
#include <QString>
#include <functional>

class QDialog;
class QEvent;
class QKeyEvent;
class QLabel;
class QObject;
class QWidget;

// The focus colour of the entry controls unless a window sets its own.
inline const QColor kDefaultFocusColor{255, 224, 192};

// A control that may refuse to be left, as a date field holding no real day
// does. Focus moves made by the helpers below ask it first.
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;
    // Called before the focus leaves; false keeps it (after telling the clerk).
    virtual bool canLeave() = 0;
};

// Moves the focus from `from` (the focused widget when null) to the next or
// previous control in its window's tab order, as Tab and Shift+Tab do. A
// LeaveGuard around `from` that refuses keeps the focus. True when the focus
// moved.
bool MoveFocus(QWidget* from, bool forward);

// A control left out of the Tab order (and so of the moves Enter makes)
// that a click still reaches, where a key typed into it can be answered.
// A control typed into through a focus proxy (HCText) is set with it.
void SetTabStop(QWidget* control, bool on);
bool IsTabStop(const QWidget* control);

// Focus changes that are not the clerk moving between fields: a popup or
// the context menu opening, another window becoming active, the menu bar.
// An entry control keeps counting as entered across them; the first field
// of a window that opens is entered with the window's activation.
bool IsFieldMove(Qt::FocusReason reason);

// Key handlers of the search boxes and of the login window: Enter or down
// arrow to the next control, up arrow to the previous one. True when the key
// moved the focus (the caller then drops the key).
bool ListNavKey(int key, QWidget* from = nullptr);
// Key handlers of the editors: Enter or right arrow to the next control,
// left arrow to the previous one.
bool EditNavKey(int key, QWidget* from = nullptr);

// A window opens with the cursor where the clerk types first: unless its
// focus is already in a field that takes typing (or a grid), the first such
// field in its tab order takes the focus, never a check box or a button
// other than the dialog's default one.
void FocusFirstInputField(QWidget* window);

// Selects the whole text of the focused control of the active window.
void SelectActiveText();

// The text a control shows: its "Text" property for the system's own
// controls, else the text of a line edit, combo box, spin box or text edit.
QString ControlText(const QWidget* control);

// True when the control's text is missing (empty, or "0" when zero counts as
// empty): the clerk is told under the caption "필수입력" and the control,
// when enabled and visible, takes the focus. The caller then stops saving.
bool CheckRequired(QWidget* control, const QString& caption, bool zeroIsEmpty = false);

// Where PlaceFormAt puts a window beside its anchor.
enum PlaceMode {
    PlaceLeftAligned = 0,    // left edges aligned
    PlaceRightAligned = 1,   // right edges aligned
    PlaceCentredH = 2,       // centred horizontally
    PlaceBelow = 3,          // just below the anchor
    PlaceAbove = 4,          // just above
    PlaceCentredV = 5,       // centred vertically
    PlaceTopAligned = 6,     // top edges aligned
};
// Moves a window next to a control, by the modes above, then by the offsets
// (in pixels); a window that would reach past the edge of the anchor's
// screen is moved back onto it.
void PlaceFormAt(QWidget* window, const QWidget* anchor, int horizontalMode, int verticalMode, int dx = 0,
                 int dy = 0);

// Runs `place` when the window is next shown, once its layout has given it
// its final size, so that PlaceFormAt measures the window as it will appear.
void PlaceWhenShown(QWidget* window, std::function<void()> place);

// A window that sees its keys before its controls do installs itself as an
// event filter on the application and asks this of every event: the key
// pressed in the window or in any control of it (cell editors included),
// without Ctrl or Alt; null for every other event.
const QKeyEvent* PreviewedKey(const QWidget* window, const QObject* watched, const QEvent* event);

// Shows the window, restores it when minimised, raises it and gives it the
// focus; a child window of the main frame is made the active one.
void BringFormToFront(QWidget* window);
// The name a window goes by: its object name, else its class name.
QString FormName(const QWidget* window);
// Closes every open window (and child window of the main frame) whose name
// differs from the given one, letters compared without regard to case.
void CloseOtherForms(const QString& keepName);

// The main window's title label: grey background, teal bold 16-point text.
void SetTitleLabelStyle(QLabel* label);

// Maps an input-method mode of the legacy controls to the widget: 10 (and
// the other Hangul modes) leaves the input method free, 8 asks for Latin
// input through the input-method hints, 2 and 3 switch the input method
// off for the widget. `latinOnly` forces Latin input whatever the mode
// (number, telephone and letter fields).
void ApplyImeMode(QWidget* widget, int imeMode, bool latinOnly = false,
                  int extraHints = 0);
