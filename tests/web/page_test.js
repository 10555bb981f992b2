// The web page in headless Chromium (Debian's), driven by puppeteer-core: served by a static
// server of the test's own on the loopback and opened straight from its folder, it draws
// each stamp of a table of cases pixel for pixel as the Linux renderer does, and asks for
// nothing beyond its own files.
//   node page_test.js WEB-FOLDER MARUPO-RENDER
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [folder, renderer] = process.argv.slice(2).map((p) => path.resolve(p));

const kinds = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
function serve() {
  const server = http.createServer((request, response) => {
    const file = path.join(folder, decodeURIComponent(new URL(request.url, "http://x").pathname));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": kinds[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Texts, date, font size and scale, as the page takes them and marupo-render's options.
const cases = [
  { name: "normal preset", top: "○○支部", bottom: "見本花子", date: [2024, 5, 1], size: 10, scale: 1 },
  { name: "large preset", top: "支", bottom: "花", date: [2024, 5, 1], size: 16, scale: 1 },
  { name: "small preset", top: "東京本社", bottom: "山田太郎", date: [2024, 5, 1], size: 8, scale: 1 },
  { name: "ASCII", top: "Sales", bottom: "Yamada", date: [1999, 12, 31], size: 10, scale: 1 },
  { name: "half-width and Latin", top: "ﾏﾙﾎﾟ作成ABC", bottom: "郎部山", date: [2019, 5, 1], size: 10, scale: 1 },
  { name: "characters Windows maps its own way", top: "髙橋～－", bottom: "①∥￢", date: [2024, 5, 1], size: 10, scale: 1 },
  { name: "text off the right edge", top: "○○支部○○支部", bottom: "見本花子見本花子", date: [2024, 5, 1], size: 16, scale: 1 },
  { name: "empty texts", top: "", bottom: "", date: [2024, 5, 1], size: 10, scale: 1 },
  { name: "no preset size", top: "○○支部", bottom: "見本花子", date: [2024, 5, 1], size: 12, scale: 1 },
  { name: "scale 3", top: "営業部", bottom: "山田", date: [2024, 5, 1], size: 10, scale: 3 },
  { name: "scale 8, small", top: "東京本社", bottom: "山田太郎", date: [2024, 5, 1], size: 8, scale: 8 },
];

function linuxPicture(c, file) {
  const [y, m, d] = c.date;
  const date = `${y}-${String(m).padStart(2, "0")}-${String(d).padStart(2, "0")}`;
  execFileSync(renderer, ["--top", c.top, "--bottom", c.bottom, "--date", date, "--font-size",
    String(c.size), "--scale", String(c.scale), "-o", file], { env: { ...process.env, LC_ALL: "C" }, stdio: ["ignore", "ignore", "ignore"] });
  return fs.readFileSync(file).toString("base64");
}

// Differing pixels between the page's stamp and the renderer's PNG, drawn into a canvas.
async function differingPixels(page, c, png) {
  return page.evaluate(async (c, png) => {
    const marupo = await window.marupo;
    const drawn = marupo.draw(c.top, c.bottom, ...c.date, c.size, c.scale);
    const image = new Image();
    image.src = "data:image/png;base64," + png;
    await image.decode();
    const expected = document.createElement("canvas");
    expected.width = image.width;
    expected.height = image.height;
    expected.getContext("2d").drawImage(image, 0, 0);
    if (drawn.width !== image.width || drawn.height !== image.height) return -1;
    const a = drawn.getContext("2d").getImageData(0, 0, drawn.width, drawn.height).data;
    const b = expected.getContext("2d").getImageData(0, 0, drawn.width, drawn.height).data;
    let differing = 0;
    for (let i = 0; i < a.length; i += 4)
      differing += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] ? 1 : 0;
    return differing;
  }, c, png);
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "marupo-web-"));
  const server = await serve();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const args = ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", `--user-data-dir=${path.join(scratch, "profile")}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
  let failures = 0;
  const fail = (message) => {
    failures++;
    console.log("FAILED: " + message);
  };
  try {
    const pictures = cases.map((c, i) => linuxPicture(c, path.join(scratch, `${i}.png`)));
    for (const [where, address, own] of [
      ["served", `${origin}/index.html`, (url) => url.startsWith(origin + "/")],
      ["from its folder", "file://" + path.join(folder, "index.html"), (url) => url.startsWith("file://" + folder + "/")],
    ]) {
      const page = await browser.newPage();
      const foreign = [];
      page.on("request", (request) => {
        const url = request.url();
        if (!own(url) && !url.startsWith("data:")) foreign.push(url);
      });
      page.on("pageerror", (error) => fail(`${where}: the page threw ${error.message}`));
      await page.goto(address, { waitUntil: "load" });
      console.log(`The stamp ${where} (${address}):`);
      for (const [i, c] of cases.entries()) {
        const differing = await differingPixels(page, c, pictures[i]);
        const side = 76 * c.scale;
        console.log(`  ${c.name}: ${differing < 0 ? "a picture of another size" : `${differing} of ${side * side} pixels differ`}`);
        if (differing !== 0) fail(`${where}: ${c.name}`);
      }
      if (foreign.length) fail(`${where}: requests beyond the page's own files: ${foreign.join(" ")}`);
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  if (failures) process.exit(1);
}

main().catch((error) => {
  console.log("FAILED: " + (error.stack || error));
  process.exit(1);
});
