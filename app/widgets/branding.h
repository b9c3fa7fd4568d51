#pragma once

class QLabel;
class QWidget;

// The product's marks, shared by the splash and sign-in screens.
namespace branding {
QLabel* logo(int size);       // assets/images/logo.png
QLabel* title(int pointSize); // "Pelmora", bold, black
QLabel* versionLabel();       // "v-<version>", grey, 14 pt
QWidget* poweredBy();         // "Powered by" (12 pt) above the maker's logo
} // namespace branding
