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
