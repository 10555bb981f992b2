// The stamp on a PDF page, in the page: a document dropped onto the page or opened is shown
// page after page at its true size (Debian's pdf.js draws it), the stamp follows the pointer
// at its true size, a click sets it and a drag moves it, and 押印して保存 saves the document
// stamped as marupo-render --into stamps it, then shows it as pdf.js reads it back. The
// millimetres come from the page's size as the stamping measures it (marupo.pdfPages), so
// that the place is the same rule as on the command line.
"use strict";
(() => {
  const kPixelsPerMillimetre = 96 / 25.4;  // a CSS pixel is 1/96 inch
  const section = document.getElementById("marupo-pdf");
  const chooser = document.getElementById("marupo-pdf-file");
  const sizeField = document.getElementById("marupo-pdf-size");
  const saveButton = document.getElementById("marupo-pdf-save");
  const pagesBox = document.getElementById("marupo-pdf-pages");

  let opened = null;  // { name, bytes, sizes }
  let stamp = null;   // the stamp's picture, an <img> over the page it is on
  let placed = null;  // { page, x, y } in millimetres from the page's top-left corner

  const loadScript = (src) => new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} を読み込めません。`));
    document.head.appendChild(script);
  });
  let viewer = null;
  // pdf.js, with its worker in the page: pdf.worker.js sets window.pdfjsWorker, which pdf.js
  // then runs on the page's own thread.
  const pdfjs = () => viewer = viewer || loadScript("pdf.js").then(() => loadScript("pdf.worker.js"))
    .then(() => window.pdfjsLib);

  const stampPicture = async () => {
    const marupo = await window.marupo;
    const image = document.createElement("img");
    image.className = "marupo-pdf-stamp";
    image.alt = "印影";
    image.src = marupo.windowStamp(3).toDataURL("image/png");
    image.draggable = false;
    return image;
  };
  const sizeMillimetres = () => {
    const size = Number(sizeField.value);
    return Number.isFinite(size) && size >= 1 && size <= 1000 ? size : 20.1;
  };
  const showStamp = (pageBox, x, y) => {
    const side = sizeMillimetres() * kPixelsPerMillimetre;
    pageBox.appendChild(stamp);
    stamp.style.width = stamp.style.height = `${side}px`;
    stamp.style.left = `${x * kPixelsPerMillimetre}px`;
    stamp.style.top = `${y * kPixelsPerMillimetre}px`;
  };
  // The stamp's top-left corner in millimetres for the pointer at its middle, kept on the page.
  const placeAt = (pageBox, index, event) => {
    const box = pageBox.getBoundingClientRect();
    const size = opened.sizes[index];
    const half = sizeMillimetres() / 2;
    const clamp = (v, most) => Math.min(Math.max(v, 0), Math.max(most, 0));
    return { page: index + 1,
             x: clamp((event.clientX - box.left) / kPixelsPerMillimetre - half, size.width - 2 * half),
             y: clamp((event.clientY - box.top) / kPixelsPerMillimetre - half, size.height - 2 * half) };
  };

  // Where the stamp is set, on the stamp's picture, for whoever reads the page.
  const notePlace = () => {
    stamp.dataset.page = String(placed.page);
    stamp.dataset.x = String(placed.x);
    stamp.dataset.y = String(placed.y);
  };

  const show = async (bytes) => {
    const pdfjsLib = await pdfjs();
    const document_ = await pdfjsLib.getDocument({ data: bytes.slice(), isEvalSupported: false }).promise;
    pagesBox.replaceChildren();
    for (let index = 0; index < document_.numPages; index++) {
      const page = await document_.getPage(index + 1);
      const size = opened.sizes[index];
      const width = Math.round(size.width * kPixelsPerMillimetre);
      const natural = page.getViewport({ scale: 1 });
      const viewport = page.getViewport({ scale: width / natural.width });
      const pageBox = document.createElement("div");
      pageBox.className = "marupo-pdf-page";
      pageBox.dataset.page = String(index + 1);
      const canvas = document.createElement("canvas");
      canvas.width = Math.round(viewport.width);
      canvas.height = Math.round(viewport.height);
      pageBox.style.width = `${canvas.width}px`;
      pageBox.style.height = `${canvas.height}px`;
      pageBox.appendChild(canvas);
      pagesBox.appendChild(pageBox);
      await page.render({ canvasContext: canvas.getContext("2d"), viewport }).promise;
      pageBox.addEventListener("pointermove", (event) => {
        if (placed && !pageBox.marupoDragging) return;
        const at = placeAt(pageBox, index, event);
        showStamp(pageBox, at.x, at.y);
        if (pageBox.marupoDragging) placed = at;
      });
      pageBox.addEventListener("pointerdown", (event) => {
        placed = placeAt(pageBox, index, event);
        showStamp(pageBox, placed.x, placed.y);
        pageBox.marupoDragging = true;
        pageBox.setPointerCapture(event.pointerId);
        saveButton.disabled = false;
        notePlace();
      });
      const drop = () => {
        if (!pageBox.marupoDragging) return;
        pageBox.marupoDragging = false;
        notePlace();
      };
      pageBox.addEventListener("pointerup", drop);
      pageBox.addEventListener("pointercancel", drop);
    }
  };

  const open = async (file) => {
    const marupo = await window.marupo;
    const bytes = new Uint8Array(await file.arrayBuffer());
    let sizes;
    try {
      sizes = await marupo.pdfPages(bytes);
    } catch (error) {
      opened = placed = null;
      saveButton.disabled = true;
      pagesBox.replaceChildren();
      say(`${file.name} には押印できません: ${error.message}`);
      return;
    }
    opened = { name: file.name, bytes, sizes };
    placed = null;
    saveButton.disabled = true;
    stamp = await stampPicture();
    await show(bytes);
    say(`${file.name}: 印影を置く場所をクリックしてください。ドラッグで動かせます。`);
  };

  chooser.addEventListener("change", () => {
    if (chooser.files[0]) open(chooser.files[0]);
    chooser.value = "";
  });
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (file) open(file);
  });
  sizeField.addEventListener("change", () => {
    if (!placed) return;
    const size = opened.sizes[placed.page - 1];
    placed.x = Math.min(placed.x, Math.max(size.width - sizeMillimetres(), 0));
    placed.y = Math.min(placed.y, Math.max(size.height - sizeMillimetres(), 0));
    showStamp(stamp.parentElement, placed.x, placed.y);
  });

  saveButton.addEventListener("click", async () => {
    if (!opened || !placed) return;
    const marupo = await window.marupo;
    let stamped;
    try {
      stamped = await marupo.stampPdf(opened.bytes, { ...marupo.windowInputs(), page: placed.page,
        x: placed.x, y: placed.y, size: sizeMillimetres(), flatten: false, opaque: false });
    } catch (error) {
      say(`${opened.name} には押印できません: ${error.message}`);
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(stamped);
    link.download = opened.name.replace(/\.pdf$/i, "") + "（押印済み）.pdf";
    document.body.appendChild(link);
    link.click();
    link.remove();
    // What others will see: the stamped document as pdf.js reads it back.
    const bytes = new Uint8Array(await stamped.arrayBuffer());
    opened = { ...opened, bytes };  // a stamp changes no page's size
    placed = null;
    saveButton.disabled = true;
    stamp.remove();
    await show(bytes);
    say(`${link.download} を保存しました。`);
  });
  section.hidden = false;
})();
