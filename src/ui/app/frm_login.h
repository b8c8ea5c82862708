#pragma once
#include "core/desktop_key_store.h"
#include "rules/login.h"

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window. It only mirrors and drives LoginFlow: the id box, the
// password box (in clear while it shows the empty-password hint), the
// "저장" box and the login button, which is the default button so that
// Enter in the password box logs in. Accepted after a login; rejected after
// Esc (when the clerk confirms), the close box, or the last failed attempt.
// A remembered password is kept in the desktop's key store when one runs.
class FrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget* parent = nullptr);

    const LoginFlow& flow() const { return flow_; }
    QLineEdit* txtUser() const { return txtUser_; }
    QLineEdit* txtPass() const { return txtPass_; }
    QCheckBox* chkSavePwd() const { return chkSavePwd_; }
    QPushButton* btnLogin() const { return btnLogin_; }

public Q_SLOTS:
    void reject() override;
    void login();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showFlow();
    void userEdited(const QString& text);
    void passwordChanged(const QString& text);

    DesktopKeyStore keyStore_;
    LoginFlow flow_;
    QPixmap background_;
    QLineEdit* txtUser_ = nullptr;
    QLineEdit* txtPass_ = nullptr;
    QCheckBox* chkSavePwd_ = nullptr;
    QPushButton* btnLogin_ = nullptr;
    bool syncing_ = false;
    bool centred_ = false;
};
