#pragma once
#include "rules/login_user.h"
#include "rules/remembered_password.h"

#include <QString>

// The login without its window: the checks against `local_user`, the
// logged-in user's data, and `LoginFlow`, the state of the login window
// that the window only mirrors and drives.

// True when an unhidden user has this id (any case) and password (Latin
// letters in any case; the stored password is a hash, or plain text that an
// older program or a tool wrote).
bool CheckLogin(const QString& id, const QString& password);
// True when the user's stored password is empty, also when there is no
// such (unhidden) user.
bool HasEmptyPassword(const QString& id);
// Fills the logged-in user's data for this login id. False when no user
// has the id or the database fails (after the standard error box); the
// data then stays as it was.
bool GetLoginUserInfo(const QString& loginId);

// The whole login of one id and password: the check, the user's data and
// the "◈로그인" user-log row. A password stored in plain text is replaced by
// its hash. False when the id and password do not match, or the database
// failed (`failure` tells which).
// A log row that cannot be written shows its error box and does not undo
// the login; `logWritten` tells the caller which it was.
// Why a login did not go through: no such user with that password, or the
// database failed while checking (its error box has been shown then, and
// the password may well be right).
enum class LoginFailure { NoMatch, DatabaseError };
bool LogIn(const QString& id, const QString& password, bool* logWritten = nullptr, LoginFailure* failure = nullptr);

extern const QString kLoginLogText;          // "◈로그인"
extern const QString kLoginFailedText;       // the failure box, several lines
extern const QString kLoginLimitText;        // "암호입력 제한 횟수를 초과하여, ..."
extern const QString kEnterUserIdText;       // "사용자 ID를 입력하세요."
extern const QString kEmptyPasswordHint;     // "엔터를 치세요"
extern const QString kQuitQuestionText;      // "프로그램을 종료하시겠습니까?"
extern const QString kPasswordInKeyStoreText;   // "암호는 바탕화면의 키 저장소에 보관됩니다." (Windows: its credential manager)
extern const QString kPasswordInSettingsText;   // "키 저장소가 없어 암호는 ..."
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

    // The remembered password goes to this key store when it answers, else
    // to the settings file; without one (nullptr), always to the file.
    explicit LoginFlow(KeyStore* keyStore = nullptr) : keyStore_(keyStore), remembered_(keyStore) {}

    // Reads the remembered id, the save box and the password.
    void open();

    QString caption() const;
    // The background picture of the window, or "" when there is none.
    QString backgroundPicture() const;

    const QString& userId() const { return userId_; }
    const QString& passwordText() const { return password_; }
    bool passwordHintShown() const { return hintShown_; }
    bool savePassword() const { return savePassword_; }
    // The save box's tip: what it does and where the password is kept.
    QString savePasswordTip() const;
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

    KeyStore* keyStore_;
    RememberedPassword remembered_;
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
