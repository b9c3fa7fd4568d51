/*
 * Registers the two bundled Roboto faces with the application font database once and builds report
 * fonts from that family, so a missing face surfaces as an exception at the first font request.
 */
#include "dialogs/salary_pdf/salary_pdf_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <stdexcept>

QString salaryPdfFontFamily() {
    // The static is set by the first call only: if either face fails to register it keeps an empty
    // name, and every later call throws without trying again.
    static const QString family = [] {
        QString name;
        for (const char* file : {":/assets/fonts/Roboto-Regular.ttf", ":/assets/fonts/Roboto-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (families.isEmpty()) return QString();
            name = families.first();
        }
        return name;
    }();
    if (family.isEmpty()) throw std::runtime_error("the report fonts could not be loaded");
    return family;
}

QFont salaryPdfFont(double points, bool bold) {
    QFont font(salaryPdfFontFamily());
    font.setPointSizeF(points);
    // The family has more weights on many systems (Thin, Medium, Black): ask for exactly these two.
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setKerning(true);
    return font;
}
