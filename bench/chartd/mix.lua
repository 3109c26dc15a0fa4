-- wrk script for bench/chartd/compare: requests the program's query (150x150, L|2) for a mix
-- of texts, half of them as PNG and half as SVG (chof=svg), or one fixed text as PNG when the
-- environment sets CHART_MIX=fixed, and prints one machine-readable line: requests/s, p50 and
-- p99 latency in ms, errors, non-2xx answers.

local texts = {
  "Hello, World", "https://example.com/", "https://example.com/search?q=qr+code&lang=en#top",
  "二维码生成器", "扫一扫，加我为好友", "中文 English 混合 text 123",
  "WIFI:T:WPA;S:MyNetwork;P:correct horse battery staple;;",
  "mailto:someone@example.org?subject=Hello%20there",
  "tel:+1-202-555-0143", "BEGIN:VCARD\nVERSION:3.0\nN:Doe;John\nTEL:+12025550143\nEND:VCARD",
  "a&b=c#d%e+f g", "The quick brown fox jumps over the lazy dog",
  "0123456789012345678901234567890123456789",
  "https://github.com/example/repository/blob/main/src/some/deep/path/file.cpp#L120-L180",
  "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt",
  "東京都千代田区千代田1-1", "Ünïcödé ßtraße café", "😀 emoji",
  "geo:48.8583,2.2945", "x",
}

local function encode(text)
  return (text:gsub("[^%w%-%._~]", function(c) return string.format("%%%02X", string.byte(c)) end))
end

local paths = {}
local fixed = os.getenv("CHART_MIX") == "fixed"
for i, text in ipairs(texts) do
  -- Append a counter so that every path is distinct, as different users' texts would be.
  for n = 1, (fixed and 1 or 50) do
    local body = fixed and "https://example.com/" or (text .. " " .. n)
    local format = (not fixed and n % 2 == 0) and "&chof=svg" or ""
    paths[#paths + 1] = "/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L|2" .. format .. "&chl=" ..
                        encode(body)
  end
  if fixed then break end
end

local counter = 0
function request()
  counter = counter + 1
  return wrk.format("GET", paths[(counter % #paths) + 1])
end

function done(summary, latency, requests)
  local errors = summary.errors.connect + summary.errors.read + summary.errors.write +
                 summary.errors.timeout
  io.write(string.format("RESULT %.1f %.3f %.3f %d %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, errors, summary.errors.status))
end
