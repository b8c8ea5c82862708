#pragma once
#include <QColor>
#include <QComboBox>
#include <optional>

struct ChoiceList;

// The system's pick-only drop-down list. Every shown item carries a hidden
// text at the same index (typically the code behind a name) and a
// whole-number item data. The list drops down when the control is entered,
// Enter and the right arrow move to the next control, the left arrow to the
// previous one; Enter on the dropped list picks the item and moves on.
//
// Key codes in the signals are Qt::Key values.
class HCCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString Text2 READ Text2 WRITE setText2)
    Q_PROPERTY(int ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
    Q_PROPERTY(bool AutoShowItem READ AutoShowItem WRITE setAutoShowItem)
public:
    explicit HCCombo(QWidget* parent = nullptr);

    // Adds an item at `index` (at the end when -1) with its hidden text.
    // An item text that reads as a whole number becomes its item data.
    void AddItem(const QString& text, int index = -1, const QString& hidden = {});
    // The same at the end, with explicit item data when given.
    void addItem(const QString& text, const QString& code = {}, std::optional<int> itemData = std::nullopt);
    // Replaces the items by a choice list, selects its selection and sizes
    // the dropped list as it says.
    void Fill(const ChoiceList& list);
    void Clear();
    int listcount() const { return count(); }

    // -1 when nothing is selected. Writing selects in both lists and counts
    // as a choice (raises Click).
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);
    // The index of the item added last.
    int NewIndex() const { return newIndex_; }

    QString Text() const;
    // Selects the first item showing this text.
    void setText(const QString& text);
    // The hidden text of the selection ("" when none).
    QString Text2() const;
    void setText2(const QString& hidden);
    QString List(int index) const;
    void setList(int index, const QString& text);
    QString List2(int index) const;
    void setList2(int index, const QString& hidden);
    // Index -2 is the selected item.
    int ItemData(int index) const;
    void setItemData(int index, int value);

    // First index whose item data equals the number, else -1. Selects nothing.
    int FindItemData(int value) const;
    // First index whose hidden text equals the code exactly (letter case
    // counts), else -1; selects it when asked.
    int FindCODE(const QString& code, bool select = false);
    // Width and height of the dropped list, in twips (15 to a pixel at 96
    // dpi) as the choice lists give them.
    void SetListSize(int width, int height);

    bool AutoTab() const { return autoTab_; }
    void setAutoTab(bool on) { autoTab_ = on; }
    bool AutoShowItem() const { return autoShowItem_; }
    void setAutoShowItem(bool on) { autoShowItem_ = on; }
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);
    QColor ForeColor() const { return foreColor_; }
    void setForeColor(const QColor& c);
    bool FocusEffect() const { return focusEffect_; }
    void setFocusEffect(bool on) { focusEffect_ = on; }
    QColor FocusEffectParam() const { return focusColor_; }
    void setFocusEffectParam(const QColor& c) { focusColor_ = c; }
    QWidget* hWnd() { return this; }

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void DblClick();
    void KeyDown(int* keyCode, Qt::KeyboardModifiers shift);
    void KeyPress(int* keyAscii);
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    // A new item was chosen, by the clerk or by writing ListIndex.
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors(bool focused);
    int resolved(int index) const;

    int newIndex_ = -1;
    bool autoTab_ = true;
    bool autoShowItem_ = true;
    bool focusEffect_ = false;
    QColor focusColor_;
    QColor backColor_;
    QColor foreColor_;
    bool pickedByEnter_ = false;
    bool filling_ = false;
    bool entered_ = false;
};

// Helpers for the plain combo boxes of the editors, whose item data is kept
// in Qt::UserRole.

// Drops down the list of the focused combo box of the active window.
void CmbShowList();
// First index whose item data equals the number, selecting it when asked;
// -1 when none.
int CmbFindItemData(QComboBox* combo, int value, bool select = false);
// The item data of the selection, or the default when nothing is selected.
int CmbGetItemData(const QComboBox* combo, int defaultValue = 0);
// Width and height of the dropped list, in twips.
void CmbSetSize(QComboBox* combo, int width, int height);
// Replaces a plain combo box's items by a choice list (texts and item data).
void CmbFill(QComboBox* combo, const ChoiceList& list);
