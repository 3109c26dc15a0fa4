// The peer for bench/chartd/compare: a minimal Node.js HTTPS server that answers the same
// /chart query with the npm package "qrcode" (width from chs, margin 2, level L): a PNG from
// toBuffer, or with chof=svg an SVG from toString.
// Usage: node node_peer.js CERT KEY; prints "serving https://127.0.0.1:PORT" when ready.
'use strict';
const fs = require('fs');
const https = require('https');
const QRCode = require('qrcode');

const [cert, key] = process.argv.slice(2);

// Splits the raw query and form-decodes it ("+" is a space), as chartd does.
function parseQuery(query) {
  const values = {};
  for (const pair of query.split('&')) {
    if (!pair) continue;
    const eq = pair.indexOf('=');
    const name = eq < 0 ? pair : pair.slice(0, eq);
    values[name] = eq < 0 ? '' : decodeURIComponent(pair.slice(eq + 1).replace(/\+/g, ' '));
  }
  return values;
}

function fail(res, status, text) {
  res.writeHead(status, {'Content-Type': 'text/plain; charset=utf-8'});
  res.end(text + '\n');
}

const server = https.createServer({cert: fs.readFileSync(cert), key: fs.readFileSync(key)},
  (req, res) => {
    const question = req.url.indexOf('?');
    const path = question < 0 ? req.url : req.url.slice(0, question);
    if (path !== '/chart') return fail(res, 404, 'not found');
    let query;
    try {
      query = parseQuery(question < 0 ? '' : req.url.slice(question + 1));
    } catch (e) {
      return fail(res, 400, 'bad percent-escape');
    }
    const size = /^(\d+)x(\d+)$/.exec(query.chs || '');
    if (query.cht !== 'qr' || !size || !query.chl) return fail(res, 400, 'bad query');
    const options = {width: Number(size[1]), margin: 2, errorCorrectionLevel: 'L'};
    const svg = query.chof === 'svg';
    const draw = svg ? QRCode.toString.bind(QRCode) : QRCode.toBuffer.bind(QRCode);
    draw(query.chl, svg ? {...options, type: 'svg'} : options, (error, picture) => {
      if (error) return fail(res, 400, String(error.message));
      res.writeHead(200, {'Content-Type': svg ? 'image/svg+xml' : 'image/png',
                          'Cache-Control': 'public, max-age=31536000, immutable'});
      res.end(picture);
    });
  });
server.keepAliveTimeout = 10000;
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`serving https://127.0.0.1:${server.address().port}\n`);
});
