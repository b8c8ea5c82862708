/*
 * Wraps a QLineEdit subclass, HCTextBox, that passes its key, input-method and focus events to
 * HCText's private handlers, so every keystroke goes through the arrow and decimal-key handling,
 * the KeyDown and KeyPress listeners and then filterChar before the box may insert it. Committed
 * input-method text is filtered the same way, one character at a time. After any change of the
 * text, onTextChanged cleans and reformats it and moves the caret with it, with reformatting_
 * keeping its own setText from running it again. Focus in and out keep entered_, the colours, the
 * changed flag and the final form of the text, and key releases and leaving cut the text to
 * MaxLength bytes.
 */
#include "ui/controls/hc_text.h"

#include "core/field_format.h"
#include "core/prompter.h"
#include "core/text.h"
#include "ui/controls/key_events.h"
#include "ui/controls/form_helpers.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// changeEvent sets the back colour to one of these whenever the enabled state changes; kWhite also
// fills the margin around the box.
const QColor kWhite(255, 255, 255);
const QColor kDisabledBack(224, 224, 224);

bool isAsciiDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

bool isAsciiLetter(int ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// Only the keypad comma counts as a decimal key; the comma of the main keyboard stays an ordinary
// character.
bool isDecimalKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Period || (e->key() == Qt::Key_Comma && (e->modifiers() & Qt::KeypadModifier));
}

// Code points above 0xFFFF are returned as they are because a QChar holds one UTF-16 unit; for
// example 'a' (0x61) with CaseUpper gives 'A' (0x41), and CaseNone returns any character
// unchanged.
int convertCase(int ch, int mode)
{
    if (ch > 0xFFFF) return ch;
    if (mode == HCText::CaseUpper) return QChar(char16_t(ch)).toUpper().unicode();
    if (mode == HCText::CaseLower) return QChar(char16_t(ch)).toLower().unicode();
    return ch;
}

// Goes through UCS-4 so that a code point above 0xFFFF becomes a surrogate pair rather than a
// cut-off unit.
QString fromCodePoint(int ch)
{
    const char32_t c = char32_t(ch);
    return QString::fromUcs4(&c, 1);
}

} // namespace

// Key presses and input-method events go only to the owner, which hands them back through the base
// helpers when the box should act on them; releases, focus and mouse events run QLineEdit's
// handling first and then the owner's.
class HCTextBox : public QLineEdit {
public:
    explicit HCTextBox(HCText* owner) : QLineEdit(owner), owner_(owner) {}
    // Calls QLineEdit's handler directly, because calling keyPressEvent would return to the owner
    // again.
    void baseKeyPress(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }
    void baseInputMethod(QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }
    // The selection, or the caret as an empty selection.
    int selStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
    // Counted in UTF-16 units, the same units as selectionStart and cursorPosition.
    int selLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }

protected:
    void keyPressEvent(QKeyEvent* e) override { owner_->boxKeyPress(e); }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QLineEdit::keyReleaseEvent(e);
        owner_->boxKeyRelease(e);
    }
    void inputMethodEvent(QInputMethodEvent* e) override { owner_->boxInputMethod(e); }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        // Only focus taken by a mouse click sets the flag, so focus taken by keyboard keeps the
        // selection that boxFocusIn makes.
        selectOnRelease_ = e->reason() == Qt::MouseFocusReason;
        owner_->boxFocusIn(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        owner_->boxFocusOut(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseReleaseEvent(e);
        // The click that brought the focus placed the caret; the field still
        // takes its focus with the whole text selected, unless the clerk
        // dragged a selection of his own.
        if (selectOnRelease_ && e->button() == Qt::LeftButton) {
            selectOnRelease_ = false;
            if (!hasSelectedText()) selectAll();
        }
        // Click is raised only when the left button is released inside the box, so a press dragged
        // out of it raises none.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT owner_->Click();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseDoubleClickEvent(e);
        Q_EMIT owner_->DblClick();
    }

private:
    HCText* owner_;
    bool selectOnRelease_ = false;
};

