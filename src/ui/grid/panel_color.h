#pragma once
#include <QColor>

class QWidget;

// Every raised panel of the window and the header shading of its grids
// take the colour (the customer editor shows a customer's colour so).
void SetPanelColor(QWidget* window, const QColor& color);
