/*
 * A non-editable combo box that keeps two values with each item, a whole number (item data) and a
 * hidden code, both stored as item roles, and that starts with nothing selected. Click follows
 * selection changes while the box is shown, but not while AddItem or Clear fill it. With auto-tab,
 * Enter, Left and Right move between fields. An Enter that picks from the dropped list also moves
 * on; pickedByEnter_ tracks it through showPopup, the view filter, keyPressEvent and hidePopup.
 * The free Cmb functions use Qt::UserRole, the item-data role, so they work on these boxes and on
 * plain ones.
 */
#include "ui/controls/hc_combo.h"

#include "core/field_format.h"
#include "rules/choice_lists.h"
#include "ui/controls/key_events.h"
#include "ui/controls/form_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScreen>

#include <cmath>

namespace {

constexpr int kItemDataRole = Qt::UserRole;
constexpr int kHiddenRole = Qt::UserRole + 1;

// Texts that don't read as numbers, or that round outside int, give 0; std::round takes halves
// away from zero, so a value of 12.5 gives 13 and -2.5 gives -3.
int wholeNumberOf(const QString& text)
{
    if (!ReadsAsNumber(text)) return 0;
    const double v = std::round(NumberValue(text));
    if (v > 2147483647.0 || v < -2147483648.0) return 0;
    return int(v);
}

int twipsPerPixel(const QWidget* w)
{
    const int dpi = w->logicalDpiX();
    // A twip is 1/1440 inch, so 96 dpi gives 15 twips per pixel and 144 dpi gives 10. Above 1440
    // dpi the quotient would be 0, hence the floor of 1, and an unknown dpi falls back to 15.
    return dpi > 0 ? qMax(1, 1440 / dpi) : 15;
}

// The dropped list of a combo box: `height` twips tall, at least `width`
// twips wide.
void sizeDroppedList(QComboBox* combo, int width, int height)
{
    const int tpp = twipsPerPixel(combo);
    if (height > 0) {
        int row = combo->count() > 0 ? combo->view()->sizeHintForRow(0) : 0;
        // With no items, or a row with no size hint, the row height is taken from the font.
        if (row <= 0) row = combo->fontMetrics().height() + 4;
        // E.g. 3000 twips at 15 per pixel is 200 pixels; with 20-pixel rows, 10 rows show, and
        // never fewer than one.
        combo->setMaxVisibleItems(qMax(1, height / tpp / row));
    }
    // The width is only a floor; the list may still grow wider.
    if (width > 0) combo->view()->setMinimumWidth(width / tpp);
}

} // namespace

HCCombo::HCCombo(QWidget* parent) : QComboBox(parent), focusColor_(kDefaultFocusColor)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // The colour the box returns to when it loses the focus, until setBackColor changes it.
    backColor_ = palette().color(QPalette::Base);
    view()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        // Hidden boxes emit nothing, so setting an index before the window is shown raises no
        // Click.
        if (!filling_ && isVisible()) Q_EMIT Click();
    });
}

void HCCombo::AddItem(const QString& text, int index, const QString& hidden)
{
    const int at = (index < 0 || index > count()) ? count() : index;
    const int before = currentIndex();
    filling_ = true;
    insertItem(at, text);
    QComboBox::setItemData(at, wholeNumberOf(text), kItemDataRole);
    QComboBox::setItemData(at, hidden, kHiddenRole);
    // A plain combo box selects its first item by itself; this list keeps
    // nothing selected until a choice is made.
    if (before < 0) setCurrentIndex(-1);
    filling_ = false;
    // Kept so addItem can overwrite the data of the item just inserted, wherever it went.
    newIndex_ = at;
}

void HCCombo::addItem(const QString& text, const QString& code, std::optional<int> itemData)
{
    AddItem(text, -1, code);
    if (itemData) QComboBox::setItemData(newIndex_, *itemData, kItemDataRole);
}

void HCCombo::Fill(const ChoiceList& list)
{
    Clear();
    for (const ChoiceItem& item : list.items)
        addItem(item.text, item.hidden, item.data != 0 ? std::optional<int>(item.data) : std::nullopt);
    if (list.listWidth > 0 || list.listHeight > 0) SetListSize(list.listWidth, list.listHeight);
    if (list.selected >= 0 && list.selected < count()) setListIndex(list.selected);
}

