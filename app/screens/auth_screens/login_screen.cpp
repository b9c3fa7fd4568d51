/*
 * Runs a two-step phone sign-in: first the phone input and a send button, then a code step with
 * the code cells, a resend control and a login button, shown only while m_codeSent is set.
 * sendOtp, verifyOtp and resendOtp are coroutines started by spawn from button and Return signals.
 * After each co_await they check, through QPointer, that the screen still exists, is mounted and,
 * where used, that the providers still exist, since the screen or the application root can go away
 * during a wait. sendOtp looks the number up and then chooses a fixed code, the bypass list or a
 * code sent by the service; signIn stores the number and replaces the navigation stack, at most
 * once.
 */
#include "screens/auth_screens/login_screen.h"

#include "constant.h"
#include "core/async.h"
#include "core/log.h"
#include "main.h"
#include "navigator.h"
#include "platform/text_excerpt.h"
#include "providers/admin_provider.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "screens/auth_screens/code_input.h"
#include "screens/auth_screens/phone_input.h"
#include "screens/auth_screens/resend_control.h"
#include "screens/home_screen/home_screen.h"
#include "widgets/app_style.h"
#include "widgets/branding.h"
#include "widgets/build_toast.h"
#include "widgets/busy_spinner.h"
#include "widgets/shared_preferance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int columnWidth = 320;

// The button is made without a parent; the layout it is added to reparents it.
QPushButton* primaryButton(const QString& text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(app_style::filledButton(8, QStringLiteral("0px 12px")) +
                          QStringLiteral(" QPushButton { font-size: 15px; min-height: 40px; }"));
    button->setMinimumHeight(44);
    return button;
}

} // namespace

LoginScreen::LoginScreen(QWidget* parent)
    : Screen(parent)
    , m_otp(OtpClient::fromSettings()) {
    setObjectName(QStringLiteral("LoginScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control; the page follows the focus
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("loginPage"));
    page->setAutoFillBackground(true);
    page->setPalette(background);
    scroll->setWidget(page);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The form: a fixed-width column in the middle of the page.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("loginColumn"));
    column->setFixedWidth(columnWidth);
    auto* form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(branding::logo(96), 0, Qt::AlignHCenter);
    form->addSpacing(12);
    form->addWidget(branding::title(22), 0, Qt::AlignHCenter);
    form->addSpacing(28);

    m_phoneInput = new PhoneInput;
    form->addWidget(m_phoneInput);
    form->addSpacing(16);

    m_sendButton = primaryButton(QStringLiteral("Send OTP"), "sendOtpButton");
    // A layout on the button itself centres the spinner over its face; setSendingCode empties the
    // button text while the spinner shows.
    auto* sendOverlay = new QHBoxLayout(m_sendButton);
    sendOverlay->setContentsMargins(0, 0, 0, 0);
    m_sendSpinner = new BusySpinner(Qt::white, 20);
    m_sendSpinner->setObjectName(QStringLiteral("sendSpinner"));
    m_sendSpinner->hide();
    sendOverlay->addWidget(m_sendSpinner, 0, Qt::AlignCenter);
    form->addWidget(m_sendButton);

    // Must run before the connects below, which use the code input, resend control and login
    // button this creates.
    m_codeStep = buildCodeStep();
    m_codeStep->hide();
    form->addWidget(m_codeStep);

    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(24, 32, 24, 20);
    pageColumn->setSpacing(0);
    pageColumn->addStretch(1);
    pageColumn->addWidget(column, 0, Qt::AlignHCenter);
    pageColumn->addStretch(1);
    pageColumn->addSpacing(24);
    pageColumn->addWidget(branding::poweredBy(), 0, Qt::AlignHCenter);

    connect(m_phoneInput, &PhoneInput::changed, this, &LoginScreen::phoneChanged);
    connect(m_phoneInput->numberField(), &QLineEdit::returnPressed, m_sendButton, &QPushButton::click);
    connect(m_sendButton, &QPushButton::clicked, this, [this] { spawn(sendOtp(), "LoginScreen.sendOtp"); });
    connect(m_loginButton, &QPushButton::clicked, this,
            [this] { spawn(verifyOtp(), "LoginScreen.verifyOtp"); });
    connect(m_resendController, &ResendControl::resendRequested, this,
            [this] { spawn(resendOtp(), "LoginScreen.resendOtp"); });
    // m_enteredCode mirrors the cells on every change, and verifyOtp reads this copy.
    connect(m_codeInput, &CodeInput::changed, this, [this](const QString& code) { m_enteredCode = code; });
    // Return in any of the six cells presses Login.
    for (int i = 0; i < CodeInput::length; ++i)
        connect(m_codeInput->cell(i), &QLineEdit::returnPressed, m_loginButton, &QPushButton::click);
}