// The box is the focus proxy, so focusing the control focuses the box and its focus handlers run.
HCText::HCText(QWidget* parent) : QWidget(parent), box_(new HCTextBox(this)), focusColor_(kDefaultFocusColor)
{
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(box_);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    connect(box_, &QLineEdit::textChanged, this, &HCText::onTextChanged);
    applyColors(false);
    applyInputMode();
    layoutBox();
}

QLineEdit* HCText::hWnd() const
{
    return box_;
}

// A lone "-" or an empty box fails ReadsAsNumber and reads as "0"; with separators the shown text
// is rewritten without them by FormatNumberText.
QString HCText::Text() const
{
    const QString shown = box_->text();
    if (acceptType_ != AcceptNumber) return shown;
    const QString number = ReadsAsNumber(shown) ? shown : QStringLiteral("0");
    if (!showSeparate_) return number;
    return FormatNumberText(number, decPlace_, false);
}

// Only a number field with separators is rewritten before display; the box's textChanged then runs
// onTextChanged, which sets the changed flag and raises Change.
void HCText::setText(const QString& text)
{
    QString t = text;
    if (acceptType_ == AcceptNumber && showSeparate_ && ReadsAsNumber(t)) t = FormatNumberText(t, decPlace_, true);
    box_->setText(t);
}

// Parses the shown text, separators and all.
double HCText::Value() const
{
    return NumberValue(box_->text());
}

// A number field is aligned right; turning a field into a number field replaces text that is not a
// number with "0".
void HCText::setAcceptType(int type)
{
    acceptType_ = type;
    box_->setAlignment(type == AcceptNumber ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (type == AcceptNumber) {
        const QString t = box_->text();
        setBoxText(ReadsAsNumber(t) ? FormatNumberText(t, decPlace_, showSeparate_) : QStringLiteral("0"));
    }
    applyInputMode();
}

void HCText::setConvertCase(int mode)
{
    convertCase_ = mode;
    applyInputMode();
}

void HCText::setShowSeparate(bool on)
{
    showSeparate_ = on;
    const QString t = box_->text();
    // The decimals stay: a field switched to separators must not lose the
    // fraction the clerk typed.
    if (acceptType_ == AcceptNumber && ReadsAsNumber(t)) setBoxText(FormatNumberText(t, decPlace_, on));
}

// Decimals are written out only in a field with separators, so only such a field is reformatted
// for the new count.
void HCText::setDecPlace(int places)
{
    if (places < 0) {
        InfoMsg(QStringLiteral("음수는 설정할 수 없습니다."));
        places = 0;
    }
    decPlace_ = places;
    const QString t = box_->text();
    if (acceptType_ == AcceptNumber && showSeparate_ && ReadsAsNumber(t))
        setBoxText(FormatNumberText(t, decPlace_, true));
}

bool HCText::Locked() const
{
    return box_->isReadOnly();
}

void HCText::setLocked(bool locked)
{
    box_->setReadOnly(locked);
    applyInputMode();
}

void HCText::setIMEMode(int mode)
{
    imeMode_ = mode;
    applyInputMode();
}

// Only the first character is kept; the style sheet takes the mask character by its code, and an
// empty character restores normal echo and clears the whole style sheet.
void HCText::setPasswordChar(const QString& ch)
{
    passwordChar_ = ch.left(1);
    if (passwordChar_.isEmpty()) {
        box_->setEchoMode(QLineEdit::Normal);
        box_->setStyleSheet(QString());
    } else {
        box_->setEchoMode(QLineEdit::Password);
        box_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                                .arg(passwordChar_.at(0).unicode()));
    }
    applyInputMode();
}

void HCText::setBackColor(const QColor& c)
{
    // Repainted with entered_, so a change made while the field has the focus keeps the focus
    // colour.
    backColor_ = c;
    applyColors(entered_);
}

void HCText::setForeColor(const QColor& c)
{
    foreColor_ = c;
    applyColors(entered_);
}

