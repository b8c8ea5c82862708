#pragma once
#include "rules/login_user.h"

#include <QString>

// The login without its window: the checks against `local_user`, the
// logged-in user's data, and `LoginFlow`, the state of the login window
// that the window only mirrors and drives.

// True when an unhidden user has this id (any case) and password.
bool CheckLogin(const QString& id, const QString& password);
// True when the user's stored password is empty, also when there is no
// such (unhidden) user.
bool HasEmptyPassword(const QString& id);
// Fills the logged-in user's data for this login id. False when no user
// has the id or the database fails (after the standard error box); the
// data then stays as it was.
bool GetLoginUserInfo(const QString& loginId);

// The whole login of one id and password: the check, the user's data and
// the "◈로그인" user-log row. False when the id and password do not match.
// A log row that cannot be written shows its error box and does not undo
// the login; `logWritten` tells the caller which it was.
bool LogIn(const QString& id, const QString& password, bool* logWritten = nullptr);

extern const QString kLoginLogText;          // "◈로그인"
extern const QString kLoginFailedText;       // the failure box, several lines
extern const QString kLoginLimitText;        // "암호입력 제한 횟수를 초과하여, ..."
extern const QString kEnterUserIdText;       // "사용자 ID를 입력하세요."
extern const QString kEmptyPasswordHint;     // "엔터를 치세요"
extern const QString kQuitQuestionText;      // "프로그램을 종료하시겠습니까?"
inline constexpr int kLoginAttemptLimit = 3;

// The login window's state. The window shows userId(), passwordText() (in
// clear while passwordHintShown(), else as "*") and savePassword(), and
// forwards its events here; it closes when login() gives LoggedIn or
// Locked, or quit() gives true.
class LoginFlow {
public:
    enum class Attempt {
        EmptyId,    // nothing checked, not counted; focus to the id
        Failed,     // wrong id or password; focus to the password
        Locked,     // the last allowed attempt failed; the program ends
        LoggedIn,   // the user's data is filled and the login logged
    };

    // Reads the remembered id, the save box and the password.
    void open();

    QString caption() const;
    // The background picture of the window, or "" when there is none.
    QString backgroundPicture() const;

    const QString& userId() const { return userId_; }
    const QString& passwordText() const { return password_; }
    bool passwordHintShown() const { return hintShown_; }
    bool savePassword() const { return savePassword_; }
    int attempts() const { return attempts_; }
    bool loggedIn() const { return loggedIn_; }

    void userIdFocused();
    // Typing in the id box; the text is kept in upper case.
    void setUserId(const QString& text);
    void userIdLeft();
    void passwordFocused();
    void setPassword(const QString& text);
    // A click on the save box: remembers or forgets the password at once.
    void setSavePassword(bool ticked);

    Attempt login();
    // Esc: asks whether to end the program; true when the window closes.
    bool quit();

private:
    QString effectivePassword() const;

    QString userId_;
    QString password_;
    bool hintShown_ = false;
    bool savePassword_ = false;
    int attempts_ = 0;
    bool loggedIn_ = false;
    bool shown_ = false;
    QString idAtFocus_;
    bool idChanged_ = false;
    bool passwordChanged_ = false;
};
