/*
 * Turns a caught exception into FailureWords: a plain sentence for the employee and the error's
 * text as detail. Errors of KitError type get a sentence chosen by their kind, with the HTTP
 * status for answered errors; any other exception gets the general sentence.
 */
#include "widgets/failure_words.h"

#include "core/log.h"
#include "platform/cloud/firestore_kit.h"

namespace {

QString wordsFor(const KitError& e) {
    switch (e.kind) {
    case KitError::Kind::NoAnswer:
        return QStringLiteral("The server could not be reached.");
    case KitError::Kind::TimedOut:
        return QStringLiteral("The server did not answer in time.");
    case KitError::Kind::Status:
        return QStringLiteral("The server answered with an error (HTTP %1).").arg(e.status);
    case KitError::Kind::CutShort:
    case KitError::Kind::BadReply:
        return QStringLiteral("The server's answer could not be read.");
    case KitError::Kind::Other:
        break;
    }
    return QStringLiteral("Something went wrong while reading.");
}

} // namespace

FailureWords failureWordsOf(const std::exception& error) {
    const QString text = errorText(error);
    const auto* kit = dynamic_cast<const KitError*>(&error);
    // Exceptions of other types get the general sentence, with their own text as the detail.
    if (!kit) return {QStringLiteral("Something went wrong while reading."), text};
    // Errors without a reply name their exchange already; an answered one is told where it came from.
    const bool named = kit->exchange.isEmpty() || text.contains(kit->exchange);
    return {wordsFor(*kit), named ? text : text + QStringLiteral(" (") + kit->exchange + QLatin1Char(')')};
}
