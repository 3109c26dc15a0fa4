// The bytes of an answer on the wire: the status line, one header block, and the body.
#pragma once

#include <string>

#include "http_answer.h"

namespace chartd {

enum class BodySent { kYes, kNo };  // kNo answers HEAD: the headers of the body, not the body
enum class AfterAnswer { kKeepOpen, kClose };

std::string FormatResponse(const HttpAnswer& answer, BodySent body, AfterAnswer after);

// The interim answer to "Expect: 100-continue".
inline constexpr char kContinueResponse[] = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace chartd
