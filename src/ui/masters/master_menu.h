#pragma once
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// The entries of the main window's "기초자료(&B)" menu: the master lists in
// management mode, the code tables, the product classes and the office's
// details, each behind the authority its editors ask for.
struct MasterMenuEntry {
    QString text;
    QString formName;   // the window's name, to bring an open one to the front
    // Asks the authority (telling the clerk of a refusal); true to go on.
    std::function<bool()> allowed;
    // The window to host as a child of the main frame; null when the entry
    // ran a modal window of its own and is done.
    std::function<QWidget*(QWidget* parent)> open;
};
const std::vector<MasterMenuEntry>& MasterMenuEntries();
