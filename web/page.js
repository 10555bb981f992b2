// The page's side of the module. The module's main() makes the window in #marupo as the
// desktop program makes its own; window.marupo resolves, once it is ready, to the stamp's
// drawing for the page's own use (a picture of the texts, date, size, scale and date
// pattern given).
"use strict";
// The bytes of a PNG file with a pHYs chunk after its header: the density that the browser's
// encoder leaves out, in pixels per metre.
function withDensity(png, perMetre) {
  const table = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table.push(c >>> 0);
  }
  const chunk = new Uint8Array(21);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, 9);
  chunk.set([0x70, 0x48, 0x59, 0x73], 4);  // "pHYs"
  view.setUint32(8, perMetre);
  view.setUint32(12, perMetre);
  chunk[16] = 1;  // the unit is the metre
  let crc = 0xffffffff;
  for (let i = 4; i < 17; i++) crc = table[(crc ^ chunk[i]) & 255] ^ (crc >>> 8);
  view.setUint32(17, (crc ^ 0xffffffff) >>> 0);
  const header = 8 + 25;  // the signature and IHDR
  const out = new Uint8Array(png.length + chunk.length);
  out.set(png.subarray(0, header));
  out.set(chunk, header);
  out.set(png.subarray(header), header + chunk.length);
  return out;
}

// A word for the user in the page's status line.
function say(text) {
  document.getElementById("marupo-status").textContent = text;
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
}

// The face, decompressed by the browser, in the module's files before its main() runs.
async function faceBytes() {
  const packed = await fetch(window.marupoFace);
  const face = packed.body.pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(face).arrayBuffer());
}

// The face in a module's files before its main() runs: the window's module, and the PDF
// module when it comes.
let face = null;
const withFace = (module) => {
  face = face || faceBytes();
  module.addRunDependency("face");
  face.then((bytes) => {
    module.FS.mkdir("/faces");
    module.FS.writeFile("/faces/marupo-mincho.ttf", bytes);
    module.removeRunDependency("face");
  }, (error) => {
    // Without its face the module cannot start: the page says so instead of waiting.
    say(`印影の書体 (face.js) を読み込めません: ${error.message}`);
  });
};

// The PDF module (marupo-pdf.js), loaded the first time a document is stamped, so that the
// stamp's page stays light.
let pdfModule = null;
function loadPdfModule() {
  pdfModule = pdfModule || new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = "marupo-pdf.js";
    script.onload = () => resolve(MarupoPdfModule({ preRun: [withFace] }));
    script.onerror = () => {
      pdfModule = null;
      reject(new Error("marupo-pdf.js を読み込めません。"));
    };
    document.head.appendChild(script);
  });
  return pdfModule;
}

// call(module, at, failure) with the document's bytes at `at` in the PDF module's memory,
// let go of after; failure() is the module's reason for a call that failed, as an Error.
async function withDocument(bytes, call) {
  const module = await loadPdfModule();
  const at = module._malloc(bytes.length);
  if (!at) throw new Error("メモリーが足りません。");
  const failure = () => new Error(module.UTF8ToString(module.ccall("marupo_error", "number", [], [])));
  try {
    module.HEAPU8.set(bytes, at);
    return call(module, at, failure);
  } finally {
    module._free(at);
  }
}

// The document's bytes stamped as marupo-render --into stamps them: a Blob of the document
// with the update appended. The request: topText and bottomText, date [year, month, day],
// fontSize, page (from 1), x and y (millimetres from the page's top-left corner as a viewer
// shows it to the stamp's), size (its diameter in millimetres), flatten and opaque, and where
// given sourceDateEpoch, the time of stamping fixed (SOURCE_DATE_EPOCH). A refusal throws,
// its message the reason.
function stampPdf(bytes, request) {
  return withDocument(bytes, (module, at, failure) => {
    const update = module.ccall("marupo_stamp_pdf", "number",
      ["number", "number", "string", "string", "number", "number", "number", "number", "number",
       "number", "number", "number", "number", "number", "string"],
      [at, bytes.length, request.topText, request.bottomText, ...request.date, request.fontSize,
       request.page, request.x, request.y, request.size, request.flatten ? 1 : 0,
       request.opaque ? 1 : 0, request.sourceDateEpoch || ""]);
    if (!update) throw failure();
    const length = module.ccall("marupo_update_length", "number", [], []);
    return new Blob([bytes, module.HEAPU8.slice(update, update + length)], { type: "application/pdf" });
  });
}

// Every page's size in millimetres as the stamping measures it, [{ width, height }, ...];
// a document that cannot be stamped as it stands throws, its message the reason.
function pdfPages(bytes) {
  return withDocument(bytes, (module, at, failure) => {
    const count = module.ccall("marupo_pdf_pages", "number", ["number", "number"], [at, bytes.length]);
    if (count < 0) throw failure();
    const sizes = module.ccall("marupo_page_sizes", "number", [], []) / 8;
    return Array.from({ length: count }, (_, i) =>
      ({ width: module.HEAPF64[sizes + 2 * i], height: module.HEAPF64[sizes + 2 * i + 1] }));
  });
}