QWidget* LoginScreen::buildCodeStep() {
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("codeStep"));
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_codeInput = new CodeInput;
    column->addWidget(m_codeInput);
    column->addSpacing(10);
    m_resendController = new ResendControl;
    column->addWidget(m_resendController);
    column->addSpacing(10);
    m_loginButton = primaryButton(QStringLiteral("Login"), "loginButton");
    column->addWidget(m_loginButton);
    return step;
}

void LoginScreen::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    // Ready to type: the number on the first step, the code on the second.
    if (m_codeSent)
        m_codeInput->cell(0)->setFocus(Qt::OtherFocusReason);
    else
        m_phoneInput->numberField()->setFocus(Qt::OtherFocusReason);
}

void LoginScreen::dispose() {
    // Only the resend timer needs stopping when the screen is disposed.
    m_resendController->stop();
}

void LoginScreen::phoneChanged(const PhoneNumber& value) {
    // The input is frozen while sending; a late signal must not move the number under the send.
    if (m_isSendingCode) return;
    // Any change of number or country goes back to the first step, hiding the code step and
    // stopping the countdown; the request id and fixed code are cleared only by the next send.
    m_enteredPhone = value;
    setCodeSent(false);
}

void LoginScreen::setSendingCode(bool sending) {
    // While sending, the phone input is frozen, so it reports no changes, and the spinner replaces
    // the button text.
    m_isSendingCode = sending;
    m_phoneInput->setFrozen(sending);
    m_sendButton->setEnabled(!sending);
    m_sendButton->setText(sending ? QString() : QStringLiteral("Send OTP"));
    m_sendSpinner->setVisible(sending);
}

void LoginScreen::setCodeSent(bool sent) {
    // Repeated calls with the same value do nothing, so each keystroke in the number field, which
    // calls setCodeSent(false), changes nothing while on the first step.
    if (sent == m_codeSent) return;
    m_codeSent = sent;
    m_sendButton->setVisible(!sent);
    m_codeStep->setVisible(sent);
    if (sent) {
        // A fresh code step: empty cells (and so no code typed for an earlier number), a new countdown.
        m_codeInput->clear();
        m_resendController->startCountdown();
        m_codeInput->cell(0)->setFocus(Qt::OtherFocusReason);
    } else {
        m_resendController->stop();
    }
}

void LoginScreen::toast(const QString& message, const QString& title, bool error) {
    BuildToast::show(this, message, title, error ? toastRed : toastBlue);
}

void LoginScreen::signIn(const QString& nationalNumber) {
    // m_signedIn ensures only the first successful path navigates; an unmounted screen does
    // nothing.
    if (m_signedIn || !mounted()) return;
    m_signedIn = true;
    try {
        // A failure to open the store or to write the number is only logged; sign-in still goes on
        // to the home screen.
        if (!preferenceStore()) setPreferenceStore(PreferenceStore::open());
        preferenceStore()->setString(mobileNumberKey, nationalNumber);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Login: mobile number not stored: ") + errorText(e));
    }
    if (MyApp* app = MyApp::instance()) app->navigator().replaceAll(new HomeScreen);
}

