/*
 * Builds the masked date field and the controls that carry it. HCDat1Box is the QLineEdit inside
 * HCDat1 and sends its key and focus events back to the owner. boxKeyPress gives handlers a chance
 * to change or drop each key, then deals with F4, arrows and Enter before the mask sees the key.
 * boxFocusIn and boxFocusOut share entered_, bouncing_, typeFromStart_ and enteringClick_ to tell
 * a real entering or leaving from focus bounced back by the leave check. HCDate adds a calendar
 * button beside the field; HCDateAdv adds day-step buttons and a calendar button, and paints a
 * rounded frame in the field's colour.
 */
#include "ui/controls/hc_date.h"

#include "core/dates.h"
#include "core/prompter.h"
#include "ui/controls/key_events.h"
#include "ui/controls/frm_calendar.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An untouched "0000-00-00;_" mask displays exactly this, so Text() reads it as an empty field.
const QString kEmptyMask = QStringLiteral("____-__-__");

// A small calendar page: a red binding strip over a grid of days.
QIcon calendarIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 60, 50));
    p.setPen(QColor(120, 120, 120));
    // Three rows (y 8, 10, 12) of four dots (x 3, 6, 9, 12) give the twelve-dot day grid under the
    // strip.
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3) p.drawPoint(x, y);
    return QIcon(pm);
}

QToolButton* makeCalendarButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("cmdCalendar"));
    b->setIcon(calendarIcon());
    b->setToolTip(QStringLiteral("달력 (F4)"));
    // The button never takes the focus, so clicking it leaves the focus in the field and the
    // field's leave check does not run.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    return b;
}

// The calendar opens just under the field, on the field's date; the picked
// day (or, after Escape, what the field held) goes back into the field.
void openCalendar(HCDat1* field, const QWidget* button)
{
    FrmCalendar calendar(field->window());
    calendar.setText(field->Text());
    // The lambda uses this function's locals, which stay alive because Exec only returns after the
    // calendar closes.
    PlaceWhenShown(&calendar, [&] {
        PlaceFormAt(&calendar, field, PlaceLeftAligned, PlaceTopAligned, 0, button->height());
    });
    calendar.Exec();
    // setText runs the calendar's text through the date parser, so a text that names no real day
    // empties the field.
    field->setText(calendar.Text());
    field->setFocus(Qt::OtherFocusReason);
}

} // namespace

class HCDat1Box : public QLineEdit {
public:
    explicit HCDat1Box(HCDat1* owner) : QLineEdit(owner), owner_(owner)
    {
        // '0' needs a digit and '_' is the blank, so an empty field displays kEmptyMask.
        setInputMask(QStringLiteral("0000-00-00;_"));
    }
    // keyPressEvent is routed to the owner, so the owner calls this to give a key to QLineEdit's
    // own handling once its own checks are done.
    void baseKeyPress(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }

protected:
    void keyPressEvent(QKeyEvent* e) override { owner_->boxKeyPress(e); }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QLineEdit::keyReleaseEvent(e);
        // KeyUp is raised after the line edit has handled the release.
        Q_EMIT owner_->KeyUp(e->key(), e->modifiers());
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        // The line edit handles the focus first, so the owner's caret move and colour change come
        // after it and are not undone.
        owner_->boxFocusIn(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        owner_->boxFocusOut(e);
    }
    // A click inside the field that already has the focus puts the caret
    // where the clerk wants to type.
    void mousePressEvent(QMouseEvent* e) override
    {
        // The first press after a mouse entering is the click that brought the focus, so it only
        // clears the flag and typing still starts at the mask's start; any later click hands the
        // caret to the clerk.
        if (owner_->enteringClick_) owner_->enteringClick_ = false;
        else owner_->typeFromStart_ = false;
        QLineEdit::mousePressEvent(e);
    }
    // Tab and Shift+Tab ask the field first.
    bool focusNextPrevChild(bool next) override
    {
        // Returning true tells Qt the move was handled, so the focus stays; canLeave has already
        // shown the message and put the focus back.
        if (!owner_->canLeave()) return true;
        return QLineEdit::focusNextPrevChild(next);
    }

private:
    HCDat1* owner_;
};