void HCCombo::Clear()
{
    filling_ = true;
    clear();
    filling_ = false;
    newIndex_ = -1;
}

void HCCombo::setListIndex(int index)
{
    if (index < -1 || index >= count()) index = -1;
    // Choosing the item already selected emits no currentIndexChanged, so Click is sent here
    // instead and a repeated choice still reaches the handler.
    if (index == currentIndex()) {
        if (isVisible()) Q_EMIT Click();
        return;
    }
    setCurrentIndex(index);
}

QString HCCombo::Text() const
{
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void HCCombo::setText(const QString& text)
{
    const int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) setListIndex(i);
}

QString HCCombo::Text2() const
{
    return List2(currentIndex());
}

void HCCombo::setText2(const QString& hidden)
{
    setList2(currentIndex(), hidden);
}

QString HCCombo::List(int index) const
{
    return index >= 0 && index < count() ? itemText(index) : QString();
}

void HCCombo::setList(int index, const QString& text)
{
    if (index >= 0 && index < count()) setItemText(index, text);
}

QString HCCombo::List2(int index) const
{
    return index >= 0 && index < count() ? itemData(index, kHiddenRole).toString() : QString();
}

void HCCombo::setList2(int index, const QString& hidden)
{
    if (index >= 0 && index < count()) QComboBox::setItemData(index, hidden, kHiddenRole);
}

int HCCombo::resolved(int index) const
{
    // -2 stands for the selected item; ItemData(-2) with nothing selected gives 0.
    return index == -2 ? currentIndex() : index;
}

int HCCombo::ItemData(int index) const
{
    const int i = resolved(index);
    return i >= 0 && i < count() ? itemData(i, kItemDataRole).toInt() : 0;
}

void HCCombo::setItemData(int index, int value)
{
    const int i = resolved(index);
    if (i >= 0 && i < count()) QComboBox::setItemData(i, value, kItemDataRole);
}

int HCCombo::FindItemData(int value) const
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i, kItemDataRole).toInt() == value) return i;
    return -1;
}

int HCCombo::FindCODE(const QString& code, bool select)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, kHiddenRole).toString() == code) {
            if (select) setListIndex(i);
            return i;
        }
    }
    return -1;
}

void HCCombo::SetListSize(int width, int height)
{
    sizeDroppedList(this, width, height);
}

void HCCombo::setBackColor(const QColor& c)
{
    backColor_ = c;
    applyColors(hasFocus());
}

void HCCombo::setForeColor(const QColor& c)
{
    foreColor_ = c;
    applyColors(hasFocus());
}

void HCCombo::applyColors(bool focused)
{
    // The focus colour shows only while the box is focused and focusEffect_ is on.
    const QColor back = focused && focusEffect_ ? focusColor_ : backColor_;
    QPalette p = palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Button, back);
    if (foreColor_.isValid()) {
        p.setColor(QPalette::Active, QPalette::Text, foreColor_);
        p.setColor(QPalette::Inactive, QPalette::Text, foreColor_);
        p.setColor(QPalette::Active, QPalette::ButtonText, foreColor_);
        p.setColor(QPalette::Inactive, QPalette::ButtonText, foreColor_);
    }
    setPalette(p);
}

void HCCombo::showPopup()
{
    // Cleared so that a flag left from an earlier drop cannot move the focus when this list
    // closes.
    pickedByEnter_ = false;
    QComboBox::showPopup();
    // The list's own filter, installed when the list first drops, takes
    // Enter and stops it there; installed again, ours sees Enter first.
    view()->removeEventFilter(this);
    view()->installEventFilter(this);
}

void HCCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (!pickedByEnter_) return;
    pickedByEnter_ = false;
    // The pick itself is applied after the list closes; move on after it.
    QMetaObject::invokeMethod(
        this, [this] { if (window()->focusWidget() == this) MoveFocus(this, true); }, Qt::QueuedConnection);
}

bool HCCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without auto-tab the flag stays false, so closing the list never moves on; Escape
        // cancels an earlier Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) pickedByEnter_ = autoTab_;
        else if (key == Qt::Key_Escape) pickedByEnter_ = false;
    }
    return QComboBox::eventFilter(watched, event);
}