void HCText::setFocusEffect(bool on)
{
    focusEffect_ = on;
    applyColors(entered_);
}

void HCText::setFocusEffectParam(const QColor& c)
{
    focusColor_ = c;
    applyColors(entered_);
}

void HCText::setBorderStyle(int style)
{
    borderStyle_ = style;
    // Style 0 removes the frame; any other value shows it.
    box_->setFrame(style != 0);
}

void HCText::setTopMagin(int pixels)
{
    // A negative margin is clamped to 0; the margin changes the box geometry, the size hints and
    // whether the control fills its background.
    topMargin_ = qMax(0, pixels);
    applyColors(entered_);
    layoutBox();
    updateGeometry();
}

QSize HCText::sizeHint() const
{
    // The margin is added above and below: a box hint of 22 pixels high with a margin of 3 gives
    // 28.
    return box_->sizeHint() + QSize(0, 2 * topMargin_);
}

QSize HCText::minimumSizeHint() const
{
    return box_->minimumSizeHint() + QSize(0, 2 * topMargin_);
}

void HCText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBox();
}

void HCText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Enabling or disabling replaces any BackColor set before, and the colours are applied as
        // unfocused.
        backColor_ = isEnabled() ? kWhite : kDisabledBack;
        applyColors(false);
    }
}

void HCText::layoutBox()
{
    // For a control 28 high with a margin of 3 the box sits at y 3 and is 22 high; a control lower
    // than twice the margin gets the box over its whole area.
    if (topMargin_ > 0 && height() >= 2 * topMargin_)
        box_->setGeometry(0, topMargin_, width(), height() - 2 * topMargin_);
    else
        box_->setGeometry(rect());
}

void HCText::applyColors(bool focused)
{
    // The focus colour is used only while focused and with FocusEffect on.
    const QColor back = focused && focusEffect_ ? focusColor_ : backColor_;
    QPalette p = box_->palette();
    p.setColor(QPalette::Base, back);
    // The text colour is set only for the Active and Inactive groups, so the disabled text keeps
    // the palette's own colour.
    if (foreColor_.isValid()) {
        p.setColor(QPalette::Active, QPalette::Text, foreColor_);
        p.setColor(QPalette::Inactive, QPalette::Text, foreColor_);
    }
    box_->setPalette(p);
    // Around a box with margins the control shows white, or the focus colour.
    QPalette own = palette();
    own.setColor(QPalette::Window, focused && focusEffect_ ? focusColor_ : kWhite);
    setPalette(own);
    // Without margins the box covers the whole control, so only a control with margins fills its
    // background.
    setAutoFillBackground(topMargin_ > 0);
}

void HCText::applyInputMode()
{
    // The hints are built from the kind, the case mode and the password state; ApplyImeMode also
    // gets whether the field takes anything other than any text.
    int hints = 0;
    if (acceptType_ == AcceptNumber) hints |= Qt::ImhFormattedNumbersOnly;
    else if (acceptType_ == AcceptTel) hints |= Qt::ImhDialableCharactersOnly;
    if (convertCase_ == CaseUpper) hints |= Qt::ImhPreferUppercase;
    else if (convertCase_ == CaseLower) hints |= Qt::ImhPreferLowercase;
    if (!passwordChar_.isEmpty())
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    ApplyImeMode(box_, imeMode_, acceptType_ != AcceptAnyText, hints);
}

// Equal text is not written again, so no textChanged and no Change is raised for it.
void HCText::setBoxText(const QString& text)
{
    if (box_->text() != text) box_->setText(text);
}

// For "1,234.50" the point is at 5 and the caret goes to 6; text with no point puts the caret at
// the start.
void HCText::placeCaretAtDecimal()
{
    const qsizetype dot = box_->text().indexOf(QLatin1Char('.'));
    box_->setCursorPosition(dot >= 0 ? int(dot) + 1 : 0);
}

