#pragma once
#include <QString>

// A database made on the clerk's word at start-up may start with the demo
// data that the example order sheets fit. Asks first (default No); true
// when the data went in. A failure is told and leaves the empty database.
bool OfferDemoData();

extern const QString kDemoDataQuestion;
