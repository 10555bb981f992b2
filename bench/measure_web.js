// Figures of the web page in Debian's headless Chromium, served on the loopback: its weight,
// raw and compressed; from navigation to the window on a cold load (a new profile, nothing
// cached) and to the first stamp, the button pressed as soon as the window is there; and a
// repaint of the stamp in the page. Medians of RUNS runs.
//   NODE_PATH=$(sh scripts/web-puppeteer) node bench/measure_web.js WEB-FOLDER [RUNS]
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const folder = path.resolve(process.argv[2]);
const runs = Number(process.argv[3] || 7);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function serve() {
  const kinds = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = http.createServer((request, response) => {
    const file = path.join(folder, new URL(request.url, "http://x").pathname);
    if (!file.startsWith(folder) || !fs.existsSync(file)) return response.writeHead(404).end();
    response.writeHead(200, { "Content-Type": kinds[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function main() {
  let raw = 0;
  let compressed = 0;
  for (const name of fs.readdirSync(folder)) {
    if (!/\.(html|js|css)$/.test(name)) continue;
    const bytes = fs.readFileSync(path.join(folder, name));
    raw += bytes.length;
    compressed += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  const server = await serve();
  const address = `http://127.0.0.1:${server.address().port}/index.html`;
  const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const toWindow = [];
  const toStamp = [];
  const repaint = [];
  for (let i = 0; i < runs; i++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "marupo-bench-"));
    const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
      args: [...args, `--user-data-dir=${profile}`] });
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      // The window's button pressed as soon as it is there, and the stamp seen painted.
      new MutationObserver((changes, observer) => {
        const button = document.querySelector(".marupo-button");
        const form = document.querySelector(".marupo-form");
        if (!button || !form || form.style.display === "none") return;
        observer.disconnect();
        window.marupoWindowAt = performance.now();
        button.click();
        const image = document.querySelector(".marupo-image");
        window.marupoStampAt = image.width > 0 ? performance.now() : -1;
      }).observe(document, { subtree: true, childList: true, attributes: true });
    });
    await page.goto(address, { waitUntil: "load" });
    await page.waitForFunction(() => window.marupoStampAt !== undefined, { timeout: 30000 });
    const [windowAt, stampAt] = await page.evaluate(() => [window.marupoWindowAt, window.marupoStampAt]);
    toWindow.push(windowAt);
    toStamp.push(stampAt);
    repaint.push(await page.evaluate(async () => {
      const marupo = await window.marupo;
      marupo.draw("○○支部", "見本花子", 2024, 5, 1, 10, 1);
      const start = performance.now();
      const times = 200;
      for (let n = 0; n < times; n++) marupo.draw("○○支部", "見本花子", 2024, 5, 1, 10, 1);
      return (performance.now() - start) / times;
    }));
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  server.close();
  console.log("| the web page | figure |");
  console.log("|---|---|");
  console.log(`| weight: the page's files (index.html, page.js, page.css, marupo.js, face.js) | ${(raw / 1e6).toFixed(2)} MB, ${(compressed / 1e6).toFixed(2)} MB gzipped |`);
  console.log(`| navigation to the window, cold | ${median(toWindow).toFixed(0)} ms |`);
  console.log(`| navigation to the first stamp, cold | ${median(toStamp).toFixed(0)} ms |`);
  console.log(`| a repaint in the page (the stamp drawn and handed to a canvas) | ${median(repaint).toFixed(3)} ms |`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