// For a number field a '.' is taken only without separators and with decimals, and only if the
// text outside the selection has no point: with "1.5" all selected a typed '.' is kept, since the
// remainder is empty.
int HCText::filterChar(int ch) const
{
    const QString text = box_->text();
    switch (acceptType_) {
    case AcceptNumber: {
        if (isAsciiDigit(ch)) return ch;
        // MinusAllowed decides from the text and the selection the minus would replace.
        if (ch == '-') return MinusAllowed(text, box_->selStart(), box_->selLength()) ? ch : 0;
        // A field without separators has no decimal part written for it, so
        // the point is typed; a field with them moves the caret instead.
        if (ch == '.' && !showSeparate_ && decPlace_ > 0) {
            QString rest = text;
            rest.remove(box_->selStart(), box_->selLength());
            return rest.contains(QLatin1Char('.')) ? 0 : ch;
        }
        return 0;
    }
    case AcceptTel:
        return isAsciiDigit(ch) ? ch : 0;
    case AcceptLetters:
        // A letter field takes only ASCII letters and converts their case; any other kind converts
        // the case of every character.
        return isAsciiLetter(ch) ? convertCase(ch, convertCase_) : 0;
    default:
        return convertCase(ch, convertCase_);
    }
}

void HCText::boxKeyPress(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    int key = event->key();
    bool moved = false;
    // Up and Down move between fields only with AutoTab on and without Ctrl, Alt or Meta.
    if (autoTab_ && plain && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        MoveFocus(box_, key == Qt::Key_Down);
        moved = true;
    } else if (decPlace_ > 0 && isDecimalKey(event)) {
        const bool typesPoint = acceptType_ == AcceptNumber && !showSeparate_
                                && !box_->text().contains(QLatin1Char('.'));
        if (!typesPoint) placeCaretAtDecimal();
    }
    Q_EMIT KeyDown(&key, mods);
    // Keys used for moving and keys a KeyDown listener set to 0 are accepted so they travel no
    // further.
    if (moved || key == 0) {
        event->accept();
        return;
    }

    // Shortcuts (copy, paste, select all) are the box's own.
    const QString text = event->text();
    // Keys without text (arrows, Home, Delete) and keys with a modifier go straight to QLineEdit,
    // so its navigation and shortcuts keep working.
    if (text.isEmpty() || !plain) {
        box_->baseKeyPress(event);
        return;
    }
    // The first code point of the text, a surrogate pair joined into one.
    const int typed = int(text.toUcs4().value(0));
    // A KeyPress listener that sets the character to 0 takes the key, and CharAfterKeyPress has
    // already accepted it.
    const int ch = CharAfterKeyPress(this, event, typed);
    if (ch == 0) return;
    // Enter arrives as '\r'; with AutoTab it moves the focus forward, without it QLineEdit handles
    // it.
    if (ch == '\r') {
        if (!autoTab_) {
            box_->baseKeyPress(event);
            return;
        }
        event->accept();
        MoveFocus(box_, true);
        return;
    }
    // Backspace, delete and the editing shortcuts; a locked box is left to
    // refuse typing itself.
    if (ch < 0x20 || ch == 0x7F || box_->isReadOnly()) {
        box_->baseKeyPress(event);
        return;
    }
    // A refused character beeps and is accepted, so nothing is inserted.
    const int accepted = filterChar(ch);
    if (accepted == 0) {
        QApplication::beep();
        event->accept();
        return;
    }
    // An unchanged character is inserted by QLineEdit's own handling; one changed by a listener or
    // by case conversion is inserted directly, so 'a' typed into an uppercase field inserts 'A'.
    if (accepted == typed) {
        box_->baseKeyPress(event);
    } else {
        event->accept();
        box_->insert(fromCodePoint(accepted));
    }
}

void HCText::boxKeyRelease(QKeyEvent* event)
{
    // Raised after QLineEdit has handled the release; the cut follows, so an over-long text is
    // trimmed after each keystroke.
    Q_EMIT KeyUp(event->key(), event->modifiers());
    cutToMaxLength();
}

