#pragma once
#include <QString>

// The logged-in user's data, filled once at login and read by every window:
// the office code selects the per-office rows of prices, stock and slips.
struct LoginUserInfo {
    QString loginId;
    QString userCode;
    QString userName;
    int officeCode = 1;
    QString officeName;
    bool buyPriceHide = false;
};

const LoginUserInfo& LoginUser();
// Replaces the logged-in user's data (the login does it once; tests and
// command-line drivers that act for a user may do it too).
void SetLoginUser(const LoginUserInfo& info);

// The administrator is the user code "00" exactly; "0" or "000" are
// ordinary users.
inline bool IsAdminCode(const QString& userCode)
{
    return userCode == QLatin1String("00");
}

inline const QString kAdminCode = QStringLiteral("00");
