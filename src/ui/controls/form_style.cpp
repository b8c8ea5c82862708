/*
 * Gives the program's windows a common look and a common way of reporting database errors.
 * FieldLabel makes raised panels with the fixed teal background (0,128,128), and DecorateForm
 * later looks for exactly that colour to recolour them. Labels must therefore exist before
 * DecorateForm runs, and once recoloured they no longer match, so a second call leaves them alone.
 * ProgramIconPixmap draws the icon and ProgramIcon caches it. RunStoreSave and ShowHandlerError
 * pass database failures caught through GuardDb to the standard boxes.
 */
#include "ui/controls/form_style.h"


#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

QPixmap ProgramIconPixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by half a pixel so the antialiased edge stays inside the pixmap; the corner radius is
    // a sixth of the size, e.g. 8 pixels at size 48.
    path.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
    p.fillPath(path, QColor(87, 159, 174));
    QFont f = QApplication::font();
    f.setBold(true);
    // Integer arithmetic: size 16 gives a 10-pixel letter, size 48 gives 32.
    f.setPixelSize(size * 2 / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("T"));
    p.end();
    return pm;
}

QIcon ProgramIcon()
{
    // A function-local static, built on the first call only; later calls return the same cached
    // icon.
    static QIcon icon = [] {
        QIcon result;
        for (int size : {16, 24, 32, 48, 64}) result.addPixmap(ProgramIconPixmap(size));
        return result;
    }();
    return icon;
}

void DecorateForm(QWidget* window, bool setIcon)
{
    if (!window) return;
    if (setIcon) window->setWindowIcon(ProgramIcon());
    const QColor legacyTeal(0, 128, 128);
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->autoFillBackground()) continue;
        QPalette pal = label->palette();
        if (pal.color(label->backgroundRole()) != legacyTeal) continue;
        pal.setColor(label->backgroundRole(), QColor(185, 220, 185));
        // A caption starting with '*' marks a required field and takes the first text colour;
        // every other caption takes the second.
        const bool required = label->text().startsWith(QLatin1Char('*'));
        pal.setColor(label->foregroundRole(), required ? QColor(3, 55, 150) : QColor(3, 55, 6));
        label->setPalette(pal);
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) button->setCursor(Qt::ArrowCursor);
}

QLabel* DialogHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QHBoxLayout* OkCancelRow(QWidget* dialog, QPushButton** ok, QPushButton** cancel)
{
    // The row has no parent, so the caller must add it to a layout; both buttons belong to dialog
    // and are handed back through ok and cancel, which must point somewhere.
    auto* row = new QHBoxLayout;
    *ok = new QPushButton(QStringLiteral("확인 &O"), dialog);
    (*ok)->setObjectName(QStringLiteral("btnOK"));
    *cancel = new QPushButton(QStringLiteral("취소 &C"), dialog);
    (*cancel)->setObjectName(QStringLiteral("btnCancel"));
    row->addStretch(1);
    for (QPushButton* b : {*ok, *cancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

QLabel* FieldLabel(const QString& caption, QWidget* parent, int width)
{
    auto* label = new QLabel(caption, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(label->backgroundRole(), QColor(0, 128, 128));
    label->setPalette(pal);
    label->setMinimumWidth(width);
    label->setMinimumHeight(24);
    label->setIndent(4);
    return label;
}

void FitButtonToCaption(QAbstractButton* button)
{
    QString shown = button->text();
    shown.remove(QLatin1Char('&'));
    // The '&' access-key mark is not drawn, so it is left out of the measured width before 16
    // pixels of padding are added.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(shown) + 16);
}

QFrame* TopPanel(QWidget* window)
{
    auto* panel = new QFrame(window);
    panel->setObjectName(QStringLiteral("pnlTop"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

void ShowHandlerError(const DbError& error, const QString& routine, const QString& formName)
{
    ShowErrorBox(error.number, error.description, routine, formName, ErrorPlace::Form);
}

void ShowHandlerError(const DbError& error, const QString& routine, const QWidget* window)
{
    ShowHandlerError(error, routine, FormName(window));
}

bool RunStoreSave(const std::function<bool()>& write)
{
    bool written = false;
    // When write raises a database error, ShowExecError shows it and written stays false, so the
    // message below follows both a failed write and one that returned false.
    GuardDb([&] { written = write(); }, ShowExecError);
    if (!written) InfoMsg(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    return written;
}
