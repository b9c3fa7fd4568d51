#pragma once

#include "platform/platform_export.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <stdexcept>

// Options applied once when the window is made ready to show, in this order.
struct WindowOptions {
    std::optional<QSize> size;
    bool centre = false; // on the display under the pointer, else the primary one
    std::optional<QColor> backgroundColor;
    std::optional<bool> skipTaskbar;
    std::optional<QString> title;
};

// A window-manager call that could not be carried out (the window is gone). Callers that run a
// sequence of calls let it end the sequence, as a failed step should.
class PLATFORM_EXPORT WindowManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~WindowManagerError() override;
};

// The application's top-level window: size, position, visibility, focus, stacking, decoration and its
// events. Every call acts at once; every call throws WindowManagerError when the window no longer exists.
class PLATFORM_EXPORT WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WindowManager() override;

    virtual void ensureInitialized() = 0;
    // Brings a full-screen, maximised or minimised window back to normal, then applies the options.
    virtual void prepareToShow(const WindowOptions& options) = 0;

    virtual void show() = 0; // restores a minimised window first
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0; // leaves the minimised state and shows the window

    virtual bool isVisible() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isFocused() const = 0;

    virtual QSize size() const = 0;
    virtual void setSize(const QSize& size) = 0; // also while the window is not resizable
    virtual void setMinimumSize(const QSize& size) = 0;
    virtual void setMaximumSize(const QSize& size) = 0;
    virtual QPoint position() const = 0; // outer top-left corner
    virtual void setPosition(const QPoint& position) = 0;
    virtual void centre() = 0; // on the display under the pointer, else the primary one, inside its work area

    virtual void setTitle(const QString& title) = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual void setSkipTaskbar(bool skip) = 0;
    virtual bool isSkipTaskbar() const = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool isAlwaysOnTop() const = 0;
    virtual void setResizable(bool resizable) = 0;
    virtual bool isResizable() const = 0;
    virtual void setTitleBarVisible(bool visible) = 0;
    virtual bool isTitleBarVisible() const = 0;

    // Moves the window with the pointer until the button is released (a press must be under way).
    // Ignored in full-screen mode.
    virtual void startDrag() = 0;

    // While set, a close request (close button, Alt+F4, QWidget::close) is refused and reported
    // through closeRequested(); the application decides what happens.
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;

signals:
    void closeRequested(); // a close request was refused because prevent-close is set
    void minimized();
    void restored(); // left the minimised state
    void focused();
    void blurred();
};