HCDat1::HCDat1(QWidget* parent) : QWidget(parent), box_(new HCDat1Box(this)), focusColor_(kDefaultFocusColor)
{
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the widget goes to the line edit inside.
    setFocusProxy(box_);
    // A date is always ten characters: the field keeps its natural width
    // rather than stretching across a form.
    setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    box_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Input methods are off and the hints ask for digits, so no composed text reaches the digit
    // mask.
    box_->setInputMethodHints(Qt::ImhDate | Qt::ImhDigitsOnly);
    // The starting base colour is kept so applyColor(false) brings back the original look.
    backColor_ = box_->palette().color(QPalette::Base);
    // Change is raised on every text change, including those made by setText, setDate and ToDay.
    connect(box_, &QLineEdit::textChanged, this, &HCDat1::Change);
}

QLineEdit* HCDat1::hWnd() const
{
    return box_;
}

QString HCDat1::Text() const
{
    const QString shown = box_->displayText();
    // A partly typed field is not the mask, so it comes back with its '_' prompts.
    return shown == kEmptyMask ? QString() : shown;
}

void HCDat1::setText(const QString& text)
{
    const QDate date = ParseDateText(text);
    // A text naming no real day sets an empty text, which shows as the bare mask.
    box_->setText(date.isValid() ? DateText(date) : QString());
}

QDate HCDat1::Date() const
{
    return ParseDateText(Text());
}

void HCDat1::setDate(const QDate& date)
{
    box_->setText(DateText(date));
}

void HCDat1::ToDay()
{
    setDate(QDate::currentDate());
}

void HCDat1::setBackColor(const QColor& c)
{
    backColor_ = c;
    applyColor(box_->hasFocus());
}

void HCDat1::setFramed(bool framed)
{
    box_->setFrame(framed);
}

QSize HCDat1::sizeHint() const
{
    const int text = box_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00"));
    // Room for ten digits plus 16 pixels for the frame and margins, or 8 without a frame.
    return {text + (box_->hasFrame() ? 16 : 8), box_->sizeHint().height()};
}

QSize HCDat1::minimumSizeHint() const
{
    // Layouts can never squeeze the field below the width of a whole date.
    return sizeHint();
}

void HCDat1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    box_->setGeometry(rect());
}

bool HCDat1::canLeave()
{
    const QString text = Text();
    // "2004-0_-__" is neither empty nor a date, so it is refused even when the field may stay
    // empty.
    if ((text.isEmpty() && allowEmpty_) || IsDateText(text)) return true;
    InfoMsg(QStringLiteral("날짜의 입력형식이 잘못 되었거나,          \n존재하지 않는 날짜입니다."),
            QStringLiteral("날짜입력 확인"));
    box_->setFocus(Qt::OtherFocusReason);
    return false;
}

void HCDat1::refuseLeaving()
{
    // This runs queued after the focus has already moved; a field hidden or disabled meanwhile is
    // not held, and a text that has become acceptable is let go.
    if (!box_->isVisible() || !isEnabled()) return;
    const QString text = Text();
    if ((text.isEmpty() && allowEmpty_) || IsDateText(text)) return;
    // While canLeave puts the focus back, bouncing_ makes boxFocusIn and boxFocusOut skip their
    // colour change, today fill-in and focus signals.
    bouncing_ = true;
    canLeave();
    bouncing_ = false;
}

void HCDat1::applyColor(bool focused)
{
    QPalette p = box_->palette();
    // The focus colour is shown only while focused with the effect on; otherwise the back colour.
    p.setColor(QPalette::Base, focused && focusEffect_ ? focusColor_ : backColor_);
    box_->setPalette(p);
}

