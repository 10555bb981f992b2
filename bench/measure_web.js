// Figures of the web page in Debian's headless Chromium, served on the loopback: its weight,
// raw and compressed; from navigation to the window on a cold load (a new profile, nothing
// cached) and to the first stamp, the button pressed as soon as the window is there; and a
// repaint of the stamp in the page; a document of 1 MB and one of 50 MB stamped in the page.
// Medians of RUNS runs.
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

// A document of one page whose content is padded out to so many megabytes.
function paddedDocument(megabytes) {
  const padding = "%".padEnd(99, "x") + "\n";
  const content = "0 0 1 rg 100 300 200 60 re f\n" + padding.repeat(Math.floor(megabytes * 1e6 / 100));
  const bodies = ["<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << >> >>",
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`];
  let pdf = "%PDF-1.7\n";
  const offsets = bodies.map((body, i) => { const at = pdf.length; pdf += `${i + 1} 0 obj\n${body}\nendobj\n`; return at; });
  const table = pdf.length;
  pdf += "xref\n0 5\n0000000000 65535 f \n" + offsets.map((at) => `${String(at).padStart(10, "0")} 00000 n \n`).join("");
  pdf += `trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n${table}\n%%EOF\n`;
  return Buffer.from(pdf, "latin1");
}

async function main() {
  // The page's own files, and apart from them the PDF module, which only a document brings.
  const weigh = (names) => names.reduce(([raw, packed], name) => {
    const bytes = fs.readFileSync(path.join(folder, name));
    return [raw + bytes.length, packed + zlib.gzipSync(bytes, { level: 9 }).length];
  }, [0, 0]);
  const [raw, compressed] = weigh(["index.html", "page.js", "pdf_page.js", "page.css", "marupo.js", "face.js"]);
  const [pdfRaw, pdfCompressed] = weigh(["marupo-pdf.js", "pdf.js", "pdf.worker.js"]);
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
  // The stamp on a PDF page in the page: a document of 1 MB and one of 50 MB, made in the
  // page (one page, its content a stream padded out), stamped by the PDF module.
  const stamping = {};
  {
    const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
    const page = await browser.newPage();
    await page.goto(address, { waitUntil: "load" });
    for (const megabytes of [1, 50]) {
      stamping[megabytes] = await page.evaluate(async (pdf, runs) => {
        const marupo = await window.marupo;
        const bytes = Uint8Array.from(atob(pdf), (c) => c.charCodeAt(0));
        const times = [];
        for (let n = 0; n < runs; n++) {
          const start = performance.now();
          const blob = await marupo.stampPdf(bytes, { topText: "営業部", bottomText: "山田", date: [2024, 5, 1],
            fontSize: 10, page: 1, x: 150, y: 20, size: 20.1 });
          times.push(performance.now() - start);
          if (blob.size <= bytes.length) throw new Error("nothing appended");
        }
        return { times, memory: await marupo.pdfMemory(), size: bytes.length };
      }, paddedDocument(megabytes).toString("base64"), megabytes > 10 ? 3 : runs);
    }
    // From a click on 押印して保存 to the stamped file on the disk, for the same documents
    // opened in the page's viewer.
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "marupo-bench-downloads-"));
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    for (const megabytes of [1, 50]) {
      const pdf = paddedDocument(megabytes);
      const name = `bench-${megabytes}.pdf`;
      const document = path.join(downloads, name);
      fs.writeFileSync(document, pdf);
      await page.$eval("#marupo-status", (status) => { status.textContent = ""; });
      await (await page.$("#marupo-pdf-file")).uploadFile(document);
      await page.waitForFunction((n) => document.getElementById("marupo-status").textContent.startsWith(n), { timeout: 120000 }, name);
      const box = await (await page.$(".marupo-pdf-page")).boundingBox();
      await page.mouse.click(box.x + 300, box.y + 120);
      const saved = path.join(downloads, `bench-${megabytes}（押印済み）.pdf`);
      const start = Date.now();
      await page.click("#marupo-pdf-save");
      while (!(fs.existsSync(saved) && fs.statSync(saved).size > pdf.length)) await new Promise((r) => setTimeout(r, 5));
      stamping[megabytes].toFile = Date.now() - start;
      await page.waitForFunction(() => document.getElementById("marupo-status").textContent.includes("保存しました"), { timeout: 120000 });
    }
    fs.rmSync(downloads, { recursive: true, force: true });
    await browser.close();
  }
  server.close();
  console.log("| the web page | figure |");
  console.log("|---|---|");
  console.log(`| weight of what the page loads (index.html, page.js, pdf_page.js, page.css, marupo.js, face.js) | ${(raw / 1e6).toFixed(2)} MB, ${(compressed / 1e6).toFixed(2)} MB gzipped |`);
  console.log(`| what a document brings: the PDF module and the viewer (marupo-pdf.js, pdf.js, pdf.worker.js) | ${(pdfRaw / 1e6).toFixed(2)} MB, ${(pdfCompressed / 1e6).toFixed(2)} MB gzipped |`);
  console.log(`| navigation to the window, cold | ${median(toWindow).toFixed(0)} ms |`);
  console.log(`| navigation to the first stamp, cold | ${median(toStamp).toFixed(0)} ms |`);
  console.log(`| a repaint in the page (the stamp drawn and handed to a canvas) | ${median(repaint).toFixed(3)} ms |`);
  console.log(`| a 1 MB document stamped in the page (the first time with the PDF module's loading) | ${stamping[1].times[0].toFixed(0)} ms, then ${median(stamping[1].times.slice(1)).toFixed(0)} ms |`);
  console.log(`| a 50 MB document stamped in the page | ${median(stamping[50].times).toFixed(0)} ms |`);
  console.log(`| a click on 押印して保存 to the stamped file on the disk, 1 MB / 50 MB | ${stamping[1].toFile} ms / ${stamping[50].toFile} ms |`);
  console.log(`| the PDF module's memory after the 50 MB document | ${(stamping[50].memory / 1e6).toFixed(0)} MB, ${(stamping[50].memory / stamping[50].size).toFixed(2)} times the file |`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