// Pre-edit-only events pass untouched; each committed character goes through the KeyPress
// listeners and the filter, and control characters are refused.
void HCText::boxInputMethod(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        box_->baseInputMethod(event);
        return;
    }
    QString kept;
    for (char32_t c : commit.toUcs4()) {
        int ch = int(c);
        Q_EMIT KeyPress(&ch);
        if (ch == 0) continue;
        const int accepted = ch < 0x20 ? 0 : filterChar(ch);
        if (accepted == 0) {
            QApplication::beep();
            continue;
        }
        kept += fromCodePoint(accepted);
    }
    // When nothing was dropped the original event is used, keeping its replacement range and
    // attributes; otherwise an event with the kept characters in place of the commit is given to
    // the box.
    if (kept == commit) {
        box_->baseInputMethod(event);
    } else {
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
        box_->baseInputMethod(&filtered);
    }
    // A committed syllable ends a keystroke as a key release does.
    if (event->preeditString().isEmpty()) cutToMaxLength();
}

// ByteLen counts code page 949 bytes, two for a Hangul syllable: with MaxLength 4, three syllables
// count 6 and the text is cut by CutToByteLength, the caret moved to the end.
void HCText::cutToMaxLength()
{
    const QString t = box_->text();
    if (maxLength_ <= 0 || ByteLen(t) <= maxLength_) return;
    setBoxText(CutToByteLength(t, maxLength_));
    box_->end(false);
}

void HCText::onTextChanged()
{
    // The box's own setText below raises textChanged again; this return makes that inner call do
    // nothing, so Change is raised once.
    if (reformatting_) return;
    const QString shown = box_->text();
    FieldEdit edit{shown, box_->cursorPosition()};
    if (acceptType_ == AcceptNumber) {
        // Number input is cleaned first, then separators are rewritten with the caret carried
        // along by the edit.
        edit = CleanNumberInput(edit.text, edit.caret, showSeparate_);
        if (showSeparate_) edit = ReformatSeparatedNumber(edit.text, edit.caret, decPlace_);
    } else if (acceptType_ == AcceptLetters) {
        edit = CleanLettersInput(edit.text, edit.caret);
    }
    if (edit.text != shown) {
        reformatting_ = true;
        box_->setText(edit.text);
        box_->setCursorPosition(edit.caret);
        reformatting_ = false;
    }
    // Set on every change, programmatic or typed, until the next entry into the field.
    changed_ = true;
    Q_EMIT Change();
}

void HCText::boxFocusIn(QFocusEvent* event)
{
    // boxFocusOut keeps entered_ when the focus leaves for a reason IsFieldMove does not count, so
    // its return does not reset the changed flag or raise GotFocus again.
    if (entered_ && !IsFieldMove(event->reason())) return;
    entered_ = true;
    changed_ = false;
    applyColors(true);
    box_->selectAll();
    Q_EMIT GotFocus();
}

void HCText::boxFocusOut(QFocusEvent* event)
{
    // Only a move IsFieldMove counts ends the entry; any other loss of focus leaves text, colour
    // and entered_ as they are.
    if (!IsFieldMove(event->reason())) return;
    entered_ = false;
    applyColors(false);
    const QString shown = box_->text();
    // An empty or unreadable number becomes "0" and skips trimming and the length check.
    if (acceptType_ == AcceptNumber && (shown.trimmed().isEmpty() || !ReadsAsNumber(shown))) {
        setBoxText(QStringLiteral("0"));
        Q_EMIT LostFocus();
        return;
    }
    const QString trimmed = shown.trimmed();
    setBoxText(trimmed);
    // Telephone numbers are rewritten by FormatTelNo after trimming; each write that changes the
    // text raises Change.
    if (acceptType_ == AcceptTel && !trimmed.isEmpty()) setBoxText(FormatTelNo(trimmed));
    const int length = ByteLen(box_->text());
    // Over-long text first shows the message with its byte count, then is cut.
    if (maxLength_ > 0 && length > maxLength_) {
        InfoMsg(OverLengthMessage(length, maxLength_), kOverLengthCaption);
        cutToMaxLength();
    }
    Q_EMIT LostFocus();
}