void HCDat1::boxKeyPress(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // A key code of 0 from KeyAfterKeyDown ends the handling, so the key never reaches the mask.
    int key = KeyAfterKeyDown(this, event);
    if (key == 0) return;
    // Only DropDown is raised; the control around the field decides which dialog opens.
    if (key == Qt::Key_F4 || ((mods & Qt::AltModifier) && key == Qt::Key_Down)) {
        event->accept();
        Q_EMIT DropDown();
        return;
    }
    // Shift does not count against a plain key, but Ctrl, Alt and Meta do, so Alt+Down is left to
    // the test above.
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (autoTab_ && plain && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        event->accept();
        MoveFocus(box_, key == Qt::Key_Down);
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && plain) {
        // The first code point of the typed text, which CharAfterKeyPress may replace or cancel
        // (0).
        const int typed = int(text.toUcs4().value(0));
        const int ch = CharAfterKeyPress(this, event, typed);
        if (ch == 0) return;
        // Without AutoTab, Enter falls through to the line edit.
        if (ch == '\r' && autoTab_) {
            event->accept();
            MoveFocus(box_, true);
            return;
        }
        // When the handler returned a different printable character, that character is inserted in
        // place of the key's own.
        if (ch != typed && ch >= 0x20) {
            event->accept();
            const char32_t c = char32_t(ch);
            box_->insert(QString::fromUcs4(&c, 1));
            return;
        }
    }
    // The mask types digits over the characters at the caret. The first
    // digit after entering starts the date, wherever the entering click
    // left the caret; a key that moves the caret hands it to the clerk.
    if (typeFromStart_ && plain && key >= Qt::Key_0 && key <= Qt::Key_9) box_->setCursorPosition(0);
    typeFromStart_ = false;
    box_->baseKeyPress(event);
}

void HCDat1::boxFocusIn(QFocusEvent* event)
{
    // While the field is still entered, a focus return that IsFieldMove does not count changes
    // nothing.
    if (entered_ && !IsFieldMove(event->reason())) return;
    entered_ = true;
    typeFromStart_ = true;
    enteringClick_ = event->reason() == Qt::MouseFocusReason;
    if (bouncing_) return;
    applyColor(true);
    // A field that may not stay empty gets today as soon as it is entered without a real day.
    if (!allowEmpty_ && !Date().isValid()) ToDay();
    // After a mouse entering the caret stays where the click put it; any other entering starts it
    // at the mask's start.
    if (event->reason() != Qt::MouseFocusReason) box_->setCursorPosition(0);
    Q_EMIT GotFocus();
}

void HCDat1::boxFocusOut(QFocusEvent* event)
{
    // entered_ is left set when the move does not count or the focus is bouncing, so the next
    // entering is not taken as new.
    if (!IsFieldMove(event->reason()) || bouncing_) return;
    entered_ = false;
    const QString text = Text();
    if (!(text.isEmpty() && allowEmpty_) && !IsDateText(text) && box_->isVisible()) {
        // Left by the mouse or by the program: the focus has already gone,
        // so the clerk is told and sent back once the move is over.
        QMetaObject::invokeMethod(this, &HCDat1::refuseLeaving, Qt::QueuedConnection);
        return;
    }
    // LostFocus is raised only when the field is left holding an acceptable text.
    applyColor(false);
    Q_EMIT LostFocus();
}

// HCDateHost

