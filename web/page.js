// The page's side of the module: the stamp drawn into the canvas. window.marupo resolves to
// the drawing function once the module is ready.
"use strict";
window.marupo = MarupoModule().then((module) => {
  const draw = (top, bottom, year, month, day, fontSize, scale) => {
    const pixels = module.ccall("marupo_stamp_pixels", "number",
      ["string", "string", "number", "number", "number", "number", "number"],
      [top, bottom, year, month, day, fontSize, scale]);
    if (!pixels) throw new Error(module.UTF8ToString(module.ccall("marupo_error", "number", [], [])));
    const side = module.ccall("marupo_stamp_side", "number", [], []);
    const canvas = document.getElementById("stamp");
    canvas.width = canvas.height = side;
    const image = new ImageData(new Uint8ClampedArray(module.HEAPU8.subarray(pixels, pixels + side * side * 4)), side, side);
    canvas.getContext("2d").putImageData(image, 0, 0);
    return canvas;
  };
  const today = new Date();
  draw("○○支部", "見本花子", today.getFullYear(), today.getMonth() + 1, today.getDate(), 10, 1);
  return { draw };
});
