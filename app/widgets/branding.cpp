/*
 * Builds the labels that make up the product's branding: the logo, the title, the version and a
 * "powered by" block. Each function returns a new unparented widget, which the caller must place
 * in a layout or give a parent.
 */
#include "widgets/branding.h"

#include "settings.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace branding {

namespace {
// The image is scaled to fit within width by height with its aspect ratio kept. For example, a
// wide image scaled into 120×38 ends up 120 px wide and at most 38 px tall.
QLabel* image(const QString& resource, int width, int height, const char* name,
              const QString& accessibleName) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    // A resource that fails to load gives a null pixmap, and the label then shows nothing.
    label->setPixmap(QPixmap(resource).scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* text(const QString& content, int pointSize, bool bold, const QColor& color, const char* name) {
    auto* label = new QLabel(content);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    // The colour is set through the palette's WindowText, the role a QLabel draws its text with.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

QLabel* logo(int size) {
    return image(QStringLiteral(":/assets/images/logo.png"), size, size, "logo",
                 QStringLiteral("Pelmora logo"));
}

QLabel* title(int pointSize) {
    return text(QStringLiteral("Pelmora"), pointSize, true, Qt::black, "title");
}

QLabel* versionLabel() {
    // The version is read once, when the label is built. A later Settings::reload() does not
    // change labels that already exist.
    return text(QStringLiteral("v-") + Settings::instance().appVersion(), 14, false, Qt::gray, "version");
}

QWidget* poweredBy() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("poweredBy"));
    auto* column = new QVBoxLayout(box);
    // Zero margins let the block line up with the layout it is placed in.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(text(QStringLiteral("Powered by"), 12, false, Qt::black, "poweredByText"), 0,
                      Qt::AlignHCenter);
    column->addWidget(image(QStringLiteral(":/assets/images/vostrel.png"), 120, 38, "makerLogo",
                            QStringLiteral("Vostrel logo")),
                      0, Qt::AlignHCenter);
    return box;
}

} // namespace branding
