#pragma once

#include <QWidget>

// The one top-level window. Created hidden at (10, 10) with 1280 x 720, scaled to the DPI of the
// display nearest that point; the application resizes and shows it. A close that nothing refuses
// ends the event loop with exit code 0.
class HostWindow : public QWidget {
public:
    HostWindow();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    bool m_mappedOnce = false;
};
