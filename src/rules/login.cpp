#include "rules/login.h"

#include "core/password_hash.h"
#include "core/paths.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/database.h"
#include "rules/authority.h"
#include "rules/postings.h"

#include <QFileInfo>
#include <optional>

const QString kLoginLogText = QStringLiteral("◈로그인");
const QString kLoginFailedText = QStringLiteral("유저명과 암호가 일치하지 않습니다.\n\n"
                                                "존재하지 않는 유저명이거나,\n"
                                                "암호가 잘못 입력되었습니다.\n\n"
                                                "※최초 접속인 경우, 암호란을 비우고 엔터키를 치세요.");
const QString kLoginLimitText = QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다.");
const QString kEnterUserIdText = QStringLiteral("사용자 ID를 입력하세요.");
const QString kEmptyPasswordHint = QStringLiteral("엔터를 치세요");
const QString kQuitQuestionText = QStringLiteral("프로그램을 종료하시겠습니까?");
const QString kSavePasswordTip = QStringLiteral("이 컴퓨터에 암호를 기억합니다.");
#ifdef Q_OS_WIN
const QString kPasswordInKeyStoreText = QStringLiteral("암호는 Windows 자격 증명 관리자에 보관됩니다.");
#else
const QString kPasswordInKeyStoreText = QStringLiteral("암호는 바탕화면의 키 저장소에 보관됩니다.");
#endif
const QString kPasswordInSettingsText =
    QStringLiteral("키 저장소가 없어 암호는 이 컴퓨터의 설정 파일(본인만 읽을 수 있는 파일)에만 보관됩니다.");

namespace {
LoginUserInfo& loginUser()
{
    static LoginUserInfo info;
    return info;
}

const QString kConfig = QStringLiteral("Config");
const QString kRecentIdKey = QStringLiteral("RecentID");
const QString kSavePwdKey = QStringLiteral("SavePWD");

struct LoginMatch {
    QString userCode;
    QString storedPassword;
};

// The unhidden user with this id (any case) and password. Several rows are
// read because an id that differs only in case may exist twice in a database
// that another tool wrote.
std::optional<LoginMatch> matchLogin(const QString& id, const QString& password, LoginFailure* failure)
{
    if (failure) *failure = LoginFailure::NoMatch;
    try {
        const RowSet users = MainDb().select(QStringLiteral("SELECT code, loginpwd FROM local_user WHERE UCASE(loginid) = '")
                                             + SqlText(id.toUpper()) + QStringLiteral("' AND hidden = 0"));
        for (int row = 0; row < users.count(); ++row) {
            const QString stored = NullToEmpty(users.at(row, 1));
            if (VerifyPassword(password, stored)) return LoginMatch{NullToEmpty(users.at(row, 0)), stored};
        }
    } catch (const DbError& e) {
        ShowQueryError(e);
        if (failure) *failure = LoginFailure::DatabaseError;
    }
    return std::nullopt;
}

// A password that an older program or a tool stored in plain text is
// replaced by its hash at its first login. The row is only changed while it
// still holds what was checked; a failure leaves it as it was and the login
// stands, as the clerk can do nothing about it.
void hashStoredPassword(const LoginMatch& match, const QString& password)
{
    if (!PasswordNeedsRehash(match.storedPassword)) return;
    const std::optional<QString> hash = HashPassword(password);
    if (!hash) return;
    try {
        MainDb().execPrepared(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE code = ? AND loginpwd = ?"),
                              {*hash, match.userCode, match.storedPassword});
    } catch (const DbError& e) {
        qWarning("the password of user %s stays unhashed: %s", qPrintable(match.userCode), qPrintable(e.description));
    }
}
} // namespace

const LoginUserInfo& LoginUser()
{
    return loginUser();
}

void SetLoginUser(const LoginUserInfo& info)
{
    loginUser() = info;
}

bool CheckLogin(const QString& id, const QString& password)
{
    return matchLogin(id, password, nullptr).has_value();
}

bool HasEmptyPassword(const QString& id)
{
    try {
        return ExecScalar(QStringLiteral("SELECT loginpwd FROM local_user WHERE loginid = '") + SqlText(id.toUpper())
                          + QStringLiteral("' AND hidden = 0"))
            .isEmpty();
    } catch (const DbError& e) {
        ShowQueryError(e);
        return false;
    }
}

// The user is read on its own and the office name after it: a user whose
// office row is missing keeps its own code (it must never turn into the
// administrator "00"), its office code, and an empty office name.
namespace {
enum class UserRead { Read, Missing, Failed };

UserRead readLoginUser(const QString& loginId)
{
    try {
        Database& db = MainDb();
        const RowSet user = db.select(QStringLiteral("SELECT code, ocode, name FROM local_user WHERE loginid = '")
                                      + SqlText(loginId) + QLatin1Char('\''));
        if (user.count() == 0) return UserRead::Missing;
        LoginUserInfo info;
        info.loginId = loginId;
        info.userCode = user.text(QStringLiteral("code"));
        info.userName = user.text(QStringLiteral("name"));
        info.officeCode = user.integer(QStringLiteral("ocode"));
        if (info.officeCode <= 0) info.officeCode = 1;
        info.officeName = NullToEmpty(
            db.scalar(QStringLiteral("SELECT compname FROM office WHERE code = ") + QString::number(info.officeCode)));
        SetLoginUser(info);
        if (!IsAdminCode(info.userCode)) {
            info.buyPriceHide = PassAuthoritySilently(kBuyPriceHide, kBuyPriceHideCaption);
            SetLoginUser(info);
        }
        return UserRead::Read;
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, QStringLiteral("GetLoginUserInfo"), QStringLiteral("modMain"));
        return UserRead::Failed;
    }
}
} // namespace

