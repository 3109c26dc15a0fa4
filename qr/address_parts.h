// Splitting a fetch address into scheme, host, port, user, password and path-with-query with
// curl's own URL parser, once: the handle it parses into is what the transfer uses. The length
// limits are checked before anything is sent. Nothing is unescaped.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/owned.h"
#include "base/text_bytes.h"

namespace qr {

inline constexpr size_t kMaxHostLength = 255;
inline constexpr size_t kMaxUserLength = 127;  // user name and password each
// The path-and-query limit counts bytes as they stand for after unescaping: a valid %XX triplet
// is one byte. The chart request percent-encodes the typed text, so measured raw a Chinese
// character would cost nine; measured unescaped every text a QR code holds (2,953 bytes at level
// L) fits beside the fixed part of the request, which is at most 66 bytes with the longest sizes.
inline constexpr size_t kMaxPathAndQueryLength = 4095;
// The raw bound keeps what is sent finite however the address escapes: a fully encoded chart
// request is at most 66 + 2,953 x 3 = 8,925 bytes, within chartd's query limit of 10 KiB.
inline constexpr size_t kMaxRawPathAndQueryLength = 10240;

using UniqueUrl = base::Owned<CURLU, curl_url_cleanup>;

// The parts as the address writes them, but with the bytes a request line cannot carry (spaces,
// control bytes, bytes above 0x7F) as %XX: everything else, "%" included, stays as given.
struct AddressParts {
  base::Text scheme;  // "http" or "https", lower case
  base::Text host;    // without the brackets of an IPv6 literal
  uint16_t port = 0;
  base::Text user;
  base::Text password;
  base::Text path_and_query;  // starts with "/"; still holds any "#fragment"
  // The URL the request goes to, as curl parsed it, without the fragment. curl takes the user
  // name and password from it and unescapes them, as URLs mean them.
  UniqueUrl request_url;
};

// Empty when the address does not split (unknown scheme, no host, bad port) or a part exceeds
// its limit. Both path-and-query limits count the fragment too, which is only cut off afterwards.
std::optional<AddressParts> SplitAddress(const base::Text& address);

// The length once unescaped: each "%" followed by two hex digits counts as one byte, any other
// byte (a "%" that starts no valid triplet included) as itself.
size_t UnescapedLength(std::string_view text);

// The path and query up to the first "#".
base::Text CutFragment(const base::Text& path_and_query);

// "host:port" ("[v6]:port"), for messages: never the path or the query, which hold the text.
base::Text HostAndPort(const AddressParts& parts);

}  // namespace qr
