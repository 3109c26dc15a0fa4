-- wrk script for bench/chartd/flood: the program's own request, one after another, on one
-- keep-alive connection, or each on a new connection (with its TLS handshake, as the program
-- asks) when GOOD_NEW_CONNECTION=1; and one machine-readable line: requests/s, median and p99
-- latency in ms (wrk times from the request's first byte: without connecting), errors,
-- answers other than 2xx.
local path = "/chart?cht=qr&chs=150x150&choe=UTF-8&chld=L%7C2&chl=https%3A%2F%2Fexample.com%2F"
local headers = os.getenv("GOOD_NEW_CONNECTION") == "1" and {["Connection"] = "close"} or {}

function request() return wrk.format("GET", path, headers) end

function done(summary, latency, requests)
  local errors = summary.errors.connect + summary.errors.read + summary.errors.write +
                 summary.errors.timeout
  io.write(string.format("GOOD %.1f %.3f %.3f %d %d\n",
    summary.requests / (summary.duration / 1e6), latency:percentile(50) / 1000,
    latency:percentile(99) / 1000, errors, summary.errors.status))
end