QCoro::Task<> LoginScreen::sendOtp() {
    // A send already running or a completed sign-in ignores the press.
    if (m_isSendingCode || m_signedIn) co_return;
    QPointer<LoginScreen> self(this);
    // The stores go with the root, which may come down during any wait below.
    QPointer<AdminProvider> admin;
    QPointer<MyAuthProvider> auth;
    QPointer<CompanyProvider> company;
    // shown() guards the screen itself; present() also needs all three providers, taken from the
    // application root.
    const auto shown = [&self] { return self && self->mounted(); };
    const auto present = [&] { return shown() && admin && auth && company; };

    // The number becomes a document id: digits only, or nothing is looked up.
    const QString national = m_enteredPhone ? m_enteredPhone->number : QString();
    // A missing or invalid number is refused before any state changes or any request is made.
    if (national.isEmpty() || !isValidMobileNumber(national)) {
        toast(QStringLiteral("Enter valid mobile number"), QStringLiteral("Error"), true);
        co_return;
    }
    // A copy, so the number sent to is the one validated here.
    const PhoneNumber phone = *m_enteredPhone;

    try {
        setSendingCode(true);
        // The request id and fixed code of any earlier send are cleared before the new lookup.
        m_requestId = QString();
        m_pendingFixedOtp.clear();

        MyApp* app = MyApp::instance();
        if (!app) throw std::runtime_error("the application root is gone");
        admin = &app->adminProvider();
        auth = &app->myAuthProvider();
        company = &app->companyProvider();

        // Admin settings are fetched only when not yet loaded; their bypass list is used below.
        if (!admin->adminConfig()) co_await admin->mGetAdmin();
        // When the screen or a provider is gone the coroutine ends here without touching the view.
        if (!present()) co_return;
        co_await auth->mGetUser(national);
        if (!present()) co_return;

        // An unset userFound counts as not found.
        if (!auth->userFound().value_or(false) || !auth->user()) {
            setSendingCode(false);
            toast(QStringLiteral("User not found"), QStringLiteral("Error"), true);
            co_return;
        }
        // Copies: the store's record may be replaced by other fetches while this one waits.
        const QString fixedOtp = auth->user()->fixedOtp.value_or(QString());
        const QString companyEmail = auth->user()->companyEmail;
        // A user with a fixed code skips both the bypass list and the service: the code step opens
        // and verifyOtp compares the typed code with m_pendingFixedOtp.
        if (!fixedOtp.isEmpty()) {
            m_pendingFixedOtp = fixedOtp;
            setSendingCode(false);
            setCodeSent(true);
            toast(QStringLiteral("Enter your fixed OTP"), QStringLiteral("OTP"), false);
            co_return;
        }

        const QStringList bypassNumbers =
            admin->adminConfig() ? admin->adminConfig()->bypassNumbers : QStringList();
        // These numbers sign in without any code: the log shows how many, never which.
        logLine(
            QStringLiteral("DEBUG: Checking Bypass List (Size: %1): [redacted]").arg(bypassNumbers.size()));
        logLine(QStringLiteral("DEBUG: Phone Number: ") + national);

        // Loaded now so that the main screen finds the activity list.
        co_await company->mGetActivitiesByCompanyMail(companyEmail);
        if (!present()) co_return;

        // Matched on the national digits alone, e.g. "9876543210", without the dial code.
        if (bypassNumbers.contains(national)) {
            setSendingCode(false);
            signIn(national);
            co_return;
        }

        // The service gets the dial code joined to the national digits, e.g. "+91" and
        // "9876543210" as "+919876543210".
        const std::optional<QJsonObject> reply = co_await m_otp.sendOtp(phone.country.dialCode + national);
        logLine(QStringLiteral("MSG91 SEND OTP: ") + OtpClient::replyText(reply));
        if (!present()) co_return;

        setSendingCode(false);
        std::optional<QString> requestId;
        // The reply's "message" is taken as the request id; a non-text value throws into the catch
        // below, and no message leaves the id unset.
        if (reply && reply->contains(QLatin1String("message"))) {
            const QJsonValue message = reply->value(QLatin1String("message"));
            if (!message.isString()) throw std::runtime_error("the service's request id is not text");
            requestId = message.toString();
        }
        m_requestId = requestId;
        logLine(QStringLiteral("otpReferanceId: ") + excerpt(requestId.value_or(QStringLiteral("null"))));

        if (OtpClient::isSuccess(reply)) {
            setCodeSent(true);
            toast(QStringLiteral("OTP Sent on ") + national, QStringLiteral("OTP"), false);
        } else {
            toast(QStringLiteral("Failed to send OTP"), QStringLiteral("Error"), true);
        }
    } catch (const std::exception& e) {
        // Any throw from the steps above lands here; only a still-shown screen lifts the sending
        // state and shows the error text.
        if (!shown()) co_return;
        self->setSendingCode(false);
        self->toast(errorText(e), QStringLiteral("Error"), true);
    }
}

