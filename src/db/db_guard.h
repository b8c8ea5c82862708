#pragma once
#include "db/database.h"

#include <utility>

// Runs database work for a caller that reports a failure instead of passing
// it on (a window's handler, a posting for the screens): a DbError that
// escapes `work` is handed to `report`, which shows the box that fits
// (ShowQueryError for a read, ShowExecError for a write, a window's
// ShowHandlerError), and the work counts as failed. The one place where
// such errors are caught to be shown; anything else passes through.
template <class Work, class Report>
bool GuardDb(Work&& work, Report&& report)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const DbError& e) {
        std::forward<Report>(report)(e);
        return false;
    }
}
