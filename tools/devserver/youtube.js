'use strict';

// The YouTube stand-in: GET /youtube/iframe_api serves youtube-player.js, a test stand-in for
// YouTube's IFrame player API; each player it makes POSTs a report to /youtube/report, kept here
// for the control API. GET /elsewhere is the page its second link opens.

const fs = require('fs');
const path = require('path');
const { EventEmitter } = require('events');

const SCRIPT_PATH = '/youtube/iframe_api';
const REPORT_PATH = '/youtube/report';
const ELSEWHERE_PATH = '/elsewhere';
const SCRIPT_FILE = path.join(__dirname, 'youtube-player.js');
const MAX_REPORT_BYTES = 64 * 1024;
const REPORT_LIMIT = 1000;

const CORS = {
  'Access-Control-Allow-Origin': '*',
  'Access-Control-Allow-Methods': 'POST',
  'Access-Control-Allow-Headers': 'Content-Type',
};

function reply(res, status, value, extraHeaders = {}) {
  const body = JSON.stringify(value);
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=UTF-8', 'Content-Length': Buffer.byteLength(body),
    ...CORS, ...extraHeaders,
  });
  res.end(body);
}

// Events: 'report' (report).
class YouTubeStandIn extends EventEmitter {
  constructor() {
    super();
    this.baseUrl = ''; // set once the server listens
    this.reports = []; // as posted, oldest first
    this._script = fs.readFileSync(SCRIPT_FILE, 'utf8');
  }

  handles(pathname) {
    return pathname === SCRIPT_PATH || pathname === REPORT_PATH || pathname === ELSEWHERE_PATH;
  }

  handle(req, res, pathname) {
    if (pathname === SCRIPT_PATH) this._serveScript(req, res);
    else if (pathname === REPORT_PATH) this._takeReport(req, res);
    else this._serveElsewhere(req, res);
  }

  script() {
    return this._script.replace("'__DEVSERVER_ORIGIN__'", JSON.stringify(this.baseUrl));
  }

  clear() {
    this.reports.length = 0;
  }

  _serveScript(req, res) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      reply(res, 405, { ok: false, error: 'GET only' }, { Allow: 'GET, HEAD' });
      return;
    }
    const body = Buffer.from(this.script(), 'utf8');
    res.writeHead(200, {
      'Content-Type': 'application/javascript; charset=UTF-8', 'Content-Length': body.length,
      'Cache-Control': 'no-store', 'Access-Control-Allow-Origin': '*',
    });
    res.end(req.method === 'HEAD' ? undefined : body);
  }

  _serveElsewhere(req, res) {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=UTF-8' });
    res.end('<!doctype html><title>Elsewhere</title>' +
      '<p id="elsewhere">Elsewhere: a page of the chatdesk dev server, opened from the stand-in player.</p>\n');
  }

  // The body is read as JSON whatever its Content-Type (the player posts text/plain).
  _takeReport(req, res) {
    if (req.method === 'OPTIONS') {
      res.writeHead(204, CORS);
      res.end();
      return;
    }
    if (req.method !== 'POST') {
      reply(res, 405, { ok: false, error: 'POST a JSON object' }, { Allow: 'POST, OPTIONS' });
      return;
    }
    const chunks = [];
    let size = 0;
    let tooLarge = false;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > MAX_REPORT_BYTES) tooLarge = true;
      else chunks.push(chunk);
    });
    req.on('end', () => {
      if (tooLarge) {
        reply(res, 413, { ok: false, error: 'report too large' });
        return;
      }
      let report;
      try {
        report = JSON.parse(Buffer.concat(chunks).toString('utf8'));
      } catch {
        report = undefined;
      }
      if (report === null || typeof report !== 'object' || Array.isArray(report)) {
        reply(res, 400, { ok: false, error: 'the report must be a JSON object' });
        return;
      }
      this.reports.push(report);
      if (this.reports.length > REPORT_LIMIT) this.reports.shift();
      this.emit('report', report);
      reply(res, 200, { ok: true });
    });
  }
}

module.exports = { YouTubeStandIn, SCRIPT_PATH, REPORT_PATH, ELSEWHERE_PATH };