HCDateHost::HCDateHost(QWidget* parent)
    : QWidget(parent), field_(new HCDat1(this)), calendarButton_(makeCalendarButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the host goes on through the field to its line edit.
    setFocusProxy(field_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(calendarButton_, &QToolButton::clicked, this, &HCDateHost::ShowCalendar);
    // Connected by member pointer, so HCTerm can disconnect exactly this connection and route
    // DropDown elsewhere.
    connect(field_, &HCDat1::DropDown, this, &HCDateHost::ShowCalendar);
    connect(field_, &HCDat1::KeyDown, this, &HCDateHost::KeyDown);
    connect(field_, &HCDat1::KeyPress, this, &HCDateHost::KeyPress);
    connect(field_, &HCDat1::KeyUp, this, &HCDateHost::KeyUp);
    connect(field_, &HCDat1::Change, this, &HCDateHost::Change);
}

QString HCDateHost::Text() const { return field_->Text(); }
void HCDateHost::setText(const QString& text) { field_->setText(text); }
void HCDateHost::ToDay() { field_->ToDay(); }
bool HCDateHost::AutoTab() const { return field_->AutoTab(); }
void HCDateHost::setAutoTab(bool on) { field_->setAutoTab(on); }
bool HCDateHost::FocusEffect() const { return field_->FocusEffect(); }
void HCDateHost::setFocusEffect(bool on) { field_->setFocusEffect(on); }
QColor HCDateHost::FocusEffectParam() const { return field_->FocusEffectParam(); }
void HCDateHost::setFocusEffectParam(const QColor& c) { field_->setFocusEffectParam(c); }
QColor HCDateHost::BackColor() const { return field_->BackColor(); }
QLineEdit* HCDateHost::hWnd() const { return field_->hWnd(); }

void HCDateHost::setBackColor(const QColor& c)
{
    field_->setBackColor(c);
    update();   // HCDateAdv paints its frame in the field's colour
}

void HCDateHost::ShowCalendar()
{
    openCalendar(field_, calendarButton_);
}

// HCDate

HCDate::HCDate(QWidget* parent) : HCDateHost(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(field_, 1);
    layout->addWidget(calendarButton_);
    const int h = field_->sizeHint().height();
    // A square button whose side is the field's height.
    calendarButton_->setFixedSize(h, h);
}

bool HCDate::AllowEmpty() const { return field_->AllowEmpty(); }
void HCDate::setAllowEmpty(bool on) { field_->setAllowEmpty(on); }

// HCDateAdv

HCDateAdv::HCDateAdv(QWidget* parent)
    : HCDateHost(parent), upButton_(new QToolButton(this)), downButton_(new QToolButton(this))
{
    // The field has no frame of its own, since paintEvent draws the rounded one, and it starts on
    // today and may not stay empty.
    field_->setFramed(false);
    field_->setAllowEmpty(false);
    field_->ToDay();

    upButton_->setObjectName(QStringLiteral("cmdUp"));
    downButton_->setObjectName(QStringLiteral("cmdDown"));
    upButton_->setArrowType(Qt::UpArrow);
    downButton_->setArrowType(Qt::DownArrow);
    const int h = field_->sizeHint().height();
    for (QToolButton* b : {upButton_, downButton_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setAutoRaise(true);
        // Each arrow gets half the field's height; a 21-pixel field gives two 10-pixel buttons.
        b->setFixedSize(14, h / 2);
    }
    upButton_->setToolTip(QStringLiteral("다음 날"));
    downButton_->setToolTip(QStringLiteral("전날"));
    calendarButton_->setAutoRaise(true);
    // Two pixels short of the field so it fits inside the layout's 1-pixel top and bottom margins.
    calendarButton_->setFixedSize(h - 2, h - 2);

    auto* spin = new QVBoxLayout;
    spin->setContentsMargins(0, 0, 0, 0);
    spin->setSpacing(0);
    spin->addWidget(upButton_);
    spin->addWidget(downButton_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 2, 1);
    layout->setSpacing(0);
    layout->addWidget(field_, 1);
    layout->addLayout(spin);
    layout->addWidget(calendarButton_);

    // With auto-repeat, holding a button steps one day per repeat.
    connect(upButton_, &QToolButton::clicked, this, [this] { StepDay(1); });
    connect(downButton_, &QToolButton::clicked, this, [this] { StepDay(-1); });
}

void HCDateAdv::StepDay(int days)
{
    const QString text = field_->Text();
    if (text.isEmpty()) {
        field_->ToDay();
        return;
    }
    const QDate date = ParseDateText(text);
    // A partly typed text parses to no date and is left unchanged.
    if (date.isValid()) field_->setDate(date.addDays(days));
}

QSize HCDateAdv::sizeHint() const
{
    const QSize f = field_->sizeHint();
    // Width is the field, the 14-pixel step buttons, a calendar button about the field's height
    // and the side margins; height adds the 1-pixel top and bottom margins.
    return {f.width() + 14 + f.height() + 8, f.height() + 2};
}

void HCDateAdv::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres so it is not clipped at the
    // edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    // The frame is filled with the field's colour so the unframed field and its buttons look like
    // one box.
    p.fillPath(path, isEnabled() ? field_->BackColor() : palette().color(QPalette::Disabled, QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawPath(path);
}

void HCDateAdv::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The fill colour depends on isEnabled, so the frame is repainted when that changes.
    if (event->type() == QEvent::EnabledChange) update();
}
