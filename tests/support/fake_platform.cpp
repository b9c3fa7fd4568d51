/*
 * Fake platform services that tests give the application in place of the desktop: a window manager
 * that logs each call as text and can be made to fail chosen operations, plus tray, screenshot,
 * URL, Wi-Fi, connectivity and picker fakes whose answers and delays the test sets. The Wi-Fi and
 * connectivity fakes copy their configured answer before any wait, so a later change to the field
 * affects only later calls. FakePlatform::plugins gathers every fake into one table by address, so
 * that table is usable only while the FakePlatform lives.
 */
#include "fake_platform.h"

#include <QCoroTimer>
#include <QDesktopServices>

#include <stdexcept>

// One display at the origin, 1920 × 1080, whose second rectangle is 40 px shorter (1040).
FakeScreenGeometry::FakeScreenGeometry() {
    displayList.append(
        {QStringLiteral("fake-0"), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), 1.0, true});
}

// Entries read "operation" or "operation(argument)", e.g. "setSize(800x600)". Every caller records
// first, so a failing operation still appears in calls and throws before it changes any state.
void FakeWindowManager::record(const QString& operation, const QString& argument) const {
    calls.append(argument.isEmpty() ? operation : operation + QLatin1Char('(') + argument + QLatin1Char(')'));
    if (failingOperations.contains(operation))
        throw WindowManagerError((operation + QStringLiteral(" failed")).toStdString());
}

namespace {
QString text(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString text(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}
} // namespace

void FakeWindowManager::ensureInitialized() {
    record(QStringLiteral("ensureInitialized"));
}

// Only the options that are set change state; showing clears the minimized flag directly, without
// emitting restored.
void FakeWindowManager::prepareToShow(const WindowOptions& options) {
    record(QStringLiteral("prepareToShow"));
    minimizedState = false;
    if (options.size) currentSize = *options.size;
    if (options.centre) currentPosition = centredPosition;
    if (options.backgroundColor) backgroundColor = *options.backgroundColor;
    if (options.skipTaskbar) skipTaskbar = *options.skipTaskbar;
    if (options.title) title = *options.title;
}

void FakeWindowManager::show() {
    record(QStringLiteral("show"));
    minimizedState = false;
    visible = true;
}

void FakeWindowManager::hide() {
    record(QStringLiteral("hide"));
    visible = false;
}

void FakeWindowManager::focus() {
    record(QStringLiteral("focus"));
    focusedState = true;
}

void FakeWindowManager::minimize() {
    record(QStringLiteral("minimize"));
    // Goes through userMinimize, so the minimized signal fires only on a real change; a second
    // call only logs.
    userMinimize();
}

// Makes the window visible and emits restored only if it was minimized.
void FakeWindowManager::restore() {
    record(QStringLiteral("restore"));
    visible = true;
    if (minimizedState) userRestore();
}

// Queries are logged too, so tests can count them; size(), position() and the taskbar, on-top,
// resizable, title bar and close getters are not logged.
bool FakeWindowManager::isVisible() const {
    record(QStringLiteral("isVisible"));
    return visible;
}

bool FakeWindowManager::isMinimized() const {
    record(QStringLiteral("isMinimized"));
    return minimizedState;
}

bool FakeWindowManager::isFocused() const {
    record(QStringLiteral("isFocused"));
    return focusedState;
}

QSize FakeWindowManager::size() const {
    return currentSize;
}

void FakeWindowManager::setSize(const QSize& size) {
    record(QStringLiteral("setSize"), text(size));
    currentSize = size;
}

void FakeWindowManager::setMinimumSize(const QSize& size) {
    record(QStringLiteral("setMinimumSize"), text(size));
}

void FakeWindowManager::setMaximumSize(const QSize& size) {
    record(QStringLiteral("setMaximumSize"), text(size));
}

QPoint FakeWindowManager::position() const {
    return currentPosition;
}

void FakeWindowManager::setPosition(const QPoint& position) {
    record(QStringLiteral("setPosition"), QStringLiteral("%1,%2").arg(position.x()).arg(position.y()));
    currentPosition = position;
}

void FakeWindowManager::centre() {
    record(QStringLiteral("centre"));
    currentPosition = centredPosition;
}

void FakeWindowManager::setTitle(const QString& newTitle) {
    record(QStringLiteral("setTitle"), newTitle);
    title = newTitle;
}

void FakeWindowManager::setBackgroundColor(const QColor& color) {
    record(QStringLiteral("setBackgroundColor"), color.name());
    backgroundColor = color;
}

void FakeWindowManager::setSkipTaskbar(bool skip) {
    record(QStringLiteral("setSkipTaskbar"), text(skip));
    skipTaskbar = skip;
}

bool FakeWindowManager::isSkipTaskbar() const {
    return skipTaskbar;
}

void FakeWindowManager::setAlwaysOnTop(bool onTop) {
    record(QStringLiteral("setAlwaysOnTop"), text(onTop));
    alwaysOnTop = onTop;
}

bool FakeWindowManager::isAlwaysOnTop() const {
    return alwaysOnTop;
}

void FakeWindowManager::setResizable(bool value) {
    record(QStringLiteral("setResizable"), text(value));
    resizable = value;
}

bool FakeWindowManager::isResizable() const {
    return resizable;
}

void FakeWindowManager::setTitleBarVisible(bool value) {
    record(QStringLiteral("setTitleBarVisible"), text(value));
    titleBarVisible = value;
}

bool FakeWindowManager::isTitleBarVisible() const {
    return titleBarVisible;
}

void FakeWindowManager::startDrag() {
    record(QStringLiteral("startDrag"));
}

void FakeWindowManager::setPreventClose(bool prevent) {
    record(QStringLiteral("setPreventClose"), text(prevent));
    preventClose = prevent;
}

bool FakeWindowManager::isPreventClose() const {
    return preventClose;
}

// Neither logged nor ever throwing. With closing prevented the window stays, the refusal is
// counted and closeRequested is emitted; otherwise the window just hides.
bool FakeWindowManager::requestClose() {
    if (preventClose) {
        ++refusedCloseCount;
        emit closeRequested();
        return false;
    }
    visible = false;
    return true;
}

// userMinimize and userRestore stand for the user's own actions: they skip the log and emit only
// on a real change, so repeats emit nothing.
void FakeWindowManager::userMinimize() {
    if (minimizedState) return;
    minimizedState = true;
    emit minimized();
}

void FakeWindowManager::userRestore() {
    if (!minimizedState) return;
    minimizedState = false;
    emit restored();
}

// Every attempt is counted; when initializeResult is false the earlier title, icon and tooltip
// stay as they were.
bool FakeSystemTray::initialize(const QString& newTitle, const QString& newIconPath,
                                const QString& newToolTip) {
    ++initializeCount;
    if (!initializeResult) return false;
    title = newTitle;
    iconPath = newIconPath;
    toolTip = newToolTip;
    return true;
}

// Separators show as "-", so a menu reads e.g. Open, -, Quit.
QStringList FakeSystemTray::menuLabels() const {
    QStringList labels;
    for (const TrayMenuItem& item : menu)
        labels.append(item.isSeparator ? QStringLiteral("-") : item.label);
    return labels;
}

// A uniform grey picture the size of the fake display.
FakeDesktopScreenshot::FakeDesktopScreenshot() {
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    image = picture;
}

// A URL the launcher cannot open is not recorded; one it can open is recorded even when
// openSucceeds is false.
bool FakeUrlLauncher::openUrl(const QUrl& url) {
    if (!canOpen(url)) return false;
    opened.append(url);
    return openSucceeds;
}

// Registers this object's handle slot for each scheme, so URLs opened through QDesktopServices in
// those schemes arrive here; the destructor unregisters the same schemes so the registry keeps no
// pointer to a destroyed object.
FakeDesktopUrlHandler::FakeDesktopUrlHandler(QStringList schemes)
    : m_schemes(std::move(schemes)) {
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "handle");
}