window.marupo = MarupoModule({ preRun: [withFace] }).then((module) => {
  const failure = () => module.UTF8ToString(module.ccall("marupo_error", "number", [], []));
  // The picture the module just drew (its RGBA bytes at pixels), in a canvas of its own.
  const canvasOf = (pixels) => {
    if (!pixels) throw new Error(failure());
    const side = module.ccall("marupo_stamp_side", "number", [], []);
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = side;
    canvas.getContext("2d").putImageData(
      new ImageData(new Uint8ClampedArray(module.HEAPU8.subarray(pixels, pixels + side * side * 4)), side, side), 0, 0);
    return canvas;
  };
  const draw = (top, bottom, year, month, day, fontSize, scale, pattern = "") =>
    canvasOf(module.ccall("marupo_stamp_pixels", "number",
      ["string", "string", "number", "number", "number", "number", "number", "string"],
      [top, bottom, year, month, day, fontSize, scale, pattern]));
  // The window's stamp now, as its button would make it, in a canvas at a scale.
  const windowStamp = (scale) => canvasOf(module.ccall("marupo_window_pixels", "number", ["number"], [scale]));
  // The window's stamp as the button would make it now: a PNG at the scale chosen, its
  // density written, or SVG shapes.
  document.getElementById("marupo-save-png").addEventListener("click", (event) => {
    event.preventDefault();
    const scale = Number(document.getElementById("marupo-png-scale").value);
    let canvas;
    try {
      canvas = windowStamp(scale);
    } catch (error) {
      return say(error.message);
    }
    const perMetre = module.ccall("marupo_pixels_per_metre", "number", ["number"], [scale]);
    canvas.toBlob(async (blob) => {
      const png = withDensity(new Uint8Array(await blob.arrayBuffer()), perMetre);
      download(new Blob([png], { type: "image/png" }), "marupo.png");
    }, "image/png");
  });
  document.getElementById("marupo-save-svg").addEventListener("click", (event) => {
    event.preventDefault();
    const svg = module.ccall("marupo_window_svg", "number", [], []);
    if (!svg) return say(failure());
    download(new Blob([module.UTF8ToString(svg)], { type: "image/svg+xml" }), "marupo.svg");
  });
  // What the window's fields hold now, as stampPdf takes it.
  const windowInputs = () => {
    const date = module.ccall("marupo_window_date", "number", [], []);
    return {
      topText: module.UTF8ToString(module.ccall("marupo_window_text", "number", ["number"], [0])),
      bottomText: module.UTF8ToString(module.ccall("marupo_window_text", "number", ["number"], [1])),
      date: [Math.floor(date / 10000), Math.floor(date / 100) % 100, date % 100],
      fontSize: module.ccall("marupo_window_font_size", "number", [], []),
    };
  };
  // The PDF module's memory in bytes, which wasm never gives back: how much the largest
  // document stamped so far took.
  const pdfMemory = async () => (await loadPdfModule()).HEAPU8.length;
  return { draw, stampPdf, pdfPages, pdfMemory, windowStamp, windowInputs };
});

// The settings file as a file: marupo.ini as the page keeps it, saved byte for byte (the
// file that marupo.exe reads beside itself), and a file of marupo.exe's taken in its place,
// which the window then reads as it starts.
(() => {
  const kItem = "marupo.ini";
  const kLargest = 64 * 1024;
  const save = document.getElementById("marupo-save-settings");
  const load = document.getElementById("marupo-load-settings");
  const file = document.getElementById("marupo-settings-file");
  save.addEventListener("click", (event) => {
    let stored = null;
    try {
      stored = window.localStorage.getItem(kItem);
    } catch (e) {
      stored = null;
    }
    if (stored === null) {
      event.preventDefault();
      say("保存する設定がまだありません。ﾏﾙﾎﾟ作成を押すと設定が残ります。");
      return;
    }
    const bytes = Uint8Array.from(stored, (c) => c.charCodeAt(0) & 255);
    save.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  });
  load.addEventListener("click", (event) => {
    event.preventDefault();
    file.click();
  });
  file.addEventListener("change", async () => {
    const chosen = file.files[0];
    file.value = "";
    if (!chosen) return;
    if (chosen.size > kLargest) {
      say(`${chosen.name} は設定ファイルにしては大きすぎます（${kLargest / 1024} KB まで）。`);
      return;
    }
    const bytes = new Uint8Array(await chosen.arrayBuffer());
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    try {
      window.localStorage.setItem(kItem, text);
    } catch (e) {
      say(`${chosen.name} を読み込めません: このブラウザーはページに保存を許していません。`);
      return;
    }
    window.location.reload();
  });
})();
