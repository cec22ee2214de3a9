#pragma once

#include <QString>

#include <optional>

// Google event ids chosen by the client, derived from the local event's id, so that sending the
// same insert twice (a resent request, or a retry after a lost answer) names the same event and
// Google refuses the second one with 409 instead of creating a twin.
//
// Google accepts ids of 5 to 1024 characters from the base32hex alphabet (RFC 4648, extended hex,
// lower case): "0"-"9" and "a"-"v". The mapping of a local id to its Google id:
//
//   - A canonical UUID (how local ids are made), generation 0: its 32 hexadecimal digits in
//     lower case without the hyphens ("6F9619FF-8B86-D011-B42D-00C04FC964FF" becomes
//     "6f9619ff8b86d011b42d00c04fc964ff"). Hexadecimal digits are base32hex characters.
//   - Any other local id, or a later generation: "vvv" followed by the base32hex encoding (no
//     padding) of the UTF-8 bytes of the key, where the key is the local id, followed for
//     generation n > 0 by "#" and n in decimal. Hexadecimal digits never include "v", so the two
//     forms cannot be confused.
//
// A generation is used once the previous Google event of the same local event was deleted at
// Google while the local event still had changes to send: Google keeps deleted ids, so the event
// is created again under the next one. Ids made by Google itself (older events) simply fail to
// parse and keep working as plain ids.
namespace GoogleEventId {

// The Google id for generation `generation` of `localId`, or nothing when the result would not
// fit Google's limits (an empty or very long local id).
std::optional<QString> derive(const QString &localId, int generation = 0);

struct Derived
{
    QString localId;
    int generation = 0;
    bool operator==(const Derived &) const = default;
};

// The local id and generation a Google id was derived from, or nothing for any other id.
std::optional<Derived> parse(const QString &googleId);

// The id to create the local event under after `goneGoogleId` was deleted at Google: the next
// generation when the gone id was derived from this event, otherwise generation 0.
std::optional<QString> next(const QString &localId, const QString &goneGoogleId);

} // namespace GoogleEventId