QCoro::Task<> LoginScreen::verifyOtp() {
    if (m_signedIn) co_return;
    // With six cells this needs every cell filled before any check or request.
    if (m_enteredCode.size() != CodeInput::length) {
        toast(QStringLiteral("Enter valid OTP"), QStringLiteral("Error"), true);
        co_return;
    }
    // The number the code belongs to, whatever the input holds when the reply comes.
    const QString national = m_enteredPhone ? m_enteredPhone->number : QString();
    // A fixed code that matches signs in without the service. On a mismatch the service is asked
    // only when a non-empty request id is held; otherwise the code is reported invalid here.
    if (!m_pendingFixedOtp.isEmpty()) {
        if (m_enteredCode == m_pendingFixedOtp) {
            signIn(national);
            co_return;
        }
        if (!m_requestId || m_requestId->isEmpty()) {
            toast(QStringLiteral("Invalid Fixed OTP"), QStringLiteral("Error"), true);
            co_return;
        }
    }

    QPointer<LoginScreen> self(this);
    std::optional<QJsonObject> reply;
    try {
        reply = co_await m_otp.verifyOtp(m_requestId, m_enteredCode);
    } catch (const std::exception& e) {
        // Not the screen's to show: the code step stays as it is.
        reportAsyncError(errorText(e), "LoginScreen.verifyOtp");
        co_return;
    }
    logLine(QStringLiteral("MSG91 VERIFY OTP: ") + OtpClient::replyText(reply));
    // The reply is ignored when the screen is gone, unmounted, or a sign-in has already happened
    // meanwhile.
    if (!self || !self->mounted() || self->m_signedIn) co_return;
    if (OtpClient::isSuccess(reply))
        self->signIn(national);
    else
        self->toast(QStringLiteral("Invalid OTP"), QStringLiteral("Error"), true);
}

QCoro::Task<> LoginScreen::resendOtp() {
    if (m_signedIn) co_return;
    QPointer<LoginScreen> self(this);
    QPointer<ResendControl> control(m_resendController);
    // Read before the wait, for the success toast.
    const QString phoneText = m_enteredPhone ? m_enteredPhone->completeNumber() : QString();
    // Loading disables the resend button and shows its spinner until the reply decides the next
    // state.
    control->setLoading();

    std::optional<QJsonObject> reply;
    try {
        reply = co_await m_otp.retryOtp(m_requestId);
    } catch (const std::exception& e) {
        reportAsyncError(errorText(e), "LoginScreen.resendOtp");
        // Give the control back: a spinner that never ends leaves no way to ask again.
        if (self && self->mounted() && self->m_codeSent && control) control->setReady();
        co_return;
    }
    // A destroyed or unmounted screen, or a sign-in already done, leaves the reply unused apart
    // from the control handling above.
    if (!self || !self->mounted() || self->m_signedIn) co_return;
    // The code step was left meanwhile: the control has been reset for the next one.
    const bool stepShown = self->m_codeSent && control;
    if (OtpClient::isSuccess(reply)) {
        if (stepShown) {
            control->startCountdown();
            // Ready for the new code: typed digits land in the first cell.
            self->m_codeInput->cell(0)->setFocus(Qt::OtherFocusReason);
        }
        self->toast(QStringLiteral("OTP resent on ") + phoneText, QStringLiteral("OTP"), false);
    } else {
        if (stepShown) control->setReady();
        self->toast(QStringLiteral("Failed to resend OTP"), QStringLiteral("Error"), true);
    }
}