bool GetLoginUserInfo(const QString& loginId)
{
    return readLoginUser(loginId) == UserRead::Read;
}

bool LogIn(const QString& id, const QString& password, bool* logWritten, LoginFailure* failure)
{
    if (logWritten) *logWritten = false;
    if (failure) *failure = LoginFailure::NoMatch;
    const QString loginId = id.trimmed().toUpper();
    if (loginId.isEmpty()) return false;
    const std::optional<LoginMatch> match = matchLogin(loginId, password, failure);
    if (!match) return false;
    hashStoredPassword(*match, password);
    // Only a user deleted between the two reads gets here without a row; a
    // failed read has shown its error.
    if (const UserRead read = readLoginUser(loginId); read != UserRead::Read) {
        if (failure && read == UserRead::Failed) *failure = LoginFailure::DatabaseError;
        return false;
    }
    const bool written = WriteUserLog(kLoginLogText);
    if (logWritten) *logWritten = written;
    return true;
}

// --------------------------------------------------------------- LoginFlow

void LoginFlow::open()
{
    *this = LoginFlow(keyStore_);
    savePassword_ = LenientInt(Settings::get(kConfig, kSavePwdKey, QStringLiteral("0"))) == 1;
    QString id = Settings::get(kConfig, kRecentIdKey);
    if (id.isEmpty()) id = QStringLiteral("ADMIN");
    userId_ = id.toUpper();
    idAtFocus_ = userId_;
    // Read also when nothing is to be shown: the read finds out where a
    // password would be kept, which the save box's tip tells.
    const QString remembered = remembered_.read();
    if (HasEmptyPassword(userId_)) {
        password_ = kEmptyPasswordHint;
        hintShown_ = true;
    } else if (savePassword_) {
        password_ = remembered;
    }
    shown_ = true;
}

QString LoginFlow::caption() const
{
    return kProgramTitle + QStringLiteral(" 로그인");
}

QString LoginFlow::savePasswordTip() const
{
    return kSavePasswordTip + QLatin1Char('\n')
           + (remembered_.inKeyStore() ? kPasswordInKeyStoreText : kPasswordInSettingsText);
}

QString LoginFlow::backgroundPicture() const
{
    const QString file = ProgramFolder() + QStringLiteral("/Image/loginbg.jpg");
    return QFileInfo::exists(file) ? file : QString();
}

void LoginFlow::userIdFocused()
{
    idAtFocus_ = userId_;
}

void LoginFlow::setUserId(const QString& text)
{
    userId_ = text.toUpper();
    if (hintShown_) {
        hintShown_ = false;
        setPassword(QString());
    }
}

void LoginFlow::userIdLeft()
{
    if (userId_ != idAtFocus_) idChanged_ = true;
}

void LoginFlow::passwordFocused()
{
    passwordChanged_ = false;
}

void LoginFlow::setPassword(const QString& text)
{
    if (text == password_) return;
    password_ = text;
    // Whatever replaces the hint is a password and is never shown in clear.
    if (hintShown_ && text != kEmptyPasswordHint) hintShown_ = false;
    if (shown_) passwordChanged_ = true;
}

void LoginFlow::setSavePassword(bool ticked)
{
    savePassword_ = ticked;
    if (!shown_) return;
    Settings::save(kConfig, kSavePwdKey, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    remembered_.write(ticked ? effectivePassword() : QString());
}

QString LoginFlow::effectivePassword() const
{
    return hintShown_ && password_ == kEmptyPasswordHint ? QString() : password_;
}

LoginFlow::Attempt LoginFlow::login()
{
    if (loggedIn_) return Attempt::LoggedIn;
    if (attempts_ >= kLoginAttemptLimit) return Attempt::Locked;
    const QString id = userId_.trimmed();
    if (id.isEmpty()) {
        InfoMsg(kEnterUserIdText);
        return Attempt::EmptyId;
    }
    ++attempts_;
    const QString password = effectivePassword();
    LoginFailure failure = LoginFailure::NoMatch;
    if (LogIn(id, password, nullptr, &failure)) {
        if (idChanged_) Settings::save(kConfig, kRecentIdKey, id);
        if (savePassword_ && passwordChanged_) remembered_.write(password);
        loggedIn_ = true;
        return Attempt::LoggedIn;
    }
    if (failure == LoginFailure::DatabaseError) {
        // Its box has said what went wrong; the clerk typed nothing wrong.
        --attempts_;
        return Attempt::Failed;
    }
    if (attempts_ >= kLoginAttemptLimit) {
        InfoMsg(kLoginLimitText);
        return Attempt::Locked;
    }
    InfoMsg(kLoginFailedText);
    return Attempt::Failed;
}

bool LoginFlow::quit()
{
    return AskYesNo(kQuitQuestionText, {}, true);
}
