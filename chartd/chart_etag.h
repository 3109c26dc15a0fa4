// Entity tags of chart pictures: the same normalised request always draws the same picture, so
// its tag is derived from the request alone and a revalidation needs no drawing.
#pragma once

#include <string>
#include <string_view>

#include "chart_request.h"

namespace chartd {

// The normalised request: the same for every request that draws the same picture, whatever
// its key order, spelling of the keys' values ("l" or "L", ".png" or "png") or percent-encoding,
// and different for any two that do not.
std::string ChartKey(const ChartRequest& request);
// A strong tag ("\"...\"", 32 hex digits) of a normalised request.
std::string ChartEtag(std::string_view chart_key);

// Whether an If-None-Match value (a comma-separated list of tags, weak ones included) names
// `etag`. Weak comparison, as If-None-Match asks.
bool EtagMatches(std::string_view if_none_match, std::string_view etag);
// Whether an If-None-Match value is "*": any picture of this request matches.
bool IsAnyTag(std::string_view if_none_match);

}  // namespace chartd
