// The page's side of the module. The module's main() makes the window in #marupo as the
// desktop program makes its own; window.marupo resolves, once it is ready, to the stamp's
// drawing for the page's own use (a picture of the texts, date, size and scale given).
"use strict";
window.marupo = MarupoModule().then((module) => {
  const draw = (top, bottom, year, month, day, fontSize, scale) => {
    const pixels = module.ccall("marupo_stamp_pixels", "number",
      ["string", "string", "number", "number", "number", "number", "number"],
      [top, bottom, year, month, day, fontSize, scale]);
    if (!pixels) throw new Error(module.UTF8ToString(module.ccall("marupo_error", "number", [], [])));
    const side = module.ccall("marupo_stamp_side", "number", [], []);
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = side;
    const image = new ImageData(new Uint8ClampedArray(module.HEAPU8.subarray(pixels, pixels + side * side * 4)), side, side);
    canvas.getContext("2d").putImageData(image, 0, 0);
    return canvas;
  };
  return { draw };
});

// The settings file as a file: marupo.ini as the page keeps it, saved byte for byte (the
// file that marupo.exe reads beside itself), and a file of marupo.exe's taken in its place,
// which the window then reads as it starts.
(() => {
  const kItem = "marupo.ini";
  const kLargest = 64 * 1024;
  const say = (text) => { document.getElementById("marupo-status").textContent = text; };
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