void HCCombo::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // A 0 from KeyAfterKeyDown swallows the key before anything else sees it.
    int key = KeyAfterKeyDown(this, event);
    if (key == 0) return;
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Enter meant for the dropped list may reach the box itself (the window
    // system sends it to the focused window): it takes the highlighted item
    // and closes the list before moving on, never leaving it open.
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter) && view()->isVisible()) {
        event->accept();
        // The highlighted row, or the current item when nothing is highlighted.
        const int row = view()->currentIndex().isValid() ? view()->currentIndex().row() : currentIndex();
        pickedByEnter_ = autoTab_;
        if (row >= 0 && row != currentIndex()) setCurrentIndex(row);
        hidePopup();
        if (row >= 0) {
            // Emitted by hand because the list's own handling, which would emit them, was
            // bypassed.
            Q_EMIT activated(row);
            Q_EMIT textActivated(itemText(row));
        }
        return;
    }
    // Shift is allowed; with Ctrl, Alt or Meta held, these keys go on to the base class.
    if (autoTab_ && plain) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right) {
            event->accept();
            MoveFocus(this, true);
            return;
        }
        if (key == Qt::Key_Left) {
            event->accept();
            MoveFocus(this, false);
            return;
        }
    }
    const QString text = event->text();
    if (!text.isEmpty()) {
        // Only the first code point of the text is offered; a 0 back swallows the key.
        const int ch = CharAfterKeyPress(this, event, int(text.toUcs4().value(0)));
        if (ch == 0) return;
    }
    QComboBox::keyPressEvent(event);
}

void HCCombo::keyReleaseEvent(QKeyEvent* event)
{
    QComboBox::keyReleaseEvent(event);
    Q_EMIT KeyUp(event->key(), event->modifiers());
}

void HCCombo::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // Once the box is entered, focus that returns for a reason other than a field move, such as
    // from the box's own list, does not count as entering again, so GotFocus is sent once per
    // entry.
    if (entered_ && !IsFieldMove(event->reason())) return;
    entered_ = true;
    applyColors(true);
    Q_EMIT GotFocus();
    // A click opens the list by itself; entering by keyboard drops it down
    // once the focus change is over.
    if (autoShowItem_ && event->reason() != Qt::MouseFocusReason) {
        QMetaObject::invokeMethod(
            this, [this] { if (hasFocus() && count() > 0 && !view()->isVisible()) showPopup(); },
            Qt::QueuedConnection);
    }
}

void HCCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The focus going into the box's own dropped list is not leaving it,
    // whatever reason the window system gives for the move.
    if (!IsFieldMove(event->reason()) || view()->isVisible()) return;
    entered_ = false;
    applyColors(false);
    Q_EMIT LostFocus();
}

void HCCombo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QComboBox::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}

void CmbShowList()
{
    // Acts on whichever widget has the focus if it is a combo box, and otherwise does nothing.
    if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget())) combo->showPopup();
}

int CmbFindItemData(QComboBox* combo, int value, bool select)
{
    if (!combo) return -1;
    // Qt::UserRole is the role HCCombo keeps item data in, so this also finds HCCombo numbers.
    const int i = combo->findData(value, Qt::UserRole);
    if (i >= 0 && select) combo->setCurrentIndex(i);
    return i;
}

int CmbGetItemData(const QComboBox* combo, int defaultValue)
{
    if (!combo || combo->currentIndex() < 0) return defaultValue;
    return combo->currentData(Qt::UserRole).toInt();
}

void CmbSetSize(QComboBox* combo, int width, int height)
{
    if (combo) sizeDroppedList(combo, width, height);
}

void CmbFill(QComboBox* combo, const ChoiceList& list)
{
    if (!combo) return;
    combo->clear();
    // Unlike HCCombo::Fill, every item stores its data, 0 included, and no hidden code.
    for (const ChoiceItem& item : list.items) combo->addItem(item.text, item.data);
    combo->setCurrentIndex(list.selected >= 0 && list.selected < combo->count() ? list.selected : -1);
    if (list.listWidth > 0 || list.listHeight > 0) CmbSetSize(combo, list.listWidth, list.listHeight);
}
