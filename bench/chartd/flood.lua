-- wrk script for bench/chartd/flood: the largest symbols there are (version 40, level H: 1,270
-- bytes of text) on each connection, FLOOD_DELAY_MS apart, and one machine-readable line:
-- requests/s, answers other than 2xx. Every text differs in its last six characters, so that
-- each one is drawn and none comes from chartd's cache of recent answers.
local text = {}
for i = 1, 1264 do text[i] = string.char(97 + (i * 7919) % 26) end
local path = "/chart?cht=qr&chs=547x547&chld=H%7C0&chl=" .. table.concat(text)
local pause = tonumber(os.getenv("FLOOD_DELAY_MS") or "31")
-- Where the counter starts: random, so that runs against the same chartd do not repeat texts.
local random = io.open("/dev/urandom", "rb")
local counter = string.byte(random:read(1)) * 3907 + string.byte(random:read(1))
random:close()

function request()
  counter = (counter + 1) % 1000000
  return wrk.format("GET", path .. string.format("%06d", counter))
end
function delay() return pause end

function done(summary, latency, requests)
  io.write(string.format("FLOOD %.1f %d\n", summary.requests / (summary.duration / 1e6),
                         summary.errors.status))
end