FakeDesktopUrlHandler::~FakeDesktopUrlHandler() {
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

// Counts the call and copies result before the optional sleep.
QCoro::Task<WifiNames> FakeWifiInfo::connectedNetworks() {
    ++callCount;
    const WifiNames answer = result;
    if (delay.count() > 0) co_await QCoro::sleepFor(delay);
    co_return answer;
}

// Host and deadline are recorded first, then the configuration copied. E.g. a delay of 3000 ms
// with a 1000 ms deadline sleeps 1000 ms and throws the timeout whatever the outcome; a 500 ms
// delay sleeps, then applies the outcome.
QCoro::Task<bool> FakeConnectivityProbe::probe(const QString& host, std::chrono::milliseconds deadline) {
    hosts.append(host);
    deadlines.append(deadline);
    const Outcome answer = outcome;
    const QString error = errorText;
    const auto wait = delay;
    if (wait.count() > 0) {
        // A lookup slower than its deadline fails at the deadline, as the real probe does.
        if (wait > deadline) {
            co_await QCoro::sleepFor(deadline);
            throw std::runtime_error("DNS lookup timed out");
        }
        co_await QCoro::sleepFor(wait);
    }
    if (answer == Outcome::Throws) throw std::runtime_error(error.toStdString());
    co_return answer == Outcome::Online;
}

HostPlugins FakePlatform::plugins() {
    HostPlugins table;
    table.desktopScreenshot = &screenshot;
    table.screenGeometry = &screens;
    table.systemTray = &tray;
    table.urlLauncher = &urlLauncher;
    table.windowManager = &windowManager;
    table.idleClock = &idleClock;
    table.wifiInfo = &wifi;
    table.connectivityProbe = &probe;
    table.filePicker = &filePicker;
    table.clipboard = &clipboard;
    table.savePicker = &savePicker;
    return table;
}

// Unlike the Wi-Fi fake, answer and failure are read after the delay, so a test can change them
// while the picker waits; a non-empty failure throws instead of answering.
QCoro::Task<std::optional<QString>> FakeFilePicker::pickImageFile(QWidget*) {
    ++callCount;
    if (delay.count() > 0) co_await QCoro::sleepFor(delay);
    if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
    co_return answer;
}

// Each request is recorded even when the picker then fails.
QCoro::Task<std::optional<QString>> FakeSavePicker::pickSavePath(SaveRequest request, QWidget*) {
    requests.append(request);
    if (fails) throw SavePickerError("no file chooser on this desktop");
    std::optional<QString> chosen = answer; // co_return moves from what it is given: keep the member
    co_return chosen;
}
