#pragma once

#include "platform/cloud/firestore_kit.h"
#include "platform/platform_export.h"

#include <QByteArray>
#include <QList>

// Which reader decoded a reply.
enum class QueryReplyReader { Fast, Qt };

// The documents of a runQuery reply (a JSON list; an element whose `document` member is a non-empty
// object carries one matched document), their fields as plain values by the rules of kitPlainValue.
// `keep`, when given, is asked about each document as soon as it is decoded, so a reply of many
// documents is never held decoded whole. Throws KitError when the reply is not a JSON list.
// Any thread may call it (`keep` then runs on that thread). `readBy`, when given, is told which
// reader gave the result (or refused the reply).
//
// It gives what decodeQueryReplyWithQt gives, and refuses what that refuses. A fast reader reads
// every list that is strict JSON nested at most 1024 deep itself, and checks the members it has no
// use for as well: numbers get Qt's values (a fraction of any length), and a number too large, or so
// small that it would read as 0, is refused as Qt's reader refuses it. What the fast reader refuses
// goes to Qt's reader, which decides: not a list, broken JSON, and what Qt's reader takes beyond
// strict JSON (for example a byte order mark, a lone surrogate or unknown escape, a number written
// "1." or with an exponent of 20 or more digits). `keep` may then be asked again about documents it
// was already asked about.
PLATFORM_EXPORT QList<KitDocument> decodeQueryReply(const QByteArray& body, const DocumentFilter& keep = {},
                                                    QueryReplyReader* readBy = nullptr);

// The same through Qt's JSON reader: the reference the reader above is held to.
PLATFORM_EXPORT QList<KitDocument> decodeQueryReplyWithQt(const QByteArray& body,
                                                          const DocumentFilter& keep = {});
