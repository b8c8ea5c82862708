#pragma once
#include "ui/controls/form_helpers.h"

#include <QColor>
#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;
class HCDat1Box;

// The date field: a "####-##-##" mask typed over digit by digit, holding
// a date as "YYYY-MM-DD". It refuses to be left holding no real day (unless
// it may stay empty and is), fills in today when entered empty, and moves
// the focus with Enter and the up and down arrows. F4 or Alt+Down asks the
// control around it for its calendar or quick-period dialog.
class HCDat1 : public QWidget, public LeaveGuard {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(bool AllowEmpty READ AllowEmpty WRITE setAllowEmpty)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
public:
    explicit HCDat1(QWidget* parent = nullptr);

    // The date, "" when empty; a partly typed field reads as typed, prompt
    // characters included ("2004-0_-__").
    QString Text() const;
    // A text naming a real day is shown as "YYYY-MM-DD" (2004/1/5 as
    // 2004-01-05); any other text empties the field.
    void setText(const QString& text);
    QDate Date() const;
    void setDate(const QDate& date);
    void ToDay();

    bool AllowEmpty() const { return allowEmpty_; }
    void setAllowEmpty(bool on) { allowEmpty_ = on; }
    bool AutoTab() const { return autoTab_; }
    void setAutoTab(bool on) { autoTab_ = on; }
    bool FocusEffect() const { return focusEffect_; }
    void setFocusEffect(bool on) { focusEffect_ = on; }
    QColor FocusEffectParam() const { return focusColor_; }
    void setFocusEffectParam(const QColor& c) { focusColor_ = c; }
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);
    // Without its own frame, inside a control that draws one.
    void setFramed(bool framed);
    QLineEdit* hWnd() const;

    // The field holds a date, or is empty and may be: otherwise the clerk
    // is told and the focus stays.
    bool canLeave() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void KeyDown(int* keyCode, Qt::KeyboardModifiers shift);
    void KeyPress(int* keyAscii);
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    void Change();
    void GotFocus();
    void LostFocus();
    // F4 or Alt+Down: the clerk asks for the calendar (or the period dialog).
    void DropDown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class HCDat1Box;
    void boxKeyPress(QKeyEvent* event);
    void boxFocusIn(QFocusEvent* event);
    void boxFocusOut(QFocusEvent* event);
    void applyColor(bool focused);
    void refuseLeaving();

    HCDat1Box* box_;
    bool allowEmpty_ = false;
    bool autoTab_ = true;
    bool focusEffect_ = false;
    QColor focusColor_;
    QColor backColor_;
    bool bouncing_ = false;
    bool entered_ = false;
    // Until the clerk types or moves the caret, typing starts at the mask's start.
    bool typeFromStart_ = true;
    // The focus came with a click whose press is still to reach the box.
    bool enteringClick_ = false;
};

// What the date fields with buttons share: the HCDat1 inside, the calendar
// button, the properties they pass through to the field and the field's key
// and change events raised again as their own.
class HCDateHost : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
public:
    QString Text() const;
    void setText(const QString& text);
    void ToDay();
    bool AutoTab() const;
    void setAutoTab(bool on);
    bool FocusEffect() const;
    void setFocusEffect(bool on);
    QColor FocusEffectParam() const;
    void setFocusEffectParam(const QColor& c);
    QColor BackColor() const;
    void setBackColor(const QColor& c);
    HCDat1* field() const { return field_; }
    QLineEdit* hWnd() const;
    // Opens the calendar under the field; the picked day goes into it.
    void ShowCalendar();

Q_SIGNALS:
    void KeyDown(int* keyCode, Qt::KeyboardModifiers shift);
    void KeyPress(int* keyAscii);
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    void Change();

protected:
    explicit HCDateHost(QWidget* parent);
    HCDat1* field_;
    QToolButton* calendarButton_;
};

// A date field with a calendar button at its right.
class HCDate : public HCDateHost {
    Q_OBJECT
    Q_PROPERTY(bool AllowEmpty READ AllowEmpty WRITE setAllowEmpty)
public:
    explicit HCDate(QWidget* parent = nullptr);
    bool AllowEmpty() const;
    void setAllowEmpty(bool on);
};

// A date field with a one-day up/down button and a calendar button, framed
// by a rounded rectangle. It starts on today and never stays empty.
class HCDateAdv : public HCDateHost {
    Q_OBJECT
public:
    explicit HCDateAdv(QWidget* parent = nullptr);

    // One day on (1) or back (-1); an empty field becomes today, a partly
    // typed one is left alone.
    void StepDay(int days);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* upButton_;
    QToolButton* downButton_;
};
