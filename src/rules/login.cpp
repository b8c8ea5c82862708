#include "rules/login.h"

#include "core/paths.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/text.h"
#include "db/database.h"
#include "rules/authority.h"
#include "rules/postings.h"

#include <QFileInfo>

const QString kLoginLogText = QStringLiteral("◈로그인");
const QString kLoginFailedText = QStringLiteral("유저명과 암호가 일치하지 않습니다.\n\n"
                                                "존재하지 않는 유저명이거나,\n"
                                                "암호가 잘못 입력되었습니다.\n\n"
                                                "※최초 접속인 경우, 암호란을 비우고 엔터키를 치세요.");
const QString kLoginLimitText = QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다.");
const QString kEnterUserIdText = QStringLiteral("사용자 ID를 입력하세요.");
const QString kEmptyPasswordHint = QStringLiteral("엔터를 치세요");
const QString kQuitQuestionText = QStringLiteral("프로그램을 종료하시겠습니까?");

namespace {
LoginUserInfo& loginUser()
{
    static LoginUserInfo info;
    return info;
}

const QString kConfig = QStringLiteral("Config");
const QString kRecentIdKey = QStringLiteral("RecentID");
const QString kSavePwdKey = QStringLiteral("SavePWD");
const QString kPasswdKey = QStringLiteral("passwd");

// The remembered password is Base64 of its code-page-949 bytes. A password
// holding characters that code page cannot carry is not remembered at all,
// rather than remembered wrongly; it can still be typed.
QString rememberedForm(const QString& password)
{
    const QString encoded = Base64Encode(password);
    return Base64Decode(encoded) == password ? encoded : QString();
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
    try {
        return MainDb()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM local_user WHERE UCASE(loginid) = '")
                           + SqlText(id.toUpper()) + QStringLiteral("' AND loginpwd = '") + SqlText(password)
                           + QStringLiteral("' AND hidden = 0"))
                   .toInt()
               > 0;
    } catch (const DbError& e) {
        ShowQueryError(e);
        return false;
    }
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
bool GetLoginUserInfo(const QString& loginId)
{
    try {
        Database& db = MainDb();
        const RowSet user = db.select(QStringLiteral("SELECT code, ocode, name FROM local_user WHERE loginid = '")
                                      + SqlText(loginId) + QLatin1Char('\''));
        if (user.count() == 0) return false;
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
        return true;
    } catch (const DbError& e) {
        ShowErrorBox(e.number, e.description, QStringLiteral("GetLoginUserInfo"), QStringLiteral("modMain"));
        return false;
    }
}

bool LogIn(const QString& id, const QString& password, bool* logWritten)
{
    if (logWritten) *logWritten = false;
    const QString loginId = id.trimmed().toUpper();
    if (loginId.isEmpty() || !CheckLogin(loginId, password)) return false;
    // Only a user deleted between the two reads gets here without a row.
    if (!GetLoginUserInfo(loginId)) return false;
    const bool written = WriteUserLog(kLoginLogText);
    if (logWritten) *logWritten = written;
    return true;
}

// --------------------------------------------------------------- LoginFlow

void LoginFlow::open()
{
    *this = LoginFlow();
    savePassword_ = LenientInt(Settings::get(kConfig, kSavePwdKey, QStringLiteral("0"))) == 1;
    QString id = Settings::get(kConfig, kRecentIdKey);
    if (id.isEmpty()) id = QStringLiteral("ADMIN");
    userId_ = id.toUpper();
    idAtFocus_ = userId_;
    if (HasEmptyPassword(userId_)) {
        password_ = kEmptyPasswordHint;
        hintShown_ = true;
    } else if (savePassword_) {
        const QString stored = Settings::get(kConfig, kPasswdKey);
        if (!stored.isEmpty()) password_ = Base64Decode(stored);
    }
    shown_ = true;
}

QString LoginFlow::caption() const
{
    return kProgramTitle + QStringLiteral(" 로그인");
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
    Settings::save(kConfig, kPasswdKey, ticked ? rememberedForm(effectivePassword()) : QString());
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
    if (LogIn(id, password)) {
        if (idChanged_) Settings::save(kConfig, kRecentIdKey, id);
        if (savePassword_ && passwordChanged_) Settings::save(kConfig, kPasswdKey, rememberedForm(password));
        loggedIn_ = true;
        return Attempt::LoggedIn;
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
