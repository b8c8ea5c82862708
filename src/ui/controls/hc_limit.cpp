/*
 * Shows a row cap as a tick box beside a number box, and builds the query clause from both through
 * SqlTopClause. The tick is stored per window in one INI section keyed by windowName(). It is read
 * once, either when setWindowName names the window or at the first show, and written only when the
 * clerk clicks the box, so a read never writes itself back.
 */
#include "ui/controls/hc_limit.h"

#include "core/field_format.h"
#include "core/ini_file.h"
#include "core/paths.h"
#include "core/text.h"
#include "ui/controls/form_helpers.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QEvent>
#include <QHBoxLayout>
#include <QSpinBox>

namespace {
// The INI section holding one tick value per window name.
const QString kSection = QStringLiteral("RecentCheckVal");

// Entering the number selects it, however it is entered.
class LimitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QSpinBox::focusInEvent(event);
        // Selecting after the base handling means typing replaces the whole number.
        selectAll();
    }
};
} // namespace

HCLimit::HCLimit(QWidget* parent)
    : QWidget(parent),
      check_(new QCheckBox(QStringLiteral("검색제한(TOP행수):"), this)),
      number_(new LimitSpinBox(this))
{
    check_->setObjectName(QStringLiteral("chkLimit"));
    number_->setObjectName(QStringLiteral("txtLimit"));
    number_->setRange(0, 999999);
    number_->setSingleStep(50);
    number_->setValue(50);
    number_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for six digits, the range's largest, plus room for the arrows and frame.
    number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 36);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(check_);
    layout->addWidget(number_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // clicked comes from clicks, not from setChecked, so loading a remembered tick does not store
    // it again.
    connect(check_, &QCheckBox::clicked, this, &HCLimit::remember);
}

int HCLimit::CheckLimit() const
{
    return check_->isChecked() ? 1 : 0;
}

void HCLimit::setCheckLimit(int value)
{
    check_->setChecked(value != 0);
}

QString HCLimit::GetSQLTop() const
{
    return SqlTopClause(check_->isChecked(), number_->text());
}

QString HCLimit::windowName() const
{
    if (!windowName_.isEmpty()) return windowName_;
    const QWidget* form = this;
    // Climbs until a top-level widget or a widget whose parent is an MDI child window, which is
    // the form inside that child.
    while (form->parentWidget() && !form->isWindow() && !qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        form = form->parentWidget();
    return FormName(form);
}

void HCLimit::setWindowName(const QString& name)
{
    windowName_ = name;
    // Marks the tick as read so the first show does not read it again.
    loaded_ = true;
    loadRemembered();
}

void HCLimit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        loadRemembered();
    }
}

// A window with no remembered tick keeps the tick it was built with.
void HCLimit::loadRemembered()
{
    const QString stored = IniFile(LimitRecIniPath()).read(kSection, windowName(), QString::number(CheckLimit()));
    // Any nonzero stored number ticks the box.
    const int value = LenientInt(stored.trimmed());
    if (value != CheckLimit()) setCheckLimit(value);
}

void HCLimit::remember()
{
    // A box that is not visible does not store its tick.
    if (!check_->isVisible()) return;
    IniFile(LimitRecIniPath()).write(kSection, windowName(), QString::number(CheckLimit()));
}
