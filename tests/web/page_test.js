// The web page in headless Chromium (Debian's), driven by puppeteer-core: served by a static
// server of the test's own on the loopback and opened straight from its folder, it draws
// each stamp of a table of cases pixel for pixel as the Linux renderer does, and asks for
// nothing beyond its own files. Its window, as a user has it: the menu's sizes, typing,
// pasting and an input method's composition within the field's bytes, the date, the button
// that shows the stamp and puts it on the clipboard, and the texts and size back after a
// reload.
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
  { name: "the era's first day", top: "営業部", bottom: "山田", date: [2019, 5, 1], size: 10, scale: 1, pattern: "gge年m月d日" },
  { name: "the era's initial", top: "総務部", bottom: "吉田", date: [1989, 1, 8], size: 8, scale: 2, pattern: "gg.ee.mm.dd" },
  { name: "scale 8, small", top: "東京本社", bottom: "山田太郎", date: [2024, 5, 1], size: 8, scale: 8 },
];

// Installed in each page before its own scripts, through the browser and not the page (whose
// policy allows no script of a test's): how many of a canvas's pixels differ from a PNG's.
function installComparison() {
  // A PNG's pixels in a canvas of their own.
  window.marupoTestCanvasOf = async (png) => {
    const image = new Image();
    image.src = "data:image/png;base64," + png;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext("2d").drawImage(image, 0, 0);
    return canvas;
  };
  window.marupoTestDiffering = async (canvas, png) => {
    const expected = await window.marupoTestCanvasOf(png);
    if (canvas.width !== expected.width || canvas.height !== expected.height) return -1;
    const a = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const b = expected.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < a.length; i += 4)
      differing += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] ? 1 : 0;
    return differing;
  };
}

function linuxPicture(c, file) {
  const [y, m, d] = c.date;
  const date = `${y}-${String(m).padStart(2, "0")}-${String(d).padStart(2, "0")}`;
  const pattern = c.pattern ? ["--date-format", c.pattern] : [];
  execFileSync(renderer, ["--top", c.top, "--bottom", c.bottom, "--date", date, "--font-size",
    String(c.size), "--scale", String(c.scale), ...pattern, "-o", file],
    { env: { ...process.env, LC_ALL: "C" }, stdio: ["ignore", "ignore", "ignore"] });
  return fs.readFileSync(file).toString("base64");
}

// Differing pixels between the page's stamp and the renderer's PNG.
async function differingPixels(page, c, png) {
  return page.evaluate(async (c, png) => {
    const marupo = await window.marupo;
    return window.marupoTestDiffering(marupo.draw(c.top, c.bottom, ...c.date, c.size, c.scale, c.pattern), png);
  }, c, png);
}

