#pragma once
#include <QColor>
#include <QWidget>

class QLineEdit;
class HCTextBox;

// The system's single-line text box: input filtered key by key by kind
// (any text, numbers, letters, telephone numbers), numbers shown with
// thousands separators while typed, telephone numbers written out with
// dashes when left, case conversion, a length limit counted in code page 949
// bytes, a changed-since-focus flag, a focus colour, and Enter and the arrow
// keys moving between fields.
//
// Enabled and Font are the widget's own (setEnabled, setFont); key codes in
// the signals are Qt::Key values, characters Unicode code points.
class HCText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int AcceptType READ AcceptType WRITE setAcceptType)
    Q_PROPERTY(int ConvertCase READ ConvertCase WRITE setConvertCase)
    Q_PROPERTY(bool ShowSeparate READ ShowSeparate WRITE setShowSeparate)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(int DecPlace READ DecPlace WRITE setDecPlace)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
    Q_PROPERTY(int IMEMode READ IMEMode WRITE setIMEMode)
public:
    enum Accept { AcceptAnyText = 0, AcceptNumber = 1, AcceptLetters = 2, AcceptTel = 3 };
    enum Case { CaseNone = 0, CaseUpper = 1, CaseLower = 2 };

    explicit HCText(QWidget* parent = nullptr);

    // A number field with separators reads without them and with exactly
    // DecPlace decimals; a number field never reads as anything but a
    // number ("0" while empty or holding a lone "-"). Other fields read as
    // shown.
    QString Text() const;
    // Writing counts as a change; a number with separators is shown in the
    // separator format.
    void setText(const QString& text);
    // The value of a number field.
    double Value() const;

    int AcceptType() const { return acceptType_; }
    void setAcceptType(int type);
    int ConvertCase() const { return convertCase_; }
    void setConvertCase(int mode);
    bool ShowSeparate() const { return showSeparate_; }
    void setShowSeparate(bool on);
    // Longest text in code page 949 bytes (Hangul 2); 0 no limit.
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int bytes) { maxLength_ = qMax(0, bytes); }
    int DecPlace() const { return decPlace_; }
    // A negative number is refused with a message and 0 is set.
    void setDecPlace(int places);
    bool Locked() const;
    void setLocked(bool locked);
    bool AutoTab() const { return autoTab_; }
    void setAutoTab(bool on) { autoTab_ = on; }
    // 10 Hangul, 8 Latin, 3 input method off, 0 as the clerk left it.
    int IMEMode() const { return imeMode_; }
    void setIMEMode(int mode);
    QString PasswordChar() const { return passwordChar_; }
    void setPasswordChar(const QString& ch);
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);
    QColor ForeColor() const { return foreColor_; }
    void setForeColor(const QColor& c);
    bool FocusEffect() const { return focusEffect_; }
    void setFocusEffect(bool on);
    QColor FocusEffectParam() const { return focusColor_; }
    void setFocusEffectParam(const QColor& c);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    int Appearance() const { return appearance_; }
    void setAppearance(int appearance) { appearance_ = appearance; }
    // Empty margin above and below the box, in pixels.
    int TopMagin() const { return topMargin_; }
    void setTopMagin(int pixels);
    // The text changed since the control last received the focus.
    bool bChanged() const { return changed_; }
    // The inner box, for placing windows against it and for selection.
    QLineEdit* hWnd() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The typed character; the window may change it or set it to 0.
    void KeyPress(int* keyAscii);
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    // Raised after the control's own arrow handling; 0 drops the key.
    void KeyDown(int* keyCode, Qt::KeyboardModifiers shift);
    void Change();
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class HCTextBox;
    void boxKeyPress(QKeyEvent* event);
    void boxKeyRelease(QKeyEvent* event);
    void boxInputMethod(QInputMethodEvent* event);
    void boxFocusIn(QFocusEvent* event);
    void boxFocusOut(QFocusEvent* event);
    void onTextChanged();
    // Filters one typed character: the character to insert, or 0.
    int filterChar(int ch) const;
    void setBoxText(const QString& text);
    void cutToMaxLength();
    void placeCaretAtDecimal();
    void applyColors(bool focused);
    void applyInputMode();
    void layoutBox();

    HCTextBox* box_;
    int acceptType_ = AcceptAnyText;
    int convertCase_ = CaseNone;
    bool showSeparate_ = false;
    int maxLength_ = 0;
    int decPlace_ = 0;
    bool autoTab_ = true;
    int imeMode_ = 0;
    QString passwordChar_;
    QColor backColor_{255, 255, 255};
    QColor foreColor_;
    bool focusEffect_ = false;
    QColor focusColor_;
    int borderStyle_ = 1;
    int appearance_ = 1;
    int topMargin_ = 0;
    bool changed_ = false;
    bool entered_ = false;
    bool reformatting_ = false;
};
