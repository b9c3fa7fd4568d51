#pragma once

#include "screens/screen.h"

// The main screen of a signed-in employee.
class HomeScreen : public Screen {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);
};
