-- wrk script for bench/chartd/compare: requests the program's query (150x150, L|2) for a mix
-- of texts (mix-texts.txt, "\n" in a line standing for a line break), half of them as PNG and
-- half as SVG (chof=svg), or one fixed text as PNG when the environment sets CHART_MIX=fixed,
-- and prints one machine-readable line: requests/s, p50 and p99 latency in ms, errors, non-2xx
-- answers.

local function encode(text)
  return (text:gsub("[^%w%-%._~]", function(c) return string.format("%%%02X", string.byte(c)) end))
end

local prefix = "/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L|2"
local fixed = os.getenv("CHART_MIX") == "fixed"
local texts = {}
local folder = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
for line in io.lines(folder .. "mix-texts.txt") do texts[#texts + 1] = line:gsub("\\n", "\n") end

-- Every varied request is a text with a number never asked before, as different users' texts
-- would be, so that none is answered from a cache; the numbers start at random, so that runs
-- against the same server do not repeat each other's.
local random = io.open("/dev/urandom", "rb")
local counter = (string.byte(random:read(1)) * 256 + string.byte(random:read(1))) * 1000
random:close()

function request()
  if fixed then return wrk.format("GET", prefix .. "&chl=" .. encode("https://example.com/")) end
  counter = counter + 1
  local text = texts[counter % #texts + 1] .. " " .. counter
  local format = counter % 2 == 0 and "&chof=svg" or ""
  return wrk.format("GET", prefix .. format .. "&chl=" .. encode(text))
end

function done(summary, latency, requests)
  local errors = summary.errors.connect + summary.errors.read + summary.errors.write +
                 summary.errors.timeout
  io.write(string.format("RESULT %.1f %.3f %.3f %d %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, errors, summary.errors.status))
end
