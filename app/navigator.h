#pragma once

#include <QPointer>
#include <QStackedWidget>

class Screen;

// The root navigator: a stack of screens of which the top one is shown.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // Removes every screen and shows `screen` alone (no way back).
    void replaceAll(Screen* screen);
    Screen* currentScreen() const;

Q_SIGNALS:
    void screenChanged(Screen* screen);
};

// The root navigator from anywhere (toasts and dialogs of code without a screen of its own);
// null before the root exists.
Navigator* navigatorKey();
