#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// The rules by which records read their fields from a map of plain values. An absent key and
// a none value are the same. A value of the wrong kind throws RecordError, whose message names
// the key and the expected kind but never the value (values may be secrets).

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// text: none when absent; text taken; anything else fails.
std::optional<QString> readText(const QVariantMap& map, const QString& key);
// text with default.
QString readText(const QVariantMap& map, const QString& key, const QString& fallback);

// integer: none (or the default) when absent; a whole number taken; anything else fails, a real too.
std::optional<qint64> readInteger(const QVariantMap& map, const QString& key);
qint64 readInteger(const QVariantMap& map, const QString& key, qint64 fallback);

// tolerant integer: a whole number, or text holding a decimal whole number; anything else
// (7.5, 9.0, "8.0", "abc", a flag, a list) gives the default. Never fails.
std::optional<qint64> readTolerantInteger(const QVariantMap& map, const QString& key,
                                          std::optional<qint64> fallback = std::nullopt);

// flag: the default when absent; true or false taken; anything else ("true" as text too) fails.
bool readFlag(const QVariantMap& map, const QString& key, bool fallback);

// text list: the default when absent; a new list whose every element must be text, else fails.
QStringList readTextList(const QVariantMap& map, const QString& key, const QStringList& fallback = {});

// list: empty when absent; the list as it is, elements unchecked; anything else fails.
QVariantList readList(const QVariantMap& map, const QString& key);

// as stored: the default (or none) when absent; any other value taken unchanged.
QVariant readAsStored(const QVariantMap& map, const QString& key, const QVariant& fallback = {});