// The window, on the served page: the steps of a user, each checked.
async function useTheWindow(browser, origin, scratch, fail) {
  await browser.defaultBrowserContext().overridePermissions(origin,
    ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(installComparison);
  page.on("pageerror", (error) => fail(`the window: the page threw ${error.message}`));
  page.on("dialog", (dialog) => {
    fail(`the window: a box said ${dialog.message()}`);
    dialog.dismiss();
  });
  await page.goto(`${origin}/index.html`, { waitUntil: "load" });
  await page.evaluate(() => window.marupo);
  await page.bringToFront();
  const expect = (what, found, wanted) => {
    const same = JSON.stringify(found) === JSON.stringify(wanted);
    console.log(`  ${what}: ${same ? "as it should be" : `${JSON.stringify(found)}, not ${JSON.stringify(wanted)}`}`);
    if (!same) fail(`the window: ${what}`);
  };
  const fields = () => page.$$eval(".marupo-edit", (edits) => edits.map((e) => e.value));
  // What a click on the page's link downloads, in a folder of the test's.
  const downloads = path.join(scratch, "downloads");
  fs.mkdirSync(downloads);
  const browserSession = await browser.target().createCDPSession();
  await browserSession.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  const downloaded = async (link, name) => {
    const file = path.join(downloads, name);
    fs.rmSync(file, { force: true });
    await page.click(link);
    for (let waited = 0; !fs.existsSync(file) && waited < 10000; waited += 100)
      await new Promise((resolve) => setTimeout(resolve, 100));
    return file;
  };
  console.log("The window:");
  expect("the first run's texts", await fields(), ["○○支部", "見本花子"]);

  // A size from the menu of either field, for both.
  const choose = async (field, item) => {
    const edits = await page.$$(".marupo-edit");
    await edits[field].click({ button: "right" });
    const items = await page.$$(".marupo-menu-item");
    await items[item].click();
  };
  await choose(1, 0);
  const sizes = () => page.$$eval(".marupo-edit", (edits) => edits.map((e) => e.style.fontSize));
  const large = await sizes();
  await choose(0, 1);
  const normal = await sizes();
  expect("the large size from the menu makes both fields larger",
    Number.parseFloat(large[0]) > Number.parseFloat(normal[0]) && large[0] === large[1], true);

  // The normal size takes 8 bytes of code page 932 a field: four full-width characters.
  const edits = await page.$$(".marupo-edit");
  const replaceWith = async (field, type) => {
    await edits[field].click({ clickCount: 3 });
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    await type();
  };
  await replaceWith(0, () => page.keyboard.type("東京本社支店"));
  expect("typing stops at the field's bytes", (await fields())[0], "東京本社");
  await replaceWith(0, () => page.keyboard.type("営業😀部ABCDEFG"));
  expect("a character code page 932 cannot hold is left out", (await fields())[0], "営業部AB");
  expect("and the page says why", (await page.$eval("#marupo-status", (s) => s.textContent)).includes("「😀」"), true);
  const session = await page.target().createCDPSession();
  await replaceWith(1, async () => {
    await session.send("Input.imeSetComposition", { text: "やまだはなこさん", selectionStart: 8, selectionEnd: 8 });
    await session.send("Input.insertText", { text: "山田花子さん" });
  });
  expect("an input method's composition is cut as one edit", (await fields())[1], "山田花子");
  await page.evaluate(() => navigator.clipboard.writeText("経理課第二係"));
  await replaceWith(1, async () => {
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyV");
    await page.keyboard.up("Control");
  });
  expect("a paste is cut to the field's bytes", (await fields())[1], "経理課第");

  // The date typed into the date field, its parts in the order of the browser's locale,
  // then the button: the stamp beside the mock-up and on the clipboard.
  const order = await page.evaluate(() => new Intl.DateTimeFormat(undefined, { year: "numeric",
    month: "2-digit", day: "2-digit" }).formatToParts(new Date(2001, 10, 22))
    .map((part) => part.type).filter((type) => type !== "literal"));
  const box = await (await page.$(".marupo-date")).boundingBox();
  await page.mouse.click(box.x + 4, box.y + box.height / 2);
  await page.keyboard.type(order.map((part) => ({ year: "2024", month: "05", day: "01" })[part]).join(""));
  expect("the date typed into the date field", await page.$eval(".marupo-date", (d) => d.value), "2024-05-01");
  await page.click(".marupo-button");
  await page.waitForFunction(() => document.getElementById("marupo-status").textContent.includes("クリップボード"));
  const expected = linuxPicture({ top: "営業部AB", bottom: "経理課第", date: [2024, 5, 1], size: 10, scale: 1 },
    path.join(scratch, "window.png"));
  expect("the stamp beside the mock-up, as marupo-render draws it",
    await page.evaluate((png) => window.marupoTestDiffering(document.querySelector(".marupo-image"), png),
      expected), 0);
  expect("the status line", await page.$eval("#marupo-status", (s) => s.textContent), "クリップボードにコピーしました。");
  expect("the clipboard's picture", await page.evaluate(async (png) => {
    const items = await navigator.clipboard.read();
    if (items.length !== 1 || !items[0].types.includes("image/png")) return "no PNG";
    const bitmap = await createImageBitmap(await items[0].getType("image/png"));
    const canvas = document.createElement("canvas");
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    canvas.getContext("2d").drawImage(bitmap, 0, 0);
    return window.marupoTestDiffering(canvas, png);
  }, expected), 0);

  // The stamp downloaded: a PNG at a scale, with its density, and SVG shapes, as
  // marupo-render writes them.
  await page.select("#marupo-png-scale", "3");
  const png = fs.readFileSync(await downloaded("#marupo-save-png", "marupo.png"));
  const options = { top: "営業部AB", bottom: "経理課第", date: [2024, 5, 1], size: 10, scale: 3 };
  const expectedPng = Buffer.from(linuxPicture(options, path.join(scratch, "window-3.png")), "base64");
  expect("the PNG's pixels at scale 3", await page.evaluate(async (png, wanted) =>
    window.marupoTestDiffering(await window.marupoTestCanvasOf(png), wanted),
  png.toString("base64"), expectedPng.toString("base64")), 0);
  const density = (bytes) => {
    const at = bytes.indexOf("pHYs");
    return at < 0 ? "none" : bytes.subarray(at + 4, at + 13).toString("hex");
  };
  expect("the PNG's density", density(png), density(expectedPng));
  const svg = fs.readFileSync(await downloaded("#marupo-save-svg", "marupo.svg"));
  execFileSync(renderer, ["--top", options.top, "--bottom", options.bottom, "--date", "2024-05-01",
    "-o", path.join(scratch, "window.svg")], { env: { ...process.env, LC_ALL: "C" } });
  expect("the SVG, byte for byte marupo-render's", svg.equals(fs.readFileSync(path.join(scratch, "window.svg"))), true);

  // The texts and the size come back after a reload.
  await page.reload({ waitUntil: "load" });
  await page.evaluate(() => window.marupo);
  expect("the texts after a reload", await fields(), ["営業部AB", "経理課第"]);
  expect("the size after a reload", await sizes(), normal);

  // The settings file saved from the page is the file that the renderers, marupo-render.exe
  // under Wine among them, read as the window's.
  const saved = await downloaded("#marupo-save-settings", "marupo.ini");
  const bytes = fs.existsSync(saved) ? fs.readFileSync(saved) : Buffer.alloc(0);
  expect("the saved file's lines", bytes.toString("latin1").replace(/=[^\r]*/g, "=").split("\r\n"),
    ["[Marupo]", "GC=", "Name=", "FontSize=", ""]);
  const fromSettings = (program, file, output) => {
    try {
      execFileSync(program[0], [...program.slice(1), "--from-settings", file, "--date", "2024-05-01",
        "-o", output], { stdio: ["ignore", "ignore", "pipe"] });
    } catch (error) {
      fail(`the window: ${program.join(" ")} could not read the saved file: ${error.stderr}`);
    }
    return fs.existsSync(output) ? fs.readFileSync(output).toString("base64") : "";
  };
  expect("the saved file, read by marupo-render", fromSettings([renderer], saved,
    path.join(scratch, "from-settings.png")), expected);
  const win32 = process.env.MARUPO_WIN32_BUILD;
  if (win32) {
    const onZ = (file) => "Z:" + file.replace(/\//g, "\\");
    const windowsPng = path.join(scratch, "from-settings-windows.png");
    fromSettings(["sh", path.join(__dirname, "../../scripts/wine/run"), path.join(win32, "cli/marupo-render.exe")],
      onZ(saved), onZ(windowsPng));
    const windows = fs.existsSync(windowsPng) ? fs.readFileSync(windowsPng).toString("base64") : "";
    expect("the saved file, read by marupo-render.exe under Wine", windows === "" ? "no picture" :
      await page.evaluate(async (png, wanted) =>
        window.marupoTestDiffering(await window.marupoTestCanvasOf(png), wanted), windows, expected), 0);
  } else {
    console.log("  the saved file under Wine: skipped, MARUPO_WIN32_BUILD names no Windows build");
  }

  // A file that the Windows program wrote, taken in place of the page's: the window reads it.
  const input = await page.$("#marupo-settings-file");
  await Promise.all([page.waitForNavigation({ waitUntil: "load" }),
    input.uploadFile(path.join(__dirname, "../data/windows-written.ini"))]);
  await page.evaluate(() => window.marupo);
  expect("the texts of a file of the Windows program's", await fields(), ["○○支部", "見本花子"]);
  expect("its size", await sizes(), large);
  await page.close();

  // A first run's settings as the page writes them: the very bytes that marupo.exe writes
  // (tests/data/windows-written.ini, the large size of the first run's texts).
  const context = await browser.createBrowserContext();
  const first = await context.newPage();
  await first.goto(`${origin}/index.html`, { waitUntil: "load" });
  await first.evaluate(() => window.marupo);
  await (await first.$$(".marupo-edit"))[0].click({ button: "right" });
  await (await first.$$(".marupo-menu-item"))[0].click();
  await first.click(".marupo-button");
  expect("a first run's file, byte for byte the Windows program's",
    await first.evaluate(() => Array.from(window.localStorage.getItem("marupo.ini") || "",
      (c) => c.charCodeAt(0))),
    Array.from(fs.readFileSync(path.join(__dirname, "../data/windows-written.ini"))));
  await context.close();

  // A browser that keeps nothing for the page (its storage full or turned off) and refuses
  // the clipboard: the box says that the settings could not be written, and the status line
  // that the clipboard refused, with the picture to save instead.
  const refusing = await browser.newPage();
  await refusing.evaluateOnNewDocument(() => {
    Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
    navigator.clipboard.write = () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError"));
  });
  const boxes = [];
  refusing.on("dialog", (dialog) => {
    boxes.push(dialog.message());
    dialog.accept();
  });
  await refusing.goto(`${origin}/index.html`, { waitUntil: "load" });
  await refusing.evaluate(() => window.marupo);
  await refusing.click(".marupo-button");
  await refusing.waitForFunction(() => document.getElementById("marupo-status").textContent.includes("クリップボード"));
  expect("storage that refuses: the box", boxes, ["マルポ\n\nmarupo.ini に書き込めません."]);
  expect("a clipboard that refuses: the status line says so and offers the picture",
    await refusing.$eval("#marupo-status", (s) => [s.textContent.includes("許しませんでした"),
      s.querySelector("a[download='marupo.png']") !== null]), [true, true]);
  await refusing.close();
}

// A one-page document of the test's own, its cross-reference table counted as it goes: the
// page's own entries given (box, rotation).
// The catalogue's own entries and more objects, from object 5, may be given too.
function onePage(pageEntries, catalogEntries = "", more = []) {
  return onePageWithContent(pageEntries, "0 0 1 RG 6 w 0 0 2000 2000 re S 0 0 1 rg 100 300 200 60 re f",
    catalogEntries, more);
}
function onePageWithContent(pageEntries, drawing, catalogEntries = "", more = []) {
  const bodies = [`<< /Type /Catalog /Pages 2 0 R ${catalogEntries}>>`, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    `<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << >> ${pageEntries} >>`];
  bodies.push(`<< /Length ${drawing.length} >>\nstream\n${drawing}\nendstream`, ...more);
  let pdf = "%PDF-1.7\n";
  const offsets = bodies.map((body, i) => {
    const at = pdf.length;
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return at;
  });
  const table = pdf.length;
  pdf += `xref\n0 ${bodies.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) pdf += `${String(at).padStart(10, "0")} 00000 n \n`;
  pdf += `trailer\n<< /Size ${bodies.length + 1} /Root 1 0 R >>\nstartxref\n${table}\n%%EOF\n`;
  return Buffer.from(pdf, "latin1");
}

// The stamp on PDF pages in the page, by its PDF module: for a table of documents, the same
// bytes as marupo-render --into writes with the time of stamping fixed, every one an update
// of its document that qpdf finds sound; the signed one still valid; a refusal in the same
// words, and nothing made.
async function stampDocuments(browser, origin, scratch, fail) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => fail(`PDF pages: the page threw ${error.message}`));
  await page.goto(`${origin}/index.html`, { waitUntil: "load" });
  await page.evaluate(() => window.marupo);
  console.log("The stamp on PDF pages, in the page and by marupo-render --into:");
  const file = (name, bytes) => {
    const at = path.join(scratch, name);
    fs.writeFileSync(at, bytes);
    return at;
  };
  const run = (command, options = {}) => execFileSync("sh", ["-c", command], { stdio: ["ignore", "pipe", "pipe"], ...options });
  const a4 = "/MediaBox [0 0 595 842]";
  const plain = file("plain.pdf", onePage(a4));
  run(`qpdf --object-streams=generate --rotate=+90 '${plain}' '${path.join(scratch, "streams.pdf")}'`);
  let signed = null;
  try {
    const nss = `sql:${scratch}/nss`;
    fs.mkdirSync(path.join(scratch, "nss"));
    run(`certutil -N -d ${nss} --empty-password`);
    run(`openssl req -x509 -newkey rsa:2048 -nodes -keyout ${scratch}/key.pem -out ${scratch}/cert.pem -days 2 -subj '/CN=Marupo Test Signer' 2>/dev/null`);
    run(`openssl pkcs12 -export -inkey ${scratch}/key.pem -in ${scratch}/cert.pem -name signer -out ${scratch}/signer.p12 -passout pass:`);
    run(`pk12util -i ${scratch}/signer.p12 -d ${nss} -W ''`);
    run(`pdfsig -add-signature -nssdir ${nss} -nick signer '${plain}' '${scratch}/signed.pdf'`);
    signed = { file: path.join(scratch, "signed.pdf"), nss };
  } catch (error) {
    fail(`PDF pages: the signed document could not be made: ${error.stderr || error}`);
  }
  // Certified against any change (DocMDP at level 1).
  const certified = onePage(a4, "/Perms << /DocMDP 5 0 R >> ", ["<< /Type /Sig /Filter /Adobe.PPKLite " +
    "/Reference [<< /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type /TransformParams /P 1 /V /1.2 >> >>] >>"]);
  const cases = [
    { name: "a plain page", file: plain, at: [150, 20] },
    { name: "turned 90", file: file("turned-90.pdf", onePage(a4 + " /Rotate 90")), at: [250, 20] },
    { name: "turned 270", file: file("turned-270.pdf", onePage(a4 + " /Rotate 270")), at: [10, 150] },
    { name: "a crop box", file: file("crop.pdf", onePage("/MediaBox [0 0 700 900] /CropBox [50 40 645 882]")), at: [150, 20] },
    { name: "object streams, turned", file: path.join(scratch, "streams.pdf"), at: [100, 50] },
    { name: "flattened", file: plain, at: [30, 40], flatten: true },
    { name: "a certified document", file: file("certified.pdf", certified), at: [10, 10], refused: "certification" },
  ];
  if (signed) cases.push({ name: "signed", file: signed.file, at: [150, 20], signed });
  const epoch = "1714521600";
  for (const c of cases) {
    const document = fs.readFileSync(c.file);
    const stamped = await page.evaluate(async (bytes, request) => {
      const marupo = await window.marupo;
      try {
        const blob = await marupo.stampPdf(Uint8Array.from(atob(bytes), (ch) => ch.charCodeAt(0)), request);
        const array = new Uint8Array(await blob.arrayBuffer());
        let text = "";
        for (let i = 0; i < array.length; i += 8192) text += String.fromCharCode(...array.subarray(i, i + 8192));
        return { bytes: btoa(text) };
      } catch (error) {
        return { refused: error.message };
      }
    }, document.toString("base64"), { topText: "営業部", bottomText: "山田", date: [2024, 5, 1], fontSize: 10,
      page: 1, x: c.at[0], y: c.at[1], size: 20.1, flatten: !!c.flatten, opaque: false, sourceDateEpoch: epoch });
    const output = path.join(scratch, "linux.pdf");
    fs.rmSync(output, { force: true });
    let linux = { status: 0, errors: "" };
    try {
      execFileSync(renderer, ["--top", "営業部", "--bottom", "山田", "--date", "2024-05-01", "--into", c.file,
        "--at", c.at.join(","), ...(c.flatten ? ["--flatten"] : []), "-o", output],
      { env: { ...process.env, LC_ALL: "C", SOURCE_DATE_EPOCH: epoch }, stdio: ["ignore", "ignore", "pipe"] });
    } catch (error) {
      linux = { status: error.status, errors: String(error.stderr) };
    }
    let verdict;
    if (c.refused) {
      const reason = linux.errors.trim().replace(`marupo-render: --into ${c.file}: `, "");
      verdict = stamped.refused === reason && reason.includes(c.refused) ? "refused in marupo-render's words" :
        `${JSON.stringify(stamped)} beside ${reason}`;
    } else if (!stamped.bytes) {
      verdict = `refused: ${stamped.refused}`;
    } else {
      const bytes = Buffer.from(stamped.bytes, "base64");
      const checks = [];
      if (!fs.existsSync(output) || !bytes.equals(fs.readFileSync(output))) checks.push("not marupo-render's bytes");
      if (!bytes.subarray(0, document.length).equals(document)) checks.push("not an update of the document");
      const written = file("page.pdf", bytes);
      try {
        run(`qpdf --check '${written}'`);
      } catch (error) {
        checks.push("qpdf --check: " + error.stdout);
      }
      if (c.signed && !run(`pdfsig -nssdir ${c.signed.nss} '${written}' 2>/dev/null || true`).toString()
        .includes("Signature is Valid")) checks.push("the signature no longer valid");
      verdict = checks.length ? checks.join("; ") : `the same ${bytes.length} bytes, sound${c.signed ? ", still signed" : ""}`;
      if (checks.length) verdict = "FAILED " + verdict;
    }
    const good = verdict.startsWith("the same") || verdict === "refused in marupo-render's words";
    console.log(`  ${c.name}: ${verdict}`);
    if (!good) fail(`PDF pages: ${c.name}`);
  }
  await page.close();
}

// The document in the page's viewer, as a user has it: opened, a click on the page where
// the stamp goes, 押印して保存. The saved file is what marupo-render --into writes at the
// place the click gave (the time of stamping and the name it derives apart), sound, and
// poppler finds the stamp where it was shown; a refusal is said in the page, and nothing
// saved.
async function stampByClicking(browser, origin, scratch, fail) {
  const downloads = path.join(scratch, "viewer-downloads");
  fs.mkdirSync(downloads);
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(installComparison);
  // A Japanese browser, whose user reads the refusals in Japanese.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, "languages", { get: () => ["ja-JP", "ja"] });
  });
  page.on("pageerror", (error) => fail(`the viewer: the page threw ${error.message}`));
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(origin + "/") && !/^(data|blob):/.test(url))
      fail(`the viewer: a request beyond the page's own files: ${url}`);
  });
  await page.setViewport({ width: 1200, height: 1400 });
  const session = await browser.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.goto(`${origin}/index.html`, { waitUntil: "load" });
  await page.evaluate(() => window.marupo);
  const inputs = await page.evaluate(async () => (await window.marupo).windowInputs());
  const date = inputs.date.map((n, i) => String(n).padStart(i ? 2 : 4, "0")).join("-");
  console.log("The document in the page's viewer, stamped by a click:");
  // A document dropped onto the page opens as one chosen does.
  await page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], "dropped.pdf",
      { type: "application/pdf" }));
    document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, onePage("/MediaBox [0 0 595 842]").toString("base64"));
  await page.waitForFunction(() => document.getElementById("marupo-status").textContent.startsWith("dropped.pdf"));
  const dropped = await page.$$eval(".marupo-pdf-page", (pages) => pages.length);
  console.log(`  a document dropped onto the page: ${dropped === 1 ? "opened, its page shown" : `${dropped} pages shown`}`);
  if (dropped !== 1) fail("the viewer: a dropped document");
  const a4 = "/MediaBox [0 0 595 842]";
  const two = path.join(scratch, "two-pages.pdf");
  execFileSync("qpdf", ["--empty", "--pages", path.join(scratch, "plain.pdf"), path.join(scratch, "turned-90.pdf"), "--", two]);
  const twoPages = fs.readFileSync(two);
  // A page whose content is padded out to 50 MB.
  const large = (() => {
    const drawing = "0 0 1 RG 6 w 0 0 2000 2000 re S 0 0 1 rg 100 300 200 60 re f";
    const padded = drawing + "\n" + ("%".padEnd(99, "x") + "\n").repeat(500000);
    return onePageWithContent(a4, padded);
  })();
  const cases = [
    { name: "a plain page", bytes: onePage(a4), click: [300, 120] },
    { name: "a plain page, the stamp dragged and made 30 mm", bytes: onePage(a4), click: [300, 120],
      drag: [150, 260], size: "30" },
    { name: "turned 90", bytes: onePage(a4 + " /Rotate 90"), click: [900, 100] },
    { name: "turned 270", bytes: onePage(a4 + " /Rotate 270"), click: [120, 500] },
    { name: "a crop box", bytes: onePage("/MediaBox [0 0 700 900] /CropBox [50 40 645 882]"), click: [400, 400] },
    { name: "object streams, turned", bytes: fs.readFileSync(path.join(scratch, "streams.pdf")), click: [600, 300] },
    { name: "signed", bytes: fs.existsSync(path.join(scratch, "signed.pdf")) ? fs.readFileSync(path.join(scratch, "signed.pdf")) : null,
      click: [500, 200], nss: `sql:${scratch}/nss` },
    { name: "two pages, the stamp on the second", bytes: twoPages, click: [250, 300], page: 2 },
    { name: "a document of 50 MB", bytes: large, click: [300, 400], memory: true },
    { name: "certified against changes", bytes: fs.readFileSync(path.join(scratch, "certified.pdf")), click: [200, 200], refused: true },
  ];
  const apart = (bytes) => bytes.toString("latin1").replace(/\/NM \(marupo-[0-9a-f]{16}\)/g, "/NM ()")
    .replace(/\/M \(D:[^)]*\)/g, "/M ()");
  for (const c of cases) {
    if (!c.bytes) {
      fail(`the viewer: ${c.name}: no document`);
      continue;
    }
    const name = `viewer-${cases.indexOf(c)}.pdf`;
    const document = path.join(scratch, name);
    fs.writeFileSync(document, c.bytes);
    const clear = () => page.$eval("#marupo-status", (status) => { status.textContent = ""; });
    await clear();
    await (await page.$("#marupo-pdf-file")).uploadFile(document);
    await page.waitForFunction((n) => document.getElementById("marupo-status").textContent.startsWith(n), {}, name);
    await page.$eval("#marupo-pdf-size", (field, size) => {
      field.value = size;
      field.dispatchEvent(new Event("change"));
    }, c.size || "20.1");
    const pageBox = (await page.$$(".marupo-pdf-page"))[(c.page || 1) - 1];
    await pageBox.scrollIntoView();
    const box = await pageBox.boundingBox();
    await page.mouse.click(box.x + c.click[0], box.y + c.click[1]);
    if (c.drag) {
      await page.mouse.move(box.x + c.click[0], box.y + c.click[1]);
      await page.mouse.down();
      await page.mouse.move(box.x + c.drag[0], box.y + c.drag[1], { steps: 8 });
      await page.mouse.up();
    }
    const placed = await page.$eval(".marupo-pdf-page .marupo-pdf-stamp", (s) => ({ page: s.dataset.page,
      x: s.dataset.x, y: s.dataset.y, left: Number.parseFloat(s.style.left), top: Number.parseFloat(s.style.top) }));
    await clear();
    const saved = path.join(downloads, name.replace(/\.pdf$/, "") + "（押印済み）.pdf");
    await page.click("#marupo-pdf-save");
    await page.waitForFunction(() => /保存しました|押印できません/.test(document.getElementById("marupo-status").textContent));
    for (let waited = 0; !c.refused && !fs.existsSync(saved) && waited < 10000; waited += 100)
      await new Promise((resolve) => setTimeout(resolve, 100));
    const status = await page.$eval("#marupo-status", (s) => s.textContent);
    if (c.refused) {
      const good = status.includes("押印できません") && status.includes("証明付き") && !fs.existsSync(saved);
      console.log(`  ${c.name}: ${good ? `refused in the page in Japanese (${status}), nothing saved` : status}`);
      if (!good) fail(`the viewer: ${c.name}`);
      continue;
    }
    const checks = [];
    if (placed.page !== String(c.page || 1)) checks.push(`the stamp set on page ${placed.page}`);
    // The saved document shown again as pdf.js reads it: its annotation, drawn by the viewer.
    const redShown = await page.evaluate((placed, side) => {
      const canvas = document.querySelectorAll(".marupo-pdf-page canvas")[Number(placed.page) - 1];
      if (!canvas || document.querySelector(".marupo-pdf-page .marupo-pdf-stamp")) return -1;
      const data = canvas.getContext("2d").getImageData(placed.left, placed.top, side, side).data;
      let red = 0;
      for (let i = 0; i < data.length; i += 4) red += data[i] > 180 && data[i + 1] < 90 && data[i + 2] < 90 ? 1 : 0;
      return red;
    }, placed, Math.round(Number(c.size || 20.1) * 96 / 25.4));
    if (redShown < 100) checks.push(`the document read back shows ${redShown} red pixels where the stamp is`);
    if (c.memory) {
      const memory = await page.evaluate(async () => (await window.marupo).pdfMemory());
      if (memory > 2 * c.bytes.length) checks.push(`the PDF module took ${memory} bytes, more than twice the file`);
    }
    if (c.drag) {
      const side = Number(c.size) * 96 / 25.4;
      const middle = [placed.left + side / 2, placed.top + side / 2];
      if (Math.abs(middle[0] - c.drag[0]) > 1 || Math.abs(middle[1] - c.drag[1]) > 1)
        checks.push(`dragged to ${middle.map(Math.round)}, not ${c.drag}`);
    }
    const linux = path.join(scratch, "viewer-linux.pdf");
    try {
      execFileSync(renderer, ["--top", inputs.topText, "--bottom", inputs.bottomText, "--date", date,
        "--font-size", String(inputs.fontSize), "--into", document, "--page", placed.page,
        "--at", `${placed.x},${placed.y}`, "--size", c.size || "20.1", "-o", linux],
      { env: { ...process.env, LC_ALL: "C" }, stdio: "ignore", maxBuffer: 1 << 30 });
    } catch (error) {
      checks.push("marupo-render refused the place");
    }
    const bytes = fs.existsSync(saved) ? fs.readFileSync(saved) : Buffer.alloc(0);
    if (!fs.existsSync(linux) || apart(bytes) !== apart(fs.readFileSync(linux))) checks.push("not marupo-render's bytes");
    if (!bytes.subarray(0, c.bytes.length).equals(c.bytes)) checks.push("not an update of the document");
    try {
      execFileSync("qpdf", ["--check", saved], { stdio: "ignore" });
    } catch (error) {
      checks.push("qpdf --check finds fault");
    }
    if (c.nss && !execFileSync("sh", ["-c", `pdfsig -nssdir ${c.nss} '${saved}' 2>/dev/null || true`]).toString()
      .includes("Signature is Valid")) checks.push("the signature no longer valid");
    // Where poppler draws the stamp's red, at the page's own pixels.
    execFileSync("pdftocairo", ["-png", "-r", "96", "-cropbox", "-f", placed.page, "-l", placed.page, "-singlefile",
      saved, path.join(scratch, "viewer")]);
    const ink = await page.evaluate(async (png) => {
      const canvas = await window.marupoTestCanvasOf(png);
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      let left = Infinity, top = Infinity;
      for (let y = 0; y < canvas.height; y++)
        for (let x = 0; x < canvas.width; x++) {
          const i = (y * canvas.width + x) * 4;
          if (data[i] > 180 && data[i + 1] < 90 && data[i + 2] < 90) {
            left = Math.min(left, x);
            top = Math.min(top, y);
          }
        }
      return { left, top };
    }, fs.readFileSync(path.join(scratch, "viewer.png")).toString("base64"));
    if (Math.abs(ink.left - placed.left) > 1 || Math.abs(ink.top - placed.top) > 1)
      checks.push(`poppler's stamp at ${ink.left},${ink.top}, shown at ${placed.left},${placed.top}`);
    console.log(`  ${c.name}: ${checks.length ? "FAILED " + checks.join("; ") :
      `on page ${placed.page} at ${Number(placed.x).toFixed(1)},${Number(placed.y).toFixed(1)} mm, marupo-render's bytes, sound, where it was shown${c.nss ? ", still signed" : ""}`}`);
    if (checks.length) fail(`the viewer: ${c.name}`);
  }
  await page.close();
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
      await page.evaluateOnNewDocument(installComparison);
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
    await useTheWindow(browser, origin, scratch, fail);
    await stampDocuments(browser, origin, scratch, fail);
    await stampByClicking(browser, origin, scratch, fail);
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
