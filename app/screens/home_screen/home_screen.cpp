#include "screens/home_screen/home_screen.h"

#include "main.h"
#include "providers/my_auth_provider.h"
#include "widgets/shared_preferance.h"

#include <QLabel>
#include <QVBoxLayout>

HomeScreen::HomeScreen(QWidget* parent)
    : Screen(parent)
{
    setObjectName(QStringLiteral("HomeScreen"));
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Welcome"));
    label->setObjectName(QStringLiteral("homeWelcome"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
}
