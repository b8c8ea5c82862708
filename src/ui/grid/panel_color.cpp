/*
 * Each raised, framed QFrame under the window gets the colour as its filled background, and each
 * grid's header background takes it while keeping its header text colour.
 */
#include "ui/grid/panel_color.h"

#include "ui/grid/sheet_view.h"

#include <QFrame>

void SetPanelColor(QWidget* window, const QColor& color)
{
    if (!window) return;
    for (QFrame* frame : window->findChildren<QFrame*>()) {
        if (frame->frameShadow() != QFrame::Raised || frame->frameShape() == QFrame::NoFrame) continue;
        QPalette pal = frame->palette();
        pal.setColor(QPalette::Window, color);
        frame->setPalette(pal);
        // Without auto-fill, the palette's Window colour is not painted behind the frame.
        frame->setAutoFillBackground(true);
    }
    for (SheetView* grid : window->findChildren<SheetView*>())
        grid->setHeaderColors(color, grid->headerTextColor());
}
