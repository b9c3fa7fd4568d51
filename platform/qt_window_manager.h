#pragma once

#include "platform/screen_geometry.h"
#include "platform/window_manager.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QWidget>

// The window manager over the host's top-level QWidget.
class PLATFORM_EXPORT QtWindowManager final : public WindowManager {
    Q_OBJECT
public:
    QtWindowManager(QWidget* window, const ScreenGeometry& screens, QObject* parent = nullptr);
    ~QtWindowManager() override;

    void ensureInitialized() override;
    void prepareToShow(const WindowOptions& options) override;

    void show() override;
    void hide() override;
    void focus() override;
    void minimize() override;
    void restore() override;

    bool isVisible() const override;
    bool isMinimized() const override;
    bool isFocused() const override;

    QSize size() const override;
    void setSize(const QSize& size) override;
    void setMinimumSize(const QSize& size) override;
    void setMaximumSize(const QSize& size) override;
    QPoint position() const override;
    void setPosition(const QPoint& position) override;
    void centre() override;

    void setTitle(const QString& title) override;
    void setBackgroundColor(const QColor& color) override;
    void setSkipTaskbar(bool skip) override;
    bool isSkipTaskbar() const override;
    void setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override;
    void setResizable(bool resizable) override;
    bool isResizable() const override;
    void setTitleBarVisible(bool visible) override;
    bool isTitleBarVisible() const override;

    void startDrag() override;

    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window() const; // throws WindowManagerError when the window is gone
    void setFlag(Qt::WindowType flag, bool on);
    void replaceFlags(Qt::WindowFlags flags);
    void applySizeLimits();
    void stopManualDrag();
    std::optional<DisplayInfo> displayOfWindow() const; // the display holding the window's centre
    QSize frameExtra() const;                           // outer size less inner size
    void fitInto(const QRect& area); // shrinks the window to the area where larger, moves it inside

    QPointer<QWidget> m_window;
    const ScreenGeometry& m_screens;
    bool m_preventClose = false;
    bool m_resizable = true;
    QSize m_minimumSize;
    QSize m_maximumSize;
    bool m_manualDrag = false;
    QPoint m_dragOffset;
    bool m_refitOnFrame = false;
    bool m_centreOnFrame = false; // centred before the frame was known: centred again when it is
    bool m_refitCheckPending = false;
    QDeadlineTimer m_refitDeadline;
    QRect m_refitArea;
};
