#pragma once

#include "platform/cloud/firestore_kit.h"
#include "platform/platform_export.h"

#include <QByteArray>
#include <QList>

// The documents of a runQuery reply (a JSON list; an element whose `document` member is a non-empty
// object carries one matched document), their fields as plain values by the rules of kitPlainValue.
// `keep`, when given, is asked about each document as soon as it is decoded, so a reply of many
// documents is never held decoded whole. Throws KitError when the reply is not a JSON list.
// Any thread may call it (`keep` then runs on that thread).
PLATFORM_EXPORT QList<KitDocument> decodeQueryReply(const QByteArray& body, const DocumentFilter& keep = {});

// The same through Qt's JSON reader: the reference the reader above is held to, and what reads the
// replies that reader refuses (so both accept and refuse alike).
PLATFORM_EXPORT QList<KitDocument> decodeQueryReplyWithQt(const QByteArray& body,
                                                          const DocumentFilter& keep = {});
