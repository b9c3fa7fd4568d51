#pragma once

#include "screens/screen.h"

#include <QCoroTask>

// The first screen: the logo while the preference store and the cloud client are opened and the
// route is decided (sign-in, or the main screen for a stored employee).
class SplashScreen : public Screen {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> initializeApp();
    QCoro::Task<> navigateNext();
    void replaceBy(Screen* next);
};
