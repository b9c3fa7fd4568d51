#pragma once

#include "cloud/otp_client.h"
#include "screens/auth_screens/phone_number.h"
#include "screens/screen.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class BusySpinner;
class CodeInput;
class PhoneInput;
class QPushButton;
class QWidget;
class ResendControl;

// Sign-in by phone number and one-time code. The number is looked up in the user documents; then a
// fixed code (kept on the user record), the bypass list (no code at all) or a code sent by SMS signs
// the employee in: the number is stored as "mobileNumber" and the main screen replaces this one.
class LoginScreen : public Screen {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

    // "Send OTP", "Login" and "Resend OTP". Each catches what it can and never ends the process.
    QCoro::Task<> sendOtp();
    QCoro::Task<> verifyOtp();
    QCoro::Task<> resendOtp();

    const std::optional<PhoneNumber>& enteredPhone() const { return m_enteredPhone; }
    const QString& enteredCode() const { return m_enteredCode; }
    bool codeSent() const { return m_codeSent; }
    bool isSendingCode() const { return m_isSendingCode; }
    const std::optional<QString>& requestId() const { return m_requestId; }
    bool isSignedIn() const { return m_signedIn; }

    PhoneInput* phoneInput() const { return m_phoneInput; }
    CodeInput* codeInput() const { return m_codeInput; }
    ResendControl* resendController() const { return m_resendController; }
    QPushButton* sendButton() const { return m_sendButton; }
    QPushButton* loginButton() const { return m_loginButton; }

protected:
    void dispose() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCodeStep();
    void phoneChanged(const PhoneNumber& value);
    void setSendingCode(bool sending);
    void setCodeSent(bool sent);
    void signIn(const QString& nationalNumber);
    void toast(const QString& message, const QString& title, bool error);

    // State.
    std::optional<PhoneNumber> m_enteredPhone;
    QString m_enteredCode;
    bool m_codeSent = false;
    bool m_isSendingCode = false;
    std::optional<QString> m_requestId = QString();
    QString m_pendingFixedOtp; // the fixed code found by the last send, compared at "Login"
    bool m_signedIn = false;   // once set, late replies and further presses do nothing
    OtpClient m_otp;           // holds the widget id and access token from the settings

    // View.
    PhoneInput* m_phoneInput = nullptr;
    QPushButton* m_sendButton = nullptr;
    BusySpinner* m_sendSpinner = nullptr;
    QWidget* m_codeStep = nullptr;
    CodeInput* m_codeInput = nullptr;
    ResendControl* m_resendController = nullptr;
    QPushButton* m_loginButton = nullptr;
};
