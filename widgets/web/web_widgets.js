// The widget set's JavaScript side: the page's elements that the components stand on, made
// and changed at the C++ side's asking (web_widgetset.cpp), and their events handed back to
// it as marupo_web_event(element, kind, a, b). Elements are numbered; 0 is none.
mergeInto(LibraryManager.library, {
  $MarupoDom: {
    elements: [null],
    // The events' kinds, as web_widgetset.cpp names them.
    CLICK: 1, CONTEXT_MENU: 2, MENU_CHOICE: 3, EDITED: 4, SETTING_CHANGED: 5,
    send: function (id, kind, a, b) {
      Module["_marupo_web_event"](id, kind, a || 0, b || 0);
    },
    root: function () {
      let root = document.getElementById("marupo");
      if (!root) {
        root = document.createElement("div");
        root.id = "marupo";
        document.body.appendChild(root);
      }
      return root;
    },
    // A UTF-16 copy of a text in the module's memory: its units at *units, their count
    // returned; the C++ side frees it.
    utf16: function (text, units) {
      const bytes = text.length * 2 + 2;
      const at = _malloc(bytes);
      stringToUTF16(text, at, bytes);
      HEAPU32[units >> 2] = at;
      return text.length;
    },
  },

  marupo_dom_make__deps: ["$MarupoDom"],
  marupo_dom_make: function (kindPointer, parent) {
    const kind = UTF8ToString(kindPointer);
    const tags = { form: "div", edit: "input", date: "input", image: "canvas", shape: "div",
                   button: "button", menu: "div" };
    const element = document.createElement(tags[kind]);
    element.className = "marupo-" + kind;
    const id = MarupoDom.elements.length;
    MarupoDom.elements.push(element);
    element.style.position = "absolute";
    element.style.boxSizing = "border-box";
    if (kind === "form") {
      element.style.position = "relative";
      element.style.display = "none";
      element.style.margin = "0";
      MarupoDom.root().appendChild(element);
      window.addEventListener("languagechange", () => MarupoDom.send(id, MarupoDom.SETTING_CHANGED));
    } else if (kind === "menu") {
      element.style.display = "none";
      element.setAttribute("role", "menu");
      document.body.appendChild(element);
      const close = (event) => {
        if (element.style.display !== "none" && !element.contains(event.target))
          element.style.display = "none";
      };
      document.addEventListener("mousedown", close, true);
      document.addEventListener("keydown", (event) => {
        if (event.key === "Escape") element.style.display = "none";
      }, true);
    } else {
      MarupoDom.elements[parent].appendChild(element);
    }
    if (kind === "edit") {
      element.type = "text";
      element.spellcheck = false;
      element.autocomplete = "off";
      element.style.border = "none";
      element.style.padding = "0";
      element.style.background = "transparent";
      element.style.outline = "none";
      // The text and selection that an edit starts from: taken before each change, and at
      // the start of an input method's composition, whose whole result is one edit.
      const note = () => {
        element.marupoBefore = { text: element.value, start: element.selectionStart,
                                 end: element.selectionEnd };
      };
      note();
      element.addEventListener("beforeinput", () => { if (!element.marupoComposing) note(); });
      element.addEventListener("compositionstart", () => { note(); element.marupoComposing = true; });
      element.addEventListener("compositionend", () => {
        element.marupoComposing = false;
        MarupoDom.send(id, MarupoDom.EDITED);
        note();
      });
      element.addEventListener("input", (event) => {
        if (event.isComposing || element.marupoComposing) return;
        MarupoDom.send(id, MarupoDom.EDITED);
        note();
      });
      element.addEventListener("contextmenu", (event) => {
        event.preventDefault();
        MarupoDom.send(id, MarupoDom.CONTEXT_MENU, event.pageX, event.pageY);
      });
    } else if (kind === "date") {
      element.type = "date";
      element.required = true;
      element.style.cursor = "pointer";
    } else if (kind === "shape") {
      element.style.border = "1px solid black";
      element.style.borderRadius = "50%";
      element.style.background = "white";
    } else if (kind === "button") {
      element.type = "button";
      element.addEventListener("click", () => MarupoDom.send(id, MarupoDom.CLICK));
    }
    return id;
  },

  marupo_dom_set_bounds__deps: ["$MarupoDom"],
  marupo_dom_set_bounds: function (id, left, top, width, height) {
    const style = MarupoDom.elements[id].style;
    style.left = left + "px";
    style.top = top + "px";
    style.width = width + "px";
    style.height = height + "px";
  },

  marupo_dom_set_text__deps: ["$MarupoDom"],
  marupo_dom_set_text: function (id, text) {
    const element = MarupoDom.elements[id];
    const value = UTF8ToString(text);
    // The form's caption names it for assistive technology; the page's own title, マルポ, is
    // what the browser's tab shows, as the program's taskbar entry does on Windows.
    if (element.className === "marupo-form") element.setAttribute("aria-label", value);
    else if (element.tagName === "INPUT") {
      element.value = value;
      element.setSelectionRange && element.type === "text" && element.setSelectionRange(0, 0);
      element.marupoBefore = { text: value, start: 0, end: 0 };
    } else element.textContent = value;
  },

  marupo_dom_text__deps: ["$MarupoDom"],
  marupo_dom_text: function (id) {
    return allocateUTF8(MarupoDom.elements[id].value);
  },

  marupo_dom_set_font__deps: ["$MarupoDom"],
  marupo_dom_set_font: function (id, family, pixels, color) {
    const style = MarupoDom.elements[id].style;
    style.fontFamily = UTF8ToString(family);
    style.fontSize = pixels + "px";
    style.color = color < 0 ? "" : "#" + color.toString(16).padStart(6, "0");
  },

  marupo_dom_focus__deps: ["$MarupoDom"],
  marupo_dom_focus: function (id) {
    MarupoDom.elements[id].focus();
  },

  marupo_dom_focused__deps: ["$MarupoDom"],
  marupo_dom_focused: function (id) {
    return document.activeElement === MarupoDom.elements[id] ? 1 : 0;
  },

  marupo_dom_set_tab_index__deps: ["$MarupoDom"],
  marupo_dom_set_tab_index: function (id, index) {
    MarupoDom.elements[id].tabIndex = index;
  },

  marupo_dom_show__deps: ["$MarupoDom"],
  marupo_dom_show: function (id, shown) {
    MarupoDom.elements[id].style.display = shown ? "block" : "none";
  },

  marupo_dom_shown__deps: ["$MarupoDom"],
  marupo_dom_shown: function (id) {
    return MarupoDom.elements[id].style.display !== "none" ? 1 : 0;
  },

  // The edit's text before its last change and its selection then, or its text now.
  marupo_dom_edit_text__deps: ["$MarupoDom"],
  marupo_dom_edit_text: function (id, before, units, start, end) {
    const element = MarupoDom.elements[id];
    if (!before) return MarupoDom.utf16(element.value, units);
    const was = element.marupoBefore || { text: "", start: 0, end: 0 };
    HEAP32[start >> 2] = was.start;
    HEAP32[end >> 2] = was.end;
    return MarupoDom.utf16(was.text, units);
  },

  marupo_dom_edit_keep__deps: ["$MarupoDom"],
  marupo_dom_edit_keep: function (id, units, length, cursor) {
    const element = MarupoDom.elements[id];
    element.value = UTF16ToString(units, length * 2);
    element.setSelectionRange(cursor, cursor);
  },

  marupo_dom_put_pixels__deps: ["$MarupoDom"],
  marupo_dom_put_pixels: function (id, pixels, width, height) {
    const canvas = MarupoDom.elements[id];
    canvas.width = width;
    canvas.height = height;
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + width * height * 4)),
                                width, height);
    canvas.getContext("2d").putImageData(image, 0, 0);
  },

  marupo_dom_menu_add__deps: ["$MarupoDom"],
  marupo_dom_menu_add: function (id, caption) {
    const menu = MarupoDom.elements[id];
    const item = document.createElement("div");
    item.className = "marupo-menu-item";
    item.setAttribute("role", "menuitem");
    item.textContent = UTF8ToString(caption);
    const index = menu.children.length;
    item.addEventListener("click", () => {
      menu.style.display = "none";
      MarupoDom.send(id, MarupoDom.MENU_CHOICE, index);
    });
    menu.appendChild(item);
  },

  marupo_dom_menu_show__deps: ["$MarupoDom"],
  marupo_dom_menu_show: function (id, x, y) {
    const style = MarupoDom.elements[id].style;
    style.left = x + "px";
    style.top = y + "px";
    style.display = "block";
  },

  marupo_dom_status: function (text) {
    const status = document.getElementById("marupo-status");
    if (status) status.textContent = UTF8ToString(text);
  },

  marupo_dom_alert: function (text) {
    window.alert(UTF8ToString(text));
  },

  // The picture on the clipboard as a PNG, or, where the browser refuses, a message that
  // says so and the picture to save instead, in the page's status line.
  marupo_dom_copy_picture__deps: ["$MarupoDom"],
  marupo_dom_copy_picture: function (pixels, width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").putImageData(
      new ImageData(new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + width * height * 4)), width, height), 0, 0);
    const status = document.getElementById("marupo-status");
    const say = (text, blob) => {
      if (!status) return;
      status.textContent = text;
      if (blob) {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = "marupo.png";
        link.textContent = "印影を保存";
        status.append(" ", link);
      }
    };
    canvas.toBlob((blob) => {
      if (!navigator.clipboard || !window.ClipboardItem) {
        say("このブラウザーはクリップボードに画像を書き込めません。", blob);
        return;
      }
      navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]).then(
        () => say("クリップボードにコピーしました。"),
        (error) => say("ブラウザーがクリップボードへの書き込みを許しませんでした（" + error.message + "）。", blob));
    }, "image/png");
  },
});
