#pragma once

#include <QtGlobal>

// The most each kind of reply may hold: what its endpoint can legitimately send, with room to spare.
// A reply beyond its bound fails its exchange and is read no further (HttpRequest::maxBodyBytes).
namespace reply_limits {

inline constexpr qint64 KiB = 1024;
inline constexpr qint64 MiB = 1024 * KiB;

// One document in its REST form. The database keeps at most 1 MiB per document; the typed-value
// wrappers, its name and its times at most about double that.
inline constexpr qint64 document = 4 * MiB;
// One page of a collection listing.
inline constexpr qint64 listingPage = 32 * MiB;
// A runQuery of at most 500 screenshot documents, each a few short texts (its URL bounded by
// `uploadReply`) in its REST form.
inline constexpr qint64 screenshotQuery = 16 * MiB;
// A query without a limit: a whole collection (every screenshot ever recorded, for the gallery).
inline constexpr qint64 wholeCollection = 256 * MiB;
// The upload endpoint's reply (a public URL), a one-time-code reply, Cloud Storage object metadata.
inline constexpr qint64 uploadReply = 16 * KiB;
inline constexpr qint64 otpReply = 16 * KiB;
inline constexpr qint64 storageMetadata = 16 * KiB;
// A picture shown in a tile, an avatar or a logo, or fetched to check it is public.
inline constexpr qint64 picture = 20 * MiB;

// A query limited to `limit` documents: that many documents, never more than a whole collection.
inline constexpr qint64 query(int limit) {
    return limit <= 0 ? wholeCollection : qMin<qint64>(wholeCollection, qint64(limit) * document);
}

} // namespace reply_limits
