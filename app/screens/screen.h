#pragma once

#include <QWidget>

// A screen of the navigation stack. It is "mounted" from the moment the navigator shows it until
// the navigator removes it; removal calls dispose() once (timers stop there), then the widget is deleted
// later. Work that outlives a wait checks mounted() through a QPointer before touching the screen.
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;

    bool mounted() const { return m_mounted; }

protected:
    virtual void dispose() {}

private:
    friend class Navigator;
    void unmount();

    bool m_mounted = true;
};
