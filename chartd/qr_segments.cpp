// Splitting a text's bytes into numeric, alphanumeric, 8-bit and Kanji segments so that the
// QR data bits, ECI designator included, are as few as possible.
#include "qr_segments.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace chartd {
namespace {

constexpr std::string_view kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
constexpr int kModeBits = 4;
constexpr int kEciBits = 4 + 8;  // mode indicator and a designator below 128
constexpr long kNever = std::numeric_limits<long>::max() / 4;

// The search walks the text one character at a time. A state is the mode of the open segment
// and, for numeric and alphanumeric, how many characters its last group holds: three digits
// take 10 bits (the first 4, then 3 and 3), two alphanumerics 11 (6, then 5).
enum State { kNum1, kNum2, kNum3, kAlnum1, kAlnum2, kByteState, kKanjiState, kStates };

constexpr QrMode ModeOf(int state) {
  return state <= kNum3        ? QrMode::kNumeric
         : state <= kAlnum2    ? QrMode::kAlphanumeric
         : state == kByteState ? QrMode::kByte
                               : QrMode::kKanji;
}

// The state a new segment of `mode` starts in.
constexpr int FirstState(QrMode mode) {
  switch (mode) {
    case QrMode::kNumeric:
      return kNum1;
    case QrMode::kAlphanumeric:
      return kAlnum1;
    case QrMode::kByte:
      return kByteState;
    case QrMode::kKanji:
      return kKanjiState;
  }
  return kByteState;
}

// The state after one more character of the open segment, and that character's bits.
constexpr int NextState(int state) {
  switch (state) {
    case kNum1:
      return kNum2;
    case kNum2:
      return kNum3;
    case kNum3:
      return kNum1;
    case kAlnum1:
      return kAlnum2;
    case kAlnum2:
      return kAlnum1;
    default:
      return state;
  }
}

struct Character {
  size_t offset;
  size_t length;               // bytes: 2 for a Shift_JIS double-byte character, else 1
  std::array<bool, 4> fits{};  // by QrMode
  bool non_ascii = false;
};

bool IsKanji(unsigned value) {
  return (value >= 0x8140 && value <= 0x9FFC) || (value >= 0xE040 && value <= 0xEBBF);
}

bool IsShiftJisLead(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::vector<Character> SplitCharacters(std::string_view bytes, TextEncoding encoding) {
  std::vector<Character> characters;
  characters.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    Character c{i, 1};
    if (encoding == TextEncoding::kShiftJis && IsShiftJisLead(byte) && i + 1 < bytes.size()) {
      c.length = 2;
      const unsigned value = byte << 8 | static_cast<uint8_t>(bytes[i + 1]);
      c.fits[static_cast<int>(QrMode::kKanji)] = IsKanji(value);
    }
    c.fits[static_cast<int>(QrMode::kNumeric)] = c.length == 1 && byte >= '0' && byte <= '9';
    c.fits[static_cast<int>(QrMode::kAlphanumeric)] =
        c.length == 1 && AlphanumericCode(static_cast<char>(byte)) >= 0;
    c.fits[static_cast<int>(QrMode::kByte)] = true;
    c.non_ascii = byte >= 0x80;
    characters.push_back(c);
    i += c.length;
  }
  return characters;
}

int CharacterBits(int state, const Character& c) {
  switch (state) {
    case kNum1:
      return 4;
    case kNum2:
    case kNum3:
      return 3;
    case kAlnum1:
      return 6;
    case kAlnum2:
      return 5;
    case kByteState:
      return 8 * static_cast<int>(c.length);
    default:
      return 13;
  }
}

// The cheapest segments, by dynamic programming over (character, state). With `bytes_plain`
// no non-ASCII character may go into a byte segment (the plan without a designator).
QrPlan Cheapest(std::string_view bytes, const std::vector<Character>& characters, int version,
                bool bytes_plain) {
  const size_t n = characters.size();
  // came_from[i][s]: the state before character i when it is written in state s, or -1 - p
  // when character i opens a new segment after state p (-1 - kStates: it is the first).
  std::vector<std::array<int8_t, kStates>> came_from(n);
  std::array<long, kStates> cost;
  cost.fill(kNever);
  for (size_t i = 0; i < n; ++i) {
    const Character& c = characters[i];
    std::array<long, kStates> next;
    next.fill(kNever);
    const long cheapest_before = i == 0 ? 0 : *std::min_element(cost.begin(), cost.end());
    const int cheapest_state =
        i == 0 ? kStates
               : static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
    for (int s = 0; s < kStates; ++s) {
      const QrMode mode = ModeOf(s);
      if (!c.fits[static_cast<int>(mode)]) continue;
      if (mode == QrMode::kByte && bytes_plain && c.non_ascii) continue;
      if (s == FirstState(mode) && cheapest_before < kNever) {
        next[s] = cheapest_before + kModeBits + CountBits(mode, version) + CharacterBits(s, c);
        came_from[i][s] = static_cast<int8_t>(-1 - cheapest_state);
      }
      for (int p = 0; p < kStates && i > 0; ++p) {
        if (NextState(p) != s || cost[p] >= kNever) continue;
        const long continued = cost[p] + CharacterBits(s, c);
        if (continued < next[s]) {
          next[s] = continued;
          came_from[i][s] = static_cast<int8_t>(p);
        }
      }
    }
    cost = next;
  }
  QrPlan plan;
  int state = static_cast<int>(std::min_element(cost.begin(), cost.end()) - cost.begin());
  plan.bits = n == 0 ? 0 : cost[state];
  if (plan.bits >= kNever) return plan;
  // Walk back, closing a segment at each character that opened one.
  size_t end = bytes.size();
  for (size_t i = n; i-- > 0;) {
    const int from = came_from[i][state];
    if (from >= 0) {
      state = from;
      continue;
    }
    const size_t start = characters[i].offset;
    plan.segments.push_back(QrSegment{ModeOf(state), bytes.substr(start, end - start)});
    end = start;
    state = -1 - from;
  }
  std::reverse(plan.segments.begin(), plan.segments.end());
  for (const QrSegment& segment : plan.segments) {
    if (segment.Characters() >= 1 << CountBits(segment.mode, version)) plan.bits = kNever;
  }
  return plan;
}

std::optional<int> Designator(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return 26;
    case TextEncoding::kShiftJis:
      return 20;
    case TextEncoding::kIso8859_1:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

int AlphanumericCode(char c) {
  const size_t at = kAlphanumeric.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int QrSegment::Characters() const {
  return static_cast<int>(mode == QrMode::kKanji ? bytes.size() / 2 : bytes.size());
}

int CountBits(QrMode mode, int version) {
  static constexpr int kWidths[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};
  const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  return kWidths[static_cast<int>(mode)][group];
}

QrPlan PlanSegments(std::string_view bytes, TextEncoding encoding, int version) {
  const std::vector<Character> characters = SplitCharacters(bytes, encoding);
  const std::optional<int> designator = Designator(encoding);
  QrPlan plain = Cheapest(bytes, characters, version, designator.has_value());
  if (!designator) return plain;
  const bool any_non_ascii = std::any_of(characters.begin(), characters.end(),
                                         [](const Character& c) { return c.non_ascii; });
  if (!any_non_ascii) return plain;
  QrPlan marked = Cheapest(bytes, characters, version, false);
  marked.bits += kEciBits;
  marked.eci = designator;
  return marked.bits < plain.bits ? marked : plain;
}

}  // namespace chartd
