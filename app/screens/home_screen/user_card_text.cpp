#include "screens/home_screen/user_card_text.h"

#include "constant.h"

#include <QRegularExpression>
#include <QStringList>

QString initialsOf(const QString& name) {
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(whiteSpace, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QString();
    if (words.size() >= 2) return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
    return words.at(0).left(2).toUpper();
}

QString designationLine(const QString& designation, const QString& companyName) {
    return capitalFirstLetter(designation) + QStringLiteral(" at ") + capitalFirstLetter(companyName);
}
